// Turning of element pairs: a flat long rhombus turned only beside a non-planar
// candidate (the listing line, the new neighbours), too small a turned area, pairs
// tied by linked nodes, marked elements, and the refinement of pairs that cannot turn.
#include "Driver/rezoning/pair_turning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Driver/rezoning/tool_fixture.h"
#include "Model/element_group.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/rezoning.h"
#include "support/card_input.h"
#include "support/data_base.h"

using namespace kovran;
using namespace kovran::rez;
using test::Point3;

namespace {

class PairTurning : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshDataFields(400000);
    var::NASSET = 0;
    var::NAPAT = 0;
    var::AKBLO = 1;
    var::INKI = 4;
    var::EXTMET = 1;
    var::NVERBE = 0;
  }
  // The rezoning mesh of TRIANGLES over POINTS (reference = current), thickness T,
  // its geometry and neighbours, no marks.
  void mesh(const std::vector<Point3>& points, const std::vector<std::array<int, 3>>& triangles, double t = 0.1) {
    test::FlatSheet s;
    s.nodes = points;
    s.triangles = triangles;
    test::loadMesh(s, t);
    const int32_t nel = int32_t(triangles.size()), nn = int32_t(points.size());
    RezoningControl::elemRows = nel;
    RezoningControl::corners = 3;
    RezoningControl::flip = true;
    var::NAKEL = nel;
    var::NAKKN = nn;
    RDAFL(0, rfld::RezR80, nn, 3);
    for (int32_t k = 1; k <= nn; ++k)
      for (int d = 1; d <= 3; ++d) realField(rfld::RezR80)(k, d) = realField(rfld::RezR81)(k, d);
    RDAFL(0, rfld::RezR82, nel, 1);
    RDAFL(0, rfld::RezR84, nel, 3);
    RDAFL(0, rfld::RezR85, nel, 3);
    IDAFL(0, ifld::RezI90, nel, 1);
    RZGEOM(fieldTable(intField(ifld::RezI81)), fieldTable(realField(rfld::RezR81)), realField(rfld::RezR82).span(),
           fieldTable(realField(rfld::RezR84)), fieldTable(realField(rfld::RezR85)), intField(ifld::RezI90).span(),
           nel);
    IDAFL(0, ifld::RezI86, 10, 1);
    REZELM(10);
    LDAFL(0, lfld::RezL81, nel, 1);
    LDAFL(0, lfld::RezL82, nel, 1);
    IDAFL(0, ifld::RezI89, nel, 1);
    for (int32_t e = 1; e <= nel; ++e) logicalField(lfld::RezL81)(e) = 1, logicalField(lfld::RezL82)(e) = 0;
  }
  std::vector<int32_t> corners(int32_t e) const {
    return {intField(ifld::RezI81)(e, 1), intField(ifld::RezI81)(e, 2), intField(ifld::RezI81)(e, 3)};
  }
  test::CardInput in{"turn"};
};

// A rhombus whose long diagonal (0, 0)-(3 S, 0) is the shared side, the short one S (1.5,
// +-1): shared side 1.5 times the other diagonal. Points 1-4; with FOLD a second pair
// (points 5-8) folded along its shared side by a height of 0.3.
struct Rhombus {
  std::vector<Point3> points;
  std::vector<std::array<int, 3>> triangles;
  Rhombus(double s, bool fold) {
    points = {{0, 0, 0}, {3 * s, 0, 0}, {1.5 * s, s, 0}, {1.5 * s, -s, 0}};
    triangles = {{0, 1, 2}, {1, 0, 3}};
    if (fold) {
      points.insert(points.end(), {{10, 0, 0}, {12, 0, 0}, {11, 1, 0.3}, {11, -1, 0.3}});
      triangles.insert(triangles.end(), {{4, 5, 6}, {5, 4, 7}});
    }
  }
};

