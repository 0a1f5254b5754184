// The three routines of one increment and the tool-load step between them.
//   CPS01   increment start (banner, repetitions, time step, save of the start state);
//           INKCOD in: REZFLG, -1 or -2; out: > 0 a look-ahead pass
//   CPS02   contact, coupling and Newton iterations; never changes INKCOD; a failure
//           sets ISTOP
//   CPS04   increment end: output, checks, end tests; INKCOD out: 0 next increment,
//           -4 / -6 end of block, 1 / 3 / 5 end of analysis
//   WKLAST  tool-load step: commits the converged increment; ACCEPTED false after a
//           look-ahead pass (process time does not advance)
#pragma once

#include <cstdint>

#include "Driver/increment/increment_iterations.h"
#include "Driver/increment/increment_start.h"

namespace kovran {

void CPS04(int32_t& inki, int32_t& inkcod);
void WKLAST(bool accepted);

}  // namespace kovran
