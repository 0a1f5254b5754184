// Placeholder body until the stabilisation set-up lands. FLDGR: solution_fields.cpp.
#include "Driver/equations/equation_setup.h"

namespace kovran {

void INTSTA() {}

}  // namespace kovran
