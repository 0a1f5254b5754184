// 3 x 3 tensors of one point in the block arrays of the laws (point index innermost,
// leading dimension NV; row k is the point, 0-based).
//   general tensors   9 columns in the order 11 22 33 12 13 23 21 31 32
//   symmetric tensors 6 columns in the order 11 22 33 12 13 23
//   product       C = A B
//   symmetricProduct  the six values of A B for symmetric A, B that commute (powers of
//                 one tensor, a square)
//   pushForward   S = P S-bar P^T of a symmetric S-bar (its six values)
//   gatherRows / scatterRows  COLS columns between a block array and the packed rows of
//                 the points of LIST (1-based block indices, COUNT of them)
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

inline void product(const double a[3][3], const double b[3][3], double c[3][3]) {
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) c[x][y] = a[x][0] * b[0][y] + a[x][1] * b[1][y] + a[x][2] * b[2][y];
}

// Row k of the general tensor OUT := A W, A general, W symmetric (the laws' update of
// their pull-back by the return's factor).
inline void rightProduct(const double* a, const double* w, double* out, int64_t nv, int64_t k) {
  double A[3][3], W[3][3], C[3][3];
  general(a, nv, k, A);
  symmetric(w, nv, k, W);
  product(A, W, C);
  putGeneral(out, nv, k, C);
}

inline void symmetricProduct(const double a[6], const double b[6], double o[6]) {
  o[0] = a[0] * b[0] + a[3] * b[3] + a[4] * b[4];
  o[1] = a[3] * b[3] + a[1] * b[1] + a[5] * b[5];
  o[2] = a[4] * b[4] + a[5] * b[5] + a[2] * b[2];
  o[3] = a[0] * b[3] + a[3] * b[1] + a[4] * b[5];
  o[4] = a[0] * b[4] + a[3] * b[5] + a[4] * b[2];
  o[5] = a[3] * b[4] + a[1] * b[5] + a[5] * b[2];
}

inline void pushForward(const double P[3][3], const double s[6], double out[6]) {
  const double S[3][3] = {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}};
  double PS[3][3];
  product(P, S, PS);
  auto v = [&](int x, int y) { return PS[x][0] * P[y][0] + PS[x][1] * P[y][1] + PS[x][2] * P[y][2]; };
  out[0] = v(0, 0), out[1] = v(1, 1), out[2] = v(2, 2), out[3] = v(0, 1), out[4] = v(0, 2), out[5] = v(1, 2);
}

inline void gatherRows(double* packed, const double* block, int64_t nv, int32_t count, const int32_t* list, int cols) {
  for (int c = 0; c < cols; ++c)
    for (int32_t k = 0; k < count; ++k) packed[c * nv + k] = block[c * nv + list[k] - 1];
}
inline void scatterRows(double* block, const double* packed, int64_t nv, int32_t count, const int32_t* list, int cols) {
  for (int c = 0; c < cols; ++c)
    for (int32_t k = 0; k < count; ++k) block[c * nv + list[k] - 1] = packed[c * nv + k];
}

}  // namespace kovran::pointtensor
