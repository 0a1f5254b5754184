// Kernels of the four-node shell's stiffness phase (ELMAQ4, shell4_stiffness.h), on a block
// of NB elements with the element index innermost.
//   D2EPS4  second derivatives of the strains of CAUCH4 at the four points, the same for
//           every Cartesian component: StrainSecondMid (z-free part by the mid-surface
//           coordinates of corners a, b: Na,x Nb,x, Na,y Nb,y, (Na,x Nb,y + Na,y Nb,x)/2) and
//           StrainSecondBend (the part per z by r_a and d_b: Nb,x Na,x[b] - 3 H(a, b) -
//           w11 s_a Nb / 4 ..., Na,x[b] the derivative at corner b, H the edge matrix, the
//           last the twist term), pair (a, b) in pairColumn(g, s, a, b)
//   GSTIF4  adds thickness point k's stress stiffness, dV = (t W(k)) w_g: K(r_a, r_b) +=
//           sum dV P (P = (S11 D11 + S22 D22) + (2 S12) D12 of StrainSecondMid), K(r_a, d_b)
//           and K(d_b, r_a) += z ((P1 dV1 + P2 dV2) + P3 dV3) + P4 dV4 of StrainSecondBend,
//           K(d_a, d_b) += sum Nb (Na (dV S33)); first components only, copied to the second
//           and third (every 3 x 3 node block is a multiple of the identity)
//   LSTIF4  adds thickness point k's material stiffness sum_g B^T (F C F dV) B, F = diag(1,
//           1, 1, 2), with the operators of BOPER4; the point tangents are left weighted
//   ATTRA4  K := T^T K T to the face nodes' unknowns (lower k = 1..4, upper k + 4, 3(k - 1)
//           + c) in two sparse passes through MatrixRows; 1/t per element
// Matrices in full square storage (fullEntry), mid-surface unknowns cornerForce(n, c, d),
// rows and columns 1..24 only; rows NB + 1 .. LD never touched. t is each element's own
// thickness (ElemOutputData), z its point's coordinate (work column z). The order of the
// additions of each entry is fixed: the same bits for every thread count and block size.
// No region and no allocation: the assembly's block loop calls these on its threads.
#pragma once

#include <cstdint>

#include "Element/shell4/shell4_geometry.h"
#include "Element/shell4/shell4_layout.h"

namespace kovran::shell4 {

// The element matrices of a block (EVRKK): LD rows, entry (r, c) in column fullEntry.
struct MatrixView {
  double* base;
  int64_t ld;
  int32_t mxelfr;
  double* entry(int32_t r, int32_t c) const { return base + ld * (fullEntry(r, c, mxelfr) - 1); }
};

void D2EPS4(OutputView out, int32_t nb, WorkView wk, int32_t cornerInv, int32_t second, int32_t secondBend,
            const Tables& tb);

struct StressStiffnessColumns {
  int32_t stress, second, secondBend, volume, z;
};
inline constexpr StressStiffnessColumns kStiffnessStress{kWorkPointStress.first, kWorkStrainSecondMid.first,
                                                         kWorkStrainSecondBend.first, kWorkPointVolume.first,
                                                         kWorkLayerZ.first};
void GSTIF4(MatrixView ke, OutputView out, int32_t nb, WorkView wk, const StressStiffnessColumns& c, double wLayer,
            const Tables& tb);

struct MaterialStiffnessColumns {
  int32_t bMid, bFibre, bThick, tangent, cb;
};
inline constexpr MaterialStiffnessColumns kStiffnessMaterial{kWorkPointBOpMid.first, kWorkPointBOpFibre.first,
                                                             kWorkPointBOpThick.first, kWorkPointTangent.first,
                                                             kWorkTangentTimesB.first};
void LSTIF4(MatrixView ke, OutputView out, int32_t nb, WorkView wk, const MaterialStiffnessColumns& c, double wLayer);

void ATTRA4(MatrixView ke, OutputView out, int32_t nb, WorkView wk, int32_t rows, int32_t invT);

}  // namespace kovran::shell4
