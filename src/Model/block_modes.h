// The block direction of the backward step mode (the block starts are the driver's).
//   BLKDIR  block direction: MODE 1 stores V, any other MODE returns it in V; the
//           direction is array BLKRIC of the data base
#pragma once

#include <cstdint>

namespace kovran {

void BLKDIR(int32_t mode, double v[3]);

}  // namespace kovran
