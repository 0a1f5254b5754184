// Shared layout of the own sparse solver: the IWORK header words, the phase
// codes, the entry points of the phases and the view over IWORK.
//
// IWORK (SMEM 6) is one array of 4-byte integers: a header of 99 words, then
// the data arrays, each found through the header word that holds its position
// (the index in IWORK of its first entry, 1-based). Every phase reads and
// writes the header only through the names below. Positions and lengths that
// are derived from counts (factor sizes, work-array lengths) are computed in
// 64 bits and checked with fitsWord() before they are stored in a 4-byte word.
#pragma once

#include <cstdint>
#include <limits>

#include "datamanagement/checked_build.h"

namespace kovran::lk {

// The one 1-based view of the solver's arrays: v[1] (or v(1)) is the first element.
// With its length n (0: not known) the checked build checks every index. Keeps no
// ownership; re-take a view of IWORK after any resize of SMEM 6 (the array may move).
template <class T>
struct OneBased {
  T* p = nullptr;
  int64_t n = 0;
  T& operator[](int64_t i) const {
    if (n > 0) checkIndex("OneBased", i, n);
    return p[i - 1];
  }
  T& operator()(int64_t i) const { return (*this)[i]; }
  // Pointer to element i; element n + 1 ends the array.
  T* at(int64_t i) const {
    if (n > 0) checkIndex("OneBased", i, n + 1);
    return p + (i - 1);
  }
  // IWORK: pointer to the first entry of the array whose position is in header word w.
  T* array(int w) const { return p + ((*this)(w)-1); }
};

// ---- IWORK header words (1-based) ----
constexpr int kHeaderWords = 99;  // words 1..99; XADJ always starts at word 100
namespace iw {
constexpr int ADJNCY = 1;    // position of ADJNCY (N + 101)
constexpr int CBSPILL = 2;   // position of CBSPILL (NSUP)
constexpr int NPIV = 3;      // position of NPIV (NSUP)
constexpr int NCB = 4;       // position of NCB (NSUP)
constexpr int SNPTR = 5;     // position of SNPTR (NSUP + 1): start of each supernode in RWORK
constexpr int SNODE = 6;     // position of SNODE (column -> supernode, N)
constexpr int NFRONT = 7;    // position of NFRONT (NSUP)
constexpr int NEXTSIB = 8;   // position of NEXTSIB (NSUP)
constexpr int COLPTR = 9;    // position of COLPTR (N + 1)
constexpr int NINPIV = 10;   // position of NINPIV (NSUP)
constexpr int NOFF = 11;     // entries of L below the diagonal (explicit zeros included)
constexpr int NLINDX = 12;   // total length of the row-index lists
constexpr int INVP = 13;     // position of INVP (N)
constexpr int RELIND = 14;   // position of RELIND (L - N)
constexpr int LINDX = 15;    // position of LINDX
constexpr int MAXROW = 16;   // phase 1: largest degree; phase 2: max(longest row of L, largest front)
constexpr int MAXPIV = 17;   // largest number of pivot columns of a supernode
constexpr int STKLEN = 18;   // length of the contribution stack behind the factor (RWORK)
constexpr int NEED = 19;     // length of IWORK that a failed phase requires
constexpr int NNZA = 20;     // stored entries of the input matrix
constexpr int NSUP = 21;     // number of supernodes
constexpr int N = 22;        // number of equations
constexpr int PARENT = 23;   // position of PARENT (NSUP)
constexpr int PERM = 24;     // position of PERM (N)
constexpr int POSTORD = 25;  // position of POSTORD (NSUP)
constexpr int FIRSTCH = 26;  // position of FIRSTCH (NSUP)
constexpr int FREE1 = 27;    // first free word after the phase-1 data
constexpr int FREE2 = 28;    // first free word after the phase-2 data
constexpr int FREE = 29;     // first free word now
constexpr int MAXNEED = 30;  // largest length of IWORK required so far
constexpr int XADJ = 31;     // position of XADJ (always 100)
constexpr int RELPTR = 32;   // position of RELPTR (NSUP + 1)
constexpr int XLINDX = 33;   // position of XLINDX (NSUP + 1)
constexpr int XSUPER = 34;   // position of XSUPER (NSUP + 1)
constexpr int PHASE = 35;    // phase reached: 0 fresh, 1, 2, 3
constexpr int DEPTH = 36;    // position of DEPTH (NSUP); thread counts per supernode after phase 2
constexpr int BASE = 37;     // position of BASE (NT): stack base of each thread
constexpr int LISTS = 38;    // position of LISTS (NSUP)
constexpr int PTRS = 39;     // position of PTRS (3 NT + 1)
constexpr int NT = 40;       // thread count that phase 2 mapped for
constexpr int DONELST = 41;  // position of DONELST
constexpr int OWNER = 42;    // position of OWNER (NSUP)
constexpr int MAXFRONT = 43; // largest front order (per-thread integer scratch)
constexpr int MAXNPIV = 44;  // largest pivot count (per-thread real scratch is 43 + 44)
constexpr int DEP = 45;      // position of DEP (2 NT NT)
constexpr int EMAPOK = 46;   // phase 3: entry map in place (bit 1 selector 1, bit 2 others)
constexpr int STKPOS = 47;   // position of STKPOS (NSUP): fixed stack positions of the shared top's blocks
constexpr int STKWAIT = 48;  // position of STKWAIT (NSUP): space waits of level 1 (work_lists.h)
constexpr int WAITS = 49;    // position of WAITS (NSUP): the lists STKWAIT points into
constexpr int STKOVL = 50;   // stack positions 1..STKOVL lie in the last words of the factor
                             // (roots' columns, written only in level 2); 0 for one thread
constexpr int STKKEPT = 51;  // first stack position of the level-0 blocks that the shared top
                             // consumes when they lie behind the threads' segments (each
                             // formed at its place); 0: they stay on their segments
}  // namespace iw
constexpr int kXadjStart = 100;

// ---- phase codes (0 success, negative failure), of every phase ----
namespace code {
constexpr int32_t PhaseOrder = -2;            // a phase called before its predecessor
constexpr int32_t BadInput = -10000;          // phase 1: input structure wrong
constexpr int32_t ShortPhase1 = -10001;       // phase 1: IWORK too short (need in NEED)
constexpr int32_t MetisOrder = -10002;        // phase 1: the nested-dissection ordering failed
constexpr int32_t FactorTooLarge = -10003;    // phase 1: factor positions exceed 4-byte words
constexpr int32_t ShortPhase2 = -20001;       // phase 2: IWORK too short before lksfct
constexpr int32_t SymbolicFailed = -20002;    // phase 2: symbolic factorisation failed
constexpr int32_t SizesTooLarge = -20003;     // KOMOPT: IWORK or RWORK beyond 4-byte positions
constexpr int32_t ShortMapping = -30001;      // phase 2: IWORK too short for the mapping
constexpr int32_t MetisMapping = -30002;      // phase 2: the k-way split of a subtree failed
constexpr int32_t StackTooLarge = -30003;     // phase 2: update stacks exceed 4-byte positions
constexpr int32_t ShortPhase3 = -40001;       // phase 3: IWORK too short
constexpr int32_t NoPlace = -40002;           // phase 3: a matrix entry without place in L
constexpr int32_t ShortReal = -40003;         // phase 3: RWORK too short (need in NEED)
constexpr int32_t DoneListFull = -40004;      // phase 3: a thread's done list is full
constexpr int32_t PositionTooLarge = -40005;  // phase 3: a stack position beyond 4-byte words
constexpr int32_t ZeroPivot = -40301;         // phase 3: zero (or non-finite) pivot
constexpr int32_t ShortSolve = -50001;        // solve: IWORK too short; the caller grows it
constexpr int32_t NoPhase = -90001;           // frame: no routine wired in for a phase
}  // namespace code

// Largest value a 4-byte position or length word can hold.
constexpr int64_t kMaxWord = std::numeric_limits<int32_t>::max();
constexpr bool fitsWord(int64_t v) { return v >= 0 && v <= kMaxWord; }

// The frame's sizing rules, in 64 bits (n equations, s supernodes, x = NLINDX, l stored
// entries of the matrix, t threads): IWORK for phase 2, IWORK for phase 3 and the
// solution, RWORK (factor, the stack behind it, per-thread scratch).
constexpr int64_t sharedIworkWords(int64_t n, int64_t s, int64_t x, int64_t t) {
  return 23 * s + 3 * n + 2 * x + 2 * t * t + 5 * t + 107;
}
constexpr int64_t phase2IworkLength(int64_t n, int64_t s, int64_t x, int64_t l, int64_t t) {
  const int64_t a = 2 * n + 13 * s + 2 * x + 105, b = 2 * l + 5 * n + 4 * s + x + 104;
  const int64_t c = sharedIworkWords(n, s, x, t);
  return a > b ? (a > c ? a : c) : (b > c ? b : c);
}
// Phase 3 places its data behind the first free word free2 = IWORK(28) that phase 2 left
// (behind the done lists, whose length grows with the threads' shared supernodes): the
// length is at least what it asks for from there.
constexpr int64_t phase3IworkLength(int64_t n, int64_t s, int64_t x, int64_t l, int64_t t,
                                    int64_t maxpiv, int64_t stklen, int64_t maxrow, int64_t free2) {
  const int64_t tail = 2 * maxpiv + l + stklen + (t > 2 ? t : 2) * maxrow;
  const int64_t rule = sharedIworkWords(n, s, x, t) + tail, asked = free2 + s + tail;
  return rule > asked ? rule : asked;
}
constexpr int64_t realWorkLength(int64_t nnzl, int64_t stklen, int64_t n, int64_t maxrow,
                                 int64_t maxpiv2, int64_t t) {
  return nnzl + (stklen > n ? stklen : n) + (maxrow + maxpiv2) * t;
}

// IWORK: iw(k) is IWORK(k), with its length LIW.
using IWork = OneBased<int32_t>;

// ---- entry points of the phases (called only by KMPKTF / KOMCAL) ----
// All arrays are passed as pointers to their first element (index 1 of the
// 1-based arrays); lengths are in values. Each returns 0 or a negative code.

// Phase 1 (ordering and symbolic analysis), the driver lkadrv. NNZL = N + NOFF.
using Phase1Fn = int32_t (*)(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork,
                             int64_t liw, int64_t& nnzl, int32_t& noff, int32_t& nlindx,
                             int32_t& nsup);
// Phase 2 (symbolic factorisation and mapping onto NT threads), lksdrv.
using Phase2Fn = int32_t (*)(int32_t* iwork, int64_t liw, int32_t& maxrow, int32_t& maxpiv2,
                             int32_t& maxpiv, int32_t& stklen, int32_t nt);
// Phase 3 (numeric factorisation), lkfdrv. nnz = IA(N+1) - 1.
using Phase3Fn = int32_t (*)(int32_t mapsel, double* rwork, int64_t lrw, int32_t* iwork,
                             int64_t liw, const int32_t* ia, int32_t n, const int32_t* ja,
                             const double* a, int64_t nnz);
// The solution, KMPKTS: b is overwritten by the solution; ShortSolve with
// IWORK(19) = IWORK(30) = the length it needs when IWORK is too short.
using SolveFn = int32_t (*)(const double* rwork, int64_t lrw, int32_t* iwork, int64_t liw,
                            double* work, int64_t lwork, double* b, int32_t n);

// The table KMPKTF and KOMCAL call through. solver_phases.cpp wires in the
// implementations; a missing entry is reported as an internal error of the frame.
struct SolverPhases {
  Phase1Fn phase1 = nullptr;
  Phase2Fn phase2 = nullptr;
  Phase3Fn phase3 = nullptr;
  SolveFn solve = nullptr;
};
SolverPhases& solverPhases();   // the table in use (tests may replace entries)
SolverPhases defaultPhases();   // the wired-in implementations

}  // namespace kovran::lk
