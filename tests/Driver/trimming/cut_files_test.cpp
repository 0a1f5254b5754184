// The cut geometry files and the projected trim-line pieces: the layouts of ".bs1",
// ".bs2" (membranes and two-layer triangles) and ".bs3", numbers too wide for their
// columns, the pieces of a segment inside one triangle and across a shared edge, the
// set name of an operation, no files without the switch; the nodal normals of a flat
// sheet and of a half-cylinder, and of a node of no triangle.
#include "Driver/trimming/cut_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Driver/trimming/cut_analysis.h"
#include "Driver/trimming/mid_surface.h"
#include "Driver/trimming/trim_pieces.h"
#include "Driver/trimming/trimming_fixture.h"
#include "datamanagement/record_io.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/layer_hooks.h"

using namespace kovran;
using namespace kovran::trim;

namespace {

class CutFiles : public test::TrimmingTest {
 protected:
  std::string file(const char* ext) const { return dir_.read(std::string("t") + ext); }
  bool exists(const char* ext) const { return std::filesystem::exists(dir_ / (std::string("t") + ext)); }
};

}  // namespace

TEST_F(CutFiles, UncutMidSurfaceMesh) {
  const double x[] = {0.5, 1e6, 2.0, 0.0, -100000.0, 3.25, 0.0, 0.0, -99999.999};
  const int32_t t[] = {1, 2, 3};
  WRTBS1(CRealTable{x, 3, 3}, CIntTable{t, 1, 3});
  const std::vector<std::string> want = {"GEOMETRY OF DEFORMABLE BODIES",
                                         "ELEMENT GROUPS,1,",
                                         "AUSGANGS-MF",
                                         "1,1,",
                                         "CROSS SECTION,1,",
                                         "AUSGANGS-MF",
                                         "1.0,",
                                         "BEGIN AUSGANGS-MF",
                                         "COORDINATES",
                                         "       3",
                                         "LISTED",
                                         "       1,     0.500,     0.000,     0.000,",
                                         "       2,**********,**********,     0.000,",
                                         "       3,     2.000,     3.250,-99999.999,",
                                         "CONNECTIVITIES",
                                         "       1",
                                         "LISTED",
                                         "       1,       8,       1,       2,       3,",
                                         "END AUSGANGS-MF"};
  EXPECT_EQ(test::linesOf(file(".bs1")), want);
}

TEST_F(CutFiles, BlankAfterACutForBothKindsOfSheet) {
  const test::FlatSheet g = test::gridSheet(1, 1);
  std::vector<test::Point3> u(4, {0.1, 0.0, -0.25});
  load(g, false, u);
  WRTBS2();
  const std::vector<std::string> m = test::linesOf(file(".bs2"));
  const std::vector<std::string> head = {"GEOMETRY OF DEFORMABLE BODIES", "ELEMENT GROUPS,2,", "LASTCUT_UNDEF", "1,1,",
                                         "LASTCUT_DEF", "1,1,", "CROSS SECTION,2,", "LASTCUT_UNDEF", "1.0,",
                                         "LASTCUT_DEF", "1.0,", "BEGIN LASTCUT_UNDEF", "COORDINATES", "       4",
                                         "LISTED", "       1,     0.000,     0.000,     0.000,"};
  ASSERT_GE(m.size(), head.size());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), m.begin()));
  const int itria1 = int(var::ITRIA1.get());
  auto at = [&](const std::string& l) { return std::find(m.begin(), m.end(), l) - m.begin(); };
  const auto def = at("BEGIN LASTCUT_DEF");
  ASSERT_LT(size_t(def), m.size());
  EXPECT_EQ(m[size_t(def + 4)], "       1,     0.100,     0.000,    -0.250,");
  EXPECT_EQ(m[size_t(at("END LASTCUT_UNDEF") - 2)], "       1," + fmt::I(itria1, 8) + ",       1,       2,       4,");
  EXPECT_EQ(m.back(), "END LASTCUT_DEF");

  load(g, true);
  WRTBS2();
  const std::vector<std::string> two = test::linesOf(file(".bs2"));
  ASSERT_GT(two.size(), 7u);
  EXPECT_EQ(two[6], "CROSS SECTION,0,");
  EXPECT_EQ(two[7], "BEGIN LASTCUT_UNDEF");
  EXPECT_NE(std::find(two.begin(), two.end(),
                      "       2," + fmt::I(var::ITSHL1.get(), 8) + ",       1,       4,       3,       5,       8,       7,"),
            two.end());
}

