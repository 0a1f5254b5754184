// Derived nodal force quantities of the recovery.
//   NACKRF  recomputes them without the element loop (increment start, repetition)
#pragma once

namespace kovran {

void NACKRF();

}  // namespace kovran
