// VELIM4: the 4x8 systems of the shell tangents, point index innermost.
#include "Element/shell4/shell4_tangents.h"

namespace kovran {

void VELIM4(int32_t nblk, int32_t npl, double* a) {
  const int64_t n = nblk;
  auto at = [&](int r, int k) { return a + (int64_t(r) + 4 * (k - 1) - 1) * n; };
  for (int p = 1; p <= 4; ++p) {
    const double* piv = at(p, p);
    for (int k = p + 1; k <= 8; ++k) {
      double* pk = at(p, k);
      for (int32_t j = 0; j < npl; ++j) pk[j] = pk[j] / piv[j];
      for (int r = 1; r <= 4; ++r) {
        if (r == p) continue;
        double* rk = at(r, k);
        const double* rp = at(r, p);
        for (int32_t j = 0; j < npl; ++j) rk[j] = rk[j] - rp[j] * pk[j];
      }
    }
  }
}

}  // namespace kovran
