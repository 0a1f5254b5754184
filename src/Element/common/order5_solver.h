// BGAUS6  Gauss-Jordan elimination without pivoting of the order-5 system of every point
//         IFIRST..ILAST (1-based) of AB(NV, 36): entry (i, j) of a point's 6x6 block in
//         slot i + 6(j-1), columns 1-5 the matrix, column 6 the right-hand side, which
//         receives the solution. Row 6 is never touched. No test of the pivots: a zero
//         pivot gives non-finite values at that point only.
// VSOLV5  the same elimination on T(N, 30): entry (r, c) of a point's 5x5 matrix in column
//         5(c-1) + r, the right-hand side in columns 26-30, which receive the solution;
//         points I1..I2, nothing when I2 < I1. The matrix part is left destroyed.
#pragma once

#include <cstdint>

namespace kovran {

void BGAUS6(int32_t nv, int32_t ifirst, int32_t ilast, double* ab);
void VSOLV5(int32_t n, int32_t i1, int32_t i2, double* t);

}  // namespace kovran
