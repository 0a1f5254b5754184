// The cut operation on the data base: a straight cut through a 100 x 100 plate of
// membranes, a line that crosses nothing, and the debug deck of the analysed mesh.
#include "Driver/trimming/cut_operation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "Driver/trimming/debug_decks.h"
#include "datamanagement/fortran_format.h"

#include "Driver/trimming/cut_analysis.h"
#include "Driver/trimming/mesh_check.h"
#include "Driver/trimming/mid_surface.h"
#include "Driver/trimming/trim_line.h"
#include "Driver/trimming/trimming_fixture.h"
#include "datamanagement/variables/beschnit_arrays.h"

using namespace kovran;
using namespace kovran::trim;

namespace {

class CutOperation : public test::TrimmingTest {
 protected:
  void SetUp() override {
    TrimmingTest::SetUp();
    const arrays::RealArray beshp{arrays::arrayAt("BESCHNIT:BESHP")};
    beshp.set(1, 2, 150.0);
    beshp.set(1, 3, 4.0);
    load(test::gridSheet(10, 10, 10, 10), false);
    BAUMF2();
    BAUMF3();
  }
  double keptArea() const {
    double sum = 0.0;
    for (int32_t e = 1; e <= var::NEL3; ++e) {
      if (intField(ifld::TrimI204)(e) == 0) continue;
      auto p = [&](int c, int k) { return realField(rfld::TrimR193)(intField(ifld::TrimI203)(e, c), k); };
      sum += 0.5 * ((p(2, 1) - p(1, 1)) * (p(3, 2) - p(1, 2)) - (p(3, 1) - p(1, 1)) * (p(2, 2) - p(1, 2)));
    }
    return sum;
  }
  static std::vector<std::string> lines(const std::string& t) {
    std::vector<std::string> out;
    std::istringstream in(t);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

}  // namespace

TEST_F(CutOperation, StraightCutKeepsTheRightPart) {
  const test::UnitFile listing(96, "trimout", "listing.out");
  const int32_t steps = BESOPE(polygon({{-10, -10, 0}, {32, -10, 0}, {32, 110, 0}, {-10, 110, 0}}), 1);
  ASSERT_GE(steps, 1);
  EXPECT_NEAR(keptArea(), 6800.0, 6800.0 * 1e-9);
  int32_t moved = 0;
  for (int32_t n = 1; n <= var::NKN3; ++n) {
    const int32_t k = intField(ifld::TrimI205)(n);
    if (k == 0) continue;
    EXPECT_GE(realField(rfld::TrimR193)(n, 1), 32.0 - 1e-9) << n;
    if (k != -1) continue;
    ++moved;
    EXPECT_NEAR(realField(rfld::TrimR193)(n, 1), 32.0, 1e-9) << n;
    EXPECT_NE(intField(ifld::TrimI208)(n), 0) << n;
  }
  EXPECT_EQ(moved, 11);
  const std::vector<std::string> out = lines(listing.text());
  ASSERT_GE(out.size(), size_t(2 * steps + 2));
  for (int32_t s = 1; s <= steps; ++s) {
    std::ostringstream want;
    want << " NETZ-UEBERPRUEFUNGSSCHRITT : " << std::string(4 - std::to_string(s).size(), ' ') << s;
    EXPECT_NE(std::find(out.begin(), out.end(), want.str()), out.end()) << s;
  }
  EXPECT_EQ(out.back(), " NETZ-UEBERPRUEFUNG BEENDET.");
}

// A plate of 20 x 20 cells of 5: the kept area and the new edge of three lines.
TEST_F(CutOperation, LinesThroughAFinerPlate) {
  std::vector<std::array<double, 3>> circle;
  for (int k = 0; k < 72; ++k)
    circle.push_back({50 + 30 * std::cos(2 * M_PI * k / 72), 50 + 30 * std::sin(2 * M_PI * k / 72), 0});
  struct Case {
    const char* what;
    std::vector<std::array<double, 3>> line;
    int32_t cutfla;
    double areaLo, areaHi;
  };
  const Case cases[] = {
      {"straight",
       {{-10, -10, 0}, {32, -10, 0}, {32, 110, 0}, {-10, 110, 0}},
       0,
       6800 * (1 - 1e-9),
       6800 * (1 + 1e-9)},
      {"square",
       {{22, 22, 0}, {62, 22, 0}, {62, 62, 0}, {22, 62, 0}},
       1,
       1600 * (1 - 1e-9),
       1600 * (1 + 1e-9)},
      {"circle", circle, 0, 7176.16, 7220},
  };
  for (const Case& c : cases) {
    load(test::gridSheet(20, 20, 5, 5), false);
    BAUMF2();
    BAUMF3();
    var::CUTFLA = c.cutfla;
    const TrimLine l = polygon(c.line);
    ASSERT_GE(BESOPE(l, 1), 1) << c.what;
    const double a = keptArea();
    EXPECT_GE(a, c.areaLo) << c.what;
    EXPECT_LE(a, c.areaHi) << c.what;
    for (int32_t n = 1; n <= var::NKN3; ++n) {
      if (intField(ifld::TrimI205)(n) != -1) continue;
      const double x = realField(rfld::TrimR193)(n, 1), y = realField(rfld::TrimR193)(n, 2);
      EXPECT_NE(intField(ifld::TrimI208)(n), 0) << c.what << " " << n;
      if (c.what[0] == 'c') {
        const double r = std::hypot(x - 50, y - 50);
        EXPECT_TRUE(r >= 29.76 && r <= 30 + 1e-9) << n << " " << r;
      }
    }
    if (c.cutfla == 1)
      for (const auto& q : c.line) {
        bool held = false;
        for (int32_t n = 1; n <= var::NKN3; ++n)
          held = held || (intField(ifld::TrimI205)(n) != 0 &&
                          std::fabs(realField(rfld::TrimR193)(n, 1) - q[0]) < 1e-9 &&
                          std::fabs(realField(rfld::TrimR193)(n, 2) - q[1]) < 1e-9);
        EXPECT_TRUE(held) << q[0] << " " << q[1];
      }
  }
  var::CUTFLA = 0;
}

TEST_F(CutOperation, LineCrossingNothingEndsInStepOne) {
  const test::UnitFile listing(96, "trimout", "listing.out");
  EXPECT_EQ(BESOPE(polygon({{-10, -10, 0}, {-5, -10, 0}, {-5, 110, 0}, {-10, 110, 0}}), 1), 1);
  for (int32_t n = 1; n <= var::NKN3; ++n) {
    EXPECT_EQ(intField(ifld::TrimI205)(n), 1) << n;
    EXPECT_EQ(realField(rfld::TrimR193)(n, 1), realField(rfld::TrimR191)(n, 1)) << n;
  }
  const std::vector<std::string> out = lines(listing.text());
  ASSERT_EQ(out.size(), size_t(4));
  EXPECT_EQ(out[1], " NETZ-UEBERPRUEFUNGSSCHRITT :    1");
  EXPECT_EQ(out[3], " NETZ-UEBERPRUEFUNG BEENDET.");
}

// The debug deck of the analysed mesh, written into the working directory: the nodes
// to move repeated after the mesh's own, the cut triangles of type 5.
TEST_F(CutOperation, DebugDeckOfTheAnalysedMesh) {
  test::TempDir dir;
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  var::CUTOUT = 1;
  BESOPE(polygon({{-10, -10, 0}, {32, -10, 0}, {32, 110, 0}, {-10, 110, 0}}), 3);
  var::CUTOUT = 0;
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(dir.has("trimmelm.t51"));
  const std::vector<std::string> out = lines(dir.read("trimmelm.t51"));
  const int32_t nkn = var::NKN3, nel = var::NEL3;
  ASSERT_GT(out.size(), size_t(5));
  const int32_t marked = std::stoi(out[3]) - nkn;  // the nodes to move as the analysis chose them
  EXPECT_GT(marked, 0);
  ASSERT_EQ(out.size(), size_t(5 + nkn + marked + 3 + nel + 1));
  EXPECT_EQ(out[0], "GEOMETRY OF DEFORMABLE BODIES");
  EXPECT_EQ(out[1], "BEGIN TRIELM_3");
  EXPECT_EQ(out[3].size(), size_t(8));
  EXPECT_EQ(out[5].size(), size_t(41));
  EXPECT_EQ(out[5].substr(0, 8), "      1,");
  EXPECT_EQ(out[size_t(5 + nkn)].substr(0, 8), fmt::I(nkn + 1, 7) + ",");
  EXPECT_EQ(out[size_t(5 + nkn + marked + 1)], fmt::I(nel, 8));
  int32_t cut = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    const std::string& l = out[size_t(5 + nkn + marked + 2 + e)];
    if (l.substr(8, 8) == "      5,") {
      ++cut;
      EXPECT_EQ(l.substr(32, 8), l.substr(40, 8)) << l;
    } else {
      EXPECT_EQ(l.size(), size_t(40)) << l;
    }
  }
  EXPECT_EQ(cut, var::NAKCTE.get());
  EXPECT_EQ(out.back(), "END TRIELM_3");
}

TEST_F(CutOperation, DebugDeckOfOperationTwelveWithoutMarkedNodes) {
  test::TempDir dir;
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::vector<int32_t> none(size_t(var::NKN3.get()), 0), cut{};
  WRTTRM(rez::fieldTable(realField(rfld::TrimR193)), rez::fieldTable(intField(ifld::TrimI203)), none, cut, 0, 12);
  std::filesystem::current_path(cwd);
  const std::vector<std::string> out = lines(dir.read("trimmelm.t51"));
  EXPECT_EQ(out[1], "BEGIN TRIELM_12");
  EXPECT_EQ(out[3], fmt::I(var::NKN3.get(), 8));
  EXPECT_EQ(out.back(), "END TRIELM_12");
}

// A relief cut through a 10 x 10 plate of cells of 0.1: the slit contour of the bent line
// (2.05, 5), (5, 5), (5, 7.95) opens 0.5 x 5.9; each of its six corners is held by a node
// and the nodes of the slit's two sides stay apart.
TEST_F(CutOperation, ReliefCutOpensItsSlit) {
  load(test::gridSheet(100, 100, 0.1, 0.1), false, {}, 0.01);
  BAUMF2();
  BAUMF3();
  var::BESHP.set(1, 1, 1.0);
  GeoPolyline relief;
  relief.pointCount = 3;
  for (const auto& [x, y] : {std::pair{2.05, 5.0}, {5.0, 5.0}, {5.0, 7.95}})
    relief.points.push_back(GeoPoint{int32_t(relief.points.size() + 1), x, y, 0.0, 0.0});
  GeoPolyline slit;
  ASSERT_EQ(OFFSET_CONTOUR(relief, geoVector(0, 0, 1), kSlitHalfWidth, slit), ContourStatus::Done);
  ASSERT_EQ(slit.pointCount, 6);
  std::vector<std::array<double, 3>> corners;
  for (int32_t k = 1; k <= slit.pointCount; ++k) corners.push_back({slit.point(k).x, slit.point(k).y, 0.0});
  ASSERT_GE(BESOPE(polygon(corners), 1), 1);
  EXPECT_NEAR(keptArea(), 100.0 - 0.5 * 5.9, 0.01);
  for (const auto& q : corners) {
    bool held = false;
    for (int32_t n = 1; n <= var::NKN3; ++n)
      held = held || (intField(ifld::TrimI205)(n) != 0 && std::fabs(realField(rfld::TrimR193)(n, 1) - q[0]) < 1e-9 &&
                      std::fabs(realField(rfld::TrimR193)(n, 2) - q[1]) < 1e-9);
    EXPECT_TRUE(held) << q[0] << " " << q[1];
  }
  // No kept node inside the slit, and the first leg's two sides, 0.5 apart, each have
  // their nodes on the line.
  int32_t below = 0, above = 0;
  for (int32_t n = 1; n <= var::NKN3; ++n) {
    if (intField(ifld::TrimI205)(n) == 0) continue;
    const double x = realField(rfld::TrimR193)(n, 1), y = realField(rfld::TrimR193)(n, 2);
    if (intField(ifld::TrimI205)(n) == -1 && x > 2.5 && x < 4.5) {
      below += std::fabs(y - 4.75) < 1e-9;
      above += std::fabs(y - 5.25) < 1e-9;
    }
    const bool leg1 = x > 2.05 + 1e-9 && x < 5.25 - 1e-9 && y > 4.75 + 1e-9 && y < 5.25 - 1e-9;
    const bool leg2 = x > 4.75 + 1e-9 && x < 5.25 - 1e-9 && y > 4.75 + 1e-9 && y < 7.95 - 1e-9;
    EXPECT_FALSE(leg1 || leg2) << n << " " << x << " " << y;
  }
  EXPECT_GE(below, 15);
  EXPECT_GE(above, 15);
}

// A mesh check that reaches its limit (lowered to one step through the hook) says so in
// the listing and the cut goes on.
TEST_F(CutOperation, LimitOfTheCheckIsWarned) {
  std::vector<std::array<double, 3>> circle;
  for (int k = 0; k < 72; ++k)
    circle.push_back({50 + 30 * std::cos(2 * M_PI * k / 72), 50 + 30 * std::sin(2 * M_PI * k / 72), 0});
  const char* warning = " WARNING: THE MESH CHECK OF THE CUT STOPPED AFTER 500 STEPS.";
  for (bool limited : {false, true}) {
    SCOPED_TRACE(limited);
    const test::UnitFile listing(96, "trimout", limited ? "limited.out" : "free.out");
    load(test::gridSheet(20, 20, 5, 5), false);
    BAUMF2();
    BAUMF3();
    setCheckStepLimit(limited ? 1 : 0);
    const int32_t n = BESOPE(polygon(circle), 1);
    setCheckStepLimit(0);
    const std::vector<std::string> out = lines(listing.text());
    const bool warned = std::find(out.begin(), out.end(), warning) != out.end();
    if (!limited) {
      EXPECT_GE(n, 2);  // the circle needs more than one step
      EXPECT_FALSE(warned);
      continue;
    }
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(warned);
    EXPECT_NE(out.back(), " NETZ-UEBERPRUEFUNG BEENDET.");
    EXPECT_GT(keptArea(), 7000.0);
  }
}
