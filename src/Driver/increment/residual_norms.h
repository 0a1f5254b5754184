// Residual forces and convergence norms of a trial state.
//   RESTKR  MODE 1 residual vector (RESVEK), 2 nodal maxima (RESNO5 with SHELLM, else
//           RESNO3), 3 both in this order; any other MODE does nothing
//   RESVEK  DofR45 := external - internal forces (+ volume, pressure and contact terms),
//           split by DofI18 in the boundary-condition frames: the reaction part goes
//           to DofD12 (left in those frames), DofR45 keeps the free part, in the nodal
//           frames, plus friction forces
//   RESNO3  per active node with weight 1/DofR9 (at its first unknown): RESMAX from the
//   RESNO5  free residual, REAMAX from the reaction and the prescribed residual (times
//           4 with five unknowns per node, or with SHELLS), RXMAX |DofIncrDisp|, RBMAX
//           |DofIterDisp + DofD13|, both over the three translations
// Vectors of NSYSFR values; no field is defined.
#pragma once

#include <cstdint>

namespace kovran {

void RESTKR(int32_t mode);
void RESVEK();
void RESNO3();
void RESNO5();

}  // namespace kovran