TEST_F(PairTurning, AFlatRhombusTurnsBesideANonPlanarCandidate) {
  {
    const Rhombus r(1.0, false);
    mesh(r.points, r.triangles);
    EXPECT_EQ(turnElementPairs([](int32_t) { FAIL(); }), 0);  // no non-planar candidate
    EXPECT_FALSE(RezoningControl::flip.get());
    EXPECT_EQ(corners(1), (std::vector<int32_t>{1, 2, 3}));
  }
  const Rhombus r(1.0, true);
  mesh(r.points, r.triangles);
  std::vector<int32_t> transferred;
  const std::string before = in.listing();
  EXPECT_EQ(turnElementPairs([&](int32_t n) {
              transferred.assign(intField(ifld::RezI89).span().begin(), intField(ifld::RezI89).span().begin() + n);
            }),
            2);
  EXPECT_EQ(transferred, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(test::contains(in.listing().substr(before.size()),
                             "\n ANZAHL DER UMGEDREHTEN ELEMENT-PAARE IM INKREMENT     4 :             1\n"))
      << in.listing();
  // The other diagonal 3-4 is the new shared side, each outer side kept in its direction.
  EXPECT_EQ(corners(1), (std::vector<int32_t>{3, 1, 4}));
  EXPECT_EQ(corners(2), (std::vector<int32_t>{4, 2, 3}));
  const int32_t s1 = intField(ifld::RezI90)(1), s2 = intField(ifld::RezI90)(2);
  EXPECT_EQ(intField(ifld::RezI84)(s1, 1), 2);
  EXPECT_EQ(intField(ifld::RezI84)(s2, 2), 1);
  EXPECT_DOUBLE_EQ(realField(rfld::RezR82)(1), 1.5);
  EXPECT_DOUBLE_EQ(realField(rfld::RezR84)(1, s1), 2.0);
  EXPECT_EQ(corners(3), (std::vector<int32_t>{5, 6, 7}));  // the folded pair: not against a tool
}

// Without a transfer of the caller's the turned pair's state is rebuilt from the mesh
// points' values W(m, j) = 10 m + j at its new corners. At the centroids (1, 0, 0) and
// (2, 0, 0) the corners lie 1.25, 1 and 1.25 away (squared), GEWINT 0.
TEST_F(PairTurning, TheTurnedPairTakesItsStateFromTheMeshPoints) {
  const Rhombus r(1.0, true);
  mesh(r.points, r.triangles);
  vars::intVar("ELEMTYP:NAKBLK").set(1);
  const ElementGroup grp(1);
  grp.set(GroupCol::PointsPerLayer, 1);
  grp.set(GroupCol::StateVariables, 2);
  grp.set(GroupCol::StressComponents, 0);
  grp.set(GroupCol::Layers, 1);
  var::GEWINT = 0.0;
  RDAFL(0, rfld::RezR83, 8, 2);
  for (int32_t m = 1; m <= 8; ++m)
    for (int32_t j = 1; j <= 2; ++j) realField(rfld::RezR83)(m, j) = 10.0 * m + j;
  RDAFL(0, rfld::ElemGroupState, 8, 1);
  std::ranges::fill(realField(rfld::ElemGroupState).span(), -1.0);
  EXPECT_EQ(turnElementPairs(), 2);
  const double mean[2] = {66.0 / 2.6, 76.0 / 2.6};  // (0.8 W(a) + W(b) + 0.8 W(c)) / 2.6 - j
  for (int32_t e = 1; e <= 2; ++e)
    for (int32_t j = 1; j <= 2; ++j)
      EXPECT_NEAR(realField(rfld::ElemGroupState)(2 * (e - 1) + j), mean[e - 1] + j, 1e-13) << e << " " << j;
  for (int32_t i = 5; i <= 8; ++i) EXPECT_EQ(realField(rfld::ElemGroupState)(i), -1.0);  // not turned
}

TEST_F(PairTurning, APairWhoseSharedSideLiesOnAToolIsTurned) {
  // A pair folded down along its shared side (0, 0, 0)-(2, 0, 0) onto a flat tool at z = 0:
  // d1 0, d2 = d3 = 0.3 of the thickness 1; the tool test marks both, and they turn.
  test::ToolSet flat;
  flat.points = {{-5, -5, 0}, {5, -5, 0}, {-5, 5, 0}, {5, 5, 0}};
  flat.facets = {{0, 1, 3}, {0, 3, 2}};
  for (const int32_t threads : {1, 8}) {
    SCOPED_TRACE(threads);
    mesh({{0, 0, 0}, {2, 0, 0}, {1, 1, 0.3}, {1, -1, 0.3}}, {{0, 1, 2}, {1, 0, 3}}, 1.0);
    test::loadTools({flat}, 1, 20);
    var::GEBBLK = 0;
    var::ANZPRZ = threads;
    int32_t seen = 0;
    EXPECT_EQ(turnElementPairs([&](int32_t n) { seen = n; }), 2);
    var::ANZPRZ = 1;
    EXPECT_EQ(seen, 2);
    EXPECT_NEAR(realField(rfld::RezR85)(1, 1), 0.0, 1e-15);  // the tool test's distances
    EXPECT_NEAR(realField(rfld::RezR85)(1, 2), 0.3, 1e-15);
    EXPECT_NEAR(realField(rfld::RezR85)(1, 3), 0.3, 1e-15);
    EXPECT_EQ(corners(1), (std::vector<int32_t>{3, 1, 4}));
    EXPECT_EQ(corners(2), (std::vector<int32_t>{4, 2, 3}));
  }
  // The same pair lifted off the tool by 2 thicknesses: out of reach, not turned.
  mesh({{0, 0, 2}, {2, 0, 2}, {1, 1, 2.3}, {1, -1, 2.3}}, {{0, 1, 2}, {1, 0, 3}}, 1.0);
  test::loadTools({flat}, 1, 20);
  var::GEBBLK = 0;
  EXPECT_EQ(turnElementPairs([](int32_t) { FAIL(); }), 0);
  EXPECT_EQ(corners(1), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PairTurning, SmallTiedAndMarkedPairsAreNotTurned) {
  // Squared reference area of the turned triangles 0.140625: not turned.
  {
    const Rhombus r(0.5, true);
    mesh(r.points, r.triangles, 0.05);
    EXPECT_EQ(turnElementPairs([](int32_t) { FAIL(); }), 0);
    EXPECT_EQ(corners(1), (std::vector<int32_t>{1, 2, 3}));
  }
  // A marked element is never turned, nor is its partner.
  {
    const Rhombus r(1.0, true);
    mesh(r.points, r.triangles);
    logicalField(lfld::RezL99)(2) = 1;
    EXPECT_EQ(turnElementPairs([](int32_t) { FAIL(); }), 0);
    EXPECT_EQ(corners(1), (std::vector<int32_t>{1, 2, 3}));
  }
  // A pair tied by linked nodes that the tool test marked: both marked for refinement,
  // without the four-split, not turned.
  const Rhombus r(1.0, true);
  mesh(r.points, r.triangles);
  const int32_t s = intField(ifld::RezI90)(3);
  intField(ifld::RezI84)(s, 3) = -4;
  const PairMesh m = pairMesh();
  std::vector<int32_t> flat(8), cand(8), flags(4), marks(4, 0), four(4, 1), second(4, 0), turn(4, 0);
  const std::vector<double> value(4, 1.0);
  int32_t na = 0, nb = 0, nmark = 0;
  FLPKAN(m, marks, flat, na, cand, nb, flags);
  ASSERT_EQ(na, 2);
  ASSERT_EQ(nb, 2);
  EXPECT_EQ(cand[0], 3);
  turn[2] = 1;
  EXPECT_EQ(FLPAUS(m, flat, na, cand, nb, {marks, four, second, turn, value}, nmark), 2);
  EXPECT_EQ(marks, (std::vector<int32_t>{0, 0, 1, 1}));
  EXPECT_EQ(four, (std::vector<int32_t>{1, 1, 0, 0}));
  EXPECT_EQ(nmark, 2);
  EXPECT_EQ(corners(3), (std::vector<int32_t>{5, 6, 7}));
}

TEST_F(PairTurning, PairsThatCannotTurnAreRefined) {
  // A long folded pair (shared side 4 times the other diagonal) that the tool test did
  // not mark: refined by its ratio alone.
  mesh({{0, 0, 0}, {4, 0, 0}, {2, 0.5, 0.3}, {2, -0.5, 0.3}}, {{0, 1, 2}, {1, 0, 3}});
  const PairMesh m = pairMesh();
  std::vector<int32_t> flat(4), cand(4), flags(2), marks(2, 0), four(2, 1), second(2, 0), turn(2, 0);
  const std::vector<double> value(2, 1.0);
  int32_t na = 0, nb = 0, nmark = 0;
  FLPKAN(m, marks, flat, na, cand, nb, flags);
  ASSERT_EQ(nb, 2);
  EXPECT_EQ(FLPAUS(m, flat, na, cand, nb, {marks, four, second, turn, value}, nmark), 0);
  EXPECT_EQ(marks, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(second, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(four, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(nmark, 2);
}

}  // namespace
