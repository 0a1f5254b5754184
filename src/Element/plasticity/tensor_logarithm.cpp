// HPTWRT: ln C of a symmetric tensor.
#include "Element/plasticity/tensor_logarithm.h"

#include <cmath>

#include "Element/plasticity/point_tensors.h"

namespace kovran {

namespace {

constexpr double kClamp = 1e-8;  // smallest principal value taken by the logarithm

// M(a, b) = (C - aI)(C - bI), symmetric (C and the shifts taken alike from the identity).
inline void product(const double C[6], double a, double b, double m[6]) {
  double c11 = C[0], c22 = C[1], c33 = C[2], c12 = C[3], c13 = C[4], c23 = C[5];
  m[0] = (c11 - a) * (c11 - b) + c12 * c12 + c13 * c13;
  m[1] = (c22 - a) * (c22 - b) + c12 * c12 + c23 * c23;
  m[2] = (c33 - a) * (c33 - b) + c13 * c13 + c23 * c23;
  m[3] = ((c11 - a) + (c22 - b)) * c12 + c13 * c23;
  m[4] = ((c11 - a) + (c33 - b)) * c13 + c12 * c23;
  m[5] = ((c22 - a) + (c33 - b)) * c23 + c12 * c13;
}

inline double logOf(double x) { return logOfPrincipal(x); }

// A deviator s with s:s <= (kSeriesRel * c)^2, c the mean principal value, takes the series.
constexpr double kSeriesRel = 1e-4;

// ln C = ln(c) I + ln(I + X), X = s / c, by the series X - X^2/2 + X^3/3 - X^4/4 (the next
// term is below 2e-17 of X at the bound above); C = (1 + mean) I + s, s from C - I.
inline void nearlySpherical(const double s[6], double mean, double tln[6]) {
  const double c = 1.0 + mean;
  if (c < kClamp) {  // every principal value below the clamp
    for (int k = 0; k < 6; ++k) tln[k] = k < 3 ? std::log(kClamp) : 0.0;
    return;
  }
  double x[6], x2[6], x3[6], x4[6];
  for (int k = 0; k < 6; ++k) x[k] = s[k] / c;
  product(x, 0.0, 0.0, x2);
  // X^3 = X^2 X and X^4 = X^2 X^2: products of powers of one symmetric tensor stay symmetric.
  pointtensor::symmetricProduct(x2, x, x3);
  pointtensor::symmetricProduct(x2, x2, x4);
  const double lc = logOf(mean);
  for (int k = 0; k < 6; ++k)
    tln[k] = (k < 3 ? lc : 0.0) + (x[k] - x2[k] / 2.0 + x3[k] / 3.0 - x4[k] / 4.0);
}

// Steps 5 to 13 for one point, from Cm = C - I and the work values d, u and the mean m of
// Cm: the principal values are 1 + l1, 1 + l2, 1 + l3.
inline void general(const double Cm[6], double d, double u, double mean, double tln[6], double tq2[6],
                    double tp1[6], double& dl13, double& dl23) {
  double x = d >= 0.0 ? 0.76 * std::sqrt(u) : -0.76 * std::sqrt(u);
  for (int k = 0; k < 10; ++k) x = 2.0 * (2.0 * x * x * x + d) / (6.0 * x * x - u);
  double l1 = mean + x;
  double r = std::sqrt(std::fmax(0.0, u / 2.0 - 0.75 * x * x));
  double l2 = mean - x / 2.0 + r, l3 = mean - x / 2.0 - r;
  double g1 = logOf(l1), g2 = logOf(l2), g3 = logOf(l3);
  dl13 = g1 - g3;
  double m[6];
  product(Cm, l2, l3, m);
  double den = (l1 - l3) * (l1 - l2);
  for (int c = 0; c < 6; ++c) tp1[c] = m[c] / den;
  product(Cm, l1, l3, m);
  if (std::fabs(l2 - l3) <= 1e-6) {
    const double lam3 = 1.0 + l3;
    double w = (l2 - l3) / lam3;
    dl23 = (1.0 - w / 2.0 + w * w / 3.0 - w * w * w / 4.0 + w * w * w * w / 5.0 - w * w * w * w * w / 6.0) /
           lam3;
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
  // Relative to the mean principal value: an absolute bound on s:s cut the shear of ln C
  // below a strain of about 7e-10 while its derivative kept it.
  auto nearSpherical = [](double u, double m) {
    const double c = std::fabs(1.0 + m) * kSeriesRel;
    return u <= c * c;
  };
  bool anySpherical = false;
  for (int32_t k = 0; k < n; ++k) {
    double C[6];  // C - I
    for (int c = 0; c < 6; ++c) C[c] = ct[c * ld + k];
    double m = (C[0] + C[1] + C[2]) / 3.0;
    double s11 = C[0] - m, s22 = C[1] - m, s33 = C[2] - m;
    double u = s11 * s11 + s22 * s22 + s33 * s33 + 2.0 * (C[3] * C[3] + C[4] * C[4] + C[5] * C[5]);
    double d =
        s11 * (s22 * s33 - C[5] * C[5]) - s33 * C[3] * C[3] - s22 * C[4] * C[4] + 2.0 * C[3] * C[4] * C[5];
    tln[0 * ld + k] = d;
    tln[2 * ld + k] = u;
    tln[4 * ld + k] = m;
    tq2[0 * ld + k] = s11;
    tq2[1 * ld + k] = s22;
    tq2[2 * ld + k] = s33;
    tq2[3 * ld + k] = C[3];
    tq2[4 * ld + k] = C[4];
    tq2[5 * ld + k] = C[5];
    anySpherical |= nearSpherical(u, m);
  }
  for (int32_t k = 0; k < n; ++k) {
    double C[6];  // C - I
    for (int c = 0; c < 6; ++c) C[c] = ct[c * ld + k];
    double d = tln[0 * ld + k], u = tln[2 * ld + k], m = tln[4 * ld + k];
    if (anySpherical && nearSpherical(u, m)) {
      const double s[6] = {C[0] - m, C[1] - m, C[2] - m, C[3], C[4], C[5]};
      double l[6];
      nearlySpherical(s, m, l);
      for (int c = 0; c < 6; ++c) tln[c * ld + k] = l[c];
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

void symmetricEigen(const double a0[3][3], double l[3], double v[3][3]) {
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      a[i][j] = a0[i][j];
      v[i][j] = i == j ? 1.0 : 0.0;
    }
  for (int sweep = 0; sweep < 50; ++sweep) {
    double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    double diag = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
    if (!(off > 1e-300) || off <= 1e-18 * diag) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0.0) continue;
        double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 3; ++k) {  // a := a J
          double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {  // a := J^T a
          double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  for (int i = 0; i < 3; ++i) l[i] = a[i][i];
}

void SpectralDerivative::apply(const double x[3][3], double out[3][3]) const { applySpectral(*this, x, out); }

SpectralDerivative logDerivative(const double cm[3][3]) {
  SpectralDerivative d;
  symmetricEigen(cm, d.l, d.v);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      double la = 1.0 + d.l[a], lb = 1.0 + d.l[b];
      if (la < kClamp || lb < kClamp) {  // the clamped logarithm
        la = std::fmax(la, kClamp);
        lb = std::fmax(lb, kClamp);
        d.f[a][b] =
            la == lb ? (1.0 + d.l[a] < kClamp ? 0.0 : 1.0 / la) : (std::log(la) - std::log(lb)) / (la - lb);
        continue;
      }
      double h = d.l[a] - d.l[b], t = h / lb;
      d.f[a][b] = t == 0.0 ? 1.0 / lb : std::log1p(t) / h;
    }
  return d;
}

SpectralDerivative expDerivative(const double a0[3][3]) {
  SpectralDerivative d;
  symmetricEigen(a0, d.l, d.v);
  const double e[3] = {std::exp(d.l[0]), std::exp(d.l[1]), std::exp(d.l[2])};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      double h = d.l[a] - d.l[b];
      d.f[a][b] = e[b] * (h == 0.0 ? 1.0 : std::expm1(h) / h);
    }
  return d;
}

}  // namespace kovran
