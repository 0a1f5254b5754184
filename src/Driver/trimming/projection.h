// The moved nodes of a cut brought onto the uncut mid-surface.
//   PROCUT  each node with TrimI205 = -1: its target (mode 1 position + shift, mode 2
//           the position) projected onto the uncut triangles of a window along the
//           centroids' sort axis: along NDIR, or for a wall node (|n.NDIR| < 0.5) along
//           the triangle normal turned into the plane of the nearest trim segment;
//           TrimI208 the carrying triangle. The window's half-width is max(30, the
//           node's shift + the largest triangle extent along the axis), so a target
//           beyond 30 still finds its triangle. One dynamic loop over the nodes on the
//           team (TEAM threads); an iteration writes only its node's row and carrier:
//           the same results for every team
//   RESCUT  the moved nodes left without a triangle, in order: a wall node onto the
//           nearest uncut edge (at the trim line's crossing in its triangle, when one),
//           another node onto the nearest moved node that has a triangle (none: the
//           node stays, TrimI208 0); with no uncut triangle a wall node stays
// Work arrays that cannot be had: DAFFEH 9 from "PROCUT".
#pragma once

#include <cstdint>
#include <span>

#include "Driver/trimming/cut_analysis.h"

namespace kovran::trim {

struct UncutMesh {
  CRealTable x;   // TrimR191, NKN2 x 3
  CIntTable tri;  // TrimI201, NEL2 x 3
  int32_t nel = 0;
};

struct ProjectedNodes {
  RealTable x;                        // TrimR193: positions, the moved ones written
  CRealTable shift;                   // TrimR195 (mode 1)
  std::span<const int32_t> nodeKept;  // TrimI205
  std::span<int32_t> carrier;         // TrimI208
  CRealTable normals;                 // TrimR196: azimuth, polar angle
  int32_t nkn = 0;
};

void PROCUT(const TrimLine& line, ProjectedNodes& pn, const UncutMesh& um, const CutDirection& d,
            int32_t mode, double pi, int32_t team);
void RESCUT(const TrimLine& line, ProjectedNodes& pn, const UncutMesh& um, const CutDirection& d,
            int32_t mode);

// Test hook: the work arrays of the projection cannot be had while set.
void setProjectionWorkFailure(bool fail);

}  // namespace kovran::trim
