// BGAUS6: Gauss-Jordan elimination of the order-5 system of every point.
#include "Element/common/order5_solver.h"

namespace kovran {

void BGAUS6(int32_t nv, int32_t ifirst, int32_t ilast, double* ab) {
  const int64_t n = nv;
  auto col = [&](int i, int j) { return ab + (int64_t(i) + 6 * (j - 1) - 1) * n; };  // 1-based (i, j)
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

}  // namespace kovran
