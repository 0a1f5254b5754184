// Point kernels of the membrane's material model 1: 3 x 3 block inversion, in-plane
// tensor exponential.
#include "Element/membrane/membrane_tensors.h"

#include <algorithm>
#include <cmath>

#include "Element/common/element_warnings.h"

namespace kovran::membrane {

void VSINV3(int32_t nv, int32_t i1, int32_t i2, double* A, double* B) {
  std::fill_n(B, int64_t(nv) * 9, 0.0);
  if (i2 < i1) return;
  auto at = [nv](double* m, int32_t r, int32_t c) { return m + int64_t(nv) * (3 * (c - 1) + r - 1); };
  for (int32_t k = 1; k <= 3; ++k) {
    double* d = at(B, k, k);
    for (int32_t i = i1 - 1; i < i2; ++i) d[i] = 1.0;
  }
  double *a11 = at(A, 1, 1), *a12 = at(A, 1, 2), *a13 = at(A, 1, 3), *a21 = at(A, 2, 1), *a22 = at(A, 2, 2),
         *a23 = at(A, 2, 3), *a31 = at(A, 3, 1), *a32 = at(A, 3, 2), *a33 = at(A, 3, 3);
  for (int32_t i = i1 - 1; i < i2; ++i) {
    const double l21 = a21[i] / a11[i], l31 = a31[i] / a11[i];
    const double u22 = a22[i] - a12[i] * l21;
    const double l32 = (a32[i] - a12[i] * l31) / u22;
    const double u23 = a23[i] - l21 * a13[i];
    const double u33 = (a33[i] - l31 * a13[i]) - u23 * l32;
    a21[i] = l21, a31[i] = l31, a22[i] = u22, a32[i] = l32, a23[i] = u23, a33[i] = u33;
  }
  for (int32_t k = 1; k <= 3; ++k) {
    double *b1 = at(B, 1, k), *b2 = at(B, 2, k), *b3 = at(B, 3, k);
    for (int32_t i = i1 - 1; i < i2; ++i) {
      const double y2 = b2[i] - a21[i] * b1[i];
      const double y3 = (b3[i] - a31[i] * b1[i]) - a32[i] * y2;
      const double x3 = y3 / a33[i];
      const double x2 = (y2 - a23[i] * x3) / a22[i];
      const double x1 = ((b1[i] - a13[i] * x3) - a12[i] * x2) / a11[i];
      b1[i] = x1, b2[i] = x2, b3[i] = x3;
    }
  }
}

bool EXPDIM(int32_t ia, int32_t ie, int32_t iel0, const int32_t* list, WorkRows<const double> A,
            WorkRows<double> expA, WorkRows<double> dexpA, const ExpWork& w) {
  if (ie < ia) return false;
  const WorkRows<double>& w9 = w.w9;
  const WorkRows<double>& w10 = w.w10;
  const WorkRows<double>& w11 = w.w11;
  // 1. Spectral data.
  for (int32_t i = ia; i <= ie; ++i) {
    const double a11 = A(i, 1), a22 = A(i, 2), a12 = A(i, 4);
    const double tr = a11 + a22, q = 4.0 * a12 * a12, disc = (a11 - a22) * (a11 - a22) + q;
    const double s = std::sqrt(disc), discr = disc > 1.0e-8 ? disc : 1.0e-8, r = std::sqrt(discr);
    w11(i, 1) = tr, w11(i, 2) = q, w11(i, 3) = s, w11(i, 4) = discr;
    w9(i, 3) = (tr + s) / 2, w9(i, 4) = (tr - s) / 2, w9(i, 9) = r;
    w10(i, 2) = (tr - r) / 2, w10(i, 3) = (tr + r) / 2;
  }
  // 2. Exponent guard: the first point whose largest exponent reaches 20 (or is not a number).
  for (int32_t i = ia; i <= ie; ++i) {
    const double b = std::max({w9(i, 3), w9(i, 4), w9(i, 9), w10(i, 2), w10(i, 3)});
    const bool finite = std::isfinite(w9(i, 3)) && std::isfinite(w9(i, 4)) && std::isfinite(w9(i, 9));
    if (!(b < 20.0) || !finite) {
      ELWARN(5, "EXPDIM", iel0 + list[i - 1] - 1);
      return true;
    }
  }
  // 3. Exponentials.
  for (int32_t i = ia; i <= ie; ++i) {
    const double r = w9(i, 9), delta = A(i, 2) - A(i, 1);
    w9(i, 6) = delta, w9(i, 7) = delta + r, w9(i, 8) = delta - r;
    w10(i, 1) = std::exp(r);
    w10(i, 3) = std::exp(w10(i, 3));
    w10(i, 2) = std::exp(w10(i, 2));
    w9(i, 2) = std::exp(w9(i, 4));
    w9(i, 9) = r * r;
  }
  for (int32_t i = ia; i <= ie; ++i) {
    const double a11 = A(i, 1), a22 = A(i, 2), c = A(i, 4);
    const double l1 = w9(i, 3), l2 = w9(i, 4), E2 = w9(i, 2), d = l1 - l2;
    // 4. Divided difference; 5. r^3.
    const bool near = !(std::fabs(d) > 1.0e-6);
    const double f = near ? E2 * (1 + d / 2 + d * d / 6 + d * d * d / 24 + d * d * d * d / 120 + d * d * d * d * d / 720)
                          : (std::exp(l1) - E2) / d;
    w9(i, 1) = f;
    const double r2 = w9(i, 9), r3 = std::sqrt(r2 * r2 * r2), r = std::sqrt(r2);
    w9(i, 5) = r3;
    // 6. Sylvester form.
    expA(i, 1) = E2 + f * (a11 - l2);
    expA(i, 2) = E2 + f * (a22 - l2);
    expA(i, 4) = f * c;
    // 7. Derivative.
    if (near) {
      // First order about the mean m: D = e^m D0(A - m I), exact at A = a I.
      const double m = (a11 + a22) * 0.5, em = std::exp(m), b11 = a11 - m, b22 = a22 - m;
      dexpA(i, 1) = em * (1 + b11);
      dexpA(i, 2) = em * (1 + b22);
      dexpA(i, 3) = em * (0.5 + (b11 + b22) * 0.25);
      dexpA(i, 4) = 0.0;
      dexpA(i, 5) = em * (0.5 * c);
      dexpA(i, 6) = em * (0.5 * c);
      continue;
    }
    const double delta = w9(i, 6), P = w9(i, 7), M = w9(i, 8), er = w10(i, 1), e2 = w10(i, 2), e1 = w10(i, 3);
    dexpA(i, 1) = e2 * P * delta / (2 * r3) - e2 * P / (2 * r2) - e1 * M / (2 * r2) - e1 * M * delta / (2 * r3) +
                  e2 * P * P / (4 * r2) + e1 * M * M / (4 * r2);
    dexpA(i, 2) = e1 * P / (2 * r2) - e1 * P * delta / (2 * r3) + e2 * M / (2 * r2) + e2 * M * delta / (2 * r3) +
                  e1 * P * P / (4 * r2) + e2 * M * M / (4 * r2);
    dexpA(i, 3) = 0.5 * (4 * c * c * e1 / r2 - 2 * c * c * e2 * (er - 1) / r2 + e2 * (er - 1) / r -
                         4 * c * c * e2 * (er - 1) / r3);
    dexpA(i, 4) = e2 * P / (2 * r2) - e2 * P * delta / (2 * r3) + e1 * M / (2 * r2) + e1 * M * delta / (2 * r3) -
                  e2 * P * M / (4 * r2) - e1 * P * M / (4 * r2);
    dexpA(i, 5) = 0.5 * (2 * c * e2 / r2 + 2 * c * e1 / r2 - c * e2 * P / r2 - 2 * c * e2 * P / r3 - c * e1 * M / r2 +
                         2 * c * e1 * M / r3);
    dexpA(i, 6) = 0.5 * (2 * c * e2 / r2 + 2 * c * e1 / r2 + c * e1 * P / r2 - 2 * c * e1 * P / r3 + c * e2 * M / r2 +
                         2 * c * e2 * M / r3);
  }
  return false;
}

}  // namespace kovran::membrane