TEST_F(CutFiles, PiecesOfTheTrimLine) {
  // Two triangles of the unit square (diagonal 1-3).
  const double x[] = {0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  const int32_t t[] = {1, 1, 2, 3, 3, 4};
  const int32_t interior[] = {0, 0, 0, 0};
  const CutMesh mesh{CRealTable{x, 4, 3}, CIntTable{t, 2, 3}, interior, 4, 2};
  const CutDirection d{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  auto pieces = [&](const std::vector<std::array<double, 3>>& p) {
    const TrimLine l = polygon(p);
    std::vector<Piece> out;
    for (int32_t e = 1; e <= 2; ++e) SEKLIN(l, mesh, 1, e, d, out);
    return out;
  };
  // A segment inside the lower triangle: one piece between its ends, lifted.
  const std::vector<Piece> inside = pieces({{0.5, 0.1, 7}, {0.9, 0.2, 7}, {0.9, 0.1, 7}});
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0][0], 0.5);
  EXPECT_EQ(inside[0][2], 0.0);
  EXPECT_NEAR(inside[0][3], 0.9, 1e-15);
  // A segment across the diagonal: a piece in each triangle, the crossing twice.
  const std::vector<Piece> across = pieces({{0.2, 0.8, 0}, {0.8, 0.2, 0}, {0.9, 0.9, 0}});
  ASSERT_EQ(across.size(), 2u);
  const double cross[3] = {0.5, 0.5, 0.0};
  auto hasCrossing = [&](const Piece& p) {
    for (int e = 0; e < 2; ++e)
      if (std::fabs(p[size_t(3 * e)] - cross[0]) < 1e-12 && std::fabs(p[size_t(3 * e + 1)] - cross[1]) < 1e-12)
        return true;
    return false;
  };
  EXPECT_TRUE(hasCrossing(across[0]));
  EXPECT_TRUE(hasCrossing(across[1]));
  const std::vector<std::string> block = secantBlock(secantName(12), across);
  EXPECT_EQ(block[0], "GEOMETRY OF PROJECTED LINES");
  EXPECT_EQ(block[1], "BEGIN SECANT_12");
  EXPECT_EQ(block[3], "       4");
  EXPECT_EQ(block[5].substr(0, 9), "       1,");
  EXPECT_EQ(block[9], "CONNECTIVITIES");
  EXPECT_EQ(block[10], "       2");
  EXPECT_EQ(block[12], "       1,      39,       1,       2,");
  EXPECT_EQ(block[13], "       2,      39,       3,       4,");
  EXPECT_EQ(block.back(), "END SECANT_12");
  EXPECT_EQ(secantName(3), "SECANT_3");
}

