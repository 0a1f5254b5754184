#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/node_fields_fixture.h"

namespace kovran::test {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar MEMTYP = vars::intVar("MEMBRAN:MEMTYP");
constexpr LogVar AXISYM = vars::logVar("ELEMTYP:AXISYM");
constexpr LogVar PLANE = vars::logVar("ELEMTYP:PLANE");

class BoundaryConditions : public NodeFieldsTest {
 protected:
  void SetUp() override {
    NodeFieldsTest::SetUp();
    MEMTYP = 1;
    mesh({3, 3, 2, 3});
  }
  int read(const std::string& cards, int32_t given = 1) {
    job(cards);
    return stopStatusOf([given] { RANDBP(96, given); });
  }
};

// Codes, position by position, for one group on node 1: kind and value of unknowns 1..3.
TEST_F(BoundaryConditions, CodeTextSelectsThePositions) {
  struct Case {
    const char* code;
    const char* values;
    int kind[3];
    double value[3];
  };
  const Case cases[] = {
      {"*,*,R", "1.0,2.0,3.0", {1, 1, 0}, {0, 0, 3.0}},
      {",,R", "1.0,2.0,3.0", {1, 1, 0}, {0, 0, 3.0}},
      {"RR", "4.0", {0, 1, 1}, {4.0, 0, 0}},
      {"R,R,R", "1.5", {0, 0, 0}, {1.5, 0, 0}},  // missing values are 0.0
      {"RX,-", "7.0", {0, 1, 1}, {7.0, 0, 0}},   // the character after R is skipped
      {"*", "0.0", {1, 1, 1}, {0, 0, 0}},
      {",,,,,,,,", "0.0", {1, 1, 1}, {0, 0, 0}},  // a comma after position 8 with nothing after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetUp();
    INKI = 5;
    prescribe(1, 2, 9.0);
    ASSERT_EQ(read(std::string("BOUNDARY CONDITIONS, 1\n1\n") + c.code + "\n" + c.values + "\n"), -1) << messages();
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(kind(1, i), c.kind[i - 1]) << i;
      EXPECT_EQ(value(1, i), c.value[i - 1]) << i;
    }
    EXPECT_EQ(kind(2, 1), 1);  // not listed
  }
}

TEST_F(BoundaryConditions, PrescribeAndReleaseEcho) {
  INKI = 5;
  prescribe(1, 2, 9.0);
  prescribe(2, 2, 9.0);
  ASSERT_EQ(read("BOUNDARY CONDITIONS, 1, 1\n1 2\nR,-\n0.25\n"), -1) << messages();
  EXPECT_EQ(kind(1, 1), 0);
  EXPECT_EQ(value(1, 1), 0.25);
  EXPECT_EQ(kind(2, 2), 1);
  EXPECT_EQ(value(2, 2), 0.0);
  const std::string head = std::string("\n\n RANDBEDINGUNGEN\n ") + std::string(15, '-') + "\n\n" +
                           " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION\n" + " DER RANDBEDINGUNGEN" +
                           std::string(37, ' ') + ":             1\n";
  const std::string group = std::string("\n FUER DIE FOLGENDEN KNOTEN:\n 1 2\n") +
                            " WURDEN FOLGENDE RANDBEDINGUNGEN MODIFIZIERT :\n" +
                            " FREIHEITSGRAD           VORGESCHRIEBENER WERT\n" + "          1" +
                            std::string(18, ' ') + " 2.500000E-01\n" + "          2" + std::string(16, ' ') +
                            "WURDE GELOESCHT\n";
  EXPECT_EQ(listing(), head + group);
}

