// Criteria 5-8 and 10 on hand-built meshes: the polygon's set and layers, its
// projection, crossings through corners and segments that end inside, layers through
// shared nodes, an unknown set; thickening ratios and the deciding type; flat node fans;
// corner angles and shape ratios of quadrilaterals.
#include "Driver/rezoning/shape_criteria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/rezoning_tables.h"
#include "Driver/rezoning/tool_fixture.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "support/card_input.h"
#include "support/data_base.h"

using namespace kovran;
using namespace kovran::rez;
using test::Coords;
using test::Triangles;

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(ShapeCriteria, PolygonParametersFromTheAdmissibleValue) {
  EXPECT_EQ(polygonParameters(3002.0), (std::array<int32_t, 2>{3, 2}));
  EXPECT_EQ(polygonParameters(3001.6), (std::array<int32_t, 2>{3, 2}));
  EXPECT_EQ(polygonParameters(1000.0), (std::array<int32_t, 2>{1, 0}));
  EXPECT_EQ(polygonParameters(1e300), (std::array<int32_t, 2>{2000000, 0}));  // bounded, not overflowed
}

// The grid 4 x 2 of unit cells in z = 0 (16 triangles, nodes x fastest).
struct Grid {
  test::FlatSheet s = test::gridSheet(4, 2);
  Triangles t{{}};
  Coords x{{}};
  Grid() {
    std::vector<std::array<int32_t, 3>> tri;
    for (const auto& c : s.triangles) tri.push_back({c[0] + 1, c[1] + 1, c[2] + 1});
    t = Triangles(tri);
    x = Coords(s.nodes);
  }
};