TEST_F(CutFiles, CutWritesItsPiecesOnlyWithTheSwitch) {
  const test::FlatSheet g = test::gridSheet(4, 4);
  load(g, false);
  BAUMF2();
  BAUMF3();
  const TrimLine l = polygon({{1.5, 1.5, 0}, {2.5, 1.5, 0}, {2.5, 2.5, 0}, {1.5, 2.5, 0}});
  var::CUTERG = false;
  analyseCut(l, 1);
  releaseCutScratch();
  EXPECT_FALSE(exists(".bs3"));
  var::CUTERG = true;
  var::CUTOUT = 2;
  BAUMF3();
  openUnitByName("IKCUT3");
  const test::UnitFile listing(96, "trimout", "listing.out");
  const CutCounts c = analyseCut(l, 4);
  releaseCutScratch();
  UNTCLS("IKCUT3", "KEEP");
  // The cut triangles listed ten to a line after their title.
  const std::vector<std::string> out = test::linesOf(listing.text());
  const auto title = std::find(out.begin(), out.end(), "OUTPUT OF THE TRIMMED ELEMENTS IN A DEFORMABLE BODY");
  ASSERT_NE(title, out.end());
  EXPECT_EQ(*(title - 1), std::string(80, '='));
  EXPECT_EQ(*(title + 1), std::string(80, '-'));
  std::string first;
  for (int32_t i = 1; i <= std::min(10, c.nakcte); ++i) first += fmt::I(intField(ifld::TrimI210)(i), 8);
  EXPECT_EQ(*(title + 2), first);
  EXPECT_EQ(out.end() - (title + 2), (c.nakcte + 9) / 10);
  const std::vector<std::string> m = test::linesOf(file(".bs3"));
  ASSERT_GT(m.size(), 12u);
  EXPECT_EQ(m[1], "BEGIN SECANT_4");
  EXPECT_GT(c.nakcte, 0);
  const int32_t points = std::stoi(m[3]);
  EXPECT_EQ(points % 2, 0);
  EXPECT_LE(points / 2, c.ncut);
  EXPECT_EQ(m.back(), "END SECANT_4");
}

TEST(NodalNormals, FlatHalfCylinderAndLoneNode) {
  const double pi = M_PI;
  // A flat 2 x 2 grid and a tenth node of no triangle.
  const test::FlatSheet flat = test::gridSheet(2, 2);
  std::vector<double> x(30, 0.0), angles(20, -1.0);
  std::vector<int32_t> t;
  for (size_t k = 0; k < 9; ++k) x[k] = flat.nodes[k][0], x[10 + k] = flat.nodes[k][1];
  for (int c = 0; c < 3; ++c)
    for (const auto& tr : flat.triangles) t.push_back(tr[size_t(c)] + 1);
  NORWIN(RealTable{angles.data(), 10, 2}, CRealTable{x.data(), 10, 3}, 10,
         CIntTable{t.data(), int64_t(flat.triangles.size()), 3}, int32_t(flat.triangles.size()), pi);
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(angles[size_t(n)], 0.0) << n;
    EXPECT_EQ(angles[size_t(10 + n)], 0.0) << n;
  }
  // A half-cylinder of radius 3 along x: 8 x 12 cells.
  const int nx = 8, na = 12;
  const double r = 3.0;
  const test::FlatSheet g = test::gridSheet(nx, na, 1.0, pi / na);
  const int32_t nn = int32_t(g.nodes.size()), ne = int32_t(g.triangles.size());
  std::vector<double> y(size_t(3 * nn)), a(size_t(2 * nn));
  for (int32_t k = 0; k < nn; ++k) {
    const double phi = g.nodes[size_t(k)][1];
    y[size_t(k)] = g.nodes[size_t(k)][0];
    y[size_t(nn + k)] = r * std::cos(phi);
    y[size_t(2 * nn + k)] = r * std::sin(phi);
  }
  std::vector<int32_t> tt;
  for (int c = 0; c < 3; ++c)
    for (const auto& tr : g.triangles) tt.push_back(tr[size_t(c)] + 1);
  NORWIN(RealTable{a.data(), nn, 2}, CRealTable{y.data(), nn, 3}, nn, CIntTable{tt.data(), ne, 3}, ne, pi);
  for (int j = 1; j < na; ++j)
    for (int i = 1; i < nx; ++i) {
      const int32_t k = g.grid(i, j);
      const double ph = a[size_t(k)], th = a[size_t(nn + k)];
      const double n[3] = {std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
      const double phi = g.nodes[size_t(k)][1];
      // Parallel to the radius (either orientation): no axial part, no tangential part.
      EXPECT_NEAR(n[0], 0.0, 1e-12) << i << " " << j;
      EXPECT_NEAR(n[1] * std::sin(phi) - n[2] * std::cos(phi), 0.0, 1e-12) << i << " " << j;
    }
}
