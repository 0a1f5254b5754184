// The tying-conditions card: the rows of each type against their closed forms, the
// digit code and the named-only positions, the generated pairs with their listing as
// input cards, the release by NGR -1, and every error with its status.
#include "Input/load_steps/tying_card.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Input/load_steps/node_fields_fixture.h"
#include "Model/setup_actions.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar BEDEVE = vars::intVar("GLSTEUR:BEDEVE");
constexpr IntVar NVERBE = vars::intVar("GLSTEUR:NVERBE");
constexpr RealVar VMODUL = vars::realVar("GLSTEUR:VMODUL");
constexpr LogVar BMFLAG = vars::logVar("MEMBRAN:BMFLAG");
constexpr LogVar LOENEU = vars::logVar("GLSTEUR:LOENEU");

const arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
const arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

class TyingCard : public NodeFieldsTest {
 protected:
  void SetUp() override {
    NodeFieldsTest::SetUp();
    INKI = 0;
    sheet({3, 3, 3, 3, 3, 3});
  }
  // One set "SHEET" over the nodes.
  void sheet(const std::vector<int32_t>& dofs) {
    mesh(dofs);
    for (int32_t n = 1; n <= int32_t(dofs.size()); ++n) place(n, double(n), 0.0, 0.0);
    vars::intVar("SETINFO:NAKSET").set(1);
    TOPOLO(1, 2) = int32_t(dofs.size());
    SETNAM.set(1, "SHEET");
  }
  int read(const std::string& cards, int32_t given = 1) {
    job(cards);
    return stopStatusOf([given] { VERKNB(96, given); });
  }
  static int32_t at73(int32_t r) { return intField(ifld::FieldI73)(r); }
  static int32_t at74(int32_t p) { return intField(ifld::FieldI74)(p); }
  static double at74r(int32_t p) { return realField(rfld::FieldR74)(p); }
  static void place(int32_t n, double x, double y, double z) {
    realField(rfld::NodeCoords)(n, 1) = x;
    realField(rfld::NodeCoords)(n, 2) = y;
    realField(rfld::NodeCoords)(n, 3) = z;
  }
};

TEST_F(TyingCard, NodeToNodeRowsComeInPairOrder) {
  ASSERT_EQ(read("TYING CONDITIONS, 1\nTYP1\n1 2 3\nV,,V\n4 5 6\n"), -1) << messages();
  EXPECT_EQ(BEDEVE.get(), 6);
  EXPECT_EQ(NVERBE.get(), 3);
  EXPECT_EQ(VMODUL.get(), 1.0e7);
  EXPECT_TRUE(LOENEU.get());
  const int32_t pos[2] = {1, 3};
  for (int32_t j = 0; j < 3; ++j) {
    EXPECT_EQ(intField(ifld::FieldI112)(j + 1, 1), j + 1);
    EXPECT_EQ(intField(ifld::FieldI112)(j + 1, 2), j + 4);
    EXPECT_EQ(intField(ifld::FieldI75)(j + 1, 1), 2 * j);
    EXPECT_EQ(intField(ifld::FieldI75)(j + 1, 2), 13);
    for (int q = 0; q < 2; ++q) {
      const int32_t r = 2 * j + q + 1, p = at73(r);
      EXPECT_EQ(p, 2 * r - 1);
      EXPECT_EQ(at74(p), dof(j + 1, pos[q]));
      EXPECT_EQ(at74(p + 1), dof(j + 4, pos[q]));
      EXPECT_EQ(at74r(p), -1.0);
      EXPECT_EQ(at74r(p + 1), 1.0);
    }
  }
  EXPECT_EQ(at73(7), 13);
  EXPECT_EQ(realField(rfld::FieldR75).size(), 6);
  EXPECT_TRUE(contains(listing(), " TYP1 : GEFESSELT WIRD JEWEILS AUF DEN ENTSPRECHENDEN KNOTEN DER LISTE\n 4 5 6.\n"));
  EXPECT_TRUE(contains(listing(), " FREIHEITSGRADE:  1 3\n"));
}

TEST_F(TyingCard, ANamedOnlyPositionIsListedButMakesNoRow) {
  ASSERT_EQ(read("TYING CONDITIONS, 1\nTYP0\n1 2 3\n-,V\n"), -1) << messages();
  EXPECT_EQ(BEDEVE.get(), 2);
  EXPECT_EQ(NVERBE.get(), 2);
  EXPECT_EQ(intField(ifld::FieldI75)(1, 2), 2);
  EXPECT_EQ(intField(ifld::FieldI112)(2, 1), 1) << "type 0: the first node, then the tied one";
  EXPECT_EQ(intField(ifld::FieldI112)(2, 2), 3);
  EXPECT_EQ(at74(1), dof(2, 2));
  EXPECT_EQ(at74(2), dof(1, 2));
  EXPECT_GE(intField(ifld::FieldI73).size(), 2 * 2 + 1) << "room for the named position too";
  EXPECT_TRUE(contains(listing(), " FREIHEITSGRADE:  1 2\n"));
}

