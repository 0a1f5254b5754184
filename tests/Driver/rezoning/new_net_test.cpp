// The new net after a refinement on unit squares of two triangles: one body (nothing
// moves, the new node appended), two bodies (the second body's rows, states and system
// entries moved bitwise, the rows they leave 0), a pair of corner and face nodes at each
// mesh point, a step that adds nothing but turned a diagonal; the errors of a new node
// between bodies (151) or between nodes of different unknowns (150); the unknowns of a
// changed mesh (the element record's table, errors 155 and 156, a tying condition
// carried over, one outside every node: 41); the field stages.
#include "Driver/rezoning/new_net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/rezoning/bisection.h"
#include "Driver/rezoning/contact_exclusions.h"
#include "Driver/rezoning/degrees_of_freedom.h"
#include "Driver/rezoning/field_sizes.h"
#include "Driver/rezoning/mesh_data_update.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/new_net_fixture.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/element_traits.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::rez;
using test::NewNet;
using test::Squares;
using test::SETNAM;
using test::TOPOLO;

namespace {

TEST_F(NewNet, OneBodyAppendsTheNewNodeAndNothingMoves) {
  load({1, false, int32_t(var::ITRIA1)});
  const Before b = snapshot();
  var::NRELEV = 3;
  refine({1});  // the diagonal: both triangles split at one new point
  ASSERT_EQ(RezoningControl::nodesAfter.get(), 5);
  ASSERT_EQ(RezoningControl::elemsAfter.get(), 4);
  NEWNET();
  EXPECT_EQ(var::NAKKN.get(), 5);
  EXPECT_EQ(var::NAKEL.get(), 4);
  EXPECT_EQ(var::NADDKN.get(), 1);
  for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(intField(ifld::RezI94)(n), n);
  for (int32_t e = 1; e <= 4; ++e) EXPECT_EQ(intField(ifld::RezI93)(e), e);
  EXPECT_EQ(intField(ifld::NodeI42)(5), 3);
  for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(intField(ifld::NodeI42)(n), 0);
  EXPECT_EQ(intField(ifld::NodeI5)(5), 3);
  for (int32_t e = 1; e <= 4; ++e)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(intField(ifld::ElemNodes)(e, c), intField(ifld::RezI81)(e, c));
  EXPECT_EQ(var::NSYSFR.get(), 15);
  for (int32_t i = 13; i <= 15; ++i) EXPECT_EQ(realField(rfld::DofTotalDisp)(i), 0.0);
  expectConsistent();
  expectCarried(b);
}

TEST_F(NewNet, TwoBodiesStayContiguousAndTheSecondMovesBitwise) {
  load({2, false, int32_t(var::ITRIA1)});
  const Before b = snapshot();
  refine({1, 3});
  NEWNET();
  EXPECT_EQ(var::NAKKN.get(), 10);
  EXPECT_EQ(var::NAKEL.get(), 8);
  // Body 1: nodes 1-4 and its new point (creation 9); body 2: 5-8 moved up, then 10.
  const std::vector<int32_t> nodes{1, 2, 3, 4, 6, 7, 8, 9, 5, 10};
  for (int32_t n = 1; n <= 10; ++n) EXPECT_EQ(intField(ifld::RezI94)(n), nodes[size_t(n - 1)]) << n;
  const std::vector<int32_t> elems{1, 2, 5, 6, 3, 4, 7, 8};
  for (int32_t e = 1; e <= 8; ++e) EXPECT_EQ(intField(ifld::RezI93)(e), elems[size_t(e - 1)]) << e;
  const int32_t topolo[2][4] = {{1, 5, 1, 4}, {6, 5, 5, 4}};
  for (int s = 1; s <= 2; ++s)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(TOPOLO(s, c), topolo[s - 1][c - 1]);
  for (int32_t n = 1; n <= 10; ++n) {
    EXPECT_EQ(intField(ifld::NodeI107)(n), n <= 5 ? n : n - 5);
    EXPECT_EQ(intField(ifld::NodeI102)(n, 1), n);
  }
  for (int32_t e = 1; e <= 8; ++e) EXPECT_EQ(intField(ifld::TrimI109)(e), (e - 1) % 4 + 1);
  // The new node of body 1 took the row that body 2's first node left: its unknowns 0.
  for (int32_t j = 1; j <= 3; ++j) {
    EXPECT_EQ(realField(rfld::DofTotalDisp)(intField(ifld::NodeDofStart)(5) + j), 0.0);
    EXPECT_EQ(intField(ifld::DofEqnNo)(intField(ifld::NodeDofStart)(5) + j), 0);
  }
  expectConsistent();
  expectCarried(b);
}

// The nodes' exclusions from rigid tools follow the new numbering: read through the
// numbering map before the step (here a permutation), written by final node number
// after it; a new node takes the tools excluded at both ends of its edge. Without a
// table nothing is written.
TEST_F(NewNet, ToolExclusionsFollowTheNodes) {
  load({2, false, int32_t(var::ITRIA1)});
  // Node n excludes the tools of SETS[n - 1], the table keyed through NodeNumMapB = 9 - n.
  const std::vector<std::vector<int32_t>> sets{{2, 3}, {}, {3}, {}, {4}, {}, {4, 2}, {}};
  IDAFL(1, ifld::FieldI62, 9, 1);
  IDAFL(1, ifld::FieldI63, 6, 1);
  int32_t next = 1;
  for (int32_t key = 1; key <= 8; ++key) {
    intField(ifld::FieldI62)(key) = next;
    for (const int32_t t : sets[size_t(9 - key - 1)]) intField(ifld::FieldI63)(next++) = t;
  }
  intField(ifld::FieldI62)(9) = next;
  for (int32_t n = 1; n <= 8; ++n) intField(ifld::NodeNumMapB)(n) = 9 - n;
  const ToolExclusions before = ToolExclusions::take();
  ASSERT_FALSE(before.empty());
  for (int32_t n = 1; n <= 8; ++n) intField(ifld::NodeNumMapB)(n) = n;
  refine({1, 3});
  NEWNET();
  before.put(true);
  ASSERT_EQ(var::NAKKN.get(), 10);
  // Old nodes 1-8 at 1-4, 6-9; the new nodes on 1-3 (final 5) and on 5-7 (final 10).
  const std::vector<std::vector<int32_t>> want{{2, 3}, {}, {3}, {}, {3}, {4}, {}, {4, 2}, {}, {4}};
  ASSERT_EQ(intField(ifld::FieldI62).rows(), 11);
  for (int32_t f = 1; f <= 10; ++f) {
    std::vector<int32_t> got;
    for (int32_t j = intField(ifld::FieldI62)(f); j < intField(ifld::FieldI62)(f + 1); ++j)
      got.push_back(intField(ifld::FieldI63)(j));
    EXPECT_EQ(got, want[size_t(f - 1)]) << f;
  }
  // No node excludes a tool: the table is left as it is.
  load({1, false, int32_t(var::ITRIA1)});
  IDAFL(1, ifld::FieldI62, 5, 1);
  for (int32_t k = 1; k <= 5; ++k) intField(ifld::FieldI62)(k) = 1;
  const ToolExclusions none = ToolExclusions::take();
  EXPECT_TRUE(none.empty());
  refine({1});
  NEWNET();
  none.put(true);
  EXPECT_EQ(intField(ifld::FieldI62).rows(), 5);
}

TEST_F(NewNet, NodePairsCountEveryPointTwice) {
  load({1, true, int32_t(var::ITSHL1)});
  const Before b = snapshot();
  refine({1});
  ASSERT_EQ(RezoningControl::nodesAfter.get(), 10);
  NEWNET();
  EXPECT_EQ(var::NAKKN.get(), 10);
  // The new point is nodes 9 (corner) and 10 (face node).
  EXPECT_EQ(intField(ifld::RezI82)(9), 9);
  EXPECT_EQ(intField(ifld::RezI82)(10), 10);
  EXPECT_EQ(intField(ifld::RezI83)(9), 5);
  EXPECT_EQ(intField(ifld::RezI83)(10), 5);
  EXPECT_EQ(intField(ifld::NodeI5)(9), 4);
  EXPECT_EQ(intField(ifld::NodeI5)(10), 3);
  for (int32_t e = 1; e <= 4; ++e)
    for (int c = 1; c <= 3; ++c) {
      const int32_t corner = intField(ifld::ElemNodes)(e, c), face = intField(ifld::ElemNodes)(e, c + 3);
      EXPECT_EQ(face, corner <= 4 ? corner + 4 : 10) << e;
    }
  EXPECT_EQ(var::NSYSFR.get(), 5 * 4 + 5 * 3);
  expectConsistent();
  expectCarried(b);
}

TEST_F(NewNet, AStepThatAddsNothingKeepsSizesAndTakesTheTurnedCorners) {
  load({1, false, int32_t(var::ITRIA1)});
  const Before b = snapshot();
  // The pair turned across the diagonal: (1, 2, 4), (2, 3, 4).
  const int32_t turned[2][3] = {{1, 2, 4}, {2, 3, 4}};
  for (int e = 1; e <= 2; ++e)
    for (int c = 1; c <= 3; ++c) intField(ifld::RezI81)(e, c) = turned[e - 1][c - 1];
  RezoningControl::nodesAfter = 4, RezoningControl::elemsAfter = 2;
  NEWNET();
  EXPECT_EQ(var::NAKKN.get(), 4);
  EXPECT_EQ(var::NAKEL.get(), 2);
  EXPECT_EQ(var::NSYSFR.get(), 12);
  for (int e = 1; e <= 2; ++e)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(intField(ifld::ElemNodes)(e, c), turned[e - 1][c - 1]);
  EXPECT_EQ(realField(rfld::ElemGroupState).size(), int64_t(b.state.size()));
  for (size_t i = 0; i < b.disp.size(); ++i) EXPECT_EQ(realField(rfld::DofTotalDisp)(int64_t(i + 1)), b.disp[i]);
  expectConsistent();
}

TEST_F(NewNet, ANewNodeBetweenBodiesOrUnknownsStops) {
  load({2, false, int32_t(var::ITRIA1)});
  refine({1});
  // The new point claimed to halve the edge from body 1's node 4 to body 2's node 5.
  intField(ifld::RezI88)(9, 1) = 4, intField(ifld::RezI88)(9, 2) = 5;
  var::NAKKN = 9, var::NAKEL = 6;
  IDAFL(0, ifld::RezI93, 6, 1);
  IDAFL(0, ifld::RezI94, 9, 1);
  std::ranges::fill(intField(ifld::RezI94).span(), 0);
  EXPECT_NE(test::stopStatusOf([] { AKTSET(); }), -1);
  const std::string m = messages();
  EXPECT_NE(m.find(" The newly generated node :       9"), std::string::npos) << m;
  EXPECT_NE(m.find(" lays on the edge with the end nodes :       4,       5"), std::string::npos) << m;
  EXPECT_NE(m.find(" which belong to different sets."), std::string::npos);
  // Ends with different unknowns.
  for (int32_t n = 1; n <= 9; ++n) intField(ifld::RezI94)(n) = n;
  IDAFL(0, ifld::NodeI5, 9, 1);
  intField(ifld::NodeI5)(4) = 3, intField(ifld::NodeI5)(5) = 5;
  EXPECT_NE(test::stopStatusOf([] { AKTTYP(); }), -1);
  EXPECT_NE(messages().find(" which have different numbers of degrees of freedom."), std::string::npos) << messages();
}

// AKTINF on a hand mesh of a membrane (1, 2, 3), a face-node shell (3, 4, 5 | 6, 7, 8)
// and, where the build has it, a five-unknown shell (9, 10, 11).
class Unknowns : public NewNet {
 protected:
  void build(bool fiveUnknowns) {
    const int32_t ne = fiveUnknowns ? 3 : 2, nk = fiveUnknowns ? 11 : 8;
    var::NAKKN = nk, var::NAKEL = ne, var::NAKSET = 1;
    TOPOLO(1, 1) = 1, TOPOLO(1, 2) = nk, TOPOLO(1, 3) = 1, TOPOLO(1, 4) = ne;
    SETNAM.set(1, "SHEET");
    IDAFL(0, ifld::ElemNodes, ne, 6);
    IDAFL(0, ifld::ElemTypeCode, ne, 1);
    IDAFL(0, ifld::TrimI105, ne, 2);
    IDAFL(0, ifld::TrimI109, ne, 1);
    const std::vector<std::vector<int32_t>> conn{{1, 2, 3, 0, 0, 0}, {3, 4, 5, 6, 7, 8}, {9, 10, 11, 0, 0, 0}};
    const std::vector<int32_t> types{var::ITRIA1, var::ITSHL1, var::ITSHL4};
    for (int32_t e = 1; e <= ne; ++e) {
      for (int c = 1; c <= 6; ++c) intField(ifld::ElemNodes)(e, c) = conn[size_t(e - 1)][size_t(c - 1)];
      intField(ifld::ElemTypeCode)(e) = types[size_t(e - 1)];
      intField(ifld::TrimI105)(e, 1) = intField(ifld::TrimI105)(e, 2) = intField(ifld::TrimI109)(e) = e;
    }
    for (const int32_t f : {ifld::NodeI5, ifld::NodeNumMapA, ifld::NodeNumMapB, ifld::NodeI107, ifld::RezI94})
      IDAFL(0, f, nk, 1);
    IDAFL(0, ifld::NodeDofStart, nk + 1, 1);
    for (int32_t n = 1; n <= nk; ++n) {
      intField(ifld::NodeNumMapB)(n) = intField(ifld::NodeI107)(n) = intField(ifld::RezI94)(n) = n;
      intField(ifld::NodeDofStart)(n) = 3 * (n - 1);  // the old table: three at every node
    }
    intField(ifld::NodeDofStart)(nk + 1) = 3 * nk;
    var::BEDEVE = 0;
    var::L3FW = true, var::EL4X = true;
  }
  void tie(int32_t unknown) {
    var::BEDEVE = 1;
    IDAFL(0, ifld::FieldI73, 2, 1);
    IDAFL(0, ifld::FieldI74, 1, 1);
    IDAFL(0, ifld::ElemI220, 1, 2);
    intField(ifld::FieldI73)(1) = 1, intField(ifld::FieldI73)(2) = 2;
    intField(ifld::FieldI74)(1) = unknown;
  }
};

TEST_F(Unknowns, CountsComeFromTheElementRecords) {
  const bool five = elementTraits(var::ITSHL4).nodes == 3;
  build(five);
  tie(3 * 6 + 2);  // node 7's second unknown
  AKTINF(var::NAKKN);
  std::vector<int32_t> want{3, 3, 4, 4, 4, 3, 3, 3};
  if (five) want.insert(want.end(), {5, 5, 5});
  for (int32_t n = 1; n <= var::NAKKN; ++n) {
    EXPECT_EQ(intField(ifld::NodeI5)(n), want[size_t(n - 1)]) << n;
    EXPECT_EQ(intField(ifld::NodeDofStart)(n + 1) - intField(ifld::NodeDofStart)(n), want[size_t(n - 1)]);
  }
  int32_t sum = 0;
  for (const int32_t w : want) sum += w;
  EXPECT_EQ(var::NSYSFR.get(), sum);
  EXPECT_EQ(intField(ifld::FieldI74)(1), intField(ifld::NodeDofStart)(7) + 2);
  EXPECT_FALSE(var::L3FW.get());
  EXPECT_FALSE(var::EL4X.get());
}

TEST_F(Unknowns, RenumberedTyingNamesTheSameNodeAndPlace) {
  build(false);
  // Old node 7 is node 2 of the new numbering (a swap with node 2).
  intField(ifld::RezI94)(7) = 2, intField(ifld::RezI94)(2) = 7;
  tie(3 * 6 + 2);
  AKTINF(var::NAKKN);
  EXPECT_EQ(intField(ifld::FieldI74)(1), intField(ifld::NodeDofStart)(2) + 2);
}

TEST_F(Unknowns, BadConnectivityAndUnusedNodesAndStrayTiesStop) {
  build(false);
  intField(ifld::ElemNodes)(2, 5) = 99;
  EXPECT_NE(test::stopStatusOf([] { AKTINF(var::NAKKN); }), -1);
  EXPECT_NE(messages().find(" The element        2 of set SHEET"), std::string::npos) << messages();
  EXPECT_NE(messages().find(" contains the incorrect node number      99"), std::string::npos);
  build(false);
  intField(ifld::ElemNodes)(2, 5) = 4;  // node 7 is no element's now
  intField(ifld::ElemNodes)(2, 4) = 5;
  intField(ifld::ElemNodes)(2, 6) = 8;
  intField(ifld::ElemNodes)(1, 1) = 6;
  EXPECT_NE(test::stopStatusOf([] { AKTINF(var::NAKKN); }), -1);
  EXPECT_NE(messages().find(" The node        1 of set SHEET"), std::string::npos) << messages();
  EXPECT_NE(messages().find(" is missing in the index matrix"), std::string::npos);
  build(false);
  tie(3 * 8 + 1);  // beyond the last old node
  EXPECT_NE(test::stopStatusOf([] { AKTINF(var::NAKKN); }), -1);
  EXPECT_NE(messages().find("AKTINF"), std::string::npos);
}

// The field stages: a stage and its negative request the same sizes; stage 2 releases
// the links; stage 5 needs BMFLAG.
TEST_F(NewNet, StagesAndTheirNegativesAgree) {
  auto sizes = [] {
    std::vector<std::tuple<int, int32_t, int32_t>> v;
    for (int32_t f = 1; f <= 220; ++f) v.emplace_back(1, intField(f).rows(), intField(f).cols());
    for (int32_t f = 1; f <= 200; ++f) v.emplace_back(2, realField(f).rows(), realField(f).cols());
    for (int32_t f = 1; f <= 10; ++f) v.emplace_back(3, tempIntField(f).rows(), tempIntField(f).cols());
    for (int32_t f = 11; f <= 20; ++f) v.emplace_back(4, tempRealField(f).rows(), tempRealField(f).cols());
    return v;
  };
  for (int32_t stage = 1; stage <= 5; ++stage) {
    std::vector<std::tuple<int, int32_t, int32_t>> got[2];
    for (int sign = 0; sign < 2; ++sign) {
      SetUp();
      load({2, false, int32_t(var::ITRIA1)});
      var::BMFLAG = true;
      var::NVERKO = 4;
      var::NAKKN = 12;
      if (stage != 4) var::NAKEL = 7;
      UPDGEO(sign ? -stage : stage);
      ASSERT_FALSE(TRCBCK("test"));
      got[sign] = sizes();
      if (stage == 2) EXPECT_EQ(var::NVERKO.get(), 0);
    }
    EXPECT_EQ(got[0], got[1]) << stage;
  }
  SetUp();
  load({1, false, int32_t(var::ITRIA1)});
  var::BMFLAG = false;
  var::NAKKN = 12;
  const auto before = sizes();
  UPDGEO(5);
  EXPECT_EQ(sizes(), before);
}

}  // namespace

