// Test support: the isotropic law of the example's steel (models 4 and 5 with the
// function flow curve of STEEL4) set in the data base as the material input leaves it:
// Hooke's E and nu, the flow curve A1-A3 and the material tolerance FTOL 1e-5.
//   steelYieldStress  (A1 + A2 phi)^A3 of STEEL4
//   uniaxialSteel     the closed form of uniaxial tension at stretch LAMBDA: with s the
//                     yield stress at phi and phi + s/E = ln(lambda), the nominal stress
//                     s exp(2 s/E) / lambda and the lateral stretch exp(-nu s/E - phi/2)
//                     (276.14, 292.31, 280.02 and 0.953738, 0.913175, 0.816822 at 1.1,
//                     1.2, 1.5)
#pragma once

#include <cmath>

#include "datamanagement/variable_tables.h"

namespace kovran::test {

inline constexpr double kSteelA1 = 3.981e9, kSteelA2 = 8.101e11, kSteelA3 = 0.227572209;

inline double steelYieldStress(double phi) { return std::pow(kSteelA1 + kSteelA2 * phi, kSteelA3); }

struct Uniaxial {
  double nominal = 0, lateral = 0;
};

inline Uniaxial uniaxialSteel(double lambda, double e = 210000.0, double nu = 0.3) {
  const double l = std::log(lambda);
  double phi = 0, s = e * l;
  if (s > steelYieldStress(0.0)) {
    double lo = 0, hi = l;
    for (int i = 0; i < 200; ++i) {
      const double m = 0.5 * (lo + hi);
      (m + steelYieldStress(m) / e > l ? hi : lo) = m;
    }
    phi = lo;
    s = steelYieldStress(phi);
  }
  return {s * std::exp(2 * s / e) / lambda, std::exp(-nu * s / e - phi / 2)};
}

inline void steelLaw(double e = 210000.0, double nu = 0.3) {
  vars::realVar("STOFFGB:HOOKE1") = e;
  vars::realVar("STOFFGB:HOOKE2") = nu;
  vars::intVar("ISOMST") = 1;
  vars::realVar("MATLIB:A1") = kSteelA1;
  vars::realVar("MATLIB:A2") = kSteelA2;
  vars::realVar("MATLIB:A3") = kSteelA3;
  vars::realVar("FTOL") = 1e-5;
}

}  // namespace kovran::test
