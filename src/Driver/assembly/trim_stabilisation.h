// Damped runs of the trim stabilisation after a cut.
//   BSTINI  MODE 1 at the first run of a sequence (first Newton iteration of the first
//           contact iteration, not in the bending phase of the coupling): STBLEV, the
//           recovery, the number of runs to the listing; MODE 2: STBDMP. Nothing unless
//           EINSFC is neither 0 nor -1 and a sequence runs (FLGSFC).
//   STBLEV  NAKSFC and the levels DAESFC (cleared first): level 1 fixed (2 runs with the
//           bending/membrane coupling, else 3), levels 2 to 4 (higher ones as 4) from the
//           largest diagonal entry of SYSMKB scaled by 1/50000, 1/500 or 1 against the
//           tables of 20 levels
//   STBDMP  SYSMKB(SIDAG(i)) += DAESFC(NAKSFC - IAKSFC + 1) / DZEIT * DofR9(i) except in
//           the last run
// Main thread only, between the parallel assembly loops.
#pragma once

#include <cstdint>

namespace kovran {

void BSTINI(int32_t mode);
void STBLEV();
void STBDMP();

}  // namespace kovran
