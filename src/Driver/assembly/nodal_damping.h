// Forces of the stabilisation against rigid-body motion, added to the internal forces by
// the recovery (MODE 1 adds, 2 subtracts; the contact status takes them back out).
//   STBKRA  nothing while SPFLAG is 0. With LAFLAG the springs on the displacement
//           increment: node KNOTSB(1) held in the plane perpendicular to n = FHAUPT,
//           k (t1 t1^T + t2 t2^T), k = 500 with SHELLS or SHELL3, else 10000; node
//           KNOTSB(2) (when not 0) held against the rotation about n, g g^T with
//           g = unit((x2 - x1) x n). A helper vector shorter than 1e-4 ends the call
//           (no later spring, no damping). Then, with LAFLAG or FHFLAG, the damping along
//           n of the change of velocity: F += s w C (dU - rho dU'), C = n n^T c0 / DZEIT,
//           c0 = 1e-7 with shells, else 0.001, rho = DZEIT / DZEITA when DZEITA > 1e-5,
//           w the weight of the node's first unknown. No damping while DZEIT <= 0.
// SCRATCH (N values, ElemD16) is zero again on return. Serial; no error path.
#pragma once

#include <cstdint>

namespace kovran {

void STBKRA(const double* x, int32_t rows, int32_t cols, const int32_t* start, int32_t nstart, const double* w,
            int32_t n, const double* duPrev, const double* du, double* f, double* scratch, const int32_t* knotsb,
            const double* fhaupt, int32_t mode);
// The spring matrices of STBKRA (row-major 3 x 3) for the nodes given; false when a helper
// vector degenerates (the call ends there). The assembly builds the matching stiffness.
bool springOfFirstNode(const double n[3], double k, double K[9]);
bool springOfSecondNode(const double x1[3], const double x2[3], const double n[3], double K[9]);

}  // namespace kovran
