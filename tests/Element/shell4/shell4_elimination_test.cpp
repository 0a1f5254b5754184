#include <gtest/gtest.h>

#include <vector>

#include "Element/shell4/shell4_components.h"
#include "Element/shell4/shell4_tangents.h"

using namespace kovran;
using namespace kovran::shell4;

namespace {

// A(nblk, 32) with point p's left block L and right block R (row-major 4x4 here).
void put(std::vector<double>& a, int nblk, int p, const double L[4][4], const double R[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[(mat4(r + 1, c + 1) - 1) * nblk + p] = L[r][c];
      a[(16 + mat4(r + 1, c + 1) - 1) * nblk + p] = R[r][c];
    }
}
double right(const std::vector<double>& a, int nblk, int p, int r, int c) {
  return a[(16 + mat4(r + 1, c + 1) - 1) * nblk + p];
}

}  // namespace

TEST(Velim4, InverseDiagonalAndUntouchedRows) {
  const double I[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  double L[4][4], D[4][4] = {{2, 0, 0, 0}, {0, -4, 0, 0}, {0, 0, 0.5, 0}, {0, 0, 0, 8}}, R[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      L[r][c] = (r == c ? 3.0 : 0.0) + 1.0 / (1 + r + 2 * c);
      R[r][c] = r - 2.0 * c + 0.25;
    }
  const int nblk = 4;
  std::vector<double> a(size_t(32 * nblk), 9.0);
  put(a, nblk, 0, L, I);
  put(a, nblk, 1, D, R);
  put(a, nblk, 2, I, R);
  VELIM4(nblk, 3, a.data());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double li = 0.0;  // (L L^-1)(r, c)
      for (int m = 0; m < 4; ++m) li += L[r][m] * right(a, nblk, 0, m, c);
      EXPECT_NEAR(li, r == c ? 1.0 : 0.0, 1e-15);
      EXPECT_EQ(right(a, nblk, 1, r, c), R[r][c] / D[r][r]);
      EXPECT_EQ(right(a, nblk, 2, r, c), R[r][c]);
    }
  for (int k = 0; k < 32; ++k) EXPECT_EQ(a[k * nblk + 3], 9.0);
  std::vector<double> b = a;
  VELIM4(nblk, 0, b.data());
  EXPECT_EQ(a, b);
}
