// METR32 and DEPS32: the operators as derivatives of half the metric (central
// differences in every unknown), their special cases, and the metric at rest.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Element/shell3/shell3_geometry.h"
#include "Element/shell3/shell3_kinematics.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell_common/thickness_points.h"
#include "support/shell_mesh.h"

namespace kovran::test {
namespace {

using namespace kovran::shell3;

// A block's geometry, metric and operators from current nodal values.
struct PointBlock {
  int32_t ld, nel;
  std::vector<double> curv, th, sgrad, wk, z;
  PointBlock(int32_t l, int32_t n)
      : ld(l), nel(n), curv(size_t(l) * 21), th(size_t(n), 1.0), sgrad(size_t(n) * 6), wk(size_t(l) * kWorkColumns),
        z(size_t(n), 0.0) {}
  double& x(int32_t e, int32_t slot) { return curv[size_t(e - 1) + size_t(ld) * size_t(slot - 1)]; }
  double& w(int32_t e, int32_t c) { return wk[size_t(e - 1) + size_t(ld) * size_t(c - 1)]; }
  double* col(const Range& r) { return wk.data() + size_t(ld) * size_t(r.first - 1); }
  TrianglePointInput input() {
    return {col(kWorkCornerDirectors), col(kWorkCornerExtraValues), col(kWorkMidTangents), col(kWorkDirectorGradients),
            col(kWorkExtraGradient)};
  }
  void geometry() {
    TRIGEO(curv.data(), ld, th.data(), sgrad.data(), nel,
           {col(kWorkMidCornerCoords), col(kWorkCornerDirectors), col(kWorkCornerExtraValues), col(kWorkMidTangents),
            col(kWorkDirectorGradients), col(kWorkExtraGradient), col(kWorkNormal)});
  }
  void metric(int32_t ngaus, int32_t p) {
    geometry();
    METR32(nel, ld, ngaus, p, z.data(), th.data(), input(), col(kWorkPointMetric));
  }
  void operators(int32_t ngaus, int32_t p) {
    geometry();
    DEPS32(nel, ld, ngaus, p, sgrad.data(), z.data(), th.data(), input(),
           {col(kWorkTransStrainOp), col(kWorkDirStrainOp), col(kWorkExtraStrainOp), col(kWorkDirThickOp),
            col(kWorkExtraThickOp)});
  }
  // Operator entry of strain component s (11, 22, 33, 12, 13, 23 as 1..6) and unknown q.
  double op(int32_t e, int32_t s, int32_t q) {
    static constexpr int32_t kRow[7] = {0, 1, 2, 0, 3, 4, 5};
    if (q > 18) {
      const int32_t c = q - 18;
      return s == 3 ? w(e, kWorkExtraThickOp.first + c - 1) : w(e, kWorkExtraStrainOp.first + 3 * (kRow[s] - 1) + c - 1);
    }
    const int32_t corner = (q - 1) / 6 + 1, r = (q - 1) % 6, j = 3 * (corner - 1) + r % 3 + 1;
    if (r < 3) return s == 3 ? 0.0 : w(e, kWorkTransStrainOp.first + 9 * (kRow[s] - 1) + j - 1);
    return s == 3 ? w(e, kWorkDirThickOp.first + j - 1) : w(e, kWorkDirStrainOp.first + 9 * (kRow[s] - 1) + j - 1);
  }
  // Moves unknown q of element e by h: mid-surface (both face nodes), director (faces
  // apart by h t), extra value.
  void move(int32_t e, int32_t q, double h) {
    if (q > 18) {
      x(e, nodalExtra(q - 18)) += h;
      return;
    }
    const int32_t c = (q - 1) / 6 + 1, r = (q - 1) % 6, k = r % 3 + 1;
    const double t = th[size_t(e - 1)];
    if (r < 3) {
      x(e, nodal(c, k)) += h, x(e, nodal(c + 3, k)) += h;
    } else {
      x(e, nodal(c, k)) -= h * t / 2, x(e, nodal(c + 3, k)) += h * t / 2;
    }
  }
};

// Seeded random current configurations with extra values, 7 elements in a block of 16.
PointBlock randomBlock(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  PointBlock b(16, 7);
  for (int32_t e = 1; e <= 7; ++e) {
    b.th[size_t(e - 1)] = 0.1 + 0.05 * (e % 3);
    const double t = b.th[size_t(e - 1)];
    const double corner[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int c = 1; c <= 3; ++c) {
      const double m[3] = {corner[c - 1][0] + 0.2 * u(rng), corner[c - 1][1] + 0.2 * u(rng), 0.2 * u(rng)};
      double d[3] = {0.2 * u(rng), 0.2 * u(rng), 1 + 0.1 * u(rng)};
      for (int k = 1; k <= 3; ++k) {
        b.x(e, nodal(c, k)) = m[k - 1] - d[k - 1] * t / 2;
        b.x(e, nodal(c + 3, k)) = m[k - 1] + d[k - 1] * t / 2;
      }
      b.x(e, nodalExtra(c)) = 2.0 * u(rng);
      for (int a = 1; a <= 2; ++a) b.sgrad[size_t(e - 1) + 7 * size_t(shapeDeriv(c, a) - 1)] = u(rng);
    }
  }
  return b;
}

TEST(Shell3Kinematics, OperatorsAreDerivativesOfHalfTheMetric) {
  struct Rule {
    bool simpson;
    int32_t n;
  };
  std::vector<Rule> rules;
  for (int32_t n = 1; n <= 10; ++n) rules.push_back({false, n});
  for (int32_t n : {3, 5, 11}) rules.push_back({true, n});
  const std::pair<int32_t, int32_t> points[] = {{1, 1}, {3, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 2}, {4, 3}, {4, 4}};
  PointBlock b = randomBlock(17);
  const double h = 1e-6;
  double worst = 0.0;
  for (const Rule& r : rules) {
    const ThicknessPoints tp = thicknessPoints(r.n, r.simpson);
    for (int32_t k = 1; k <= tp.n; ++k) {
      for (int32_t e = 1; e <= b.nel; ++e) b.z[size_t(e - 1)] = tp.z(k, b.th[size_t(e - 1)]);
      for (const auto& [ngaus, p] : points) {
        b.operators(ngaus, p);
        std::vector<double> ops(size_t(b.nel) * 6 * 21);
        for (int32_t e = 1; e <= b.nel; ++e)
          for (int32_t s = 1; s <= 6; ++s)
            for (int32_t q = 1; q <= 21; ++q) ops[size_t(((e - 1) * 6 + s - 1) * 21 + q - 1)] = b.op(e, s, q);
        for (int32_t q = 1; q <= 21; ++q) {
          std::vector<double> plus(size_t(b.nel) * 6), minus(plus.size());
          for (int sign : {1, -1}) {
            for (int32_t e = 1; e <= b.nel; ++e) b.move(e, q, sign * h);
            b.metric(ngaus, p);
            for (int32_t e = 1; e <= b.nel; ++e)
              for (int32_t s = 1; s <= 6; ++s)
                (sign > 0 ? plus : minus)[size_t((e - 1) * 6 + s - 1)] = 0.5 * b.w(e, kWorkPointMetric.first + s - 1);
            for (int32_t e = 1; e <= b.nel; ++e) b.move(e, q, -sign * h);
          }
          for (int32_t e = 1; e <= b.nel; ++e)
            for (int32_t s = 1; s <= 6; ++s) {
              const size_t i = size_t((e - 1) * 6 + s - 1);
              const double fd = (plus[i] - minus[i]) / (2 * h), an = ops[i * 21 + size_t(q - 1)];
              const double err = std::fabs(fd - an) / (1.0 + std::fabs(an));
              worst = std::max(worst, err);
              EXPECT_LT(err, 1e-7) << (r.simpson ? "Simpson " : "Gauss ") << r.n << " layer " << k << " rule " << ngaus
                                   << " point " << p << " element " << e << " component " << s << " unknown " << q;
            }
        }
      }
    }
  }
  EXPECT_LT(worst, 1e-7);
}

TEST(Shell3Kinematics, SpecialCasesOfTheOperators) {
  PointBlock b = randomBlock(5);
  auto snapshot = [&](int32_t ngaus, int32_t p) {
    b.operators(ngaus, p);
    std::vector<double> v;
    for (const Range& r : {kWorkTransStrainOp, kWorkDirStrainOp, kWorkExtraStrainOp, kWorkDirThickOp, kWorkExtraThickOp})
      for (int32_t c = r.first; c <= r.last(); ++c)
        for (int32_t e = 1; e <= b.nel; ++e) v.push_back(b.w(e, c));
    return v;
  };
  // On the faces the in-plane rows of the extra values vanish; at z = 0 their thickness row.
  for (double side : {-0.5, 0.5}) {
    for (int32_t e = 1; e <= b.nel; ++e) b.z[size_t(e - 1)] = side * b.th[size_t(e - 1)];
    b.operators(3, 2);
    for (int32_t e = 1; e <= b.nel; ++e)
      for (int32_t c = 0; c < 9; ++c) EXPECT_EQ(b.w(e, kWorkExtraStrainOp.first + c), 0.0) << side << " " << e << " " << c;
  }
  std::fill(b.z.begin(), b.z.end(), 0.0);
  b.operators(4, 1);
  for (int32_t e = 1; e <= b.nel; ++e)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(b.w(e, kWorkExtraThickOp.first + c), 0.0);
  for (int32_t e = 1; e <= b.nel; ++e) b.z[size_t(e - 1)] = 0.3 * b.th[size_t(e - 1)];
  // The centroid of the four-point rule is the one-point rule, bit for bit.
  EXPECT_EQ(snapshot(4, 4), snapshot(1, 1));
  // Rule 3: the transverse-shear rows (E13, E23) are those of the centre at every point.
  std::vector<double> shear[3];
  for (int32_t p = 1; p <= 3; ++p) {
    b.operators(3, p);
    for (const Range& r : {kWorkTransStrainOp, kWorkDirStrainOp})
      for (int32_t c = r.first + 27; c <= r.last(); ++c)
        for (int32_t e = 1; e <= b.nel; ++e) shear[p - 1].push_back(b.w(e, c));
    for (int32_t c = kWorkExtraStrainOp.first + 9; c <= kWorkExtraStrainOp.last(); ++c)
      for (int32_t e = 1; e <= b.nel; ++e) shear[p - 1].push_back(b.w(e, c));
  }
  EXPECT_EQ(shear[0], shear[1]);
  EXPECT_EQ(shear[0], shear[2]);
  // The in-plane axes swapped: rows E11 / E22 and E13 / E23 swap, E12 stays.
  b.operators(3, 1);
  std::vector<double> before(b.wk);
  for (int32_t e = 1; e <= b.nel; ++e)
    for (int c = 1; c <= 3; ++c)
      std::swap(b.sgrad[size_t(e - 1) + 7 * size_t(shapeDeriv(c, 1) - 1)], b.sgrad[size_t(e - 1) + 7 * size_t(shapeDeriv(c, 2) - 1)]);
  b.operators(3, 1);
  auto at = [&](const std::vector<double>& v, int32_t e, int32_t c) { return v[size_t(e - 1) + 16 * size_t(c - 1)]; };
  const int32_t swapRow[5] = {1, 0, 2, 4, 3};
  for (int32_t e = 1; e <= b.nel; ++e)
    for (int32_t r = 0; r < 5; ++r) {
      for (const Range& g : {kWorkTransStrainOp, kWorkDirStrainOp})
        for (int32_t j = 0; j < 9; ++j)
          EXPECT_EQ(at(b.wk, e, g.first + 9 * r + j), at(before, e, g.first + 9 * swapRow[r] + j)) << g.name << r << j;
      for (int32_t j = 0; j < 3; ++j)
        EXPECT_EQ(at(b.wk, e, kWorkExtraStrainOp.first + 3 * r + j), at(before, e, kWorkExtraStrainOp.first + 3 * swapRow[r] + j));
    }
}

TEST(Shell3Kinematics, UndeformedElementHasTheIdentityMetric) {
  shellDataBase();
  freshDataFields(200000);
  triangleBodies({{"SHEET", 4, {1, 0, 0}}});
  const int32_t itshl1 = vars::intVar("ELEMTYP:ITSHL1").get();
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-0.2, 0.2);
  TriangleShellBlock s(16, 4, itshl1);
  for (int32_t e = 1; e <= 4; ++e)
    s.flat(e, {{{u(rng), u(rng)}, {1 + u(rng), u(rng)}, {u(rng), 1 + u(rng)}}}, 0.05 * e, u(rng));
  ASSERT_FALSE(s.init().failed());
  PointBlock b(16, 4);
  b.th = s.th;
  for (int32_t e = 1; e <= 4; ++e)
    for (int32_t n = 1; n <= 6; ++n)
      for (int32_t k = 1; k <= 3; ++k) b.x(e, nodal(n, k)) = s.ref(e, n, k);
  b.sgrad.assign(s.out.begin(), s.out.begin() + 4 * 6);
  const ThicknessPoints tp = thicknessPoints(5, true);
  for (int32_t k = 1; k <= tp.n; ++k) {
    for (int32_t e = 1; e <= 4; ++e) b.z[size_t(e - 1)] = tp.z(k, b.th[size_t(e - 1)]);
    for (int32_t p = 1; p <= 4; ++p) {
      b.metric(4, p);
      for (int32_t e = 1; e <= 4; ++e)
        for (int32_t c = 1; c <= 6; ++c) EXPECT_NEAR(b.w(e, kWorkPointMetric.first + c - 1), c <= 3 ? 1.0 : 0.0, 1e-15);
    }
  }
}

}  // namespace
}  // namespace kovran::test
