// Start values of the point records of the nonlinear volume elements.
//   startPointStates  modes 0 and 2: words 7-9 and 13-15 of every record of the block set
//                     to 1 (C and the first history tensor the identity); a model with
//                     back stresses (2, 3) also words 23-26 from entries 18, 19, 20, 17
//                     of its parameter record; the block's NGP point flags set to 5.
//                     Mode 1 leaves the block alone
// Writes only the block's own records and flags; any thread.
#pragma once

#include "Element/element_block.h"

namespace kovran {

void startPointStates(const ElementBlock& b);

}  // namespace kovran
