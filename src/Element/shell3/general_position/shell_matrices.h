// Strains, internal forces and element matrix of a vector block of general-position
// triangles (ITSHL2), at the element centre and the NLAGE through-thickness points
// (ZETA in [-1, 1], weights W summing to 1), from the operators of SHEINI.
//   SHECAU  C (6 per point, order 11, 22, 33, 12, 13, 23) of every point: the metric and
//           stretch plus 2z the curvature change and thickness gradient (z the in-plane
//           shear), the transverse shear with its linear and quadratic (z^2 - t^2/12)
//           profile; z = ZETA t/2
//   SHEFOR  F (21, corner order: lower x y z, upper x y z, extra value per corner) +=
//           Tr^T sum_l t W_l A B_l^T S_l
//   SHESTI  K (21 x 21) += Tr^T sum_l t W_l A (B^T D B + S . G) Tr, built on the upper
//           triangle (a tangent that is not symmetric enters through i <= j only) and
//           mirrored: bit-symmetric; WHOLE: every entry (the derivative of SHEFOR's forces
//           also where D is not symmetric)
// B (6 x 21) is the exact derivative of the strains (engineering shears) by the internal
// unknowns (mid-surface displacement, director change, extra value per corner), G its
// exact derivative; Tr maps them to the face nodes (u = (lower + upper)/2, w = (upper -
// lower)/t). t is each element's own thickness. S (6, NLAGE) and D (36, NLAGE, column by
// column) are the points' stresses and tangents. F and K are accumulated (the caller
// clears them); SHEFOR's BW (6 x 21) and VW (1) are scratch, left with the last point's B
// and volume weight. Block arrays of leading dimension NBLK, rows 1..NEL.
// Serial on the calling thread; no checks.
#pragma once

#include <cstdint>

#include "Element/shell3/general_position/shell_setup.h"

namespace kovran::shell3 {

struct ThicknessRule {
  int32_t nlage;
  const double* zeta;
  const double* weight;
};

void SHECAU(const ThicknessRule& rule, const double* thick, double* C, const ShellSetup& a, int32_t nblk,
            int32_t nel);
void SHEFOR(const ThicknessRule& rule, const double* thick, const double* S, const ShellSetup& a, double* BW,
            double* VW, double* F, int32_t nblk, int32_t nel);
void SHESTI(const ThicknessRule& rule, const double* thick, const double* S, const double* D, const ShellSetup& a,
            double* K, int32_t nblk, int32_t nel, bool whole = false);

}  // namespace kovran::shell3
