// Structure of the equation system.
//   KEUST1  sets the equation system up anew (renumbering, solver memory, equation
//           count, sparse structure)
//   KEUST2  sets it up keeping the node order; MODE 0 before a repetition, -1 at a
//           block start that asks for a new solver set-up
// Failures raise AbortFlag (callers check with TRCBCK).
#pragma once

#include <cstdint>

namespace kovran {

void KEUST1();
void KEUST2(int32_t mode);

}  // namespace kovran
