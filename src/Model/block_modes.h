// Backward and forward step modes of a load-step block.
//   BLKRUE  block start of the backward mode (BLOTYP 1)
//   BLKVOR  block start of the forward mode (BLOTYP 2): not in this build, stops
//   BLKDIR  block direction: MODE 1 stores V, any other MODE returns it in V; the
//           direction is array BLKRIC of the data base
#pragma once

#include <cstdint>

namespace kovran {

void BLKRUE();
void BLKVOR();
void BLKDIR(int32_t mode, double v[3]);

}  // namespace kovran
