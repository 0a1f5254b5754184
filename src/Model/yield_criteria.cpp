// The yield criteria.
#include "Model/yield_criteria.h"

#include <cmath>

namespace kovran {

namespace {

double powAbs(double x, double p) { return std::pow(std::fabs(x), p); }

}  // namespace

double vonMises(const double s[6]) {
  const double s11 = s[0], s22 = s[1], s33 = s[2];
  const double t12 = s[3], t13 = s[4], t23 = s[5];
  const double mean = (s11 + s22 + s33) / 3.0;
  const double d1 = s11 - mean, d2 = s22 - mean, d3 = s33 - mean;
  return std::sqrt(1.5 * (d1 * d1 + d2 * d2 + d3 * d3 + 2.0 * (t12 * t12 + t13 * t13 + t23 * t23)));
}

double vonMisesReduced(const double s[6], int32_t form) {
  const double s11 = s[0], s22 = s[1], s12 = s[3];
  double v2;
  if (form == 3) {
    const double s33 = s[2], s13 = s[4], s23 = s[5];
    v2 = ((s11 - s22) * (s11 - s22) + (s22 - s33) * (s22 - s33) + (s33 - s11) * (s33 - s11)) / 2.0 +
         3.0 * (s12 * s12 + s13 * s13 + s23 * s23);
  } else {
    v2 = ((s11 - s22) * (s11 - s22) + s11 * s11 + s22 * s22) / 2.0 + 3.0 * s12 * s12;
    if (form == 2) v2 += 3.0 * (s[4] * s[4] + s[5] * s[5]);
  }
  return std::sqrt(v2);
}

double hill48(const double s[6], const double* p, int32_t form) {
  const double s11 = s[0], s22 = s[1], s12 = s[3];
  double v2;
  if (form == 3) {
    const double s33 = s[2], s13 = s[4], s23 = s[5];
    v2 = p[4] * (s11 - s22) * (s11 - s22) + p[5] * (s22 - s33) * (s22 - s33) + p[6] * (s33 - s11) * (s33 - s11) +
         p[7] * s12 * s12 + p[8] * s13 * s13 + p[9] * s23 * s23;
  } else {
    v2 = p[4] * (s11 - s22) * (s11 - s22) + p[6] * s11 * s11 + p[5] * s22 * s22 + p[7] * s12 * s12;
    if (form == 2) v2 += p[8] * s[4] * s[4] + p[9] * s[5] * s[5];
  }
  return std::sqrt(v2);
}

double barlat89(const double s[6], const double* p, int32_t form) {
  double x = s[0], y = s[1];
  if (form == 3) x -= s[2], y -= s[2];
  const double s12 = s[3];
  const double k1 = (x + p[8] * y) / 2.0;
  const double h = (x - p[8] * y) / 2.0;
  const double k2 = std::sqrt(h * h + p[9] * s12 * s12);
  double phi = p[6] * powAbs(k1 + k2, p[4]) + p[6] * powAbs(k1 - k2, p[4]) + p[7] * powAbs(2.0 * k2, p[4]);
  if (form != 1) phi += powAbs(p[10] * s[4], p[4]) + powAbs(p[10] * s[5], p[4]);
  return powAbs(phi, p[5]);
}

double bbc2003(const double s[6], const double* p, int32_t form) {
  double x = s[0], y = s[1];
  if (form == 3) x -= s[2], y -= s[2];
  const double s12 = s[3];
  const double gam = p[13] * x + p[14] * y;
  const double u = p[15] * x - p[16] * y, w = p[15] * x - p[17] * y;
  const double psi = std::sqrt(p[18] * s12 * s12 + u * u);
  const double lam = std::sqrt(p[19] * s12 * s12 + w * w);
  double phi = p[11] * powAbs(gam + psi, p[9]) + p[11] * powAbs(gam - psi, p[9]) + p[12] * powAbs(2.0 * lam, p[9]);
  if (form != 1) phi += powAbs(p[20] * s[4], p[9]) + powAbs(p[20] * s[5], p[9]);
  return powAbs(phi, p[10]);
}

}  // namespace kovran
