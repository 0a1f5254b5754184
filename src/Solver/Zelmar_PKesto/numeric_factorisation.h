// Numeric factorisation of the own sparse solver (phase 3, KMPKTF with IDO = 3):
// multifrontal supernodal L D L^T of the permuted matrix.
//
//   lkfdrv  the phase: IWORK and RWORK length checks, entry map, parallel driver
//   lkemap  position in the factor storage of every stored matrix entry; built once
//           per analysis (valid mark in IWORK(46)), reused by later factorisations
//   lkfcts  the parallel region: clear the factor storage (never the stack: every
//           block is written before it is read), scatter, level 0 (lkfsub, lock-free on each
//           thread's own stack segment; the dense steps of large fronts are posted in
//           pieces that threads finished with level 0 take, shared_blocks.h), levels 1
//           and 2 (lkfct2, shared_top.h; their blocks at the fixed positions STKPOS of
//           the analysis)
//   lkfsub  one thread's level-0 subtrees
//
// Storage: RWORK = factor (N + IWORK(11)), contribution stack (IWORK(18)), real
// scratch NT (IWORK(43) + IWORK(44)); IWORK from IWORK(29): ENTMAP (nnz), CBPOS
// (NSUP), integer scratch. The column-start tables are 64-bit and live in a buffer of
// the factorisation (NT IWORK(43) entries), kept between calls.
//
// Threads: one region with exactly NT = IWORK(40) threads. When the run time grants
// fewer (a nested region, a thread limit), the region does nothing and the same
// schedule runs on the calling thread (every level in postorder on the mapped
// threads' stacks), so no list is skipped and the factor is the same.
//
// Errors (returned, never stopped here): ShortPhase3 (-40001, IWORK(19) = need),
// NoPlace (-40002), ShortReal (-40003, RWORK too short, IWORK(19) = need),
// DoneListFull (-40004, a thread's done list of levels 1 and 2 cannot take an entry),
// PositionTooLarge (-40005, a stack position beyond 4-byte words), ZeroPivot (-40301;
// zero, NaN or infinite pivot).
#pragma once

#include <cstdint>
#include <vector>

namespace kovran::lk {

int32_t lkfdrv(int32_t mapsel, double* rwork, int64_t lrw, int32_t* iwork, int64_t liw,
               const int32_t* ia, int32_t n, const int32_t* ja, const double* a, int64_t nnz);

// ENTMAP for the matrix; 0 or -1 (an entry without place in its column's row list).
int32_t lkemap(int32_t n, const int32_t* ia, const int32_t* ja, const int32_t* invp,
               const int32_t* snode, const int32_t* xlindx, const int32_t* lindx,
               const int32_t* colptr, const int32_t* nfront, int32_t* entmap);

// What the last factorisation did (for tests and the benchmark).
struct FactorStats {
  int64_t entryMapBuilds = 0;  // lkemap runs since start
  int32_t threadsGranted = 0;  // team size of the last region
  bool serialStandIn = false;  // the last factorisation ran the schedule serially
  int64_t teamJobs = 0, splitBlocks = 0, childWaits = 0;
  int64_t sharedBlocks = 0;  // blocks posted for free threads (shared_blocks.h)
  int64_t sharedPivots = 0;  // pivot columns posted in pieces for free threads
  int64_t sharedAdds = 0;    // children's extend-adds posted in pieces
  int64_t helpedStrips = 0;  // pieces of them formed by other threads than the owner
  int64_t spaceWaits = 0;              // waits for stack space of another thread's progress
  int64_t stackUsed = 0;               // highest stack position any block took
  std::vector<int64_t> levelZeroUsed;  // per thread: highest position of its level-0 blocks
  // Per thread t at [4 t .. 4 t + 3]: seconds from the start of the region to the end of
  // its own level-0 subtrees, to its leaving the barrier behind level 0, and to the ends
  // of its levels 1 and 2 (0 for a level it did not reach; empty after a serial run).
  std::vector<double> levelTimes;
  // With setFrontTimes(true), per supernode s at [4 (s-1) .. 4 (s-1) + 3] the seconds of its
  // level-0 steps: the children's extend-add, the pivot columns, the block (with the spills),
  // the copy down (0 for supernodes of levels 1 and 2).
  std::vector<double> frontSeconds;
};
const FactorStats& factorStats();

// Timers of every level-0 supernode's steps (for the benchmark; off by default).
void setFrontTimes(bool on);
// Test hook: run the region as if the run time granted only `granted` threads
// (0 = no limit).
void setGrantLimitForTest(int32_t granted);
// Test hook: at most `entries` entries in each thread's done list (0 = no limit).
void setDoneListLimitForTest(int32_t entries);

}  // namespace kovran::lk
