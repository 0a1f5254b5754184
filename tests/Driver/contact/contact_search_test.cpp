// The search grid of the tool patches: every slab lists exactly the patches that reach
// into it, ascending; slab counts halve on overflow and stay for the block; a direction
// is rebuilt only when the tools move along it, turn, or the block starts.
#include "Driver/contact/contact_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Model/tools/grid_candidates.h"
#include "datamanagement/mesh_generation.h"

namespace kovran::test {
namespace {

const arrays::RealArray XGEB{arrays::arrayAt("KONTAKT:XGEB")};
const arrays::RealArray GMIN{arrays::arrayAt("KONTAKT:GMIN")};
constexpr IntVar ANZGEX = vars::intVar("KONTAKT:ANZGEX"), ANZGEY = vars::intVar("KONTAKT:ANZGEY"),
                 ANZGEZ = vars::intVar("KONTAKT:ANZGEZ");
constexpr RealVar DGEBIX = vars::realVar("KONTAKT:DGEBIX"), DGEBIY = vars::realVar("KONTAKT:DGEBIY");

class SearchGrid : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    markContactGridFirstCall();
    vars::intVar("INCITER:INKI").set(1);
    vars::intVar("INCITER:INKA").set(1);
  }
  // Random triangles of a few sizes in [0, 10]^3, spread over three tools.
  static void randomTools(int32_t perTool, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 10.0), small(-0.3, 0.3), large(-3.0, 3.0);
    std::vector<ToolShape> shapes;
    for (int k = 0; k < 3; ++k) {
      ToolShape s{"TOOL" + std::to_string(k + 1), {}, {}};
      for (int32_t f = 0; f < perTool; ++f) {
        const Vec c{u(rng), u(rng), u(rng)};
        auto& d = f % 7 == 0 ? large : small;
        for (int j = 0; j < 3; ++j) s.points.push_back({c[0] + d(rng), c[1] + d(rng), c[2] + d(rng)});
        s.patches.push_back({{3 * f + 1, 3 * f + 2, 3 * f + 3}});
      }
      shapes.push_back(s);
    }
    toolSet(shapes);
  }
  // Direction D of the grid against the slab test.
  static void expectExactLists(int32_t d) {
    const int32_t listField[3] = {ifld::ContactI70, ifld::ContactI76, ifld::ContactI78};
    const int32_t ptrField[3] = {ifld::ContactI71, ifld::ContactI77, ifld::ContactI79};
    const IntVar counts[3] = {ANZGEX, ANZGEY, ANZGEZ};
    const RealVar widths[3] = {DGEBIX, DGEBIY, vars::realVar("KONTAKT:DGEBIZ")};
    const int32_t anz = counts[d - 1].get(), sets = vars::intVar("SETINFO:NASSET").get();
    const double w = widths[d - 1].get(), g = GMIN.get(d);
    const FieldView<int32_t> list = intField(listField[d - 1]), ptr = intField(ptrField[d - 1]);
    ASSERT_EQ(ptr.rows(), anz + 1);
    const FieldView<int32_t> corners = intField(ifld::ToolFacetNodes);
    const FieldView<double> x = realField(rfld::ToolPointCoords);
    int32_t expectedStart = 1;
    for (int32_t k = 1; k <= sets; ++k)
      for (int32_t j = 1; j <= anz; ++j) {
        ASSERT_EQ(ptr(j, k), expectedStart) << "slab " << j << " tool " << k;
        const double centre = g + (j - 0.5) * w;
        std::vector<int32_t> want, got;
        for (int32_t p = tools::TOSOLO(k, 3); p < tools::TOSOLO(k, 3) + tools::TOSOLO(k, 4); ++p) {
          double mn = 1e300, mx = -1e300;
          for (int c = 1; c <= 3; ++c) {
            mn = std::min(mn, x(corners(p, c), d));
            mx = std::max(mx, x(corners(p, c), d));
          }
          if (centre - w / 2 <= mx && centre + w / 2 >= mn) want.push_back(p);
        }
        const int32_t end = j < anz ? ptr(j + 1, k) : (k < sets ? ptr(1, k + 1) : ptr(anz + 1, k));
        ASSERT_EQ(end, ptr(j + 1, k));
        for (int32_t e = ptr(j, k); e < end; ++e) got.push_back(list(e));
        EXPECT_EQ(got, want) << "direction " << d << " slab " << j << " tool " << k;
        expectedStart = end;
      }
    EXPECT_EQ(list.rows(), std::max(expectedStart - 1, 1));
  }
};

