// Stress update of material model 3: the yield locus of the predictor against its closed
// values, the Lode convention and its clamp, invariance under a rotation, the integer
// power, and the driver with a double of the return mapping (elastic blocks, the update
// of P, the scatter, a failure and a yield value that is not a number).
#include "Element/distortional/distortional_law.h"

#include <gtest/gtest.h>

#include "support/distortional_block.h"
#include "support/small_matrices.h"

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "Element/common/element_warnings.h"
#include "Element/common/index_search.h"
#include "datamanagement/named_variable.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

namespace kovran {
namespace {

using test::Mat;
using test::identity;
using test::mul;
using test::tr;
using test::Block;
using test::predict;
using test::Predicted;
using test::cauchyGreenOf;
using test::isotropicRecord;
using test::kE;
using test::kNu;
using test::six;
using test::sym;
class DistortionalLaw : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    vars::realVar("STOFFGB:FTOL").set(1e-8);
    vars::intVar("STOFFGB:N0AL").set(4);
  }
  void TearDown() override { setReturnMapping({}); }
};

TEST_F(DistortionalLaw, TheYieldLocusOfTheIsotropicOperator) {
  // omega, then the tension, compression and shear values on the locus.
  const double locus[3][4] = {{0.0, 157.17275872774, -153.41057767724, 81.75865197498},
                              {0.1, 149.94708257310, -147.89130540946, 81.74669512096},
                              {1.0, 143.19029121141, -142.78508880011, 81.73602173106}};
  Block b(9);
  std::vector<double> omega;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) {
      std::array<double, 6> s{};
      s[k == 2 ? 3 : 0] = locus[r][k + 1];
      b.setC(3 * r + k, cauchyGreenOf(s));
      omega.push_back(locus[r][0]);
    }
  const Predicted p = predict(b, 9, isotropicRecord(), omega);
  const double pi6 = std::numbers::pi / 6;
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(p.phi[size_t(i)], 0.0, 1e-11) << i;
    // The arcsine is steep at +-1: theta is exact only where the clamp takes s.
    EXPECT_NEAR(p.theta[size_t(i)], i % 3 == 0 ? -pi6 : i % 3 == 1 ? pi6 : 0.0, 1e-7) << i;
  }
  EXPECT_EQ(p.count, 0);

  // n0 = 0: no Lode dependence; alpha 0: tension and compression alike.
  Block c(4);
  const double round = 141.6440078588, even = 155.2089521957;
  c.setC(0, cauchyGreenOf({round, 0, 0, 0, 0, 0}));
  c.setC(1, cauchyGreenOf({-round, 0, 0, 0, 0, 0}));
  const Predicted q = predict(c, 2, isotropicRecord(), {0.0, 0.0}, 0);
  EXPECT_NEAR(q.phi[0], 0.0, 1e-11);
  EXPECT_NEAR(q.phi[1], 0.0, 1e-11);
  c.setC(0, cauchyGreenOf({even, 0, 0, 0, 0, 0}));
  c.setC(1, cauchyGreenOf({-even, 0, 0, 0, 0, 0}));
  const Predicted z = predict(c, 2, isotropicRecord(0.0), {0.0, 0.0});
  EXPECT_NEAR(z.phi[0], 0.0, 1e-11);
  EXPECT_NEAR(z.phi[1], 0.0, 1e-11);
}

TEST_F(DistortionalLaw, NoStressTheToleranceAndAnEmptyBlock) {
  Block b(3);
  b.setC(1, cauchyGreenOf({300.0, 0, 0, 0, 0, 0}));
  const Predicted p = predict(b, 2, isotropicRecord(), {0.0, 0.0});
  EXPECT_EQ(p.phi[0], -1.0) << "no relative stress: elastic";
  EXPECT_EQ(p.theta[0], std::numbers::pi / 6) << "a NaN direction goes through the clamp to +1";
  ASSERT_EQ(p.count, 1);
  EXPECT_EQ(b.list[0], 2);
  // PHI equal to the tolerance is not listed: the predictor again with its own value of
  // point 2 as the tolerance.
  Block c(1);
  c.setC(0, cauchyGreenOf({300.0, 0, 0, 0, 0, 0}));
  const double phi = predict(c, 1, isotropicRecord(), {0.0}).phi[0];
  ASSERT_GT(phi, 0.0);
  EXPECT_EQ(predict(c, 1, isotropicRecord(), {0.0}, 4, phi).count, 0);
  EXPECT_EQ(predict(c, 1, isotropicRecord(), {0.0}, 4, std::nextafter(phi, 0.0)).count, 1);
  EXPECT_EQ(predict(b, 0, isotropicRecord(), {}).count, 0);
}

