// Extrapolation of element values to the mesh nodes and the inverse-distance rules:
// a linear field on a grid and on an irregular sheet (values computed here), the
// methods by element type, three points per layer, collinear patches, a node without
// elements; the sample points and weights of a triangle, the edge rule, the transfer.
#include "Driver/rezoning/extrapolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Driver/assembly/element_framework.h"
#include "Driver/rezoning/inverse_distance.h"
#include "Driver/rezoning/rezoning_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "startup/variable_blocks.h"
#include "support/sheet_body.h"

using namespace kovran;
using namespace kovran::rez;
using test::Coords;
using test::Triangles;

namespace {

double linear(double x, double y) { return 1.0 + 2.0 * x + 3.0 * y; }

struct Sheet {
  Coords x;
  Triangles t;
  std::vector<double> state;  // one value per element: the field at its centroid
  explicit Sheet(const test::FlatSheet& s) : x(toCoords(s)), t(toTriangles(s)) {
    for (int32_t e = 1; e <= t.n; ++e) {
      double c[2] = {0, 0};
      for (int k = 1; k <= 3; ++k)
        for (int j = 0; j < 2; ++j) c[j] += x.table()(t.table()(e, k), j + 1);
      state.push_back(linear(c[0] / 3.0, c[1] / 3.0));
    }
  }
  static Coords toCoords(const test::FlatSheet& s) {
    std::vector<std::array<double, 3>> p;
    for (const auto& n : s.nodes) p.push_back({n[0], n[1], n[2]});
    return Coords(p);
  }
  static Triangles toTriangles(const test::FlatSheet& s) {
    std::vector<std::array<int32_t, 3>> tr;
    for (const auto& q : s.triangles) tr.push_back({q[0] + 1, q[1] + 1, q[2] + 1});
    return Triangles(tr);
  }
  std::vector<double> extrapolate(const ExtrapSizes& sz = {}) {
    std::vector<double> v(size_t(x.n) * size_t(sz.nvals()), -1.0);
    const MeshBody body{1, t.n, x.n};
    EXTAUS(x.table(), t.table(), state, RealTable{v.data(), x.n, sz.nvals()}, sz, {&body, 1}, 1000 * 2.22e-16);
    return v;
  }
};

ExtrapSizes onePoint() {
  ExtrapSizes sz;
  sz.nip = 1, sz.nq = 1, sz.nlay = 1;
  return sz;
}

}  // namespace

TEST(RezoningExtrapolation, LinearFieldOnTwoByTwoCells) {
  Sheet s(test::gridSheet(2, 2));
  const std::vector<double> v = s.extrapolate(onePoint());
  EXPECT_NEAR(v[4], 6.0, 1e-12) << "interior node (1, 1), fitted";
  EXPECT_NEAR(v[0], 3.5, 1e-14) << "corner (0, 0), averaged";
  EXPECT_NEAR(v[1], 4.7777777777777777, 1e-14) << "rim node (1, 0), averaged";
  EXPECT_NEAR(v[8], 8.5, 1e-14) << "corner (2, 2), averaged";
}

TEST(RezoningExtrapolation, LinearFieldIsExactAtInteriorNodesOfAnIrregularSheet) {
  test::FlatSheet g = test::gridSheet(3, 3);
  const double shift[4][2] = {{0.17, -0.11}, {-0.2, 0.13}, {0.08, 0.21}, {-0.15, -0.09}};
  const int inner[4] = {g.grid(1, 1), g.grid(2, 1), g.grid(1, 2), g.grid(2, 2)};
  for (int k = 0; k < 4; ++k) g.nodes[size_t(inner[k])][0] += shift[k][0], g.nodes[size_t(inner[k])][1] += shift[k][1];
  Sheet s(g);
  const std::vector<double> v = s.extrapolate(onePoint());
  for (int n : inner) EXPECT_NEAR(v[size_t(n)], linear(g.nodes[size_t(n)][0], g.nodes[size_t(n)][1]), 1e-12) << n;
}

