// Tool positioning of a load-step block: release from contact, translation, the listing
// lines, and the reference points of turning tools.
#include "Driver/contact/tool_positioning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/contact_records.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

using namespace kovran::tools;

class ToolPositioning : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    blank(4);
    toolSet({plate("PUNCH"), plate("DIE_WITHOUT_ANY_BLANK_24"), plate("HOLDER RING", 3.0)});
    // Patches: 1, 2 punch; 3, 4 die; 5, 6 holder.
    contact::ToolContact c;
    c.fixEdge(1, 1, 3);  // punch and die
    c.fixEdge(2, 1, 2);  // both punch
    c.fix(3, 2);
    c.fix(4, 5);
  }
  static std::vector<int32_t> faces() {
    const contact::ToolContact c;
    std::vector<int32_t> v;
    for (int32_t n = 1; n <= 4; ++n) v.push_back(c.p1(n)), v.push_back(c.p2(n));
    return v;
  }
  static std::string colon58(std::string head) {
    head.resize(57, ' ');
    return head + ": ";
  }
};

TEST_F(ToolPositioning, UnloadingReleasesTheToolThenMovesIt) {
  ITPOS(1) = -1;
  VTPOS.set(1, 3, 2.0);
  WKZPOS();
  EXPECT_EQ(faces(), (std::vector<int32_t>{3, 0, 0, 0, 0, 0, 5, 0}));
  EXPECT_EQ(ITPOS(1), 0);
  EXPECT_EQ(point(1)[2], 2.0);
  EXPECT_EQ(WSTAR.get(1, 6), 2.0);
  const std::string text = listing();
  std::string name = "PUNCH";
  name.resize(24, ' ');
  EXPECT_NE(text.find("\n\n" + colon58(" ANZAHL GELOESTER KNOTEN VOM WERKZEUG " + name) + "     " + fmt::I(3, 8) +
                      "\n DIE VERSCHIEBUNG FUER WERKZEUG PUNCH\n BETRAEGT : " + std::string(18, ' ') +
                      fmt::PE(0, 14, 6) + fmt::PE(0, 14, 6) + fmt::PE(2, 14, 6) +
                      "\n WERKZEUG PUNCH WIRD VOM KONTAKT GELOEST.\n"),
            std::string::npos)
      << text;
}