namespace {

double faceArea(int32_t row) {
  double p[3][3];
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) p[k][c] = realField(rfld::NodeCoords)(intField(ifld::PresElemNodes)(row, k + 1), c + 1);
  // Signed in the plane: positive counter-clockwise seen from +z.
  return 0.5 * ((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]));
}

}  // namespace

// Pressure elements on a four-split triangle (three more) and on its neighbour that the
// closure bisects (one more), the second with a reversed side; the new nodes' positions
// are their edges' midpoints, as the state transfer gives them.
TEST_F(NewNet, PressureElementsFollowEveryPieceOfTheirElement) {
  test::UnitFile out(96, "nnlist", "listing.out");
  load({1, false, int32_t(var::ITRIA1)});
  var::NAKDE = 2, var::MOODL = 1;
  IDAFL(0, ifld::PresElemI165, 2, 2);
  IDAFL(0, ifld::PresElemNodes, 2, 4);
  IDAFL(0, ifld::PresElemI162, 2, 3);
  IDAFL(0, ifld::PresElemI163, 2, 1);
  IDAFL(0, ifld::PresElemI164, 2, 1);
  RDAFL(0, rfld::PresElemLoadA, 2, 1);
  RDAFL(0, rfld::PresElemLoadB, 2, 1);
  for (int32_t i = 1; i <= 2; ++i) {
    intField(ifld::PresElemI165)(i, 1) = i, intField(ifld::PresElemI165)(i, 2) = i == 1 ? 1 : -1;
    for (int c = 1; c <= 3; ++c) intField(ifld::PresElemI162)(i, c) = 10 * i + c;
    intField(ifld::PresElemI163)(i) = 100 + i, intField(ifld::PresElemI164)(i) = 200 + i;
    realField(rfld::PresElemLoadA)(i) = 1.5 * i, realField(rfld::PresElemLoadB)(i) = -2.5 * i;
  }
  IDAFL(0, ifld::RezI89, 1, 1);
  intField(ifld::RezI89)(1) = 1;
  var::NREFEL = 1;
  LDAFL(0, lfld::RezL81, RezoningControl::elemRows, 1);
  std::ranges::fill(logicalField(lfld::RezL81).span(), 0);
  logicalField(lfld::RezL81)(1) = 1;
  int32_t result = 0;
  bool failed = false;
  REZREF(0, result, failed);
  NEWNET();
  // New points at their edges' midpoints.
  for (int32_t n = 5; n <= var::NAKKN; ++n)
    for (int c = 1; c <= 3; ++c) realField(rfld::NodeCoords)(n, c) = realField(rfld::RezR81)(n, c);
  AKTDRU();
  ASSERT_EQ(var::NAKDE.get(), 6);
  double area[2] = {0, 0};
  for (int32_t j = 1; j <= 6; ++j) {
    const int32_t from = j <= 2 ? j : j <= 5 ? 1 : 2;
    EXPECT_EQ(intField(ifld::PresElemI165)(j, 2), from == 1 ? 1 : -1) << j;
    EXPECT_EQ(realField(rfld::PresElemLoadA)(j), 1.5 * from);
    EXPECT_EQ(realField(rfld::PresElemLoadB)(j), -2.5 * from);
    EXPECT_EQ(intField(ifld::PresElemI163)(j), 100 + from);
    EXPECT_EQ(intField(ifld::PresElemI164)(j), 200 + from);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(intField(ifld::PresElemI162)(j, c), 10 * from + c);
    const int32_t e = intField(ifld::PresElemI165)(j, 1);
    const int32_t c2 = from == 1 ? 2 : 3, c3 = from == 1 ? 3 : 2;
    EXPECT_EQ(intField(ifld::PresElemNodes)(j, 1), intField(ifld::ElemNodes)(e, 1));
    EXPECT_EQ(intField(ifld::PresElemNodes)(j, 2), intField(ifld::ElemNodes)(e, c2));
    EXPECT_EQ(intField(ifld::PresElemNodes)(j, 3), intField(ifld::ElemNodes)(e, c3));
    area[from - 1] += faceArea(j);
  }
  EXPECT_NEAR(area[0], 0.5, 1e-13);
  EXPECT_NEAR(area[1], -0.5, 1e-13) << "the reversed side";
  EXPECT_NE(out.text().find(" ANZAHL DER DRUCKELEMENTE NACH DER NETZANPASSUNG :            " "       6\n"),
            std::string::npos)
      << out.text();
}

