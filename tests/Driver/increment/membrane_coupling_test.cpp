// The bending/membrane coupling on spring models: the pass limits of both criteria
// (and the cap of an unlimited coupling), the minimum number of passes, the switch of
// the free unknowns between the phases, the bending-contact update that keeps or drops
// its status changes, the stiffness hold of the bending phase, and a whole increment
// through the coupling.
#include "Driver/increment/membrane_coupling.h"

#include <string>
#include <vector>

#include "Driver/increment/contact_iteration.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_iterations.h"
#include "Driver/increment/newton_fixture.h"
#include "datamanagement/variables/zustand.h"

namespace kovran::test {
namespace {

using namespace itv;

constexpr std::string_view kCount = "KOPPLUNGITERATION ZAEHLEN. VERSCHBG SCHAETZEN";

class Coupling : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    model(2, 1.0);
    IDAFL(2, ifld::DofI184, 6, 1);
    RDAFL(2, rfld::DofR185, 6, 1);
    for (int32_t k = 1; k <= 6; ++k) intField(ifld::DofI184)(k) = 1;
    for (double& v : realField(rfld::DofR185).span()) v = 0.0;
    BMFLAG = true;
    MOOKO = 0;
    INKI = 3;
    ITKPM = ITKPB = ITBMKO = 0;
    BMSWCH = false;
  }
  // One pass of PHASE's coupling as the increment body makes it, and the test after it.
  int32_t pass() {
    BMKOPL(kCount);
    KRITER = false;
    int32_t answer = -1;
    BMITST(answer);
    return answer;
  }
  static std::vector<int32_t> mask() {
    std::vector<int32_t> m;
    for (int32_t k = 1; k <= 6; ++k) m.push_back(intField(ifld::DofEqnNo)(k));
    return m;
  }
};

