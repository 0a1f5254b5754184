// Phase 2 of the own sparse solver: the supernodal tree, its mapping onto the threads.
//   lksdrv  phase-2 driver (KMPKTF IDO = 2): symbolic factorisation, compaction of the
//           phase-1 block to word 100, tree links, postorder, front data, factor
//           addresses, thread mapping, update stacks, header words
//   lktlev  depths and child lists (deeper subtrees first in every child list)
//   lkpost  postorder along FIRSTCH/NEXTSIB, roots ascending, no recursion
//   lkmapt  load-balance model: supernode weights, first assignment of depth-2
//           subtrees (large ones split by METIS k-way, lkpart), threads left idle by it
//           filled from the heaviest thread (lkfill), balancing loop (lkasgn), then the
//           work lists (work_lists.h)
//   lkhsrt, lkbsrc, lkisrt  the sorting and search helpers of the model
// Arrays are 1-based views (pointer to entry 1) or IWORK with its header words. Serial.
// Error codes as in symbolic_analysis.h; a supernode weight that does not fit a 64-bit
// integer writes "ERROR" and the value to standard output and ends through PRGEND.
#pragma once

#include <cstdint>
#include <vector>

namespace kovran::lk {

// Phase 2 on the IWORK that phase 1 left (IWORK(29) = IWORK(27) set by the caller).
// Storage order after it: PERM at word 100, INVP, XSUPER, XLINDX, PARENT, SNODE, LINDX,
// NEXTSIB, FIRSTCH, POSTORD, DEPTH, NPIV, NFRONT, NCB, NINPIV, CBSPILL, RELPTR, RELIND,
// COLPTR, SNPTR, OWNER, LISTS, PTRS, BASE, DEP, then STKPOS, STKWAIT, WAITS (NSUP each)
// and DONELST (A*NT words, cleared) over the dead scratch of the mapping; IWORK(28) =
// IWORK(29) = the word behind DONELST. The space checks run before anything is written
// past their limit: LIW must cover the end of SNPTR + 2 NSUP, and DEP + 2 NT NT +
// 3 NSUP + A*NT; otherwise -30001 with the
// required length in IWORK(19).
int32_t lksdrv(int32_t* iwork, int64_t liw, int32_t& maxrow, int32_t& maxpiv2, int32_t& maxpiv,
               int32_t& stklen, int32_t nt);

void lktlev(int32_t nsup, const int32_t* parent, int32_t* nextsib, int32_t* firstch,
            int32_t* depth);
void lkpost(int32_t nsup, const int32_t* parent, const int32_t* firstch, const int32_t* nextsib,
            int32_t* postord);

// Weight of a supernode: (r + r*r) * ((10*w) / max(N/NSUP, 42)), at least 1, r = rows
// below the diagonal block, w = pivot columns. Ends the run on overflow.
int64_t lkWeight(int32_t n, int32_t nsup, int32_t npiv, int32_t nfront);

// Number of parts K of a depth-2 subtree: the integer part of T*SUBWGT/TOTAL + 0.5,
// at least 1.
int32_t lkParts(int32_t t, int64_t subwgt, double total);

// How a pass of the balancing loop ended.
enum class BalanceStep : char {
  Balanced,     // the largest load within the tolerance of the smallest
  NoSupernode,  // the heaviest thread has nothing left to move: attempt undone
  ZeroLoad,     // a move left the smallest load below 1: attempt undone
  FewLeft,      // a move left the heaviest thread below its least count: attempt undone
  Kept,         // as ZeroLoad or FewLeft after four undone attempts: the state stays
  GaveUp,       // NoSupernode at the fourth attempt
};

// What the mapping decided, for reports and tests.
struct MappingStats {
  std::vector<double> firstLoad;  // THLOAD after the first assignment (NT entries)
  std::vector<double> startLoad;  // THLOAD where balancing starts (idle threads filled)
  std::vector<double> finalLoad;  // THLOAD at the end
  std::vector<int32_t> thmark;    // final marks (NSUP entries)
  std::vector<int32_t> roots;     // ROOTS order
  std::vector<BalanceStep> ends;  // every undone attempt, then how the loop ended
  int32_t moves = 0;              // supernodes moved into the shared top, undone ones included
  bool fellBack = false;          // the loop ended worse than the first assignment
  int32_t filled = 0;             // threads left idle by the first assignment and given work
  bool metisCalled = false;
};

// Tree arrays in, lists out (OWNER, LISTS: NSUP; PTRS: 3NT+1; DEP: 2NT*NT; DEPTH is
// overwritten with the thread counts). Returns 0 or code::MetisMapping.
int32_t lkmapt(int32_t n, int32_t nsup, const int32_t* parent, const int32_t* firstch,
               const int32_t* nextsib, const int32_t* postord, int32_t* depth,
               const int32_t* nfront, const int32_t* npiv, int32_t* owner, int32_t* lists,
               int32_t* ptrs, int32_t* dep, int32_t& maxpiv2, int32_t& a, int32_t nt,
               MappingStats* stats = nullptr);

void lkhsrt(int32_t* idx, const int32_t* key, int32_t n);
int32_t lkbsrc(const int32_t* idx, const int32_t* key, int32_t n, int32_t v);
void lkisrt(int32_t* idx, int64_t* key64, int32_t n);

}  // namespace kovran::lk
