// Equation set-up called by the INPUT phase.
//   INTSTA  stabilisation elements of a new start (only when MEMBRN is not 0)
//   FLDGR   sizes of the data fields that depend on the input just read
//           (solution_fields.h)
#pragma once

#include "Driver/equations/solution_fields.h"

namespace kovran {

void INTSTA();

}  // namespace kovran
