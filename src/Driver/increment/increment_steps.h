// The routines of one increment (the tool-load step WKLAST and the increment end CPS04
// are in increment_end.h).
//   CPS01   increment start (banner, repetitions, time step, save of the start state);
//           INKCOD in: REZFLG, -1 or -2; out: > 0 a look-ahead pass
//   CPS02   contact, coupling and Newton iterations; never changes INKCOD; a failure
//           sets ISTOP
#pragma once

#include <cstdint>

#include "Driver/increment/increment_end.h"

namespace kovran {

void CPS01(int32_t& inki, int32_t& inkcod);
void CPS02(int32_t* igste, int32_t n, int32_t& inkcod);

}  // namespace kovran