TEST_F(NewNet, MembraneMeansOfNewNodesAlsoWithPairs) {
  for (const bool pairs : {false, true}) {
    SetUp();
    load({1, pairs, int32_t(pairs ? var::ITSHL1 : var::ITRIA1)});
    RDAFL(0, rfld::DofR186, var::NSYSFR, 1);
    for (int32_t i = 1; i <= var::NSYSFR; ++i) realField(rfld::DofR186)(i) = 0.25 * i * i;
    const Before b = snapshot();
    std::vector<double> old(realField(rfld::DofR186).span().begin(), realField(rfld::DofR186).span().end());
    var::BMFLAG = true;  // the membrane vectors follow the unknowns
    refine({1});
    NEWNET();
    MEMMIT();
    // The new point halves the diagonal 3-1: each new node the mean of the same node of
    // points 3 and 1.
    const int32_t nodes = pairs ? 2 : 1;
    for (int32_t k = 0; k < nodes; ++k) {
      const int32_t n = (pairs ? 9 : 5) + k, a = 3 + 4 * k, c = 1 + 4 * k;
      for (int32_t j = 1; j <= intField(ifld::NodeI5)(n); ++j)
        EXPECT_EQ(realField(rfld::DofR186)(intField(ifld::NodeDofStart)(n) + j),
                  0.5 * (old[size_t(b.start[size_t(a - 1)] + j - 1)] + old[size_t(b.start[size_t(c - 1)] + j - 1)]))
            << pairs << " " << n << " " << j;
    }
  }
}

