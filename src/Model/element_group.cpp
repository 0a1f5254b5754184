// The element-group views.
#include "Model/element_group.h"

#include <algorithm>

#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"

namespace kovran {

using namespace kovran::var;

int32_t groupCount() {
  return std::clamp<int32_t>(NAKBLK.get(), 0, int32_t(ElementGroup::kRecord.rows()));
}

}  // namespace kovran
