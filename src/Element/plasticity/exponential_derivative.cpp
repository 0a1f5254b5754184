// EXPDIF: exp(A) of a symmetric trace-free tensor and its derivative.
#include "Element/plasticity/exponential_derivative.h"

#include <cmath>

#include "Element/plasticity/point_tensors.h"

namespace kovran {

namespace {

constexpr double kCoincident = 1e-6;
constexpr double kZero = 1e-200;  // A:A at or below: exp(A) = I + A to rounding
constexpr const int* kI = pointtensor::kSymI;
constexpr const int* kJ = pointtensor::kSymJ;

using Mat = double[3][3];

// (e_a - e_b)/(l_a - l_b) from the larger exponent (no overflow, no cancellation).
inline double quotient(double la, double lb, double ea, double eb) {
  if (la < lb) return quotient(lb, la, eb, ea);
  const double h = la - lb;
  return h == 0.0 ? ea : ea * (-std::expm1(-h) / h);
}

// The 21 entries (J, K), J <= K, of M
// from NP projections P and the quotients TH; the other 15 by the symmetry of the
// diagonal blocks and the exact half of the lower-left one.
template <int NP>
void derivative(const Mat* p, const double (*th)[3], double* m, int64_t n, int64_t k) {
  double v[6][6];
  for (int r = 0; r < 6; ++r)
    for (int c = r; c < 6; ++c) {
      const int a = kI[r], b = kJ[r], cc = kI[c], d = kJ[c];
      double s = 0.0;
      for (int i = 0; i < NP; ++i) {
        s += th[i][i] * (p[i][a][cc] * p[i][b][d] + p[i][a][d] * p[i][b][cc]);
        for (int j = i + 1; j < NP; ++j)
          s += th[i][j] * (p[i][a][cc] * p[j][b][d] + p[i][a][d] * p[j][b][cc] + p[j][a][cc] * p[i][b][d] +
                           p[j][a][d] * p[i][b][cc]);
      }
      v[r][c] = c < 3 ? 0.5 * s : s;  // M = C (normal columns), 2C (shear columns)
    }
  for (int r = 0; r < 6; ++r)
    for (int c = r + 1; c < 6; ++c) {
      v[c][r] = r < 3 && c >= 3 ? 0.5 * v[r][c] : v[r][c];
    }
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) m[(r + 6 * c) * n + k] = v[r][c];
}

}  // namespace

