// Post-output control of the result files.
//   POSAUS  MODE -1: notes that a new load-step block was read (read by the next regular
//           call); MODE 3: results due now; MODE 0: mesh deck at the end of a block
#pragma once

#include <cstdint>

namespace kovran {

void AUSGAB();
void POSAUS(int32_t mode);
// Whether POSAUS(-1) noted a new block since the last regular call.
bool newBlockNoted();

}  // namespace kovran
