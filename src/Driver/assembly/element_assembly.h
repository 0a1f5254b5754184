// Parallel assembly of the element matrices into SYSMKB (SMEM 11).
//   ASSEK1  same-order assembly: per group, the blocks (dynamic, in runs of neighbours) copy every
//           packed entry into its slot of VBRKB (ASSEKK), then, after a barrier, the
//           positions ASKIDX(g, 1..2) (guided, chunk 1) add their slots ADRKEN(k - 1) ..
//           ADRKEN(k) - 1 from the highest down: the result is that of a serial loop over
//           ascending elements for any thread count. No lock.
//   ASSEK2  fallback: blocks handed out one at a time, their scatters (ASSEKV) in block
//           order inside AssemblyLock (lockedGroupLoop); with a thread partition (MOOFA > 0, FieldI40) passes
//           1 and 2 scatter without lock, each followed by a barrier, pass 3 locked
//   ASSEKK, ASSEKV, ASSEKA (packed, EIADR), ASSEKS (packed, work row),
//   ASSEKU (full, work row): the scatter of one block into SYSMKB by thread T; the block's
//   data D are thread T's slices (matrixBlockData) or a block held in the loop's ring
//
// ADRKEN (VMEM 4) is (NNZ + 1) x NAKBLK; column g row k + 1 holds ADRKEN(k, g),
// k = 0..NNZ. EIADR (VMEM 1) is NAKEL x NP, NP = MXELFR (MXELFR + 1) / 2. The work rows
// (VRTMP, NSYSFR reals per thread) are zero before and after every kernel; with LDEVOL
// the kernels add repeated equations of one element and clear the row at each block.
//
// Group loop: a group without elements is skipped; before its region the group's family
// is checked (internal error 41 when the type has none), the family's group set-up runs
// and GRPMAT loads the material. A failing block raises ISTOP; later blocks do nothing,
// the region completes (no position sums after a failure) and the loop ends. One region
// per group with ANZPRZ threads; ParallelLock is taken by the warning printer only.
#pragma once

#include <cstdint>

#include "ElementLoops/element_loops.h"

namespace kovran {

// UNIT: state record unit of an out-of-core run; M: length of VBRKB.
void ASSEK1(int32_t unit, int64_t m);
void ASSEK2(int32_t unit);

void ASSEKK(int32_t t, int32_t first, int32_t count, int32_t n);
void ASSEKV(int32_t t, int32_t first, int32_t count, int32_t type, int32_t nodes, int32_t n,
            const BlockData& d);
void ASSEKA(int32_t first, int32_t count, int32_t n, const BlockData& d);
void ASSEKS(int32_t t, int32_t count, int32_t type, int32_t nodes, const BlockData& d);
void ASSEKU(int32_t t, int32_t count, int32_t type, int32_t nodes, const BlockData& d);

// Thread t's element matrices of N unknowns and its node addresses.
BlockData matrixBlockData(int32_t t, int32_t n);

}  // namespace kovran
