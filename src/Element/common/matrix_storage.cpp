// The storage of the element matrices.
#include "Element/common/matrix_storage.h"

#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

bool elementMatricesPacked() { return var::LSSODU.get() == 1; }

}  // namespace kovran