TEST_F(DistortionalLaw, ARotationLeavesTheYieldValueAndTheLodeAngle) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  Block b(2);
  for (int trial = 0; trial < 20; ++trial) {
    Mat a{}, p = identity();
    for (auto& r : a)
      for (double& x : r) x = 0.02 * u(rng);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) p[i][j] += 0.05 * u(rng);
    const Mat c = mul(tr(identity()), identity());
    Mat cm = c;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) cm[i][j] += a[i][j] + a[j][i];
    std::array<double, 6> alpha{};
    for (double& x : alpha) x = 20 * u(rng);
    // A rotation from a random axis and angle.
    double ax[3] = {u(rng), u(rng), u(rng)};
    const double l = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]), w = 3 * u(rng);
    for (double& x : ax) x /= l;
    Mat K{{{0, -ax[2], ax[1]}, {ax[2], 0, -ax[0]}, {-ax[1], ax[0], 0}}}, Q = identity();
    const Mat K2 = mul(K, K);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) Q[i][j] += std::sin(w) * K[i][j] + (1 - std::cos(w)) * K2[i][j];
    b.setC(0, six(cm));
    b.setP(0, p);
    b.setC(1, six(mul(Q, mul(cm, tr(Q)))));
    b.setP(1, mul(Q, mul(p, tr(Q))));
    const std::array<double, 6> ra = six(mul(Q, mul(sym(alpha), tr(Q))));
    for (int k = 0; k < 6; ++k) b.at(b.state, 0, 17 + k) = alpha[size_t(k)], b.at(b.state, 1, 17 + k) = ra[size_t(k)];
    const Predicted r = predict(b, 2, isotropicRecord(), {0.3, 0.3});
    EXPECT_NEAR(r.phi[0], r.phi[1], 1e-12 * std::fmax(1.0, std::fabs(r.phi[0]))) << trial;
    EXPECT_NEAR(r.theta[0], r.theta[1], 1e-12) << trial;
  }
}

TEST(IntegerPower, BinarySquaring) {
  EXPECT_EQ(integerPower(2.0L, 0), 1.0L);
  EXPECT_EQ(integerPower(-3.0L, 5), -243.0L);
  EXPECT_EQ(integerPower(2.0L, -3), 0.125L);
  EXPECT_EQ(integerPower(0.5L, 10), 1.0L / 1024.0L);
  EXPECT_EQ(integerPower(-1.0L, 7), -1.0L);
}

TEST_F(DistortionalLaw, AnElasticBlockGivesThePullBackOfItsTrialStress) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  Block b(4);
  std::fill(b.incr.begin(), b.incr.end(), 7.0);  // cleared over 23 N
  std::vector<Mat> ps;
  for (int i = 0; i < 3; ++i) {
    Mat p = identity();
    for (auto& r : p)
      for (double& x : r) x += 1e-4 * u(rng);
    b.setP(i, p);
    ps.push_back(p);
    b.setC(i, {1.0 + 1e-4 * u(rng), 1.0 + 1e-4 * u(rng), 1.0, 1e-4 * u(rng), 0.0, 1e-4 * u(rng)});
    for (int k = 16; k <= 23; ++k) b.at(b.state, i, k) = k == 16 ? 0.0 : k == 23 ? 0.1 : 0.5 * k;
  }
  const std::vector<double> before = b.state;
  b.fail = kTrue;  // a stale flag is cleared
  EXPECT_EQ(b.update(3, isotropicRecord()), kFalse);
  for (double v : b.incr) EXPECT_EQ(v, 0.0);
  for (int i = 0; i < 3; ++i) {
    for (int k = 7; k <= 23; ++k) EXPECT_EQ(b.at(b.state, i, k), before[size_t(i + 4 * (k - 1))]) << i << " " << k;
    // S-bar = G (C-bar - I) + lambda tr(E-bar) I, S = P S-bar P^T.
    const Mat cb = mul(tr(ps[size_t(i)]), mul(sym({b.C[size_t(i)], b.C[size_t(4 + i)], b.C[size_t(8 + i)],
                                                   b.C[size_t(12 + i)], b.C[size_t(16 + i)], b.C[size_t(20 + i)]}),
                                               ps[size_t(i)]));
    const double G = kE / (2 * (1 + kNu)), cnu = kNu / (1 - 2 * kNu);
    const double t = cb[0][0] + cb[1][1] + cb[2][2] - 3;
    Mat sb{};
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) sb[x][y] = G * (cb[x][y] - (x == y)) + (x == y ? G * cnu * t : 0.0);
    const std::array<double, 6> S = six(mul(ps[size_t(i)], mul(sb, tr(ps[size_t(i)]))));
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(b.at(b.stress, i, k + 1), S[size_t(k)], 1e-9 * G) << i << " " << k;
  }
  // No point: both increment arrays are still cleared.
  std::fill(b.incr.begin(), b.incr.end(), 7.0);
  std::fill(b.incrC.begin(), b.incrC.end(), 7.0);
  EXPECT_EQ(b.update(0, isotropicRecord()), kFalse);
  for (double v : b.incr) EXPECT_EQ(v, 0.0);
  for (double v : b.incrC) EXPECT_EQ(v, 0.0);
}

