// The storage of the element matrices.
#include "Element/common/matrix_storage.h"

#include <utility>

#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

bool elementMatricesPacked() { return var::LSSODU.get() == 1; }

int32_t tangentSymmetrisation() {
  const int32_t sym = var::SYMFLA.get();
  return !elementMatricesPacked() && (sym == 1 || sym == 2) ? 0 : sym;
}

void toRowStorage(double* KE, int64_t NV, int32_t order, int32_t LD, int32_t NEL) {
  for (int64_t c = 2; c <= order; ++c)
    for (int64_t r = 1; r < c; ++r) {
      double* a = KE + NV * ((c - 1) * LD + r - 1);
      double* b = KE + NV * ((r - 1) * LD + c - 1);
      for (int32_t e = 0; e < NEL; ++e) std::swap(a[e], b[e]);
    }
}

}  // namespace kovran
