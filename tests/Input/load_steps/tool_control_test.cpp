#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/tool_sets_fixture.h"
#include "Model/setup_actions.h"
#include "Model/tools/tool_tables.h"

namespace kovran::test {
namespace {

using namespace kovran::tools;

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr RealVar MAXWE = vars::realVar("WERKZEUG:MAXWE");
constexpr RealVar KONMAX = vars::realVar("WERKZEUG:KONMAX");
constexpr IntVar IFKB = vars::intVar("WERKZEUG:IFKB");
constexpr IntVar IFKD = vars::intVar("WERKZEUG:IFKD");

// The card of keyword 6 with empty first sections and N velocity/load groups.
std::string groups(int n, const std::string& cards) {
  return "TOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\nVELOCITY/LOADS, , " + std::to_string(n) + "\n" + cards;
}
std::string movements(int n, const std::string& cards) {
  return "TOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, " + std::to_string(n) + "\n" + cards + "VELOCITY/LOADS, 0.1\n";
}

class ToolControl : public ToolSetsTest {
 protected:
  void SetUp() override {
    actions.reset();
    ToolSetsTest::SetUp();
    MAXWE = 0.1;
    moved = 0;
    SetupActions a = setupActions();
    a.toolMoved = [this](int32_t) { ++moved; };
    actions = std::make_unique<SetupActionsGuard>(a);
  }
  void TearDown() override {
    actions.reset();
    ToolSetsTest::TearDown();
  }
  int tools(const std::string& cards, int32_t given = 1) { return read(cards, WERKZP, given); }
  void expectError(const std::string& cards, int nr) {
    EXPECT_EQ(tools(cards), 6);
    EXPECT_EQ(number(), nr) << messages();
  }
  static void expectRow(const arrays::RealArray& t, int32_t k, int first, double a, double b, double c) {
    EXPECT_DOUBLE_EQ(t.get(k, first), a);
    EXPECT_DOUBLE_EQ(t.get(k, first + 1), b);
    EXPECT_DOUBLE_EQ(t.get(k, first + 2), c);
  }
  int moved = 0;
  std::unique_ptr<SetupActionsGuard> actions;
};

TEST_F(ToolControl, DefaultCallKeepsTheDriving) {
  INKI = 3;
  TSTAR(1) = 1;
  BSTAR(1) = 9;
  VSTAR.set(1, 7, 2.5);
  MAXWE = 0.02;
  ITPOS(2) = 1;
  ASSERT_EQ(tools("", 0), -1) << messages();
  EXPECT_EQ(TSTAR(1), 1);
  EXPECT_EQ(BSTAR(1), 9);
  EXPECT_EQ(VSTAR.get(1, 7), 2.5);
  EXPECT_EQ(MAXWE.get(), 0.02);
  EXPECT_EQ(ITPOS(2), 0) << "the positioning requests are the block's own";
  EXPECT_EQ(TSCOPY(1), 1);
  const std::string out = listing();
  EXPECT_TRUE(contains(out, " ES WIRD KEINE WERKZUEG-ENTLASTUNG/POSITIONIERUNG AUSGEFUEHRT.\n")) << out;
  EXPECT_TRUE(contains(out, " ES WIRD KEINE WERKZEUG-INITIALBEWEGUNG AUSGEFUEHRT.\n"));
  EXPECT_TRUE(contains(out, " DIE PARAMETER FUER \"GESCHWINDIGKEITEN/LASTEN\" WERDEN NICHT MODIFIZIERT.\n"));
  // The first block of a new start makes every tool inactive.
  INKI = 0;
  ASSERT_EQ(tools("", 0), -1);
  EXPECT_EQ(TSTAR(1), -1);
  EXPECT_EQ(MAXWE.get(), 0.1);
  EXPECT_EQ(PSPACE.get(7), -1.0);
}

TEST_F(ToolControl, UnloadingAndPositioning) {
  INKI = 2;
  TSTAR(1) = 0;
  for (int c = 1; c <= 6; ++c) FSOLL.set(1, c, 1.0);
  ASSERT_EQ(tools("TOOL CONTROL\nPOSITIONING, 2\nSTEMPEL\n1.0, 2.0, 3.0, 0\nMATRIZE\n0, 0, 4.0, 1\n"
                  "INITIAL MOVEMENT\nVELOCITY/LOADS\n"),
            -1)
      << messages();
  EXPECT_EQ(TSTAR(1), -1);
  EXPECT_EQ(ITPOS(1), -1);
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(FSOLL.get(1, c), 0.0);
  expectRow(VTPOS, 1, 1, 1.0, 2.0, 3.0);
  EXPECT_EQ(ITPOS(2), 1);
  EXPECT_TRUE(contains(listing(), " VERSCHIEBUNG FUER: STEMPEL" + std::string(28, ' ') + "X :  1.000000E+00\n"))
      << listing();
  struct Case {
    const char* cards;
    int number;
  };
  const Case cases[] = {
      {"TOOL CONTROL\nENTLASTEN, 1\n", 4},
      {"TOOL CONTROL\nUNLOADING, -1\n", 145},
      {"TOOL CONTROL\nUNLOADING\nINITIAL MOVEMENT\nVELOCITY/LOADS, 0.0\n", 131},
      {"TOOL CONTROL\nUNLOADING\nINITIAL MOVEMENT\nVELOCITY/LOADS, , -2\n", 145},
      {"TOOL CONTROL\nUNLOADING\nINITIAL MOVEMENT\nVELOCITY/LOADS, , 0, 4\n", 127},
      {"TOOL CONTROL\nUNLOADING\nINITIAL\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    expectError(c.cards, c.number);
  }
}

TEST_F(ToolControl, InitialMovement) {
  // A negative count moves the blank: one body is named, its vector reversed.
  ASSERT_EQ(tools(movements(1, "STEMPEL\n0, 0, -2, -1\n")), -1) << messages();
  EXPECT_EQ(INBE(1, 1), -1);
  expectRow(VNULL, 1, 1, 0.0, 0.0, 2.0);
  expectRow(WKZBEW, 1, 1, 0.0, 0.0, 1.0);
  EXPECT_EQ(TSTAR(1), 0);
  EXPECT_TRUE(contains(listing(), " --> BLECH WIRD ZUM WERKZEUG BEWEGT.\n")) << listing();
  SetUp();
  vars::intVar("NAKSET").set(2);
  ASSERT_EQ(tools(movements(1, "STEMPEL\n0, 0, -2, -1\n")), -1) << messages();
  EXPECT_TRUE(contains(listing(), " --> ALL BLANKS WIRD ZUM WERKZEUG BEWEGT.\n")) << listing();

  // A coupled tool whose name card is followed by a name card takes the master's vector;
  // one followed by a vector card has its own.
  SetUp();
  ASSERT_EQ(tools(movements(1, "STEMPEL\n0, 0, -2, 2\nMATRIZE\nNIEDERH\n 3.0, 0, 4.0\n")), -1) << messages();
  EXPECT_EQ(INBE(1, 2), 2);
  EXPECT_EQ(INBE(1, 3), 3);
  expectRow(VNULL, 2, 1, 0.0, 0.0, -2.0);
  expectRow(WKZBEW, 2, 1, 0.0, 0.0, -1.0);
  expectRow(VNULL, 3, 1, 3.0, 0.0, 4.0);
  expectRow(WKZBEW, 3, 1, 0.6, 0.0, 0.8);
  EXPECT_EQ(TSTAR(3), 0);

  // The target rigid body of an inactive tool.
  SetUp();
  ASSERT_EQ(tools(movements(1, "STEMPEL\n0, 0, -2, 0, 0, MATRIZE\n")), -1) << messages();
  EXPECT_EQ(INBE(1, 1), -152);
  EXPECT_TRUE(contains(listing(), " UND SOMIT ZUM WERKZEUG MATRIZE BEWEGT\n")) << listing();

  struct Case {
    const char* cards;
    int number;
  };
  const Case cases[] = {
      {"STEMPEL\n0, 0, -2, 6\n", 147},
      {"STEMPEL\n0, 0, -2, 5\nMATRIZE\nMATRIZE\nNIEDERH\nMATRIZE\nNIEDERH\n", 0},
      {"STEMPEL\n0, 0, -2, -151\n", 147},
      {"STEMPEL\n0, 0, -2, -150\n", 0},
      {"STEMPEL\n0, 0, 0\n", 146},
      {"STEMPEL\n0, 0, -2, 0, 0, HAMMER\n", 56},
      {"STEMPEL\n0, 0, -2, 1\nMATRIZE\n0, 0, 0\n", 146},
      {"STEMPEL\n0, 0, -2, 1\nMATRIZE\n1.5E, 0, 4.0\n", 2},  // no number: not a vector of 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    if (c.number == 0)
      EXPECT_EQ(tools(movements(1, c.cards)), -1) << messages();
    else
      expectError(movements(1, c.cards), c.number);
  }
}

TEST_F(ToolControl, MotionKinds) {
  // Kind 7 keeps the velocity as its working direction, kind 0 normalises it.
  ASSERT_EQ(tools(groups(2, "STEMPEL\n7, 3.0, 0, 4.0\nMATRIZE\n0, 3.0, 0, 4.0\n")), -1) << messages();
  expectRow(WKZBEW, 1, 1, 3.0, 0.0, 4.0);
  expectRow(WKZBEW, 2, 1, 0.6, 0.0, 0.8);
  expectRow(VSTAR, 2, 1, 3.0, 0.0, 4.0);
  EXPECT_TRUE(contains(listing(), " (MIT DURCHFAHR-OPTION)\n"));
  EXPECT_TRUE(contains(listing(), " GESCHWINDIGKEIT  STEMPEL" + std::string(18, ' ') + ":  3.000000E+00  0.000000E+00  4.000000E+00 \n"))
      << listing();
  // Kind 8: the stored axis is the unit axis; the centre and the angular velocity.
  SetUp();
  ASSERT_EQ(tools(groups(1, "STEMPEL\n8\n0, 0, 2.0, 1.0, 2.0, 3.0, 45.0\n")), -1) << messages();
  expectRow(VSTAR, 1, 1, 0.0, 0.0, 1.0);
  expectRow(VSTAR, 1, 4, 1.0, 2.0, 3.0);
  EXPECT_EQ(VSTAR.get(1, 7), 45.0);
  EXPECT_EQ(moved, 1) << "a tool turning after standing still starts its rotation state anew";
  // Kind 10: the kind card's values are the co-rotating point, then nine values.
  SetUp();
  ASSERT_EQ(tools(groups(1, "STEMPEL\n10, 7.0, 8.0, 9.0\n1.0, 0, 0, 0, 0, 0, 30.0, 2.0, 3.0\n")), -1) << messages();
  expectRow(VSTAR, 1, 10, 7.0, 8.0, 9.0);
  expectRow(VSTAR, 1, 7, 30.0, 2.0, 3.0);

  struct Case {
    const char* cards;
    int number;  // 0: accepted
  };
  const Case cases[] = {
      {"STEMPEL\n13\n", 152},          {"STEMPEL\n-1\n", 152},
      {"STEMPEL\n16\n", 152},          {"STEMPEL\n3, 0, 0, 0\n", 149},
      {"STEMPEL\n0, 0, 0, 0\n", 0},    {"STEMPEL\n1, 0, 0, 0, 0, 1.0\n", 149},
      {"STEMPEL\n8\n0, 0, 0\n", 151},  {"STEMPEL\n0, 0, 0, 1, 6\n", 147},
      {"STEMPEL\n4, 0, 0, -1, 0, 1.5\n", 242},
      {"STEMPEL\n4, 0, 0, -1, 0, 1.0\n", 0},
      {"STEMPEL\n0, 0, 0, -1, 1\nMATRIZE\n0, 0, 0\n", 154},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    if (c.number == 0)
      EXPECT_EQ(tools(groups(1, c.cards)), -1) << messages();
    else
      expectError(groups(1, c.cards), c.number);
  }
}

TEST_F(ToolControl, LoadSwitchOfTheKindCard) {
  struct Case {
    double val;
    bool total;
    const char* label;
  };
  for (const Case& c : {Case{0.6, true, " LAST             "}, Case{0.4, false, " LASTZUWACHSE     "},
                        Case{-0.6, false, " LASTZUWACHSE     "}}) {
    SCOPED_TRACE(c.val);
    SetUp();
    INKI = 4;
    FSTAR.set(1, 3, 1.0);  // the tool carries a force: it stays a load tool
    ASSERT_EQ(tools(groups(1, "STEMPEL\n1, 0, 0, -5.0, 0, " + std::to_string(c.val) + "\n")), -1) << messages();
    EXPECT_EQ(BSTAR(1), 1);
    EXPECT_EQ(TSTAR(1), 1);
    EXPECT_EQ(FSOLL.get(1, c.total ? 6 : 3), -5.0);
    EXPECT_TRUE(contains(listing(), std::string(c.label) + "STEMPEL")) << listing();
  }
}

TEST_F(ToolControl, SettingsCheck) {
  // A tool named "#..." ends inactive with kind 0, even when a group drives it.
  kRigidNames.set(2, "#HILFE");
  ASSERT_EQ(tools(groups(1, "#HILFE\n0, 0, 0, -1.0\n")), -1) << messages();
  EXPECT_EQ(TSTAR(2), -1);
  EXPECT_EQ(BSTAR(2), 0);
  EXPECT_EQ(ITPOS(2), -1);

  // A first-block load tool without force becomes a closing tool under the total load,
  // its spring along the working direction.
  SetUp();
  ASSERT_EQ(tools(groups(1, "STEMPEL\n1, 0, 0, -5.0, 0, 0, 2, 100.0\n")), -1) << messages();
  EXPECT_EQ(BSTAR(1), 4);
  EXPECT_EQ(TSTAR(1), 0);
  expectRow(FSOLL, 1, 4, 0.0, 0.0, -5.0);
  expectRow(FSOLL, 1, 1, 0.0, 0.0, -100.0);
  EXPECT_EQ(VSTAR.get(1, 10), 0.0);
  expectRow(VSTAR, 1, 1, 0.0, 0.0, -1.0);
  EXPECT_EQ(vars::intVar("WERKZEUG:NHLFLA").get(), 3);
  // The same with the total given on the card keeps that total.
  SetUp();
  ASSERT_EQ(tools(groups(1, "STEMPEL\n1, 0, 0, -7.0, 0, 1.0\n")), -1) << messages();
  EXPECT_EQ(BSTAR(1), 4);
  expectRow(FSOLL, 1, 4, 0.0, 0.0, -7.0);

  // A newly active closing tool gets its initial movement along its velocity.
  SetUp();
  ASSERT_EQ(tools(groups(1, "MATRIZE\n3, 0, 0, -2.0\n")), -1) << messages();
  EXPECT_EQ(INBE(2, 1), 1);
  expectRow(VNULL, 2, 1, 0.0, 0.0, -2.0);
  EXPECT_TRUE(contains(listing(), " INTERN GENERIERTE INITIALBEWEGUNG FUER WERKZEUG MATRIZE\n")) << listing();
  EXPECT_TRUE(contains(listing(), " DER RESTSCHLIESSABSTAND FUER MATRIZE" + std::string(6, ' ') + ": 20.00% DER BLECHDICKE"))
      << listing();
  // The next block (the tool now active) gives none.
  INKI = 5;
  INBE(2, 1) = 0;
  ASSERT_EQ(tools(groups(1, "MATRIZE\n3, 0, 0, -2.0\n")), -1);
  EXPECT_EQ(INBE(2, 1), 0);

  // One kind-4 tool gives KONMAX -0.1, two give 1.0.
  SetUp();
  ASSERT_EQ(tools(groups(1, "STEMPEL\n4, 0, 0, -1.0\n")), -1) << messages();
  EXPECT_EQ(IFKD.get(), 1);
  EXPECT_EQ(KONMAX.get(), -0.1);
  SetUp();
  ASSERT_EQ(tools(groups(2, "STEMPEL\n4, 0, 0, -1.0\nMATRIZE\n4, 0, 0, 1.0\n")), -1) << messages();
  EXPECT_EQ(KONMAX.get(), 1.0);

  // A kind-4 tool coupled to a kind-0 master.
  SetUp();
  expectError(groups(2, "STEMPEL\n0, 0, 0, -1.0, 1\nMATRIZE\n1.0, 1.0, 1.0\nMATRIZE\n4, 0, 0, -1.0\n"), 63);
  EXPECT_TRUE(contains(messages(), " Only tools of type 0/3/7 & 1/2 can be coupled !")) << messages();
  // A kind-0 tool coupled to a kind-3 master passes.
  SetUp();
  EXPECT_EQ(tools(groups(1, "STEMPEL\n3, 0, 0, -1.0, 1\nMATRIZE\n1.0, 1.0, 1.0\n")), -1) << messages();
  expectRow(WKZBEW, 2, 1, 0.0, 0.0, -1.0);
}

TEST_F(ToolControl, BlankHolderOnAMixedBlank) {
  vars::intVar("GLSTEUR:NAKEL").set(2);
  IDAFL(0, ifld::ElemTypeCode, 2, 1);
  intField(ifld::ElemTypeCode)(1) = 8;  // triangular membrane
  intField(ifld::ElemTypeCode)(2) = 1;  // quadrilateral shell
  INKI = 3;
  FSTAR.set(3, 3, 1.0);
  expectError(groups(1, "NIEDERH\n2, 0, 0, -10.0\n"), 54);
  EXPECT_TRUE(contains(messages(), " with MEMBRANE elements!")) << messages();
  // Membranes alone: the blank-holder fields and the class.
  SetUp();
  vars::intVar("GLSTEUR:NAKEL").set(1);
  IDAFL(0, ifld::ElemTypeCode, 1, 1);
  intField(ifld::ElemTypeCode)(1) = 8;
  INKI = 3;
  FSTAR.set(3, 3, 1.0);
  ASSERT_EQ(tools(groups(1, "NIEDERH\n2, 0, 0, -10.0, 0, 0, 1\n1, 20.0, 0.5, 1\n")), -1) << messages();
  EXPECT_EQ(IFKB.get(), 1);
  EXPECT_EQ(realField(rfld::NodeR68).rows(), 4);
  EXPECT_EQ(intField(ifld::NodeI69).rows(), 4);
  EXPECT_EQ(vars::intVar("KONTAKT:GETYP").get(), 1);
  EXPECT_EQ(vars::realVar("WERKZEUG:NHEFST").get(), 20.0);
  EXPECT_TRUE(contains(listing(), " ANALYSE MIT AUSSCHLIESSLICH DREIECK-MEMBRANELEMENTEN.\n")) << listing();
  EXPECT_TRUE(contains(listing(), " STEUER-PARAMETER FUER BLECHHALTER-ERSATZMODELL: \n"));
}

}  // namespace
}  // namespace kovran::test
