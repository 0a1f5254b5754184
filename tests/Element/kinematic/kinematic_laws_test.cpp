// Stress update of material models 1 and 2: the predictor against closed values, the
// flow curve and the back stress along the uniaxial path, the Bauschinger turn, the
// failure paths, the driver's edge cases and isotropy.
#include "Element/kinematic/kinematic_laws.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Element/common/element_warnings.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "startup/variable_blocks.h"
#include "support/kinematic_point.h"
#include "support/run_binary.h"

namespace kovran {
namespace {

using test::KinematicCall;
using Mat = std::array<std::array<double, 3>, 3>;
constexpr double kE = 210000.0, kNu = 0.3;
const double kG = kE / (2 * (1 + kNu));
constexpr int kSI[6] = {0, 1, 2, 0, 0, 1}, kSJ[6] = {0, 1, 2, 1, 2, 2};
constexpr int kGI[9] = {0, 1, 2, 0, 0, 1, 1, 2, 2}, kGJ[9] = {0, 1, 2, 1, 2, 2, 0, 0, 1};

#define setVar(name, v) vars::realVar(name).set(v)

// The isotropic Hill set and the flow curve (SA1, SA2, SA3, ZSNULL), no back stress.
void isotropic(int model, double a, double b, double m, double q0) {
  static constexpr RealVar vars1[8] = {vars::realVar("SB11"), vars::realVar("SB22"), vars::realVar("SB12"),
                                       vars::realVar("SBS12"), vars::realVar("SA1"), vars::realVar("SA2"),
                                       vars::realVar("SA3"), vars::realVar("ZSNULL")};
  static constexpr RealVar vars2[8] = {vars::realVar("ZB11"), vars::realVar("ZB22"), vars::realVar("ZB12"),
                                       vars::realVar("ZBS12"), vars::realVar("ZA1"), vars::realVar("ZA2"),
                                       vars::realVar("ZA3"), vars::realVar("ZZNULL")};
  const double v[8] = {1.0, 1.0, -0.5, 1.5, a, b, m, q0};
  for (int k = 0; k < 8; ++k) (model == 1 ? vars1 : vars2)[k].set(v[k]);
  if (model == 1) {
    setVar("ALPHA1", 0.0);
    setVar("ALPHA2", 0.0);
  } else {
    setVar("Z110", 0.0);
    setVar("Z220", 0.0);
  }
  setVar("WALZWK", 0.0);
}

void st14() {
  static constexpr RealVar names[] = {vars::realVar("SA1"),    vars::realVar("SA2"),    vars::realVar("SA3"),
                                      vars::realVar("ZSNULL"), vars::realVar("WALZWK"), vars::realVar("ALPHA1"),
                                      vars::realVar("ALPHA2"), vars::realVar("SB11"),   vars::realVar("SB22"),
                                      vars::realVar("SB12"),   vars::realVar("SBS12")};
  const double v[] = {0.8, 55000.0, -0.38, 40000.0, 0.0, 9.0, 11.0, 1.75, 1.78, -1.02, 2.43};
  for (int k = 0; k < 11; ++k) names[k].set(v[k]);
}

Mat mul(const Mat& a, const Mat& b) {
  Mat c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}
Mat tr(const Mat& a) {
  Mat c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[j][i];
  return c;
}
Mat sym(const std::array<double, 6>& s) {
  Mat m{};
  for (int c = 0; c < 6; ++c) m[kSI[c]][kSJ[c]] = m[kSJ[c]][kSI[c]] = s[size_t(c)];
  return m;
}
std::array<double, 6> six(const Mat& m) {
  std::array<double, 6> s{};
  for (int c = 0; c < 6; ++c) s[size_t(c)] = m[kSI[c]][kSJ[c]];
  return s;
}
Mat stateA(KinematicCall& b, int i) {
  Mat a{};
  for (int g = 0; g < 9; ++g) a[kGI[g]][kGJ[g]] = b.st(i, 7 + g);
  return a;
}
double det(const Mat& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}
std::array<double, 6> stretch(double l) { return {l * l, 1 / l, 1 / l, 0, 0, 0}; }
// C of the intermediate stress S-bar from A = I (the elastic law inverted).
std::array<double, 6> elasticC(const std::array<double, 6>& s) {
  const double t = s[0] + s[1] + s[2];
  std::array<double, 6> c{};
  for (int k = 0; k < 6; ++k) {
    const double e = ((1 + kNu) * s[size_t(k)] - (k < 3 ? kNu * t : 0.0)) / kE;
    c[size_t(k)] = (k < 3 ? 1.0 : 0.0) + 2 * e;
  }
  return c;
}

class KinLaws : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    setVar("FTOL", 1e-5);
    rio::close(7);
    rio::close(96);
    ASSERT_EQ(rio::open({7, (dir.path() / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({96, (dir.path() / "run.out").string(), rio::Status::Replace}), 0);
    Dms::setHdr(hdr::DEBUG, 1);
  }
  void TearDown() override {
    Dms::setHdr(hdr::DEBUG, 0);
    rio::close(7);
    rio::close(96);
  }
  std::string listing() {
    rio::flush(96);
    return dir.read("run.out");
  }
  test::TempDir dir{"kinlaws"};
};

TEST_F(KinLaws, PredictorValues) {
  st14();
  KinematicCall b(1, 4, test::kinematicRecord(1));
  b.setC(0, {1, 1, 1, 0, 0, 0});
  b.setC(1, {1.001, 1.001, 1.001, 0, 0, 0});
  b.run(2);
  EXPECT_EQ(b.fail, 0);
  // A = C = I: the relative stress is minus the back stress (here S-bar 0 after the driver).
  EXPECT_NEAR(b.yield[2 * 4 + 0], -0.96330770, 1e-8);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(b.st(0, k), 0.0);
  // C = s I: the volumetric closed form, no shear; a pure pressure has Q = 0.
  const double sv = 1.001, want = kG * ((sv - 1) + (3 * sv - 3) * kNu / (1 - 2 * kNu));
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(b.st(1, k), want, 1e-9 * want);
  for (int k = 4; k <= 6; ++k) EXPECT_EQ(b.st(1, k), 0.0);
  isotropic(1, 0.8, 55000, -0.38, 40000);
  KinematicCall p(1, 2, test::kinematicRecord(1));
  p.setC(0, {1.001, 1.001, 1.001, 0, 0, 0});
  p.setC(1, {1, 1, 1, 0, 0, 0});
  p.run(2);
  EXPECT_NEAR(p.yield[2 * 2 + 0], -1.0, 1e-12);  // Q = 0
  EXPECT_EQ(p.yield[2 * 2 + 1], -1.0);
  // M12 = 0: k = 1.
  isotropic(2, 0.8, 55000, 0.0, 40000);
  KinematicCall q(2, 2, test::kinematicRecord(2));
  q.st(0, 16) = 0.3;
  q.run(1);
  EXPECT_EQ(q.flow[0], 1.0);
}

// A yield value exactly FTOL is elastic.
TEST_F(KinLaws, YieldValueAtFtolIsElastic) {
  isotropic(1, 0.8, 55000, -0.38, 40000);
  KinematicCall b(1, 1, test::kinematicRecord(1));
  b.setC(0, stretch(std::exp(0.002)));
  setVar("FTOL", 1e10);
  b.run(1);
  const double f = b.yield[2];
  ASSERT_GT(f, 0.0);
  setVar("FTOL", f);
  b.virgin(0);
  b.run(1);
  EXPECT_EQ(b.st(0, 16), 0.0);
  EXPECT_EQ(b.st(0, 7), 1.0);
}

// St14: the uniaxial stresses at which the yield value changes sign, along 11 and 22.
TEST_F(KinLaws, St14UniaxialYieldStresses) {
  st14();
  const std::vector<double> param = test::kinematicRecord(1);
  setVar("FTOL", 1e10);
  auto f = [&](int dir, double s) {
    KinematicCall b(1, 1, param);
    std::array<double, 6> S{};
    S[size_t(dir)] = s;
    b.setC(0, elasticC(S));
    b.run(1);
    return b.yield[2];
  };
  const double want[2][2] = {{153.5774, -131.7146}, {156.1364, -127.3723}};
  for (int dir = 0; dir < 2; ++dir)
    for (int side = 0; side < 2; ++side) {
      double lo = 0.0, hi = side == 0 ? 400.0 : -400.0;
      for (int it = 0; it < 100; ++it) {
        const double mid = 0.5 * (lo + hi);
        (f(dir, mid) > 0 ? hi : lo) = mid;
      }
      EXPECT_NEAR(lo, want[dir][side], 1e-4) << dir << " " << side;
    }
}

// Model 1 along the uniaxial path: the flow curve, the flow-curve argument, det A = 1 and
// a result that does not depend on the step count.
TEST_F(KinLaws, Model1FlowCurveAlongTheUniaxialPath) {
  isotropic(1, 0.8, 55000, -0.38, 40000);
  const std::vector<double> param = test::kinematicRecord(1);
  auto path = [&](int steps, bool check) {
    KinematicCall b(1, 1, param);
    for (int s = 1; s <= steps; ++s) {
      b.setC(0, stretch(std::exp(0.5 * s / steps)));
      b.run(1);
      EXPECT_EQ(b.fail, 0);
      if (!check || b.dst(0, 16) == 0.0) continue;
      const double ep = b.st(0, 17), base = std::pow(0.8, 0.81) + 222.75 * ep;
      const double flow = 200 * std::pow(base, 0.2345679012345679);
      EXPECT_NEAR(b.st(0, 1) - b.st(0, 2), flow, 10 * 1e-5 * flow) << s;
      EXPECT_NEAR(b.st(0, 16), (std::pow(base, 1 / 0.81) - 0.8) / 55000, 1e-12) << s;
      EXPECT_NEAR(det(stateA(b, 0)), 1.0, 1e-12);
    }
    return b.st(0, 17);
  };
  const double e10 = path(10, true), e200 = path(200, true);
  EXPECT_NEAR(e10, e200, 1e-7);
  setVar("FTOL", 1e-12);
  EXPECT_NEAR(path(10, false), path(200, false), 1e-8);
  EXPECT_GT(e10, 0.4);
  // The closed form itself at the figures it names.
  const double eps[4] = {0, 0.01, 0.1, 0.5}, val[4] = {191.6978, 260.0376, 417.7651, 605.2033};
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(200 * std::pow(std::pow(0.8, 0.81) + 222.75 * eps[k], 0.2345679012345679), val[k], 1e-4);
}

// Model 2's back stress along the uniaxial path, and no evolution without XMUE.
TEST_F(KinLaws, Model2BackStressAlongTheUniaxialPath) {
  for (double xmue : {372.6, 0.0}) {
    isotropic(2, 0.8, 55000, -0.38, 40000);
    setVar("XMUE", xmue);
    setVar("Y1", 239.0);
    KinematicCall b(2, 1, test::kinematicRecord(2));
    int plastic = 0;
    for (int s = 1; s <= 100; ++s) {
      b.setC(0, stretch(std::exp(0.5 * s / 100)));
      b.run(1);
      ASSERT_EQ(b.fail, 0);
      if (b.dst(0, 16) == 0.0) continue;
      ++plastic;
      const double c23 = b.st(0, 23);
      if (xmue != 0.0) {
        EXPECT_NEAR(b.st(0, 17), 239 * std::sqrt(2.0 / 3.0) * (1 - std::exp(-372.6 / 239 * c23)), 1e-12 * 239) << s;
      } else {
        for (int k = 17; k <= 22; ++k) EXPECT_EQ(b.st(0, k), 0.0);
        for (int k = 17; k <= 22; ++k) EXPECT_EQ(b.dst(0, k), 0.0);
      }
    }
    EXPECT_GT(plastic, 90);
  }
  const double ep[3] = {0.01, 0.1, 0.5}, val[3] = {5.5360, 50.8782, 180.0387};
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(1.5 * 239 * std::sqrt(2.0 / 3.0) * (1 - std::exp(-372.6 / 239 * ep[k] * std::sqrt(1.5))), val[k],
                1e-4);
}

// Model 2 with a fixed flow stress of 200: out to 0.03, back to -0.03. The return yields
// at 1.5 X11 - 200, not at -(200 + 1.5 X11); then the back stress decays from the turn.
TEST_F(KinLaws, BauschingerTurn) {
  isotropic(2, 1.0, 1.0, 0.0, 40000);
  setVar("XMUE", 20000.0);
  setVar("Y1", 100.0);
  KinematicCall b(2, 1, test::kinematicRecord(2));
  int s = 0;
  auto step = [&](double le) {
    b.setC(0, stretch(std::exp(le)));
    b.run(1);
    ASSERT_EQ(b.fail, 0);
  };
  for (s = 1; s <= 300; ++s) step(1e-4 * s);
  const double x11 = b.st(0, 17), c23 = b.st(0, 23);
  EXPECT_NEAR(b.st(0, 1) - b.st(0, 2), 322.3653, 1e-3);
  EXPECT_NEAR(200 + 1.5 * x11, 322.3653, 1e-3);
  bool found = false;
  for (s = 299; s >= -300; --s) {
    const double le = 1e-4 * s;
    step(le);
    if (b.dst(0, 16) == 0.0) continue;
    if (!found) {
      found = true;
      EXPECT_NEAR(le, 0.0283500, 1e-4);
      // On the reversed surface about the new back stress, far from -(200 + 1.5 X11).
      EXPECT_NEAR(b.st(0, 1) - b.st(0, 2), 1.5 * b.st(0, 17) - 200, 1e-3);
      EXPECT_NEAR(b.st(0, 1) - b.st(0, 2), 1.5 * x11 - 200, 5.0);
    }
    const double d = b.st(0, 23) - c23, e = std::exp(-200 * d);
    EXPECT_NEAR(b.st(0, 17), x11 * e - 100 * std::sqrt(2.0 / 3.0) * (1 - e), 1e-12 * 100) << s;
  }
  EXPECT_TRUE(found);
}

// FTOL 1e-300 is never met: after 50 evaluations the block fails with warning 2 naming
// the element of the first active point; nothing is scattered.
TEST_F(KinLaws, ReturnMappingThatDoesNotConverge) {
  for (int model : {1, 2}) {
    isotropic(model, 0.8, 55000, -0.38, 40000);
    if (model == 2) setVar("XMUE", 372.6), setVar("Y1", 239.0);
    KinematicCall b(model, 4, test::kinematicRecord(model));
    b.firstElem = 50;
    b.setC(0, stretch(1.0));
    b.setC(1, stretch(1.01));
    b.setC(2, stretch(1.02));
    const std::vector<double> before = b.state;
    setVar("FTOL", 1e-300);
    vars::logVar("STOFF").set(false);
    b.run(3);
    EXPECT_EQ(b.fail, -1);
    EXPECT_TRUE(istop());
    EXPECT_TRUE(vars::logVar("STOFF").get());
    for (int k = 7; k <= b.ns; ++k)
      for (int i = 0; i < 4; ++i) EXPECT_EQ(b.st(i, k), before[size_t((k - 1) * 4 + i)]);
    for (double d : b.incr) EXPECT_EQ(d, 0.0);
    const std::string l = listing();
    const std::string head = std::string(" WARNUNG: AUS DER SUBROUTINE ") + (model == 1 ? "VNE14A" : "VNE34A");
    const size_t at = l.rfind(head);
    ASSERT_NE(at, std::string::npos) << l;
    EXPECT_NE(l.find("STOFFGESETZ-ITERATION NICHT KONVERGENT.", at), std::string::npos);
    EXPECT_NE(l.find(" INTELM =      51", at), std::string::npos) << l;  // 50 + point 2 - 1
    // The flag is cleared on entry: a later sound call ends with 0.
    setVar("FTOL", 1e-5);
    b.run(3);
    EXPECT_EQ(b.fail, 0);
  }
}

// Each point's result is its own: a point that converges early keeps its converged
// evaluation while a slower one behind or before it iterates on, so any grouping of the
// points into blocks (the element sort groups them by thread count) gives the same bits.
TEST_F(KinLaws, EveryPointGivesTheSameBitsInAnyBlock) {
  for (int model : {1, 2}) {
    test::kinematicMaterial(model);
    const std::vector<double> param = test::kinematicRecord(model);
    setVar("FTOL", 1e-12);
    const double lam[4] = {1.003, 1.2, 1.004, 1.0001};  // plastic (fast), plastic (slow), plastic, elastic
    KinematicCall all(model, 4, param);
    for (int i = 0; i < 4; ++i) all.setC(i, stretch(lam[i]));
    all.run(4);
    ASSERT_EQ(all.fail, 0);
    for (int i = 0; i < 4; ++i) {
      KinematicCall one(model, 1, param);
      one.setC(0, stretch(lam[i]));
      one.run(1);
      ASSERT_EQ(one.fail, 0);
      for (int c = 1; c <= 6; ++c) EXPECT_EQ(all.s(i, c), one.s(0, c)) << model << " point " << i << " " << c;
      for (int k = 1; k <= one.ns; ++k) {
        EXPECT_EQ(all.st(i, k), one.st(0, k)) << model << " point " << i << " state " << k;
        EXPECT_EQ(all.dst(i, k), one.dst(0, k)) << model << " point " << i << " increment " << k;
      }
    }
    EXPECT_GT(all.dst(1, 16), 10 * all.dst(0, 16));  // the slow point's step is the larger
  }
}

// A yield value that is not a number (a negative flow-curve base) fails the block.
TEST_F(KinLaws, YieldValueNotANumberFails) {
  isotropic(1, 0.8, 55000, -0.38, 40000);
  KinematicCall b(1, 2, test::kinematicRecord(1));
  b.st(1, 16) = -1.0;  // 0.8 - 55000 < 0 to a non-integral power
  b.setC(1, stretch(1.01));
  b.run(2);
  EXPECT_EQ(b.fail, -1);
  EXPECT_NE(listing().find("VP14BA"), std::string::npos);
  for (double d : b.incr) EXPECT_EQ(d, 0.0);
}

TEST_F(KinLaws, DriverEdgeCases) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-0.01, 0.01);
  for (int model : {1, 2}) {
    st14();
    setVar("ZB11", 1.202), setVar("ZB22", 1.057), setVar("ZB12", -0.388), setVar("ZBS12", 2.078);
    setVar("ZA1", 1.0), setVar("ZA2", 426280.0), setVar("ZA3", -0.114), setVar("ZZNULL", 121841.3);
    setVar("Z110", 23.08), setVar("Z220", 17.93), setVar("XMUE", 372.6), setVar("Y1", 239.0);
    const std::vector<double> param = test::kinematicRecord(model);
    // No plastic point: zero increments over all rows, S = A S-bar A^T, history kept.
    KinematicCall e(model, 5, param);
    for (int i = 0; i < 3; ++i) {
      e.setC(i, {1 + u(rng) * 0.01, 1 + u(rng) * 0.01, 1, u(rng) * 0.01, 0, 0});
      e.st(i, 10) = 1e-5 * (i + 1);  // a sheared A
    }
    for (double& d : e.incr) d = 7.0;
    for (int k = 1; k <= 6; ++k) e.s(4, k) = -3.0;
    const std::vector<double> before = e.state;
    e.run(3);
    EXPECT_EQ(e.fail, 0);
    for (double d : e.incr) EXPECT_EQ(d, 0.0);
    for (int k = 7; k <= e.ns; ++k)
      for (int i = 0; i < 5; ++i) EXPECT_EQ(e.st(i, k), before[size_t((k - 1) * 5 + i)]);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(e.s(4, k), -3.0);  // rows past the points
    for (int i = 0; i < 3; ++i) {
      const Mat A = stateA(e, i);
      std::array<double, 6> sb{};
      for (int k = 0; k < 6; ++k) sb[size_t(k)] = e.st(i, k + 1);
      const auto S = six(mul(A, mul(sym(sb), tr(A))));
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(e.s(i, k + 1), S[size_t(k)], 1e-12 * 300);
    }
    // No point at all: only the clearing.
    KinematicCall z(model, 3, param);
    for (double& d : z.incr) d = 7.0;
    const std::vector<double> zs = z.state, zst = z.stress;
    z.run(0);
    for (double d : z.incr) EXPECT_EQ(d, 0.0);
    EXPECT_EQ(z.state, zs);
    EXPECT_EQ(z.stress, zst);
    // A plastic point alone and among 127 others; its increments of A are B - A exactly.
    setVar("FTOL", 1e-12);
    const std::array<double, 6> c0 = {1.004, 0.998, 0.999, 0.001, -0.0005, 0.0003};
    KinematicCall one(model, 1, param), many(model, 128, param);
    one.setC(0, c0);
    for (int i = 0; i < 128; ++i)
      many.setC(i, i == 77 ? c0 : std::array<double, 6>{1 + 3 * u(rng), 1 + u(rng), 1 + u(rng), u(rng), u(rng), u(rng)});
    one.run(1);
    many.run(128);
    ASSERT_EQ(one.fail, 0);
    ASSERT_EQ(many.fail, 0);
    ASSERT_GT(one.dst(0, 16), 0.0);
    for (int k = 1; k <= 6; ++k) EXPECT_NEAR(many.s(77, k), one.s(0, k), 1e-9 * 300) << k;
    for (int k = 7; k <= one.ns; ++k) EXPECT_NEAR(many.st(77, k), one.st(0, k), 1e-9) << k;
    const double id[9] = {1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int g = 0; g < 9; ++g) EXPECT_EQ(one.dst(0, 7 + g), one.st(0, 7 + g) - id[g]);
    EXPECT_NEAR(det(stateA(one, 0)), 1.0, 1e-12);
    if (model == 2) EXPECT_EQ(one.st(0, 23), 0.0 + one.dst(0, 23));
    setVar("FTOL", 1e-5);
  }
}

// A turned load on a turned history with the material turned alike gives the turned
// response; the rolling angle turned with the load gives the same response.
TEST_F(KinLaws, Isotropy) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int model : {1, 2}) {
    isotropic(model, 0.8, 55000, -0.38, 40000);
    if (model == 2) setVar("XMUE", 372.6), setVar("Y1", 239.0);
    const std::vector<double> param = test::kinematicRecord(model);
    setVar("FTOL", 1e-12);
    // Rotation from a random axis and angle.
    double ax[3] = {u(rng), u(rng), u(rng)};
    const double nrm = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]), th = 0.7;
    for (double& x : ax) x /= nrm;
    Mat Q{};
    const double c = std::cos(th), s = std::sin(th);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) Q[i][j] = (i == j ? c : 0.0) + (1 - c) * ax[i] * ax[j];
    Q[0][1] -= s * ax[2], Q[1][0] += s * ax[2], Q[0][2] += s * ax[1], Q[2][0] -= s * ax[1];
    Q[1][2] -= s * ax[0], Q[2][1] += s * ax[0];
    KinematicCall b(model, 1, param), r(model, 1, param);
    const std::array<double, 6> c1 = {1.003, 0.999, 0.998, 0.001, 0.0004, -0.0002},
                                c2 = {1.006, 0.997, 0.998, 0.002, 0.0001, -0.0007};
    b.setC(0, c1);
    b.run(1);
    ASSERT_GT(b.dst(0, 16), 0.0);
    // The turned history: Q^T A Q (and Q^T X Q of model 2).
    r.state = b.state;
    const Mat A = mul(tr(Q), mul(stateA(b, 0), Q));
    for (int g = 0; g < 9; ++g) r.st(0, 7 + g) = A[kGI[g]][kGJ[g]];
    if (model == 2) {
      std::array<double, 6> x{};
      for (int k = 0; k < 6; ++k) x[size_t(k)] = b.st(0, 17 + k);
      const auto xr = six(mul(tr(Q), mul(sym(x), Q)));
      for (int k = 0; k < 6; ++k) r.st(0, 17 + k) = xr[size_t(k)];
    }
    b.setC(0, c2);
    r.setC(0, six(mul(tr(Q), mul(sym(c2), Q))));
    b.run(1);
    r.run(1);
    ASSERT_GT(b.dst(0, 16), 0.0);
    std::array<double, 6> sb{};
    for (int k = 0; k < 6; ++k) sb[size_t(k)] = b.s(0, k + 1);
    const auto want = six(mul(tr(Q), mul(sym(sb), Q)));
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(r.s(0, k + 1), want[size_t(k)], 1e-10 * 300) << model << " " << k;
    setVar("FTOL", 1e-5);
  }
  // WALZWK: St14 turned by 30 degrees (element components R^T x R) under a load turned alike.
  st14();
  setVar("MACHZAHL:PI", std::acos(-1.0));
  // The 6x6 matrix is the library's current one: each call right after its record.
  const std::array<double, 6> cl = {1.004, 0.999, 0.998, 0.0007, 0.0002, -0.0001};
  KinematicCall a(1, 1, test::kinematicRecord(1));
  a.setC(0, cl);
  a.run(1);
  setVar("WALZWK", 30.0);
  KinematicCall w(1, 1, test::kinematicRecord(1));
  const double t = 30.0 * std::acos(-1.0) / 180.0;
  const Mat R = {{{std::cos(t), -std::sin(t), 0}, {std::sin(t), std::cos(t), 0}, {0, 0, 1}}};
  w.setC(0, six(mul(tr(R), mul(sym(cl), R))));
  w.run(1);
  ASSERT_GT(a.dst(0, 16), 0.0);
  std::array<double, 6> sa{};
  for (int k = 0; k < 6; ++k) sa[size_t(k)] = a.s(0, k + 1);
  const auto want = six(mul(tr(R), mul(sym(sa), R)));
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(w.s(0, k + 1), want[size_t(k)], 1e-8 * 300) << k;
  EXPECT_NEAR(w.st(0, 16), a.st(0, 16), 1e-12);
}

}  // namespace
}  // namespace kovran
