// The coarsening step on the rezoning fields after a refinement of the unit square: the
// refinement's point 5 removed in the next step (angle limit 100) leaves the square's
// four points in two triangles of area 1; a point that cannot go leaves the listing's
// line and no new net. The new net after it: a second body's nodes, unknowns and states
// moved bitwise, the new triangles' model and area-weighted thickness, both nodes of a
// pair removed, columns 4-6 cleared without pairs, the contact and shell rows of the kept
// nodes, errors 149, 157 and 158; the loads:
// pressure elements and volume loads of kept elements follow them, those of removed ones
// go; after a refinement every volume-load row at its element's final number.
#include "Driver/rezoning/coarsening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/new_net.h"
#include "Driver/rezoning/new_net_coarse.h"
#include "Driver/rezoning/new_net_fixture.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "Driver/rezoning/rezoning_record.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/rezoning.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::rez;

using test::TOPOLO;

namespace {


class CoarseNet : public test::NewNet {
 protected:
  // The square refined in step 3 (point 5 on its diagonal), its new net built.
  void refinedSquare(const test::Squares& q) {
    load(q);
    var::NRELEV = 3;
    refine({1});
    NEWNET();
    ASSERT_FALSE(TRCBCK("test"));
  }
  // The coarsening pass of STEP over the new net with one criterion-7 list of LIMIT: its
  // view, every mesh point a candidate, REZDER. Returns REZDER's result.
  int32_t coarsen(double limit, int32_t step = 4) {
    var::NRELEV = step;
    var::NREZLI = 1;
    REZKRI(1) = 7;
    REZLIM.set(1, 1, limit);
    const int32_t nk = var::NAKKN, ne = var::NAKEL;
    RezoningControl::nodesBefore = nk, RezoningControl::elemsBefore = ne;
    RezoningControl::nodesAfter = 0, RezoningControl::elemsAfter = 0;
    RezoningControl::elemRows = 4 * ne, RezoningControl::nodeRows = nk;
    REZSUR(false, 20 * nk);
    IDAFL(0, ifld::RezI89, nk, 1);
    EXPECT_FALSE(TRCBCK("test"));
    for (int32_t p = 1; p <= var::NAKTKN; ++p) intField(ifld::RezI89)(p) = p;
    var::NDERKN = var::NAKTKN.get();
    int32_t result = 0;
    bool failed = true;
    REZDER(0, result, failed);
    EXPECT_FALSE(failed);
    return result;
  }
  // Area of element E of the model in its node coordinates.
  static double area(int32_t e) {
    double p[3][3];
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) p[c][k] = realField(rfld::NodeCoords)(intField(ifld::ElemNodes)(e, c + 1), k + 1);
    const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  }
  // Two bodies, the first refined: body 1 nodes 1-5 (5 new) and elements 1-4, body 2
  // nodes 6-9 and elements 5, 6.
  void twoBodies() {
    refinedSquare({2, false, int32_t(var::ITRIA1)});
    ASSERT_EQ(var::NAKKN.get(), 9);
    ASSERT_EQ(var::NAKEL.get(), 6);
    ASSERT_EQ(TOPOLO(2, 1), 6);
  }
};


TEST_F(CoarseNet, TheRefinedSquaresPointGoesInTheNextStep) {
  refinedSquare({1, false, int32_t(var::ITRIA1)});
  ASSERT_EQ(var::NAKKN.get(), 5);
  ASSERT_EQ(intField(ifld::NodeI42)(5), 3);
  EXPECT_EQ(coarsen(100.0), 0);
  EXPECT_EQ(var::NDERKN.get(), 1);
  EXPECT_EQ(var::NAKTKN.get(), 4);
  EXPECT_EQ(var::NAKTEL.get(), 6);
  EXPECT_EQ(RezoningControl::nodesAfter.get(), 4);
  EXPECT_EQ(RezoningControl::elemsAfter.get(), 6);
  for (int32_t e = 1; e <= 6; ++e) EXPECT_EQ(logicalField(lfld::RezL82)(e) != 0, e <= 4) << e;
  for (int32_t p = 1; p <= 5; ++p) EXPECT_EQ(logicalField(lfld::RezL83)(p) != 0, p == 5) << p;
  for (int32_t e = 5; e <= 6; ++e)
    for (int c = 1; c <= 3; ++c) EXPECT_NE(intField(ifld::RezI81)(e, c), 5);
}

