// Refinement criteria 1-3 and the marking helpers: the shape quality of known
// triangles, the curvature marks of folds and zero normals, the error criterion on a
// constant field, the minimal side length, the saved marks and the lists.
#include "Driver/rezoning/criteria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Driver/rezoning/marking.h"
#include "Driver/rezoning/rezoning_tables.h"
#include "startup/variable_blocks.h"

using namespace kovran;
using namespace kovran::rez;
using test::Coords;
using test::Triangles;

namespace {
constexpr double kPi = 3.14159265358979323846;
}

TEST(RezoningCriteria, ShapeQualityOfKnownTriangles) {
  const double e1[3] = {0, 0, 0}, e2[3] = {1, 0, 0}, e3[3] = {0.5, std::sqrt(0.75), 0};
  EXPECT_NEAR(shapeQuality(e1, e2, e3), 1.0, 1e-12);
  // Right isosceles: 2 (sqrt 2 - 1), whichever node is node 2.
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
  const double q = 0.8284271247461903;
  EXPECT_NEAR(shapeQuality(a, b, c), q, 1e-10);
  EXPECT_NEAR(shapeQuality(b, c, a), q, 1e-10);
  EXPECT_NEAR(shapeQuality(c, a, b), q, 1e-10);
  // A side of length zero: not a number, which never marks.
  EXPECT_TRUE(std::isnan(shapeQuality(a, a, c)));
}

TEST(RezoningCriteria, AspectRatioMarksBelowTheLimit) {
  Coords x({{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(0.75), 0}, {0, 1, 0}, {0, 0, 0}});
  Triangles t({{1, 2, 3}, {1, 2, 4}, {1, 5, 4}});
  const std::vector<int32_t> list = {1, 2, 3};
  struct Case {
    double limit;
    std::vector<int32_t> marks;
  };
  for (const Case& c : {Case{0.9, {0, 1, 0}}, Case{1.0 + 1e-9, {1, 1, 0}}, Case{0.5, {0, 0, 0}}}) {
    std::vector<int32_t> marks(3, 0);
    const int32_t n = GEOCR2(x.table(), t.table(), list, marks, c.limit);
    EXPECT_EQ(marks, c.marks) << c.limit;
    EXPECT_EQ(n, std::count(c.marks.begin(), c.marks.end(), 1));
  }
}

TEST(RezoningCriteria, CurvatureMarksFoldsAndZeroNormals) {
  // Four triangles in a row sharing nodes; normals given per element.
  Triangles t({{1, 2, 3}, {2, 4, 3}, {3, 4, 5}, {6, 7, 8}});
  const double s20 = std::sin(20.0 * kPi / 180.0), c20 = std::cos(20.0 * kPi / 180.0);
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> normals;
    double angle;
    std::vector<int32_t> list, marks;
    int32_t count;
  };
  const Case cases[] = {
      {"equal normals", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, 10.0, {1, 2, 3}, {0, 0, 0, 0}, 0},
      {"a 20 degree fold", {{0, 0, 1}, {0, s20, c20}, {0, s20, c20}, {0, 0, 1}}, 10.0, {1}, {1, 1, 1, 0}, 3},
      {"the fold below the angle", {{0, 0, 1}, {0, s20, c20}, {0, s20, c20}, {0, 0, 1}}, 30.0, {1, 2}, {0, 0, 0, 0}, 0},
      {"a zero normal", {{0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}}, 45.0, {2, 2}, {1, 1, 1, 0}, 3},
  };
  for (const Case& c : cases) {
    Coords n(c.normals);
    std::vector<int32_t> marks(4, 0);
    EXPECT_EQ(CR1MRK(n.table(), t.table(), 4, c.list, marks, c.angle, kPi), c.count) << c.name;
    EXPECT_EQ(marks, c.marks) << c.name;
  }
}

TEST(RezoningCriteria, ErrorCriterionOnConstantFieldsAndOtherPointCounts) {
  startupDataBase();  // GAUINT's settings
  Triangles t({{1, 2, 3}, {1, 3, 4}});
  const std::vector<double> area = {0.5, 0.5}, thick = {1.0, 1.0};
  const std::vector<int32_t> list = {1, 2};
  PointLayout lay;
  lay.points = 1, lay.internal = 1, lay.stresses = 3, lay.layers = 2;
  // Every point's strains equal: no error anywhere.
  std::vector<double> state(size_t(2 * lay.perElement()), 0.0);
  for (size_t e = 0; e < 2; ++e)
    for (int32_t l = 0; l < 2; ++l)
      for (int32_t c = 0; c < 3; ++c) state[e * 14 + size_t(l) * 7 + 3 + size_t(c)] = 0.25 * (c + 1);
  std::vector<int32_t> marks(2, 0);
  EXPECT_EQ(GEOCR3(state, thick, t.table(), area, 2, 4, list, marks, lay, 0.5), 0);
  EXPECT_EQ(marks, (std::vector<int32_t>{0, 0}));
  // A jump between the two elements marks both at ETA 0; two points per layer: none.
  for (int32_t l = 0; l < 2; ++l) state[14 + size_t(l) * 7 + 3] = 5.0;
  EXPECT_EQ(GEOCR3(state, thick, t.table(), area, 2, 4, list, marks, lay, 0.0), 2);
  lay.points = 2;
  std::vector<int32_t> none(2, 0);
  std::vector<double> longer(size_t(2 * lay.perElement()), 1.0);
  EXPECT_EQ(GEOCR3(longer, thick, t.table(), area, 2, 4, list, none, lay, 0.0), 0);
}

