// Thickness change in per cent at the points of every element, for "THINNING [%]".
//   DICTYP  by element type into work columns 39.. of the block (one per point), then
//           DICKOP into the element rows of VRTMP (NAKEL rows): IQSHL1 the stored C33
//           (thinning4), ITSHL1/2 DICSHL, IHEXA1 HWCVNK + DICVNL, IHEXA2 POSNO7 + DICVLI
//           (engineering shears halved to tensor shears), ITRIA1 DICMEM, ITSHL3..5 their
//           families' thickness services, tetrahedra POSNUL; 20-node hexahedra nothing.
//           IQUAD1/2 rows and ITSHL4 columns 2-3, which nothing computes, get zeros.
//           Returns the number of elements with a zero normal (taken as 0)
//   POSDIC  every group with elements, one region each over its vector blocks (static);
//           one message line when some normal was zero
// Values are 100 (stretch - 1), square roots of max(0, x).
#pragma once

#include <cstdint>

#include "Output/derived/result_block.h"

namespace kovran {

inline constexpr int32_t kThinningColumn = 39;  // work column of point 1

int32_t DICTYP(const ResultBlock& b, double* vrtmp, int32_t nakel, const int32_t* i59, int32_t i59Rows);
void POSDIC(int32_t m);

}  // namespace kovran
