// Right Cauchy-Green measures of a block of four-node shells at the four in-plane points.
//   CAUCH4           per point g: the mid-surface metric M11, M22, M12 (r,x . r,x, ...), the
//                    coefficients K11, K22, K12, K21 of the thickness coordinate and C33 =
//                    f . f of the interpolated fibre f = sum N_n d_n
//   layerCauchyGreen C at the thickness coordinate z of each element (column z of the work
//                    array): C11 = M11 + z K11, C22 = M22 + z K22, C33, C12 = M12 +
//                    0.5 z (K12 + K21), into PointCauchyGreen
// The coefficients combine the x- and y-derivatives of the corner values alpha_n =
// R,x[n] . d_n, beta_n = R,y[n] . d_n (R the corner derivatives of the mid-surface) with the
// edge values P_e = (r_j - r_i) . (d_i + d_j) over the edge functions, and the twist term of
// the bilinear mid-surface: with tau = r,xi,eta . f and the point's inverse Jacobian,
// K11 -= 4 xi,x eta,x tau, K22 -= 4 xi,y eta,y tau, K12 and K21 -= 2 (xi,x eta,y + xi,y
// eta,x) tau. So E = (C - I)/2 holds z r,a . d,b + z r,b . d,a)/2 of the bilinear fields as
// the product rule gives it, and a pure twist strains the sheet.
// BOPER4 (shell4_operators.h) is the exact derivative of this strain. No region of its own.
#pragma once

#include <cstdint>

#include "Element/shell4/shell4_geometry.h"
#include "Element/shell4/shell4_layout.h"

namespace kovran::shell4 {

struct StrainColumns {
  int32_t mid, fibres, pointGrad, cornerGrad, cgMid, cgBend, cgThick, scratch;
};
inline constexpr StrainColumns kResidualStrains{kWorkNodeMidCoords.first,        kWorkNodeFibres.first,
                                                kWorkPointSurfaceGrad.first,     kWorkCornerSurfaceGrad.first,
                                                kWorkPointCauchyGreenMid.first,  kWorkPointCauchyGreenBend.first,
                                                kWorkPointCauchyGreenThick.first, kWorkCauchyScratch.first};

void CAUCH4(OutputView out, int32_t nb, WorkView wk, const StrainColumns& c, const Tables& tb);

// C of every point at the z of column zCol into columns cgCol + 4(g - 1) .. + 3.
void layerCauchyGreen(int32_t nb, WorkView wk, const StrainColumns& c, int32_t zCol, int32_t cgCol);

}  // namespace kovran::shell4
