// Geometry of the four-node and the ten-node tetrahedron.
//
// Block coordinates X (NV x 12): x of node a in column a, y in 4 + a, z in 8 + a. The
// shape functions are N_a = alpha_a + beta_a x + gamma_a y + delta_a z, N_a = 1 at node a;
// the volume is positive when (P2 - P1, P3 - P1, P4 - P1) is right-handed.
//   tet4SixVolume  6 V = (P4 - P1) . ((P4 - P2) x (P4 - P3)) of one element
//   tet4Volumes    V of the block's elements into VOL (NV)
//   ELMT4SHAPE     V into VOL and (alpha_a, beta_a, gamma_a, delta_a) into the columns
//                  4(a - 1) + 1 .. 4(a - 1) + 4 of G (NV x 16); no test of V
//   tet4Gradients  dN_a / dX_k into column a + 4(k - 1) of GRAD (NV x 12)
//
// Ten nodes: corners 1-4, mid-side nodes 5 (edge 1-2), 6 (2-3), 7 (3-1), 8 (1-4), 9 (2-4),
// 10 (3-4); X (NV x 30): x of node k in column k, y in 10 + k, z in 20 + k. At volume
// coordinates L (all four independent), A has the row (1, 1, 1, 1) over the rows
// (dx/dL_m), (dy/dL_m), (dz/dL_m); VJ = det A / 6, six times the volume of a straight-
// sided element at every point.
//   kTetraAlpha, kTetraBeta  the four-point rule: point j at L_j = beta, the others alpha
//                  (single-precision values widened, so 3 alpha + beta < 1); weights 1/4
//   tet10Rule      L of point J (1-4)
//   tet10DetA      det A of element E (0-based) at L
//   ELMT10SHAPE    at L for the block: VJ (NV), JAC (NV x 12: dx_d/dL_m in 3(m - 1) + d),
//                  QINV (NV x 16: Q = A^-1, (m, c) in 4(c - 1) + m), DN (NV x 30:
//                  dN_k/dx in k, dN_k/dy in 10 + k, dN_k/dz in 20 + k); no test of VJ
//   tet10Gradients the same DN into GRAD and VJ into DETJ (the derived results)
// Pure functions of their arguments; any thread.
#pragma once

#include <cstdint>

namespace kovran::tetra {

// The element's corners gathered from the block.
struct Corners {
  double x[4], y[4], z[4];
  Corners(const double* X, int32_t NV, int32_t e) {
    for (int a = 0; a < 4; ++a) {
      x[a] = X[e + int64_t(NV) * a];
      y[a] = X[e + int64_t(NV) * (4 + a)];
      z[a] = X[e + int64_t(NV) * (8 + a)];
    }
  }
};

inline double tet4SixVolume(const Corners& c) {
  const double x41 = c.x[3] - c.x[0], x42 = c.x[3] - c.x[1], x43 = c.x[3] - c.x[2];
  const double y41 = c.y[3] - c.y[0], y42 = c.y[3] - c.y[1], y43 = c.y[3] - c.y[2];
  const double z41 = c.z[3] - c.z[0], z42 = c.z[3] - c.z[1], z43 = c.z[3] - c.z[2];
  return (y42 * z43 - y43 * z42) * x41 + (z42 * y41 - y42 * z41) * x43 + (y43 * z41 - y41 * z43) * x42;
}

// The coefficients of one element, G[4 (a - 1) + 0 .. 3] = (alpha, beta, gamma, delta)_a;
// returns V.
double tet4Coefficients(const Corners& c, double g[16]);

void tet4Volumes(const double* X, int32_t NV, int32_t NEL, double* VOL);
void ELMT4SHAPE(const double* X, int32_t NV, int32_t NEL, double* VOL, double* G);
void tet4Gradients(const double* X, int32_t NV, int32_t NEL, double* GRAD);

inline constexpr double kTetraAlpha = 0.13819660246372223, kTetraBeta = 0.5854101777076721;

inline void tet10Rule(int32_t j, double l[4]) {
  for (int32_t m = 1; m <= 4; ++m) l[m - 1] = m == j ? kTetraBeta : kTetraAlpha;
}

double tet10DetA(const double* X, int32_t NV, int32_t e, const double l[4]);
void ELMT10SHAPE(const double* X, const double l[4], int32_t NV, int32_t NEL, double* VJ, double* JAC,
                 double* QINV, double* DN);
void tet10Gradients(const double* X, const double l[4], int32_t NV, int32_t NEL, double* GRAD, double* DETJ);

}  // namespace kovran::tetra