TEST_F(Coupling, TheDisplacementCriterionLimitsThePassesByMaxikpPlusOne) {
  struct Case {
    int32_t maxikp, passes, status;
  } cases[] = {{5, 6, -1}, {-5, 4, 6}, {0, kCouplingPassCap, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxikp);
    SetUp();
    IABKR1 = 2;
    MAXIKP = c.maxikp;
    int32_t stretched = 0;
    StopCapture stop;
    const int status = stopStatusOf([&] {
      for (;;) {
        ++stretched;
        if (pass() == 0) return;  // stretching
        BMVCHK = false;           // the bending phase did not meet the displacement test
        ASSERT_EQ(pass(), 1);     // bending: back to stretching
        ASSERT_FALSE(BMSWCH.get());
        ASSERT_LE(stretched, 2 * kCouplingPassCap);
      }
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(stretched, c.passes);
    if (c.status < 0) {
      EXPECT_TRUE(contains(listing(), "\n\n MAXIMUM NUMBER OF JOINING ITERATIONS REACHED:\n SIMULATION WILL GO FORWARD"));
      EXPECT_FALSE(BMVCHK.get());
    } else {
      EXPECT_TRUE(contains(msg->text(), " The maximum number of joining iterations is reached.")) << msg->text();
    }
  }
}

TEST_F(Coupling, BelowTheMinimumOfPassesTheCouplingGoesOn) {
  IABKR1 = 1;
  MINIKP = 4;
  MAXIKP = 10;
  EXPECT_EQ(pass(), 1);
  EXPECT_TRUE(BMSWCH.get());
  EXPECT_EQ(mask(), (std::vector<int32_t>{1, 0, 0, 1, 0, 0})) << "only the normal unknowns free";
  EXPECT_TRUE(contains(listing(), "\n\n THE MINIMUM NUMBER OF JOINING ITERATIONS HAS NOT BEEN REACHED YET.\n"));
  EXPECT_FALSE(contains(listing(), "IS BENDING SOLUTION IN EQUILIBRIUM"));
}

TEST_F(Coupling, WithTheForceCriterionABalancedStretchingStateEndsTheCoupling) {
  IABKR1 = 1;
  IABKR2 = 1;
  RABKR = 1e-6;
  RABKRB = 2e-6;
  ITVERF = 1;
  realField(rfld::DofR41)(2) = 7.0;
  EXPECT_EQ(pass(), 0);  // no load, no displacement: in balance
  EXPECT_EQ(realField(rfld::DofR185)(2), 7.0) << "the stretching state's forces are kept";
  EXPECT_EQ(RABKR.get(), 2e-6);
  EXPECT_EQ(recoveries, 1);
}

TEST_F(Coupling, WithoutBendingContactABendingPassReturnsToStretching) {
  for (auto [mooko, inki] : {std::pair{0, 5}, std::pair{1, 1}}) {
    SCOPED_TRACE(mooko);
    SetUp();
    MOOKO = mooko;
    INKI = inki;
    IABKR1 = 1;
    MINIKP = 10;
    ASSERT_EQ(pass(), 1);
    RABKRM = 3e-4;
    EXPECT_EQ(pass(), 1);
    EXPECT_FALSE(BMSWCH.get());
    EXPECT_EQ(RABKR.get(), 3e-4);
    EXPECT_EQ(mask(), (std::vector<int32_t>{0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(ITKPB.get(), 1);
  }
}

TEST_F(Coupling, TheBendingContactUpdateKeepsItsChangesOnlyWhenTheCriterionFails) {
  struct Case {
    const char* what;
    bool changes, edges;
    int32_t answer;
    int32_t faceAfter;
  } cases[] = {{"criterion met", false, false, 1, 4},
               {"status changed", true, false, 2, 9},
               {"edge contact", false, true, 2, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MOOKO = 1;
    INKI = 2;
    ITEIK = 2;
    MXBMKO = 5;
    IABKR1 = 1;
    MINIKP = 10;
    IDAFL(2, ifld::NodeContactFaces, 2, 2);
    for (int32_t& v : intField(ifld::NodeContactFaces).span()) v = 4;
    const double patfes = 0.25;
    PATFES = patfes;
    ContactSteps s = contactSteps();
    double seen = 0.0;
    s.zuglos = [](const double*) {};
    s.napavc = [&] {
      seen = PATFES.get();
      intField(ifld::NodeContactFaces)(1, 1) = 9;  // the update moves node 1
      if (c.changes) KRITEK = false;
      KNTSWC = c.edges;
    };
    s.naverc = [](int32_t, bool, double) {};
    s.verkrb = [] {};
    ContactStepsGuard g(s);
    ASSERT_EQ(pass(), 1);  // stretching
    ITBMKO = 1;
    EXPECT_EQ(pass(), c.answer);
    EXPECT_EQ(intField(ifld::NodeContactFaces)(1, 1), c.faceAfter);
    EXPECT_DOUBLE_EQ(seen, std::acos(0.0)) << "the update fixes at a right angle";
    EXPECT_EQ(PATFES.get(), patfes);
    EXPECT_LE(intField(ifld::FieldI186).size(), 1) << "the saved copy lives for one update";
    EXPECT_EQ(BMSWCH.get(), c.answer == 2) << "a changed contact stays in the bending phase";
    if (c.edges) EXPECT_TRUE(contains(listing(), " BENDING CONTACT ITERATIONS WILL CONTINUE BECAUSE OF CONTACT WITH EDGES."));
    if (c.answer == 1)
      EXPECT_TRUE(contains(listing(), " SINCE THE FAILURE CRITERION IS FULFILLED, THE BENDING CONTACT ITERATIONS\n WILL BE STOPPED."));
  }
}

TEST_F(Coupling, TheBendingPhaseHoldsItsStiffnessForBmmodvIterations) {
  struct Case {
    int32_t bmmodv, itei;
    bool rebuilt;
    int status;
  } cases[] = {{2, 3, false, -1}, {2, 4, true, -1}, {-2, 1, true, -1}, {-2, 2, true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bmmodv * 10 + c.itei);
    SetUp();
    BMSWCH = true;
    BMMODV = c.bmmodv;
    ITEI = c.itei;
    AUFFLA = true;
    StopCapture stop;
    EXPECT_EQ(stopStatusOf([] { BMCPS2("MOD-NEWTON-RAPHSON IN BIEGEPHASE"); }), c.status);
    if (c.status < 0) EXPECT_EQ(AUFFLA.get(), c.rebuilt);
    if (c.status > 0) EXPECT_TRUE(contains(msg->text(), "  -2")) << msg->text();
  }
}

TEST_F(Coupling, TheEstimateKeepsTheInPlaneMotionAndIsAppliedByTheStepRatio) {
  FieldView<double> u = realField(rfld::DofIncrDisp);
  for (int32_t k = 1; k <= 6; ++k) u(k) = double(k);
  BMVSCH(1);
  const std::vector<double> est = values(rfld::DofR186);
  EXPECT_EQ(est, (std::vector<double>{0, 2, 3, 0, 5, 6}));
  for (int32_t k = 1; k <= 6; ++k) u(k) = 0.0;
  DZEITA = 0.0;  // the run's first increment: nothing
  BMVSCH(2);
  EXPECT_EQ(values(rfld::DofIncrDisp), std::vector<double>(6, 0.0));
}

TEST_F(Coupling, AnIncrementRunsThroughTheCoupling) {
  loadRate(2, 1.0);
  IABKR1 = 1;
  IABKR2 = 1;
  RABKR = 1e-10;
  RABKRB = 1e-10;
  MINITE = 1;
  MAXITE = 10;
  MAXITK = 1;
  ITVERF = 1;
  DZEIT = 1.0;
  std::array<int32_t, 15> igste{};
  igste.fill(1);
  int32_t code = 0;
  CPS02(igste.data(), 15, code);
  EXPECT_TRUE(handed.empty() || handed == std::vector<std::string>{"MAXITK:1"}) << handed.size();
  const std::string t = listing();
  EXPECT_TRUE(contains(t, " S T R E T C H I N G - I T E R A T I O N")) << t;
  EXPECT_TRUE(contains(t, " IS BENDING SOLUTION IN EQUILIBRIUM ?"));
  EXPECT_FALSE(ISTOP.get());
  EXPECT_NEAR(realField(rfld::DofIncrDisp)(2), 1.0, 1e-12);
}

TEST_F(Coupling, TheToolLoadsOfTheIncrementAreThoseOfTheStretchingState) {
  realField(rfld::DofR185)(1) = 4.0;
  realField(rfld::DofR41)(1) = 9.0;
  PHAKTN("WERKZEUGLASTEN HERSTELLEN");
  EXPECT_EQ(realField(rfld::DofR41)(1), 4.0);
  PHAKTN("SOMETHING ELSE");
  EXPECT_EQ(realField(rfld::DofR41)(1), 4.0);
}

}  // namespace
}  // namespace kovran::test