TEST(RezoningExtrapolation, CollinearPatchIsAveraged) {
  // A wall in the plane y = 0 behind a first element in the plane z = 0: the body is
  // projected onto (x, y), where the wall's points lie on one line.
  test::FlatSheet g = test::gridSheet(2, 2);
  for (auto& n : g.nodes) n = {n[0], 0.0, n[1]};
  g.nodes.push_back({0.5, -1.0, 0.0});
  g.triangles.insert(g.triangles.begin(), {0, int(g.nodes.size()) - 1, 1});
  Sheet s(g);
  const std::vector<double> v = s.extrapolate(onePoint());
  // Node (1, 0, 1) has the six wall elements 2..9 that touch grid node 4.
  double sum = 0.0;
  int n = 0;
  for (int32_t e = 1; e <= s.t.n; ++e)
    for (int k = 1; k <= 3; ++k)
      if (s.t.table()(e, k) == 5) sum += s.state[size_t(e - 1)], ++n;
  EXPECT_EQ(n, 6);
  EXPECT_DOUBLE_EQ(v[4], sum / n);
}

TEST(RezoningExtrapolation, ThreePointsPerLayerAverageTheCornersOwnPoints) {
  Sheet s(test::gridSheet(2, 1));
  ExtrapSizes sz;
  sz.nip = 3, sz.nq = 1, sz.nlay = 2;
  // Point k of element e in layer l: 10 x its corner node + l.
  s.state.assign(size_t(s.t.n) * 6, 0.0);
  for (int32_t e = 1; e <= s.t.n; ++e)
    for (int l = 0; l < 2; ++l)
      for (int k = 1; k <= 3; ++k) s.state[size_t(e - 1) * 6 + size_t(l) * 3 + size_t(k - 1)] = 10.0 * s.t.table()(e, k) + l;
  const std::vector<double> v = s.extrapolate(sz);
  for (int32_t n = 1; n <= s.x.n; ++n) {
    EXPECT_DOUBLE_EQ(v[size_t(n - 1)], 10.0 * n) << n;
    EXPECT_DOUBLE_EQ(v[size_t(s.x.n + n - 1)], 10.0 * n + 1) << n;
  }
}

TEST(RezoningExtrapolation, NodeWithoutElementsGetsZeros) {
  Triangles t({{1, 2, 3}});
  std::vector<double> state = {4.0, 5.0}, v(8, 9.0);
  ExtrapSizes sz;
  sz.nip = 1, sz.nq = 2, sz.nlay = 1;
  EXTRAP(t.table(), 4, {}, state, RealTable{v.data(), 4, 2}, sz);
  EXPECT_EQ(v[3], 0.0);
  EXPECT_EQ(v[7], 0.0);
  const std::vector<int32_t> one = {1};
  EXTRAP(t.table(), 2, one, state, RealTable{v.data(), 4, 2}, sz);
  EXPECT_EQ(v[1], 4.0);
  EXPECT_EQ(v[5], 5.0);
}

