// Return mapping of material model 3: control of the iteration, its failures, the angle
// iteration, the start values, the Newton matrix against the difference Jacobian of the
// residual, returns onto the locus and the closed forms of the evolution laws.
#include "Element/distortional/vneala.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Element/common/element_warnings.h"
#include "Element/distortional/model3_algebra.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_variable.h"
#include "support/distortional_block.h"
#include "support/distortional_material.h"

namespace kovran {
namespace {

using test::Block;
using test::cauchyGreenOf;
using test::Mat;
using test::PackedPoints;
using test::predict;

const double kPi = std::numbers::pi;

class ReturnMapping : public test::DistortionalMaterialTest {
 protected:
  void TearDown() override {
    setReturnMapping({});
    DistortionalMaterialTest::TearDown();
  }
};

// A deviatoric stress of radius R at Lode parameter psi (principal values), rotated by Q.
std::array<double, 6> deviator(double r, double psi, const Mat& Q) {
  const double s1 = r * std::cos(psi), s2 = r * std::cos(psi - 2 * kPi / 3), s3 = r * std::cos(psi + 2 * kPi / 3);
  const Mat d{{{s1, 0, 0}, {0, s2, 0}, {0, 0, s3}}};
  return test::six(test::mul(Q, test::mul(d, test::tr(Q))));
}

Mat rotation(double a, double b, double c) {
  const Mat x{{{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}};
  const Mat y{{{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}}};
  const Mat z{{{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}}};
  return test::mul(x, test::mul(y, z));
}

// A block of points at Lode parameters around the circle, beyond the locus by FACTOR,
// with prior history (kappa, omega, alpha) unless FRESH; the predictor run on it.
void plasticBlock(Block& b, const std::array<double, 40>& m, double factor, bool fresh = false) {
  for (int i = 0; i < b.n; ++i) {
    b.setC(i, cauchyGreenOf(deviator(factor * 150.0, 2 * kPi * (i + 0.3) / b.n, rotation(0.1 * i, 0.2, 0.3))));
    if (!fresh) {
      b.at(b.state, i, 16) = 2e-5 * (i % 3);
      b.at(b.state, i, 23) = 0.01 * (i % 4);
      const std::array<double, 6> al = deviator(5.0 + i, 0.7 * i, rotation(0.3, 0.1 * i, 0.0));
      for (int k = 0; k < 6; ++k) b.at(b.state, i, 17 + k) = al[size_t(k)];
    }
  }
  std::vector<double> om;
  for (int i = 0; i < b.n; ++i) om.push_back(b.at(b.state, i, 23));
  predict(b, b.n, m, om, 4, -1.0);
}

// The plastic block of N points in PP, with their start values.
void startValues(PackedPoints& pp, Block& b, const std::array<double, 40>& m, double factor) {
  plasticBlock(b, m, factor);
  pp.fromBlock(b, b.n);
  VNESTA(pp.p);
}

// Residual (STATEINCR 1-5) of row J at the plastic increment X.
std::array<double, 5> residualAt(PackedPoints& pp, int32_t j, const std::array<double, 6>& X) {
  for (int k = 0; k < 6; ++k) pp.at(pp.p.plasticIncr, j, k + 1) = X[size_t(k)];
  EXPECT_EQ(model3::evaluatePass(pp.p, j + 1), 0);
  std::array<double, 5> r{};
  for (int k = 0; k < 5; ++k) r[size_t(k)] = pp.at(pp.p.stateIncr, j, k + 1);
  return r;
}

// The Newton matrix of the reduced coordinates against the central differences of the
// residual (the angle re-solved for every perturbation), at the start values and after
// one and two corrections.
TEST_F(ReturnMapping, NewtonMatrixIsTheDifferenceJacobian) {
 for (int set = 0; set < 3; ++set) {
  std::array<double, 40> m = set == 0 ? almg() : isotropic();
  if (set == 2) m[11] = -2.0;
  const int n = 6;
  Block b(n);
  PackedPoints pp(n, m, dialu(), diqalu());
  startValues(pp, b, m, 1.3);
  double worst = 0.0;
  for (int stage = 0; stage < 3; ++stage) {
    for (int32_t j = 0; j < n; ++j) {
      pp.p.npl = j + 1;
      std::array<double, 6> X{};
      for (int k = 0; k < 6; ++k) X[size_t(k)] = pp.at(pp.p.plasticIncr, j, k + 1);
      residualAt(pp, j, X);
      model3::newtonCoefficients(pp.p, j + 1);
      model3::newtonSystem(pp.p, j + 1);
      double A[5][5], big = 0.0;
      for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) big = std::fmax(big, std::fabs(A[r][c] = pp.at(pp.p.expDeriv, j, r + 1 + 6 * c)));
      const double nX = std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2] + 2 * (X[3] * X[3] + X[4] * X[4] + X[5] * X[5]));
      const double h = 1e-5 * nX;
      for (int c = 0; c < 5; ++c) {
        std::array<double, 6> u{};
        if (c < 2) u[size_t(c)] = 1.0, u[2] = -1.0;
        else u[size_t(c + 1)] = 1.0;
        std::array<double, 6> xp = X, xm = X;
        for (int k = 0; k < 6; ++k) xp[size_t(k)] += h * u[size_t(k)], xm[size_t(k)] -= h * u[size_t(k)];
        const std::array<double, 5> rp = residualAt(pp, j, xp), rm = residualAt(pp, j, xm);
        for (int r = 0; r < 5; ++r) {
          const double fd = -(rp[size_t(r)] - rm[size_t(r)]) / (2 * h), err = std::fabs(A[r][c] - fd) / big;
          worst = std::fmax(worst, err);
          EXPECT_LT(err, 1e-6) << "stage " << stage << " point " << j << " entry (" << r + 1 << ", " << c + 1
                               << "): " << A[r][c] << " against " << fd;
        }
      }
      // Back to X and one correction for the next stage.
      residualAt(pp, j, X);
      model3::newtonCoefficients(pp.p, j + 1);
      model3::newtonSystem(pp.p, j + 1);
      model3::newtonUpdate(pp.p, j + 1);
      // X3 = -(X1 + X2) exactly after the update.
      EXPECT_EQ(pp.at(pp.p.plasticIncr, j, 3), -(pp.at(pp.p.plasticIncr, j, 1) + pp.at(pp.p.plasticIncr, j, 2)));
    }
  }
  std::printf("largest relative difference %.3g\n", worst);
 }
}

