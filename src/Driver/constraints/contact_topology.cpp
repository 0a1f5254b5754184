// Least body until the tool geometry is built: without contact (MOOKO 0) NUKGE1 has
// nothing to do, with contact the run stops. NUKGE2 and NUKGEA are in
// deformable_topology.cpp.
#include "Driver/constraints/contact_topology.h"

#include "datamanagement/variable_tables.h"
#include "messages/error_catalogue.h"

namespace kovran {

void NUKGE1(int32_t) {
  if (vars::intVar("GLSTEUR:MOOKO").get() != 0) notInThisBuild("NUKGE1", "The contact geometry of the tools");
}

}  // namespace kovran
