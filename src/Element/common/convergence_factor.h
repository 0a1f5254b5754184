// Convergence-dependent factor and element-matrix storage of the element families.
//   SKALFK  factor from FSTART towards 1 as the Newton iteration converges: FSTART while
//           the convergence ratio q >= 1 (and in iteration 1), 1 for q <= 1e-4, else
//           1 + (FSTART - 1) / (1 - FEXP*log10 q). q is the force ratio RESMAX/REAMAX
//           (IABKR1 = 1) or the displacement ratio RBMAX/RXMAX.
//   ELMSPP  storage of one element matrix of order N: IFLAG -1 packed symmetric
//           (elementMatricesPacked, N(N+1)/2 entries), 0 full (N*N); too little
//           room (NAVAIL) is error 112 in the caller's NAME, which ends the run.
//   requireSize  HAVE below NEED (a work area, a matrix length, a count of columns) is
//           error 112 in the caller's NAME, which ends the run
//   requireElementSizes  the group sizes of an element of DOFS unknowns: MXELFR >= DOFS,
//           LENELM its packed or full matrix (elementMatricesPacked), MXRWOK >= WORK;
//           requireSize for the first that is too small
//   fullMatrixOrder  the order n of full element matrices of length LEN (n * n = LEN,
//           exact in integers), -1 when LEN is not a square
// Both only read named variables; callable from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

double SKALFK(double fstart, double fexp);
void ELMSPP(int32_t& iflag, int64_t navail, int32_t n, std::string_view name);
void requireSize(int64_t have, int64_t need, std::string_view name);
void requireElementSizes(std::string_view name, int32_t dofs, int32_t work, int32_t lenelm, int32_t mxelfr,
                         int32_t mxrwok);
int32_t fullMatrixOrder(int64_t len);

}  // namespace kovran
