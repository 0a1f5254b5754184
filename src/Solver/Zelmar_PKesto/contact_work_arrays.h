// Contact work arrays: per-thread scratch of the parallel contact searches and
// status updates, held outside the pools.
//
//   CONMEM(N, MODE)  MODE >= 1 allocates KWPAT1, KWPAT2 (NAPAT * T integers each,
//                    KWPAT1 cleared) and, for N * T >= 1, the report columns the
//                    contact message level IMELDE and MODE ask for; MODE <= 0
//                    releases them. T = ANZPRZ; thread t (0-based) uses the slice
//                    t * len / T + 1 .. (t + 1) * len / T of every array.
//
// A failed allocation of KWPAT1/KWPAT2 brings one memory reorganisation (SPREOC);
// a failure after it, or of a report array, is report 12 of DAFFEH ("CONMEM"),
// ISTOP := 1, AbortFlag := the length, and the arrays of this call are released
// again. A failed release is report 10 (stop). Main thread only, before and after
// the parallel loops; inside a loop each thread writes only its own slice.
#pragma once

#include <cstdint>
#include <span>

namespace kovran {

struct ContactWork {
  std::span<int32_t> kwpat1, kwpat2;                  // patch marks and patch lists
  std::span<int32_t> kwmel1, kwmel2, kwmel3, kwmel4;  // report entries, integer columns
  std::span<double> kwmelr;                           // report entries, real value
};
// The arrays as they are now (empty spans for arrays not allocated).
const ContactWork& contactWork();

void CONMEM(int32_t n, int32_t mode);

}  // namespace kovran
