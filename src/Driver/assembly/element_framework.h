// Element framework called by the INPUT phase.
//   ELTABI  element-type property tables of a new start
//   INIEL   element groups: (re)defines ElemGroupState, ElemOutputData (identifier 1)
//           and ElemGroupStateOld (identifier 2; a field of the same size keeps its
//           values), allocates the gather slices, initialises every vector block
//           (EARDIM), the mean modulus once (EMODMI while ZUSFLG is set). N 2 initialises
//           state and output data (new start), 1 keeps the state and clears only the
//           output data, 0 clears only the state. Takes part in the after-call check.
//   EARDIM  the group loop: per group GRPMAT, then the blocks under a static schedule
//           (ELGATH mode 1, ELMINI); out of core in one thread, so the records follow the
//           block order. After the region, on the calling thread, block by block: the
//           warnings the families found, then the lowest element's error, so the message
//           file is the same for every thread count. A type without a family is internal
//           error 41.
//   EMODMI  with MOOKO 1: NHEEMD, the Young's moduli of the groups weighted by the
//           summed ElemR8 of their elements, and its lines in the listing; without any
//           volume NHEEMD keeps its value and nothing is printed
#pragma once

#include <cstdint>

namespace kovran {

void ELTABI();
void INIEL(int32_t n);
void EARDIM(int32_t n);
void EMODMI();

}  // namespace kovran
