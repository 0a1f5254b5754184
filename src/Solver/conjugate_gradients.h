// Preconditioned conjugate gradients with the last factorisation of the sparse solver.
//
//   CEGEPC(CONVERGED)  solves the current system for DofIterDisp (real field 33) on the
//                      free unknowns (DofEqnNo 1); products with the stored matrix
//                      (SMEM 1, 2, 11), preconditioner LINDIR(2). CONVERGED true: the
//                      solution is in DofIterDisp, the prescribed entries are those of
//                      the right-hand side; false: given up, DofIterDisp holds the
//                      right-hand side again. A pending error returns at once with
//                      CONVERGED true. Work: scratch real fields 1-4, DofD17 (p).
//   PCGRIC  direction update (MODE 1 first direction)
//   PCGMVP  product and step; returns false when p.q is 0 or not finite (no step)
//   PCGERG  result: X at the free unknowns, B elsewhere
//   DIAPRO  MODE 1: OUT(i) = FLAGS(i) V(i); MODE -1: OUT(i) = -FLAGS(i) V(i); other
//           modes do nothing
//
// A zero p.q (or a zero rho before the next direction) ends the iteration: converged
// when the residual already meets the tolerance CEGEAB RESMAX, else given up.
// Listing (unit 96): " KONVERGENZ IM PCG-VERFAHREN NACH" with the iterations, or
// " KEINE KONVERGENZ IM PCG-VERFAHREN.". Main thread only.
#pragma once

#include <cstdint>

namespace kovran {

void CEGEPC(bool& converged);

void PCGRIC(const int32_t* freeFlags, int32_t n, double* z, double* p, const double* r,
            double& rho, int32_t mode);
bool PCGMVP(const double* weight, int32_t n, const int32_t* freeFlags, const double* p,
            double* r, double* x, double* q, double& res, double& resOld, double rho);
void PCGERG(const int32_t* freeFlags, int32_t n, double* u, const double* b, const double* x);
void DIAPRO(double* out, const double* v, const int32_t* flags, int32_t n, int32_t mode);

// max over i of FREE(i) |R(i)| / WEIGHT(i) (0 when N < 1).
double pcgResidual(const double* weight, int32_t n, const int32_t* freeFlags, const double* r);

}  // namespace kovran