// The contact check after a step leaves DIST and IMELDE as they were (no tool here).
TEST_F(NewNet, ContactCheckRestoresItsSettings) {
  load({1, false, int32_t(var::ITRIA1)});
  refine({1});
  NEWNET();
  var::DIST = 0.25, var::IMELDE = 1, var::JRZCON = 1, var::MKDEF = 0;
  AKTKON(true);
  EXPECT_FALSE(TRCBCK("test"));
  EXPECT_EQ(var::DIST.get(), 0.25);
  EXPECT_EQ(var::IMELDE.get(), 1);
}

// The contact steps after a rezoning step, recorded: the penetration check sees DIST five
// times larger and message level 3 (JRZCON 1), from the first new node after a refinement
// of one body, else from node 1; with MKDEF the check between bodies sees VORDIS = MBDICK
// and every node's status cleared; a failing check skips the rest; the settings come back
// on every path.
TEST_F(NewNet, ContactUpdateStepsSeeTheirSettings) {
  load({1, false, int32_t(var::ITRIA1)});
  refine({1});
  NEWNET();
  std::string calls;
  bool failCheck = false;
  ContactUpdateSteps steps;
  auto note = [&](const std::string& what) { calls += (calls.empty() ? "" : " ") + what; };
  steps.parmem = [&] { note("PARMEM"); };
  steps.naverc = [&](int32_t first, double) {
    note("NAVERC(" + std::to_string(first) + ", " + std::to_string(var::DIST.get()) + ", " +
         std::to_string(var::IMELDE.get()) + ")");
    if (failCheck) Dms::word(hdr::AbortFlag) = 3;
  };
  steps.loedop = [&] { note("LOEDOP"); };
  steps.verdec = [&] {
    int32_t cleared = 0;
    for (int32_t n = 1; n <= var::NAKKN.get(); ++n) cleared += intField(ifld::NodeI72)(n, 1) == 0;
    note("VERDEC(" + std::to_string(var::VORDIS.get()) + ", " + std::to_string(var::IMELDE.get()) + ", " +
         std::to_string(cleared == var::NAKKN.get()) + ")");
  };
  const int32_t nodes = var::NAKKN.get();
  ASSERT_GT(nodes, 1);
  IDAFL(0, ifld::NodeI72, nodes, 1);
  for (int32_t n = 1; n <= nodes; ++n) intField(ifld::NodeI72)(n, 1) = 2;
  const struct {
    const char* what;
    bool refine;
    int32_t sets, jrzcon, mkdef;
    bool fail;
    std::string calls;
  } cases[] = {
      {"a refinement of one body", true, 1, 1, 0, false,
       "NAVERC(" + std::to_string(nodes - 2 + 1) + ", 1.250000, 3) LOEDOP"},
      {"a coarsening, message level kept", false, 1, 0, 0, false, "NAVERC(1, 1.250000, 1) LOEDOP"},
      {"two bodies, deformable contact", true, 2, 1, 1, false, "NAVERC(1, 1.250000, 3) LOEDOP VERDEC(0.400000, 3, 1)"},
      {"a failing check", true, 1, 1, 1, true, "NAVERC(" + std::to_string(nodes - 2 + 1) + ", 1.250000, 3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    failCheck = c.fail;
    var::DIST = 0.25, var::IMELDE = 1, var::VORDIS = 2.0, var::MBDICK = 0.4;
    var::JRZCON = c.jrzcon, var::MKDEF = c.mkdef, var::NAKSET = c.sets, var::NADDKN = 2;
    AKTKON(c.refine, steps);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(TRCBCK("test"), c.fail);
    Dms::word(hdr::AbortFlag) = 0;
    EXPECT_EQ(var::DIST.get(), 0.25);
    EXPECT_EQ(var::IMELDE.get(), 1);
    EXPECT_EQ(var::VORDIS.get(), 2.0);
  }
}
