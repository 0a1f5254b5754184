// BGAUS6, VSOLV5: Gauss-Jordan elimination of the order-5 system of every point;
// VSINV5: inverse of the leading 5x5 block by LU factors.
#include "Element/common/order5_solver.h"

#include <algorithm>

namespace kovran {

void BGAUS6(int32_t nv, int32_t ifirst, int32_t ilast, double* ab) { order5::eliminate5<6>(nv, ifirst, ilast, ab); }

void VSOLV5(int32_t n, int32_t i1, int32_t i2, double* t) { order5::eliminate5<5>(n, i1, i2, t); }

void VSINV5(int32_t nv, int32_t i1, int32_t i2, double* kk, double* rr) {
  const int64_t n = nv;
  std::fill(rr, rr + 36 * n, 0.0);
  // 1-based entry (J, K) of the point column.
  auto K = [&](int j, int k) { return kk + (int64_t(j - 1) + 6 * (k - 1)) * n; };
  auto R = [&](int j, int k) { return rr + (int64_t(j - 1) + 6 * (k - 1)) * n; };
  const int64_t lo = int64_t(i1) - 1, hi = i2;
  for (int j = 1; j <= 6; ++j) {
    double* d = R(j, j);
    for (int64_t p = lo; p < hi; ++p) d[p] = 1.0;
  }
  // Doolittle, column by column.
  for (int k = 1; k <= 5; ++k) {
    for (int j = 2; j <= 5; ++j) {
      double* a = K(j, k);
      const int top = std::min(j, k);
      for (int m = 1; m < top; ++m) {
        const double* l = K(j, m);
        const double* u = K(m, k);
        for (int64_t p = lo; p < hi; ++p) a[p] = a[p] - l[p] * u[p];
      }
      if (j > k) {
        const double* piv = K(k, k);
        for (int64_t p = lo; p < hi; ++p) a[p] = a[p] / piv[p];
      }
    }
  }
  // Right-hand sides e_c in the columns of R.
  for (int c = 1; c <= 5; ++c) {
    for (int j = 2; j <= 5; ++j) {
      double* y = R(j, c);
      for (int m = 1; m < j; ++m) {
        const double* l = K(j, m);
        const double* ym = R(m, c);
        for (int64_t p = lo; p < hi; ++p) y[p] = y[p] - l[p] * ym[p];
      }
    }
    for (int j = 5; j >= 1; --j) {
      double* x = R(j, c);
      for (int m = j + 1; m <= 5; ++m) {
        const double* u = K(j, m);
        const double* xm = R(m, c);
        for (int64_t p = lo; p < hi; ++p) x[p] = x[p] - u[p] * xm[p];
      }
      const double* piv = K(j, j);
      for (int64_t p = lo; p < hi; ++p) x[p] = x[p] / piv[p];
    }
  }
}

}  // namespace kovran
