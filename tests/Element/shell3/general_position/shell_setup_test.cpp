// Shell set-up of the general-position triangle: the undeformed state, modes and
// overlapping inputs, rigid motions, every variation against differences of the
// measures it varies, and the two statuses.
#include "Element/shell3/general_position/shell_setup.h"

#include "Element/shell3/general_position/setup_arrays.h"
#include "support/shell_mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace kovran::test {
namespace {

const double kDir[3] = {1, 0.3, 0.1};

TEST(TriangleSetup, TheUndeformedStateAndTheThreeModes) {
  const int32_t nb = 3, nel = 2;
  SetupArrays s11(nb), s22(nb), s44(nb);
  for (SetupArrays* s : {&s11, &s22, &s44})
    for (int32_t e = 0; e < nel; ++e) {
      std::mt19937 same(e + 7);
      const Sheet sh = randomSheet(same);
      element(*s, e, sh.m, sh.f, e == 0 ? 1.0 : 1.2);
    }

  EXPECT_EQ(s11.run(11, nel, kDir).status, 0);
  EXPECT_EQ(s22.run(22, nel, kDir).status, 0);
  EXPECT_EQ(s44.run(44, nel, kDir).status, 0);
  for (int32_t e = 0; e < nel; ++e) {
    SCOPED_TRACE(e);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(s22.at("CurvChange", e, c), 0.0);
    for (int c = 1; c <= 2; ++c) {
      EXPECT_EQ(s22.at("ShearChange", e, c), 0.0);
      EXPECT_EQ(s22.at("ShearQuadCur", e, c), 0.0);
      EXPECT_NEAR(s22.at("ShearLinCur", e, c), 0.0, 1e-14);
    }
    EXPECT_EQ(s22.at("StretchLin", e, 1), 0.0);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(s22.at("StretchNode", e, k), 1.0, 1e-15);
    EXPECT_NEAR(s22.at("StretchCur", e, 1), 1.0, 1e-15);
    const double t = s22.thick[size_t(e)];
    for (int c = 1; c <= 6; ++c) {
      EXPECT_EQ(s22.at("ShapeGradCtr", e, c), s22.at("ShapeGradCtr2", e, c));
      EXPECT_EQ(s22.at("ShearQuadOpExt", e, c), s22.at("ShapeGradCtr2", e, c) * (0.5 * (1.0 / (t * t))));
      EXPECT_EQ(s11.at("ShearQuadOpExt", e, c), s11.at("ShapeGrad", e, c));  // the copy of step 13
    }
    for (int c = 1; c <= 27; ++c) EXPECT_TRUE(std::isnan(s11.at("MembOpMid", e, c)));
  }
  // Modes 22 and 44: the same bits in every output; rows beyond NEL untouched.
  for (auto& [name, v] : s22.out)
    for (size_t i = 0; i < v.size(); ++i) {
      const double w = s44.out.at(name)[i];
      if (std::isnan(v[i]))
        EXPECT_TRUE(std::isnan(w)) << name << " " << i;
      else
        EXPECT_EQ(v[i], w) << name << " " << i;
      if (int32_t(i % size_t(nb)) >= nel) EXPECT_TRUE(std::isnan(v[i])) << name << " " << i;
    }
  EXPECT_EQ(std::memcmp(s22.shared.data(), s44.shared.data(), s22.shared.size() * sizeof(double)), 0);
}

// Inputs in the storage of the operators give the bits of separate arrays; a rigid
// rotation and translation of the current state keeps the measures.
TEST(TriangleSetup, OverlappingInputsAndARigidMotion) {
  std::mt19937 rng(2);
  const int32_t nb = 4, nel = 3;
  SetupArrays apart(nb), shared(nb, true), turned(nb);
  const Mat3 R = rotation(37.0 * std::acos(-1.0) / 180.0, {1, 2, 3});
  for (int32_t e = 0; e < nel; ++e) {
    Sheet sh = randomSheet(rng);
    put(apart, e, sh, 0.8 + 0.1 * e);
    put(shared, e, sh, 0.8 + 0.1 * e);
    for (auto* set : {&sh.cm, &sh.cf})
      for (auto& p : *set) {
        const Vec q = p;
        for (int i = 0; i < 3; ++i) p[size_t(i)] = R[size_t(i)][0] * q[0] + R[size_t(i)][1] * q[1] + R[size_t(i)][2] * q[2];
      }
    for (auto& p : sh.cm)
      for (int i = 0; i < 3; ++i) p[size_t(i)] += 3.0 + i;
    put(turned, e, sh, 0.8 + 0.1 * e);
  }
  for (SetupArrays* s : {&apart, &shared, &turned}) ASSERT_EQ(s->run(44, nel, kDir).status, 0);
  for (auto& [name, v] : apart.out) EXPECT_TRUE(std::equal(v.begin(), v.end(), shared.out.at(name).begin(),
                                                            [](double x, double y) { return x == y || (x != x && y != y); }))
      << name;
  for (int32_t e = 0; e < nel; ++e)
    for (int col = 1; col <= 45; ++col) EXPECT_EQ(apart.shared[size_t(col - 1) * nb + e], shared.shared[size_t(col - 1) * nb + e]);
  const std::vector<std::pair<std::string, int>> kept = {{"MetricCur", 3},   {"CurvChange", 3},  {"ShearChange", 2},
                                                         {"StretchNode", 3}, {"StretchCur", 1},  {"ShearLinCur", 2},
                                                         {"ShearQuadCur", 2}};
  for (const auto& [name, cols] : kept)
    for (int32_t e = 0; e < nel; ++e)
      for (int col = 1; col <= cols; ++col)
        EXPECT_NEAR(turned.at(name, e, col), apart.at(name, e, col), 1e-12) << name << " " << e << " " << col;
}

// The variations against central differences of the measures: by the current mid-surface
// coordinates (both face nodes moved), by the directors (the face nodes moved apart) and
// by the extra values.
TEST(TriangleSetup, EveryVariationIsTheDerivativeOfItsMeasure) {
  std::mt19937 rng(4);
  const int32_t nb = 2, nel = 2;
  std::vector<Sheet> sheets;
  const double thick[2] = {0.9, 1.3};
  for (int32_t e = 0; e < nel; ++e) sheets.push_back(randomSheet(rng));
  auto setup = [&](const std::vector<Sheet>& sh) {
    SetupArrays s(nb);
    for (int32_t e = 0; e < nel; ++e) put(s, e, sh[size_t(e)], thick[e]);
    EXPECT_EQ(s.run(22, nel, kDir).status, 0);
    return s;
  };
  // The measures of element e: metric/2 (two halves and the mixed term), kappa, gamma, and
  // n . d,alpha, n . dbar, the quadratic shear; then the first variations of the last two.
  auto measures = [&](SetupArrays& s, int32_t e) {
    std::vector<double> m;
    m.push_back(0.5 * s.at("MetricCur", e, 1));
    m.push_back(0.5 * s.at("MetricCur", e, 2));
    m.push_back(s.at("MetricCur", e, 3));
    for (int c = 1; c <= 3; ++c) m.push_back(s.at("CurvChange", e, c));
    for (int c = 1; c <= 2; ++c) m.push_back(s.at("ShearChange", e, c));
    for (int al = 1; al <= 2; ++al) {
      double v = 0;
      for (int c = 1; c <= 3; ++c) v += s.at("NormalCur", e, c) * s.at("DirGrad", e, al + 2 * (c - 1));
      m.push_back(v);
    }
    double v = 0;
    for (int c = 1; c <= 3; ++c) v += s.at("NormalCur", e, c) * s.at("DirMean", e, c);
    m.push_back(v);
    for (int al = 1; al <= 2; ++al) m.push_back(s.at("ShearQuadCur", e, al));
    for (int a = 1; a <= 9; ++a) {
      m.push_back(s.at("ShearOpMidZ", e, 1 + 2 * (a - 1)));
      m.push_back(s.at("ShearOpMidZ", e, 2 + 2 * (a - 1)));
      m.push_back(s.at("ThickOpMid", e, a));
    }
    return m;
  };
  SetupArrays base = setup(sheets);
  const double h = 1e-5, tol = 2e-7;
  for (int32_t e = 0; e < nel; ++e)
    for (int k = 1; k <= 3; ++k)
      for (int c = 1; c <= 3; ++c)
        for (int kind = 0; kind < 2; ++kind) {  // 0: mid-surface point, 1: director
          SCOPED_TRACE(::testing::Message() << e << " k" << k << " c" << c << " kind" << kind);
          std::vector<Sheet> plus = sheets, minus = sheets;
          (kind == 0 ? plus[size_t(e)].cm : plus[size_t(e)].cf)[size_t(k - 1)][size_t(c - 1)] += h;
          (kind == 0 ? minus[size_t(e)].cm : minus[size_t(e)].cf)[size_t(k - 1)][size_t(c - 1)] -= h;
          SetupArrays sp = setup(plus), sm = setup(minus);
          const std::vector<double> mp = measures(sp, e), mm = measures(sm, e);
          auto fd = [&](size_t i) { return (mp[i] - mm[i]) / (2 * h); };
          const int a = c + 3 * (k - 1);
          if (kind == 0) {
            for (int m = 1; m <= 3; ++m)
              EXPECT_NEAR(base.op("MembOpMid", e, m + 3 * (c - 1) + 9 * (k - 1)), fd(size_t(m - 1)), tol) << m;
            for (int m = 1; m <= 3; ++m)
              EXPECT_NEAR(base.op("BendOpMid", e, m + 3 * (c - 1) + 9 * (k - 1)), fd(size_t(2 + m)), tol);
            for (int m = 1; m <= 2; ++m)
              EXPECT_NEAR(base.op("ShearOpMid", e, m + 2 * (c - 1) + 6 * (k - 1)), fd(size_t(5 + m)), tol);
            for (int al = 1; al <= 2; ++al)
              EXPECT_NEAR(base.at("ShearOpMidZ", e, al + 2 * (a - 1)), fd(size_t(7 + al)), tol);
            EXPECT_NEAR(base.at("ThickOpMid", e, a), fd(10), tol);
            // Second variations: differences of the first ones.
            for (int b = 1; b <= 9; ++b) {
              const size_t at = size_t(13 + 3 * (b - 1));
              for (int al = 1; al <= 2; ++al)
                EXPECT_NEAR(base.at("ShearHessMid", e, al + 2 * (b - 1) + 18 * (a - 1)), fd(at + size_t(al - 1)), 1e-6)
                    << b;
              EXPECT_NEAR(base.at("ThickHessMid", e, b + 9 * (a - 1)), fd(at + 2), 1e-6) << b;
            }
          } else {
            for (int m = 1; m <= 3; ++m)
              EXPECT_NEAR(base.op("BendOpDir", e, m + 3 * (c - 1) + 9 * (k - 1)), fd(size_t(2 + m)), tol);
            for (int m = 1; m <= 2; ++m)
              EXPECT_NEAR(base.op("ShearOpDir", e, m + 2 * (c - 1) + 6 * (k - 1)), fd(size_t(5 + m)), tol);
            for (int al = 1; al <= 2; ++al)
              EXPECT_NEAR(base.at("ShearOpDirZ", e, al + 2 * (c - 1) + 6 * (k - 1)), fd(size_t(7 + al)), tol);
          }
        }
  // The extra values.
  for (int32_t e = 0; e < nel; ++e)
    for (int k = 1; k <= 3; ++k) {
      std::vector<Sheet> plus = sheets, minus = sheets;
      plus[size_t(e)].extra[size_t(k - 1)] += h;
      minus[size_t(e)].extra[size_t(k - 1)] -= h;
      SetupArrays sp = setup(plus), sm = setup(minus);
      for (int al = 1; al <= 2; ++al)
        EXPECT_NEAR(base.at("ShearQuadOpExt", e, al + 2 * (k - 1)),
                    (sp.at("ShearQuadCur", e, al) - sm.at("ShearQuadCur", e, al)) / (2 * h), 1e-8);
    }
}

TEST(TriangleSetup, APerpendicularDirectionStopsAndAFlippedDirectorIsReported) {
  const std::array<Vec, 3> flat{Vec{0, 0, 0}, Vec{1, 0, 0}, Vec{0, 1, 0}}, up{Vec{0, 0, 1}, Vec{0, 0, 1}, Vec{0, 0, 1}};
  const int32_t nb = 4, nel = 3;
  {
    SetupArrays s(nb);
    element(s, 0, {Vec{0, 0, 0}, Vec{1, 0, 0.2}, Vec{0, 1, 0.3}}, up, 1.0);
    for (int32_t e = 1; e < nel; ++e) element(s, e, flat, up, 1.0);
    const double normal[3] = {0, 0, 1};
    const SetupStatus st = s.run(22, nel, normal);
    EXPECT_EQ(st.status, 1);
    EXPECT_EQ(st.element, 2);
    EXPECT_EQ(s.at("ElemArea", 1, 1), 0.5);
    EXPECT_TRUE(std::isnan(s.at("ElemArea", 2, 1)));
    EXPECT_TRUE(std::isnan(s.at("ShapeGrad", 1, 1)));
    EXPECT_FALSE(std::isnan(s.at("MidCur", 2, 1)));  // step 2 complete
    EXPECT_TRUE(std::isnan(s.at("BendKernel", 0, 1)));
  }
  {
    SetupArrays s(nb);
    std::array<Vec, 3> down = up;
    down[2] = Vec{0.1, 0, -1};  // the third corner's current director through the sheet
    for (int32_t e = 0; e < nel; ++e) element(s, e, flat, up, 1.0, &flat, e >= 1 ? &down : nullptr);
    const double x[3] = {1, 0, 0};
    const SetupStatus st = s.run(22, nel, x);
    EXPECT_EQ(st.status, 2);
    EXPECT_EQ(st.element, 2);
    EXPECT_EQ(st.director, 3);
    EXPECT_FALSE(std::isnan(s.at("ThickHessMid", 2, 81)));  // the set-up goes on
  }
  {
    SetupArrays s(nb);
    const double x[3] = {1, 0, 0};
    EXPECT_EQ(s.run(22, 0, x).status, 0);
    for (auto& [name, v] : s.out)
      for (double w : v) EXPECT_TRUE(std::isnan(w)) << name;
  }
}

}  // namespace
}  // namespace kovran::test
