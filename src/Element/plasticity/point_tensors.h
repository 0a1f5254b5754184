// 3 x 3 tensors of one point in the block arrays of the isotropic law (point index
// innermost, leading dimension NV; row k is the point, 0-based).
//   general tensors   9 columns in the order 11 22 33 12 13 23 21 31 32
//   symmetric tensors 6 columns in the order 11 22 33 12 13 23
#pragma once
#include <cstdint>

namespace kovran::pointtensor {

inline constexpr int kSymI[6] = {0, 1, 2, 0, 0, 1}, kSymJ[6] = {0, 1, 2, 1, 2, 2};

inline void general(const double* g, int64_t nv, int64_t k, double m[3][3]) {
  m[0][0] = g[0 * nv + k];
  m[1][1] = g[1 * nv + k];
  m[2][2] = g[2 * nv + k];
  m[0][1] = g[3 * nv + k];
  m[0][2] = g[4 * nv + k];
  m[1][2] = g[5 * nv + k];
  m[1][0] = g[6 * nv + k];
  m[2][0] = g[7 * nv + k];
  m[2][1] = g[8 * nv + k];
}
inline void putGeneral(double* g, int64_t nv, int64_t k, const double m[3][3]) {
  g[0 * nv + k] = m[0][0];
  g[1 * nv + k] = m[1][1];
  g[2 * nv + k] = m[2][2];
  g[3 * nv + k] = m[0][1];
  g[4 * nv + k] = m[0][2];
  g[5 * nv + k] = m[1][2];
  g[6 * nv + k] = m[1][0];
  g[7 * nv + k] = m[2][0];
  g[8 * nv + k] = m[2][1];
}
inline void symmetric(const double* s, int64_t nv, int64_t k, double m[3][3]) {
  for (int c = 0; c < 6; ++c) m[kSymI[c]][kSymJ[c]] = m[kSymJ[c]][kSymI[c]] = s[c * nv + k];
}

}  // namespace kovran::pointtensor
