// The vendor sparse direct solver as the solver interface calls it: one call with a
// handle of 64 pointer-sized words and a phase, for real symmetric indefinite matrices
// (mtype -2) given as the upper triangle in compressed rows, or real unsymmetric ones
// (mtype 11) given as full rows (sorted, each with its diagonal, a symmetric pattern),
// 1-based, one right-hand side. A positive definite symmetric matrix is factorised by
// the own supernodal LDL^T (the same bits for every thread count), any other by MUMPS
// (sequential, double precision) with its pivoting; an unsymmetric one always by MUMPS
// (unsymmetric LU on the same nested-dissection order, analysed at phase 11).
//
//   pardiso  phase 11  analysis: the own solver's order and symbolic factorisation,
//                      mapped for iparm(3) threads; the values are not read
//            phase 22  numeric factorisation of A (the structure of phase 11): the own
//                      LDL^T; when a pivot is not positive, MUMPS on the order of METPAR
//                      mode 2 (its analysis made on the first such matrix)
//            phase 33  solution of the factorised system: X := inverse(A) B, with the
//                      factor only (no refinement against A, which is not read)
//            phase -1  release everything the handle holds (nothing held: no-op)
//   setVendorThreads   the library's thread count (OpenMP and BLAS threads) for the
//                      following calls
//
// The handle's word 1 is not 0 exactly while an analysis is held. iparm(1) = 0 fills
// iparm with the defaults; iparm(18) returns the entries of the factor (after phase 11
// those of the own one).
// Error codes (ERROR): 0 success, -1 zero pivot (singular matrix, as MUMPS judges it),
// -2 not enough memory, -3 inconsistent input or phase order (no analysis, no factor,
// bad structure, unsupported parameter), -5 any other failure of the backend. A failed
// phase 11 or 22 leaves no analysis held. Main thread only; the backend's threads run
// inside.
#pragma once

#include <cstdint>
#include <string>

namespace kovran::vendor {

constexpr int32_t kZeroPivot = -1, kNoMemory = -2, kInputError = -3, kInternalError = -5;
constexpr int32_t kRealUnsymmetric = 11;  // mtype of a real unsymmetric matrix

void pardiso(void* pt[64], const int32_t* maxfct, const int32_t* mnum, const int32_t* mtype,
             const int32_t* phase, const int32_t* n, const double* a, const int32_t* ia,
             const int32_t* ja, int32_t* perm, const int32_t* nrhs, int32_t iparm[64],
             const int32_t* msglvl, double* b, double* x, int32_t* error);

void setVendorThreads(int32_t n);
// Thread count of the BLAS library under the backend (0 when it cannot be asked).
int32_t blasThreads();

// One line naming the backing solvers, e.g. "own LDL^T, MUMPS 5.5.1 (sequential) if indefinite".
std::string vendorBackendName();

// Test seam: called at the start of every pardiso call with the phase; a nonzero
// answer ends the call with that error code (after a release for phases 11 and 22).
using VendorCallHook = int32_t (*)(int32_t phase);
VendorCallHook setVendorCallHook(VendorCallHook hook);

}  // namespace kovran::vendor