// Runs VNEALA on the packed rows; the stats of the call.
ReturnMappingStats runPacked(PackedPoints& pp) {
  ReturnMappingStats st;
  pp.p.stats = &st;
  VNEALA(pp.p);
  pp.p.stats = nullptr;
  return st;
}
int32_t passesOf(const ReturnMappingStats& st) {
  for (int k = 1; k <= 50; ++k)
    if (st.passes[k]) return k;
  return 0;
}

TEST_F(ReturnMapping, NoPlasticPointChangesNothing) {
  const std::array<double, 40> m = almg();
  PackedPoints pp(4, m, dialu(), diqalu());
  for (auto& v : pp.store) std::fill(v.begin(), v.end(), 7.0);
  const auto before = pp.store;
  pp.status = 5;
  pp.p.npl = 0;
  const ReturnMappingStats st = runPacked(pp);
  EXPECT_EQ(pp.status, 5);
  EXPECT_EQ(passesOf(st), 1);
  EXPECT_EQ(st.sweeps[1], 1) << "the angle iteration is called on the empty window";
  EXPECT_TRUE(pp.store == before);
}

// FTOL above every first residual: no correction; the results are the evaluated start
// values. eps equal to FTOL counts as converged, one below it does not.
TEST_F(ReturnMapping, PointsMetAtTheFirstEvaluation) {
  const std::array<double, 40> m = almg();
  // The angle's tolerance from RECHGN alone, so that FTOL does not move the first values.
  vars::realVar("MACHZAHL:RECHGN").set(1e-7);
  Block b(3);
  plasticBlock(b, m, 1.2);
  PackedPoints pp(3, m, dialu(), diqalu());
  pp.fromBlock(b, 3);
  VNESTA(pp.p);
  std::array<std::array<double, 6>, 3> X{};
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 6; ++k) X[size_t(j)][size_t(k)] = pp.at(pp.p.plasticIncr, j, k + 1);
  ASSERT_EQ(model3::evaluatePass(pp.p, 1), 0);
  double eps[3], big = 0.0;
  for (int j = 0; j < 3; ++j) big = std::fmax(big, eps[j] = pp.at(pp.p.work, j, 11));
  vars::realVar("STOFFGB:FTOL").set(big);
  pp.fromBlock(b, 3);
  EXPECT_EQ(passesOf(runPacked(pp)), 1);
  EXPECT_EQ(pp.status, 0);
  for (int j = 0; j < 3; ++j) {
    const auto& x = X[size_t(j)];
    const double nX = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + 2 * (x[3] * x[3] + x[4] * x[4] + x[5] * x[5]));
    EXPECT_EQ(pp.at(pp.p.incrNorm, j), nX) << j;
    EXPECT_EQ(pp.at(pp.p.arcNew, j), pp.at(pp.p.arcOld, j) + nX) << j;
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(pp.at(pp.p.plasticIncr, j, k + 1) * nX, x[size_t(k)], 1e-15 * nX) << j;
  }
  vars::realVar("STOFFGB:FTOL").set(std::nextafter(big, 0.0));
  pp.fromBlock(b, 3);
  EXPECT_GT(passesOf(runPacked(pp)), 1);
}

