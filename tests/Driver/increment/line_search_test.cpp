// Line searches on a linear spring (stiffness 1, external force 3 on unknown 1), so that
// the residual of factor eta is 3 - eta * DofIterDisp(1) exactly; the recoveries are
// counted by the recovery double.
#include "Driver/increment/line_search.h"

#include "Driver/increment/newton_fixture.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

using namespace itv;

class LineSearch : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    model(1);
    setValues(rfld::DofR42, {3, 0, 0});
    ITEI = 2;
    NLIN = 2;
    XLIA = 0.5;
    XLIE = 1.0;
  }
  void step(double du) { setValues(rfld::DofIterDisp, {du, 0, 0}); }
  std::vector<double> factors() const {
    std::vector<double> f;
    for (const auto& u : trialU) f.push_back(u[0] / stepLength);
    return f;
  }
  std::string betaLine(double beta) const {
    std::string l = " OPTIMALER WERT DER LINE-SEARCH METHODE ";
    l.resize(59, ' ');
    return "\n" + l + fmt::PE(beta, 13, 6) + "\n";
  }
  double stepLength = 1.0;
};

TEST_F(LineSearch, SamplingTieChoosesTheFirstSample) {
  stepLength = 4.0;
  step(4.0);  // residuals 1 at 0.5 and -1 at 1.0
  LINES1();
  EXPECT_EQ(BETA.get(), 0.5);
  // Two samples, then the chosen state again.
  EXPECT_EQ(factors(), (std::vector<double>{0.5, 1.0, 0.5}));
  EXPECT_EQ(values(rfld::DofIterDisp)[0], 2.0);
  EXPECT_EQ(values(rfld::DofIncrDisp)[0], 2.0);
  EXPECT_DOUBLE_EQ(RESMAX.get(), 1.0);
  EXPECT_EQ(listing(), betaLine(0.5));
}

TEST_F(LineSearch, SamplingWonByTheLastSampleNeedsNoFurtherRecovery) {
  stepLength = 3.0;
  step(3.0);
  LINES1();
  EXPECT_EQ(BETA.get(), 1.0);
  EXPECT_EQ(recoveries, 2);
  EXPECT_EQ(values(rfld::DofIncrDisp)[0], 3.0);
  EXPECT_DOUBLE_EQ(RESMAX.get(), 0.0);
}

TEST_F(LineSearch, SamplingWithoutAFeasibleSampleFailsAndScalesNothing) {
  step(3.0);
  failRecovery = [](int) { return true; };
  NLIN = 4;
  LINES1();
  EXPECT_TRUE(ISTOP.get());
  EXPECT_EQ(recoveries, 4);
  EXPECT_EQ(values(rfld::DofIterDisp)[0], 3.0);
  EXPECT_EQ(listing(), "");
}

TEST_F(LineSearch, SamplingSkipsAFailingSample) {
  stepLength = 3.0;
  step(3.0);
  failRecovery = [](int call) { return call == 2; };  // the full step fails
  LINES1();
  EXPECT_FALSE(ISTOP.get());
  EXPECT_EQ(BETA.get(), 0.5);
  EXPECT_EQ(factors(), (std::vector<double>{0.5, 1.0, 0.5}));
}

TEST_F(LineSearch, TheFirstIterationTakesTheFullStepWithOneRecovery) {
  ITEI = 1;
  step(2.0);
  for (auto variant : {&LINES2, &LINES3}) {
    SetUp();
    ITEI = 1;
    RESMAX = 0.0;  // a growing residual does not matter in the first iteration
    step(2.0);
    variant();
    EXPECT_EQ(recoveries, 1);
    EXPECT_EQ(BETA.get(), 1.0);
    EXPECT_EQ(values(rfld::DofIncrDisp)[0], 2.0);
    EXPECT_DOUBLE_EQ(RESMAX.get(), 1.0);
    EXPECT_EQ(listing(), betaLine(1.0));
  }
}

TEST_F(LineSearch, SlopeTestAcceptsTheFullStepWhenTheResidualFalls) {
  stepLength = 3.0;
  step(3.0);
  XLIA = 0.0;
  LINES2();
  EXPECT_EQ(BETA.get(), 1.0);
  const std::vector<double> f = factors();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NEAR(f[0], 0.99, 1e-15);
  EXPECT_EQ(f[1], 1.0);
  EXPECT_DOUBLE_EQ(RESMAX.get(), 0.0);
}

TEST_F(LineSearch, SlopeTestStaysWithinItsBudget) {
  stepLength = -3.0;
  step(-3.0);  // the residual grows along the step
  XLIA = 0.0;
  NLIN = 3;
  LINES2();
  EXPECT_FALSE(ISTOP.get());
  EXPECT_EQ(recoveries, 1 + 2 * 3);
  EXPECT_DOUBLE_EQ(BETA.get(), 0.125 * 0.99);
  EXPECT_DOUBLE_EQ(values(rfld::DofIncrDisp)[0], -3.0 * 0.125 * 0.99);
  EXPECT_DOUBLE_EQ(values(rfld::DofIterDisp)[0], -3.0 * 0.125 * 0.99);
  EXPECT_TRUE(std::isfinite(RESMAX.get()));
}

