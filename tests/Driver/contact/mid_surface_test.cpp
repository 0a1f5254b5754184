// Initial penetration with mid-surface contact: the shift of the blank along z and when
// it is impossible (MFVERS on hand-made fields), the face offsets and gaps (MFABST), and
// MFPLAG over a plate: the sheet's lower faces cut into it, the blank moves up.
#include "Driver/contact/mid_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/contact_records.h"

namespace kovran::test {
namespace {

class MidSurface : public ContactTest {};

const std::string kShift = "\n\n WEGEN ANFANGSDURCHDRINGUNG IM MITTELFLAECHENKONTAKT\n WIRD DIE PLATINE UM ";
const std::string kImpossible =
    "\n\n ES WURDE EINE ANFANGSDURCHDRINGUNG FESTGESTELLT, DIE DURCH VERSCHIEBEN\n"
    " DER PLATINE NICHT BEHOBEN WERDEN KONNTE (MITTELFLAECHENKONTAKT).\n";

TEST_F(MidSurface, TheBlankMovesAlongZWhenAllFixedNodesFaceOneWay) {
  // Patches: 1 facing up, 2 within 5 degrees of vertical (nz 0.05), 3 facing down.
  const double nz2 = 0.05, ny2 = std::sqrt(1 - nz2 * nz2);
  const std::vector<double> planes{0, 0, 0, 0, ny2, 0, 1, nz2, -1, 0, 0, 0};  // ld 3: n1 n2 n3 d
  // One transformation whose second axis is the global z axis.
  const std::vector<double> axes{1, 0, 0, 0, 0, 1, 0, -1, 0};
  struct Case {
    const char* what;
    std::array<int32_t, 3> patch;
    std::array<double, 3> gap;
    std::array<int32_t, 9> free;
    std::array<int32_t, 3> trans;
    std::string text;  // after the empty line, "" for none
    double shift;
  };
  const std::array<int32_t, 9> all{1, 1, 1, 1, 1, 1, 1, 1, 1};
  const Case cases[] = {
      {"up, 0.2 and 0.5",
       {1, 1, 0},
       {-0.2, -0.5, 9.0},
       all,
       {0, 0, 0},
       kShift + " 5.000000E-01 VERSCHOBEN (KONTAKT WIRD GELOESCHT).\n",
       0.5},
      {"down, 0.3",
       {0, 3, 3},
       {9.0, -0.3, 0.1},
       all,
       {0, 0, 0},
       kShift + "-3.000000E-01 VERSCHOBEN (KONTAKT WIRD GELOESCHT).\n",
       -0.3},
      {"exactly 0.001", {1, 0, 1}, {-0.001, 9.0, 0.2}, all, {0, 0, 0}, "", 0.0},
      {"no penetration", {1, 0, 0}, {0.05, 9.0, 9.0}, all, {0, 0, 0}, "", 0.0},
      {"nz 0.05", {0, 2, 0}, {9.0, -0.2, 9.0}, all, {0, 0, 0}, kImpossible, 0.0},
      {"up and down", {1, 3, 0}, {-0.2, -0.2, 9.0}, all, {0, 0, 0}, kImpossible, 0.0},
      {"z held at a free node",
       {1, 0, 0},
       {-0.2, 9.0, 9.0},
       {1, 1, 1, 1, 1, 1, 1, 1, 0},
       {0, 0, 0},
       kImpossible,
       0.0},
      {"x held",
       {1, 0, 0},
       {-0.2, 9.0, 9.0},
       {1, 1, 1, 0, 1, 1, 1, 1, 1},
       {0, 0, 0},
       kShift + " 2.000000E-01 VERSCHOBEN (KONTAKT WIRD GELOESCHT).\n",
       0.2},
      {"transformed, its z axis free",
       {1, 0, 0},
       {-0.2, 9.0, 9.0},
       {1, 1, 1, 1, 1, 0, 1, 1, 1},
       {0, 1, 0},
       kShift + " 2.000000E-01 VERSCHOBEN (KONTAKT WIRD GELOESCHT).\n",
       0.2},
      {"transformed, its z axis held",
       {1, 0, 0},
       {-0.2, 9.0, 9.0},
       {1, 1, 1, 1, 0, 1, 1, 1, 1},
       {0, 1, 0},
       kImpossible,
       0.0},
  };
  for (const Case& c : cases) {
    const size_t from = listing().size();
    const std::vector<int32_t> start{0, 3, 6, 9};
    std::vector<double> r36(9, 7.0);
    std::vector<int32_t> faces{c.patch[0], c.patch[1], c.patch[2], 4, 5, 6};
    contact::MFVERS(start.data(), c.free.data(), r36.data(), 9, c.trans.data(), axes.data(), 1, planes.data(),
                    3, faces.data(), 3, 2, c.gap.data(), 3);
    const std::string text = listing().substr(from);
    EXPECT_EQ(text, c.text.empty() ? "" : c.text.substr(1)) << c.what;
    for (int32_t n = 0; n < 3; ++n) {
      EXPECT_EQ(r36[size_t(3 * n)], 0.0) << c.what;
      EXPECT_EQ(r36[size_t(3 * n + 1)], 0.0) << c.what;
      EXPECT_EQ(r36[size_t(3 * n + 2)], c.shift) << c.what;
    }
    EXPECT_EQ(faces, std::vector<int32_t>(6, 0)) << c.what;
  }
}

TEST_F(MidSurface, FaceOffsetsAndGapsOfTheFixedNodes) {
  vars::realVar("KONTAKT:MBDICK").set(0.4);
  vars::intVar("GLSTEUR:NSYSFR").set(9);
  // Node 1 on the upper plane z = 1 from below (side -1), node 2 free, node 3 on x = 2
  // (normal -x) with its upper face.
  const std::vector<double> coords{0, 5, 2.05, 0, 5, 0.3, 1.1, 5, 0.4}, incr{0, 0, 0.05, 0, 0, 0, -0.1, 0, 0};
  const std::vector<double> director{0, 0, 1, 0, 0, 0, 1, 1, 0};  // by column: (0,0,1), (0,0,1), (1,0,0)
  const std::vector<int32_t> start{0, 3, 6}, faces{1, 0, 2}, side{-1, 1, 1};
  const std::vector<double> planes{0, -1, 0, 0, 1, 0, 1, -2};  // ld 2
  std::vector<double> r36(9, 7.0), gap(3, 9.0);
  bool flag = false;
  contact::MFABST(coords.data(), 3, start.data(), incr.data(), r36.data(), planes.data(), 2, faces.data(),
                  side.data(), director.data(), 3, gap.data(), 3, flag);
  EXPECT_TRUE(flag);
  EXPECT_EQ(r36, (std::vector<double>{0, 0, -0.2, 0, 0, 0, 0.2, 0, 0}));
  EXPECT_NEAR(gap[0], (1.1 + 0.05 - 0.2) - 1.0, 1e-15);
  EXPECT_EQ(gap[1], 9.0);
  EXPECT_NEAR(gap[2], -(2.05 - 0.1 + 0.2) + 2.0, 1e-15);
  std::vector<int32_t> none{0, 0, 0};
  contact::MFABST(coords.data(), 3, start.data(), incr.data(), r36.data(), planes.data(), 2, none.data(),
                  side.data(), director.data(), 3, gap.data(), 3, flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(r36, std::vector<double>(9, 0.0));
}

class MidSurfacePlate : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    vars::logVar("KONTAKT:MKMITF").set(true);
    vars::realVar("KONTAKT:MBDICK").set(0.2);
    vars::realVar("KONTAKT:DIST").set(0.0);
    blank(3);
  }
  void place(const std::vector<Vec>& x) {
    placeNodes(x);
    RDAFL(1, rfld::NodeR184, 3, 2);  // directors along +z
    toolSet({plate("PUNCH")});
    names(3, 2);
    grid();
  }
  static std::vector<int32_t> sides() {
    std::vector<int32_t> s;
    for (int32_t n = 1; n <= 3; ++n) s.push_back(intField(ifld::NodeI166)(n));
    return s;
  }
};

TEST_F(MidSurfacePlate, LowerFacesInThePlateMoveTheBlankUp) {
  // Lower faces 0.05 and 0.08 inside the punch, node 3 far above.
  place({{0.3, 0.2, 0.05}, {0.6, 0.3, 0.02}, {0.5, 0.5, 1.0}});
  contact::MFPLAG();
  EXPECT_NE(listing().find(kShift + " 8.000000E-02 VERSCHOBEN (KONTAKT WIRD GELOESCHT).\n"),
            std::string::npos)
      << listing();
  for (int32_t k = 1; k <= 9; ++k)
    EXPECT_NEAR(realField(rfld::DofR36)(k), k % 3 == 0 ? 0.08 : 0.0, 1e-15) << k;
  EXPECT_EQ(sides(), (std::vector<int32_t>{0, 0, 0}));
  const contact::ToolContact c;
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(c.p1(n), 0) << n;
  int64_t at = 0;
  int32_t n1 = 0, n2 = 0;
  TDALOC("R", 10, at, n1, n2);  // the gap field released
  EXPECT_EQ(int64_t(n1) * n2, 1);
}

TEST_F(MidSurfacePlate, NoFixedNodeLeavesTheSidesAsTheyWere) {
  place({{0.3, 0.2, 1.0}, {0.6, 0.3, 2.0}, {0.5, 0.5, 1.0}});
  intField(ifld::NodeI166)(1) = 1, intField(ifld::NodeI166)(2) = -1;
  realField(rfld::DofR36)(3) = 0.5;
  const size_t from = listing().size();
  contact::MFPLAG();
  EXPECT_EQ(sides(), (std::vector<int32_t>{1, -1, 0}));
  EXPECT_EQ(realField(rfld::DofR36)(3), 0.0);
  EXPECT_EQ(listing().find("ANFANGSDURCHDRINGUNG", from), std::string::npos);
}

}  // namespace
}  // namespace kovran::test
