// The node moving of a cut on a flat 100 x 100 plate of 10 x 10 cells (the cut analysis
// first, on plain arrays): a straight cut, a square's corners, a circle, a line that
// crosses nothing; the corner rules, the chord foot and the kink rules one by one.
#include "Driver/trimming/node_moving.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Driver/trimming/trimming_fixture.h"
#include "support/moving_arrays.h"
#include "support/sheet_body.h"

using namespace kovran;
using namespace kovran::trim;

namespace {

struct Moving : test::MovingArrays {
  using MovingArrays::MovingArrays;
  // A kink node only where Pc is an end of the chord (a polygon vertex on a mesh edge,
  // a crossing of the free edge): no turn of the line is a kink.
  void expectOnlyEndKinks() const {
    const int64_t nel = a.nel;
    for (int32_t e = 1; e <= a.nel; ++e) {
      if (kink[size_t(e - 1)] == 0) continue;
      auto r = [&](int i) { return out.records[size_t(i * nel + e - 1)]; };
      const double da = std::hypot(r(0) - r(6), r(1) - r(7)), db = std::hypot(r(3) - r(6), r(4) - r(7));
      EXPECT_LT(std::min(da, db), 1e-8) << e;
      const auto y = moved(kink[size_t(e - 1)]);
      EXPECT_NEAR(y[0], r(6), 1e-12) << e;
      EXPECT_NEAR(y[1], r(7), 1e-12) << e;
    }
  }
};

std::vector<std::array<double, 3>> rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

std::vector<std::array<double, 3>> circle(double r, int n) {
  std::vector<std::array<double, 3>> p;
  for (int k = 0; k < n; ++k)
    p.push_back({50 + r * std::cos(2 * M_PI * k / n), 50 + r * std::sin(2 * M_PI * k / n), 0});
  return p;
}

// A closed line of TEETH teeth 3 high over the plate's edge y = 0, closed below it.
std::vector<std::array<double, 3>> comb(int teeth) {
  std::vector<std::array<double, 3>> p;
  const double w = 90.0 / teeth;
  for (int k = 0; k < teeth; ++k) {
    p.push_back({5.0 + k * w, -2.0, 0});
    p.push_back({5.0 + (k + 0.5) * w, 3.0 + 0.01 * k, 0});
  }
  p.push_back({95.0, -2.0, 0});
  p.push_back({95.0, -5.0, 0});
  p.push_back({5.0, -5.0, 0});
  return p;
}

}  // namespace

TEST(NodeMoving, StraightCutPutsTheNewEdgeOnTheLine) {
  Moving m(test::trimPolygon(rectangle(-10, -10, 32, 110)), 0);
  m.run();
  ASSERT_GT(m.out.counts.nakcte, 0);
  // The crossings with the free edge take the nearest nodes.
  for (const double y : {0.0, 100.0}) {
    const int32_t n = m.nodeAt(30, y);
    EXPECT_EQ(m.placed[size_t(n - 1)], 1) << y;
    EXPECT_NEAR(m.moved(n)[0], 32.0, 1e-9);
    EXPECT_NEAR(m.moved(n)[1], y, 1e-9);
  }
  int32_t onEdge = 0;
  for (int32_t n = 1; n <= m.a.nkn; ++n) {
    if (m.out.nodeKept[size_t(n - 1)] == 0) continue;
    const auto y = m.moved(n);
    EXPECT_GE(y[0], 32.0 - 1e-9) << n;
    if (m.out.nodeKept[size_t(n - 1)] == -1) {
      ++onEdge;
      EXPECT_NEAR(y[0], 32.0, 1e-9) << n;
      EXPECT_EQ(y[2], 0.0);
    }
  }
  EXPECT_GE(onEdge, 11);
  for (int32_t j = 0; j <= 10; ++j) EXPECT_EQ(m.out.nodeKept[size_t(m.nodeAt(30, 10 * j) - 1)], -1) << j;
  // The kept-side nodes of the triangles at a placed node follow onto the line.
  EXPECT_EQ(m.out.nodeKept[size_t(m.nodeAt(40, 0) - 1)], -1);
  EXPECT_EQ(m.out.nodeKept[size_t(m.nodeAt(40, 20) - 1)], 1);
  m.expectOnlyEndKinks();
}