TEST_F(SearchGrid, EverySlabListsExactlyThePatchesMeetingIt) {
  vars::intVar("KONTAKT:HIDCON").set(3);
  for (uint64_t seed : {1u, 2u, 3u}) {
    randomTools(40, seed);
    KONSOR();
    for (int32_t d = 1; d <= 3; ++d) expectExactLists(d);
    EXPECT_LE(ANZGEX.get(), 100);
    EXPECT_EQ(vars::intVar("KONTAKT:IXYZ").get(), 1);
  }
}

TEST_F(SearchGrid, APatchOnASlabBoundaryIsListedInBoth) {
  // Four slabs of width 1 from 0; patch 1 reaches exactly to x = 1, patch 2 is the
  // point x = 2, patch 3 lies inside slab 4.
  for (int32_t j = 1; j <= 5; ++j) XGEB.set(j, j - 0.5);
  vars::intVar("SETINFO:NASSET").set(1);
  tools::TOSOLO(1, 3) = 1;
  tools::TOSOLO(1, 4) = 3;
  const double emin[3] = {0.2, 2.0, 3.2}, emax[3] = {1.0, 2.0, 3.8};
  std::vector<int32_t> list(15), ptr(5);
  int32_t anz = 4;
  double w = 1.0;
  int64_t used = 0;
  ASSERT_TRUE(KONSO2(emin, emax, 0.0, 4.0, anz, w, list.data(), 15, used, ptr.data(), 1));
  EXPECT_EQ(ptr, (std::vector<int32_t>{1, 2, 4, 5, 6}));
  EXPECT_EQ(used, 5);
  EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + 5), (std::vector<int32_t>{1, 1, 2, 2, 3}));
}

// Slab edges formed as centre -/+ w/2 leave a hole at z = 0 for this grid (50 slabs over
// the box of [-20, 20] widened by EPSDS): a flat face lying there goes into the slab the
// point search takes for z = 0.
TEST_F(SearchGrid, AFaceInTheRoundingHoleBetweenTwoSlabsIsListed) {
  const double gmin = -20.0 - 1e-6, upper = 20.0 + 1e-6;
  int32_t anz = 50;
  double w = (upper - gmin) / anz;
  for (int32_t j = 1; j <= anz + 1; ++j) XGEB.set(j, gmin + (j - 0.5) * w);
  ASSERT_LT(XGEB.get(25) + w / 2, 0.0);
  ASSERT_GT(XGEB.get(26) - w / 2, 0.0);
  vars::intVar("SETINFO:NASSET").set(1);
  tools::TOSOLO(1, 3) = 1;
  tools::TOSOLO(1, 4) = 2;
  const double emin[2] = {0.0, -1.0}, emax[2] = {0.0, 1.0};
  std::vector<int32_t> list(10), ptr(51);
  int64_t used = 0;
  ASSERT_TRUE(KONSO2(emin, emax, gmin, upper, anz, w, list.data(), 10, used, ptr.data(), 1));
  ::kovran::SearchGrid g;
  g.origin[0] = gmin, g.width[0] = w, g.ptrRows[0] = anz + 1;
  const int32_t j = slabOf(g, 0, 0.0);
  const std::vector<int32_t> slab(list.begin() + ptr[j - 1] - 1, list.begin() + ptr[j] - 1);
  EXPECT_NE(std::find(slab.begin(), slab.end(), 1), slab.end()) << "slab " << j;
  EXPECT_EQ(used, 5);  // the face once, the patch from -1 to 1 in slabs 24 to 27
  EXPECT_EQ(std::count(list.begin(), list.begin() + used, 1), 1);
}

