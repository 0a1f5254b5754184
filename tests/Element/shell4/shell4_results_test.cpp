// Result values of the four-node shell: the thinning of the stored C33, the stresses pushed
// forward into the current frames of the points.
#include "Element/shell4/shell4_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Element/shell4/shell4_element.h"
#include "Element/shell4/shell4_layout.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "support/shell_mesh.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::shell4;
using test::ShellBlock;

namespace {

constexpr double E = 210000.0, NU = 0.3;

class Shell4Results : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    vars::realVar("STOFFGB:HOOKE1") = E;
    vars::realVar("STOFFGB:HOOKE2") = NU;
    setIstop(false);
  }
};

// Element e moved by x -> Q diag(l1, l2, l3) x + a (the reference at z in [0, t]).
void stretch(ShellBlock& b, int32_t e, const test::Mat3& q, const double l[3], double a) {
  for (int k = 1; k <= 8; ++k) {
    const double x[3] = {l[0] * b.ref(e, k, 1), l[1] * b.ref(e, k, 2), l[2] * b.ref(e, k, 3)};
    for (int i = 0; i < 3; ++i)
      b.cur(e, k, i + 1) = q[size_t(i)][0] * x[0] + q[size_t(i)][1] * x[1] + q[size_t(i)][2] * x[2] + a * (i + 1);
  }
}

// The residual phase's states, then its changes folded in (the end of the increment).
void commit(ShellBlock& b) {
  ASSERT_FALSE(ELMRQ4(b.call(), test::elasticStandIn(E, NU)));
  for (size_t i = 0; i < b.se.size(); ++i) b.se[i] += b.sd[i];
}

TEST_F(Shell4Results, ThinningIsTheChangeOfTheFaceNodeDistance) {
  std::mt19937 rng(61);
  for (int rule : {0, 1}) {
    ShellBlock b(6, 4, rule ? 5 : 3, rule);
    for (int32_t e = 1; e <= 4; ++e) test::flatElement(b, e, test::convexQuad(rng, 1.0 + e, 2.0 * e, 0.0), 0.1 * e, 0.0);
    ASSERT_FALSE(b.init().failed());
    const test::Mat3 q = test::rotation(0.7, {1, 2, 3});
    for (int32_t e = 1; e <= 4; ++e) {
      const double l[3] = {1.1, 0.97, 1.0 - 0.05 * e};
      stretch(b, e, q, l, 0.3);
    }
    commit(b);
    std::vector<double> v(size_t(b.ld) * 4, 7.0);
    thinning4(b.call(), v.data());
    for (int32_t e = 1; e <= 4; ++e)
      for (int32_t n = 1; n <= 4; ++n) {
        double dist = 0.0;
        for (int c = 1; c <= 3; ++c) dist += std::pow(b.cur(e, n + 4, c) - b.cur(e, n, c), 2);
        const double want = 100.0 * (std::sqrt(dist) / (0.1 * e) - 1.0);
        EXPECT_NEAR(v[size_t(e - 1) + size_t(b.ld) * size_t(n - 1)], want, 1e-6) << rule << " " << e << " " << n;
      }
    for (int32_t e = 5; e <= 6; ++e) EXPECT_EQ(v[size_t(e - 1)], 7.0);
  }
}

TEST_F(Shell4Results, NegativeThicknessMeasureGivesMinusOneHundred) {
  ShellBlock b(2, 1, 1);
  test::flatElement(b, 1, {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}}, 0.2);
  ASSERT_FALSE(b.init().failed());
  for (int g = 1; g <= 4; ++g) b.state(1, 1, g, kRecCauchyGreen + 2) = g == 2 ? -0.5 : 0.81;
  std::vector<double> v(size_t(b.ld) * 4);
  thinning4(b.call(), v.data());
  for (int g = 1; g <= 4; ++g) EXPECT_NEAR(v[size_t(b.ld) * size_t(g - 1)], g == 2 ? -100.0 : -10.0, 1e-12) << g;
}

TEST_F(Shell4Results, TurnedStretchedStripShowsTheUnturnedStresses) {
  const double l[3] = {1.2, 0.95, 0.9};
  std::vector<double> values[2];
  ShellBlock blocks[2] = {ShellBlock(3, 2, 3), ShellBlock(3, 2, 3)};
  for (int turn = 0; turn < 2; ++turn) {
    ShellBlock& b = blocks[turn];
    for (int32_t e = 1; e <= 2; ++e)
      test::flatElement(b, e, {{{10.0 * e, 1}, {10.0 * e - 10, 1}, {10.0 * e - 10, -1}, {10.0 * e, -1}}}, 1.0, 0.5);
    ASSERT_FALSE(b.init().failed());
    const test::Mat3 q = turn ? test::rotation(M_PI / 2, {0, 0, 1}) : test::rotation(0.0, {0, 0, 1});
    for (int32_t e = 1; e <= 2; ++e) stretch(b, e, q, l, turn ? 5.0 : 0.0);
    commit(b);
    values[turn].assign(size_t(b.ld) * 48, 0.0);
    ASSERT_FALSE(currentStresses4(b.call(), values[turn].data()));
  }
  ShellBlock& b = blocks[1];
  for (int32_t e = 1; e <= 2; ++e)
    for (int k = 1; k <= 3; ++k)
      for (int g = 1; g <= 4; ++g) {
        const int32_t col = 16 * (k - 1) + 4 * (g - 1);
        auto at = [&](int turn, int c) { return values[turn][size_t(e - 1) + size_t(b.ld) * size_t(col + c - 1)]; };
        const double S11 = b.state(e, k, g, kRecStress), S22 = b.state(e, k, g, kRecStress + 1);
        const double S33 = b.state(e, k, g, kRecStress + 2);
        ASSERT_GT(S11, 1000.0);
        EXPECT_NEAR(at(1, 1), l[0] * l[0] * S11, 1e-10 * S11);
        EXPECT_NEAR(at(1, 2), l[1] * l[1] * S22, 1e-10 * S11);
        EXPECT_NEAR(at(1, 3), l[2] * l[2] * S33, 1e-10 * S11);
        EXPECT_NEAR(at(1, 4), 0.0, 1e-10 * S11);
        for (int c = 1; c <= 4; ++c) EXPECT_NEAR(at(1, c), at(0, c), 1e-10 * S11) << c;
      }
  EXPECT_EQ(values[1][2], 0.0);  // rows past the block
}

TEST_F(Shell4Results, FailedGeometryLeavesTheValues) {
  test::MessageFile msg;
  ShellBlock b(2, 1, 1);
  test::flatElement(b, 1, {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}}, 0.2);
  ASSERT_FALSE(b.init().failed());
  for (int c = 1; c <= 3; ++c) std::swap(b.cur(1, 2, c), b.cur(1, 6, c));
  std::vector<double> v(size_t(b.ld) * 16, 4.0);
  EXPECT_TRUE(currentStresses4(b.call(), v.data()));
  for (double x : v) ASSERT_EQ(x, 4.0);
}

}  // namespace