TEST(ShapeCriteria, PolygonCrossingsAndLayers) {
  Grid g;
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> points;
    double tol;
    int32_t layers;
    std::vector<int32_t> marked;
  };
  const Case cases[] = {
      // Along y = 0.5 from x = 0.2 to 0.8: ends inside both triangles of cell 1, crosses
      // their shared diagonal only.
      {"ends inside", {{0.2, 0.5, 0}, {0.8, 0.5, 0}}, 1.0, 0, {1, 2}},
      {"ends inside without crossing", {{0.2, 0.4, 0}, {0.3, 0.45, 0}}, 1.0, 0, {}},
      // Along the diagonal of cell 2 to node (2, 1): the triangles whose sides it meets
      // there at a parameter 0 or 1 (the side it runs along is parallel to it).
      {"through a corner", {{1.5, 0.5, 0}, {2.0, 1.0, 0}}, 1.0, 0, {3, 4, 6, 11, 13, 14}},
      {"too deep", {{0.2, 0.5, 2}, {0.8, 0.5, 2}}, 1.0, 0, {}},
      // One layer through shared nodes: every triangle at a node of cell 1 (a corner suffices).
      {"one layer", {{0.2, 0.5, 0}, {0.8, 0.5, 0}}, 1.0, 1, {1, 2, 3, 4, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    Coords p(c.points);
    std::vector<int32_t> seg = {1, 2};
    const CIntTable segs{seg.data(), 1, 2};
    std::vector<int32_t> marks(16, 0), crossed;
    int32_t n = POLSCH(p.table(), segs, 1, 1, g.x.table(), g.t.table(), 16, marks, crossed, c.tol);
    if (n > 0 && c.layers > 0) n += ELAGEN(g.t.table(), 16, marks, crossed, c.layers);
    std::vector<int32_t> got;
    for (int32_t e = 1; e <= 16; ++e)
      if (marks[size_t(e - 1)]) got.push_back(e);
    EXPECT_EQ(got, c.marked) << c.name;
    EXPECT_EQ(n, int32_t(c.marked.size())) << c.name;
  }
}

class PolygonFields : public ::testing::Test {
 protected:
  void SetUp() override { test::freshDataFields(400000); }
  test::CardInput in{"poly"};
};

TEST_F(PolygonFields, ProjectionSetsAndUnknownSets) {
  test::loadMesh(test::gridSheet(4, 2), 0.1);
  // Set 3 of three line sets: the segment along y = 0.5, x 0.2 .. 0.8 (points 5, 6).
  RDAFL(0, rfld::LinePointCoords, 6, 3);
  IDAFL(0, ifld::LineSegNodes, 3, 2);
  const double pts[6][3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {0.2, 0.5, 0}, {0.8, 0.5, 0}};
  for (int k = 1; k <= 6; ++k)
    for (int d = 1; d <= 3; ++d) realField(rfld::LinePointCoords)(k, d) = pts[k - 1][d - 1];
  for (int k = 1; k <= 3; ++k) intField(ifld::LineSegNodes)(k, 1) = 2 * k - 1, intField(ifld::LineSegNodes)(k, 2) = 2 * k;
  const arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
  for (int k = 1; k <= 3; ++k) TOPSIK(k, 1) = 2 * k - 1, TOPSIK(k, 2) = 2, TOPSIK(k, 3) = k, TOPSIK(k, 4) = 1;
  var::NASISE = 3;
  auto marked = [] {
    int32_t n = 0;
    for (int32_t v : logicalField(lfld::RezL99).span()) n += v != 0;
    return n;
  };
  // PRJDIR(3) = 1.0: x, y, z as they are, whatever the first two say.
  const double plain[4] = {0.7, -3.0, 1.0, 0.5};
  EXPECT_EQ(GEOLIN(1, 3000.0, plain), 2);
  EXPECT_EQ(marked(), 2);
  // Projected along z by a direction of length 2: the same plane, the depths doubled.
  for (int32_t& v : logicalField(lfld::RezL99).span()) v = 0;
  const double along[4] = {0.0, 0.0, 2.0, 0.5};
  EXPECT_EQ(GEOLIN(1, 3000.4, along), 2);
  // A set the job does not have: nothing, and a warning naming the list.
  for (int32_t& v : logicalField(lfld::RezL99).span()) v = 0;
  EXPECT_EQ(GEOLIN(7, 4002.0, plain), 0);
  EXPECT_EQ(GEOLIN(7, -3002.0, plain), 0);
  EXPECT_EQ(marked(), 0);
  EXPECT_TRUE(test::contains(in.messages(), " REZONING LIST       7 NAMES THE PROJECTED-LINE SET       4,\n"))
      << in.messages();
}

TEST(ShapeCriteria, ThickeningRatios) {
  startupDataBase();
  // Element 1: a face-node triangle of thickness 1 (nodes 4-6 over 1-3); element 2 a
  // plain triangle (nodes 1-3).
  std::vector<std::array<double, 3>> ref = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                                     cur = ref;
  for (int k = 3; k < 6; ++k) cur[size_t(k)][2] = 1.5;  // thickened to 1.5
  for (auto& p : cur) p[0] *= 2.0;                       // area doubled
  std::vector<int32_t> nodes = {1, 1, 2, 2, 3, 3, 4, 0, 5, 0, 6, 0};
  const CIntTable conn{nodes.data(), 2, 6};
  Coords r(ref), c(cur);
  struct Case {
    const char* name;
    int32_t type;
    std::vector<int32_t> list;
    double adm;
    std::vector<int32_t> marks;
  };
  const Case cases[] = {
      {"face pairs above the limit", var::ITSHL1, {1}, 1.4, {1, 0}},
      {"a ratio equal to the limit", var::ITSHL2, {1}, 1.5, {0, 0}},
      {"the area of three nodes", var::ITRIA1, {2}, 1.99, {0, 1}},
      {"the first listed type decides", var::ITSHL4, {1, 2}, 1.99, {1, 1}},
      {"another type", var::IHEXA1, {1, 2}, 0.0, {0, 0}},
  };
  for (const Case& k : cases) {
    std::vector<int32_t> marks(2, 0);
    EXPECT_EQ(GEOCR8(conn, k.type, r.table(), c.table(), k.list, marks, k.adm),
              std::count(k.marks.begin(), k.marks.end(), 1))
        << k.name;
    EXPECT_EQ(marks, k.marks) << k.name;
  }
  // No reference thickness: nothing, however small the limit.
  Coords flat(std::vector<std::array<double, 3>>(6, {0, 0, 0}));
  std::vector<int32_t> marks(2, 0);
  EXPECT_EQ(GEOCR8(conn, var::ITSHL1, flat.table(), c.table(), std::vector<int32_t>{1, 2}, marks, -1.0), 0);
}

TEST(ShapeCriteria, FlatNodeFans) {
  // Node 1 at the origin with ring nodes 2.., slots k = ring position, chained in order.
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> ring;
    double adm;
    bool marked;
  };
  const Case cases[] = {
      {"two ring neighbours", {{1, 0, 0}, {0, 1, 0}}, 90.0, false},
      {"three, flat: an equal angle marks", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, 0.0, true},
      {"three, folded by 45 degrees", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 1}}, 44.0, false},
      {"three, folded within the limit", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 1}}, 46.0, true},
      {"a fan triangle of zero area", {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}}, 90.0, false},
  };
  for (const Case& c : cases) {
    std::vector<std::array<double, 3>> pts = {{0, 0, 0}};
    pts.insert(pts.end(), c.ring.begin(), c.ring.end());
    Coords x(pts);
    const int32_t m = int32_t(c.ring.size());
    std::vector<int32_t> size(size_t(m + 1), 0), first(size_t(m + 1), 0), ring, next;
    size[0] = m, first[0] = 1;
    for (int32_t k = 1; k <= m; ++k) ring.push_back(k + 1), next.push_back(k == m ? 1 : k + 1);
    std::vector<int32_t> marks(size_t(m + 1), 0);
    EXPECT_EQ(GEOCR7(x.table(), size, first, ring, next, std::vector<int32_t>{1}, marks, c.adm, kPi),
              c.marked ? 1 : 0)
        << c.name;
  }
}

TEST(ShapeCriteria, QuadrilateralAnglesAndShapes) {
  std::vector<int32_t> nodes = {1, 2, 3, 4};
  const CIntTable quad{nodes.data(), 1, 4};
  Coords ref({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
  Coords moved({{5, 3, 0}, {7, 3, 0}, {7, 4, 0}, {5, 4, 0}});        // a rigid move
  Coords sheared({{0, 0, 0}, {2, 0, 0}, {2.5, 1, 0}, {0.5, 1, 0}});  // angles change
  const std::vector<int32_t> list = {1};
  struct Case {
    const char* name;
    Coords* cur;
    double adm;
    int32_t angle, shape;
  };
  const Case cases[] = {
      {"a rigid move, limit 0", &moved, 0.0, 1, 1},
      {"a rigid move, limit 0.01", &moved, 0.01, 0, 0},
      {"a shear", &sheared, 0.2, 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> a(1, 0), s(1, 0);
    GEOCR5(quad, ref.table(), c.cur->table(), list, a, c.adm);
    GEOCR6(quad, ref.table(), c.cur->table(), list, s, c.adm);
    EXPECT_EQ(a[0], c.angle) << c.name;
    EXPECT_EQ(s[0], c.shape) << c.name;
  }
}

}  // namespace