TEST_F(CoarseNet, NothingRemovedIsListedAndBuildsNoNet) {
  test::UnitFile out(96, "cnlist", "listing.out");
  refinedSquare({1, false, int32_t(var::ITRIA1)});
  // Point 5 of the current step, or an angle no triangle of its ring meets.
  EXPECT_EQ(coarsen(55.0), -1);
  EXPECT_EQ(var::NDERKN.get(), 0);
  EXPECT_EQ(coarsen(100.0, 3), -1);
  const std::string listing = out.text();
  EXPECT_NE(listing.find(" DIE NETZVERGROEBERUNG IST AUSGESCHALTET.\n"), std::string::npos) << listing;
  EXPECT_EQ(RezoningControl::nodesAfter.get(), 0);
}

TEST_F(CoarseNet, WithPairsBothNodesOfThePointCount) {
  refinedSquare({1, true, int32_t(var::ITSHL1)});
  ASSERT_EQ(var::NAKKN.get(), 10);
  EXPECT_EQ(coarsen(100.0), 0);
  EXPECT_EQ(var::NDERKN.get(), 2);
  EXPECT_EQ(RezoningControl::nodesAfter.get(), 8);
}

TEST_F(CoarseNet, TheSquareComesBackInTwoTrianglesOfArea1) {
  refinedSquare({1, false, int32_t(var::ITRIA1)});
  const Before b = snapshot();
  ASSERT_EQ(coarsen(100.0), 0);
  REZVOL(false);
  ASSERT_FALSE(TRCBCK("test"));
  EXPECT_EQ(var::NAKKN.get(), 4);
  EXPECT_EQ(var::NAKEL.get(), 2);
  EXPECT_EQ(var::NMOVKN.get(), 1);
  EXPECT_EQ(var::NMOVEL.get(), 4);
  EXPECT_EQ(var::NSYSFR.get(), 12);
  EXPECT_EQ(area(1) + area(2), 1.0);
  for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(intField(ifld::RezI94)(n), n <= 4 ? n : 0);
  const std::vector<int32_t> elems{0, 0, 0, 0, 1, 2};
  for (int32_t e = 1; e <= 6; ++e) EXPECT_EQ(intField(ifld::RezI93)(e), elems[size_t(e - 1)]) << e;
  expectConsistent();
  expectKept(b);
}

// The nodes' exclusions from rigid tools through the mesh build of a coarsening: the kept
// nodes keep theirs, the removed point's go.
TEST_F(CoarseNet, ToolExclusionsOfARemovedNodeGo) {
  refinedSquare({1, false, int32_t(var::ITRIA1)});
  const std::vector<std::vector<int32_t>> sets{{2}, {}, {3, 1}, {}, {2, 3}};
  IDAFL(1, ifld::FieldI62, 6, 1);
  IDAFL(1, ifld::FieldI63, 5, 1);
  int32_t next = 1;
  for (int32_t n = 1; n <= 5; ++n) {
    intField(ifld::FieldI62)(n) = next;
    for (const int32_t t : sets[size_t(n - 1)]) intField(ifld::FieldI63)(next++) = t;
  }
  intField(ifld::FieldI62)(6) = next;
  ASSERT_EQ(coarsen(100.0), 0);
  REZVOL(false);
  ASSERT_FALSE(TRCBCK("test"));
  ASSERT_EQ(var::NAKKN.get(), 4);
  ASSERT_EQ(intField(ifld::FieldI62).rows(), 5);
  for (int32_t n = 1; n <= 4; ++n) {
    std::vector<int32_t> got;
    for (int32_t j = intField(ifld::FieldI62)(n); j < intField(ifld::FieldI62)(n + 1); ++j)
      got.push_back(intField(ifld::FieldI63)(j));
    EXPECT_EQ(got, sets[size_t(n - 1)]) << n;
  }
}

