// Load set-up of a contact iteration and the right-hand side of the Newton step.
//   LASTAU  rates -> increments of the time step DZEIT: nodal load increments into
//           DofD13 (turned into the boundary-condition frames) and DofR42, then the
//           prescribed displacement increments into DofD13; the volume loads (VOLAUF)
//           and the load-controlled pressure loads (DRUCKA) over the step; FORWARD
//           prescriptions; the rigid-body move (RIGIDE, RIGIDR with SHELLM) with the
//           contact and damping state cleared; a trimming increment (BESFLA) adds
//           nothing and runs the empty-increment test
//   LASTZW  MODE 1: DofD13 := DofR43 * DZEIT on the free unknowns (DofI18 1), 0
//           elsewhere; MODE 2: the same on the prescribed ones (DofI18 0)
//   FWDVOR  FORWARD block: every unknown prescribed, -DZEIT * TrimR197 on the translations
//   KOOVER  node coordinates += (MODE 0) or -= DofR36
//   BESLEI  MODE 1: empty-increment test when CUTSTB; MODE 2: the step after a trimming
//           increment, MINZEI + (MAXZEI - MINZEI) / 10
//   LEERIK  a trimming increment of a loaded block lengthens the block by one increment
//           (or by DZEIT of process time) and moves the pending trimming operations
//   RSEITE  DofIterDisp := DofR42 - DofR41 (+ volume, pressure and contact terms), in the
//           nodal frames, plus friction forces; DofD13 at the prescribed unknowns
//           (DofEqnNo 0)
#pragma once

#include <cstdint>

namespace kovran {

void LASTAU();
void LASTZW(int32_t mode);
void FWDVOR();
void KOOVER(int32_t mode);
void BESLEI(int32_t mode);
void LEERIK();
void RSEITE();

}  // namespace kovran
