// Small algebra of the model-3 return mapping: the twelve entries of DIALU it reads and
// their product with a 6-vector, the double contraction with doubled shears, and the
// columns of the packed point arrays.
#pragma once

#include <cstdint>

#include "Element/plasticity/point_tensors.h"

namespace kovran::model3 {

inline constexpr double kSqrt6 = 2.449489742783178;

// Column K (1-based) of an NB-row array.
template <class T>
inline T* col(T* a, int64_t nb, int k) {
  return a + nb * (k - 1);
}

// a : b, shears counted twice.
inline double colon(const double a[6], const double b[6]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + 2.0 * (a[3] * b[3] + a[4] * b[4] + a[5] * b[5]);
}

// Square of a symmetric tensor.
inline void square(const double a[6], double q[6]) { pointtensor::symmetricProduct(a, a, q); }

inline double det(const double a[6]) {
  return a[0] * (a[1] * a[2] - a[5] * a[5]) - a[3] * (a[3] * a[2] - a[5] * a[4]) +
         a[4] * (a[3] * a[5] - a[1] * a[4]);
}

struct Dialu {
  double d11, d12, d13, d14, d22, d23, d24, d33, d34, d44, d55, d66;
  // From the 6x6 array stored by columns; only these entries are read.
  static Dialu of(const double* m) {
    auto d = [m](int r, int c) { return m[(r - 1) + 6 * (c - 1)]; };
    return {d(1, 1), d(1, 2), d(1, 3), d(1, 4), d(2, 2), d(2, 3), d(2, 4), d(3, 3), d(3, 4), d(4, 4), d(5, 5), d(6, 6)};
  }
  // The product with z, all six rows.
  void apply(const double z[6], double o[6]) const {
    o[0] = d11 * z[0] + d12 * z[1] + d13 * z[2] + 2.0 * d14 * z[3];
    o[1] = d12 * z[0] + d22 * z[1] + d23 * z[2] + 2.0 * d24 * z[3];
    o[2] = d13 * z[0] + d23 * z[1] + d33 * z[2] + 2.0 * d34 * z[3];
    o[3] = d14 * z[0] + d24 * z[1] + d34 * z[2] + 2.0 * d44 * z[3];
    o[4] = 2.0 * d55 * z[4];
    o[5] = 2.0 * d66 * z[5];
  }
  // The same with the third row replaced by -(o1 + o2) (a deviatoric image).
  void applyDeviatoric(const double z[6], double o[6]) const {
    apply(z, o);
    o[2] = -(o[0] + o[1]);
  }
};

}  // namespace kovran::model3
