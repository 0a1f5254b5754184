// Distance of a blank node from the tool patches (flat contact).
//   DIKANT  distance from X to the edge A-B: ENDFLAG -1 before A (|X - A|; also for an
//           edge of no length), +1 beyond B (|X - B|), 0 on the segment
//   DIDREI  nearest feature of a patch from the side values d1..d3 (> 0 outside):
//           FEATURE 0 face (|d0|), 1 edge (corners A, B), 2 corner (A = B), -1 when X is
//           outside all three sides (warning 18)
//   PATSUC  candidates of one set: the patches of the grid cells within r0 (plus the
//           set's margin) on each of the HIDCON axes (gridPatches: a patch listed twice
//           is tested once); a candidate has |n·X - d| <= r0 (plus its margin) and, in
//           flat contact, all side values <= EPS3. No grid, X not finite or r0 NaN: none.
//   ABSWKZ  nearest patch over the sets the node may touch: BEST negative when
//           penetrated, 0 for none (distance 1e10). An edge needs two, a corner three
//           further candidates around it, else the set gives nothing; a penetration
//           beats every outside distance, a deeper one a shallower one.
//   ABSWKM  the same from the two sheet faces X ± MBDICK/2·m (lower face first; a node
//           on a patch only from its stored side), the offset dropped along directions
//           whose unknown is held when not all three are free; a tie keeps the
//           earlier face. BESTSIDE -1 lower, +1 upper.
//   MAXBET  the largest length of the nodes' total translations, -1e10 for none
// Smoothed contact (NCONTP > 0): PATSUC filters by FMTRAN mode -2 (LIMIT the patch's
// radius; a single triangle's filter is read once per geometry, TriangleFilter, and gives
// the same answer without the call), ABSWKZ takes FMTRAN mode 0 for a point inside a candidate's prism
// (with the set-up read beside the filter, the same values; a patch whose fields are as at
// the last reading keeps both); without the smoothing fields of the patches the search stops
// with internal error 41.
// The geometry is read through pointers taken before the parallel loops; the searches
// are re-entrant, each thread passing its own mark and list slices (NAPAT entries; the
// grid search needs no marks).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Model/tools/grid_candidates.h"
#include "Driver/contact/smoothed_projection.h"
#include "Model/tools/hermite_patch.h"

namespace kovran::contact {

// End derivatives of the three edge curves (edge k from corner k to corner k % 3 + 1).
struct EdgeCurves {
  double start[3][3], end[3][3];
};

struct ToolGeometry {
  int32_t napat = 0, sets = 0, hidcon = 1, ncontp = -1;
  const double* planes = nullptr;  // FieldR62, ld 4·NAPAT, columns n1 n2 n3 d
  int64_t ldPlanes = 0;
  const int32_t* corners = nullptr;  // ToolFacetNodes, ld NAPAT
  const double* points = nullptr;    // ToolPointCoords
  int64_t ldPoints = 0;
  const int32_t* patchSet = nullptr;   // PatchI67
  const double* margin = nullptr;      // ContactR24 (null when under two rows)
  const double* lengths = nullptr;     // PatchR22, ld NAPAT (smoothed contact)
  const double* tangents = nullptr;    // ContactR23, ld 6·NAPAT
  const int32_t* flatPatch = nullptr;  // PatchI100
  tools::PatchSurfaceFields surface;   // smoothed contact
  bool smooth = false;
  // Smoothed contact: each patch's grid filter and set-up read once (a drop below 0 where
  // FMTRAN decides), shared by the copies of this geometry; null otherwise.
  std::shared_ptr<const TriangleFilters> filters;
  // Names the reading of the filters inside a ToolGeometryScope (0 outside): FMTRAN mode 0
  // may keep a patch's set-up under it.
  uint64_t setupKey = 0;
  SearchGrid search;                   // lists ContactI70/76/78, pointers 71/77/79
  bool grid = false;
  std::vector<int32_t> tstar;          // per set
  const int32_t* mapB = nullptr;       // NodeNumMapB
  const int32_t* exclStart = nullptr;  // FieldI62 (null when not there)
  const int32_t* exclSets = nullptr;   // FieldI63
  double eps3 = 1e-3;
  bool bmflag = false;
  // The fields as they are now (main thread). FILTERS false: without the smoothed grid
  // filters, for callers that never search by PATSUC (it would call FMTRAN instead).
  static ToolGeometry current(bool filters = true);

