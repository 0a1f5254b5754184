// BGAUS6, VSOLV5: Gauss-Jordan elimination of the order-5 system of every point.
#include "Element/common/order5_solver.h"

namespace kovran {

namespace {

// Entry (i, j) of a point's block in slot i + LDA (j - 1): LDA 6 for BGAUS6, 5 for VSOLV5.
// Per point the operations and their order are the same for both layouts.
template <int LDA>
void eliminate5(int32_t nv, int32_t ifirst, int32_t ilast, double* ab) {
  const int64_t n = nv;
  auto col = [&](int i, int j) { return ab + (int64_t(i) + LDA * (j - 1) - 1) * n; };  // 1-based (i, j)
  for (int s = 1; s <= 5; ++s) {
    const double* piv = col(s, s);
    for (int j = s + 1; j <= 6; ++j) {
      double* a = col(s, j);
      for (int32_t k = ifirst - 1; k < ilast; ++k) a[k] = a[k] / piv[k];
    }
    for (int i = 1; i <= 5; ++i) {
      if (i == s) continue;
      const double* f = col(i, s);
      for (int j = s + 1; j <= 6; ++j) {
        double* a = col(i, j);
        const double* p = col(s, j);
        for (int32_t k = ifirst - 1; k < ilast; ++k) a[k] = a[k] - f[k] * p[k];
      }
    }
  }
}

}  // namespace

void BGAUS6(int32_t nv, int32_t ifirst, int32_t ilast, double* ab) { eliminate5<6>(nv, ifirst, ilast, ab); }

void VSOLV5(int32_t n, int32_t i1, int32_t i2, double* t) { eliminate5<5>(n, i1, i2, t); }

}  // namespace kovran
