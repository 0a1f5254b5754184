// Initial tool motion: tools and the blank jump to first contact, tool-to-tool moves,
// the checks of a blank move, the stops, and the process time booked for the motion.
#include "Driver/contact/initial_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/contact_records.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

using namespace kovran::tools;

std::string vec(double x, double y, double z) {
  return fmt::PE(x, 14, 6) + fmt::PE(y, 14, 6) + fmt::PE(z, 14, 6);
}

std::string at30(std::string head) {
  head.resize(30, ' ');
  return head;
}

// A unit square at height Z facing down (its normal -z).
ToolShape downPlate(const std::string& name, double x = 0.0, double z = 0.0) {
  return {name, {{x, 0, z}, {x + 1, 0, z}, {x + 1, 1, z}, {x, 1, z}}, {{{1, 3, 2}}, {{1, 4, 3}}}};
}

class InitialMotion : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    blank(4);
    placeNodes({{0.3, 0.2, 0}, {0.8, 0.25, 0}, {0.75, 0.8, 0}, {0.25, 0.75, 0}});
    names(4, 8);
    vars::intVar("INCITER:INKI").set(1);
    vars::intVar("INCITER:INKA").set(1);
  }
  static void down(int32_t s) { VNULL.set(s, 3, -1.0); }
  static double z(int32_t toolPoint) { return point(toolPoint)[2]; }
  static double blankShift(int32_t node, int c) {
    return realField(rfld::DofR36)(intField(ifld::NodeDofStart)(node) + c);
  }
};

