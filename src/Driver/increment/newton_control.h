// Newton iteration control and convergence test.
//   ITSTEU  after the solve: in iteration 1 drops the solved values at the prescribed
//           unknowns and adds the prescribed part DofD13 (turned to global axes) to
//           DofIncrDisp; turns DofIterDisp to global axes, limits it (VERBEG with
//           LBGFLG), runs the update chosen by BLOTYP / ITLIN (line_search.h) and then
//           ABBKRI. A failing update leaves ISTOP set and skips the test; a pending
//           error returns after the after-call check
//   ABBKRI  sets KRITER from RESMAX, REAMAX, RXMAX, RBMAX (IABKR1 force / displacement,
//           IABKR2 absolute / relative, tolerance RABKR), prints the report, sets
//           GEAINK and MRXINK and tests the multipliers (ABBKLM) or sets KRITLM
//   ABBKLM  convergence of the contact multipliers (entries NSG+1 .. NSG+NAKKNK)
//   VERBEG  scales DofIterDisp down to VBGMAX in the first IBGMAX iterations
//   NACMOD  FLAG := -1 when the recovery re-sizes the multiplier fields, else 0
// Listing lines on unit 96, values from column 60 in the 1PE13.6 form.
#pragma once

#include <cstdint>

namespace kovran {

void ITSTEU();
void ABBKRI();
void ABBKLM();
void VERBEG();
void NACMOD(int32_t& flag);

}  // namespace kovran