// Points (met, unmet, met) at the first evaluation: the first and the third leave the
// iteration with their first values, the second is corrected; every point gets the bits
// of a call for it alone.
TEST_F(ReturnMapping, APointsResultDoesNotDependOnTheOthers) {
  const std::array<double, 40> m = almg();
  vars::realVar("MACHZAHL:RECHGN").set(1e-7);
  Block b(3);
  plasticBlock(b, m, 1.02);
  b.setC(1, cauchyGreenOf(deviator(1.6 * 150.0, 1.1, rotation(0.2, 0.1, 0.4))));
  predict(b, 3, m, {0.0, 0.01, 0.02}, 4, -1.0);
  PackedPoints pp(3, m, dialu(), diqalu());
  pp.fromBlock(b, 3);
  VNESTA(pp.p);
  ASSERT_EQ(model3::evaluatePass(pp.p, 1), 0);
  const double e1 = pp.at(pp.p.work, 0, 11), e2 = pp.at(pp.p.work, 1, 11), e3 = pp.at(pp.p.work, 2, 11);
  ASSERT_LT(std::fmax(e1, e3), e2);
  vars::realVar("STOFFGB:FTOL").set(std::fmax(e1, e3));
  pp.fromBlock(b, 3);
  const ReturnMappingStats st = runPacked(pp);
  ASSERT_EQ(pp.status, 0);
  EXPECT_GT(passesOf(st), 1);
  EXPECT_EQ(pp.at(pp.p.work, 0, 11), e1);
  EXPECT_EQ(pp.at(pp.p.work, 2, 11), e3);
  for (int j = 0; j < 3; ++j) {
    Block c(1);
    c.setC(0, {b.at(b.C, j, 1), b.at(b.C, j, 2), b.at(b.C, j, 3), b.at(b.C, j, 4), b.at(b.C, j, 5), b.at(b.C, j, 6)});
    for (int k = 1; k <= 23; ++k) c.at(c.state, 0, k) = b.at(b.state, j, k);
    predict(c, 1, m, {b.at(b.state, j, 23)}, 4, -1.0);
    PackedPoints one(1, m, dialu(), diqalu());
    one.fromBlock(c, 1);
    const ReturnMappingStats so = runPacked(one);
    EXPECT_EQ(passesOf(so), j == 1 ? passesOf(st) : 1) << j;
    for (int k = 1; k <= 23; ++k)
      if (k < 7 || k > 15) EXPECT_EQ(pp.at(pp.p.stateNew, j, k), one.at(one.p.stateNew, 0, k)) << j << " " << k;
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(pp.at(pp.p.expTensor, j, k), one.at(one.p.expTensor, 0, k)) << j << " " << k;
    EXPECT_EQ(pp.at(pp.p.angle, j), one.at(one.p.angle, 0)) << j;
  }
}

// FTOL 0: every point stays above it; exactly 50 evaluations, then status -1 and one
// warning 2 naming the element of the first active point.
TEST_F(ReturnMapping, FiftyEvaluationsWithoutConvergenceFail) {
  const std::array<double, 40> m = almg();
  vars::realVar("STOFFGB:FTOL").set(0.0);
  vars::realVar("MACHZAHL:RECHGN").set(1e-12);
  Dms::setHdr(hdr::DEBUG, 1);
  Block b(3);
  plasticBlock(b, m, 1.2);
  PackedPoints pp(3, m, dialu(), diqalu());
  pp.fromBlock(b, 3);
  pp.list = {4, 7, 9};
  pp.p.list = pp.list.data();
  pp.p.elemOffset = 100;
  const ReturnMappingStats st = runPacked(pp);
  Dms::setHdr(hdr::DEBUG, 0);
  EXPECT_EQ(st.passes[50], 1);
  EXPECT_EQ(pp.status, -1);
  const std::string msg = messages(), head = " WARNUNG: AUS DER SUBROUTINE VNEALA IM INKREMENT";
  const size_t at = msg.find(head);
  ASSERT_NE(at, std::string::npos) << msg;
  EXPECT_EQ(msg.find(head, at + 1), std::string::npos) << "one warning";
  EXPECT_NE(msg.find(" STOFFGESETZ-ITERATION NICHT KONVERGENT.", at), std::string::npos);
  EXPECT_TRUE(vars::logVar("STOFF").get());
  EXPECT_NE(listing().find(" INTELM =" + fmt::I(100 + 4 - 1, 8)), std::string::npos) << listing();
}

TEST_F(ReturnMapping, AngleTolerance) {
  vars::realVar("STOFFGB:FTOL").set(1e-5);
  EXPECT_EQ(angleTolerance(), 1e-9);
  vars::realVar("STOFFGB:FTOL").set(1e-12);
  EXPECT_EQ(angleTolerance(), 1e-14) << "floored";
  vars::realVar("MACHZAHL:RECHGN").set(1e-12);
  EXPECT_EQ(angleTolerance(), 1e-10);
}

