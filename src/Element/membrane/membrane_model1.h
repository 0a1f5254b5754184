// Material model 1 (Hill yield condition, constant back stress, flow curve
// (SA1 + SA2 eps)^SA3) in the membrane stress state: the stress update of a block.
//
//   VST14M  the driver: elastic predictor (VP14BM) for every point, the return mapping
//           (VNE14M) on the points whose trial yield function exceeds FTOL only, the new
//           inverse plastic tensor X Xn = X exp(x), then the stress T = X S X^T and the
//           squared thickness stretch C33 of every point
//   VP14BM  Be = X^T C X, the relative trial stress (plane-stress Saint-Venant-Kirchhoff
//           in (Be - I)/2 under s33, minus the back stress), Ee33, the Hill normal and
//           the trial yield function; the list of plastic points
//   VNE14M  Newton iteration on the plastic increment tensor x of each listed point, b =
//           exp(x) Btr exp(x), until every measure is at most FTOL (none tested in the
//           first iteration; the active range shrinks from the front only); 50 iterations
//           without: warning 2 naming the element of the range's first point. Computed
//           point by point in registers, neighbouring points as a pair of SSE2 lanes,
//           with the range's rule of dropping points: the bits of the block loops
//
// Failures (true, warning printed, ISTOP raised): the exponent guard of EXPDIM, no
// convergence, and values that are not finite (a trial yield function, an error measure),
// or a flow-curve base SA1 + SA2 eps that is not positive: never taken as elastic or
// converged. The hardening variable after an increment r of the integrated measure is the
// exact integral of d eps = k(eps) dr, with its limits SA2 = 0 (eps0 + k(eps0) r) and
// SA3 = -2 (the exponential form). No region; every loop is over the points of the block.
#pragma once

#include <bit>
#include <cstdint>

#include "Element/membrane/membrane_layout.h"

namespace kovran::membrane {

struct Model1 {
  double P11, P12, P22, P33, P13, P23;  // Hill matrix over 11, 22, 12 (shear doubled)
  double SA1, SA2, SA3, Z;              // flow curve and its scale ZSNULL
  double a11, a22, a33, a12;            // constant back stress
  double Q11, Q12, Q22, Q13, Q23, Q33;  // BIM14 over 1, 2, 4
};
// From MST14 (20 values) and BIM14 (4 x 4, column by column).
Model1 model1(const double* mst14, const double* bim14);

// The arrays of VST14M, leading dimension N (block rows or compact point rows).
struct Model1Update {
  WorkRows<double> stress;     // ElemStress (4): in column 3 s33; out T
  WorkRows<double> C;          // ElemCauchyGreen (4): in 1, 2, 4; out column 3 C33
  WorkRows<double> state;      // ElemMatState (11): 5-11 the history in; out the new state
  WorkRows<double> incr;       // ElemMatStateIncr (11): out the increments
  WorkRows<double> work;       // 40 columns for the return mapping
  WorkRows<double> ptTrial, ptIncr, ptNew;  // 11 each
  WorkRows<double> ptExp, ptTrialCG;        // 4 each
};

// Flow-curve powers kept per element between calls. pow is a function of its two
// arguments alone, so a kept power serves only the same base and exponent, bit for bit:
// the powers of the increment's start base, which every Newton iteration of the increment
// takes again, and the hardening power of the last converged base, which the tangent
// takes again. Bases and exponents by their bits; a base that is not a number is never kept.
struct KeptPowers {
  enum : int32_t { kSA3 = 0, kHs = 1, kHs1 = 2, kG = 3 };  // y^SA3, y^(-SA3/2), y^(-SA3/2 - 1), y^(1 + SA3/2)
  uint64_t start = 0, exponent = 0;  // start base y, SA3
  uint32_t have = 0;                 // bit j: startPower[j] known
  uint32_t endKnown = 0;
  double startPower[4] = {};
  uint64_t end = 0, endExponent = 0;  // converged base, its exponent
  double endPower = 0.0;

  // Power J of start base Y under SA3 = E (bits), F() when not kept.
  template <class F>
  double startOf(int32_t j, double y, uint64_t e, F f) {
    const uint64_t b = std::bit_cast<uint64_t>(y);
    if ((have >> j & 1u) && start == b && exponent == e) return startPower[j];
    const double v = f();
    if (y == y) {
      if (!(have && start == b && exponent == e)) start = b, exponent = e, have = 0;
      have |= 1u << j, startPower[j] = v;
    }
    return v;
  }
  // The power of converged base Y under exponent X, F() when not kept.
  template <class F>
  double endOf(double y, double x, F f) const {
    if (endKnown && end == std::bit_cast<uint64_t>(y) && endExponent == std::bit_cast<uint64_t>(x)) return endPower;
    return f();
  }
  void keepEnd(double y, double x, double v) {
    endKnown = y == y, end = std::bit_cast<uint64_t>(y), endExponent = std::bit_cast<uint64_t>(x), endPower = v;
  }
};

// True when the update failed. KEPT: the block's points' kept powers (point i at
// kept[i - 1]) or null.
bool VST14M(int32_t n, int32_t np, int32_t iel0, double E, double nu, int32_t* list, const Model1Update& a,
            const Model1& m, double ftol, KeptPowers* kept = nullptr);

}  // namespace kovran::membrane
