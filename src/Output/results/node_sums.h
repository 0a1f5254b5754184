// Tool and node sums at the end of an increment.
//   SUMAUS  the force balance of the increment (NODSUM); the tool listing, the
//           projected lines, the contact counts and the history files are not built yet
//   NODSUM  sums of reaction, damping, applied, pressure and volume forces over the
//           active nodes into SUMX/SUMY/SUMZ, the remaining percentage PTIMER of the
//           block, the progress lines of ".log" (one line per block, rewritten at every
//           increment) and ".tim" (one line per increment), the sums, process time and
//           iteration counts in the listing (and ".nod" for WSELKN 1 or 4). A sum that
//           is not a number or beyond ZAHLMX is error 136. A time step of 0 gives no
//           damping force
//   resetNodeSums  forgets the block of the last log line (start of a run)
// Main thread only.
#pragma once

#include <cstdint>

namespace kovran {

void SUMAUS();
void NODSUM();
void resetNodeSums();

}  // namespace kovran
