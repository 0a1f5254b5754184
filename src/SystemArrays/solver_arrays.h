// Solver matrix arrays SMEM (1-7 integer, 11-15 real) and solver vector arrays
// VMEM (1-6 integer, 11-22 real), held outside the pools.
//
//   ALOSMEM / ALOVMEM  allocate an array; one memory reorganisation on failure
//   DELSMEM / DELVMEM  release an array (a failed release is fatal, report 10)
//   SDAFL / VDAFL      the general request: make array N hold |LEN| values
//                      (LEN > 0 keeps the first min(old, new) values through a
//                      scratch unit, LEN < 0 discards, LEN = 0 releases)
//   SMEMSW / VMEMSW    swap every array of the family to a unit (1) and back (2)
//   SMEMRP / VMEMRP    status report of the family on the message file
//   SMEMLN / VMEMLN    totals of the recorded lengths (integer, real)
//   SOLNUL / SMEMNL    clear the VMEM / SMEM counters (both at DAFINI)
//   EXSMEM / EXRMEM    SYSMST / VBRKB allocated directly, no reorganisation
//   SOLMEM / VECMEM    size the matrix arrays / the vector arrays of a phase
//
// Lengths are counted in values of the array's type and recorded in the 32-bit
// tables of SolverArrayControl. Every allocation and release moves MEMINT
// (integer arrays) or MEMDBL (real arrays) of DmsHeader.
//
// Errors: an unassigned array number is report 1 of DAFFEH (stop); an allocation
// that fails after the reorganisation is report 12 (message), ISTOP := 1 and
// AbortFlag := LEN, and the caller's after-call check unwinds. Main thread only.
//
// The start of an array moves with every operation of this file and with every
// memory reorganisation: take a view (smemInts, smemReals, ...) after the call,
// never keep one across it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "SystemArrays/solver_memory.h"

namespace kovran {

// SMEM numbers.
namespace smem {
constexpr int32_t SCOLS = 1, SROWI = 2, SIDAG = 3, SRBAD = 4, SXADJ = 5, FSRTB = 6, FSRTP = 7,
                  SYSMKB = 11, SYSMCP = 12, SYSMST = 13, SYSMTX = 14, SYSMTP = 15;
constexpr int32_t kHighest = 15;
}  // namespace smem
// VMEM numbers.
namespace vmem {
constexpr int32_t EIADR = 1, VIWOK = 2, VUADR = 3, ADRKEN = 4, ADRREN = 5, RHSADR = 6,
                  OELGT = 11, VRWOK = 12, VKNGA = 13, VKNGM = 14, VKNGE = 15, VERXX = 16,
                  EVRYY = 17, EVRKK = 18, VERBB = 19, VBRKB = 20, VRTMP = 21, VETMP = 22;
constexpr int32_t kHighest = 22;
}  // namespace vmem

// Per family: current length (0 = not allocated), NCALL (resize requests) and
// REALLO (resizes that kept values), indexed by the array number (1-based).
struct SolverArrayControl {
  int32_t length[23] = {};
  int32_t ncall[23] = {};
  int32_t reallo[23] = {};
  void clear();
};
SolverArrayControl& smemControl();
SolverArrayControl& vmemControl();

// The six-character names of the status report ("******" for unassigned numbers).
std::string_view smemName(int32_t n);
std::string_view vmemName(int32_t n);

// Counts the releases of SMEM array n (contents lost); a holder of contents compares
// it with the count it saw when it filled the array.
int64_t smemGeneration(int32_t n);

// Current contents (empty when not allocated). Integer arrays: numbers up to 10.
std::span<int32_t> smemInts(int32_t n);
std::span<double> smemReals(int32_t n);
std::span<int32_t> vmemInts(int32_t n);
std::span<double> vmemReals(int32_t n);
// Reals per element of one thread's section of VETMP (the shells' element work area):
// its length over ANZPRZ x MXVREL, 0 when it is not allocated.
int32_t elementTempColumns();

void ALOSMEM(int32_t n, int64_t len, int32_t flag);
void ALOVMEM(int32_t n, int64_t len, int32_t flag);
void DELSMEM(int32_t n, int32_t flag);
void DELVMEM(int32_t n, int32_t flag);
void SDAFL(int32_t n, int64_t len);
void VDAFL(int32_t n, int64_t len);
void SMEMSW(int32_t unit, int32_t mode);
void VMEMSW(int32_t unit, int32_t mode);
void SMEMRP(std::string_view name, int32_t mark);
void VMEMRP(std::string_view name, int32_t mark);
void SMEMLN(int64_t out[2]);
void VMEMLN(int64_t out[2]);
void SOLNUL();
void SMEMNL();
void EXSMEM(int64_t n);
void EXRMEM(int64_t n);
void SOLMEM(int32_t mode);
void VECMEM(int32_t kind);

// Installs the SMEM/VMEM services of data management: lengths, swap, reports, clearing
// (start-up).
void installSolverArrayHooks();

}  // namespace kovran
