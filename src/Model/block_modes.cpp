// Block direction of the backward mode, kept in the data base (array BLKRIC) so a
// restart point carries it.
#include "Model/block_modes.h"

#include "datamanagement/named_arrays.h"

namespace kovran {

namespace {
constexpr arrays::RealArray BLKRIC{arrays::arrayAt("ZUSTAND:BLKRIC")};
}

void BLKDIR(int32_t mode, double v[3]) {
  for (int i = 0; i < 3; ++i) {
    if (mode == 1)
      BLKRIC.set(i + 1, v[i]);
    else
      v[i] = BLKRIC.get(i + 1);
  }
}

}  // namespace kovran