TEST_F(CoarseNet, ASecondBodyMovesBitwiseAndNewTrianglesTakeWhatTheyReplace) {
  twoBodies();
  // The new point off the diagonal, so that the four triangles around it differ in area,
  // and each of them its own thickness; six columns of nodes, the last three not used.
  realField(rfld::NodeCoords)(5, 1) = 0.25;
  for (int32_t e = 1; e <= 4; ++e) realField(rfld::ElemThickness)(e) = double(e);
  double weighted = 0.0;
  for (int32_t e = 1; e <= 4; ++e) weighted += area(e) * double(e);
  IDAFLU(-1, ifld::ElemNodes, 6, 6);
  for (int32_t e = 1; e <= 6; ++e)
    for (int c = 4; c <= 6; ++c) intField(ifld::ElemNodes)(e, c) = 2;
  const Before b = snapshot();
  ASSERT_EQ(coarsen(100.0), 0);
  REZVOL(false);
  ASSERT_FALSE(TRCBCK("test"));
  EXPECT_EQ(var::NAKKN.get(), 8);
  EXPECT_EQ(var::NAKEL.get(), 4);
  const std::vector<int32_t> nodes{1, 2, 3, 4, 0, 5, 6, 7, 8}, elems{0, 0, 0, 0, 3, 4, 1, 2};
  for (int32_t n = 1; n <= 9; ++n) EXPECT_EQ(intField(ifld::RezI94)(n), nodes[size_t(n - 1)]) << n;
  for (int32_t e = 1; e <= 8; ++e) EXPECT_EQ(intField(ifld::RezI93)(e), elems[size_t(e - 1)]) << e;
  const int32_t topolo[2][4] = {{1, 4, 1, 2}, {5, 4, 3, 2}};
  for (int s = 1; s <= 2; ++s)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(TOPOLO(s, c), topolo[s - 1][c - 1]);
  expectConsistent();
  expectKept(b);
  // The first element replaced is element 1; the thickness is the replaced area's mean.
  for (int32_t e = 1; e <= 2; ++e) {
    EXPECT_EQ(intField(ifld::TrimI9)(e), b.trim[0]);
    EXPECT_EQ(intField(ifld::ElemTypeCode)(e), b.type[0]);
    EXPECT_NEAR(realField(rfld::ElemThickness)(e), weighted, 1e-15);
  }
  EXPECT_EQ(area(1) + area(2), 1.0);
  for (int32_t e = 1; e <= 4; ++e)
    for (int c = 4; c <= 6; ++c) EXPECT_EQ(intField(ifld::ElemNodes)(e, c), 0) << e;
}

TEST_F(CoarseNet, WithPairsBothNodesOfThePointGo) {
  refinedSquare({1, true, int32_t(var::ITSHL1)});
  const Before b = snapshot();
  ASSERT_EQ(coarsen(100.0), 0);
  REZVOL(false);
  ASSERT_FALSE(TRCBCK("test"));
  EXPECT_EQ(var::NAKKN.get(), 8);
  EXPECT_EQ(var::NAKEL.get(), 2);
  EXPECT_EQ(intField(ifld::RezI94)(9), 0);
  EXPECT_EQ(intField(ifld::RezI94)(10), 0);
  for (int32_t e = 1; e <= 2; ++e)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(intField(ifld::ElemNodes)(e, c + 3), intField(ifld::ElemNodes)(e, c) + 4);
  EXPECT_EQ(var::NSYSFR.get(), 4 * 4 + 4 * 3);
  expectConsistent();
  expectKept(b);
}

