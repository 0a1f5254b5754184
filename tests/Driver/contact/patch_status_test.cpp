// Node-on-patch status of nodes fixed on the tools: the transitions by the kink between
// the old and the new patch, the prism test, the edge rule of acute angles and the
// listing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/tool_distance.h"
#include "Driver/contact/tool_status.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

const double kPi = std::acos(-1.0);

class PatchStatus : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    vars::realVar("KONTAKT:DIST").set(0.5);
    vars::realVar("KONTAKT:VERKRI").set(-0.25);
    vars::realVar("KONTAKT:PATFES").set(kPi / 2);
    vars::realVar("KONTAKT:ECKFES").set(269.0 * kPi / 180);
    vars::logVar("KONTAKT:KRITEK").set(true);
    vars::intVar("KONTAKT:IMELDE").set(3);
  }
  void model(const Vec& node, const std::vector<ToolShape>& shapes, int32_t p1, int32_t p2 = 0) {
    blank(1);
    for (int32_t f : {ifld::NodeContactFaces, ifld::NodeI66})
      for (int32_t& v : intField(f).span()) v = 0;
    placeNodes({node});
    toolSet(shapes);
    int32_t patches = 0;
    for (const ToolShape& s : shapes) patches += int32_t(s.patches.size());
    names(1, patches);
    grid();
    contact::ToolContact().fixEdge(1, p1, p2);
  }
  static std::vector<int32_t> state() {
    const contact::ToolContact c;
    return {c.p1(1), c.p2(1)};
  }
  static double rise(double degrees) { return std::tan(degrees * kPi / 180); }
  // Two slopes meeting in the line x = 0, z = 0, rising by H per unit of |x| (negative:
  // a roof).
  static ToolShape slopes(const std::string& name, double h) {
    return {name,
            {{-1, 0, h}, {0, 0, 0}, {0, 1, 0}, {-1, 1, h}, {1, 0, h}, {1, 1, h}},
            {{{1, 2, 3}}, {{1, 3, 4}}, {{2, 5, 6}}, {{2, 6, 3}}}};
  }
};

