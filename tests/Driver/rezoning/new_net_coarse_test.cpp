// The coarsening step on the rezoning fields after a refinement of the unit square: the
// refinement's point 5 removed in the next step (angle limit 100) leaves the square's
// four points in two triangles; a point that cannot go leaves the listing's line and no
// new net.
#include "Driver/rezoning/coarsening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/new_net.h"
#include "Driver/rezoning/new_net_fixture.h"
#include "Driver/rezoning/rezoning_record.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/rezoning.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::rez;

namespace {

constexpr arrays::IntArray REZKRI{arrays::arrayAt("REZONING:REZKRI")};
constexpr arrays::RealArray REZLIM{arrays::arrayAt("REZONING:REZLIM")};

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

}  // namespace