TEST_F(SearchGrid, AnOverflowHalvesTheSlabsDownToOneThenStops) {
  // Patches across the whole range need ANZ entries each; with room for two per patch
  // the count halves 100, 50, 25, 12, 6, 3, 1 and at 1 with no room it is error 118.
  vars::intVar("SETINFO:NASSET").set(1);
  tools::TOSOLO(1, 3) = 1;
  tools::TOSOLO(1, 4) = 4;
  const double emin[4] = {0, 0, 0, 0}, emax[4] = {10, 10, 10, 10};
  std::vector<int32_t> list(8), ptr(101);
  int32_t anz = 100;
  double w = 0.1;
  for (int32_t j = 1; j <= 101; ++j) XGEB.set(j, (j - 0.5) * w);
  int64_t used = 0;
  std::vector<int32_t> seen;
  while (!KONSO2(emin, emax, 0.0, 10.0, anz, w, list.data(), 8, used, ptr.data(), 1)) {
    seen.push_back(anz);
    EXPECT_DOUBLE_EQ(w, 10.0 / anz);
    EXPECT_DOUBLE_EQ(XGEB.get(1), 0.5 * w);
    if (anz == 1) break;
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{50, 25, 12, 6, 3, 1}));
  MessageFile msg;
  EXPECT_EQ(stopStatusOf([&] { KONSO2(emin, emax, 0.0, 10.0, anz, w, list.data(), 4, used, ptr.data(), 1); }), 6);
  EXPECT_NE(msg.text().find(" SYSTEM ERROR IN ASSPAR"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("<KONSO2>"), std::string::npos) << msg.text();
}

TEST_F(SearchGrid, TheHalvedCountStaysForTheBlock) {
  // One tool of long thin patches across the whole x range: 3 slabs fit, 6 do not.
  ToolShape s{"LONG", {}, {}};
  for (int32_t f = 0; f < 10; ++f) {
    s.points.push_back({0, double(f), 0});
    s.points.push_back({10, double(f), 0});
    s.points.push_back({10, f + 0.5, 0});
    s.patches.push_back({{3 * f + 1, 3 * f + 2, 3 * f + 3}});
  }
  toolSet({s});
  KONSOR();
  EXPECT_EQ(ANZGEX.get(), 3);
  expectExactLists(1);
  vars::intVar("INCITER:INKI").set(2);
  tools::WKZBEW.set(1, 1, 1.0);
  KONSOR();
  EXPECT_EQ(ANZGEX.get(), 3);
  expectExactLists(1);
  EXPECT_EQ(ANZGEY.get(), 100);  // HIDCON 1: y and z keep the block-start count
  EXPECT_EQ(intField(ifld::ContactI77).rows(), 1);
  vars::intVar("INCITER:INKA").set(2);
  tools::WKZBEW.set(1, 1, 0.0);
  KONSOR();
  EXPECT_EQ(ANZGEX.get(), 3);  // a new block starts from 100 again
}

