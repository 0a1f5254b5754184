#include "Element/common/order5_solver.h"
#include "Model/point_lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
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

namespace {

// K(n, 36) of 6x6 blocks (row-major here), row and column 6 filled with noise.
std::vector<double> pack6(const std::vector<std::array<std::array<double, 5>, 5>>& b, int n) {
  std::vector<double> k(size_t(36 * n), 0.0);
  for (size_t p = 0; p < b.size(); ++p)
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c)
        k[(r + 6 * c) * n + p] = r < 5 && c < 5 ? b[p][r][c] : 1e3 * (r + 1) - 7.0 * (c + 1);
  return k;
}

using Block5 = std::array<std::array<double, 5>, 5>;

Block5 block5(const double d[5]) {
  Block5 b{};
  for (int r = 0; r < 5; ++r) b[r][r] = d[r];
  return b;
}

}  // namespace

TEST(Vsinv5, IdentityDiagonalAndGeneralBlocks) {
  const double one[5] = {1, 1, 1, 1, 1}, d[5] = {2, -4, 0.5, 8e5, 3e-3};
  std::vector<Block5> b = {block5(one), block5(d)};
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int p = 0; p < 20; ++p) {
    Block5 g{};
    for (auto& row : g)
      for (double& x : row) x = u(rng);
    for (int r = 0; r < 5; ++r) g[r][r] += 3.0 * (r % 2 ? -1 : 1);  // non-zero leading minors
    b.push_back(g);
  }
  const int n = int(b.size()) + 3;
  std::vector<double> k = pack6(b, n), r(size_t(36 * n), -5.0);
  VSINV5(n, 1, int(b.size()), k.data(), r.data());
  auto R = [&](int p, int i, int j) { return r[(i + 6 * j) * n + p]; };
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      EXPECT_EQ(R(0, i, j), i == j ? 1.0 : 0.0);
      EXPECT_EQ(R(1, i, j), i != j ? 0.0 : i < 5 ? 1.0 / d[i] : 1.0);
      for (int p = 0; p < int(b.size()); ++p)
        if (i == 5 || j == 5) EXPECT_EQ(R(p, i, j), i == j ? 1.0 : 0.0);
      for (int p = int(b.size()); p < n; ++p) EXPECT_EQ(R(p, i, j), 0.0);  // other points zero
    }
  // The identity's factors are the identity.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(k[(i + 6 * j) * n], i == j ? 1.0 : 0.0);
  for (int p = 2; p < int(b.size()); ++p)
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        double s = 0.0;
        for (int m = 0; m < 5; ++m) s += b[p][i][m] * R(p, m, j);
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << p;
      }
}

TEST(Vsinv5, ColumnSixOfTheMatrixIsNotRead) {
  const double d[5] = {2, 3, 4, 5, 6};
  std::vector<double> k = pack6({block5(d)}, 1), k2 = k;
  for (int c = 0; c < 6; ++c) k2[5 + 6 * c] = k2[c + 6 * 5] = NAN;
  std::vector<double> r(36), r2(36);
  VSINV5(1, 1, 1, k.data(), r.data());
  VSINV5(1, 1, 1, k2.data(), r2.data());
  EXPECT_EQ(r, r2);
  for (int c = 0; c < 6; ++c) EXPECT_TRUE(std::isnan(k2[5 + 6 * c]));  // and not written
}

TEST(Vsinv5, EmptyRangeOnlyClears) {
  const double d[5] = {2, 3, 4, 5, 6};
  std::vector<double> k = pack6({block5(d), block5(d)}, 2), before = k, r(72, 9.0);
  VSINV5(2, 2, 1, k.data(), r.data());
  EXPECT_EQ(k, before);
  for (double x : r) EXPECT_EQ(x, 0.0);
}

// A zero pivot (no pivot search) spoils its own point only.
TEST(Vsinv5, ZeroPivotSpoilsOnlyItsPoint) {
  const double d[5] = {2, 3, 4, 5, 6}, z[5] = {0, 3, 4, 5, 6};
  std::vector<double> k = pack6({block5(d), block5(z), block5(d)}, 3), r(36 * 3);
  VSINV5(3, 1, 3, k.data(), r.data());
  bool nonFinite = false;
  for (int c = 0; c < 36; ++c) {
    nonFinite = nonFinite || !std::isfinite(r[c * 3 + 1]);
    EXPECT_EQ(r[c * 3], r[c * 3 + 2]);
    EXPECT_TRUE(std::isfinite(r[c * 3]));
  }
  EXPECT_TRUE(nonFinite);
}
