// The inverse plastic gradient of the finite-strain laws as a point's history holds it: nine
// values 11, 22, 33, 12, 13, 23, 21, 31, 32, at FIRST, FIRST + N, ... of a block array.
//   gradientAt    the 3x3 matrix of point I
//   pushForward   S = P S-bar P^T of a symmetric S-bar (11, 22, 33, 12, 13, 23)
#pragma once

#include <cstdint>

namespace kovran {

struct Gradient3 {
  double m[3][3];
};

inline Gradient3 gradientAt(const double* first, int64_t n, int64_t i) {
  auto v = [&](int k) { return first[n * (k - 1) + i]; };
  return {{{v(1), v(4), v(5)}, {v(7), v(2), v(6)}, {v(8), v(9), v(3)}}};
}

inline void pushForward(const Gradient3& g, const double s[6], double out[6]) {
  const auto& P = g.m;
  const double S[3][3] = {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}};
  double PS[3][3];
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) PS[x][y] = P[x][0] * S[0][y] + P[x][1] * S[1][y] + P[x][2] * S[2][y];
  auto v = [&](int x, int y) { return PS[x][0] * P[y][0] + PS[x][1] * P[y][1] + PS[x][2] * P[y][2]; };
  out[0] = v(0, 0), out[1] = v(1, 1), out[2] = v(2, 2), out[3] = v(0, 1), out[4] = v(0, 2), out[5] = v(1, 2);
}

}  // namespace kovran
