// Files of the draw-bead model in the result directory.
//   BEADAU  the cut file "beadcut_NNNN.t53" of increment INKI (all digits beyond 9999):
//           every cut a line element (type 39) between its two end points, turned back
//           to global axes with the axis code of the cut face's first corner; written on
//           a unit of its own (not SCRATCH, which pool growth may hold) anew in every
//           call. A file that cannot be opened is left out with a warning; a failed write
//           is error 81
#pragma once

#include <cstdint>
#include <vector>

#include "Driver/constraints/draw_bead_cuts.h"

namespace kovran {

constexpr int32_t kBeadCutUnit = 76;

void BEADAU(const std::vector<BeadCut>& cuts, const std::vector<int32_t>& codes);

}  // namespace kovran