// The angle iteration's window, its clip onto PI/6, a step that is not a number, and an
// angle equation without a root.
TEST_F(ReturnMapping, AngleIteration) {
  const std::array<double, 40> m = almg();
  const Model3Parameters q = Model3Parameters::of(m.data());
  AngleWindow w = AngleWindow::of(q, 4);
  double theta[3] = {0.1, -0.2, 0.3}, arc[3] = {0.0, 0.01, 0.1}, phi[3] = {7, 7, 7}, step[3] = {7, 7, 7};
  w.lodeAngle = theta, w.arc = arc, w.angle = phi, w.step = step;
  w.npl = 3, w.first = 4;
  EXPECT_EQ(VNEPHI(w), 0);
  EXPECT_EQ(w.sweeps, 1);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(phi[j], 7.0);
  // A solved window: every step within TOL, every f at its root.
  w.first = 1;
  for (int j = 0; j < 3; ++j) phi[j] = theta[j];
  EXPECT_EQ(VNEPHI(w), 0);
  for (int j = 0; j < 3; ++j) {
    double f, fp;
    angleFunction(w, phi[j], theta[j], arc[j], f, fp);
    EXPECT_LE(step[j], angleTolerance());
    EXPECT_NEAR(f, 0.0, 1e-12) << j;
  }
  // H vanishes (a huge D): plain Newton on tan(phi - theta) from above PI/6 overshoots
  // the bound and lands on it exactly.
  const double pi6 = vars::realVar("MACHZAHL:PI").get() / 6.0;
  AngleWindow c = w;
  c.a0 = 1e6, c.a1 = 0.0, c.npl = 1;
  double th1 = pi6, ph1 = pi6 + 0.3, st1 = 0.0, a1 = 0.0;
  c.lodeAngle = &th1, c.arc = &a1, c.angle = &ph1, c.step = &st1;
  EXPECT_EQ(VNEPHI(c), 0);
  EXPECT_EQ(ph1, pi6);
  // A step that is not a number counts as converged and keeps its value.
  th1 = std::nan(""), ph1 = 0.1;
  EXPECT_EQ(VNEPHI(c), 0);
  EXPECT_EQ(c.sweeps, 1);
  EXPECT_TRUE(std::isnan(ph1));
  // n = 3, theta = 0: f keeps its sign on [-PI/6, PI/6] (sampled), the sweeps cycle.
  AngleWindow o = w;
  o.n = 3, o.npl = 1;
  double th0 = 0.0, ar0 = 0.0, ph0 = 0.0, st0 = 0.0;
  o.lodeAngle = &th0, o.arc = &ar0, o.angle = &ph0, o.step = &st0;
  int positive = 0;
  for (int i = 0; i <= 2000; ++i) {
    double f, fp;
    angleFunction(o, -pi6 + i * pi6 / 1000.0, 0.0, 0.0, f, fp);
    positive += f > 0.0;
  }
  EXPECT_TRUE(positive == 0 || positive == 2001) << positive;
  EXPECT_EQ(VNEPHI(o), 1);
  EXPECT_EQ(o.sweeps, 100);
  EXPECT_GT(st0, angleTolerance());
  // n = 0 at u = 0 (tan(phi - theta0) = c): f' is 1 + tan^2(phi - theta), not a NaN.
  AngleWindow z = w;
  z.n = 0;
  double f = 0, fp = 0;
  angleFunction(z, q.th0 + std::atan(q.c), 0.1, 0.0, f, fp);
  const double td = std::tan(q.th0 + std::atan(q.c) - 0.1);
  EXPECT_NEAR(fp, 1.0 + td * td, 1e-14);
  EXPECT_NEAR(f, td, 1e-14);
}

// The remainder of the failed angle iteration in the message file, the point failed
// through warning 2 and no stop.
TEST_F(ReturnMapping, AnAngleWithoutARootFailsThePoint) {
  EXPECT_EQ(fmt::PE(0.00123456789, 13, 6), " 1.234568E-03");
  EXPECT_EQ(fmt::PE(1.5e100, 13, 6), " 1.500000+100");
  EXPECT_EQ(fmt::PE(HUGE_VAL, 13, 6).size(), 13u);
  const std::array<double, 40> m = almg();
  Block b(1);
  b.setC(0, cauchyGreenOf({250.0, 0, 0, 0, 0, 0}));
  predict(b, 1, m, {0.0}, 4, -1.0);
  PackedPoints pp(1, m, dialu(), diqalu());
  pp.fromBlock(b, 1);
  pp.p.shapeExp = 3;
  pp.p.elemOffset = 20;
  Dms::setHdr(hdr::DEBUG, 1);
  const ReturnMappingStats st = runPacked(pp);
  Dms::setHdr(hdr::DEBUG, 0);
  EXPECT_EQ(st.sweeps[100], 1);
  EXPECT_EQ(pp.status, -1);
  const std::string msg = messages();
  const size_t at = msg.find(" WARNUNG: AUS DER SUBROUTINE VNEPHI IM INKREMENT");
  ASSERT_NE(at, std::string::npos) << msg;
  const size_t r = msg.find(" Value of remainder: ", at);
  ASSERT_NE(r, std::string::npos) << msg;
  const std::string value = msg.substr(r + 21, msg.find('\n', r) - r - 21);
  EXPECT_EQ(value, fmt::PE(pp.at(pp.p.angleTan, 0), 13, 6));
  EXPECT_NE(listing().find(" INTELM =" + fmt::I(20, 8)), std::string::npos);
}