TEST_F(SearchGrid, OnlyTheDirectionsTheToolsMoveAlongAreRebuilt) {
  vars::intVar("KONTAKT:HIDCON").set(3);
  randomTools(20, 5);
  KONSOR();
  const double wx = DGEBIX.get(), wy = DGEBIY.get();
  // Later in the block the tools grow along x and y; only x is declared as motion.
  vars::intVar("INCITER:INKI").set(2);
  FieldView<double> x = realField(rfld::ToolPointCoords);
  x(1, 1) = 30.0;
  x(1, 2) = 30.0;
  tools::WKZBEW.set(2, 1, -1.0);
  KONSOR();
  EXPECT_NE(DGEBIX.get(), wx);
  EXPECT_EQ(DGEBIY.get(), wy);
  expectExactLists(1);
  // A turning tool rebuilds every direction.
  tools::WKZBEW.set(2, 1, 0.0);
  tools::BSTAR(3) = 8;
  KONSOR();
  EXPECT_NE(DGEBIY.get(), wy);
  for (int32_t d = 1; d <= 3; ++d) expectExactLists(d);
  // Nothing moves: the grid stays, also when the geometry changed.
  tools::BSTAR(3) = 0;
  const double wz = vars::realVar("KONTAKT:DGEBIZ").get();
  x(2, 3) = -50.0;
  KONSOR();
  EXPECT_EQ(vars::realVar("KONTAKT:DGEBIZ").get(), wz);
  // A new run in the process (a restart) builds its grid anew.
  markContactGridFirstCall();
  KONSOR();
  EXPECT_NE(vars::realVar("KONTAKT:DGEBIZ").get(), wz);
  for (int32_t d = 1; d <= 3; ++d) expectExactLists(d);
  // So does a new mesh generation (a new equation structure, a new mesh).
  const double wz2 = vars::realVar("KONTAKT:DGEBIZ").get();
  x(2, 3) = -80.0;
  KONSOR();
  EXPECT_EQ(vars::realVar("KONTAKT:DGEBIZ").get(), wz2);
  raiseMeshGeneration();
  KONSOR();
  EXPECT_NE(vars::realVar("KONTAKT:DGEBIZ").get(), wz2);
  for (int32_t d = 1; d <= 3; ++d) expectExactLists(d);
}

TEST_F(SearchGrid, ContactWithoutToolsBuildsAnEmptyGrid) {
  for (int32_t sets : {0, 1}) {
    SCOPED_TRACE(sets);
    markContactGridFirstCall();
    std::vector<ToolShape> shapes;
    if (sets == 1) shapes.push_back({"EMPTY", {}, {}});
    toolSet(shapes);
    EXPECT_EQ(stopStatusOf([] { KONSOR(); }), -1);
    const FieldView<int32_t> ptr = intField(ifld::ContactI71);
    EXPECT_EQ(ptr.rows(), 101);
    for (int32_t j = 1; j <= 101; ++j) EXPECT_EQ(ptr(j, 1), 1);
  }
}

TEST_F(SearchGrid, TheListingOfEachDirectionAtTheBlockStart) {
  vars::intVar("KONTAKT:IMELDE").set(3);
  vars::intVar("KONTAKT:HIDCON").set(2);
  toolSet({plate("PUNCH"), plate("DIE_OF_A_VERY_LONG_NAME", 0.5)});
  KONSOR();
  const std::string text = listing();
  // Four patches leave room for 20 entries: x halves to 6 slabs, y to 3.
  EXPECT_NE(text.find("\n\n\n ANZAHL SUCHGEBIETE IN 1-RICHTUNG :    6\n GESAMTLAENGE DER PATCHLISTE :        16\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n\n\n ANZAHL SUCHGEBIETE IN 2-RICHTUNG :    3\n GESAMTLAENGE DER PATCHLISTE :        12\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n\n     WERKZEUG       PATCH-   MAXIMALE   MITTLERE\n"
                      "                    ANZAHL   SUCHGEBIET-BELEGUNG\n"),
            std::string::npos)
      << text;
  // Each plate reaches all slabs of its extent with both patches: 2 at most, x mean
  // (2 patches x 67 slabs) / 100.
  auto row = [](const std::string& name, int most, int mean) {
    std::string r = " " + name;
    r.resize(17, ' ');
    auto i8 = [](int v) {
      std::string t = std::to_string(v);
      return std::string(8 - t.size(), ' ') + t;
    };
    return "\n" + r + " " + i8(2) + "   " + i8(most) + "   " + i8(mean) + "\n";
  };
  EXPECT_NE(text.find(row("PUNCH", 2, 1)), std::string::npos) << text;
  EXPECT_NE(text.find(row("DIE_OF_A_VERY_LO", 2, 1)), std::string::npos) << text;
  EXPECT_NE(text.find(row("PUNCH", 2, 2)), std::string::npos) << text;  // y: every slab
  // Later in the block nothing is listed.
  vars::intVar("INCITER:INKI").set(2);
  tools::WKZBEW.set(1, 1, 1.0);
  KONSOR();
  EXPECT_EQ(listing(), text);
}

}  // namespace
}  // namespace kovran::test