TEST(RezoningMarking, MinimalSideLengthClearsMarks) {
  std::vector<double> sides = {1.0, 2.0, 0.5, 1.0, 1.0, 3.0, 1.0, 0.4, 2.0};  // 3 x 3, one row per element
  std::vector<int32_t> marks = {1, 1, 0};
  EXPECT_EQ(SEITMN(CRealTable{sides.data(), 3, 3}, marks, 3, 0.45), 1);
  EXPECT_EQ(marks, (std::vector<int32_t>{1, 0, 0}));
  marks = {1, 1, 1};
  EXPECT_EQ(SEITMN(CRealTable{sides.data(), 3, 3}, marks, 3, 10.0), 3);
  EXPECT_EQ(marks, (std::vector<int32_t>{0, 0, 0}));
  const auto lines = seitmnLines(1, 10.0, 10, 3);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " REZONING-LISTE   1 :");
  EXPECT_EQ(lines[2], " ANZAHL ELEMENTE, BEI DENEN DIE MINIMALE SEITENLAENGE       0.100000E+02");
  EXPECT_EQ(lines[2].size(), 57u + 2u + 13u);
  EXPECT_EQ(lines[3], " ERREICHT WURDE BETRAEGT IM INKREMENT                 10 :             3");
  EXPECT_EQ(lines[3].find("    10"), 50u);
}

TEST(RezoningMarking, SavedMarksRoundTrip) {
  std::vector<int32_t> mark = {1, 0, 1, 1}, four = {1, 1, 0, 1}, code(4, 9);
  std::vector<double> value = {0.5, 1.0, 2.0, 3.0}, saved(4, 0.0);
  CPYREF(mark, four, code, value, saved, 4, 1);
  EXPECT_EQ(code, (std::vector<int32_t>{1, 0, -1, 1}));
  EXPECT_EQ(saved, value);
  std::vector<int32_t> m2(4, 0), f2(4, 1);
  std::vector<double> v2(4, 7.0);
  CPYREF(m2, f2, code, v2, saved, 4, -1);
  EXPECT_EQ(m2, (std::vector<int32_t>{1, 0, 1, 1}));
  EXPECT_EQ(f2, (std::vector<int32_t>{1, 1, 0, 1}));
  EXPECT_EQ(v2, value);
}

TEST(RezoningMarking, ListsOfMarks) {
  std::vector<int32_t> marks = {0, 1, 0, 1, 1}, four = {1, 0, 1, 0, 0}, list(5, 0);
  bool split = true;
  EXPECT_EQ(REFLIS(5, marks, four, split, list), 3);
  EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + 3), (std::vector<int32_t>{2, 4, 5}));
  EXPECT_FALSE(split) << "no marked element allows the four-split";
  four[3] = 1;
  EXPECT_EQ(REFLIS(5, marks, four, split, list), 3);
  EXPECT_TRUE(split);
  // Both nodes of a pair listed: the mesh node once, in first-appearance order.
  std::vector<int32_t> nodes = {5, 2, 1, 6}, map = {1, 2, 3, 3, 1, 2}, flags(3, 0);
  EXPECT_EQ(RZPKNO(nodes, 4, map, flags), 2);
  EXPECT_EQ(nodes[0], 1);
  EXPECT_EQ(nodes[1], 2);
  // A linked node leaves the list and turns negative in NodeI42.
  std::vector<int32_t> partner = {0, 3, 2, 0}, nodeI42 = {0, 2, 4, 1}, nl = {1, 2, 4};
  EXPECT_EQ(RZVDER(partner, {}, nodeI42, nl, 3), 2);
  EXPECT_EQ(nl[0], 1);
  EXPECT_EQ(nl[1], 4);
  EXPECT_EQ(nodeI42, (std::vector<int32_t>{0, -2, -4, 1}));
}

TEST(RezoningMarking, UnknownCriteriaMarkNothing) {
  RezoningServices svc;
  int calls = 0;
  svc.criterion = [&](int32_t, int32_t, const double*, const double*) { return ++calls; };
  const double p[3] = {0.9, 0.5, 0.0}, prj[4] = {0, 0, 0, 0};
  for (int32_t crit : {7, 9, 11, 12, 15, 0, -1}) EXPECT_EQ(REFCRI(p, crit, 3, prj, svc), 0) << crit;
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(REFCRI(p, 4, 3, prj, svc), 1);
}
