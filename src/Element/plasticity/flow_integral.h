// The hardening variable of the flow curve (A + B eps)^M of the kinematic-hardening laws
// after an increment r of the integrated measure from eps0: the exact integral of
// d eps = k(eps) dr with k = (A + B eps)^(-M/2), with its limits B = 0 (eps0 + k(eps0) r)
// and M = -2 (the exponential form).
#pragma once

#include <cmath>

namespace kovran {

inline double flowCurveHardened(double a, double b, double m, double eps0, double r) {
  const double g = 0.5 * m + 1.0;
  if (b == 0.0) return eps0 + std::pow(a, -0.5 * m) * r;
  if (g == 0.0) return (eps0 + a / b) * std::exp(b * r) - a / b;
  return (std::pow(std::pow(a + b * eps0, g) + g * b * r, 1.0 / g) - a) / b;
}

}  // namespace kovran
