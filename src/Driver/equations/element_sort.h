// Element sort of the equation set-up and the data fields that depend on the
// vector lengths of the element groups.
//   RSOREL2  resizes the solution-vector and relation data fields after the vector
//            lengths changed (input and restart writing); after-call check
//   VSOREL2  defines again the element-sized fields of the solution vectors and the
//            relations; called right after RSOREL2
#pragma once

namespace kovran {

void RSOREL2();
void VSOREL2();

}  // namespace kovran