TEST(NodeMoving, SquareCornersAreHeldByNodes) {
  Moving m(test::trimPolygon(rectangle(22, 22, 62, 62)), 1);
  m.run();
  for (const auto& c : rectangle(22, 22, 62, 62)) {
    int32_t held = 0;
    for (int32_t n = 1; n <= m.a.nkn; ++n) {
      const auto y = m.moved(n);
      if (m.placed[size_t(n - 1)] == 1 && std::fabs(y[0] - c[0]) < 1e-9 && std::fabs(y[1] - c[1]) < 1e-9)
        ++held;
    }
    EXPECT_EQ(held, 1) << c[0] << " " << c[1];
  }
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(m.corner[size_t(i - 1)], 1);
  // The kept inside: no moved node outside the square.
  for (int32_t n = 1; n <= m.a.nkn; ++n) {
    if (m.out.nodeKept[size_t(n - 1)] == 0) continue;
    const auto y = m.moved(n);
    EXPECT_TRUE(y[0] >= 22 - 1e-9 && y[0] <= 62 + 1e-9 && y[1] >= 22 - 1e-9 && y[1] <= 62 + 1e-9) << n;
  }
}

TEST(NodeMoving, CornerRules) {
  // A corner near a node already placed is not placed again.
  {
    Moving m(test::trimPolygon(rectangle(22, 22, 62, 62)), 1);
    CutState st = m.state();
    MoveFields mf = m.fields();
    LINCUT(m.line, mf.segVector, mf.segStart, test::kCutAlongZ);
    const int32_t near = m.nodeAt(20, 20);
    m.placed[size_t(near - 1)] = 1;
    ECKCUT(m.mesh(), st, mf, m.incidence(), m.line.n2, test::kCutAlongZ, m.p);
    EXPECT_EQ(m.corner[0], 1) << "20, 20 is 2.8 away";
    Moving q(test::trimPolygon(rectangle(20.05, 20.05, 62, 62)), 1);
    CutState sq = q.state();
    MoveFields mq = q.fields();
    LINCUT(q.line, mq.segVector, mq.segStart, test::kCutAlongZ);
    q.placed[size_t(q.nodeAt(20, 20) - 1)] = 1;
    ECKCUT(q.mesh(), sq, mq, q.incidence(), q.line.n2, test::kCutAlongZ, q.p);
    EXPECT_EQ(q.corner[0], 0) << "squared plane distance 0.005";
    EXPECT_EQ(q.corner[1], 1);
    EXPECT_EQ(q.placed[size_t(q.nodeAt(20, 20) - 1)], 1);
  }
  // A steep candidate gives the whole corner up, though nearer nodes are flat.
  {
    Moving m(test::trimPolygon(rectangle(22, 22, 62, 62)), 1);
    const int32_t steep = m.nodeAt(70, 70);
    m.normals[size_t(m.a.nkn + steep - 1)] = std::acos(0.5150);  // polar angle: |n.D| = 0.515
    CutState st = m.state();
    MoveFields mf = m.fields();
    LINCUT(m.line, mf.segVector, mf.segStart, test::kCutAlongZ);
    ECKCUT(m.mesh(), st, mf, m.incidence(), m.line.n2, test::kCutAlongZ, m.p);
    int32_t placed = 0;
    for (const int32_t v : m.placed) placed += v;
    EXPECT_EQ(placed, 0) << "the node at 70, 70 is a candidate of every corner of the cut region";
    m.normals[size_t(m.a.nkn + steep - 1)] = std::acos(0.5151);
    Moving fresh(test::trimPolygon(rectangle(22, 22, 62, 62)), 1);
    fresh.normals = m.normals;
    CutState s2 = fresh.state();
    MoveFields f2 = fresh.fields();
    LINCUT(fresh.line, f2.segVector, f2.segStart, test::kCutAlongZ);
    ECKCUT(fresh.mesh(), s2, f2, fresh.incidence(), fresh.line.n2, test::kCutAlongZ, fresh.p);
    placed = 0;
    for (const int32_t v : fresh.placed) placed += v;
    EXPECT_EQ(placed, 4);
  }
  // An open line never makes its first vertex a corner; a closed one does.
  for (const int32_t kind : {0, 1}) {
    Moving m(test::trimPolygon(rectangle(22, 22, 62, 62)), 1);
    m.p.kind = kind;
    CutState st = m.state();
    MoveFields mf = m.fields();
    LINCUT(m.line, mf.segVector, mf.segStart, test::kCutAlongZ);
    ECKCUT(m.mesh(), st, mf, m.incidence(), m.line.n2, test::kCutAlongZ, m.p);
    EXPECT_EQ(m.corner[0], kind == 0 ? 1 : 0) << kind;
  }
}

