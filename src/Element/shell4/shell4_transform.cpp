// ATTRA4: the four-node shell's element matrices to the face nodes' unknowns.
#include "Element/shell4/shell4_stiffness_kernels.h"

namespace kovran::shell4 {

void ATTRA4(MatrixView ke, OutputView out, int32_t nb, WorkView wk, int32_t rows, int32_t invT) {
  if (nb < 1) return;
  double* rt = wk.col(invT);
  const double* t = out.col(kOutRefThickness.first);
  for (int32_t e = 0; e < nb; ++e) rt[e] = 1.0 / t[e];
  auto mid = [&](int32_t r, int32_t c) { return wk.col(rows + (r - 1) + 24 * (c - 1)); };
  // Rows: T^T K into MatrixRows, node by node, the lower face before the upper.
  for (int32_t j = 1; j <= 24; ++j)
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 3; ++c) {
        const double* ku = ke.entry(cornerForce(n, c, false), j);
        const double* kd = ke.entry(cornerForce(n, c, true), j);
        double* lo = mid(triple(n, c), j);
        double* hi = mid(12 + triple(n, c), j);
        for (int32_t e = 0; e < nb; ++e) {
          lo[e] = 0.5 * ku[e] - rt[e] * kd[e];
          hi[e] = 0.5 * ku[e] + rt[e] * kd[e];
        }
      }
  // Columns: (T^T K) T back into the element matrices.
  for (int32_t i = 1; i <= 24; ++i)
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 3; ++c) {
        const double* mu = mid(i, cornerForce(n, c, false));
        const double* md = mid(i, cornerForce(n, c, true));
        double* lo = ke.entry(i, triple(n, c));
        double* hi = ke.entry(i, 12 + triple(n, c));
        for (int32_t e = 0; e < nb; ++e) {
          lo[e] = 0.5 * mu[e] - rt[e] * md[e];
          hi[e] = 0.5 * mu[e] + rt[e] * md[e];
        }
      }
}

}  // namespace kovran::shell4
