// Recovery of the internal forces after a solve.
//   NACHLA  under the recovery timer: DofR41 cleared, the stabilisation forces
//           (AUFSTA(2) when NSTAEL > 0), the slot addresses rebuilt when
//           ASSINO and LBADRL ask or none exist (INSRHS), the element residuals of all groups (NACHLC),
//           then unless ISTOP the nodal terms: trimming damping (V2PADD), nodal damping
//           (V3PADD), the springs and damping against rigid-body motion (STBKRA, SPFLAG),
//           the membrane hinges (NLAHB1, NLAHB2; MEMBRN 1 without BMFLAG); the terms of
//           other subsystems (tying conditions, contact relations) do nothing while their
//           switch is off; FLDLM(3) closes with MKDEF 1, ISTOP and STOFF or DIREK
//   NACHLC  ASSER1 when ASSINO holds and the slot array can be had; else warning 24, the
//           slot tables released, ASSINO cleared for the run, OPTASS := 1, AUFADR and ASSER2
//   ASSER1  same-order recovery: per group the blocks (dynamic, in runs of neighbours) write their
//           residuals into their slots (ASRSPE), then after a barrier every equation of
//           ASRIDX(g, 1..2) (guided, chunk 1) adds its slots ADRREN(k) .. ADRREN(k + 1) - 1
//           from the highest down: bit-identical for any thread count. No lock.
//   ASSER2  locked recovery: blocks handed out one at a time, added (ASRADD) in block
//           order inside AssemblyLock (lockedGroupLoop);
//           with a thread partition passes 1 and 2 without lock, pass 3 locked
//   ASRSPE, ASRADD: the block of thread T into the slots / into F
//
// ADRREN (VMEM 5) is (NSYSFR + 1) x NAKBLK; RHSADR (VMEM 6) has the rows of ElemNodes and
// MXELFR columns. A failing block raises ISTOP; the loop ends after its region and the
// nodal terms are skipped. One region per group with ANZPRZ threads.
#pragma once

#include <cstdint>

#include "ElementLoops/element_loops.h"

namespace kovran {

void NACHLA();
void NACHLC(int32_t unit);
void ASSER1(int32_t unit);
void ASSER2(int32_t unit);
void ASRSPE(int32_t t, int32_t first, int32_t count, int32_t type, int32_t nodes);
// D: thread t's residuals and node addresses (residualBlockData) or a block held in the ring.
void ASRADD(int32_t count, int32_t type, int32_t nodes, double* f, const BlockData& d);
BlockData residualBlockData(int32_t t);
// The nodal terms of the recovery on DofR41 (F for the springs), MODE 1 adding, 2 taking
// them out: STBKRA with the displacements DUPREV and DU, NLAHB1 (MITSYM) and NLAHB2
// (contact with KNTSWC) with DU; the work vector ElemD16 grown to N values first (a
// failure unwinds under CALLER).
void nodalSpringForces(double* f, int32_t n, const double* duPrev, const double* du, int32_t mode,
                       const char* caller);
void membraneHingeForces(int32_t n, const double* du, int32_t mode, const char* caller);

}  // namespace kovran