TEST(NodeMoving, CircleNodesLieBetweenChordsAndTheLine) {
  Moving m(test::trimPolygon(circle(30, 72)), 0, 20, 5.0);
  m.run();
  int32_t moved = 0;
  for (int32_t n = 1; n <= m.a.nkn; ++n) {
    if (m.out.nodeKept[size_t(n - 1)] != -1) continue;
    ++moved;
    const auto y = m.moved(n);
    const double r = std::hypot(y[0] - 50, y[1] - 50);
    EXPECT_GE(r, 29.76) << n;
    EXPECT_LE(r, 30 + 1e-9) << n;
  }
  EXPECT_GT(moved, 20);
  for (const int32_t c : m.corner) EXPECT_EQ(c, 0);
  m.expectOnlyEndKinks();
}

TEST(NodeMoving, LineCrossingNothingMovesNothing) {
  Moving m(test::trimPolygon(rectangle(200, 200, 300, 300)), 0);
  ASSERT_EQ(m.out.counts.nakcte, 0);
  CutState st = m.state();
  MoveFields mf = m.fields();
  LINCUT(m.line, mf.segVector, mf.segStart, test::kCutAlongZ);
  EXPECT_EQ(KNOCUT(m.line, m.mesh(), st, mf, m.incidence(), test::kCutAlongZ, m.p), 1);
  m.run();
  for (int32_t n = 1; n <= m.a.nkn; ++n) EXPECT_FALSE(m.shifted(n)) << n;
}

// Triangle 1 alone as the cut triangle, its record set by hand: nodes 1 (0, 0), 2 (10, 0)
// on the boundary, 13 (10, 10) interior, all three to move.
TEST(NodeMoving, ChordAndKinkCases) {
  struct Case {
    const char* what;
    std::array<double, 12> record;
    int32_t f2;
    int32_t kink;                      // expected kink node (KNICUT)
    std::array<double, 3> node2Shift;  // expected shift of node 2
  };
  constexpr double A = kAbsent;
  const Case cases[] = {
      {"chord foot inside", {5, -1, 0, 5, 11, 0, A, A, A, A, A, A}, 0, 0, {-5, 0, 0}},
      {"chord foot outside: all present points", {14, 2, 0, 14, 12, 0, A, A, A, A, A, A}, 0, 0, {4, 2, 0}},
      {"straight through Pc: no kink", {5, -1, 0, 5, 11, 0, 5, 5, 0, A, A, A}, 0, 0, {-5, -1, 0}},
      {"kink of 90 degrees", {9, 8, 0, 3, 1, 0, 9, 1, 0, A, A, A}, 0, 2, {-1, 1, 0}},
      {"kink with F2", {9, 8, 0, 3, 1, 0, 9, 1, 0, A, A, A}, 1, 0, {-1, 1, 0}},
      {"kink nearest the only interior node", {8, 0, 0, 2, 6, 0, 8, 6, 0, A, A, A}, 0, 0, {-2, 0, 0}},
  };
  for (const Case& c : cases) {
    Moving m(test::trimPolygon(rectangle(-10, -10, 32, 110)), 0);
    m.out.counts.nakcte = 1;
    m.out.cutList.assign(m.out.cutList.size(), 0);
    m.out.cutList[0] = 1;
    for (int i = 0; i < 12; ++i) m.out.records[size_t(i * m.a.nel)] = c.record[size_t(i)];
    for (int i = 1; i <= 4; ++i) m.out.segments[size_t((i - 1) * m.a.nel)] = 0;
    m.out.flags[size_t(m.a.nel)] = c.f2;
    m.out.flags[0] = 0;
    for (auto& t : m.out.toMove) t = 1;
    for (auto& k : m.out.nodeKept) k = 1;
    CutState st = m.state();
    MoveFields mf = m.fields();
    LINCUT(m.line, mf.segVector, mf.segStart, test::kCutAlongZ);
    KNOCUT(m.line, m.mesh(), st, mf, m.incidence(), test::kCutAlongZ, m.p);
    KNICUT(m.mesh(), st, mf, m.p);
    EXPECT_EQ(m.kink[0], c.kink) << c.what;
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(m.shift[size_t(k * m.a.nkn + 1)], c.node2Shift[size_t(k)], 1e-12) << c.what;
    EXPECT_EQ(m.out.records[size_t(7 * m.a.nel)], c.record[7]) << "Pc's y stays: " << c.what;
  }
}

