// Tool and node sums at the end of an increment.
//   SUMAUS  with contact the tool listing (TOOSUM), with projected lines and LASTPL their
//           forces (PRJSUM), from message level 2 the nodes in contact per tool and per
//           deformable body, then the force balance (NODSUM), then with XYPLOT the XY
//           history file (XYPAUS), with HISPLT the history plot files (HISAUS)
//   TOOSUM  per tool (names beginning with "#" skipped) its control block, then the
//           bending table of the bending tool or the feed and rotation lines; a load
//           or feed beyond ZAHLMX or not a number is error 136
//   PRJSUM  actual and required loads and lengths of the listed projected lines and the
//           sum of the forces of the nodes coupled to them
//   NODSUM  sums of reaction, damping, applied, pressure and volume forces over the
//           active nodes into SUMX/SUMY/SUMZ, the remaining percentage PTIMER of the
//           block, the progress lines of ".log" (one line per block, rewritten at every
//           increment) and ".tim" (one line per increment), the sums, process time and
//           iteration counts in the listing (and ".nod" for WSELKN 1 or 4). A sum that
//           is not a number or beyond ZAHLMX is error 136. A time step of 0 gives no
//           damping force
// Main thread only.
#pragma once

#include <cstdint>

namespace kovran {

void SUMAUS();
void TOOSUM();
void PRJSUM();
void NODSUM();

}  // namespace kovran