TEST_F(DistortionalLaw, PlasticPointsGetTheReturnMappingsStateAndPTimesR) {
  // The double: new state = old + 0.01 k in 16..23, R from the test, scalar 0.25.
  Mat R = identity();
  int calls = 0;
  setReturnMapping([&](const ReturnMappingArrays& a) {
    ++calls;
    EXPECT_EQ(a.pointNo, 3);
    EXPECT_EQ(a.firstElem, 100);
    for (int32_t l = 0; l < a.count; ++l) {
      for (int k = 1; k <= 23; ++k) a.newState[l + a.n * (k - 1)] = a.oldState[l + a.n * (k - 1)] + (k >= 16 ? 0.01 * k : 0.0);
      const std::array<double, 6> r = six(R);
      for (int k = 0; k < 6; ++k) a.update[l + a.n * k] = r[size_t(k)];
      a.scalar[l] = 0.25;
    }
  });
  Block b(3);
  Mat p0{{{1.0001, 0.0002, 0.0}, {-0.0001, 0.9999, 0.0003}, {0.0, 0.0001, 1.0}}};
  for (int i = 0; i < 3; ++i) b.setP(i, p0);
  b.setC(1, cauchyGreenOf({400.0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(b.update(3, isotropicRecord()), kFalse);
  ASSERT_EQ(calls, 1);
  const Mat p1 = b.P(1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(p1[i][j], p0[i][j]) << "R = I keeps P bit for bit";
  EXPECT_EQ(b.at(b.incr, 1, 23), 0.25) << "the return mapping's scalar, not the difference of omega";
  EXPECT_NEAR(b.at(b.incr, 1, 17), 0.17, 1e-15);
  EXPECT_EQ(b.at(b.incr, 0, 17), 0.0) << "elastic points get no increment";
  EXPECT_NEAR(b.at(b.state, 1, 23), 0.23, 1e-15);

  R = Mat{{{1.01, 0.002, -0.001}, {0.002, 0.98, 0.003}, {-0.001, 0.003, 1.01}}};
  Block c(3);
  for (int i = 0; i < 3; ++i) c.setP(i, p0);
  c.setC(1, cauchyGreenOf({400.0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(c.update(3, isotropicRecord()), kFalse);
  const Mat want = mul(p0, R), got = c.P(1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-15);
  EXPECT_NEAR(c.at(c.incr, 1, 7), want[0][0] - p0[0][0], 1e-15);
}

TEST_F(DistortionalLaw, AFailureLeavesElasticCauchyGreenAndScattersNothing) {
  setReturnMapping([](const ReturnMappingArrays& a) { *a.fail = kTrue; });
  Block b(2);
  b.setC(0, cauchyGreenOf({400.0, 0, 0, 0, 0, 0}));
  const std::vector<double> before = b.state;
  EXPECT_TRUE(isTrue(b.update(2, isotropicRecord())));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(b.at(b.stress, 0, k), b.at(b.C, 0, k)) << "C-bar = C at P = I";
  for (int k = 7; k <= 23; ++k) EXPECT_EQ(b.at(b.state, 0, k), before[size_t(2 * (k - 1))]);
  for (double v : b.incr) EXPECT_EQ(v, 0.0);

  // A yield value that is not a number fails the block.
  Block c(2);
  c.setC(1, {std::nan(""), 1.0, 1.0, 0.0, 0.0, 0.0});
  EXPECT_TRUE(isTrue(c.update(2, isotropicRecord())));
}

}  // namespace
}  // namespace kovran
