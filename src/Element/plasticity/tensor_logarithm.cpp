// HPTWRT: ln C of a symmetric tensor.
#include "Element/plasticity/tensor_logarithm.h"

#include <cmath>

#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran {

using namespace kovran::var;

namespace {

struct Sym {
  double c[6];
};

// M(a, b) = (C - aI)(C - bI), symmetric.
inline void product(const double C[6], double a, double b, double m[6]) {
  double c11 = C[0], c22 = C[1], c33 = C[2], c12 = C[3], c13 = C[4], c23 = C[5];
  m[0] = (c11 - a) * (c11 - b) + c12 * c12 + c13 * c13;
  m[1] = (c22 - a) * (c22 - b) + c12 * c12 + c23 * c23;
  m[2] = (c33 - a) * (c33 - b) + c13 * c13 + c23 * c23;
  m[3] = ((c11 - a) + (c22 - b)) * c12 + c13 * c23;
  m[4] = ((c11 - a) + (c33 - b)) * c13 + c12 * c23;
  m[5] = ((c22 - a) + (c33 - b)) * c23 + c12 * c13;
}

// Steps 5 to 13 for one point, from the work values d, u, m.
inline void general(const double C[6], double d, double u, double mean, double tln[6], double tq2[6],
                    double tp1[6], double& dl13, double& dl23) {
  double x = d >= 0.0 ? 0.76 * std::sqrt(u) : -0.76 * std::sqrt(u);
  for (int k = 0; k < 10; ++k) x = 2.0 * (2.0 * x * x * x + d) / (6.0 * x * x - u);
  double l1 = mean + x;
  double r = std::sqrt(std::fmax(0.0, u / 2.0 - 0.75 * x * x));
  double l2 = mean - x / 2.0 + r, l3 = mean - x / 2.0 - r;
  double g1 = std::log(std::fmax(l1, 1e-8)), g2 = std::log(std::fmax(l2, 1e-8)), g3 = std::log(std::fmax(l3, 1e-8));
  dl13 = g1 - g3;
  double m[6];
  product(C, l2, l3, m);
  double den = (l1 - l3) * (l1 - l2);
  for (int c = 0; c < 6; ++c) tp1[c] = m[c] / den;
  product(C, l1, l3, m);
  if (std::fabs(l2 - l3) <= 1e-6) {
    double w = (l2 - l3) / l3;
    dl23 = (1.0 - w / 2.0 + w * w / 3.0 - w * w * w / 4.0 + w * w * w * w / 5.0 - w * w * w * w * w / 6.0) / l3;
    for (int c = 0; c < 6; ++c) tq2[c] = m[c] / (l2 - l1);
  } else {
    dl23 = g2 - g3;
    double den2 = (l2 - l3) * (l2 - l1);
    for (int c = 0; c < 6; ++c) tq2[c] = m[c] / den2;
  }
  for (int c = 0; c < 6; ++c) tln[c] = (c < 3 ? g3 : 0.0) + dl13 * tp1[c] + dl23 * tq2[c];
}
}  // namespace

void HPTWRT(int32_t nv, int32_t n, const double* ct, double* tln, double* tq2, double* tp1, double* dl13,
            double* dl23) {
  if (n <= 0) return;
  const int64_t ld = nv;
  const double tol = RECHGN.get();
  bool anySpherical = false;
  for (int32_t k = 0; k < n; ++k) {
    double C[6];
    for (int c = 0; c < 6; ++c) C[c] = ct[c * ld + k];
    double m = (C[0] + C[1] + C[2]) / 3.0;
    double s11 = C[0] - m, s22 = C[1] - m, s33 = C[2] - m;
    double u = s11 * s11 + s22 * s22 + s33 * s33 + 2.0 * (C[3] * C[3] + C[4] * C[4] + C[5] * C[5]);
    double d = s11 * (s22 * s33 - C[5] * C[5]) - s33 * C[3] * C[3] - s22 * C[4] * C[4] + 2.0 * C[3] * C[4] * C[5];
    tln[0 * ld + k] = d;
    tln[2 * ld + k] = u;
    tln[4 * ld + k] = m;
    tq2[0 * ld + k] = s11;
    tq2[1 * ld + k] = s22;
    tq2[2 * ld + k] = s33;
    tq2[3 * ld + k] = C[3];
    tq2[4 * ld + k] = C[4];
    tq2[5 * ld + k] = C[5];
    anySpherical |= std::fabs(d) <= tol && std::fabs(u) <= tol;
  }
  for (int32_t k = 0; k < n; ++k) {
    double C[6];
    for (int c = 0; c < 6; ++c) C[c] = ct[c * ld + k];
    double d = tln[0 * ld + k], u = tln[2 * ld + k], m = tln[4 * ld + k];
    if (anySpherical && std::fabs(d) <= tol && std::fabs(u) <= tol) {
      for (int c = 0; c < 3; ++c) tln[c * ld + k] = std::log(std::fmax(C[c], 1e-8));
      for (int c = 3; c < 6; ++c) tln[c * ld + k] = 0.0;
      continue;
    }
    double l[6], q[6], p[6];
    general(C, d, u, m, l, q, p, dl13[k], dl23[k]);
    for (int c = 0; c < 6; ++c) {
      tln[c * ld + k] = l[c];
      tq2[c * ld + k] = q[c];
      tp1[c * ld + k] = p[c];
    }
  }
}

}  // namespace kovran
