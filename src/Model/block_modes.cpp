// Block direction of the backward mode; the block starts are placeholders until the
// step modes land.
#include "Model/block_modes.h"

namespace kovran {

namespace {
double g_direction[3] = {0.0, 0.0, 0.0};
}

void BLKRUE() {}
void BLKVOR() {}

void BLKDIR(int32_t mode, double v[3]) {
  for (int i = 0; i < 3; ++i) {
    if (mode == 1)
      g_direction[i] = v[i];
    else
      v[i] = g_direction[i];
  }
}

}  // namespace kovran
