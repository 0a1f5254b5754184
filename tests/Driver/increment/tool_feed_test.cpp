// The feed iteration of load-controlled tools on springs under the contact nodes: the
// secant step against the closed form (s - F0)/k, the balance test, the two rotation
// steps of a moment tool, the halving on reversal, coupled tools, the spring model of
// the required load, and the errors of a tool that feels no load; then the load
// control around it (the reports, the relative error's floor, the Newton loop kept
// going while a tool is out of balance).
#include "Driver/increment/tool_feed.h"

#include <cmath>
#include <string>

#include "Driver/contact/tool_loads.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/load_control.h"
#include "Driver/increment/newton_fixture.h"
#include "Model/tools/bead_sums.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/zustand.h"

namespace kovran::test {
namespace {

using namespace kovran::tools;
using namespace itv;

const arrays::TextArray SESNAM{arrays::arrayAt("SETINFO:SESNAM")};

// A listing line with VALUE at column 60, as a whole line.
std::string at60(std::string text, double value) {
  text.resize(59, ' ');
  return "\n" + text + fmt::PE(value, 13, 6) + "\n";
}

class ToolFeed : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    solves = factorisations = 0;
    vars::intVar("SETINFO:NASSET").set(3);
    SESNAM.set(1, "PUNCH");
    SESNAM.set(2, "HOLDER");
    SESNAM.set(3, "DIE");
    MAXWE = 1e-3;
    INKI = 1;
    ITEI = 2;
    ITEIK = 1;
    IMELDE = 2;
    MOOKO = 1;
    IFKA = 1;
    ITVERF = 0;  // the Newton test meets its criterion: the tools decide
  }
  // Node 1 of a two-node model in contact with tool 1 through face 1, node 2 with
  // face 2 of tool TWO (0: node 2 free of contact); each unknown on a spring of K.
  void contactModel(double k, int32_t two = 0, double cubic = 0.0) {
    model(2, k, cubic);
    IDAFL(2, ifld::NodeI5, 2, 1);
    IDAFL(2, ifld::NodeContactFaces, 2, 2);
    IDAFL(2, ifld::PatchI67, 2, 1);
    RDAFL(2, rfld::FieldR62, 2, 4);
    RDAFL(2, rfld::NodeR7, 2, 1);
    RDAFL(2, rfld::NodeCoords, 2, 3);
    for (int32_t& v : intField(ifld::NodeContactFaces).span()) v = 0;
    for (int32_t n = 1; n <= 2; ++n) intField(ifld::NodeI5)(n) = 3;
    intField(ifld::NodeContactFaces)(1, 1) = 1;
    intField(ifld::PatchI67)(1) = 1;
    intField(ifld::PatchI67)(2) = std::max(two, 1);
    if (two > 0) intField(ifld::NodeContactFaces)(2, 1) = 2;
    for (double& v : realField(rfld::NodeCoords).span()) v = 0.0;
    realField(rfld::NodeCoords)(1, 1) = 2.0;  // lever of node 1 about the z axis
    // The contact nodes are held by the tool: their unknowns are prescribed (node 2's
    // too, so that a spring of 0 leaves no singular equation).
    for (int32_t i = 1; i <= 6; ++i) intField(ifld::DofEqnNo)(i) = 0;
    stiffness = m.tangent(m.total());
    TSTAR(1) = 1;
  }
  IncrementPhases feedPhases() {
    IncrementPhases p = phases();
    p.lindir = [this](int32_t mode) {
      if (mode == 1) ++factorisations;
      if (mode == 2) {
        ++solves;
        loeser();
      }
    };
    return p;
  }
  double along(int32_t k, const double d[3]) {
    WKZKRF();
    return d[0] * FSTAR.get(k, 1) + d[1] * FSTAR.get(k, 2) + d[2] * FSTAR.get(k, 3);
  }
  void force(int32_t k, double x, double y, double z) {
    BSTAR(k) = 4;
    FSOLL.set(k, 4, x);
    FSOLL.set(k, 5, y);
    FSOLL.set(k, 6, z);
  }
  double feed(double limit = 0.0) {
    PhaseTableGuard g(feedPhases());
    double step = -1.0;
    KRASTB(step, limit);
    return step;
  }
  int solves = 0, factorisations = 0;
};

