// Distance of a point from one smoothed tool patch.
//   FMTRAN  signed distance (X - F)·n from the foot point F on the curved patch (its
//           triangle split into three Hermite quadrilaterals, or the quadrilateral of a
//           patch pair), n the unit normal there. MODE -9: along the direction FRAME(1..3)
//           to the foot's tangent plane, the nearest sub-patch when none holds X, LIMIT
//           1.0 for a direction almost tangent; -2: the grid filter (outside the flat
//           triangle by more than EPS3: FRAME(1) := 0; a single triangle lowers SDIST by
//           twice the centre's bulge); -1 and 0: the distance (-1 only over the flat
//           triangle); 1: as -1 with FRAME := (n, t1, t2), all zero when X is outside.
//           Where no foot is found SDIST keeps the caller's preset.
// Only with smoothed contact (NCONTP >= 1, the projection's iteration limit). Reads the
// patch fields through SURFACE (taken before the parallel loops): re-entrant, no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Model/tools/hermite_patch.h"

namespace kovran::contact {

void FMTRAN(const tools::PatchSurfaceFields& surface, int32_t ncontp, double eps3, int32_t node,
            int32_t patch, const double x[3], double& sdist, double& limit, double frame[9], int32_t mode);

// The same with the iterations PRJVIE did (0 when it did not run).
void FMTRAN(const tools::PatchSurfaceFields& surface, int32_t ncontp, double eps3, int32_t node,
            int32_t patch, const double x[3], double& sdist, double& limit, double frame[9], int32_t mode,
            int32_t& iterations);

// FMTRAN mode 0's set-up of a single triangle (DREKOO, the centre, RPQTRI, NG), kept by the
// caller for its next call on the same patch. KEY names the reading of the tool fields it
// belongs to (0: none, nothing kept).
struct TriangleSetup {
  uint64_t key = 0;
  int32_t patch = 0;
  tools::CurvedTriangle t;
  tools::MidEdge mid[3];
  double m12[3], m23[3], m13[3], g[3], ng[3];
};

// FMTRAN mode -2 of a single triangle read once: its corners, INEXPT's side normals and
// the drop of the plane distance (twice the height of the curved centre over the plane).
// The patch passes the grid filter within R at X with plane distance D iff R >= D - DROP
// and no side area is below -EPS3 (what FMTRAN finds). A drop below 0 for a patch of a
// pair or a side INEXPT cannot normalise: FMTRAN decides. The record also holds the patch
// plane (FieldR62's n1 n2 n3 d): a candidate's tests read its three cache lines, the plane
// test the first alone.
struct alignas(64) TriangleFilter {
  double plane[4], drop, side[3][3], p[3][3];
  double distance(const double x[3]) const { return plane[0] * x[0] + plane[1] * x[1] + plane[2] * x[2] - plane[3]; }
  bool passes(const double x[3], double d, double r, double eps3) const {
    if (!(r >= d - drop)) return false;
    return !(-eps3 > tools::inexptArea(x, p[0], p[1], side[0])) && !(-eps3 > tools::inexptArea(x, p[1], p[2], side[1])) &&
           !(-eps3 > tools::inexptArea(x, p[2], p[0], side[2]));
  }
};
static_assert(offsetof(TriangleFilter, drop) + sizeof(double) <= 64, "the plane test reads the first line alone");
static_assert(sizeof(TriangleFilter) == 192, "three cache lines a patch");

// The grid filters of the patches with, beside them, each patch's set-up as FMTRAN mode 0
// forms it: SETUP[p - 1].t the patch as DREKOO gathers it, its centre and, when PATCH is
// p, its mid-edge records and NG (-p: those were not formed, a vector too short to
// normalise; 0: a patch of a pair, nothing read). Read once per reading of the tool
// fields; a patch whose plane and gathered values are those of the last reading keeps
// its records (they are functions of those values alone).
struct TriangleFilters {
  std::vector<TriangleFilter> filter;
  std::vector<TriangleSetup> setup;
};

// FMTRAN with SETUP: in mode 0 on a single triangle the set-up of KEPT when it holds PATCH
// complete (a TriangleFilters record), else that of SETUP when it holds PATCH under KEY,
// else formed in SETUP (the same values) from KEPT's gathered patch when given, else
// gathered by DREKOO.
void FMTRAN(const tools::PatchSurfaceFields& surface, int32_t ncontp, double eps3, int32_t node,
            int32_t patch, const double x[3], double& sdist, double& limit, double frame[9], int32_t mode,
            TriangleSetup& setup, uint64_t key, const TriangleSetup* kept = nullptr);

// The filter and set-up of PATCH (FILTER.drop below 0 where FMTRAN decides).
void triangleFilter(const tools::PatchSurfaceFields& surface, int32_t patch, TriangleFilter& filter,
                    TriangleSetup& setup);
// Whether the filter and set-up of PATCH read before still hold: its plane, gathered values
// and pair flag bit for bit those of SURFACE.
bool sameTriangle(const tools::PatchSurfaceFields& surface, int32_t patch, const TriangleFilter& filter,
                  const TriangleSetup& setup);

// Smoothed contact without the smoothing fields of the patches: internal error 41.
[[noreturn]] void noSmoothingFields(std::string_view routine);

}  // namespace kovran::contact
