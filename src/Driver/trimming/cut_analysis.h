// The cut analysis of one trim operation on the working mid-surface mesh, in the plane
// normal to the cut direction NDIR (2-D coordinates along NDIR1, NDIR2).
//   ANACUT   inside flags by the winding sum of the trim polygon (TrimI211), kept nodes
//            and triangles (TrimI205, TrimI204), the cut triangles (TrimI210, NAKCTE),
//            the nodes to move (TrimI209, NAKCTK), the cut records; NCUT = candidates x
//            N2. An empty result is error 93 from "ANACUT"
//   KANSCH   F1: a trim-line point inside a one-sided triangle; F2: three crossings
//   ELMCUT   the cut points A..D of one triangle and their segments; F2 of it
//   PKTPOL   1 when a point lies inside the trim polygon
//   crossing the crossing test of an edge with a segment (also used by SEKLIN)
//   The crossing loops of KANSCH and ELMCUT look only at the segments a grid of the trim
//   line gives near the triangle (trim_grid.h), in ascending order: the same results as
//   the loops over all segments.
//   analyseCut  the cut's fields (TrimI209..211, ScratchL10, ScratchI9, ScratchR7, and
//            ScratchI10, ScratchR10 for the analysis), ANACUT and, with CUTERG, SEKOUT;
//            ScratchL10, ScratchI9 and ScratchR7 stay defined for the node moving
//            (releaseCutScratch)
// The mesh and the outputs are tables over memory the caller owns (fields or plain
// arrays). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Driver/rezoning/mesh_table.h"
#include "Driver/trimming/trim_line.h"

namespace kovran::trim {

using rez::CIntTable;
using rez::CRealTable;
using rez::IntTable;
using rez::RealTable;

inline constexpr double kAbsent = 1e20;  // a point buffer's initial value
inline constexpr double kAbsentAbove = 1e19;

struct CutDirection {
  double n[3], n1[3], n2[3];  // NDIR, NDIR1, NDIR2
};

struct CutMesh {
  CRealTable x;                        // TrimR193, NKN3 x 3
  CIntTable tri;                       // TrimI203, NEL3 x 3
  std::span<const int32_t> interior;   // TrimI214: 1 interior, 0 boundary node
  int32_t nkn = 0, nel = 0;
};

struct CutState {
  std::span<int32_t> triKept;    // TrimI204
  std::span<int32_t> nodeKept;   // TrimI205
  std::span<int32_t> toMove;     // TrimI209
  std::span<int32_t> cutList;    // TrimI210
  std::span<int32_t> inside;     // TrimI211 (1 on entry)
  IntTable flags;                // ScratchL10, NEL3 x 2: F1, F2
  RealTable records;             // ScratchR7, NEL3 x 12 (1e20 on entry)
  std::span<int32_t> depth;      // ScratchI10, NKN3
  IntTable segments;             // ScratchI9, NEL3 x 4 (0 on entry)
  RealTable unitVectors;         // ScratchR10, N1 x 3
};

struct CutParameters {
  int32_t cutfla = 0;
  double cutdst = 1e20, tol1 = 3.0, mbdick = 1.0, pi = 0.0;
  bool segmentGrid = true;  // the crossings through a grid of the trim line (same results)
};

class TrimLineGrid;

struct CutCounts {
  int64_t ncut = 0;
  int32_t nakcte = 0, nakctk = 0;
};

// Crossing of edge O -> T with segment A -> B (3-D points, tested in 2-D); LAMBDA the
// parameter along the edge.
bool crossing(const double o[3], const double t[3], const double a[3], const double b[3], const CutDirection& d,
              double& lambda);

int32_t PKTPOL(const TrimLine& line, const double q[3], const CutDirection& d, double pi);

// PKTPOL for many points of one trim line. On a closed line a point farther than 2e-4
// (and 1e-9 of its distance from the origin) from every segment is counted by the signed
// crossings of the ray from it along NDIR1, the segments taken from the line's grid: its
// winding number, of which the angle sum is 2 pi times there, so the answer is PKTPOL's.
// Nearer points and open lines take the angle sum itself.
class PointInPolygon {
 public:
  PointInPolygon(const TrimLine& line, const CutDirection& d, double pi);
  ~PointInPolygon();
  int32_t operator()(const double q[3]);

 private:
  const TrimLine& line_;
  const CutDirection& d_;
  double pi_;
  bool closed_ = false;
  std::unique_ptr<TrimLineGrid> grid_;
  std::vector<double> uv_;  // the points in the plane of NDIR1, NDIR2
  std::vector<int32_t> cand_;
};
// P lifted onto triangle E, X(K1) + xi (X(K2) - X(K1)) + eta (X(K3) - X(K1)), when its 2-D
// barycentric coordinates lie inside (determinant above 1e-6, tolerance 0.001).
bool liftedInside(const CutMesh& mesh, int32_t e, const double p[3], const CutDirection& d, double out[3]);
double squaredDistance(const double a[3], const double b[3]);
// GRID (or nullptr: every point and segment) gives the trim line near a triangle.
int32_t KANSCH(const TrimLine& line, const CutMesh& mesh, const CutState& st, const CutDirection& d,
               const TrimLineGrid* grid = nullptr);
void ELMCUT(const TrimLine& line, const CutMesh& mesh, const CutState& st, const CutDirection& d, double pi,
            double record[12], int32_t e, const TrimLineGrid* grid = nullptr);
// Error 93 when nothing would be left.
CutCounts ANACUT(const TrimLine& line, const CutMesh& mesh, CutState& st, const CutDirection& d,
                 const CutParameters& p);

// NDIR, NDIR1, NDIR2 of block BESCHNIT.
CutDirection cutDirection();
CutCounts analyseCut(const TrimLine& line, int32_t j);
void releaseCutScratch();

}  // namespace kovran::trim