TEST_F(LineSearch, SlopeTestWithoutCurvatureTakesNoQuadraticStep) {
  // Scripted residuals with a step that divides exactly: 1 at 0.9375, 1.0625 at 1 (slope
  // 1), 0.5625 at 0.46875, so that the quadratic through them has no curvature (a = 0).
  EPS2 = 0.0625;
  XLIA = 0.0;
  NLIN = 1;
  step(1.0);
  const double script[] = {1.0, 1.0625, 0.5625};
  IncrementPhases p = phases();
  p.nachla = [this, &script] {
    ++recoveries;
    const double r = recoveries <= 3 ? script[recoveries - 1] : 99.0;
    setValues(rfld::DofR41, {3.0 - r, 0, 0});
  };
  PhaseTableGuard g(p);
  LINES2();
  EXPECT_EQ(recoveries, 3);
  EXPECT_EQ(BETA.get(), 0.5 * 0.9375);
  EXPECT_EQ(values(rfld::DofIterDisp)[0], 0.5 * 0.9375);
  EXPECT_EQ(RESMAX.get(), 0.5625);
}

TEST_F(LineSearch, HalvingWhileTheResidualGrowsStopsAfterNlinHalvings) {
  stepLength = -3.0;
  step(-3.0);
  RESMAX = 0.1;
  NLIN = 3;
  SKIPLS = true;
  ILSMAX = 0;
  LINES3();
  EXPECT_EQ(factors(), (std::vector<double>{1.0, 0.5, 0.25, 0.125}));
  EXPECT_EQ(BETA.get(), 0.125);
  EXPECT_EQ(values(rfld::DofIterDisp)[0], -3.0 * 0.125);
  EXPECT_EQ(ILSMAX.get(), 1);
  EXPECT_EQ(listing(), betaLine(0.125));
}

TEST_F(LineSearch, HalvingEndsWhenTheResidualFalls) {
  stepLength = 6.0;
  step(6.0);  // residual -3 at 1.0, 0 at 0.5
  RESMAX = 2.0;
  NLIN = 5;
  SKIPLS = true;
  ILSMAX = 1;
  LINES3();
  EXPECT_EQ(factors(), (std::vector<double>{1.0, 0.5}));
  EXPECT_EQ(ILSMAX.get(), 0);
}

TEST_F(LineSearch, AfterTwoExhaustedSearchesOnShellsTheFullStepIsTaken) {
  SHELLS = true;
  stepLength = -3.0;
  step(-3.0);
  RESMAX = 0.1;
  ILSMAX = 2;
  LINES3();
  EXPECT_TRUE(SKIPLS.get());
  EXPECT_EQ(recoveries, 1);
  EXPECT_EQ(BETA.get(), 1.0);
  EXPECT_EQ(RESMAX.get(), 0.1);
  EXPECT_EQ(ILSMAX.get(), 0);
  EXPECT_EQ(listing(), "");
}

TEST_F(LineSearch, SecantOnTheWorkFindsTheMinimumOfALinearResidual) {
  // The solve returned twice the Newton step: the residual vanishes at 0.5.
  ITLIN = 4;
  stepLength = 6.0;
  step(6.0);
  setValues(tfld::DofD15, {3, 0, 0}, true);
  XLIA = 0.1;
  XLIE = 2.0;
  XTOL = 0.0;
  NLIN = 5;
  LINES4();
  EXPECT_DOUBLE_EQ(BETA.get(), 0.5);
  EXPECT_EQ(factors(), (std::vector<double>{1.0, 0.5}));
  EXPECT_DOUBLE_EQ(values(rfld::DofIncrDisp)[0], 3.0);
  EXPECT_DOUBLE_EQ(values(rfld::DofIterDisp)[0], 3.0);
  EXPECT_EQ(values(tfld::DofD15, true), values(rfld::DofR45));
  EXPECT_EQ(listing(), betaLine(0.5));
}

TEST_F(LineSearch, SecantWithNoWorkAcceptsTheFullStep) {
  stepLength = 3.0;
  step(3.0);
  setValues(tfld::DofD15, {0, 0, 0}, true);
  NLIN = 5;
  LINES4();  // the work at 1.0 is 0 as at the start
  EXPECT_EQ(BETA.get(), 1.0);
  EXPECT_EQ(recoveries, 1);
}

TEST_F(LineSearch, SecantHalvesAFailingFullStepWithinItsBudget) {
  stepLength = 6.0;
  step(6.0);
  setValues(tfld::DofD15, {3, 0, 0}, true);
  XLIA = 0.1;
  XLIE = 2.0;
  NLIN = 2;
  failRecovery = [](int) { return true; };
  LINES4();
  EXPECT_TRUE(ISTOP.get());
  EXPECT_EQ(factors(), (std::vector<double>{1.0, 0.5}));
}

TEST_F(LineSearch, WithoutLineSearchTheFullStepIsApplied) {
  step(2.0);
  setValues(rfld::DofIncrDisp, {1, 0, 0});
  LINES0();
  EXPECT_EQ(values(rfld::DofIncrDisp)[0], 3.0);
  EXPECT_EQ(BETA.get(), 1.0);
  EXPECT_EQ(recoveries, 1);
  EXPECT_DOUBLE_EQ(RESMAX.get(), 0.0);
}

TEST_F(LineSearch, MultiplierEntriesOfUnflaggedNodesAreOnlyScaled) {
  NSG.set(2);
  intField(ifld::NodeI72)(1) = 0;
  const double a[5] = {1, 1, 10, 20, 30};  // two displacement entries, three node entries
  const double b[3] = {2, 2, 7};
  double c[5];
  intField(ifld::NodeI72)(1) = 1;
  // Node 1 flagged: takes B's first packed entry; nodes 2 and 3 are outside the flags.
  VECADL(a, 1.0, b, 0.5, c, 5);
  EXPECT_EQ(c[0], 2.0);
  EXPECT_EQ(c[1], 2.0);
  EXPECT_EQ(c[2], 10.0 + 3.5);
  EXPECT_EQ(c[3], 20.0);
  EXPECT_EQ(c[4], 30.0);
}

}  // namespace
}  // namespace kovran::test
