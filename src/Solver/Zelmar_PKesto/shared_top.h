// Factorisation of the shared top of the elimination tree (levels 1 and 2).
//
//   lkfct2  one thread's share of one level: its list of supernodes in order; waits
//           for children of other threads until they are published in the owner's
//           done list; recruits idle, waiting and finished threads for the team
//           factorisation of large fronts (lkldlp) and for column ranges of the
//           contribution block (lkcbpt); after its list it serves jobs until every
//           thread has finished the level. Large fronts (sharePivots, shareBlock) post
//           their steps in pieces instead (shared_blocks.h), which every thread that
//           waits for a child or has finished its list takes, recruited or not.
//
// Coordination (FactorShared): one lock per thread (held by the thread while it works
// on its own supernodes, or by exactly one recruiter), status words THRSTAT/THRWAIT,
// the error flags THRERR, the pass counter PASSCNT and per-owner team counters. All
// shared words are std::atomic (acquire on reads of another thread's word, release
// on writes another thread reads); the done lists in IWORK are accessed through
// std::atomic_ref. Every busy-wait spins a bounded number of times and then yields.
// A thread waiting for a child leaves once any THRERR entry is negative, so a zero
// pivot never leaves a thread waiting for a block that does not come; a done list that
// cannot take one more entry is such an error (kErrDoneList), as is a stack position
// that does not fit the 4-byte words it is published in, a block that would leave its
// thread's level-0 segment or the stack, or a subtree root's block that is not where the
// analysis placed it (kErrPosition). The blocks of levels 1 and 2 are formed at the fixed
// positions of the analysis (STKPOS), which no other block alive at the same time shares;
// where the analysis reuses space that only a given progress of another thread frees, the
// supernode first waits for it (STKWAIT), recruitable like a thread waiting for a child.
//
// The per-supernode step without recruitment (lkfsn2) is also the serial stand-in
// that lkfcts uses when the run time grants fewer threads than were mapped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "Solver/Zelmar_PKesto/shared_blocks.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/team_barrier.h"
#include "datamanagement/spin_wait.h"

namespace kovran::lk {

constexpr int32_t kIdle = -2147483647;  // THRSTAT / THRWAIT: finished or without a list

// THRERR of a thread that failed: a zero or non-finite pivot, a full done list, a stack
// or scratch position beyond 4-byte words or beyond the thread's stack segment.
constexpr int32_t kErrPivot = -1, kErrDoneList = -2, kErrPosition = -3;

// Coordination words of one factorisation (NT threads, 1-based thread numbers; an
// NT x NT array holds the column of thread t at [(t - 1) NT, t NT)).
// The tables (THRSTAT .. THRLOCK) are KOMINI's thread tables or a set laid out alike;
// nt is the thread count of this factorisation.
struct FactorShared : ThreadTables {
  std::atomic<int32_t> passcnt{0};
  TeamBarrier bar;                               // the region's barrier (teamBarrier)
  std::atomic<int32_t> entered{0}, left{0};     // region entry and exit handshakes
  std::atomic<int64_t> teamJobs{0};     // statistics: team factorisations
  std::atomic<int64_t> splitBlocks{0};  // statistics: contribution blocks formed by several threads
  std::atomic<int64_t> childWaits{0};   // statistics: waits for a child of another thread
  std::atomic<int64_t> sharedBlocks{0}, sharedPivots{0}, sharedAdds{0}, helpedStrips{0};  // statistics: shared_blocks.h
  BlockSlot* slots = nullptr;           // one per thread (shared_blocks.h)
  std::atomic<int64_t> spaceWaits{0};   // statistics: waits for stack space (STKWAIT)
  // Level-1 supernodes each of the first 64 threads has finished (the space waits read
  // them; the analysis sets no waits for more threads).
  std::atomic<int32_t> progress[64] = {};
};

// The arrays of the factorisation, as pointers to entry 1 of the 1-based arrays.
struct FactorArrays {
  int32_t n = 0, nsup = 0, nt = 1;
  int32_t maxfront = 0, maxnpiv = 0;
  double* factor = nullptr;   // RWORK(1)
  double* stack = nullptr;    // stack position 1
  int64_t stackLen = 0;       // positions of the whole stack (IWORK(18))
  int64_t keptAt = 0;         // IWORK(51): first place of the level-0 blocks kept for the
                              // shared top behind the segments; 0: kept on the segments
  double* rscratch = nullptr; // real scratch position 1 (NT (maxfront + maxnpiv) words)
  int64_t* itab = nullptr;    // column-start tables (NT maxfront entries)
  const int32_t *snptr = nullptr, *nfront = nullptr, *npiv = nullptr, *ncb = nullptr,
                *ninpiv = nullptr, *cbspill = nullptr, *relptr = nullptr, *relind = nullptr,
                *parent = nullptr, *firstch = nullptr, *nextsib = nullptr, *owner = nullptr,
                *lists = nullptr, *ptrs = nullptr, *base = nullptr, *depth = nullptr,
                *dep = nullptr, *stkpos = nullptr, *stkwait = nullptr, *waits = nullptr;
  int32_t* cbpos = nullptr;    // CBPOS (NSUP), stack positions
  int32_t* donelst = nullptr;  // DONELST, doneLen words per thread
  int32_t doneLen = 1;
};

// One thread's working state (t0 0-based).
struct FactorThread {
  int32_t t0 = 0;
  int64_t stackTop = 1;  // level 0: next free position of the thread's segment
  int64_t stackEnd = 1;  // level 0: first position behind the segment
  bool blockFits(int64_t w) const { return stackTop + w <= stackEnd; }
  int64_t used0 = 0;     // highest stack position written in level 0
  int64_t used = 0;      // highest stack position written in levels 1 and 2 (and kept blocks)
  void note0(int64_t last) { used0 = last > used0 ? last : used0; }
  void note(int64_t last) { used = last > used ? last : used; }
  int32_t tabN = -1;     // order of the front the table was built for
  int64_t intOff = 1;    // own column-start table: itab + intOff - 1
  int64_t realOff = 1;   // own real scratch: rscratch + realOff - 1 (D, then T)
  int64_t* tab(const FactorArrays& a) const { return a.itab + intOff - 1; }
  double* d(const FactorArrays& a) const { return a.rscratch + realOff - 1; }
  double* t(const FactorArrays& a) const { return a.rscratch + realOff - 1 + a.maxnpiv; }
};

// Busy wait of the solver's threads (spin, then yield: see SpinWait).
using Backoff = SpinWait;

// Barrier of the nt threads of the region, on atomics (visible to race checkers,
// unlike the run time's own); a waiting thread calls whileWaiting (if given) and backs
// off only when it found nothing to do.
void teamBarrier(FactorShared& sh, int32_t nt, const std::function<bool()>& whileWaiting = {});

// One thread's share of level 1 or 2 (called by every thread of the region).
void lkfct2(const FactorArrays& a, FactorShared& sh, FactorThread& me, int32_t level);

// Supernode s of level 1 or 2 on one thread, without waiting or recruitment: its
// children's blocks must be in place. Returns 0, kErrPivot or kErrPosition.
int32_t lkfsn2(const FactorArrays& a, FactorThread& me, int32_t s);

}  // namespace kovran::lk
