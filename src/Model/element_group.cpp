// The element-group views.
#include "Model/element_group.h"

#include <algorithm>

#include "datamanagement/variable_tables.h"

namespace kovran {

int32_t groupCount() {
  constexpr IntVar NAKBLK = vars::intVar("NAKBLK");
  return std::clamp<int32_t>(NAKBLK.get(), 0, int32_t(ElementGroup::kRecord.rows()));
}

}  // namespace kovran
