// Growth of the equation system by the contact multipliers (one unknown per contact node).
//   FLDLM(1)  prepare, at every coupling iteration: NAKKNK := nodes with a patch
//             (NodeI72 column 1; column 2 cleared at the first contact iteration);
//             LAMUL 1 when there are any. Then NCG, NRG := lengths of SCOLS, SROWI,
//             NSG := NSYSFR, the saved-structure arrays (NRG and NCG integers) and the
//             fields over unknowns and multipliers (33 cleared, 34 .. 36, 45, 76, 77)
//   FLDLM(2)  extend, before the multiplier rows: LENROW := (NDEGLM + 1) NAKKNK + NRG;
//             the base structure saved (SCOLS, SROWI; SYSMKB into SYSMCP, sized first);
//             matrix arrays and the vectors of the solve enlarged
//   FLDLM(3)  restore the base structure: SYSMKB, SCOLS, SROWI, NSYSFR := NSG,
//             LENROW := NRG; the force vectors shrink back only at the iteration limit,
//             a failed material law or DIREK (then MODINZ when ITEIK > 1 or STOFF)
// The name of the after-call checks is "FLDLM" and the mode digit ("FLDLM1" ...).
// Errors: the saved column indices cannot be had even after the reorganisation:
// ISTOP 1, AbortFlag -NRG, return; the saved row pointers: report 11 (stop). Serial.
#pragma once

#include <cstdint>

namespace kovran {

void FLDLM(int32_t mode);

// Tests: the first allocation of the saved column indices fails (1), both attempts at
// them fail (2), the saved row pointers fail (3).
void setSavedStructureFailure(int32_t which);

}  // namespace kovran