// A wall node goes by the plane of its segment along the cut direction, moving in its
// tangent plane; a flat node of the same triangle by the nearest segment foot.
TEST(NodeMoving, WallNodeReachesTheSegmentPlane) {
  Moving m(test::trimPolygon({{5, 10, 0}, {5, -10, 0}, {200, -10, 0}, {200, 10, 0}}), 0);
  m.out.counts.nakcte = 1;
  m.out.cutList.assign(m.out.cutList.size(), 0);
  m.out.cutList[0] = 1;
  const double rec[12] = {5, 0, 0, 5, 0, 0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
  for (int i = 0; i < 12; ++i) m.out.records[size_t(i * m.a.nel)] = rec[i];
  for (int i = 0; i < 4; ++i) m.out.segments[size_t(i * m.a.nel)] = i == 0 ? 1 : 0;
  for (auto& t : m.out.toMove) t = 1;
  for (auto& k : m.out.nodeKept) k = 1;
  const double n[3] = {0.6, 0.64, 0.48};
  m.normals[1] = std::atan2(n[1], n[0]);
  m.normals[size_t(m.a.nkn + 1)] = std::acos(n[2]);
  CutState st = m.state();
  MoveFields mf = m.fields();
  LINCUT(m.line, mf.segVector, mf.segStart, test::kCutAlongZ);
  KNOCUT(m.line, m.mesh(), st, mf, m.incidence(), test::kCutAlongZ, m.p);
  const auto y = m.moved(2);
  EXPECT_NEAR(y[0], 5.0, 1e-12);
  double along = 0.0;
  for (int k = 0; k < 3; ++k) along += m.shift[size_t(k * m.a.nkn + 1)] * n[k];
  EXPECT_NEAR(along, 0.0, 1e-12) << "in the tangent plane";
  EXPECT_NE(y[2], 0.0) << "off the flat plate";
  EXPECT_EQ(m.moved(1), (std::array<double, 3>{5, 0, 0}));
  EXPECT_EQ(m.out.triKept[0], -1) << "marked by the flat node";
}

// The grids of the nearest free node and of the corner's triangle give the full loops'
// results bit for bit (the nearest node's grid from the first search on): lines crossing
// the free edge (a comb of 45 teeth over it), corners inside and outside the plate, on a
// plate of 10 and one of 40 cells a side.
TEST(NodeMoving, GridsGiveTheFullLoopsResults) {
  const std::vector<std::vector<std::array<double, 3>>> lines = {
      rectangle(-10, -10, 32, 110),
      rectangle(22, 22, 62, 62),
      {{-5, 37, 0}, {41, 3, 0}, {88, 52, 0}, {47, 71, 0}, {63, 105, 0}, {12, 93, 0}},
      {{13, 7, 0}, {71, 23, 0}, {87, 91, 0}, {44, 77, 0}, {9, 58, 0}},
      circle(30, 72),
      comb(45),
  };
  for (int nx : {10, 40})
    for (size_t k = 0; k < lines.size(); ++k)
      for (int32_t cutfla : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "plate " << nx << ", line " << k << ", cutfla " << cutfla);
        Moving a(test::trimPolygon(lines[k]), cutfla, nx, 100.0 / nx), b(test::trimPolygon(lines[k]), cutfla, nx, 100.0 / nx);
        b.p.grids = false;
        a.p.nearestLoops = 0;
        a.run();
        b.run();
        EXPECT_EQ(a.shift, b.shift);
        EXPECT_EQ(a.placed, b.placed);
        EXPECT_EQ(a.kink, b.kink);
        EXPECT_EQ(a.corner, b.corner);
        EXPECT_EQ(a.out.nodeKept, b.out.nodeKept);
        EXPECT_EQ(a.out.toMove, b.out.toMove);
        EXPECT_EQ(a.out.triKept, b.out.triKept);
      }
}