// Returns at every Lode angle, fresh and with history, end on the locus of the
// predictor (the same C, the new state); eps falls quadratically.
TEST_F(ReturnMapping, ReturnsEndOnTheLocus) {
  const std::array<double, 40> m = almg();
  for (bool fresh : {true, false}) {
    const int n = 12;
    Block b(n);
    plasticBlock(b, m, fresh ? 1.15 : 1.4, fresh);
    ASSERT_EQ(b.update(n, m), 0);
    std::vector<double> om;
    for (int i = 0; i < n; ++i) om.push_back(b.at(b.state, i, 23));
    const test::Predicted p = predict(b, n, m, om, 4, 1.0);
    for (int i = 0; i < n; ++i) EXPECT_LE(std::fabs(p.phi[size_t(i)]), 1e-8) << fresh << " " << i;
  }
  // The residual of one point pass by pass.
  Block b(1);
  plasticBlock(b, m, 1.5);
  PackedPoints pp(1, m, dialu(), diqalu());
  pp.fromBlock(b, 1);
  VNESTA(pp.p);
  std::vector<double> eps;
  for (int pass = 0; pass < 8; ++pass) {
    ASSERT_EQ(model3::evaluatePass(pp.p, 1), 0);
    eps.push_back(pp.at(pp.p.work, 0, 11));
    if (eps.back() < 1e-12) break;
    model3::newtonCoefficients(pp.p, 1);
    model3::newtonSystem(pp.p, 1);
    model3::newtonUpdate(pp.p, 1);
  }
  for (size_t k = 0; k + 1 < eps.size(); ++k) {
    // Down to the rounding floor of the relative residual (about 1e-13).
    if (eps[k] < 1e-1 && eps[k + 1] > 1e-11) EXPECT_LE(eps[k + 1], 1.0 * eps[k] * eps[k]) << k;
  }
  EXPECT_LT(eps.back(), 1e-12);
}