TEST_F(InitialMotion, APunchTravelsToFirstContactAndItsCoupledToolWithIt) {
  toolSet({plate("PUNCH", 0, 10), plate("RING", 5, 20)});
  down(1);
  INBE(1, 1) = 1;
  INBE(1, 2) = 2;
  contact::NULLWK();
  const double w = -10.000000001;
  EXPECT_DOUBLE_EQ(z(1), 10 + w);
  EXPECT_DOUBLE_EQ(z(5), 20 + w);
  EXPECT_DOUBLE_EQ(WSTAR.get(1, 6), w);
  EXPECT_DOUBLE_EQ(WSTAR.get(2, 6), w);
  EXPECT_EQ(INBE(1, 1), 0);
  const std::string text = listing();
  EXPECT_NE(text.find("\n\n DIE INITIALBEWEGUNG FUER WERKZEUG PUNCH\n" + at30(" BETRAEGT : ") + vec(0, 0, w) +
                      "\n\n DIE GEKOPPELTE INITIALBEWEGUNG FUER WERKZEUG RING\n" + at30(" BETRAEGT : ") +
                      vec(0, 0, w) + "\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("INITIALKONTAKT"), std::string::npos) << text;  // only after a blank motion
  // No request left: nothing happens, nothing is printed.
  const size_t before = listing().size();
  contact::NULLWK();
  EXPECT_EQ(listing().size(), before);
}

TEST_F(InitialMotion, AToolOverlappingTheBlankOpensAndATouchingToolStays) {
  toolSet({plate("PUNCH", 0, -1), plate("DIE", 0, -5), plate("RING", 5, 7)});
  down(1);
  down(2);
  INBE(1, 1) = 1;
  INBE(2, 1) = 1;
  INBE(2, 2) = 3;
  contact::ToolContact().fix(3, 3);  // a node on the die
  contact::NULLWK();
  EXPECT_DOUBLE_EQ(z(1), -1 + 0.9999999999);
  EXPECT_EQ(z(5), -5.0);  // the die stays, its coupled ring too
  EXPECT_EQ(z(9), 7.0);
  EXPECT_EQ(INBE(2, 1), 0);
  EXPECT_EQ(INBE(2, 2), 0);
  const std::string text = listing();
  EXPECT_NE(text.find("\n\n FUER DAS WERKZEUG DIE, WIRD KEINE INITIALBEWEGUNG DURCHGEFUEHRT,\n"
                      " DA ES BEREITS KONTAKT MIT EINEM DEFORMIERBAREN KOERPER BESITZT.\n"),
            std::string::npos)
      << text;
}

TEST_F(InitialMotion, RequestsThatCannotBeServedStopTheRun) {
  struct Case {
    const char* what;
    double direction[3];
    int32_t request;
    double toolX;
    int32_t number;
    const char* text;
  };
  const Case cases[] = {
      {"zero direction",
       {0, 0, 0},
       1,
       0,
       119,
       " The working direction of tool PUNCH should have a magnitude greater zero."},
      {"no blank under the tool",
       {0, 0, -1},
       1,
       5,
       120,
       " Tool PUNCH can not find contact to a deformable body."},
      {"patch parallel to the motion",
       {1, 0, 0},
       1,
       0,
       120,
       " Tool PUNCH can not find contact to a deformable body."},
      {"the only blank request finds nothing",
       {0, 0, -1},
       -1,
       5,
       169,
       " Deformable body BLANK can not find contact to any tool."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageFile msg;
    toolSet({plate("PUNCH", c.toolX, 10)});
    for (int k = 0; k < 3; ++k) VNULL.set(1, k + 1, c.direction[k]);
    INBE(1, 1) = c.request;
    EXPECT_EQ(stopStatusOf([] { contact::NULLWK(); }), 6);
    EXPECT_NE(msg.text().find("ERROR REPORTED BY SUBROUTINE <NULLI>"), std::string::npos) << msg.text();
    EXPECT_NE(msg.text().find(c.text), std::string::npos) << msg.text();
    EXPECT_NE(msg.text().find(std::to_string(c.number)), std::string::npos);
    INBE(1, 1) = 0;
  }
}

TEST_F(InitialMotion, PointsTheExclusionTableKeepsAwayFindNoContact) {
  MessageFile msg;
  toolSet({plate("PUNCH", 0, 10), plate("DIE", 0, -10)});
  down(1);
  INBE(1, 1) = 1;
  IDAFL(0, ifld::FieldI62, 5, 1);
  IDAFL(0, ifld::FieldI63, 4, 1);
  for (int32_t m = 1; m <= 5; ++m) intField(ifld::FieldI62)(m) = m;
  for (int32_t m = 1; m <= 4; ++m) intField(ifld::FieldI63)(m) = 1;  // every node: never the punch
  EXPECT_EQ(stopStatusOf([] { contact::NULLWK(); }), 6);
  EXPECT_NE(msg.text().find(" Tool PUNCH can not find contact to a deformable body."), std::string::npos);
  // The die is not excluded.
  INBE(1, 1) = 0;
  VNULL.set(2, 3, 1.0);
  INBE(2, 1) = 1;
  contact::NULLWK();
  EXPECT_DOUBLE_EQ(z(5), -10 + 10.000000001);
}

TEST_F(InitialMotion, TheBlankMovesToItsNearestTargetAndTheToolsInContactRideAlong) {
  // Requests -1 towards two dies (the input stores the direction reversed: up).
  toolSet({plate("FAR", 0, -6), plate("NEAR", 0, -3), plate("PUNCH", 0, 4), plate("CLAMP", 3, 2)});
  VNULL.set(1, 3, 1.0);
  VNULL.set(2, 3, 1.0);
  down(3);
  INBE(1, 1) = -1;
  INBE(2, 1) = -1;
  INBE(2, 2) = 4;  // the target's coupling column is cleared
  INBE(3, 1) = 1;
  contact::NULLWK();
  const double u = -3.0000000003;
  for (int32_t n = 1; n <= 4; ++n) EXPECT_DOUBLE_EQ(blankShift(n, 3), u);
  EXPECT_EQ(blankShift(1, 1), 0.0);
  EXPECT_EQ(INBE(2, 1), 0);
  EXPECT_EQ(INBE(2, 2), 0);
  EXPECT_EQ(INBE(1, 1), -1);  // the other blank request stays
  // The punch moves by the blank's shift plus its own travel measured before it.
  EXPECT_DOUBLE_EQ(z(9), 4 + u - 4.0000000004);
  EXPECT_EQ(z(13), 2.0);  // the target's coupled tool is not moved
  const std::string text = listing();
  EXPECT_NE(
      text.find("\n\n DIE INITIALBEWEGUNG DER PLATINE BLANK ZUM WERKZEUG NEAR\n" + at30(" BETRAEGT : ") +
                vec(0, 0, u) + "\n" + at30(" INITIALKONTAKT AM KNOTEN : ") + vec(0.3, 0.2, 0) + "\n"),
      std::string::npos)
      << text;
}

TEST_F(InitialMotion, ARefusedBlankKeepsItsRequestsAndTheToolsStillMove) {
  toolSet({plate("DIE", 0, -3), plate("PUNCH", 0, 4)});
  VNULL.set(1, 3, 1.0);
  down(2);
  INBE(1, 1) = -1;
  INBE(2, 1) = 1;
  intField(ifld::DofI18)(3) = 0;  // node 1 held in z
  contact::NULLWK();
  EXPECT_EQ(INBE(1, 1), -1);  // tried again at the next pass
  EXPECT_EQ(blankShift(1, 3), 0.0);
  EXPECT_DOUBLE_EQ(z(5), 4 - 4.0000000004);
  EXPECT_NE(listing().find("\n\n AUFGRUND VON BOUNDARY CONDITIONS-Z\n"), std::string::npos);
}

TEST_F(InitialMotion, AtMessageLevel3TheInitialContactNamesThePatchCorners) {
  vars::intVar("KONTAKT:IMELDE").set(3);
  toolSet({plate("DIE", 0, -3)});
  VNULL.set(1, 3, 1.0);
  INBE(1, 1) = -1;
  contact::NULLWK();
  EXPECT_NE(listing().find(at30(" INITIALKONTAKT AM KNOTEN : ") + vec(0.3, 0.2, 0) + "\n" +
                           at30(" ZUM PATCH VON DREIKNOTEN : ") + vec(0, 0, -3) + "\n" + at30("") +
                           vec(1, 0, -3) + "\n" + at30("") + vec(1, 1, -3) + "\n"),
            std::string::npos)
      << listing();
}

TEST_F(InitialMotion, OneUncheckedRequestMovesTheBlankPastItsHolds) {
  toolSet({plate("NEAR", 0, -3), plate("FAR", 0, -6)});
  VNULL.set(1, 3, 1.0);
  VNULL.set(2, 3, 1.0);
  INBE(1, 1) = -1;
  INBE(2, 1) = -2;
  intField(ifld::DofI18)(3) = 0;  // node 1 held in z
  contact::NULLWK();
  EXPECT_DOUBLE_EQ(blankShift(1, 3), -3.0000000003);
  EXPECT_EQ(listing().find("AUFGRUND VON"), std::string::npos);
}

TEST_F(InitialMotion, TheBlankMoveIsRefusedByWhatHoldsANode) {
  struct Case {
    const char* what;
    int32_t heldDof;   // unknown of node 2 held, 0 none
    bool transformed;  // node 2 in a frame turned 90 degrees about x (S along z)
    bool inContact;
    int32_t flag;
    double u[3];
    const char* reason;  // nullptr: moved
  };
  const Case cases[] = {
      {"held in z, shift along z", 3, false, false, -1, {0, 0, 2e-6}, "BOUNDARY CONDITIONS-Z"},
      {"held in z, shift in xy", 3, false, false, -1, {1, 2, 0}, nullptr},
      {"held in x, shift along x", 1, false, false, -1, {-1, 0, 0}, "BOUNDARY CONDITIONS-X"},
      {"held S axis, shift along global y", 2, true, false, -1, {0, 1, 0}, nullptr},
      {"held S axis, shift along z", 2, true, false, -1, {0, 0, 1}, "NODAL TRANSFORMATIONS-S"},
      {"node in contact", 0, false, true, -1, {0, 0, 1}, "CONTACT"},
      {"unchecked", 3, false, true, -2, {0, 0, 1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toolSet({plate("DIE", 0, -3)});
    for (int32_t k = 1; k <= 12; ++k) intField(ifld::DofI18)(k) = 1;
    for (double& v : realField(rfld::DofR36).span()) v = 0.0;
    IDAFL(1, ifld::NodeI49, 4, 1);
    RDAFL(1, rfld::FieldR49, 1, 9);
    const double frame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    for (int k = 0; k < 9; ++k) realField(rfld::FieldR49)(1, k + 1) = frame[k];
    if (c.transformed) intField(ifld::NodeI49)(2) = 1;
    if (c.heldDof) intField(ifld::DofI18)(3 + c.heldDof) = 0;
    contact::ToolContact tc;
    tc.clear(4);
    if (c.inContact) tc.fix(4, 1);
    int32_t flag = c.flag;
    const size_t before = listing().size();
    contact::NULLPL(c.u, "DIE", flag);
    const std::string text = listing().substr(before);
    if (c.reason) {
      EXPECT_EQ(flag, 0);
      EXPECT_EQ(blankShift(1, 3), 0.0);
      EXPECT_EQ(text, "\n AUFGRUND VON " + std::string(c.reason) +
                          "\n KANN DIE PLATINE BLANK NICHT ZU EINEM WERKZEUG BEWEGT WERDEN!\n");
    } else {
      EXPECT_EQ(flag, 1);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(blankShift(4, k + 1), c.u[k]);
      EXPECT_NE(text.find(" DIE INITIALBEWEGUNG DER PLATINE BLANK ZUM WERKZEUG DIE\n"), std::string::npos)
          << text;
    }
  }
}

TEST_F(InitialMotion, AToolMovesToItsPartnerTheFirstAngleThatFindsOneEndsTheWidening) {
  // The insert faces down; below it the die: flat at z 0 and, nearer, tilted 8 degrees.
  const double rise = std::tan(8.0 * 3.141592653589793 / 180.0);
  const ToolShape die{
      "DIE",
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2 + rise}, {1, 1, 2 + rise}, {0, 1, 2}},
      {{{1, 2, 3}}, {{1, 3, 4}}, {{5, 6, 7}}, {{5, 7, 8}}}};
  toolSet({downPlate("INSERT", 0, 5), die, plate("RING", 4, 9)});
  down(1);
  INBE(1, 1) = -kMaxTools - 2;
  INBE(1, 2) = 3;  // the ring has no direction: it follows the vector
  const std::vector<int32_t> list = contact::NULLVB();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(INBE(1, 1), 0);
  EXPECT_EQ(INBE(1, 2), 0);
  EXPECT_DOUBLE_EQ(z(1), 0.0);
  EXPECT_DOUBLE_EQ(z(13), 4.0);
  EXPECT_DOUBLE_EQ(WSTAR.get(1, 6), -5.0);
  const std::string text = listing();
  EXPECT_NE(
      text.find("\n\n DIE INITIALBEWEGUNG VOM WERKZEUG INSERT ZUM WERKZEUG DIE\n" + at30(" BETRAEGT : ") +
                vec(0, 0, -5) + "\n" + at30(" UEBEREINSTIMMENDE POSITION :") + vec(2.0 / 3.0, 1.0 / 3.0, 0) +
                "\n\n DIE GEKOPPELTE INITIALBEWEGUNG FUER WERKZEUG RING\n"),
      std::string::npos)
      << text;
}

// Turning tools keep their reference point in every translation: the copy of their
// points follows instead (a jump to the blank, a coupled move, a move to a partner).
TEST_F(InitialMotion, ATurningToolRefreshesItsPointCopyInsteadOfItsReferencePoint) {
  const ToolShape die{"DIE", {{0, 0, -2}, {1, 0, -2}, {1, 1, -2}, {0, 1, -2}}, {{{1, 2, 3}}, {{1, 3, 4}}}};
  toolSet({plate("PUNCH", 0, 10), plate("RING", 5, 20), downPlate("INSERT", 0, 5), die});
  BSTAR(1) = 8;
  BSTAR(2) = 10;
  BSTAR(3) = 9;
  down(1);
  down(3);
  INBE(1, 1) = 1;
  INBE(1, 2) = 2;
  INBE(3, 1) = -kMaxTools - 4;
  contact::NULLWK();
  const double w = -10.000000001;
  EXPECT_DOUBLE_EQ(z(1), 10 + w);
  EXPECT_DOUBLE_EQ(z(5), 20 + w);
  EXPECT_DOUBLE_EQ(z(9), -2.0);
  for (int32_t p = 1; p <= 12; ++p) EXPECT_EQ(realField(rfld::PointR65)(p, 3), z(p)) << p;
  for (int32_t s = 1; s <= 3; ++s) EXPECT_EQ(WSTAR.get(s, 6), 0.0) << s;
}

TEST_F(InitialMotion, APartnerNotReachedWithin85DegreesStopsTheRun) {
  MessageFile msg;
  toolSet({plate("INSERT", 0, 5), plate("DIE", 0, 0)});  // the insert faces away from its motion
  down(1);
  INBE(1, 1) = -kMaxTools - 2;
  EXPECT_EQ(stopStatusOf([] { contact::NULLVB(); }), 6);
  EXPECT_NE(msg.text().find(" Tool INSERT has no conjoining with tool DIE\n in his move direction.\n"
                            " Please check the input data in INITIAL MOVEMENT"),
            std::string::npos)
      << msg.text();
}

TEST_F(InitialMotion, TheProcessTimeOfTheMotion) {
  struct Case {
    const char* what;
    int32_t izeits;
    double t, gzeit, ziezei, dzeit;
    double gzeitAfter, ziezeiAfter, dzeitAfter;
    bool ended, stopped, printed;
  };
  const double floor = 0.001 * 0.01;
  const Case cases[] = {
      {"no time-step control", 0, 3, 1, 10, 0.5, 1, 10, 0.5, false, false, false},
      {"the tool opened", 1, -2, 1, 10, 0.5, 1, 12, 0.5, false, false, true},
      {"more than one step left", 1, 3, 1, 10, 0.5, 4, 10, 0.5, false, false, true},
      {"a travel above the rest time", 1, 30, 1, 10, 0.5, 10, 10, floor, true, true, true},
      {"the rest fits the step", 1, 8, 1, 10, 2, 9, 10, 1, true, false, true},
      {"no travel", 1, 0, 1, 10, 0.5, 1, 10, 0.5, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toolSet({plate("PUNCH")});
    VSTAR.set(1, 3, -1.0);
    vars::intVar("INCITER:BEWZEI").set(1);
    vars::intVar("INCITER:IZEITS").set(c.izeits);
    vars::realVar("INCITER:GZEIT").set(c.gzeit);
    vars::realVar("INCITER:ZIEZEI").set(c.ziezei);
    vars::realVar("INCITER:DZEIT").set(c.dzeit);
    vars::realVar("INCITER:MINZEI").set(0.01);
    vars::intVar("INCITER:INKI").set(3);
    vars::intVar("INCITER:INKE").set(9);
    vars::intVar("INCITER:AKBLO").set(2);
    const size_t before = listing().size();
    double t = c.t;
    contact::ZEINBE(t);
    const std::string text = listing().substr(before - 1);
    EXPECT_DOUBLE_EQ(vars::realVar("INCITER:GZEIT").get(), c.gzeitAfter);
    EXPECT_DOUBLE_EQ(vars::realVar("INCITER:ZIEZEI").get(), c.ziezeiAfter);
    EXPECT_DOUBLE_EQ(vars::realVar("INCITER:DZEIT").get(), c.dzeitAfter);
    EXPECT_EQ(vars::intVar("INCITER:INKE").get(), c.ended ? 3 : 9);
    EXPECT_EQ(vars::intVar("INCITER:IZEITS").get(), c.ended ? 0 : c.izeits);
    EXPECT_EQ(VSTAR.get(1, 3), c.stopped ? 0.0 : -1.0);
    EXPECT_EQ(vars::intVar("INCITER:BEWZEI").get(), c.printed ? 0 : 1);
    if (!c.printed) {
      EXPECT_EQ(text, "\n") << text;
      continue;
    }
    if (c.t < 0)
      EXPECT_NE(text.find("\nZEINBE: tool is initially opened, old/new ZIEZEI = " + fmt::PE(10, 13, 6) + "/" +
                          fmt::PE(12, 13, 6) + "\n"),
                std::string::npos)
          << text;
    EXPECT_NE(text.find("\n\n REST-PROZESSZEIT NACH INITIALBEWEGUNG IM BLOCK" + fmt::I(2, 5) + " :" +
                        fmt::PE(c.ziezeiAfter - c.gzeitAfter, 13, 6) + "\n"),
              std::string::npos)
        << text;
    EXPECT_DOUBLE_EQ(vars::realVar("INCITER:INBZEI").get(), std::abs(c.t));
  }
}

TEST_F(InitialMotion, TheTravelIsBookedAsTimeAtTheToolsSpeed) {
  for (const double speed : {1.0, 2.0}) {
    SCOPED_TRACE(speed);
    toolSet({plate("PUNCH", 0, 10)});
    down(1);
    VSTAR.set(1, 3, -speed);
    INBE(1, 1) = 1;
    vars::intVar("INCITER:BEWZEI").set(1);
    vars::intVar("INCITER:IZEITS").set(1);
    vars::realVar("INCITER:GZEIT").set(0.0);
    vars::realVar("INCITER:ZIEZEI").set(100.0);
    vars::realVar("INCITER:DZEIT").set(1.0);
    contact::NULLWK();
    EXPECT_NEAR(vars::realVar("INCITER:GZEIT").get(), 10.0 / speed, 1e-8);
    EXPECT_EQ(vars::intVar("INCITER:BEWZEI").get(), 0);
  }
}

TEST_F(InitialMotion, AMovingToolOutsideTheListBooksTheLargestTravelAtItsSpeed) {
  toolSet({plate("PUNCH", 0, 10), plate("RING", 3, 5)});
  down(1);
  BSTAR(1) = 1;  // force-controlled: no speed of its own
  VSTAR.set(2, 3, -2.0);
  INBE(1, 1) = 1;
  vars::intVar("INCITER:BEWZEI").set(1);
  vars::intVar("INCITER:IZEITS").set(1);
  vars::realVar("INCITER:ZIEZEI").set(100.0);
  contact::NULLWK();
  EXPECT_NEAR(vars::realVar("INCITER:GZEIT").get(), 5.0, 1e-8);
  EXPECT_NE(listing().find("\n\n DIE WEITESTE INITIALBEWEGUNG ALLER WERKZEUGE WIRD VON DER PROZESSZEIT\n"
                           " ABGEZOGEN. MOEGLICHERWEISE SIND DANACH EINIGE WERZEUGE NOCH OFFEN!\n"),
            std::string::npos);
}

TEST_F(InitialMotion, AClosingToolKeepsTheTravelOffTheProcessTime) {
  toolSet({plate("PUNCH", 0, 10), plate("HOLDER", 3, 5)});
  down(1);
  VSTAR.set(1, 3, -1.0);
  BSTAR(2) = 3;
  INBE(1, 1) = 1;
  vars::intVar("INCITER:BEWZEI").set(1);
  vars::intVar("INCITER:IZEITS").set(1);
  contact::NULLWK();
  EXPECT_EQ(vars::intVar("INCITER:BEWZEI").get(), 0);
  EXPECT_EQ(vars::realVar("INCITER:GZEIT").get(), 0.0);
  EXPECT_NE(listing().find("\n\n DIE INITIALBEWEGUNG KANN NICHT VON DER PROZESSZEIT ABGEZOGEN WERDEN,\n"
                           " DA DIESE VOM PROGRAMM ERMITTELT WIRD.\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kovran::test

namespace kovran::test {
namespace {

using namespace kovran::tools;

// Mid-surface contact: the sheet's faces lie MBDICK/2 = 0.5 below and above the nodes
// (directors +z from the angles 0 of NodeR184).
class MidSurfaceMotion : public InitialMotion {
 protected:
  void SetUp() override {
    InitialMotion::SetUp();
    vars::logVar("KONTAKT:MKMITF").set(true);
    vars::realVar("KONTAKT:MBDICK").set(1.0);
    RDAFL(1, rfld::NodeR184, 4, 2);
  }
};

TEST_F(MidSurfaceMotion, TheNearerFaceCountsAndCoupledToolsFollowEachInItsWay) {
  toolSet({plate("PUNCH", 0, 10), plate("HALF", 3, 20), plate("FLAT", 5, 20), plate("SIDE", 7, 20),
           plate("SPIN", 9, 20)});
  down(1);
  VNULL.set(4, 1, 1.0);
  INBE(1, 1) = 1;
  INBE(1, 2) = -2;  // scaled by FSLAVE(2)
  INBE(1, 3) = 3;   // no direction: the master's vector
  INBE(1, 4) = 4;   // its own direction, the master's travel
  FSLAVE.set(2, 1, 1.0), FSLAVE.set(2, 2, 1.0), FSLAVE.set(2, 3, 0.5);
  contact::NULLWK();
  const double t = -9.5 * 1.0000000001;  // to the upper face
  EXPECT_DOUBLE_EQ(z(1), 10 + t);
  EXPECT_DOUBLE_EQ(z(5), 20 + 0.5 * t);
  EXPECT_DOUBLE_EQ(z(9), 20 + t);
  EXPECT_DOUBLE_EQ(point(13)[0], 7 - t);
  EXPECT_EQ(z(17), 20.0);
  EXPECT_EQ(INBE(1, 2), 0);
  EXPECT_EQ(realField(rfld::SurfNodeR200).rows(), 1);  // the upper face lives for the call only
  const std::string text = listing();
  EXPECT_NE(text.find("\n\n DIE INITIALBEWEGUNG FUER WERKZEUG PUNCH\n" + at30(" BETRAEGT : ") + vec(0, 0, t) +
                      "\n" + at30(" INITIALKONTAKT AM KNOTEN : ") + vec(0.8, 0.25, 0.5) + "\n"),
            std::string::npos)
      << text;
}

TEST_F(MidSurfaceMotion, OneUncheckedRequestTakesTheFarthestDistAndCarriesEveryToolAlong) {
  toolSet({plate("NEAR", 0, -3), plate("FAR", 0, -6), plate("PUNCH", 0, 10), plate("ROTOR", 4, 10)});
  VNULL.set(1, 3, 1.0);
  VNULL.set(2, 3, 1.0);
  INBE(1, 1) = -1;
  INBE(2, 1) = -2;
  BSTAR(4) = 8;                   // turning: its point copy follows, not its reference point
  intField(ifld::DofI18)(3) = 0;  // held in z: no matter without the checks
  contact::NULLWK();
  const double u = -2.5 * 1.0000000001;  // the lower face to the near die
  EXPECT_DOUBLE_EQ(blankShift(2, 3), u);
  EXPECT_EQ(INBE(1, 1), 0);
  EXPECT_EQ(INBE(2, 1), 0);
  EXPECT_EQ(z(1), -3.0);
  EXPECT_EQ(z(5), -6.0);
  EXPECT_DOUBLE_EQ(z(9), 10 + u);
  EXPECT_DOUBLE_EQ(WSTAR.get(3, 6), u);
  EXPECT_DOUBLE_EQ(realField(rfld::PointR65)(13, 3), 10 + u);
  EXPECT_EQ(WSTAR.get(4, 6), 0.0);
}

TEST_F(MidSurfaceMotion, BookingTheTimeMovesEveryToolByTheShortestTravel) {
  toolSet({plate("A", 0, 12), plate("B", 0, 10), plate("C", 0, 15)});
  for (int32_t s = 1; s <= 3; ++s) {
    down(s);
    VSTAR.set(s, 3, -1.0);
    INBE(s, 1) = 1;
  }
  vars::intVar("INCITER:BEWZEI").set(1);
  vars::intVar("INCITER:IZEITS").set(1);
  vars::realVar("INCITER:ZIEZEI").set(100.0);
  contact::NULLWK();
  const double t = -9.5 * 1.0000000001;
  EXPECT_DOUBLE_EQ(z(1), 12 + t);
  EXPECT_DOUBLE_EQ(z(5), 10 + t);
  EXPECT_DOUBLE_EQ(z(9), 15 + t);
  EXPECT_NEAR(vars::realVar("INCITER:GZEIT").get(), 9.5, 1e-8);
  EXPECT_EQ(vars::intVar("INCITER:BEWZEI").get(), 0);
}

TEST_F(MidSurfaceMotion, ARefusedBlankDropsItsRequestsAndATargetOutOfReachStops) {
  toolSet({plate("DIE", 0, -3), plate("PUNCH", 0, 10), plate("AWAY", 6, 10)});
  VNULL.set(1, 3, 1.0);
  down(2);
  INBE(1, 1) = -1;
  INBE(2, 1) = 1;
  intField(ifld::DofI18)(3) = 0;
  contact::NULLWK();
  EXPECT_EQ(INBE(1, 1), 0);
  EXPECT_EQ(blankShift(1, 3), 0.0);
  EXPECT_DOUBLE_EQ(z(5), 10 - 9.5 * 1.0000000001);
  MessageFile msg;
  down(3);
  INBE(3, 1) = 1;
  EXPECT_EQ(stopStatusOf([] { contact::NULLWK(); }), 6);
  EXPECT_NE(msg.text().find("ERROR REPORTED BY SUBROUTINE <NULLMF>"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find(" Tool AWAY can not find contact to a deformable body."), std::string::npos);
}

}  // namespace
}  // namespace kovran::test