TEST_F(PatchStatus, TransitionsByTheKinkBetweenTheOldAndTheNewPatch) {
  const std::string blank = " " + padded("BLANK") + " KNOTEN      101";
  struct Case {
    const char* what;
    Vec x;
    std::vector<ToolShape> tools;
    int32_t p1, p2;
    bool kntswc;
    std::vector<int32_t> after;
    std::string entry;
  };
  const std::string plate = " " + padded("PUNCH") + " PATCH ", valley = " " + padded("V") + " PATCH ",
                    roof = " " + padded("R") + " PATCH ";
  const Case cases[] = {
      {"coplanar neighbour", {0.3, 0.6, 0.0}, {this->plate("PUNCH")}, 1, 0, false, {2, 0},
       blank + " VERLAESST \n" + plate + "      11 UND WIRD AUF \n" + plate + "      12 GEFESSELT, ABSTAND =  " +
           fmt::PE(0.0, 13, 6) + "\n"},
      {"convex edge sharper than the release angle", {0.1, 0.5, 0.0}, {slopes("R", -rise(60))},
       1, 0, false, {0, 0}, blank + " VERLAESST \n" + roof + "      11 UND WIRD FREIGEGEBEN.\n"},
      {"off the tool", {1.2, 0.5, 0.0}, {this->plate("PUNCH")}, 1, 0, false, {0, 0},
       blank + " WANDERT UEBER DIE KANTE \n" + plate + "      11 UND WIRD FREIGEGEBEN.\n"},
      {"off the tool from an edge", {1.2, 0.5, 0.0}, {this->plate("PUNCH")}, 1, 2, false, {0, 0},
       blank + " WIRD VON DER KANTE \n" + plate + "      12 UND \n" + plate + "      11 GELOEST.\n"},
      {"concave corner without edge fixing", {0.05, 0.5, 0.02}, {slopes("V", rise(50))}, 1, 0, false, {1, 0}, ""},
      {"concave corner with edge fixing", {0.05, 0.5, 0.02}, {slopes("V", rise(50))}, 1, 0, true, {1, 4},
       blank + " BEFINDET SICH AUF \n" + valley + "      11 UND WIRD AUF \n" + valley + "      14 GEFESSELT, ABSTAND =  "},
      {"edge node outside the second prism", {-0.3, 0.5, 0.3 * rise(30)}, {slopes("V", rise(30))}, 1, 4, true, {1, 0},
       blank + " WIRD VON DER KANTE \n" + valley + "      14 UND \n" + valley + "      11 GELOEST.\n"},
      {"inside its prism", {0.3, 0.2, 0.1}, {this->plate("PUNCH")}, 1, 0, false, {1, 0}, ""},
  };
  for (const Case& k : cases) {
    model(k.x, k.tools, k.p1, k.p2);
    vars::logVar("KONTAKT:KNTSWC").set(k.kntswc);
    vars::logVar("KONTAKT:KRITEK").set(true);
    const size_t from = listing().size();
    contact::NAPAVC();
    const std::string text = "\n" + listing().substr(from);
    EXPECT_EQ(state(), k.after) << k.what;
    if (k.entry.empty())
      EXPECT_EQ(text.find(" KNOTEN "), std::string::npos) << k.what << text;
    else
      EXPECT_NE(text.find("\n\n" + k.entry), std::string::npos) << k.what << text;
    // A release (also from an edge's second patch) leaves the solution without the
    // node's force: another contact iteration; a move within |VERKRI| does not.
    const bool released = k.after[0] == 0 || (k.p2 != 0 && k.after[1] == 0);
    EXPECT_EQ(vars::logVar("KONTAKT:KRITEK").get(), !released) << k.what;
    EXPECT_EQ(text.find(" INKREMENT WIRD WEGEN PATCHWECHSEL WIEDERHOLT.") != std::string::npos, released)
        << k.what << text;
  }
}

