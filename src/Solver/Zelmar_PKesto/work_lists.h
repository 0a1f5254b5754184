// Thread work lists and update stacks of the own sparse solver (end of phase 2).
//   lkbldl  from the marks of the load-balance model (THMARK: t private to thread t,
//           -t shared top taken from t, 0 a root) the three lists per thread (level 0
//           private subtrees in postorder, level 1 owned shared supernodes in postorder,
//           level 2 owned roots in ROOTS order), OWNER with the sign of cross-owner
//           links, the per-supernode thread counts (into DEPTH) and the dependency
//           matrix DEP; returns the number A of negated owners
//   lkmap1  the same for one thread: everything private, in postorder
//   lkstck  start and length of every thread's stack of update matrices
// All arrays are 1-based views (pointer to entry 1); serial; no failure except a stack
// length that does not fit 4-byte positions.
#pragma once

#include <cstdint>

namespace kovran::lk {

// thload (NT) are the private loads; a root without children goes to the thread with
// the least load counting the childless roots already given out (snwgt, NSUP weights).
void lkbldl(int32_t nt, int32_t nsup, const int32_t* thmark, const int32_t* postord,
            const int32_t* firstch, const int32_t* nextsib, const int32_t* roots, int32_t nroots,
            const double* thload, const int64_t* snwgt, int32_t* lists, int32_t* ptrs,
            int32_t* owner, int32_t* depth, int32_t* dep, int32_t& a);

void lkmap1(int32_t nsup, const int32_t* postord, int32_t* lists, int32_t* ptrs,
            int32_t* owner, int32_t* depth, int32_t& a);

// Returns 0, or code::StackTooLarge when a stack position would not fit 4 bytes.
// The lengths follow the factorisation's pushes and pops thread by thread: level 0 pops
// the children of every supernode; in the shared top a block moves down over its
// children's blocks when those are the topmost of its thread's stack (popStart).
// owner: OWNER of lkbldl (|owner| is the thread).
int32_t lkstck(int32_t nsup, const int32_t* firstch, const int32_t* nextsib, const int32_t* ncb,
               const int32_t* owner, const int32_t* lists, const int32_t* ptrs, int32_t nt,
               int32_t* base, int32_t& stklen);

}  // namespace kovran::lk
