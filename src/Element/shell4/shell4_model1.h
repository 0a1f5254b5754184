// Material model 1 (Hill yield condition, constant back stress) of the four-node shell:
// stress update at one integration point of every element of a block (point index
// innermost, leading dimension NB, elements 1..NEL; compressed arrays by the position in
// the list of plastic points).
//   VP14BB  elastic predictor: Ce = F^T C F, St. Venant-Kirchhoff stress S(Ce) into X(1-4),
//           yield value f = xi:N / Y - 1 into SR(1), plastic points f > FTOL into LIST
//   VNE14B  return mapping of the compressed points I1..I2: NPASS evaluations, a full
//           Newton correction (VSOLV5) after each but the last; unknowns S and eps_p,
//           equations S(Ce(F)) - S = 0 with F = c F0 (I + dlam N)^-1, c the scale to unit
//           determinant, and the yield condition. Point by point, the systems solved in
//           registers (solve5); the final evaluation into X, NW, QW, CE, MW and JW(25-30)
//           (J(5, 5), the right-hand sides). RP: |1 - xi:N / Y| of the final state
//   VST14B  the driver: predictor, return mapping (5 passes, then 2 from the first
//           unconverged point while the counter 5 + 2k stays <= 50), scatter,
//           SR = F S F^T for every element
// X: stress 1-4, F 5-9 (11 22 33 12 21), eps_p 10; columns 5-10 in. D (cleared by the
// caller) receives the increments of the plastic rows. Failure (IFAIL true after warning 2
// of the first failing point's element, X(1-4) the trial stresses, D untouched): a
// non-finite yield value, an iteration that does not converge (a non-finite measure never
// does), a converged point with dlam < 0 or k0 + k1 eps_p <= 0. No region, no lock, no
// allocation: plain loops on the calling thread over the caller's arrays.
#pragma once
#include <cstdint>

#include "Element/common/element_warnings.h"

namespace kovran {

// Elastic constants of E and nu as both shell models form them.
struct ShellElastic {
  double C11, lambda, G, lambda2, nu;
  static ShellElastic of(double E, double nu);
};

// The entries of MST14 that the shell reads.
struct Model1Material {
  double H11, H12, H13, H22, H23, H33, H44, k0, k1, m, Y, a11, a22, a33;
  static Model1Material of(const double* mst14);
};

// Work of VST14B (columns of leading dimension NB).
struct Model1Work {
  double* JW;  // 30: the last evaluation's J(5, 5) and right-hand sides (25-30)
  double* BW;  // 12: not used
  double* CP;  // 4: C of the plastic points
  double* XP;  // 10: their start records
  double* RP;  // 1: yield value, then measure
  double* DP;  // 10: their increments, zero on entry
  double* XN;  // 10: their current records
  double* NW;  // 4: flow direction
  double* CE;  // 4: Ce
  double* MW;  // 5: C F
  double* QW;  // 4: (I + dlam N)^-1
};

void VP14BB(int32_t nb, int32_t nel, int32_t& npl, double ftol, const ShellElastic& el, const double* C, double* X,
            int32_t* LIST, double* SR, double* NW, double* RP, const Model1Material& mt);

void VNE14B(int32_t nb, int32_t i1, int32_t i2, int32_t npass, double* RP, const double* X0, double* X, double* D,
            const double* C, double* JW, double* BW, double* NW, double* CE, double* MW, double* QW,
            const ShellElastic& el, const Model1Material& mt);

// CALLS (may be null) counts the VNE14B calls.
void VST14B(int32_t nb, int32_t nel, int32_t ioff, double E, double nu, int32_t* LIST, double* SR, const double* C,
            double* X, double* D, const Model1Work& w, const double* mst14, double ftol, Logical& ifail,
            int32_t* calls = nullptr);

}  // namespace kovran