TEST_F(PatchStatus, AReleaseIsCountedPerToolAndRepeatsAsAMoveFartherThanPermittedDoes) {
  vars::intVar("KONTAKT:IMELDE").set(2);
  model({1.2, 0.5, 0.0}, {plate("PUNCH")}, 1);
  contact::NAPAVC();
  const std::string text = listing();
  const size_t at = text.find("\n\n ANZAHL FREIGEGEBENER KNOTEN VOM WERKZEUG PUNCH");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string line = text.substr(at + 2, text.find('\n', at + 2) - at - 2);
  EXPECT_EQ(line, " ANZAHL FREIGEGEBENER KNOTEN VOM WERKZEUG PUNCH          :             1");
  EXPECT_EQ(line.substr(57, 2), ": ");
  EXPECT_EQ(line.substr(64, 8), "       1");
  EXPECT_FALSE(vars::logVar("KONTAKT:KRITEK").get());
  EXPECT_NE(text.find("\n\n INKREMENT WIRD WEGEN PATCHWECHSEL WIEDERHOLT.\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(" KNOTEN  "), std::string::npos);  // no entries at level 2
  // The neighbour 0.05 away with 0.01 permitted.
  vars::logVar("KONTAKT:KRITEK").set(true);
  vars::realVar("KONTAKT:VERKRI").set(-0.01);
  model({0.3, 0.6, 0.05}, {plate("PUNCH")}, 1);
  const size_t from = listing().size();
  contact::NAPAVC();
  EXPECT_EQ(state(), (std::vector<int32_t>{2, 0}));
  EXPECT_FALSE(vars::logVar("KONTAKT:KRITEK").get());
  const std::string moved = "\n" + listing().substr(from);
  EXPECT_NE(moved.find("\n\n INKREMENT WIRD WEGEN PATCHWECHSEL WIEDERHOLT.\n"), std::string::npos) << moved;
}

TEST_F(PatchStatus, NothingOnAToolNothingListed) {
  model({0.3, 0.2, 0.0}, {plate("PUNCH")}, 0);
  const std::string before = listing();
  contact::NAPAVC();
  EXPECT_EQ(listing(), before);
}

TEST_F(PatchStatus, ThePrismTestTakesTheSinglePrecisionTolerance) {
  // One patch: its plane z = 0, side 1 x <= 0, the others far away.
  const double planes[16] = {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1};
  const struct {
    double x;
    int32_t outside;
  } cases[] = {{0.0, 0}, {1.0e-10, 0}, {1.00000001e-10, 0}, {1.000000013351432e-10, 0}, {1.00000002e-10, 1}, {1e-3, 1}};
  for (const auto& c : cases) {
    const double x[3] = {c.x, 0.0, 0.0};
    EXPECT_EQ(contact::PRIAUS(planes, 4, x, 1, 1), c.outside) << c.x;
  }
}

TEST_F(PatchStatus, TheEdgeRuleOfOneToolAndOfTwo) {
  // Patches 1, 2 share an edge; 3 touches 1 in a corner only.
  ToolShape t{"T", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5}, {-1, 0, 0}, {-1, -1, 0.3}}, {{{1, 2, 3}}, {{2, 4, 3}}, {{1, 5, 6}}}};
  model({0, 0, 5}, {t}, 0);
  const contact::ToolGeometry g = contact::ToolGeometry::current();
  const size_t from = listing().size();
  EXPECT_TRUE(contact::KANSPI(g, 1, 2, 150.0 * kPi / 180, 1));
  EXPECT_FALSE(contact::KANSPI(g, 1, 3, 200.0 * kPi / 180, 1));
  EXPECT_EQ(listing().size(), from);  // no report at or below 7π/8, none for a no
  EXPECT_TRUE(contact::KANSPI(g, 1, 2, 200.0 * kPi / 180, 1));
  EXPECT_NE(listing().find(" TROTZ SPITZEM WINKEL VON    200.000000 GEFESSELT.\n"), std::string::npos) << listing();
  // Two tools: the line where the planes meet must cross patch 1.
  auto tri = [](Vec a, Vec b, Vec c) {
    std::array<double, 9> v{};
    for (int k = 0; k < 3; ++k) v[size_t(3 * k)] = a[size_t(k)], v[size_t(3 * k + 1)] = b[size_t(k)], v[size_t(3 * k + 2)] = c[size_t(k)];
    return v;
  };
  const auto a = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    double planeX;
    bool yes;
  };
  for (const Case& c : {Case{1.0, true}, Case{0.5, true}, Case{1.5, false}, Case{-0.25, false}}) {
    const auto b = tri({c.planeX, 0, -1}, {c.planeX, 1, 1}, {c.planeX, -1, 1});
    EXPECT_EQ(contact::KANSCH(a.data(), b.data()), c.yes) << c.planeX;
  }
  const auto parallel = tri({0, 0, 1}, {1, 0, 1}, {0, 1, 1.001});
  EXPECT_FALSE(contact::KANSCH(a.data(), parallel.data()));
  // Patches of two tools meeting in a line through patch 1, listed in four lines.
  model({0, 0, 5}, {{"A", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}}}}, {"B", {{0.5, 0, -1}, {0.5, 1, 1}, {0.5, -1, 1}}, {{{1, 2, 3}}}}}, 0);
  EXPECT_TRUE(contact::KANSPI(contact::ToolGeometry::current(), 1, 2, 200.0 * kPi / 180, 1));
  EXPECT_NE(listing().find("\n\n DER KNOTEN      101 DES SETS BLANK WURDE AUF DIE\n KANTE       11 DES SETS A UND DIE \n"
                           " KANTE       12 DES SETS B\n TROTZ SPITZEM WINKEL VON    200.000000 GEFESSELT.\n"),
            std::string::npos)
      << listing();
}

}  // namespace
}  // namespace kovran::test
