// Assembly of the system matrix of one Newton iteration.
//   AUFBAU  BAUTAU first (ITEI 1, friction with REITAU 2); FLDLM(3) when the multiplier
//           structure of the last iteration is still appended; clears SYSMKB and adds,
//           in order: the element matrices of all groups (AUFBA0), the set-up of the trim
//           stabilisation (BSTINI(1)), the tying conditions (AUFVKN), the contact between
//           deformable bodies (AUFDEF for MKDEF 2, AUFREI for MKDEF 1), the trim damping
//           (BSTINI(2)), the diagonal damping terms (AUFDAE), the springs against
//           rigid-body motion (AUFSKB), the edge strips (AUFSYM, AUFKRB; MEMTYP 0), the
//           transformation to the nodal frames (AUFTRA), the friction stiffness (REIBST),
//           the diagonal strengthening (AUFDIA), last FLDLM(2) and the multiplier rows
//           (AUFLM) when MKDEF 1 and LAMUL 1;
//           the terms of other subsystems do nothing while their switch is off. A
//           failing element (ISTOP) skips everything after the element loop except the
//           closing step (FLDLM(3) with STOFF or DIREK).
//   AUFBA0  element part under the assembly timer: address tables when LGETAD asks
//           (ELMLEN first, then AUFADR; also when tables the scatter would read are
//           missing), out-of-core rewinds, PARMEM, VECMEM(2), the
//           cleared matrix, the stabilisation matrix (AUFSTA(1) when NSTAEL > 0), the
//           element loop (AUFBAC), VECMEM(-2)
//   AUFBAC  ASSEK1 when ASSINO holds and the slot array can be had, else warning 24 (once,
//           ASSINO cleared for the run, OPTASS := 1, AUFADR) and ASSEK2
//   AUFADR  address tables: none (OPTASS := 0) for full element matrices (LKVOLL) or a
//           degenerated element (LDEVOL); none for OPTASS <= 0 or an unsymmetric solve.
//           Without tables ASSINO is cleared and warning 24 names the reason; EIADR and
//           ADRKEN are then released, so no table of an old structure survives
//   AUFDIA  SYSMKB(SIDAG(i)) += V(i) DIAS1 (1 - SKALFK(0, DIAS2)), i = 1..N
//   AUFDAE  SYSMKB(SIDAG(i)) += A(i) B(i) / DZEIT (nothing for A(i) = 0 or DZEIT = 0)
//   V2PADD  damping force of the trimming stabilisation into A (MODE 1 adds, 2 subtracts)
//   V3PADD  nodal damping force F(i) += (-=) dU(i) D(i) W(i) / DZEIT (MODE 1 / 2)
//   PARMEM  error 105 when element data are out of core (more than one thread)
//   assemblySlotCount  length of the slot array the next assembly holds (ASSEK1), else 0
// Errors unwind through TRCBCK ("AUFBAU", "AUFBA0", "AUFADR"). Main thread only; the
// element loops open their own regions.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

void AUFBAU();
// The recovery (recovery.h), declared here too for the increment driver.
void NACHLA();
void AUFBA0();
void AUFBAC(int32_t unit);
void AUFADR();
void AUFDIA(const double* v, int32_t n);
void AUFDAE(const double* a, const double* b, int32_t n);
void V2PADD(double* a, const double* b, const double* c, int32_t mode);
void V3PADD(const double* d, double* f, const double* du, const double* w, int32_t n, int32_t mode);
void PARMEM();
int64_t assemblySlotCount();
// System vector FIELD (NSYSFR values), null when it is shorter or not defined.
double* systemVector(int32_t field);

}  // namespace kovran