TEST_F(TyingCard, NodesOnASegmentTakeItsParameter) {
  // x = n: node 2 midway between 1 and 3; node 3 beyond the end of segment 1-2 (t = 2).
  ASSERT_EQ(read("TYING CONDITIONS, 1\nTYP2\n2 3\nV\n1 1\n3 2\n"), -1) << messages();
  EXPECT_EQ(BEDEVE.get(), 2);
  const double expected[2][3] = {{-1.0, 0.5, 0.5}, {-1.0, -1.0, 2.0}};
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(at74r(at73(r + 1) + k), expected[r][k]) << r << k;
}

TEST_F(TyingCard, ANodeOnAPlaneIsTiedToItsProjection) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE(trial);
    SetUp();
    for (int32_t n = 1; n <= 4; ++n) place(n, u(gen), u(gen), u(gen));
    ASSERT_EQ(read("TYING CONDITIONS, 1\nTYP3\n1\nV\n2\n3\n4\n"), -1) << messages();
    double p[4][3];
    for (int32_t n = 1; n <= 4; ++n)
      for (int c = 0; c < 3; ++c) p[n - 1][c] = realField(rfld::NodeCoords)(n, c + 1);
    double proj[3] = {0, 0, 0}, sum = 0.0;
    for (int k = 1; k <= 3; ++k) {
      const double a = at74r(k + 1);
      sum += a;
      for (int c = 0; c < 3; ++c) proj[c] += a * p[k][c];
    }
    EXPECT_NEAR(sum, 1.0, 1e-14);
    double d[3], e1[3], e2[3];
    for (int c = 0; c < 3; ++c) {
      d[c] = p[0][c] - proj[c];
      e2[c] = p[2][c] - p[1][c];
      e1[c] = p[2][c] - p[3][c];
    }
    EXPECT_NEAR(d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2], 0.0, 1e-12);
    EXPECT_NEAR(d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2], 0.0, 1e-12);
  }
}

TEST_F(TyingCard, CoincidentNodesArePairedOnceAndListedAsCards) {
  for (int32_t n = 1; n <= 3; ++n) place(n, 5.0, 5.0, 0.0);
  place(4, 5.0005, 5.0, 0.0);  // within EPS3 of node 1, but node 2 comes first
  ASSERT_EQ(read("TYING CONDITIONS, 1\nTYPN\nV,V,V\n"), -1) << messages();
  EXPECT_EQ(NVERBE.get(), 2);  // (1, 2) and (3, 4)
  EXPECT_EQ(intField(ifld::FieldI112)(1, 1), 1);
  EXPECT_EQ(intField(ifld::FieldI112)(1, 2), 2);
  EXPECT_EQ(intField(ifld::FieldI112)(2, 1), 3);
  EXPECT_EQ(intField(ifld::FieldI112)(2, 2), 4);
  EXPECT_EQ(BEDEVE.get(), 6);
  EXPECT_TRUE(contains(listing(), "\n TYPN : KNOTEN ZU KNOTEN VERKNUEPFUNGN.\n"));
  EXPECT_TRUE(contains(listing(), "\n$       1\nTYP1\nSHEET (     101     103)\nV,V,V       \nSHEET (     102     104)\n$\n"))
      << listing();
}

TEST_F(TyingCard, ThreeCoincidentNodesGiveOnePair) {
  for (int32_t n = 1; n <= 3; ++n) place(n, 1.0, 2.0, 3.0);
  ASSERT_EQ(read("TYING CONDITIONS, 1\nTYPN\nV\n"), -1) << messages();
  EXPECT_EQ(NVERBE.get(), 1);
  EXPECT_TRUE(contains(listing(), "\n$       1\nTYP1\nSHEET (     101)\nV           \nSHEET (     102)\n$\n")) << listing();
}

