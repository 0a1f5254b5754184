// Least body until the tool geometry is built: NUKGE1 records its calls; without
// contact (MOOKO 0) it has nothing to do, with contact the run stops. NUKGE2 and
// NUKGEA are in deformable_topology.cpp.
#include "Driver/constraints/contact_topology.h"

#include "datamanagement/variable_tables.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {
std::vector<int32_t>& calls() {
  static std::vector<int32_t> c;
  return c;
}
}  // namespace

void NUKGE1(int32_t mode) {
  calls().push_back(mode);
  if (vars::intVar("GLSTEUR:MOOKO").get() != 0) notInThisBuild("NUKGE1", "The contact geometry of the tools");
}

const std::vector<int32_t>& toolGeometryCalls() { return calls(); }

}  // namespace kovran
