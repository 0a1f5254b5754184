// Time-step control of a new increment (DZEIT in the variable store).
//   ZEITST  chooses DZEIT: unchanged with IZEITS 0 and in a block's first increment
//           unless ZEIFLA; mode 1 by iteration counts (ZEITIT), mode 2 by the model of
//           the iteration history (ZEITPO); the block-end reduction for rezoning
//           (ZEITRZ, JRZTIM 1, once per block); the displacement limit MAXVSB; then the
//           block-end limit (exactly ZIEZEI - GZEIT near the end, else at most 60 % of
//           the rest). NEU: the automatic step acted; BLKEND: this increment ends the block
//   ZEITIT  grow by FAKZEI / shrink by 1/FAKZEI from the counts of the previous increment
//   ZEITPO  history ITSP / ZESP, least-squares parabola of iterations per unit time
//   ZEITRZ  a third of the step near the block end, lowers MAXZEI and FAKZEI
//   BESZTS  ends the step 10 EPSDS before a trimming instant that falls into it
//   BESFAE  DUE := a trimming operation falls into this increment (BESFAL of each)
//   BESFAL  operation J due: 0 not, 1 by its absolute increment or time, 2 counted back
//           from the block's end
// Quantities that would divide by zero keep their unmodified values.
#pragma once

#include <cstdint>

namespace kovran {

void ZEITST(bool& neu, bool& blkend);
void ZEITIT();
void ZEITPO();
void ZEITRZ();
void BESZTS();
void BESFAE(bool& due);
int32_t BESFAL(int32_t j);

}  // namespace kovran