TEST_F(BoundaryConditions, CodeErrors) {
  struct Case {
    const char* code;
    int32_t memtyp;
    const char* text;
  };
  const Case cases[] = {
      {",,,,,,,,R", 1, " ---> ,,,,,,,,R"},
      {",,,,,,,,-", 1, " ---> ,,,,,,,,-"},
      {"R,Q", 1, " ---> R,Q"},
      {"S", 1, " ---> S"},  // the symmetry code only with MEMTYP 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetUp();
    MEMTYP = c.memtyp;
    EXPECT_EQ(read(std::string("BOUNDARY CONDITIONS, 1\n1\n") + c.code + "\n1.0\n"), 6);
    EXPECT_TRUE(contains(messages(), " ERROR REPORTED BY SUBROUTINE RANDB1")) << messages();
    EXPECT_TRUE(contains(messages(), c.text)) << messages();
    EXPECT_TRUE(contains(messages(), "ERROR NUMBER --->       183")) << messages();
  }
}

TEST_F(BoundaryConditions, ValuesBeyondAnyProcessAreError253) {
  for (const char* v : {"1E300", "-2E30"}) {
    SCOPED_TRACE(v);
    SetUp();
    EXPECT_EQ(read(std::string("BOUNDARY CONDITIONS, 1\n1\nR\n") + v + "\n"), 6);
    EXPECT_TRUE(contains(messages(), " A prescribed value is not a finite number of a plausible size.")) << messages();
    EXPECT_TRUE(contains(messages(), "ERROR NUMBER --->       253")) << messages();
  }
  EXPECT_EQ(read("BOUNDARY CONDITIONS, 1\n1\nR\n1E30\n"), -1) << messages();
}

// "S" of a coupled membrane (MEMTYP 0) prescribes as "R" and marks the group's nodes as
// on the symmetry edge; any other membrane model refuses it.
TEST_F(BoundaryConditions, SymmetryEdgeCodeOfACoupledMembrane) {
  MEMTYP = 0;
  ASSERT_EQ(read("BOUNDARY CONDITIONS, 1\n1 2\n,S\n0.0, 0.5\n"), -1) << messages();
  EXPECT_EQ(kind(1, 2), 0);
  EXPECT_EQ(value(1, 2), 0.5);
  EXPECT_EQ(kind(1, 1), 1);
  EXPECT_TRUE(contains(listing(), "\n\n GEKOPPELTE MEMBRAN: KNOTEN GEHOEREN ZUM SYMMETRIERAND\n")) << listing();
  EXPECT_EQ(intField(ifld::NodeI17)(1), 1);
  EXPECT_EQ(intField(ifld::NodeI17)(3), 0);
  SetUp();
  MEMTYP = 1;
  EXPECT_EQ(read("BOUNDARY CONDITIONS, 1\n1\nS\n1.0\n"), 6);
  EXPECT_TRUE(contains(messages(), " The below input concerning nodal data is not correct.")) << messages();
}

TEST_F(BoundaryConditions, TooFewUnknownsIsError68WithTheUserNumber) {
  EXPECT_EQ(read("BOUNDARY CONDITIONS, 1\n2 3\n*,*,R\n0,0,1\n"), 6);
  EXPECT_TRUE(contains(messages(), " The modified degree of freedom for node      103 is")) << messages();
  EXPECT_EQ(kind(2, 3), 0);  // node 2 came first
}

TEST_F(BoundaryConditions, GroupCountErrors) {
  EXPECT_EQ(read("BOUNDARY CONDITIONS, -2\n"), 6);
  EXPECT_TRUE(contains(messages(), "<BOUNDARY CONDITIONS> is not correct.")) << messages();
  EXPECT_TRUE(contains(messages(), " NBLOCK =       -2")) << messages();
}

