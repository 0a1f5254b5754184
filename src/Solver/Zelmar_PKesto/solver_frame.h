// Frame of the own sparse solver (supernodal LDL^T): the phases and their order,
// the work arrays and their sizes, the error box.
//
//   KOMINI  allocate (FLAG > 0, for ANZPRZ threads) or release (FLAG <= 0) the
//           thread tables of the numeric factorisation
//   KOMOPT  analysis: phase 1 in the scratch SMEM 7 (FSRTP), then phase 2 in IWORK
//           (SMEM 6, FSRTB); sizes IWORK and sets LK1 (length of RWORK), LK2 = 0
//   KOMLDL  numeric factorisation (phase 3) of SYSMKB into RWORK (SMEM 14, SYSMTX)
//   KOMCAL  solution of the factorised system for DofIterDisp (real field 33), with
//           the -50001 retry: warning 16, IWORK grown to IWORK(30), again
//   KMPKTF1/2/3  KMPKTF with IDO = 1, 2, 3: the phase counter IWORK(35) protocol
//           around the phase routines (solver_layout.h, solverPhases())
//   lkerrb  the error box of a failed phase
//
// Reads NSYSFR, LENROW, ANZPRZ; writes LK1, LK2. The matrix is the upper triangle
// in compressed rows, 1-based, diagonal first: IA = SCOLS (SMEM 1), JA = SROWI
// (SMEM 2), A = SYSMKB (SMEM 11).
//
// Errors: every failed phase ends in lkerrb, which writes "E R R O R:" and the
// code on standard output and the box to the listing (unit 96), and then ends the
// run through the error stop PRGEND (status 6). Sizes are computed in 64 bits; a
// work array beyond the 4-byte positions of the layout is refused in the box
// (code -20003). A failed allocation of a work array leaves AbortFlag set and the
// routine returns for the after-call check (TRCBCK). KOMINI reports a failure as
// error 86 of FEHMLD ("KOMINI", "2-1"), which returns.
//
// Threads: everything runs on the calling thread outside parallel regions; only
// phase 3 opens a region, with IWORK(40) threads, whose shared state is the
// thread tables below.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace kovran {

void KOMINI(int32_t flag);
void KOMOPT();
void KOMLDL();
void KOMCAL();

// Called by KOMLDL before every factorisation with the matrix it factorises: N
// equations, the upper triangle in compressed rows (row starts IA, N + 1 of them, and
// columns JA, 1-based, diagonal first) and the values A, prescribed equations in place.
// Benchmarks take a job's matrices from it; null (the start) calls nothing. Returns the
// hook it replaces.
using FactorMatrixHook = void (*)(int32_t n, const int32_t* ia, const int32_t* ja, const double* a);
FactorMatrixHook setFactorMatrixHook(FactorMatrixHook hook);

// KMPKTF with IDO = 1: phase 1 on IA/JA in IWORK (LIW words, cleared by the caller).
void KMPKTF1(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork, int64_t liw,
             int64_t& nnzl, int32_t& noff, int32_t& nlindx, int32_t& nsup, int32_t unit,
             int32_t& ierr);
// KMPKTF with IDO = 2: phase 2 for NT threads.
void KMPKTF2(int32_t* iwork, int64_t liw, int32_t& maxrow, int32_t& maxpiv2, int32_t& maxpiv,
             int32_t& stklen, int32_t unit, int32_t nt, int32_t& ierr);
// KMPKTF with IDO = 3: phase 3; mapsel 1 selects the entry map.
void KMPKTF3(const int32_t* ia, const int32_t* ja, const double* a, int32_t* iwork,
             int64_t liw, double* rwork, int64_t lrw, int32_t unit, int32_t& ierr,
             int32_t mapsel);

// The same protocol without the error box, for a caller that reports the code itself:
// 0 or the negative code (a missing phase routine is NoPhase; for ShortPhase1 without
// room for the header, nnzl is the header's length).
int32_t runPhase1(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork, int64_t liw,
                  int64_t& nnzl, int32_t& noff, int32_t& nlindx, int32_t& nsup);
int32_t runPhase2(int32_t* iwork, int64_t liw, int32_t& maxrow, int32_t& maxpiv2, int32_t& maxpiv,
                  int32_t& stklen, int32_t nt);
int32_t runPhase3(const int32_t* ia, const int32_t* ja, const double* a, int32_t* iwork,
                  int64_t liw, double* rwork, int64_t lrw, int32_t mapsel);

// A zero or non-finite pivot of phase 3 while the caller takes it itself (a Newton
// iteration away from its increment start: the iterate, not the model, is at fault):
// KMPKTF3 writes the box and returns the code, KOMLDL sets ISTOP, and pivotFailed()
// holds until the next factorisation. Off at the start; every other failure stops.
void setPivotFailureReturns(bool on);
bool pivotFailed();

// The box alone (the three heading lines and the lines of the code) in the listing.
void lkerrbBox(const int32_t* iwork, int64_t liw, int32_t unit, int32_t ierr, int64_t need = 0);

// The error box of code ierr < 0; never returns: the stop's text names the code and
// what it means. need: for the codes of a length
// that does not fit (-10003, -20003, -30003) the 64-bit length; for a short IWORK
// the length it needs when IWORK is too short to hold IWORK(19); else unused. Header
// words beyond LIW are never read. KMPKTF1/2/3 check that LIW holds the header
// before they touch it: shorter is -10001 in phase 1, -2 in phases 2 and 3.
[[noreturn]] void lkerrb(const int32_t* iwork, int64_t liw, int32_t unit, int32_t ierr,
                         int64_t need = 0);
// The lines of the box (after the three heading lines), for tests and the box itself.
void lkerrbLines(const int32_t* iwork, int64_t liw, int32_t ierr, int64_t need,
                 std::string& first, std::string& second);

// Thread tables of the numeric factorisation (their meaning is the factorisation's):
// five arrays of NT words, five NT x NT arrays (column of t: words (t-1) NT + 1 ..
// t NT, stored 0-based), JOBDESC with 8 NT words, and NT locks. Status words are
// atomics: readers use acquire, writers release.
struct ThreadTables {
  int32_t nt = 0;
  std::atomic<int32_t>* thrstat = nullptr;  // NT
  std::atomic<int32_t>* thrwait = nullptr;  // NT
  std::atomic<int32_t>* threrr = nullptr;   // NT
  std::atomic<int32_t>* teamcnta = nullptr; // NT
  std::atomic<int32_t>* teamcntb = nullptr; // NT
  std::atomic<int32_t>* teamlist = nullptr; // NT x NT
  std::atomic<int32_t>* heldmark = nullptr; // NT x NT
  std::atomic<int32_t>* recrlist = nullptr; // NT x NT
  std::atomic<int32_t>* busyflag = nullptr; // NT x NT
  std::atomic<int32_t>* newrecr = nullptr;  // NT x NT
  std::atomic<int32_t>* jobdesc = nullptr;  // 8 NT
  std::mutex* thrlock = nullptr;            // NT
  bool allocated() const { return nt > 0; }
};
const ThreadTables& threadTables();
// Atomic words of the tables for NT threads, and their places in such a block of words
// (LOCKS holds NT mutexes).
constexpr size_t threadTableWords(size_t nt) { return 5 * nt + 5 * nt * nt + 8 * nt; }
ThreadTables layThreadTables(std::atomic<int32_t>* words, std::mutex* locks, int32_t nt);

}  // namespace kovran