TEST(RezoningExtrapolation, MethodByElementType) {
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  ELTABI();
  struct Case {
    int32_t type;
    int32_t refine, coarsen;
  };
  const Case cases[] = {{var::ITRIA1, 0, 1}, {var::ITSHL3, 0, 1}, {var::ITSHL4, 0, 1},
                        {var::ITSHL5, 3, 1}, {var::ITSHL1, 1, 1}, {var::ITSHL2, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(extrapolationMethod(c.type, true), c.refine) << c.type;
    EXPECT_EQ(extrapolationMethod(c.type, false), c.coarsen) << c.type;
  }
}

// ---- inverse-distance rules ---------------------------------------------------------

TEST(RezoningInverseDistance, RulesOnTheUnitTriangle) {
  Coords x({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const double f[3] = {10, 20, 40};
  double d[12];
  TRIDST(x.table(), 1, 2, 3, 1, d);
  EXPECT_NEAR(d[0], 2.0 / 9.0, 1e-15);
  EXPECT_NEAR(d[1], 5.0 / 9.0, 1e-15);
  EXPECT_NEAR(d[2], 5.0 / 9.0, 1e-15);
  EXPECT_NEAR(IdwWeights(d[0], d[1], d[2], 0.0).apply(f[0], f[1], f[2]), 18.8888888889, 1e-9);
  EXPECT_NEAR(IdwWeights(d[0], d[1], d[2], 2.0).apply(f[0], f[1], f[2]), 14.2105263158, 1e-9);
  TRIDST(x.table(), 1, 2, 3, 3, d);
  EXPECT_LT(d[0], d[1]) << "point 1 lies nearest to corner 1";
  EXPECT_NEAR(IdwWeights(d[0], d[1], d[2], 0.0).apply(f[0], f[1], f[2]), 12.6666666667, 1e-9);
  EXPECT_NEAR(IdwWeights(d[0], d[1], d[2], 2.0).apply(f[0], f[1], f[2]), 10.9756097561, 1e-9);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(nearestCorner(d[3 * i], d[3 * i + 1], d[3 * i + 2]), i + 1);
  // Constants stay, results lie within the corner values.
  for (int p : {1, 3, 4}) {
    TRIDST(x.table(), 1, 2, 3, p, d);
    for (int i = 0; i < p; ++i)
      for (double g : {0.0, 2.0, 7.5}) {
        const IdwWeights w(d[3 * i], d[3 * i + 1], d[3 * i + 2], g);
        EXPECT_NEAR(w.apply(3.25, 3.25, 3.25), 3.25, 1e-14);
        const double r = w.apply(f[0], f[1], f[2]);
        EXPECT_GE(r, 10.0);
        EXPECT_LE(r, 40.0);
      }
  }
}

TEST(RezoningInverseDistance, TiesGoToTheHigherCorner) {
  // The centroid of an equilateral triangle: equal distances.
  const double d = 1.0 / 3.0;
  EXPECT_EQ(nearestCorner(d, d, d), 3);
  EXPECT_EQ(nearestCorner(d, d, 2 * d), 2);
  EXPECT_NEAR(IdwWeights(d, d, d, 0.0).apply(1, 2, 6), 3.0, 1e-14);
  EXPECT_NEAR(IdwWeights(d, d, d, 2.0).apply(1, 2, 6), 4.2, 1e-14);
}

TEST(RezoningInverseDistance, ZeroDistanceTakesTheCornersValue) {
  EXPECT_EQ(IdwWeights(0.0, 1.0, 2.0, 0.0).apply(10, 20, 40), 10.0);
  EXPECT_EQ(IdwWeights(0.5, 0.0, 2.0, 3.0).apply(10, 20, 40), 20.0);
  Coords x({{0, 0, 0}, {2, 0, 0}, {0, 0, 0}});
  std::vector<double> w = {1.0, 5.0, 0.0};
  std::vector<double> out(1);
  INTNOD(x.table(), 2, RealTable{w.data(), 3, 1}, 3, 1, 2, out);
  EXPECT_EQ(out[0], 1.0);
}

TEST(RezoningInverseDistance, EdgeRuleAndNewEndPoints) {
  // Node 3 in the middle of 1-2, node 4 in the middle of 3-2 (3 is new in this step).
  Coords x({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1.5, 0, 0}});
  std::vector<double> w = {1.0, 5.0, 0.0, 0.0, 10.0, 30.0, 0.0, 0.0};  // 4 nodes x 2 values
  std::vector<double> out(2);
  INTNOD(x.table(), 2, RealTable{w.data(), 4, 2}, 3, 1, 2, out);
  EXPECT_DOUBLE_EQ(out[0], 3.0);
  EXPECT_DOUBLE_EQ(out[1], 20.0);
  INTNOD(x.table(), 2, RealTable{w.data(), 4, 2}, 4, 3, 2, out);
  EXPECT_DOUBLE_EQ(out[0], 4.0) << "node 3's row was filled when it was made";
  EXPECT_DOUBLE_EQ(out[1], 25.0);
}

TEST(RezoningInverseDistance, TransferToNewElements) {
  Coords x({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  Triangles t({{1, 2, 3}, {2, 4, 3}, {1, 2, 3}});
  // Two values per point record, one layer, three points: nodal values (node, 2 node).
  std::vector<double> w = {1, 2, 3, 4, 2, 4, 6, 8};
  std::vector<double> state(18, -1.0);
  std::vector<int32_t> target = {0, 3, 0};
  IDWTRF(2, 2, 3, 2, 1, state, t.table(), x.table(), CRealTable{w.data(), 4, 2}, target, 0.0);
  EXPECT_EQ(state, std::vector<double>(18, -1.0)) << "FIRST >= LAST";
  IDWTRF(1, 3, 3, 2, 1, state, t.table(), x.table(), CRealTable{w.data(), 4, 2}, target, 0.0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(state[size_t(i)], -1.0) << "element 2 names block 3, element 3 none";
  for (int p = 0; p < 3; ++p) {
    EXPECT_GT(state[size_t(12 + 2 * p)], 2.0);
    EXPECT_DOUBLE_EQ(state[size_t(12 + 2 * p + 1)], 2 * state[size_t(12 + 2 * p)]);
  }
}
