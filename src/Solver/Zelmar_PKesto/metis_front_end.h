// METPAR: the one door to METIS for graph partitioning and fill-reducing ordering.
//   Graphs come in the system's own form: 1-based compressed adjacency with 64-bit
//   entries, both directions of every edge, no self-loops. Every value is checked
//   against METIS's index width (idx_t) before the call; a value that does not fit is
//   refused, never truncated. The METIS status is checked and reported.
//   Modes: 0 recursive bisection, 1 k-way partitioning (PART 1..NPARTS), 2 nested
//   dissection (PERM = vertex at each new position, IPERM = its inverse, 1-based).
//   After modes 0 and 1 the caller's XADJ and ADJNCY are untouched; after a successful
//   mode 2 they are left 0-based (callers of mode 2 hand in copies). Vertex weights are
//   passed only with WFLAG > 0 and never in mode 2. Any other mode calls nothing.
//   Serial; METIS's own threading is not used.
#pragma once

#include <cstdint>

namespace kovran {

// Return codes of METPAR (0 = success).
enum MetparStatus : int32_t {
  kMetparOk = 0,
  kMetparBadArgument = -1,   // value outside idx_t, malformed graph or bad part count
  kMetparInputError = -2,    // METIS_ERROR_INPUT
  kMetparMemoryError = -3,   // METIS_ERROR_MEMORY
  kMetparMetisError = -4,    // METIS_ERROR or any other status
  kMetparBadResult = -5,     // METIS answered OK but the result is not a valid partition/permutation
};

// A failure writes one line naming the mode and the status to the message file and
// returns the status; PART, PERM and IPERM are then not to be used.
// Test seam: a hook that, when set, is asked before every METIS call and whose
// nonzero answer is taken as the METIS status (to reach the failure paths).
using MetparFailureHook = int (*)(int64_t mode);
MetparFailureHook setMetparFailureHook(MetparFailureHook hook);

int32_t METPAR(int64_t nvtxs, int64_t* xadj, int64_t* adjncy, const int64_t* vwgt,
               int64_t wflag, int64_t nparts, int64_t* part, int64_t* perm, int64_t* iperm,
               int64_t mode);

}  // namespace kovran
