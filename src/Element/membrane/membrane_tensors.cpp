// Point kernels of the membrane's material model 1: 3 x 3 block inversion, in-plane
// tensor exponential.
#include "Element/membrane/membrane_tensors.h"

#include <algorithm>
#include <cmath>

#include "Element/common/element_warnings.h"
#include "Element/membrane/membrane_point_exp.h"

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
            WorkRows<double> expA, WorkRows<double> dexpA) {
  if (ie < ia) return false;
  // The exponent guard: the first point whose largest exponent reaches 20 (or is not a number).
  for (int32_t i = ia; i <= ie; ++i)
    if (guardFires(spectral(A(i, 1), A(i, 2), A(i, 4)))) {
      ELWARN(5, "EXPDIM", iel0 + list[i - 1] - 1);
      return true;
    }
  for (int32_t i = ia; i <= ie; ++i) {
    const double a11 = A(i, 1), a22 = A(i, 2), c = A(i, 4);
    const PointExp<double> x = pointExp(a11, a22, c, spectral(a11, a22, c));
    expA(i, 1) = x.e11, expA(i, 2) = x.e22, expA(i, 4) = x.e12;
    for (int32_t k = 1; k <= 6; ++k) dexpA(i, k) = x.d[k - 1];
  }
  return false;
}

}  // namespace kovran::membrane
