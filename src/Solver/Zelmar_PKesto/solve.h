// Forward and backward solution of the own sparse solver (KMPKTS): L D L^T x = b with
// the factor of phase 3. Serial on the calling thread, except on a factor mapped for
// several threads, where one region walks both passes: disjoint subtrees on its threads
// at once, the rest of the tree on all of them (a large supernode split among them in steps,
// every other one on one thread); always with the operations of the serial pass in its
// order (same bits). The forward pass of disjoint subtrees keeps their updates of the
// rows above them, one list per bucket of rows (applied by the team at once), in RWORK
// behind the factor (the factorisation's stack and scratch, LRW - N - IWORK(11) words,
// free between factorisations) where they fit, else in a block of the solver's memory:
// the factor itself is only read.
//
//   lkperm  WORK(INVP(i)) = B(i)
//   lkfwd   forward solution with L, supernodes in postorder (lkfwsn the diagonal
//           block, lkfwup the rows below, eight columns per pass after k mod 8)
//   lkdiag  division by D
//   lkbwd   backward solution with L^T, supernodes in reverse postorder (lkbwup, lkbwsn)
//   lkuprm  B(PERM(i)) = WORK(i)
//
// The forward and backward passes run in the instruction set of the update kernels
// (kernelIsa, KOVRAN_SOLVER_ISA, setKernelIsa); every set gives the same bits.
// The column-start table of each supernode is scratch in IWORK from IWORK(29) + N on.
// Returns 0, or ShortSolve (-50001) with IWORK(19) = IWORK(30) = the length that
// passes when IWORK is too short; nothing else is checked (zero pivots are phase 3's).
#pragma once

#include <cstdint>

namespace kovran::lk {

int32_t KMPKTS(const double* rwork, int64_t lrw, int32_t* iwork, int64_t liw, double* work,
               int64_t lwork, double* b, int32_t n);

// Factor words from which the backward pass runs on several threads (tests: 0 = always,
// a huge value = never); returns the previous value.
int64_t setParallelSolveWords(int64_t words);
// Factor words from which one supernode's passes run on the team (its triangle in steps of
// stepColumns columns, the rows after a step and below in pieces of at least pieceWords
// factor words, at most four per thread; tests: 0 = every supernode, a huge value = none);
// returns the previous value of the words.
int64_t setTeamNodeWords(int64_t words, int32_t stepColumns = 256, int64_t pieceWords = 16384);

// What the calling thread's last solve did (for tests and the benchmark): seconds from its
// start to the end of the subtrees' forward pass, of the rest's forward pass (the kept
// updates included), of the diagonal, of the rest's backward pass, of the subtrees'
// backward pass; the threads of its region (1: none); the kept updates; the factor words
// of the subtrees, and of the rest in supernodes split on the team and on one thread.
struct SolveStats {
  double seconds[5] = {0, 0, 0, 0, 0};
  int32_t threads = 1;
  int64_t kept = 0;
  int64_t subtreeWords = 0, teamWords = 0, aloneWords = 0;
};
const SolveStats& solveStats();

}  // namespace kovran::lk
