// Scatter address tables of the element assembly and recovery.
//   INSADR  EIADR (VMEM 1, NAKEL x NP, NP = MXELFR (MXELFR + 1) / 2): for element e and
//           packed entry j the position in SYSMKB of (smaller, larger equation); with
//           ASSINO the slot instead, ADRKEN (VMEM 4, (NNZ + 1) x NAKBLK, row k + 1 of
//           column g holding ADRKEN(k, g)) and ASKIDX; slots of a position are handed out
//           from the group's last element to its first, an element's entries ascending
//   ADRRHS  RHSADR (VMEM 6, rows of ElemNodes x MXELFR): slot of (element, local unknown); ADRREN
//           (VMEM 5, (NSYSFR + 1) x NAKBLK): the slots of equation k are ADRREN(k, g) ..
//           ADRREN(k + 1, g) - 1; ASRIDX; slots handed out as for INSADR
// The arrays are allocated by the callers. A pair missing from the stored rows is error
// 135, an element with more unknowns than MXELFR error 112. Serial.
#pragma once

namespace kovran {

void INSADR();
void ADRRHS();

}  // namespace kovran
