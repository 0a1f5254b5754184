// Derived nodal force quantities of the recovery.
//   NACKRF  takes the nodal terms of the recovery back out of DofR41 (mode 2, on
//           DofTotalDisp): trimming damping, nodal damping, the clamping damping after
//           the block's first increment, the springs against rigid-body motion, the
//           membrane hinges (MEMBRN 1 without BMFLAG). Increment start and repetition.
#pragma once

namespace kovran {

void NACKRF();

}  // namespace kovran
