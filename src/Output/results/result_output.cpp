// Placeholder until the result output lands: only the note of a new block is kept.
#include "Output/results/result_output.h"

namespace kovran {

namespace {
bool g_newBlock = false;
}

void POSAUS(int32_t mode) {
  if (mode == -1) {
    g_newBlock = true;
    return;
  }
  g_newBlock = false;
}

bool newBlockNoted() { return g_newBlock; }

}  // namespace kovran
