// B-bar kernels of the nonlinear eight-node element at one integration point.
//
//   VBBARC  mean-dilatation correction of the normal rows of B: the own-direction entry of
//           every column is replaced in its dilatational part by that of BC (centre or
//           averaged matrix); the corrections are left in DX, DY, DZ
//   VUPDMA  push-forward of the 6 x 6 tangent, c = (1/J) F F F F C, by four single-index
//           transforms; CM holds the expanded material tangent, CS the result times J
//   VPI2CA  Cauchy stresses sigma = (1/J) F S F^T
//   VIN2GR  strain increment B dU of the point pulled back as F^T E F (a Green-Lagrange
//           increment, engineering shears); EPS is added to, then replaced
//
// Layouts in hexa8_layout.h (FG column by column, D column-wise, B rows of 24). Rows
// 1..NEL only; the accumulation arrays CS, TW and R are cleared over all NV rows. No state,
// no failure path; run on the calling thread.
#pragma once
#include <cstdint>

namespace kovran {

void VBBARC(int32_t NV, int32_t NEL, const double* BC, double* B, double* DY, double* DX, double* DZ);
void VUPDMA(int32_t NV, int32_t NEL, const double* FG, const double* DETF, double* D, double* CS,
            double* CM);
void VPI2CA(int32_t NV, int32_t NEL, const double* DETF, const double* FG, const double* S, double* SIG,
            double* SW, double* TW);
void VIN2GR(const double* DU, int32_t NV, int32_t NEL, const double* FG, const double* B, double* E,
            double* R, double* EPS);

}  // namespace kovran