TEST_F(CoarseNet, ContactAndShellRowsOfKeptNodesMoveWithThem) {
  twoBodies();
  var::MOOKO = 1, var::SHELLM = true;
  // Every row of the node fields tells its node: 100 k + column.
  const std::vector<std::pair<int32_t, int32_t>> reals{{rfld::NodeR7, 1}, {rfld::NodeRotations, 9},
                                                       {rfld::NodeDirectors, 3}, {rfld::NodeFrames, 9}};
  const std::vector<std::pair<int32_t, int32_t>> ints{{ifld::NodeContactFaces, 2}, {ifld::NodeI66, 2}};
  for (const auto& [f, cols] : reals) {
    RDAFL(0, f, 9, cols);
    for (int32_t k = 1; k <= 9; ++k)
      for (int32_t c = 1; c <= cols; ++c) realField(f)(k, c) = 100.0 * k + c;
  }
  for (const auto& [f, cols] : ints) {
    IDAFL(0, f, 9, cols);
    for (int32_t k = 1; k <= 9; ++k)
      for (int32_t c = 1; c <= cols; ++c) intField(f)(k, c) = 100 * k + c;
  }
  ASSERT_EQ(coarsen(100.0), 0);
  REZVOL(false);
  ASSERT_FALSE(TRCBCK("test"));
  ASSERT_EQ(var::NAKKN.get(), 8);
  for (int32_t k = 1; k <= 9; ++k) {
    const int32_t n = intField(ifld::RezI94)(k);
    if (n == 0) continue;
    for (const auto& [f, cols] : reals)
      for (int32_t c = 1; c <= cols; ++c) EXPECT_EQ(realField(f)(n, c), 100.0 * k + c) << f << " " << k;
    for (const auto& [f, cols] : ints)
      for (int32_t c = 1; c <= cols; ++c) EXPECT_EQ(intField(f)(n, c), 100 * k + c) << f << " " << k;
  }
}

// A coarsening spoilt before its new net, and the stop it gives.
struct Spoilt {
  const char* what;
  void (*spoil)();
  const char* text;
};

class WrongNet : public CoarseNet, public ::testing::WithParamInterface<Spoilt> {};

TEST_P(WrongNet, Stops) {
  test::StopCapture capture;
  twoBodies();
  ASSERT_EQ(coarsen(100.0), 0);
  GetParam().spoil();
  EXPECT_EQ(test::stopStatusOf([] { REZVOL(false); }), 6);
  EXPECT_NE(messages().find(GetParam().text), std::string::npos) << messages();
}

INSTANTIATE_TEST_SUITE_P(
    CoarseNet, WrongNet,
    ::testing::Values(
        Spoilt{"NoElementRemoved", [] { std::ranges::fill(logicalField(lfld::RezL82).span(), 0); },
               " The number of eliminated elements NMOVEL =        0"},
        Spoilt{"MoreNodes", [] { var::NAKTKN = 10; }, " The number of eliminated nodes    NMOVKN =       -1"},
        // A new triangle with a corner in the second body.
        Spoilt{"CornersInTwoBodies", [] { intField(ifld::RezI81)(8, 1) = 6; },
               " The nodes of the newly generated element IELE :        8"},
        // A node count the numbering does not reach.
        Spoilt{"WrongCount", [] { var::NAKTKN = 7; }, " for newly generated nodes is wrong."}),
    [](const ::testing::TestParamInfo<Spoilt>& i) { return std::string(i.param.what); });

