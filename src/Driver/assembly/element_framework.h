// Element framework called by the INPUT phase.
//   ELTABI  element-type property tables of a new start
//   INIEL   element groups: state and output fields, work arrays, the group loop
//           EARDIM and the mean Young's modulus EMODMI; N 2 new state, 1 state kept
//           (only the output data cleared). Takes part in the after-call check.
//   EARDIM  the groups in order, the vector blocks of a group in one parallel region
//   EMODMI  mean Young's modulus NHEEMD of the groups (only when MOOKO is 1), weighted
//           with the element sizes ElemR8; a zero total keeps the previous value and
//           warns (warning 1)
#pragma once

#include <cstdint>

namespace kovran {

void ELTABI();
void INIEL(int32_t n);
void EARDIM(int32_t n);
void EMODMI();

// Offsets of group G's data in the state, output, element and FieldI10 fields (each
// from 1); empty groups take no room.
struct GroupOffsets {
  int64_t state = 1, output = 1, element = 1, points = 1;
};
GroupOffsets groupOffsets(int32_t g);

}  // namespace kovran
