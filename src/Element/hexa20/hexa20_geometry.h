// Geometry of the 20-node hexahedron.
//
// Nodes 1-4 on zeta = -1 and 5-8 on zeta = +1 (each face from (-1, -1) counter-clockwise),
// 9-12 the mid-edge nodes of face zeta = -1, 13-16 of the edges along zeta, 17-20 of face
// zeta = +1. Block arrays (leading dimension NV, element innermost): nodal arrays X, DN
// with component c of node a in column a + 20(c - 1); element unknowns node by node,
// 3(a - 1) + c. The 27 Gauss points p = 9(i - 1) + 3(j - 1) + k (zeta fastest).
//   pointDerivatives  dN/dxi, dN/deta, dN/dzeta of point P from the tables DSHP20R/S/T
//   pointWeight       w_i w_j w_k of point P from 5/9, 8/9, 5/9
//   volumeWeight      the same from their single-precision values (element volumes)
//   ELMC20SHPD        at one point for elements 1..NEL: det J into DETJ (may be null) and
//                     the Cartesian derivatives J^-1 (dN/dxi, dN/deta, dN/dzeta) into DN;
//                     no test of det J
//   hexa20Volumes     modes 1 and 2 of the initialisation: the volume (sum of det J times
//                     the single-precision weights) of every element of the block into
//                     VOL; the first element with a point whose det J is not positive (NaN
//                     included), 0 when none
// Pure functions of their arguments (and of the tables, filled at start-up); any thread.
#pragma once

#include <cstdint>

namespace kovran::hexa20 {

inline constexpr int32_t kNodes = 20, kPoints = 27, kDofs = 60, kPacked = kDofs * (kDofs + 1) / 2;

constexpr int32_t nodal(int32_t a, int32_t c) { return a + kNodes * (c - 1); }

struct PointDerivatives {
  double dr[kNodes], ds[kNodes], dt[kNodes];
};
void pointDerivatives(int32_t p, PointDerivatives& d);
double pointWeight(int32_t p);
double volumeWeight(int32_t p);

void ELMC20SHPD(const double* X, int32_t NV, int32_t NEL, const double* DR, const double* DS, const double* DT,
                double* DETJ, double* DN);
int32_t hexa20Volumes(const double* X, int32_t NV, int32_t NEL, double* VOL);

}  // namespace kovran::hexa20
