// Stabilisation against rigid-body motion.
//   STBWAH  chooses the stabilisation anew (by the boundary conditions or by the
//           geometry of the automatic tool); failures raise AbortFlag
#pragma once

namespace kovran {

void STBWAH();

}  // namespace kovran
