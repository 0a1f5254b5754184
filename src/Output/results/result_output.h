// Post-output control of the result files.
//   POSAUS  MODE -1: notes that a new load-step block was read (read by the next regular
//           call); MODE 3: results due now; MODE 0: mesh deck at the end of a block
//   AUSGAB  per-increment output that is due (listing, result files, history, restart
//           points, the progress-file line of the increment)
//   AKTABR  MODE 1: rebuilds the address tables of the element state and node data
#pragma once

#include <cstdint>

namespace kovran {

void POSAUS(int32_t mode);
void AUSGAB();
void AKTABR(int32_t mode);
// Whether POSAUS(-1) noted a new block since the last regular call.
bool newBlockNoted();

}  // namespace kovran
