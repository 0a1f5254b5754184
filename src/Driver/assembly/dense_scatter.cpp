#include "Driver/assembly/dense_scatter.h"

#include "Solver/Zelmar_PKesto/solver_arrays.h"
#include "startup/variable_blocks.h"

namespace kovran {

void scatterDense(const int32_t* eq, int32_t n, const double* k, double* work) {
  const bool upper = vars::intVar("LSSODU").get() == 1;
  const int32_t* cols = smemInts(smem::SCOLS).data();
  const int32_t* rowi = smemInts(smem::SROWI).data();
  double* a = smemReals(smem::SYSMKB).data();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t r = eq[i];
    for (int32_t l = 0; l < n; ++l)
      if (!upper || eq[l] >= r) work[eq[l] - 1] += k[int64_t(i) * n + l];
    for (int32_t p = cols[r - 1]; p < cols[r]; ++p) {
      const int32_t c = rowi[p - 1];
      a[p - 1] += work[c - 1];
      work[c - 1] = 0.0;
    }
    for (int32_t l = 0; l < n; ++l) work[eq[l] - 1] = 0.0;
  }
}

}  // namespace kovran
