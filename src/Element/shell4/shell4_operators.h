// Strain-displacement operators of a block of four-node shells at one thickness point.
//   BOPER4  for every element at its own z (work column zCol): the derivatives of E = (C - I)/2
//           of CAUCH4 and layerCauchyGreen, components 11, 22, 12 (tensor) at the four points,
//           with respect to the 12 mid-surface coordinates (PointBOpMid) and the 12 fibre
//           components (PointBOpFibre), and of E33 with respect to the fibres (PointBOpThick).
//           Entry (j, m), j = 3(n - 1) + c, m = 3(g - 1) + s, in column j + 12(m - 1).
// Mid-surface rows: membrane r,x(g)_c N_n,x(g) ...; bending z [sum_k N_k,x(g) N_n,x[k] d_k,c
// - 3 Dx - w11 s_n f_c / 4] with N_n,x[k] the derivative at corner k (each corner its own),
// Dx the edge terms, s_n = xi_n eta_n and w11 tau the twist term of CAUCH4. Fibre rows:
// z [N_n,x(g) R,x[n]_c - 3 Rx - w11 N_n(g) r,xi,eta_c] with R,x of the node's own corner.
// Shear rows carry the factor 0.5 of the tensor component. Pure arithmetic; rows NB + 1 .. LD
// untouched.
#pragma once

#include <cstdint>

#include "Element/shell4/shell4_geometry.h"
#include "Element/shell4/shell4_layout.h"

namespace kovran::shell4 {

struct OperatorColumns {
  int32_t mid, fibres, pointGrad, cornerGrad, cornerInv, bMid, bFibre, bThick;
};
inline constexpr OperatorColumns kResidualOperators{
    kWorkNodeMidCoords.first,         kWorkNodeFibres.first,   kWorkPointSurfaceGrad.first,
    kWorkCornerSurfaceGrad.first,     kWorkCornerInverseJacobian.first, kWorkPointBOpMid.first,
    kWorkPointBOpFibre.first,         kWorkPointBOpThick.first};

void BOPER4(OutputView out, int32_t nb, WorkView wk, const OperatorColumns& c, const Tables& tb, int32_t zCol);

// Chunks of elements in SIMD lanes (BOPER4, D2EPS4): lane i is element e0 + 1 + i.
inline constexpr int32_t kLaneChunk = 16;
// Derivatives of N_n at corner k, ncx[n][k][i] and ncy[n][k][i], for the ne elements from
// e0 + 1 (each corner its own inverse Jacobian, work columns cornerInv ..).
void cornerDerivatives(WorkView wk, int32_t cornerInv, int32_t e0, int32_t ne, double (*ncx)[4][kLaneChunk],
                       double (*ncy)[4][kLaneChunk]);
// Point g's (0-based) shape values N, derivatives N,x N,y, those of the hourglass shape M,x
// M,y, and the twist weights w11 = 2 j1 j2, w22 = 2 j3 j4, w12 = j1 j4 + j3 j2 (j the point's
// inverse Jacobian) for the ne elements from e0 + 1.
struct PointLanes {
  alignas(64) double Nx[4][kLaneChunk], Ny[4][kLaneChunk], Mx[4][kLaneChunk], My[4][kLaneChunk];
  alignas(64) double w11[kLaneChunk], w22[kLaneChunk], w12[kLaneChunk];
  double N[4];
};
void pointLanes(OutputView out, const Tables& tb, int g, int32_t e0, int32_t ne, PointLanes& pl);

}  // namespace kovran::shell4