TEST_F(TyingCard, GroupsAppendAcrossBlocksAndMinusOneReleasesAll) {
  ASSERT_EQ(read("TYING CONDITIONS, 1\nTYP1\n1\nV\n2\n"), -1) << messages();
  INKI = 3;
  for (int32_t n = 3; n <= 4; ++n) place(n, 9.0, 9.0, 9.0);
  ASSERT_EQ(read("TYING CONDITIONS, 1, 5.0E5\nTYPN\nV,V\n"), -1) << messages();
  EXPECT_EQ(NVERBE.get(), 2);
  EXPECT_EQ(BEDEVE.get(), 3);
  EXPECT_EQ(VMODUL.get(), 5.0e5);
  EXPECT_EQ(at74(at73(2)), dof(3, 1));
  // A block without the keyword and one with NGR 0 keep them; 0 may change the stiffness.
  ASSERT_EQ(read("", 0), -1);
  ASSERT_EQ(read("TYING CONDITIONS, 0, 2.0E6\n"), -1);
  EXPECT_EQ(BEDEVE.get(), 3);
  EXPECT_EQ(VMODUL.get(), 2.0e6);
  EXPECT_TRUE(contains(listing(), "NICHT MODIFIZIERT."));
  ASSERT_EQ(read("TYING CONDITIONS, -1\n"), -1);
  EXPECT_EQ(BEDEVE.get(), 0);
  EXPECT_EQ(NVERBE.get(), 0);
  for (int32_t f : {ifld::FieldI73, ifld::FieldI74, ifld::FieldI75, ifld::FieldI112, ifld::StabI181, ifld::LinkNodes})
    EXPECT_LE(intField(f).size(), 1) << f;
  EXPECT_LE(realField(rfld::FieldR74).size(), 1);
  EXPECT_TRUE(contains(listing(), "WERDEN GELOESCHT."));
}

TEST_F(TyingCard, MembranesRenewTheStabilisation) {
  vars::intVar("ELEMTYP:MEMBRN").set(1);
  int renewed = 0;
  SetupActions a = setupActions();
  a.tyingsChanged = [&renewed] { ++renewed; };
  SetupActionsGuard g(a);
  ASSERT_EQ(read("TYING CONDITIONS, 1\nTYP1\n1\nV\n2\n"), -1) << messages();
  ASSERT_EQ(read("", 0), -1);
  EXPECT_EQ(renewed, 1);
}

TEST_F(TyingCard, ErrorsEndTheRun) {
  struct Case {
    const char* what;
    std::vector<int32_t> dofs;
    bool bending;
    const char* cards;
    const char* text;
  } cases[] = {
      {"TYPN after TYP1", {3, 3, 3}, false, "TYING CONDITIONS, 2\nTYP1\n1\nV\n2\nTYPN\nV\n", "<TYPN>, <TYPS> or <TYPP>"},
      {"TYP2 in the membrane mode", {3, 3, 3}, true, "TYING CONDITIONS, 1\nTYP2\n1\nV\n2\n3\n",
       "uncoupled-membrane simulation"},
      {"TYPP", {3, 3, 3}, false, "TYING CONDITIONS, 1\nTYPP\nV\n", "<TYPP> is not yet implemented"},
      {"unknown type", {3, 3, 3}, false, "TYING CONDITIONS, 1\nTYPX\n", "type <TYPX> does not exist"},
      {"coincident segment ends", {3, 3, 3}, false, "TYING CONDITIONS, 1\nTYP2\n2\nV\n1\n1\n",
       "The nodes      101 and      101"},
      {"flat plane", {3, 3, 3, 3}, false, "TYING CONDITIONS, 1\nTYP3\n1\nV\n2\n3\n4\n", "do not define an element patch"},
      {"master with fewer unknowns", {3, 3, 2}, false, "TYING CONDITIONS, 1\nTYP1\n1\n,,V\n3\n",
       "for node      103 is"},
      {"lists of other sizes", {3, 3, 3}, false, "TYING CONDITIONS, 1\nTYP1\n1 2\nV\n3\n", "of same size"},
      {"bad code", {3, 3, 3}, false, "TYING CONDITIONS, 1\nTYP1\n1\nV,Q\n2\n", "affected degrees of freedom"},
      {"type 0 of one node", {3, 3, 3}, false, "TYING CONDITIONS, 1\nTYP0\n1\nV\n", "more than only one node"},
      {"group count", {3, 3, 3}, false, "TYING CONDITIONS, -2\n", "TYING CONDITIONS"},
      {"stiffness beyond any", {3, 3, 3}, false, "TYING CONDITIONS, 0, 1.0E+300\n", "not a finite number of a plausible size"},
      {"node beyond the mesh", {3, 3, 3}, false, "TYING CONDITIONS, 1\nTYP1\n1\nV\n7\n", "for node        7 is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    sheet(c.dofs);
    BMFLAG = c.bending;
    if (std::string(c.what) == "flat plane") place(4, 4.0, 0.0, 0.0);  // B, C, D on the x axis
    EXPECT_EQ(read(c.cards), 6);
    EXPECT_TRUE(contains(messages(), c.text)) << messages();
  }
}

}  // namespace
}  // namespace kovran::test