  const double* patchPlanes = nullptr;  // the grid's copy by patch (16 values each), or null
  double plane(int32_t p, int32_t row, const double x[3]) const {  // row 0 the patch, 1..3 its sides
    if (patchPlanes) {
      const double* q = patchPlanes + 16 * int64_t(p - 1) + 4 * row;
      return q[0] * x[0] + q[1] * x[1] + q[2] * x[2] - q[3];
    }
    const int64_t r = int64_t(row) * napat + p - 1;
    return planes[r] * x[0] + planes[ldPlanes + r] * x[1] + planes[2 * ldPlanes + r] * x[2] -
           planes[3 * ldPlanes + r];
  }
  double normal(int32_t p, int c) const { return planes[c * ldPlanes + p - 1]; }
  int32_t corner(int32_t p, int32_t k) const { return corners[int64_t(k - 1) * napat + p - 1]; }
  void point(int32_t i, double x[3]) const;
  // The edge curves of patch P; false for a flat patch or flat contact.
  bool curves(int32_t p, EdgeCurves& e) const;
};

// While a scope lives (the status update of one contact iteration, on the main thread:
// no tool moves and no grid is built inside it) ToolGeometry::current() takes the grid's
// runs (RunsHold) and the smoothed grid filters of the first call again when the grid's
// and the smoothing fields are where they were.
class ToolGeometryScope {
 public:
  ToolGeometryScope();
  ~ToolGeometryScope();
  ToolGeometryScope(const ToolGeometryScope&) = delete;
  ToolGeometryScope& operator=(const ToolGeometryScope&) = delete;

 private:
  RunsHold runs_;
};

// True when the contact exclusion table (FieldI62/FieldI63) keeps NODE from set S.
bool excludedPair(const ToolGeometry& g, int32_t node, int32_t s);

// With the end derivatives D0, D1 of the edge's cubic Hermite curve (smoothed contact,
// a curved patch) a foot on the segment is refined by Newton steps on the curve.
void DIKANT(const double x[3], const double a[3], const double b[3], double& dist, int32_t& endflag,
            const double* d0 = nullptr, const double* d1 = nullptr);

void DIDREI(const double x[3], const double p1[3], const double p2[3], const double p3[3], double d0,
            double d1, double d2, double d3, double& featdist, int32_t& cornerA, int32_t& cornerB,
            int32_t& feature, const EdgeCurves* curves = nullptr);

void PATSUC(const ToolGeometry& g, int32_t set, const double x[3], double r0, int32_t* mark,
            int32_t* candidates, int32_t& ncand);

void ABSWKZ(const ToolGeometry& g, int32_t node, const double x[3], double radius, int32_t currentPatch,
            int32_t* mark, int32_t* candidates, bool kntswc, int32_t searchMode, int32_t& bestPatch,
            double& bestDist);

// The node's unit normal for mid-surface contact: the third axis of its frame (9
// values) with SHELLM, else from the angles (beta, alpha) of the nodal normal.
void midSurfaceNormal(bool shellm, const double* frame, const double* angles, double m[3]);

// HELD: the node's three translational unknown flags (0 held).
void ABSWKM(const ToolGeometry& g, int32_t node, const double x[3], double radius, int32_t currentPatch,
            int32_t storedSide, const double m[3], double mbdick, const int32_t held[3], int32_t* mark,
            int32_t* candidates, int32_t& bestPatch, double& bestDist, int32_t& bestSide);

// TOTAL the total displacements, START the nodes' first unknowns (from 0).
double MAXBET(const double* totalDisp, const int32_t* start, int32_t nakkn);

}  // namespace kovran::contact
