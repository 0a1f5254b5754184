// Element sort of the assembly and the solution-vector fields.
//   VSOREL1  defines the data fields of the solution vectors and relations anew
//   RSOREL1  resizes the solution-vector and relation fields after a change of the
//            equation structure
// Failures raise AbortFlag (after-call check by the caller).
#pragma once

namespace kovran {

void VSOREL1();
void RSOREL1();

}  // namespace kovran
