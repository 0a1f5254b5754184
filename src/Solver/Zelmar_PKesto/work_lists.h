// Thread work lists and update stacks of the own sparse solver (end of phase 2).
//   lkbldl  from the marks of the load-balance model (THMARK: t private to thread t,
//           -t shared top taken from t, 0 a root) the three lists per thread (level 0
//           private subtrees in postorder, level 1 owned shared supernodes in postorder,
//           level 2 owned roots in ROOTS order), OWNER with the sign of cross-owner
//           links, the per-supernode thread counts (into DEPTH) and the dependency
//           matrix DEP; returns the number A of negated owners
//   lkmap1  the same for one thread: everything private, in postorder
//   lkliu   level-0 lists reordered for a shorter stack
//   lkstck  the stack of update matrices: every thread's level-0 segment and the fixed
//           positions of the blocks of the shared top
// All arrays are 1-based views (pointer to entry 1); serial; no failure except a stack
// length that does not fit 4-byte positions.
#pragma once

#include <cstdint>
#include <limits>

namespace kovran::lk {

// thload (NT) are the private loads; a root without children goes to the thread with
// the least load counting the childless roots already given out (snwgt, NSUP weights).
void lkbldl(int32_t nt, int32_t nsup, const int32_t* thmark, const int32_t* postord,
            const int32_t* firstch, const int32_t* nextsib, const int32_t* roots, int32_t nroots,
            const double* thload, const int64_t* snwgt, int32_t* lists, int32_t* ptrs,
            int32_t* owner, int32_t* depth, int32_t* dep, int32_t& a);

void lkmap1(int32_t nsup, const int32_t* postord, int32_t* lists, int32_t* ptrs,
            int32_t* owner, int32_t* depth, int32_t& a);

// Reorders every thread's level-0 list for a shorter stack: under every supernode its
// children go by falling peak minus block (the peak of a subtree: the most words its
// blocks take at once in lkstck's model); the thread's subtrees keep their order. Still
// children before parents; a parent adds its children's blocks in the order of the
// tree's child lists whatever the order they were formed in, so the factor stays the same.
void lkliu(int32_t nsup, const int32_t* firstch, const int32_t* nextsib, const int32_t* ncb,
           int32_t nt, const int32_t* ptrs, int32_t* lists);

// Space waits of a supernode x of level 1: STKWAIT(x) is 0, or the position p in WAITS
// of its list: WAITS(p) = c, then c words k * kMaxWaitThreads + (u - 1), each saying
// that x may write its block only after thread u has finished its first k supernodes of
// level 1.
constexpr int32_t kMaxWaitThreads = 64;
constexpr int32_t kMaxWaitCount = std::numeric_limits<int32_t>::max() / kMaxWaitThreads;

// Returns 0, or code::StackTooLarge when a stack position would not fit 4 bytes.
// Level 0: thread t's segment starts at BASE(t) and is as long as the peak of its
// pushes and pops (every supernode pops its children, and its block moves down to the
// lowest of theirs); the segments lie one behind the other. A level-0 block that the
// shared top consumes stays where it was formed, or lies behind all segments, each formed
// at its own place (keptAt: the first of those places, 0 when they stay on the segments).
// The shared top: every block that outlives level 0 (the subtree roots' blocks and the
// blocks of levels 1 and 2) has a fixed position in STKPOS (0 for the others),
// chosen so that no two blocks that any run of the schedule may hold at the same time
// overlap. The places follow a run in which every thread takes its next supernode as soon
// as it is ready; where space that this run has freed saves length but nothing yet makes
// it free in every run, the supernode gets waits (STKWAIT, WAITS: at most waitCap words
// in all) that do. Of a few such layouts (the kept level-0 blocks on their segments or
// behind them in the order of that run, the shared top's blocks in the lowest or the
// smallest gap that holds them) the first (on the segments, lowest gaps) is taken unless
// another saves at least an eighth of its stack behind the factor (the others mostly need
// more space waits); then the shortest.
// spare: words at the tail of the factor storage that only level 2 writes (the roots'
// columns; cleared and filled when level 2 starts). Stack positions 1 .. overlap lie
// there: only blocks consumed before level 2 take them, never a block of a root's child.
// overlap + stklen is the highest position any block takes, so it is what the
// factorisation uses; stklen is what the stack needs behind the factor.
// owner: OWNER of lkbldl (|owner| is the thread).
int32_t lkstck(int32_t nsup, const int32_t* firstch, const int32_t* nextsib, const int32_t* ncb,
               const int32_t* owner, const int32_t* lists, const int32_t* ptrs, int32_t nt,
               int32_t* base, int32_t* stkpos, int32_t* stkwait, int32_t* waits,
               int32_t waitCap, int64_t spare, int32_t& overlap, int32_t& stklen, int32_t& keptAt);

// Tests: lkstck takes only the layouts that keep the level-0 blocks on their segments
// (true), or every layout (false, the default).
void setStackOnSegmentsForTest(bool only);

}  // namespace kovran::lk
