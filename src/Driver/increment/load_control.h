// Load control of the force- and moment-controlled tools in the Newton iteration.
//   KRAWER  after ITSTEU in every Newton iteration with contact and IFKA not 0: the
//           pressure conversion in the first iteration of the first contact iteration
//           (LODACT 0); with the Newton criterion met the tools' balance (WKZKRF,
//           LODACT 1); when a tool is out of balance, or in the analysis's very first
//           iteration, one feed step (KRASTB), the balance again (LODACT 2) and the
//           convergence test again (ABBKRI). The Newton loop never ends while a tool
//           is out of balance (KRITER false). With contact multipliers the multiplier
//           fields are re-sized (FLDLM 3). A failed feed step leaves ISTOP set.
//   LODACT  MODE 0: PSTAR(K,1..3) of the pressure kinds 11 and 14 from |FSOLL(K,4..6)|
//           (DRUKRF). MODES 1, 2: OPEN := true when a tool is out of balance (relative
//           error beyond MAXWE, measured against max(EPS3, |required|)); mode 1
//           reports the tools in balance and the stops, mode 2 every verdict. A
//           required load below EPSDQ in mode 1 is error 122.
// Listing: unit 96, values at column 60 (1PE13.6). Main thread only.
#pragma once

#include <cstdint>

namespace kovran {

void KRAWER();
void LODACT(bool& open, int32_t mode);

}  // namespace kovran
