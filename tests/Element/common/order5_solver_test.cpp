#include "Element/common/order5_solver.h"
#include "Model/point_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kovran;

namespace {

// T(n, 30) of points, each a 5x5 matrix (row-major here) and a right-hand side.
struct System {
  double M[5][5];
  double b[5];
};

std::vector<double> pack(const std::vector<System>& s, int n) {
  std::vector<double> t(size_t(30 * n), -7.0);
  for (size_t p = 0; p < s.size(); ++p)
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) t[(5 * c + r) * n + p] = s[p].M[r][c];
      t[(25 + r) * n + p] = s[p].b[r];
    }
  return t;
}

System diagonal(const double d[5], const double b[5]) {
  System s{};
  for (int r = 0; r < 5; ++r) s.M[r][r] = d[r], s.b[r] = b[r];
  return s;
}

System general() {
  System s{};
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) s.M[r][c] = 1.0 / (1 + r + c) + (r == c ? 2.0 : 0.0) + 0.1 * (c - r);
    s.b[r] = 1.0 - 0.3 * r;
  }
  return s;
}

}  // namespace

TEST(Vsolv5, TableOfSystems) {
  const double one[5] = {1, 1, 1, 1, 1}, b[5] = {3, -1, 0.5, 7, 1e-3}, d[5] = {2, -4, 0.5, 8, 3};
  const std::vector<System> s = {diagonal(one, b), diagonal(d, b), general()};
  const int n = 5;
  std::vector<double> t = pack(s, n);
  VSOLV5(n, 1, 3, t.data());
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(t[(25 + r) * n + 0], b[r]);  // identity: x = b exactly
    EXPECT_EQ(t[(25 + r) * n + 1], b[r] / d[r]);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(t[(5 * c + r) * n + 0], r == c ? 1.0 : 0.0);
  }
  // The general system: M x = b to rounding.
  const System& g = s[2];
  for (int r = 0; r < 5; ++r) {
    double ax = 0.0;
    for (int c = 0; c < 5; ++c) ax += g.M[r][c] * t[(25 + c) * n + 2];
    EXPECT_NEAR(ax, g.b[r], 1e-14);
  }
  // Rows past the range untouched.
  for (int k = 0; k < 30; ++k) EXPECT_EQ(t[k * n + 3], -7.0);
}

TEST(Vsolv5, ZeroFirstPivotSpoilsOnlyItsPoint) {
  System perm{};
  const int to[5] = {1, 0, 2, 4, 3};
  for (int r = 0; r < 5; ++r) perm.M[r][to[r]] = 1.0, perm.b[r] = r + 1.0;
  const std::vector<System> s = {general(), perm, general()};
  const int n = 3;
  std::vector<double> t = pack(s, n), alone = pack({general()}, 1);
  VSOLV5(n, 1, 3, t.data());
  VSOLV5(1, 1, 1, alone.data());
  bool anyNonFinite = false;
  for (int r = 0; r < 5; ++r) {
    anyNonFinite = anyNonFinite || !std::isfinite(t[(25 + r) * n + 1]);
    EXPECT_EQ(t[(25 + r) * n + 0], alone[25 + r]);
    EXPECT_EQ(t[(25 + r) * n + 2], alone[25 + r]);
  }
  EXPECT_TRUE(anyNonFinite);
}

TEST(Vsolv5, EmptyAndSingleRanges) {
  const std::vector<System> s = {general(), general(), general()};
  const int n = 3;
  std::vector<double> t = pack(s, n);
  const std::vector<double> before = t;
  VSOLV5(n, 3, 2, t.data());
  EXPECT_EQ(t, before);
  VSOLV5(n, 2, 2, t.data());
  for (int k = 0; k < 30; ++k) {
    EXPECT_EQ(t[k * n + 0], before[k * n + 0]);
    EXPECT_EQ(t[k * n + 2], before[k * n + 2]);
  }
}

// One point, or a pair of points in lanes, in registers gives the bits of the same point in
// a block, zero pivot included.
TEST(Vsolv5, SinglePointSolveMatchesTheBlock) {
  System perm{}, scaled = general();
  const int to[5] = {1, 0, 2, 4, 3};
  for (int r = 0; r < 5; ++r) perm.M[r][to[r]] = 1.0, perm.b[r] = r + 1.0;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) scaled.M[r][c] *= (r == 4 ? 3e-3 : 2.1e5) * (c == 4 ? 7e4 : 1.0) / 3.0;
  const std::vector<System> s = {general(), perm, scaled};
  const int n = int(s.size());
  std::vector<double> t = pack(s, n);
  VSOLV5(n, 1, n, t.data());
  for (int p = 0; p < n; ++p) {
    std::vector<double> one = pack({s[size_t(p)]}, 1);
    solve5(one.data());
    for (int r = 0; r < 5; ++r) {
      const double a = t[(25 + r) * n + p], b = one[25 + r];
      EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << p << " " << r;
    }
  }
  for (int p = 0; p + 1 < n; ++p) {
    const std::vector<double> two = pack({s[size_t(p)], s[size_t(p + 1)]}, 2);
    lanes::Pair v[30];
    for (int k = 0; k < 30; ++k) v[k] = lanes::load<lanes::Pair>(two.data() + 2 * k, 0);
    solve5(v);
    for (int r = 0; r < 5; ++r)
      for (int l = 0; l < 2; ++l) {
        const double a = t[(25 + r) * n + p + l], b = v[25 + r][l];
        EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << p << " " << r << " " << l;
      }
  }
}