TEST_F(CoarseNet, LoadsOfKeptElementsFollowThemThoseOfRemovedOnesGo) {
  twoBodies();
  var::MOOLIT = 1, var::MOOVOL = 1, var::NAKDE = 2;
  IDAFL(0, ifld::PresElemI165, 2, 2);
  IDAFL(0, ifld::PresElemNodes, 2, 3);
  for (const int32_t f : {ifld::PresElemI162, ifld::PresElemI163, ifld::PresElemI164}) IDAFL(0, f, 2, 1);
  for (const int32_t f : {rfld::PresElemLoadA, rfld::PresElemLoadB}) RDAFL(0, f, 2, 1);
  RDAFL(0, rfld::DofVolumeLoad, var::NSYSFR, 1);
  // Element 6 of the second body, then element 1 (removed).
  const int32_t loaded[2] = {6, 1};
  for (int32_t i = 1; i <= 2; ++i) {
    intField(ifld::PresElemI165)(i, 1) = loaded[i - 1], intField(ifld::PresElemI165)(i, 2) = 1;
    for (int c = 1; c <= 3; ++c) intField(ifld::PresElemNodes)(i, c) = intField(ifld::ElemNodes)(loaded[i - 1], c);
    intField(ifld::PresElemI162)(i) = 70 + i;
    realField(rfld::PresElemLoadA)(i) = 0.5 * i;
  }
  for (const int32_t f : {rfld::ElemVolumeLoadA, rfld::ElemVolumeLoadB}) {
    RDAFL(0, f, 6, 3);
    for (int32_t e = 1; e <= 6; ++e)
      for (int k = 1; k <= 3; ++k) realField(f)(e, k) = e * std::pow(10.0, k - 1) + (f == rfld::ElemVolumeLoadB);
  }
  ASSERT_EQ(coarsen(100.0), 0);
  REZVOL(false);
  ASSERT_FALSE(TRCBCK("test"));
  EXPECT_EQ(var::NAKDE.get(), 1);
  EXPECT_EQ(intField(ifld::PresElemI165)(1, 1), 4);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(intField(ifld::PresElemNodes)(1, c), intField(ifld::ElemNodes)(4, c));
  EXPECT_EQ(intField(ifld::PresElemI162)(1), 71);
  EXPECT_EQ(realField(rfld::PresElemLoadA)(1), 0.5);
  // Rows 3, 4 of the second body's elements 5, 6; the new 1, 2 of element 1.
  const int32_t from[4] = {1, 1, 5, 6};
  for (const int32_t f : {rfld::ElemVolumeLoadA, rfld::ElemVolumeLoadB}) {
    EXPECT_EQ(realField(f).rows(), 4);
    for (int32_t e = 1; e <= 4; ++e)
      for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(realField(f)(e, k), from[e - 1] * std::pow(10.0, k - 1) + (f == rfld::ElemVolumeLoadB)) << e;
  }
}

TEST_F(CoarseNet, AfterARefinementVolumeLoadsAreAtTheFinalNumbers) {
  load({2, false, int32_t(var::ITRIA1)});
  var::MOOVOL = 1;
  RDAFL(0, rfld::DofVolumeLoad, var::NSYSFR, 1);
  for (const int32_t f : {rfld::ElemVolumeLoadA, rfld::ElemVolumeLoadB}) {
    RDAFL(0, f, 4, 3);
    for (int32_t e = 1; e <= 4; ++e)
      for (int k = 1; k <= 3; ++k) realField(f)(e, k) = e * std::pow(10.0, k - 1) + (f == rfld::ElemVolumeLoadB);
  }
  var::NRELEV = 3;
  refine({1, 3});
  REZVOL(true);
  ASSERT_FALSE(TRCBCK("test"));
  ASSERT_EQ(var::NAKEL.get(), 8);
  for (int32_t c = 1; c <= 8; ++c) {
    int32_t root = c;
    while (root > 4) root = -intField(ifld::RezI85)(root);
    const int32_t r = intField(ifld::RezI93)(c);
    for (const int32_t f : {rfld::ElemVolumeLoadA, rfld::ElemVolumeLoadB})
      for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(realField(f)(r, k), root * std::pow(10.0, k - 1) + (f == rfld::ElemVolumeLoadB)) << c;
  }
}

}  // namespace
