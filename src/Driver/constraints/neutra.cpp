// Equation numbering of a contact iteration from the boundary conditions alone.
#include "Driver/constraints/neutra.h"

#include "Dafeld/data_fields.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

void NEUTRA() {
  TraceScope trace("NEUTRA");
  const int64_t n = vars::intVar("GLSTEUR:NSYSFR").get();
  FieldView<int32_t> free = intField(ifld::DofI18);
  FieldView<int32_t> eqn = intField(ifld::DofEqnNo);
  for (int64_t i = 1; i <= n; ++i) eqn(i) = free(i) != 0 ? 1 : 0;
}

}  // namespace kovran
