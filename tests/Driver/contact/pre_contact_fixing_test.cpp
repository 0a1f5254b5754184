// Pre-contact fixing: which free nodes are fixed at a block start, the counts and the
// deepest fixing in the listing, and nothing in a later increment with a node on a tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/tool_status.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

class PreContactFixing : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    // Node 1 0.1 behind the punch, 2 0.3 behind (deeper than the radius), 3 0.1 above,
    // 4 already on the punch, 5 0.05 behind the die.
    blank(5);
    placeNodes({{0.3, 0.2, -0.1}, {0.6, 0.2, -0.3}, {0.3, 0.6, 0.1}, {0.7, 0.8, 0.0}, {2.3, 0.2, -0.05}});
    toolSet({plate("PUNCH"), plate("DIE", 2.0)});
    names(5, 4);
    grid();
    vars::realVar("KONTAKT:DIST").set(0.25);
  }
  static std::vector<int32_t> firstPatches() {
    const contact::ToolContact c;
    std::vector<int32_t> p;
    for (int32_t n = 1; n <= 5; ++n) p.push_back(c.p1(n));
    return p;
  }
};

TEST_F(PreContactFixing, FixesPenetratedNodesWithinTheRadiusAndCountsTheEarlierOnes) {
  contact::ToolContact().fix(4, 2);
  contact::VORVEC();
  EXPECT_EQ(firstPatches(), (std::vector<int32_t>{1, 0, 0, 2, 3}));
  const std::string text = listing();
  EXPECT_NE(text.find("\n\n\n" + contact::countOver(" ANZAHL GEFESSELTER KNOTEN AUF WERKZEUG " + padded("PUNCH"), 2) + "\n" +
                      contact::countOver(" ANZAHL GEFESSELTER KNOTEN AUF WERKZEUG " + padded("DIE"), 1) + "\n" +
                      contact::atColumn58(" MAXIMALE DURCHDRINGUNG ") + fmt::PE(0.1, 13, 6) + "\n"),
            std::string::npos)
      << text;
}

TEST_F(PreContactFixing, AtLevel3EachFixingIsListedPerThread) {
  vars::intVar("KONTAKT:IMELDE").set(3);
  contact::VORVEC();
  const std::string text = listing();
  EXPECT_NE(text.find(" AUS <VOROUT> : ANZPRZ/NCPU     1     1\n\n " + padded("BLANK") + " KNOTEN     101 WIRD AUF WERKZEUG\n " +
                      padded("PUNCH") + " PATCH       11\n" + contact::atColumn58(" GEFESSELT. DER ABSTAND BETRAEGT") +
                      fmt::PE(0.1, 13, 6) + "\n"),
            std::string::npos)
      << text;
}

TEST_F(PreContactFixing, ALaterIncrementWithANodeOnAToolDoesNothing) {
  vars::intVar("INCITER:INKI").set(2);
  contact::ToolContact().fix(4, 2);
  const std::string before = listing();
  contact::VORVEC();
  EXPECT_EQ(firstPatches(), (std::vector<int32_t>{0, 0, 0, 2, 0}));
  EXPECT_EQ(listing(), before);
  // With every node free it fixes again (node 4 lies on the punch: distance 0).
  contact::ToolContact().clear(4);
  contact::VORVEC();
  EXPECT_EQ(firstPatches(), (std::vector<int32_t>{1, 0, 0, 2, 3}));
}

TEST_F(PreContactFixing, MidSurfaceContactSearchesFromTheSheetFacesAndKeepsTheSide) {
  // A sheet 0.2 thick whose node 3 lies 0.05 above the punch: its lower face 0.05 behind
  // it, within the radius of a block's first increment (EPS3 + 0.1), beyond a later one's.
  vars::logVar("KONTAKT:MKMITF").set(true);
  vars::realVar("KONTAKT:MBDICK").set(0.2);
  vars::realVar("KONTAKT:DIST").set(0.0);
  RDAFL(1, rfld::NodeR184, 5, 2);  // normals along +z
  realField(rfld::NodeCoords)(3, 3) = 0.05;
  contact::VORVEC();
  EXPECT_EQ(firstPatches()[2], 2);
  EXPECT_EQ(intField(ifld::NodeI166)(3), -1);
  vars::intVar("INCITER:INKI").set(2);
  for (int32_t n = 1; n <= 5; ++n) contact::ToolContact().clear(n);
  intField(ifld::NodeI166)(3) = 0;
  contact::VORVEC();
  EXPECT_EQ(firstPatches()[2], 0);
  EXPECT_EQ(intField(ifld::NodeI166)(3), 0);
}

TEST_F(PreContactFixing, TheThreadCountChangesNeitherTheStatesNorTheListing) {
  std::vector<int32_t> want;
  std::string wantText;
  for (int32_t threads : {1, 2, 7, 64}) {
    for (int32_t n = 1; n <= 5; ++n) contact::ToolContact().clear(n);
    vars::intVar(":ANZPRZ").set(threads);
    const size_t from = listing().size();
    contact::VORVEC();
    const std::string text = listing().substr(from);
    if (threads == 1) want = firstPatches(), wantText = text;
    EXPECT_EQ(firstPatches(), want) << threads;
    EXPECT_EQ(text, wantText) << threads;
  }
  vars::intVar(":ANZPRZ").set(1);
}

}  // namespace
}  // namespace kovran::test
