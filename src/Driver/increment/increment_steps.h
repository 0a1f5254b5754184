// The routines of one increment and the tool-load step between them.
//   CPS01   increment start (banner, repetitions, time step, save of the start state);
//           INKCOD in: REZFLG, -1 or -2; out: > 0 a look-ahead pass
//   CPS02   contact, coupling and Newton iterations; never changes INKCOD; a failure
//           sets ISTOP
//   WKLAST  tool-load step and CPS04 increment end (increment_end.h)
#pragma once

#include <cstdint>

#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_iterations.h"
#include "Driver/increment/increment_start.h"
