// Block direction of the backward mode, kept in the data base (array BLKRIC) so a
// restart point carries it; the block starts are placeholders until the step modes
// land: a forward block stops the run.
#include "Model/block_modes.h"

#include "datamanagement/named_arrays.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {
constexpr arrays::RealArray BLKRIC{arrays::arrayAt("ZUSTAND:BLKRIC")};
}

void BLKRUE() {}
void BLKVOR() { notInThisBuild("BLKVOR", "the forward block mode (BLOTYP 2)"); }

void BLKDIR(int32_t mode, double v[3]) {
  for (int i = 0; i < 3; ++i) {
    if (mode == 1)
      BLKRIC.set(i + 1, v[i]);
    else
      v[i] = BLKRIC.get(i + 1);
  }
}

}  // namespace kovran