TEST_F(BoundaryConditions, BlocksKeepReplaceOrDelete) {
  struct Case {
    const char* name;
    std::string cards;
    int32_t given, inki;
    int kind11, kind21, kind22;  // node 1 unknown 1, node 2 unknowns 1 and 2
    const char* line;
  };
  const Case cases[] = {
      {"default call keeps", "", 0, 5, 0, 0, 1, " DIE WERTE FUER \"RANDBEDINGUNGEN\" WERDEN NICHT MODIFIZIERT."},
      {"zero groups keep", "BOUNDARY CONDITIONS, 0\n", 1, 5, 0, 0, 1, "NICHT MODIFIZIERT."},
      {"-1 frees all", "BOUNDARY CONDITIONS, -1, 1\n", 1, 5, 1, 1, 1,
       " DIE WERTE FUER \"RANDBEDINGUNGEN\" WERDEN GELOESCHT."},
      {"KEEP 1 changes the named positions", "BOUNDARY CONDITIONS, 1, 1\n2\n*,R\n0,2\n", 1, 5, 0, 0, 0, ""},
      {"KEEP 0 frees first", "BOUNDARY CONDITIONS, 1\n2\n*,R\n0,2\n", 1, 5, 1, 1, 0, ""},
      {"first block starts from nothing", "BOUNDARY CONDITIONS, 1, 1\n2\n*,R\n0,2\n", 1, 0, 1, 1, 0, ""},
      {"first block default call", "", 0, 0, 1, 1, 1, "NICHT MODIFIZIERT."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    INKI = c.inki;
    prescribe(1, 1, 1.0);
    prescribe(2, 1, 2.0);
    if (c.given == 1)
      ASSERT_EQ(read(c.cards), -1) << messages();
    else
      ASSERT_EQ(stopStatusOf([] { RANDBP(96, 0); }), -1) << messages();
    EXPECT_EQ(kind(1, 1), c.kind11);
    EXPECT_EQ(value(1, 1), c.kind11 == 0 ? 1.0 : 0.0);
    EXPECT_EQ(kind(2, 1), c.kind21);
    EXPECT_EQ(kind(2, 2), c.kind22);
    EXPECT_EQ(value(2, 2), c.kind22 == 0 ? 2.0 : 0.0);
    EXPECT_TRUE(contains(listing(), c.line)) << listing();
  }
}

TEST_F(BoundaryConditions, DefaultCallClearsStaleCardFields) {
  INKI = 0;
  prescribe(1, 1, 1.0);
  cardState().intGiven[1] = true;
  cardState().intFields[1] = 3;
  ASSERT_EQ(stopStatusOf([] { RANDBP(96, 0); }), -1);
  EXPECT_EQ(kind(1, 1), 1);
  EXPECT_TRUE(contains(listing(), "NICHT MODIFIZIERT."));
}

TEST_F(BoundaryConditions, AxisymmetricFixesTheThirdUnknownOnce) {
  for (bool axisym : {true, false}) {
    SCOPED_TRACE(axisym ? "axisymmetric" : "plane strain");
    SetUp();
    AXISYM = axisym;
    PLANE = !axisym;
    INKI = 5;
    prescribe(4, 3, 0.5);
    ASSERT_EQ(read("BOUNDARY CONDITIONS, 2, 1\n1\nR\n1.0\n2\nR\n1.0\n"), -1) << messages();
    EXPECT_EQ(kind(1, 3), 0);
    EXPECT_EQ(kind(2, 3), 0);
    EXPECT_EQ(kind(3, 2), 1);  // node 3 has no third unknown
    EXPECT_EQ(kind(4, 1), 1);
    EXPECT_EQ(value(4, 3), 0.5);
    const std::string out = listing();
    const size_t at = out.find(" HINWEIS:");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(" HINWEIS:", at + 1), std::string::npos);
    EXPECT_TRUE(contains(out, "\n\n HINWEIS:\n ES WURDE FUER MINDESTENS EINEN KNOTEN KEINE RANDBEDINGUNG IN "
                              "Z-RICHTUNG\n EINGEGEBEN, OBWOHL MIT DEM AXIALSYMMETRISCHEN ELEMENT ODER DEM "
                              "ELEMENT\n FUER DEN EBENEN VERZERRUNGSZUSTAND GERECHNET WIRD. ES WURDEN "
                              "AUTOMATISCH\n DIE ENTSPRECHENDEN RANDBEDINGUNGEN GENERIERT.\n"))
        << out;
  }
}

}  // namespace
}  // namespace kovran::test
