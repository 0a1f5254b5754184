// DEVEXP: exp(A) of a symmetric trace-free tensor.
#include "Element/plasticity/deviator_exponential.h"

#include <cmath>

#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran {

using namespace kovran::var;

namespace {
constexpr double kLimit = 500.0;
}  // namespace

void DEVEXP(int32_t nv, int32_t ia, int32_t ie, int32_t iel1, const int32_t* list, const double* a, double* expa,
            double* prod, double* diff, double* proj, double* f, double* g, Logical& flag) {
  const int64_t n = nv;
  auto A = [&](int c, int32_t k) { return a[c * n + k]; };
  double* l1 = expa;          // lambda1, then exp(A)
  double* l2 = expa + n;      // lambda2
  double* l3 = expa + 2 * n;  // lambda3
  double* mm = expa + 3 * n;  // A:A
  const double tiny = RECHGN.get();
  // Steps 1-4: invariants, Newton, the other two eigenvalues.
  for (int32_t k = ia - 1; k < ie; ++k) {
    double a11 = A(0, k), a22 = A(1, k), a33 = A(2, k), a12 = A(3, k), a13 = A(4, k), a23 = A(5, k);
    prod[0 * n + k] = a12 * a12;
    prod[1 * n + k] = a13 * a13;
    prod[2 * n + k] = a23 * a23;
    double j3 = a11 * a22 * a33 + 2.0 * a12 * a13 * a23 - a11 * a23 * a23 - a22 * a13 * a13 - a33 * a12 * a12;
    double m = a11 * a11 + a22 * a22 + a33 * a33 + 2.0 * (a12 * a12 + a13 * a13 + a23 * a23);
    double x = j3 < 0.0 ? -0.76 * std::sqrt(m) : 0.76 * std::sqrt(m);
    if (!(m <= tiny))
      for (int s = 0; s < 10; ++s) x = 2.0 * (j3 + 2.0 * x * x * x) / (6.0 * x * x - m);
    else
      x = 0.0;
    prod[3 * n + k] = a13 * a23;
    prod[4 * n + k] = a12 * a23;
    prod[5 * n + k] = a12 * a13;
    double r = std::sqrt(std::fmax(0.0, m / 2.0 - 0.75 * x * x));
    l1[k] = x;
    l2[k] = r - x / 2.0;
    l3[k] = -r - x / 2.0;
    mm[k] = m;
    proj[k] = 2.0 * r;
  }
  // Step 5: range check on the algebraically largest eigenvalue.
  bool refuse = false;
  for (int32_t k = ia - 1; k < ie; ++k) {
    refuse |= !(l1[k] <= kLimit) || !(l2[k] <= kLimit) || !(l3[k] <= kLimit);
    refuse |= !std::isfinite(l1[k]) || !std::isfinite(l2[k]) || !std::isfinite(l3[k]);
  }
  if (refuse) {
    flag = kTrue;
    ELWARN(4, "DEVEXP", iel1 + list[ia - 1] - 1);
    return;
  }
  flag = kFalse;
  // Steps 6-8.
  for (int32_t k = ia - 1; k < ie; ++k) {
    double x1 = l1[k], x2 = l2[k], x3 = l3[k];
    double d12 = x1 - x2, d13 = x1 - x3, d23 = x2 - x3;
    diff[0 * n + k] = d12;
    diff[1 * n + k] = d13;
    diff[2 * n + k] = d23;
    double e1 = std::exp(x1), e2 = std::exp(x2), e3 = std::exp(x3);
    double F = e1 - e3, G = e2 - e3;
    bool series = std::fabs(d23) <= 1e-6;
    if (series) {
      double h = proj[k];
      G = e3 * (1.0 + h / 2.0 + h * h / 6.0 + h * h * h / 24.0 + h * h * h * h / 120.0 + h * h * h * h * h / 720.0);
    }
    double a11 = A(0, k), a22 = A(1, k), a33 = A(2, k), a12 = A(3, k), a13 = A(4, k), a23 = A(5, k);
    double s12 = prod[0 * n + k], s13 = prod[1 * n + k], s23 = prod[2 * n + k];
    double c1323 = prod[3 * n + k], c1223 = prod[4 * n + k], c1213 = prod[5 * n + k];
    auto shifted = [&](double p, double q, double t[6]) {
      t[0] = (a11 - p) * (a11 - q) + s12 + s13;
      t[1] = (a22 - p) * (a22 - q) + s12 + s23;
      t[2] = (a33 - p) * (a33 - q) + s13 + s23;
      t[3] = a12 * ((a11 - p) + (a22 - q)) + c1323;
      t[4] = a13 * ((a11 - p) + (a33 - q)) + c1223;
      t[5] = a23 * ((a22 - p) + (a33 - q)) + c1213;
    };
    double p1[6], q[6], out[6];
    if (mm[k] <= tiny) {  // zero (or vanishing) tensor: the series of exp
      const double AA[6] = {s12 + s13 + a11 * a11, s12 + s23 + a22 * a22, s13 + s23 + a33 * a33,
                            a12 * (a11 + a22) + c1323, a13 * (a11 + a33) + c1223, a23 * (a22 + a33) + c1213};
      for (int c = 0; c < 6; ++c) {
        out[c] = (c < 3 ? 1.0 : 0.0) + A(c, k) + 0.5 * AA[c];
        p1[c] = q[c] = 0.0;
      }
      F = G = 0.0;
    } else {
      shifted(x2, x3, p1);
      shifted(x1, x3, q);
      double dp = d12 * d13, dq = series ? -d12 : -d12 * d23;
      for (int c = 0; c < 6; ++c) {
        p1[c] /= dp;
        q[c] /= dq;
        out[c] = (c < 3 ? e3 : 0.0) + F * p1[c] + G * q[c];
      }
    }
    f[k] = F;
    g[k] = G;
    for (int c = 0; c < 6; ++c) {
      diff[c * n + k] = q[c];
      proj[c * n + k] = p1[c];
    }
    for (int c = 0; c < 6; ++c) expa[c * n + k] = out[c];
  }
}

}  // namespace kovran
