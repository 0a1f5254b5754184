// Logarithmic strains of the output copy OELGT: the strain part A of every point record
// (principal values squared stretches) replaced in place by 1/2 ln A, once per output.
//   TLNTYP  one vector block by type: IQUAD1/2 four components (13, 23 taken as 0),
//           ITSHL1..5, IHEXA1, ITETA2, ITETA3, IHEXA4 six, ITRIA1 six turned first from
//           the stored element axes to global components (and kept global); IQSHL1 and
//           the linear types keep their strains
//   TLNEPS  every group with elements except models 7-9 and model 6 of ITSHL3..5 (they
//           keep logarithmic strains); the offset table of the point records in
//           temporary integer field 6, one region over the vector blocks (static).
//           Skipped groups still advance the positions
// Work: columns 1-35 of the thread's VRWOK slice (HPTWRT with C - I).
#pragma once

#include <cstdint>

#include "Output/derived/result_block.h"

namespace kovran {

// Whether TLNEPS turns the strains of a group of TYPE and MODEL into logarithmic ones.
bool logStrainsConvert(int32_t type, int32_t model);
void TLNTYP(const ResultBlock& b, const int32_t* offsets);
void TLNEPS();

}  // namespace kovran