TEST_F(ToolPositioning, NamesWithoutABlankPrintWholeAndEveryCountIsListed) {
  ITPOS(2) = -1;
  ITPOS(3) = 1;  // positioning only: contacts stay
  VTPOS.set(3, 1, 1e-4);  // too short to move
  vars::intVar("KONTAKT:IMELDE").set(0);
  WKZPOS();
  EXPECT_EQ(faces(), (std::vector<int32_t>{1, 0, 1, 2, 2, 0, 5, 0}));
  const std::string text = listing();
  EXPECT_NE(text.find(colon58(" ANZAHL GELOESTER KNOTEN VOM WERKZEUG DIE_WITHOUT_ANY_BLANK_24") + "     " +
                      fmt::I(1, 8) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n WERKZEUG DIE_WITHOUT_ANY_BLANK_24 WIRD VOM KONTAKT GELOEST.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n DIE VERSCHIEBUNG FUER WERKZEUG HOLDER\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("HOLDER RING WIRD"), std::string::npos) << text;
  EXPECT_EQ(point(9)[0], 3.0);
  EXPECT_EQ(WSTAR.get(3, 4), 1e-4);  // the reference point takes the vector all the same
  EXPECT_EQ(ITPOS(2), 0);
  EXPECT_EQ(ITPOS(3), 0);
  // A tool without nodes in contact lists the count 0.
  ITPOS(2) = -1;
  WKZPOS();
  EXPECT_NE(listing().find(colon58(" ANZAHL GELOESTER KNOTEN VOM WERKZEUG DIE_WITHOUT_ANY_BLANK_24") + "     " +
                           fmt::I(0, 8) + "\n"),
            std::string::npos);
}

TEST_F(ToolPositioning, TurningToolsRefreshTheirReferencePoints) {
  BSTAR(1) = 8;
  ITPOS(1) = 1;
  VTPOS.set(1, 1, 0.5);
  WSTAR.set(1, 4, 7.0);
  WKZPOS();
  EXPECT_EQ(WSTAR.get(1, 4), 7.0);
  EXPECT_EQ(realField(rfld::PointR65)(1, 1), 0.5);
  EXPECT_EQ(realField(rfld::PointR65)(2, 1), 1.5);
  EXPECT_EQ(realField(rfld::PointR65)(5, 1), 0.0);  // other tools untouched
}

TEST_F(ToolPositioning, ToolToToolMotionTowardsAReleasedToolIsAStepOfItsOwn) {
  MessageFile msg;
  ITPOS(2) = -1;
  INBE(3, 1) = -kMaxTools - 2;  // the holder to the die; the holder has a node in contact
  EXPECT_EQ(stopStatusOf([] { WKZPOS(); }), -1);
  contact::ToolContact().clear(4);
  ITPOS(2) = -1;
  EXPECT_EQ(stopStatusOf([] { WKZPOS(); }), 6);  // served: the holder has no direction
  EXPECT_NE(msg.text().find("<MOVETT>"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find(" The working direction of tool HOLDER should have a magnitude greater zero."),
            std::string::npos)
      << msg.text();
  INBE(3, 1) = -kMaxTools - 7;
  EXPECT_EQ(stopStatusOf([] { WKZPOS(); }), 6);
  EXPECT_NE(msg.text().find("INBE(3,1) aims at tool 7"), std::string::npos) << msg.text();
}

// The first right-hand side of an increment adds the friction forces of the one before
// (DofR67): after a release they stay only where a source of friction is left, a patch of
// another tool, the active blank-holder substitute or a draw bead.
TEST_F(ToolPositioning, AReleasedNodeKeepsNoFrictionForce) {
  auto friction = [] {
    std::vector<double> v;
    for (int64_t k = 1; k <= 12; ++k) v.push_back(realField(rfld::DofR67)(k));
    return v;
  };
  auto load = [] {
    for (int64_t k = 1; k <= 12; ++k) realField(rfld::DofR67)(k) = double(k);
  };
  struct Case {
    int32_t ifkb;
    bool bead;
    std::vector<double> kept;
  };
  // Node 1 keeps the die, node 2 comes free, node 3 comes free under the holder's
  // substitute (NodeI69), node 4 stays on the holder.
  const std::vector<double> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Case cases[] = {{1, false, {1, 2, 3, 0, 0, 0, 7, 8, 9, 10, 11, 12}},
                        {0, false, {1, 2, 3, 0, 0, 0, 0, 0, 0, 10, 11, 12}},
                        {0, true, {1, 2, 3, 4, 5, 6, 0, 0, 0, 10, 11, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ifkb * 10 + c.bead);
    SetUp();  // the fixture's contacts afresh
    vars::intVar("REIBUNG:REITYP").set(1);
    RDAFL(1, rfld::DofR67, 12, 1);
    RDAFL(1, rfld::DofR183, 12, 1);
    IDAFL(1, ifld::NodeI69, 4, 1);
    vars::intVar("WERKZEUG:IFKB").set(c.ifkb);
    intField(ifld::NodeI69)(3) = 5;
    realField(rfld::DofR183)(5) = c.bead ? 0.5 : 0.0;
    load();
    ITPOS(1) = 1;  // a move alone keeps every force
    WKZPOS();
    EXPECT_EQ(friction(), all);
    ITPOS(1) = -1;
    WKZPOS();
    EXPECT_EQ(friction(), c.kept);
  }
}

TEST_F(ToolPositioning, AtMessageLevel3EveryReleaseIsListedWithItsContactForce) {
  // Body 1 of the four nodes with input numbers 101.., the tool patches numbered 11...
  vars::intVar("SETINFO:NAKSET").set(1);
  const arrays::IntArray topolo{arrays::arrayAt("SETINFO:TOPOLO")};
  const arrays::TextArray setnam{arrays::arrayAt("SETINFO:SETNAM")};
  topolo(1, 2) = 4;
  setnam.set(1, "BLANK");
  IDAFL(0, ifld::NodeNumMapB, 4, 1);
  IDAFL(0, ifld::NodeI107, 4, 1);
  IDAFL(0, ifld::FieldI110, 6, 1);
  for (int32_t n = 1; n <= 4; ++n) intField(ifld::NodeNumMapB)(n) = n, intField(ifld::NodeI107)(n) = 100 + n;
  for (int32_t p = 1; p <= 6; ++p) intField(ifld::FieldI110)(p) = 10 + (p - 1) % 2 + 1;
  realField(rfld::DofR45)(1) = -12.5;
  realField(rfld::DofR45)(7) = -0.25;
  vars::intVar("KONTAKT:IMELDE").set(3);
  ScratchField releases('I', 10, 4, 2);
  ITPOS(1) = -1;
  WKZPOS();
  auto name = [](std::string n) {
    n.resize(24, ' ');
    return n;
  };
  const std::string text = listing();
  EXPECT_NE(text.find("\n\n " + name("BLANK") + " KNOTEN " + fmt::I(101, 8) + " WIRD VON\n " + name("PUNCH") +
                      " PATCH  " + fmt::I(11, 8) + " GELOEST. KONTAKTKRAFT = " + fmt::PE(12.5, 13, 6) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n\n " + name("BLANK") + " KNOTEN " + fmt::I(103, 8) + " WIRD VON\n " + name("PUNCH") +
                      " PATCH  " + fmt::I(12, 8) + " GELOEST. KONTAKTKRAFT = " + fmt::PE(0.25, 13, 6) + "\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(ScratchView<int32_t>('I', 10)(3), 3);
  EXPECT_EQ(ScratchView<int32_t>('I', 10)(4 + 3), 2);
}

}  // namespace
}  // namespace kovran::test
