// BGAUS6  Gauss-Jordan elimination without pivoting of the order-5 system of every point
//         IFIRST..ILAST (1-based) of AB(NV, 36): entry (i, j) of a point's 6x6 block in
//         slot i + 6(j-1), columns 1-5 the matrix, column 6 the right-hand side, which
//         receives the solution. Row 6 is never touched. No test of the pivots: a zero
//         pivot gives non-finite values at that point only.
// VSOLV5  the same elimination on T(N, 30): entry (r, c) of a point's 5x5 matrix in column
//         5(c-1) + r, the right-hand side in columns 26-30, which receive the solution;
//         points I1..I2, nothing when I2 < I1. The matrix part is left destroyed.
// VSINV5  K(N, 36), R(N, 36), entry (J, K) of a point's 6x6 block in column J + 6(K-1):
//         R := 0 for all N points, then for the points I1..I2 (1-based) the leading 5x5
//         block of K is factored in place (LU without pivoting, Doolittle: the unit lower
//         factor's multipliers below the diagonal, U on and above) and R's leading 5x5
//         block := its inverse (forward and back substitution of e_1..e_5); R's row and
//         column 6 are those of I. Row and column 6 of K are not read. Nothing but the
//         clearing when I2 < I1. No pivot test: a zero pivot gives non-finite values at
//         that point only.
// solve5  VSOLV5 of one point (or of a lane pair, Model/point_lanes.h) held in
//         T[30], a local array: the same operations in the same order, so the same bits
//         as the point in a block.
#pragma once

#include <cstdint>

namespace kovran {

void BGAUS6(int32_t nv, int32_t ifirst, int32_t ilast, double* ab);
void VSOLV5(int32_t n, int32_t i1, int32_t i2, double* t);
void VSINV5(int32_t n, int32_t i1, int32_t i2, double* k, double* r);

namespace order5 {

// Entry (i, j) of a point's block in slot i + LDA (j - 1): LDA 6 for BGAUS6, 5 for VSOLV5.
// Per point the operations and their order are the same for both layouts.
template <int LDA, class V = double>
inline void eliminate5(int32_t nv, int32_t ifirst, int32_t ilast, V* ab) {
  const int64_t n = nv;
  auto col = [&](int i, int j) { return ab + (int64_t(i) + LDA * (j - 1) - 1) * n; };  // 1-based (i, j)
#pragma GCC unroll 5
  for (int s = 1; s <= 5; ++s) {
    const V* piv = col(s, s);
#pragma GCC unroll 5
    for (int j = s + 1; j <= 6; ++j) {
      V* a = col(s, j);
      for (int32_t k = ifirst - 1; k < ilast; ++k) a[k] = a[k] / piv[k];
    }
#pragma GCC unroll 5
    for (int i = 1; i <= 5; ++i) {
      if (i == s) continue;
      const V* f = col(i, s);
#pragma GCC unroll 5
      for (int j = s + 1; j <= 6; ++j) {
        V* a = col(i, j);
        const V* p = col(s, j);
        for (int32_t k = ifirst - 1; k < ilast; ++k) a[k] = a[k] - f[k] * p[k];
      }
    }
  }
}

}  // namespace order5

template <class V>
inline void solve5(V* t) {
  order5::eliminate5<5, V>(1, 1, 1, t);
}

}  // namespace kovran