void EXPDIF(int32_t nn, int32_t first, int32_t last, const double* a, double* e, double* m, double* p2,
            double* p1, double* p3, double* q, double* d13, double* d23) {
  const int64_t n = nn;
  for (int64_t k = int64_t(first) - 1; k < last; ++k) {
    const double a11 = a[k], a22 = a[n + k], a33 = a[2 * n + k], a12 = a[3 * n + k], a13 = a[4 * n + k],
                 a23 = a[5 * n + k];
    const double s12 = a12 * a12, s13 = a13 * a13, s23 = a23 * a23;
    const double diag2 = a11 * a11 + a22 * a22 + a33 * a33, prod3 = a11 * a22 * a33,
                 cross = 2.0 * a12 * a13 * a23;
    const double i2 = diag2 + 2.0 * (s12 + s13 + s23);
    const double det = prod3 - a33 * s12 - a22 * s13 + cross - a11 * s23;
    double out[6], w1[6], w2[6], w3[6];
    if (!(i2 > kZero) && i2 == i2) {  // zero tensor: the exact limit
      for (int c = 0; c < 6; ++c) {
        out[c] = (c < 3 ? 1.0 : 0.0) + a[c * n + k];
        w1[c] = w2[c] = w3[c] = 0.0;
        for (int r = 0; r < 6; ++r) m[(r + 6 * c) * n + k] = r == c ? (c < 3 ? 1.0 : 2.0) : 0.0;
      }
      for (int c = 0; c < 6; ++c) q[c * n + k] = 1.0;
      d13[k] = d23[k] = 0.0;
    } else {
      double x = det >= 0.0 ? 0.76 * std::sqrt(i2) : -0.76 * std::sqrt(i2);
      for (int s = 0; s < 10; ++s) x = 2.0 * (det + 2.0 * x * x * x) / (6.0 * x * x - i2);
      const double sh = std::sqrt(std::fmax(0.0, 0.5 * i2 - 0.75 * x * x));
      const double l1 = x, l2 = sh - 0.5 * x, l3 = -sh - 0.5 * x;
      const double e1 = std::exp(l1), e2 = std::exp(l2), e3 = std::exp(l3);
      const double d12 = l1 - l2, dl13 = l1 - l3, dl23 = l2 - l3;
      const double t12 = quotient(l1, l2, e1, e2), t13 = quotient(l1, l3, e1, e3),
                   t23 = quotient(l2, l3, e2, e3);
      const bool coincident = std::fabs(dl23) <= kCoincident;  // a NaN counts as distinct
      auto shifted = [&](double u, double v, double t[6]) {
        t[0] = (a11 - u) * (a11 - v) + s12 + s13;
        t[1] = (a22 - u) * (a22 - v) + s12 + s23;
        t[2] = (a33 - u) * (a33 - v) + s13 + s23;
        t[3] = a12 * (a11 - u) + a12 * (a22 - v) + a13 * a23;
        t[4] = a13 * (a11 - u) + a13 * (a33 - v) + a12 * a23;
        t[5] = a23 * (a22 - u) + a23 * (a33 - v) + a12 * a13;
      };
      shifted(l2, l3, w1);
      shifted(l1, l3, w2);
      const double f1 = d12 * dl13;
      for (int c = 0; c < 6; ++c) w1[c] /= f1;
      Mat pr[3];
      const double e13 = e1 - e3;
      double e23 = e2 - e3;
      if (!coincident) {
        const double f2 = (l2 - l1) * (l2 - l3);
        for (int c = 0; c < 6; ++c) {
          w2[c] /= f2;
          out[c] = (c < 3 ? e3 : 0.0) + e13 * w1[c] + e23 * w2[c];
          w3[c] = (c < 3 ? 1.0 : 0.0) - w1[c] - w2[c];
        }
        for (int c = 0; c < 6; ++c) {
          pr[0][kI[c]][kJ[c]] = pr[0][kJ[c]][kI[c]] = w1[c];
          pr[1][kI[c]][kJ[c]] = pr[1][kJ[c]][kI[c]] = w2[c];
          pr[2][kI[c]][kJ[c]] = pr[2][kJ[c]][kI[c]] = w3[c];
        }
        const double th[3][3] = {{e1, t12, t13}, {t12, e2, t23}, {t13, t23, e3}};
        derivative<3>(pr, th, m, n, k);
      } else {
        const double h = dl23;
        e23 = e3 * (1.0 + h / 2.0 + h * h / 6.0 + h * h * h / 24.0 + h * h * h * h / 120.0 +
                    h * h * h * h * h / 720.0);
        const double f2 = l2 - l1;
        for (int c = 0; c < 6; ++c) {
          w2[c] /= f2;
          out[c] = (c < 3 ? e3 : 0.0) + e13 * w1[c] + e23 * w2[c];
        }
        const double inter[6] = {s12, s13, s23, prod3, cross, diag2};
        for (int c = 0; c < 6; ++c) {
          w3[c] = inter[c];
          const double qc = (c < 3 ? 1.0 : 0.0) - w1[c];
          pr[0][kI[c]][kJ[c]] = pr[0][kJ[c]][kI[c]] = w1[c];
          pr[1][kI[c]][kJ[c]] = pr[1][kJ[c]][kI[c]] = qc;
        }
        const double th[3][3] = {{e1, t13, 0.0}, {t13, e3, 0.0}, {0.0, 0.0, 0.0}};
        derivative<2>(pr, th, m, n, k);
      }
      q[k] = t12;
      q[n + k] = coincident ? dl23 : t23;
      q[2 * n + k] = t13;
      q[3 * n + k] = e1;
      q[4 * n + k] = e2;
      q[5 * n + k] = e3;
      d13[k] = e13;
      d23[k] = e23;
    }
    for (int c = 0; c < 6; ++c) {
      e[c * n + k] = out[c];
      p1[c * n + k] = w1[c];
      p2[c * n + k] = w2[c];
      p3[c * n + k] = w3[c];
    }
  }
}

}  // namespace kovran
