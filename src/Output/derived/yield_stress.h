// Equivalent stress of every in-plane point of one layer by the material model of each
// block, for the "FLIESS" sections.
//   YLDTYP  one vector block: the values V(e, j) of layer U, points j = 1..m (m = n,
//           at most 3 for ITSHL1..5) into work columns 1..m, then YLDCPY into the element
//           rows of VRTMP (NAKEL rows). Models 1, 2 Hill form about a back stress
//           (scaled to uniaxial), 3 mapped norm, 4-6 von Mises (6 in the stress state of
//           ITSHL3..5), 7 Hill48, 8 Barlat89, 9 BBC2003. False when the type is not
//           evaluated (IQSHL1, IQUAD1/2 and unknown codes: the rows stay as they are)
//   POSFLC  every block with elements with its own material (GRPMAT on the main
//           thread), one region over its vector blocks (static); each vector block
//           clears the VRTMP columns of its rows that it does not write. FieldD6
//           (one entry per element) is 1 where a value was formed, else 0. A block with
//           fewer layers than U keeps zero rows; one warning per run names the item
// The layer's records start (U - 1) n D words into an element (n its full in-plane
// count, D the record length); back stresses at words col18 + 2 col5 + 2 ...
#pragma once

#include <cstdint>

#include "Output/derived/result_block.h"

namespace kovran {

// The values of the model's records a block needs, formed once per block.
struct YieldRecord {
  double p[21] = {};  // p[k] = word k of the model's record
  double G = 0.0;     // models 1, 2: uniaxial factor
};
YieldRecord yieldRecord(int32_t model);

bool YLDTYP(const ResultBlock& b, int32_t layer, const YieldRecord& r, double* vrtmp, int32_t nakel,
            const int32_t* i59, int32_t i59Rows);
void POSFLC(int32_t layer);

}  // namespace kovran
