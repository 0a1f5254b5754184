// Geometry of an integration point for a vector block of eight-node volume elements.
//
//   VJACOB  Jacobian J = dx/dxi, det J, J^-1 and the global derivatives dN_a/dx_k at one
//           point (column IPT of a shape table) or, with SELRED and IPT = 41, at the centre
//   VBMLIN  linear strain-displacement matrix (6 x 24, row by row) from the derivatives
//   VDEFGR  F += sum_a x_a (x) grad N_a and det F
//   VZENTR  centre-point (SELRED) or det J-weighted averaged (CDILAT = 1) derivatives and
//           strain-displacement matrix of a block, for the B-bar modes
//   linearShapeTable  the fixed 2 x 2 x 2 Gauss table (weight 1) of the linear element
//
// Layouts in hexa8_layout.h. Rows 1..NEL only are touched. No failure path: a zero det J
// gives Inf/NaN, which the drivers test. No locks, no regions; called by the thread that
// owns the block. SELRED and CDILAT are read from block ELEMTYP.
#pragma once
#include <cstdint>

namespace kovran {

// Column 41 is the centre of the element (used with SELRED).
constexpr int32_t kHexCentrePoint = 41;

void VJACOB(const double* X, int32_t NV, int32_t NEL, int32_t& IPT, double* DETJ, double* DN,
            double* JW, const double* SHAPE);
void VBMLIN(int32_t NV, int32_t NEL, const double* DN, double* BL);
void VDEFGR(const double* X, int32_t NV, int32_t NEL, const double* DN, double* FG, double* DETF);
void VZENTR(const double* X, int32_t NV, int32_t NEL, int32_t NGP, double* BC, double* DXC,
            double* DYC, double* DZC, double* WZ, const double* SHAPE);

namespace hexa8 {

// det J and the inverse by cofactors, inv(i, k) = cof(k, i) / det (not finite for det 0:
// the caller tests det).
inline double cofactorInverse(const double J[3][3], double inv[3][3]) {
  const double c1 = J[1][1] * J[2][2] - J[2][1] * J[1][2];
  const double c2 = J[2][1] * J[0][2] - J[0][1] * J[2][2];
  const double c3 = J[0][1] * J[1][2] - J[1][1] * J[0][2];
  const double det = J[0][0] * c1 + J[1][0] * c2 + J[2][0] * c3;
  const double r = 1.0 / det;
  inv[0][0] = c1 * r;
  inv[0][1] = c2 * r;
  inv[0][2] = c3 * r;
  inv[1][0] = (J[2][0] * J[1][2] - J[1][0] * J[2][2]) * r;
  inv[1][1] = (J[0][0] * J[2][2] - J[2][0] * J[0][2]) * r;
  inv[1][2] = (J[1][0] * J[0][2] - J[0][0] * J[1][2]) * r;
  inv[2][0] = (J[1][0] * J[2][1] - J[2][0] * J[1][1]) * r;
  inv[2][1] = (J[2][0] * J[0][1] - J[0][0] * J[2][1]) * r;
  inv[2][2] = (J[0][0] * J[1][1] - J[1][0] * J[0][1]) * r;
  return det;
}
// 32 x 8 table of the 2 x 2 x 2 rule (the shared brick table of two layers: points
// +-1/sqrt(3), all weights 1). Immutable; safe from any thread.
const double* linearShapeTable();
}  // namespace hexa8

}  // namespace kovran
