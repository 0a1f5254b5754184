// The tools at the end of the step, before the contact search of an increment.
//   WKZSTP  per tool: the normal-force scaling QREI from the force limit; VTPOS := the
//           last step's move, WSTAR(1..3) := 0; a load-driven tool (TSTAR not 0) only
//           advances its target load; kind 8 turns about its axis, kind 10 by its
//           rotation record, the others translate by DZEIT·VSTAR (a closing tool only up
//           to its closing time, then marked), their coupled tools along by FSLAVE;
//           DIST at the block's first increment; the bending set wound onto the bending
//           line (POSBIE). MAXV: the largest move of this call. A coupling entry or a
//           bending line beyond its table is error 41 naming the array. Serial.
//   BIEGKN  the bending set from its stored coordinates onto the line up to the current
//           angle; BIEWIN the current arc and angle (rate and offset fixed at the first
//           call of the run, in ZUSTAND); BIERAH the end of the swept part of arc IDORA;
//           BIEPKT the points of the set on arc IDORA (WORK: M x 3, column 3 the
//           along-path coordinate, -1 once wound)
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"

namespace kovran {

void WKZSTP();
void BIEWIN();
void BIERAH();
void BIEPKT(const ScratchView<double>& work, int32_t first, int32_t count);
void BIEGKN(const ScratchView<double>& work, int32_t first, int32_t count);

}  // namespace kovran
