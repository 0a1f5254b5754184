// The storage of the element matrices.
#include "Element/common/matrix_storage.h"

#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

bool elementMatricesPacked() { return var::LSSODU.get() == 1; }

int32_t tangentSymmetrisation() {
  const int32_t sym = var::SYMFLA.get();
  return !elementMatricesPacked() && (sym == 1 || sym == 2) ? 0 : sym;
}

}  // namespace kovran
