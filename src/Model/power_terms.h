// One term w |x|^m of the power-type yield functions and its first two derivatives:
//   value   w |x|^m                       (the general power function on |x|)
//   first   w sign(x) |x|^(m-1)           0 at x = 0
//   second  w (m-1) |x|^(m-2)             at x = 0: w for m = 2, 0 otherwise (the
//                                          limit for m > 2; dropped for m < 2)
// The derivatives reuse the one power, so a term costs one call of pow. Pure; any thread.
#pragma once

#include <cmath>

namespace kovran {

struct PowerTerm {
  double value, first, second;
};

inline PowerTerm powerTerm(double x, double w, double m) {
  const double a = std::pow(std::fabs(x), m);
  if (x == 0.0 || a == 0.0) return {w * a, 0.0, m == 2.0 ? w * (m - 1.0) : 0.0};
  const double g = w * a / x;
  return {w * a, g, (m - 1.0) * g / x};
}

}  // namespace kovran