// Isotropic operator, alpha0 = 0: uniaxial returns keep their Lode angle and sit on the
// radius k sqrt(1 + g(-+PI/6)/(a0 + a1 omega)) of h A:xi = 1.5 h dev(xi).
TEST_F(ReturnMapping, UniaxialReturnsOnTheIsotropicRadius) {
  const std::array<double, 40> m = isotropic();
  const Model3Parameters q = Model3Parameters::of(m.data());
  Block b(2);
  b.setC(0, cauchyGreenOf({240.0, 0, 0, 0, 0, 0}));
  b.setC(1, cauchyGreenOf({-240.0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(b.update(2, m), 0);
  for (int i = 0; i < 2; ++i) {
    const double w = b.at(b.state, i, 23), kap = b.at(b.state, i, 16);
    const double t = std::tan((i == 0 ? -kPi / 6 : kPi / 6) - q.th0), u = (t - q.c) / q.s;
    const double g = t * t - (2 * q.s / 6) * std::pow(u, 5) * (q.c / 5 + t);
    const double radius = q.k * std::sqrt(1 + g / (q.a0 + q.a1 * w));
    double xi[6];
    for (int k = 0; k < 6; ++k) xi[k] = b.at(b.state, i, k + 1) - b.at(b.state, i, 17 + k);
    const double tr3 = (xi[0] + xi[1] + xi[2]) / 3;
    double d2 = 0.0;
    for (int k = 0; k < 6; ++k) d2 += (k < 3 ? 1.0 : 2.0) * std::pow(xi[k] - (k < 3 ? tr3 : 0.0), 2);
    const double h = std::pow(q.b0 + q.b1 * kap, q.e / 2);
    EXPECT_NEAR(1.5 * h * std::sqrt(d2), radius, 1e-8 * radius) << i;
  }
  // The isotropic DIALU maps a deviator onto two thirds of it.
  const double dev[6] = {0.3, -0.1, -0.2, 0.05, -0.07, 0.02};
  double o[6];
  model3::Dialu::of(dialu()).apply(dev, o);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(o[k], 2.0 / 3.0 * dev[k], 1e-16) << k;
}

// RK4 of the laws of alpha and kappa over the returned step; the saturation of alpha;
// |X| vanishing as the trial state nears the locus.
TEST_F(ReturnMapping, ClosedFormsOfTheEvolution) {
  const std::array<double, 40> m = almg();
  const Model3Parameters q = Model3Parameters::of(m.data());
  const int n = 4;
  Block b(n);
  plasticBlock(b, m, 1.5);
  PackedPoints pp(n, m, dialu(), diqalu());
  pp.fromBlock(b, n);
  runPacked(pp);
  ASSERT_EQ(pp.status, 0);
  for (int j = 0; j < n; ++j) {
    const double dy = pp.at(pp.p.arcNew, j) - pp.at(pp.p.arcOld, j);
    for (int k = 1; k <= 6; ++k) {
      const double N = pp.at(pp.p.plasticIncr, j, k);
      auto f = [&](double a) { return -(q.q27 / q.q28) * (a + q.q28 * N); };
      double a = pp.at(pp.p.backOld, j, k);
      const int steps = 200;
      const double hs = dy / steps;
      for (int s = 0; s < steps; ++s) {
        const double k1 = f(a), k2 = f(a + hs / 2 * k1), k3 = f(a + hs / 2 * k2), k4 = f(a + hs * k3);
        a += hs / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
      }
      EXPECT_NEAR(pp.at(pp.p.backNew, j, k), a, 1e-11 * (std::fabs(a) + q.q28)) << j << " " << k;
    }
    auto g = [&](double kap) { return std::pow(q.b0 + q.b1 * kap, -q.e / 2); };
    double kap = pp.at(pp.p.hardOld, j);
    const double r = pp.at(pp.p.hardIncr, j), hs = r / 200;
    for (int s = 0; s < 200; ++s) {
      const double k1 = g(kap), k2 = g(kap + hs / 2 * k1), k3 = g(kap + hs / 2 * k2), k4 = g(kap + hs * k3);
      kap += hs / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    }
    EXPECT_NEAR(pp.at(pp.p.hardNew, j), kap, 1e-12 * std::fabs(kap)) << j;
  }
  // A large increment: alpha near -q28 N.
  for (int k = 1; k <= 6; ++k) pp.at(pp.p.plasticIncr, 0, k) *= 1e3;
  pp.at(pp.p.stateIncr, 0, 6) = 0.0;  // not marked converged
  pp.p.npl = 1;
  ASSERT_EQ(model3::evaluatePass(pp.p, 1), 0);
  for (int k = 1; k <= 6; ++k)
    EXPECT_NEAR(pp.at(pp.p.backNew, 0, k), -q.q28 * pp.at(pp.p.plasticIncr, 0, k), 1e-9 * q.q28) << k;
  // |X| falls with the distance of the trial state from the locus.
  double last = 1.0;
  for (double over : {1e-2, 1e-4, 1e-6}) {
    Block c(1);
    c.setC(0, cauchyGreenOf({1.0, 0, 0, 0, 0, 0}));
    predict(c, 1, m, {0.0}, 4, -2.0);
    // The yield stress in tension from PHI of a unit stress: |eta| scales with the stress.
    const double s0 = 1.0 / std::sqrt(c.law[2] + 1.0);
    c.setC(0, cauchyGreenOf({s0 * (1 + over), 0, 0, 0, 0, 0}));
    ASSERT_EQ(c.update(1, m), 0);
    const double nX = c.at(c.incr, 0, 23);
    EXPECT_LT(nX, 0.02 * last) << over;
    last = nX;
  }
}

// Rotating T, alpha_old and the start direction by Q rotates exp(X), alpha_new and the
// stress (isotropic operator).
TEST_F(ReturnMapping, RotationsCommuteForTheIsotropicOperator) {
  const std::array<double, 40> m = isotropic();
  Block b(2);
  plasticBlock(b, m, 1.3);
  const Mat Q = rotation(0.7, -0.4, 1.9);
  auto rot = [&](double* a, int64_t N, int from, int to) {
    std::array<double, 6> v{};
    for (int k = 0; k < 6; ++k) v[size_t(k)] = a[from + N * k];
    const std::array<double, 6> r = test::six(test::mul(Q, test::mul(test::sym(v), test::tr(Q))));
    for (int k = 0; k < 6; ++k) a[to + N * k] = r[size_t(k)];
  };
  PackedPoints pp(2, m, dialu(), diqalu());
  pp.fromBlock(b, 2);
  for (int k = 1; k <= 23; ++k) pp.at(pp.p.stateOld, 1, k) = pp.at(pp.p.stateOld, 0, k);
  pp.at(pp.p.arcOld, 1) = pp.at(pp.p.arcOld, 0), pp.at(pp.p.hardOld, 1) = pp.at(pp.p.hardOld, 0);
  pp.at(pp.p.angle, 1) = pp.at(pp.p.angle, 0);
  rot(const_cast<double*>(pp.p.trial), 2, 0, 1);
  rot(const_cast<double*>(pp.p.backOld), 2, 0, 1);
  rot(pp.p.expTensor, 2, 0, 1);
  runPacked(pp);
  ASSERT_EQ(pp.status, 0);
  for (double* a : {pp.p.expTensor, pp.p.backNew, pp.p.stateNew}) {
    std::vector<double> want(a, a + 12);
    rot(want.data(), 2, 0, 1);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(a[1 + 2 * k], want[size_t(1 + 2 * k)], 1e-10 * (1 + std::fabs(want[size_t(1 + 2 * k)]))) << k;
  }
}

// Bits do not depend on the block length nor on the threads that run blocks at once.
TEST_F(ReturnMapping, BitsIndependentOfBlockLengthAndThreads) {
  const std::array<double, 40> m = almg();
  Block a(5), c(9);
  plasticBlock(a, m, 1.3);
  plasticBlock(c, m, 1.3);
  for (int i = 0; i < 5; ++i) {
    c.setC(i, {a.at(a.C, i, 1), a.at(a.C, i, 2), a.at(a.C, i, 3), a.at(a.C, i, 4), a.at(a.C, i, 5), a.at(a.C, i, 6)});
    for (int k = 1; k <= 23; ++k) c.at(c.state, i, k) = a.at(a.state, i, k);
  }
  std::vector<Block> many(8, a);
  ASSERT_EQ(a.update(5, m), 0);
  ASSERT_EQ(c.update(5, m), 0);
#pragma omp parallel for num_threads(8)
  for (int t = 0; t < 8; ++t) many[size_t(t)].update(5, m);
  for (int i = 0; i < 5; ++i)
    for (int k = 1; k <= 23; ++k) {
      EXPECT_EQ(a.at(a.state, i, k), c.at(c.state, i, k)) << i << " " << k;
      for (int t = 0; t < 8; ++t) EXPECT_EQ(many[size_t(t)].at(many[size_t(t)].state, i, k), a.at(a.state, i, k));
    }
}

// The angle law of the model from its definitions, for the derivative checks.
struct AngleLaw {
  Model3Parameters q;
  int n = 4;
  double W() const { return q.s * q.s * std::cos(kPi / 6 - q.th0) * std::cos(q.th0 + kPi / 6); }
  double g(double phi) const {
    const double t = std::tan(phi - q.th0), u = (t - q.c) / q.s;
    return t * t - (2 * q.s / (n + 2)) * std::pow(u, n + 1) * (q.c / (n + 1) + t);
  }
  double D(double y) const { return q.a0 + q.a1 * y; }
  double R(double phi, double y) const { return q.k * std::sqrt(1 + g(phi) / D(y)); }
  double H(double phi, double y) const {
    const double t = std::tan(phi - q.th0), u = (t - q.c) / q.s, r = R(phi, y);
    return q.k * q.k * t * (1 - std::pow(u, n)) * (1 + t * t) / (D(y) * r * r);
  }
  double f(double phi, double theta, double y) const { return std::tan(phi - theta) - H(phi, y); }
  double h(double kap) const { return std::pow(q.b0 + q.b1 * kap, -q.e / 2); }
  double w(double phi, double y) const {
    const double t = std::tan(phi - q.th0), u = (t - q.c) / q.s, c = std::cos(phi - q.th0), r = R(phi, y);
    return (q.k * q.k / D(y)) * t * (1 + t * t) * (1 + u * u) / (c * c * W() * r * r);
  }
  // The root of f near PHI (secant steps).
  double solve(double phi, double theta, double y) const {
    double a = phi, b = phi + 1e-3, fa = f(a, theta, y), fb = f(b, theta, y);
    for (int i = 0; i < 100 && fb != 0.0 && fb != fa; ++i) {
      const double c = b - fb * (b - a) / (fb - fa);
      a = b, fa = fb, b = c, fb = f(b, theta, y);
    }
    return b;
  }
  double lambda(double theta, double y, double phi0) const {
    const double phi = solve(phi0, theta, y), wt = w(phi, y);
    const double cd = std::cos(phi - theta), sd = std::sin(phi - theta);
    return -std::sqrt(6.0) * wt / (4 * std::cos(phi) * (4 * cd * cd - 3) + wt * std::sin(3 * phi) * (3 - 4 * sd * sd));
  }
};

double central(const std::function<double(double)>& f, double x, double h) { return (f(x + h) - f(x - h)) / (2 * h); }

// The slopes the Newton coefficients are built from, at evaluated states of points at
// many Lode angles with history, against central differences of the law's definitions.
TEST_F(ReturnMapping, DerivativesAgainstCentralDifferences) {
  const std::array<double, 40> m = almg();
  AngleLaw law{Model3Parameters::of(m.data())};
  const int n = 8;
  Block b(n);
  PackedPoints pp(n, m, dialu(), diqalu());
  startValues(pp, b, m, 1.3);
  ASSERT_EQ(model3::evaluatePass(pp.p, 1), 0);
  model3::newtonCoefficients(pp.p, 1);
  auto near = [](double got, double want, const char* what, int j) {
    EXPECT_NEAR(got, want, 1e-7 * std::fabs(want) + 1e-12) << what << " point " << j;
  };
  for (int j = 0; j < n; ++j) {
    const double phi = pp.at(pp.p.angle, j), th = pp.at(pp.p.lodeAngle, j), y = pp.at(pp.p.arcNew, j);
    const double kap = pp.at(pp.p.hardNew, j), hk = law.h(kap);
    ASSERT_NEAR(law.f(phi, th, y), 0.0, 1e-12) << j;
    const AngleWindow aw = AngleWindow::of(law.q, 4);
    double f = 0, fp = 0;
    angleFunction(aw, phi, th, y, f, fp);
    near(fp, central([&](double x) { return law.f(x, th, y); }, phi, 1e-6), "f'", j);
    near(pp.at(pp.p.shapeArcSlope, j), central([&](double x) { return law.H(phi, x); }, y, 1e-6), "dH/dy", j);
    near(pp.at(pp.p.radiusArcSlope, j), central([&](double x) { return law.R(phi, x); }, y, 1e-6), "dR/dy", j);
    near(pp.at(pp.p.radiusSlope, j), central([&](double x) { return law.R(x, y); }, phi, 1e-6), "dR/dphi", j);
    near(pp.at(pp.p.hardSlope, j), central([&](double x) { return law.h(x); }, kap, 1e-6 * (kap + 1e-4)), "h'", j);
    near(pp.at(pp.p.angleSens, j), central([&](double x) { return law.solve(phi, x, y); }, th, 1e-6), "dphi/dtheta", j);
    near(pp.at(pp.p.lodeCoefSlope, j), central([&](double x) { return law.lambda(x, y, phi); }, th, 1e-5), "dlambda/dtheta", j);
    // h d(iota)/dphi and dy of iota = |m| |X| / sqrt(R^2 + R'^2), R' = R H.
    const double mx = pp.at(pp.p.hardIncr, j) * pp.at(pp.p.radiusNorm, j);
    auto iota = [&](double x, double z) {
      const double r = law.R(x, z), rp = r * law.H(x, z);
      return mx / std::sqrt(r * r + rp * rp);
    };
    near(pp.at(pp.p.hardIncrAngleSlope, j), hk * central([&](double x) { return iota(x, y); }, phi, 1e-6), "h diota/dphi", j);
    near(pp.at(pp.p.hardIncrArcSlope, j), hk * central([&](double x) { return iota(phi, x); }, y, 1e-6), "h diota/dy", j);
    near(pp.at(pp.p.angleWeight, j), law.w(phi, y), "w", j);
  }
}

// The start values at phi = theta0 (no slope, no Lode term: y = R V) and the gate of
// coefficient 11 (cos 3 theta at or below 10 RECHGN, negative or not a number).
TEST_F(ReturnMapping, StartValuesAndTheGateOfCoefficient11) {
  const std::array<double, 40> m = almg();
  const Model3Parameters q = Model3Parameters::of(m.data());
  Block b(2);
  plasticBlock(b, m, 1.2);
  PackedPoints pp(2, m, dialu(), diqalu());
  pp.fromBlock(b, 2);
  pp.at(pp.p.angle, 0) = q.th0;
  VNESTA(pp.p);
  EXPECT_EQ(pp.at(pp.p.radiusSlope, 0), 0.0);
  EXPECT_EQ(pp.at(pp.p.work, 0, 13), 0.0);
  double V[6], a[6], y[6];
  for (int k = 0; k < 6; ++k) V[k] = pp.at(pp.p.expTensor, 0, k + 1);
  // A of R V by the operator's entries (MALU 1-15).
  const double R = pp.at(pp.p.radius, 0);
  for (int k = 0; k < 6; ++k) y[k] = R * V[k];
  a[0] = q.m1 * y[0] + q.m2 * y[1] + q.m3 * y[2] + 2 * q.m13 * y[3];
  a[1] = q.m2 * y[0] + q.m4 * y[1] + q.m5 * y[2] + 2 * q.m14 * y[3];
  a[3] = q.m13 * y[0] + q.m14 * y[1] + q.m15 * y[2] + 2 * q.m7 * y[3];
  a[4] = 2 * q.m8 * y[4], a[5] = 2 * q.m9 * y[5], a[2] = -(a[0] + a[1]);
  const double an = std::sqrt(model3::colon(a, a)), dl = pp.at(pp.p.work, 0, 9);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(pp.at(pp.p.plasticIncr, 0, k + 1) / dl, -a[k] / an, 1e-14) << k;

  ASSERT_EQ(model3::evaluatePass(pp.p, 1), 0);
  const double pi6 = vars::realVar("MACHZAHL:PI").get() / 6;
  const double thetas[] = {pi6, -pi6, 0.6, std::nan(""), 0.1};
  for (double th : thetas) {
    pp.at(pp.p.lodeAngle, 0) = th;
    model3::newtonCoefficients(pp.p, 1);
    if (th == 0.1)
      EXPECT_NE(pp.at(pp.p.work, 0, 11), 0.0);
    else
      EXPECT_EQ(pp.at(pp.p.work, 0, 11), 0.0) << th;
  }
}

// Values that are not finite numbers (a NaN trial tensor, b0 + b1 kappa < 0) fail their
// point with warning 2 instead of passing the tolerance test as converged.
TEST_F(ReturnMapping, NonFiniteValuesFailThePoint) {
  const std::array<double, 40> m = almg();
  for (int bad = 0; bad < 2; ++bad) {
    Block b(3);
    plasticBlock(b, m, 1.2);
    PackedPoints pp(3, m, dialu(), diqalu());
    pp.fromBlock(b, 3);
    if (bad == 0)
      pp.at(pp.p.trial, 1, 1) = std::nan("");
    else
      pp.at(pp.p.hardOld, 1) = -1.0;
    pp.p.elemOffset = 50;
    Dms::setHdr(hdr::DEBUG, 1);
    runPacked(pp);
    Dms::setHdr(hdr::DEBUG, 0);
    EXPECT_EQ(pp.status, -1) << bad;
    EXPECT_NE(listing().find(" INTELM =" + fmt::I(51, 8)), std::string::npos) << bad;
  }
}

// A hardening factor without slope (b1 = 0) and the exponent e = -2 (C0 = 0): kappa
// still follows dkappa = h(kappa) dr.
TEST_F(ReturnMapping, HardeningLawAtItsLimits) {
  for (int which = 0; which < 2; ++which) {
    std::array<double, 40> m = isotropic();
    if (which == 0)
      m[10] = 0.0;
    else
      m[11] = -2.0;
    // e = -2 from the virgin state: h = 1 + b1 kappa would take a point with history
    // inside the locus.
    Block b(2);
    plasticBlock(b, m, 1.3, which == 1);
    PackedPoints pp(2, m, dialu(), diqalu());
    pp.fromBlock(b, 2);
    runPacked(pp);
    ASSERT_EQ(pp.status, 0) << which;
    const Model3Parameters q = pp.p.par;
    for (int j = 0; j < 2; ++j) {
      auto g = [&](double kap) { return std::pow(q.b0 + q.b1 * kap, -q.e / 2); };
      double kap = pp.at(pp.p.hardOld, j);
      const double hs = pp.at(pp.p.hardIncr, j) / 200;
      for (int s = 0; s < 200; ++s) {
        const double k1 = g(kap), k2 = g(kap + hs / 2 * k1), k3 = g(kap + hs / 2 * k2), k4 = g(kap + hs * k3);
        kap += hs / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
      }
      EXPECT_NEAR(pp.at(pp.p.hardNew, j), kap, 1e-12 * std::fabs(kap)) << which << " " << j;
    }
  }
}

}  // namespace
}  // namespace kovran