TEST_F(ToolFeed, AForceToolStepsOnceToItsRequiredLoad) {
  // Preloads (u of node 1 along z before the step) and required loads.
  struct Case {
    double k, u0, fz;
  } cases[] = {{2000.0, 0.0, -50.0}, {2000.0, -0.01, -50.0}, {10.0, 0.3, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    SetUp();
    contactModel(c.k);
    realField(rfld::DofR36)(3) = c.u0;
    nachla();
    recoveries = 0;
    force(1, 0.0, 0.0, c.fz);
    const double d[3] = {0.0, 0.0, c.fz > 0 ? 1.0 : -1.0};
    const double f0 = along(1, d), s = std::abs(c.fz);
    const double step = feed();
    EXPECT_NEAR(step, (s - f0) / c.k, 1e-9 * std::abs((s - f0) / c.k));  // the secant of h
    EXPECT_NEAR(along(1, d), s, 1e-10 * s);
    EXPECT_EQ(solves, 1);
    EXPECT_EQ(recoveries, 2);
    EXPECT_EQ(factorisations, 0);
    EXPECT_DOUBLE_EQ(WSTAR.get(1, 3), step * d[2]);
    EXPECT_DOUBLE_EQ(WSTAR.get(1, 6), step * d[2]);  // the total travel has the feed too
    EXPECT_DOUBLE_EQ(VSTAR.get(1, 6), step * d[2]);
    EXPECT_DOUBLE_EQ(WEFOA.get(1), step);
    EXPECT_TRUE(contains(listing(), " ITERATIVER WERKZEUGVORSCHUB PUNCH"));
  }
}

// A holder pushed up by the sheet under its required load rises: its total travel says so,
// and the increment taken back leaves the travel it had before.
TEST_F(ToolFeed, ARisingToolReportsItsTravelAndATakeBackRemovesIt) {
  contactModel(10.0);
  realField(rfld::DofR36)(3) = 0.05;
  nachla();
  force(1, 0.0, 0.0, 1.5);
  WSTAR.set(1, 6, -3.0);  // the travel of the motion before the feed
  const double step = feed();
  ASSERT_GT(step, 0.0);
  EXPECT_DOUBLE_EQ(WSTAR.get(1, 6), -3.0 + step);
  WSTAR.set(1, 3, step);
  WKZRUE(-1.0);
  EXPECT_DOUBLE_EQ(WSTAR.get(1, 6), -3.0);
}

TEST_F(ToolFeed, AToolInBalanceIsNotTried) {
  contactModel(100.0);
  realField(rfld::DofR36)(3) = -0.5;
  nachla();
  recoveries = 0;
  force(1, 0.0, 0.0, -50.02);  // 50 felt: within MAXWE
  EXPECT_EQ(feed(), 0.0);
  EXPECT_EQ(recoveries, 0);
  EXPECT_EQ(solves, 0);
  EXPECT_EQ(WSTAR.get(1, 3), 0.0);
}

TEST_F(ToolFeed, AMomentToolTurnsTwicePerCallAndTheSecondStepIsZero) {
  contactModel(400.0);
  BSTAR(1) = 9;
  VSTAR.set(1, 3, 1.0);  // axis z through the origin; node 1 at lever 2 on x
  FSOLL.set(1, 4, 3.0);
  std::vector<double> steps;
  onIteration = nullptr;
  {
    PhaseTableGuard g(feedPhases());
    double step = 0.0;
    KRASTB(step, 0.0);
    EXPECT_NEAR(step, 0.0, 1e-12);
  }
  EXPECT_EQ(recoveries, 4);
  EXPECT_EQ(solves, 2);
  WKZKRF();
  EXPECT_NEAR(FSTAR.get(1, 1), 3.0, 1e-9);
  // Linear torsion: moment 4 k r^2 phi (radians), phi from the first step alone.
  const double phi = WSTAR.get(1, 8) * std::acos(-1.0) / 180.0;
  EXPECT_NEAR(400.0 * 4.0 * phi, 3.0, 1e-6);
  EXPECT_EQ(WSTAR.get(1, 7), WSTAR.get(1, 8));
  size_t lines = 0;
  for (size_t at = 0; (at = listing().find(" ITERATIVE WERKZEUGROTATION PUNCH", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 2u);
}

TEST_F(ToolFeed, AReversalHalvesTheStepWithinOneContactIteration) {
  // The kept step (WEFOA) and its pair against the contact iteration of this call.
  struct Case {
    double kept;
    int32_t keptIteration;
    double factor;
  } cases[] = {{-1.0, 1, 0.5}, {+1.0, 1, 1.0}, {-1.0, 2, 1.0}, {0.0, 1, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    SCOPED_TRACE(c.keptIteration);
    SetUp();
    contactModel(100.0);
    force(1, 0.0, 0.0, -20.0);
    WEFOA.set(1, c.kept);
    KRAITK = c.keptIteration;
    KRAINK = INKI.get();
    const double step = feed();
    EXPECT_NEAR(step, 0.2 * c.factor, 1e-13);
    EXPECT_EQ(KRAITK.get(), ITEIK.get());
  }
}

TEST_F(ToolFeed, CoupledToolsFollowByTheirFactors) {
  contactModel(100.0);
  force(1, 0.0, 0.0, -20.0);
  CUPLED(1, 1) = 2;
  CUPLED(1, 2) = 2;
  CUPLED(1, 3) = -3;  // skipped
  FSLAVE.set(2, 1, 0.5);
  FSLAVE.set(2, 2, 1.0);
  FSLAVE.set(2, 3, 2.0);
  FSLAVE.set(3, 3, 7.0);
  const double step = feed();
  EXPECT_NEAR(step, 0.2, 1e-13);
  EXPECT_EQ(WSTAR.get(2, 1), 0.0);
  EXPECT_DOUBLE_EQ(WSTAR.get(2, 3), 2.0 * step * -1.0);
  EXPECT_DOUBLE_EQ(VSTAR.get(2, 6), 2.0 * step * -1.0);
  EXPECT_EQ(WSTAR.get(3, 3), 0.0);
  EXPECT_TRUE(contains(listing(), " ITERATIVER WERKZEUGVORSCHUB (GEKOP) HOLDER"));
}

TEST_F(ToolFeed, TheSpringModelRaisesOnlyTheLoadsThatAreThere) {
  contactModel(100.0);
  force(1, 0.0, -3.0, -4.0);
  VSTAR.set(1, 10, 2.0);
  WSTAR.set(1, 3, 0.5);  // g = 0.5 * 2 = 1
  feed();
  EXPECT_EQ(FSOLL.get(1, 4), 0.0) << "a zero component keeps the load's axis";
  EXPECT_EQ(FSOLL.get(1, 5), -4.0);
  EXPECT_EQ(FSOLL.get(1, 6), -5.0);
  EXPECT_TRUE(contains(listing(), "  KRASTB : VSTAR10:    0.2000E+01"));
  EXPECT_TRUE(contains(listing(), "  KRASTB : FS_1:    0.6403E+01"));
}

// A load-controlled tool with draw beads (kind 1, LASTPL) feeds to its load less the
// beads' lift along it (the tool's bead sums), and so does the balance test; the point
// in VSTAR(.,4..6) the feed moves is no load. With a spring (VSTAR(.,10) 2, travel 0.5:
// the load grows by 1) the lift comes off the grown load.
TEST_F(ToolFeed, ALoadControlledToolWithBeadsFeedsToItsLoadLessTheLift) {
  struct Case {
    double spring, load;
  };
  for (const Case& k : {Case{0.0, 40.0}, Case{2.0, 41.0}}) {
    SCOPED_TRACE(k.spring);
    SetUp();
    contactModel(100.0);
    force(1, 0.0, 0.0, -50.0);
    BSTAR(1) = 1;
    vars::logVar("GLSTEUR:LASTPL").set(true);
    defineBeadSums();
    realField(rfld::ToolBeadSums)(1, 3) = -10.0;
    VSTAR.set(1, 6, 0.7);
    VSTAR.set(1, 10, k.spring);
    WSTAR.set(1, 3, 0.5);
    const double step = feed();
    const double d[3] = {0.0, 0.0, -1.0};
    EXPECT_NEAR(along(1, d), k.load, 1e-10 * k.load);
    EXPECT_DOUBLE_EQ(VSTAR.get(1, 6), 0.7 - step);
    EXPECT_EQ(VSTAR.get(1, 10), k.spring);
    bool open = true;
    LODACT(open, 2);
    EXPECT_FALSE(open);
  }
}

TEST_F(ToolFeed, ALimitCapsTheStepAndTurnsItTowardsTheLoad) {
  contactModel(100.0);
  force(1, 0.0, 0.0, -20.0);  // unlimited step -0.2 along -z: +0.2 along u
  EXPECT_NEAR(feed(0.05), 0.05, 1e-15);
}

TEST_F(ToolFeed, ToolsWithoutLoadEndTheRunOrWarn) {
  struct Case {
    const char* what;
    double k, preload;
    int32_t inki, kind;
    bool contact;
    int status;
    const char* text;
  } cases[] = {
      {"no contact", 100.0, 0.0, 1, 4, false, 6, "has no contact with a deformable body"},
      {"unresponsive", 0.0, -5.0, 1, 4, true, 6, "Force controlled tool PUNCH"},
      {"moment without contact", 100.0, 0.0, 1, 9, false, 6, "Moment controlled tool PUNCH"},
      {"later increment, no load yet", 100.0, 0.0, 2, 4, true, -1, "Force controlled tool PUNCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    contactModel(c.k);
    if (!c.contact) intField(ifld::NodeContactFaces)(1, 1) = 0;
    for (int32_t i = 1; i <= 3; ++i) realField(rfld::DofR42)(i) = c.preload;
    force(1, 0.0, 0.0, -20.0);
    BSTAR(1) = c.kind;
    VSTAR.set(1, 3, 1.0);
    INKI = c.inki;
    StopCapture stop;
    EXPECT_EQ(stopStatusOf([&] { feed(); }), c.status);
    EXPECT_TRUE(contains(msg->text(), c.text)) << msg->text();
  }
  SetUp();
  contactModel(100.0);
  force(1, 0.0, 0.0, 1e-13);
  StopCapture stop;
  EXPECT_EQ(stopStatusOf([&] { feed(); }), 6);
  EXPECT_TRUE(contains(msg->text(), "should have a magnitude greater than zero"));
}

TEST_F(ToolFeed, AToolNameWithoutBlankIsPrintedWhole) {
  contactModel(100.0);
  SESNAM.set(1, "ABCDEFGHIJKLMNOPQRSTUVWX");
  force(1, 0.0, 0.0, -20.0);
  feed();
  EXPECT_TRUE(contains(listing(), " ITERATIVER WERKZEUGVORSCHUB ABCDEFGHIJKLMNOPQRSTUVWX"));
}

TEST_F(ToolFeed, APressureToolMeasuresAlongItsForceAndMovesAlongItsPressure) {
  // The force standing for the pressure (PSTAR) along z; the pressure vector, and so the
  // feed, tilted in the x-z plane.
  contactModel(100.0);
  BSTAR(1) = 14;
  FSOLL.set(1, 4, 3.0);
  FSOLL.set(1, 6, -4.0);
  PSTAR.set(1, 3, -20.0);
  const double step = feed();
  const double u[3] = {0.6, 0.0, -0.8};
  // The trial moves by h u, the load along -z grows by 100 * 0.8 h: sigma = 20 / 80.
  EXPECT_NEAR(step, 0.25, 1e-9);
  EXPECT_NEAR(WSTAR.get(1, 1), step * u[0], 1e-15);
  EXPECT_NEAR(WSTAR.get(1, 3), step * u[2], 1e-15);
  const double d[3] = {0.0, 0.0, -1.0};
  EXPECT_NEAR(along(1, d), 20.0, 1e-9);
  EXPECT_EQ(PSTAR.get(1, 3), -20.0) << "a force once computed is kept";
}

// ---- the load control around the feed ---------------------------------------

TEST_F(ToolFeed, ToolsInBalanceKeepTheNewtonCriterion) {
  contactModel(100.0);
  realField(rfld::DofR36)(3) = -0.5;
  nachla();
  force(1, 0.0, 0.0, -50.0);
  KRITER = true;
  PhaseTableGuard g(feedPhases());
  KRAWER();
  EXPECT_TRUE(KRITER.get());
  EXPECT_EQ(solves, 0);
  const std::string t = listing();
  EXPECT_TRUE(contains("\n" + t, "\n" + at60(" GEFORDERTE    LAST AUF PUNCH", 50.0))) << t;
  EXPECT_TRUE(contains(t, at60(" TATSAECHLICHE LAST AUF PUNCH", 50.0)));
  EXPECT_TRUE(contains(t, at60(" RELATIVER FEHLER", 0.0)));
  EXPECT_TRUE(contains(t, "\n DAS ABBRUCHKRITERIUM FUER PUNCH IST ERFUELLT.\n"));
}

TEST_F(ToolFeed, AToolOutOfBalanceKeepsTheNewtonLoopGoing) {
  contactModel(100.0, 0, 100.0);  // stiffer than the secant: one step falls short
  force(1, 0.0, 0.0, -50.0);
  KRITER = true;
  PhaseTableGuard g(feedPhases());
  KRAWER();
  EXPECT_FALSE(KRITER.get());
  EXPECT_EQ(solves, 1);
  const std::string t = listing();
  EXPECT_TRUE(contains(t, " DAS ABBRUCHKRITERIUM FUER PUNCH IST NICHT ERFUELLT."));  // after the step
  EXPECT_TRUE(contains(t, "\n\n DAS KRITERIUM DES NEWTON-VERFAHRENS IST ERFUELLT. ALLERDINGS IST EIN\n"
                          " KRAFT- BZW. MOMENTGESTEUERTES WERKZEUG NOCH NICHT AUSITERIERT.\n"
                          " DAHER WIRD DIE ITERATION FORTGESETZT.\n"));
}

TEST_F(ToolFeed, TheFirstIterationOfTheAnalysisAlwaysFeeds) {
  // Criterion not met: no balance test, yet increment 1's first iteration steps once.
  contactModel(100.0);
  force(1, 0.0, 0.0, -50.0);
  ITEI = 1;
  KRITER = false;
  PhaseTableGuard g(feedPhases());
  KRAWER();
  EXPECT_EQ(solves, 1);
  EXPECT_NEAR(WSTAR.get(1, 3), -0.5, 1e-12);
}

TEST_F(ToolFeed, SmallLoadsAreMeasuredAgainstTheFloor) {
  contactModel(100.0);
  realField(rfld::DofR36)(3) = -4e-6;  // 0.0004 felt
  nachla();
  force(1, 0.0, 0.0, -0.0005);
  WKZKRF();
  bool open = false;
  MAXWE = 0.2;
  LODACT(open, 2);
  EXPECT_FALSE(open);
  EXPECT_NE(listing().find(at60(" RELATIVER FEHLER", 0.1).substr(0, 60)), std::string::npos);
  MAXWE = 0.05;
  LODACT(open, 2);
  EXPECT_TRUE(open);
  EXPECT_TRUE(contains(listing(), " DAS ABBRUCHKRITERIUM FUER PUNCH IST NICHT ERFUELLT."));
}

TEST_F(ToolFeed, AMomentToolAtItsStopIsReported) {
  // Mode 1: a turn already made in the sense of the moment is the stop; mode 2: no turn.
  struct Case {
    int32_t mode;
    double moment, turned;
    bool stop, open;
  } cases[] = {{1, 2.0, 0.5, true, true}, {1, 2.0, -0.5, false, true}, {2, 2.0, 0.0, true, false},
               {2, -2.0, 0.5, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + (c.stop ? 1 : 0));
    SetUp();
    contactModel(100.0);
    BSTAR(1) = 9;
    FSOLL.set(1, 4, c.moment);
    WSTAR.set(1, 8, c.turned);
    bool open = false;
    LODACT(open, c.mode);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(contains("\n" + listing(), "\n\n MOMENTGESTEUERTES WERKZEUG HAT ANSCHLAG ERREICHT: \n"
                                  " ABBRUCHKRITERIUM FUER MOMENTGESTEUERTES WERKZEUG IST ERFUELLT.\n"),
              c.stop)
        << listing();
  }
}

TEST_F(ToolFeed, ARequiredLoadOfZeroIsAnError) {
  contactModel(100.0);
  force(1, 0.0, 0.0, 0.0);
  bool open = false;
  StopCapture stop;
  EXPECT_EQ(stopStatusOf([&] { LODACT(open, 1); }), 6);
  EXPECT_TRUE(contains(msg->text(), "LODACT"));
  EXPECT_TRUE(contains(msg->text(), " The total required load on force-controlled tool PUNCH"));
}

}  // namespace
}  // namespace kovran::test
