// Volume loads of the elements in the increments.
//   VOLAUF  DofVolumeLoad := each element's ElemVolumeLoadA (x ElemR8) split equally over
//           its nodes, the element blocks of TYPINF in turn
//   VOLEND  end test of the damped volume load (MAGICF > 1, first block): MODE 1 after an
//           increment ends the block once the nodal speed GEAINK has settled (change of
//           at most 5 % against GEVINK, below 10 MAXVSB); MODE 2 at the block end with
//           HIDVOL 2 puts the true load back (MAGICF 1, ElemVolumeLoadA := ElemVolumeLoadB)
#pragma once

#include <cstdint>

namespace kovran {

void VOLAUF();
void VOLEND(int32_t inki, int32_t mode);

}  // namespace kovran
