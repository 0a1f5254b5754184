// Geometry of a block of four-node shells (IQSHL1).
//   shell4Tables  the element's 2 x 2 tables of block ELEMTYP (HS1S2 ... DHSDS2), copied
//   GEOME4        per element: current mid-surface r_n and fibres d_n = (P(n+4) - P(n))/t
//                 (t the element's thickness, ElemOutputData column 33), the centre
//                 Jacobian of the reference mid-surface (determinant into column 34,
//                 inverse into 29-32), dr/dx and dr/dy at the centre, at the four points
//                 (with PointInverseJacobian, columns 13-28) and at the corners, with the
//                 corner inverse Jacobians. In-plane coordinates are the reference x, y.
// Fibre test before any point or corner value: every d_n must point to the positive side
// of the deformed mid-surface at the centre (d_n . (r,x x r,y) >= 0; not a number fails), and
// the centre determinant must be positive and finite. The first element of the block that
// fails gets warning 1 (ELWARN raises ISTOP and DIREK) and the flag kTrue is returned; the
// point and corner arrays are then untouched for the whole block.
// Columns of the caller's work array in GeometryColumns (the residual phase's map in
// shell4_layout.h). No region of its own: the framework calls it from its block loop.
#pragma once

#include <cstdint>

#include "Element/common/element_warnings.h"
#include "Element/shell4/shell4_layout.h"

namespace kovran::shell4 {

struct Tables {
  double hs1s2[16], dhds1[16], dhds2[16], dhsds1[16], dhsds2[16];  // entry k + 4(g - 1), 0-based
};
Tables shell4Tables();

struct GeometryColumns {
  int32_t mid, fibres, centreGrad, pointGrad, cornerGrad, cornerInv, tangentXi, tangentEta, fibreCheck;
};
inline constexpr GeometryColumns kResidualGeometry{
    kWorkNodeMidCoords.first,    kWorkNodeFibres.first,        kWorkCentreSurfaceGrad.first,
    kWorkPointSurfaceGrad.first, kWorkCornerSurfaceGrad.first, kWorkCornerInverseJacobian.first,
    kWorkCentreTangentXi.first,  kWorkCentreTangentEta.first,  kWorkNodeFibreCheck.first};

// The corners' xi- and eta-edges (p, q): the edge vector is the value at p minus that at q.
inline constexpr int32_t kXiEdge[4][2] = {{1, 2}, {1, 2}, {4, 3}, {4, 3}};
inline constexpr int32_t kEtaEdge[4][2] = {{1, 4}, {2, 3}, {2, 3}, {1, 4}};

Logical GEOME4(FaceView ref, FaceView cur, OutputView out, int32_t nb, int32_t iel1, WorkView wk,
               const GeometryColumns& c, const Tables& tb);

}  // namespace kovran::shell4
