// The mesh check of a cut: the routines one by one on small meshes, then the whole cut of
// a straight line through a 100 x 100 plate (analysis, node moving, projection, check).
#include "Driver/trimming/mesh_check.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Driver/rezoning/mesh_view.h"
#include "Driver/trimming/projection.h"
#include "Driver/trimming/trimming_fixture.h"
#include "support/cut_arrays.h"
#include "support/moving_arrays.h"
#include "support/sheet_body.h"

using namespace kovran;
using namespace kovran::trim;

namespace {

// A small working mesh: every triangle to be examined, every node moved, one body.
struct Small {
  Small(std::vector<std::array<double, 3>> nodes, std::vector<std::array<int32_t, 3>> tris) {
    nkn = int32_t(nodes.size()), nel = int32_t(tris.size());
    x.resize(size_t(3 * nkn));
    for (int32_t n = 0; n < nkn; ++n)
      for (int c = 0; c < 3; ++c) x[size_t(c * nkn + n)] = nodes[size_t(n)][size_t(c)];
    uncut = x;
    tri.resize(size_t(3 * nel));
    for (int32_t e = 0; e < nel; ++e)
      for (int c = 0; c < 3; ++c) tri[size_t(c * nel + e)] = tris[size_t(e)][size_t(c)];
    uncutTri = tri;
    body.assign(size_t(nkn), 1), nodeKept.assign(size_t(nkn), -1), triKept.assign(size_t(nel), -1);
    placed.assign(size_t(nkn), 0), toMove.assign(size_t(nkn), 1), kink.assign(size_t(nel), 0);
    records.assign(size_t(12 * nel), kAbsent);
    count.assign(size_t(nkn), 0), first.assign(size_t(nkn), 0);
    int32_t len = 0;
    rez::NELTRI(CIntTable{tri.data(), nel, 3}, nel, count, first, nkn, {}, len, 0);
    list.assign(size_t(len), 0);
    rez::NELTRI(CIntTable{tri.data(), nel, 3}, nel, count, first, nkn, list, len, 1);
  }
  CheckedMesh mesh() {
    return {RealTable{x.data(), nkn, 3},
            IntTable{tri.data(), nel, 3},
            body,
            nodeKept,
            triKept,
            placed,
            toMove,
            CRealTable{records.data(), nel, 12},
            kink,
            nkn,
            nel};
  }
  Incidence incidence() const { return {count, first, list}; }
  std::array<double, 3> at(int32_t n) const {
    return {x[size_t(n - 1)], x[size_t(nkn + n - 1)], x[size_t(2 * nkn + n - 1)]};
  }
  int32_t node(int32_t e, int c) const { return tri[size_t((c - 1) * nel + e - 1)]; }

  int32_t nkn = 0, nel = 0;
  std::vector<double> x, uncut, records;
  std::vector<int32_t> tri, uncutTri, body, nodeKept, triKept, placed, toMove, kink, count, first, list;
};

double keptArea(const std::vector<double>& x, const std::vector<int32_t>& tri,
                const std::vector<int32_t>& kept, int32_t nkn, int32_t nel, double& smallest, bool& turned) {
  double sum = 0.0;
  smallest = 1e20, turned = false;
  for (int32_t e = 1; e <= nel; ++e) {
    if (kept[size_t(e - 1)] == 0) continue;
    auto p = [&](int c, int k) { return x[size_t(k * nkn + tri[size_t((c - 1) * nel + e - 1)] - 1)]; };
    const double a =
        0.5 * ((p(2, 0) - p(1, 0)) * (p(3, 1) - p(1, 1)) - (p(3, 0) - p(1, 0)) * (p(2, 1) - p(1, 1)));
    sum += a;
    smallest = std::min(smallest, a);
    turned = turned || a < 0.0;
  }
  return sum;
}

}  // namespace

TEST(MeshCheck, DegenerateTriangles) {
  // Nodes 1-3 almost on a line (|e1 x e2| 5e-4), node 4 off it.
  const std::vector<std::array<double, 3>> nodes = {{0, 0, 0}, {1, 0, 0}, {2, 0.0005, 0}, {1, 5, 0}};
  struct Case {
    const char* what;
    std::array<int32_t, 3> moved;
    bool deleted;
    int32_t removedNode;  // 0: none merged
  };
  const Case cases[] = {
      {"one node on the moved side: left", {1, 0, 0}, false, 0},
      {"two: deleted, the second merged into the first", {1, 1, 0}, true, 2},
      {"three: deleted, nothing merged", {1, 1, 1}, true, 0},
  };
  for (const Case& c : cases) {
    Small s(nodes, {{1, 2, 3}, {1, 3, 4}});
    for (int k = 0; k < 3; ++k) s.toMove[size_t(k)] = c.moved[size_t(k)];
    s.toMove[3] = 0;
    s.triKept[1] = 1;
    CheckedMesh m = s.mesh();
    int32_t changes = 0;
    ENTCUT(m, changes, test::kCutAlongZ);
    EXPECT_EQ(s.triKept[0], c.deleted ? 0 : -1) << c.what;
    EXPECT_EQ(changes, c.deleted ? 1 : 0) << c.what;
    for (int32_t n = 1; n <= 3; ++n)
      EXPECT_EQ(s.nodeKept[size_t(n - 1)], n == c.removedNode ? 0 : -1) << c.what;
    if (c.removedNode != 0) {
      EXPECT_EQ(s.at(1), (std::array<double, 3>{0.5, 0, 0})) << "the midpoint";
      EXPECT_EQ(s.node(2, 1), 1);
    } else {
      EXPECT_EQ(s.at(1), (std::array<double, 3>{0, 0, 0})) << c.what;
    }
  }
}

TEST(MeshCheck, CollapseCriteria) {
  const double h = std::sqrt(4.01 * 4.01 - 0.25), h4 = std::sqrt(15.75);
  const double side4 = std::sqrt(0.25 + h4 * h4);
  struct Case {
    const char* what;
    std::vector<std::array<double, 3>> nodes;
    int routine;  // 0 WINCUT, 1 KANCUT, 2 UMKCUT
    double limit;
    bool turn;  // the uncut triangle turned the other way
    int32_t removed;
  };
  const Case cases[] = {
      {"right angle, limit 90", {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}, 0, 90, false, 0},
      {"right angle, limit 89: its shorter edge", {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}, 0, 89, false, 2},
      {"ratio 4.01 against 4", {{0, 0, 0}, {1, 0, 0}, {0.5, h, 0}}, 1, 4.0, false, 2},
      {"ratio exactly the limit", {{0, 0, 0}, {1, 0, 0}, {0.5, h4, 0}}, 1, side4, false, 0},
      {"turned over: its shortest edge", {{0, 0, 0}, {1, 0, 0}, {0.5, 3, 0}}, 2, 0, true, 2},
      {"normal not above 1e-5", {{0, 0, 0}, {1e-3, 0, 0}, {0, 1e-3, 0}}, 2, 0, true, 0},
      {"not turned", {{0, 0, 0}, {1, 0, 0}, {0.5, 3, 0}}, 2, 0, false, 0},
  };
  for (const Case& c : cases) {
    Small s(c.nodes, {{1, 2, 3}});
    if (c.turn) std::swap(s.uncutTri[1], s.uncutTri[2]);
    s.placed[0] = 1;  // node 1 survives where it stands
    CheckedMesh m = s.mesh();
    int32_t changes = 0;
    if (c.routine == 0) WINCUT(m, s.incidence(), changes, c.limit, M_PI);
    if (c.routine == 1) KANCUT(m, s.incidence(), changes, c.limit);
    if (c.routine == 2)
      UMKCUT(m, s.incidence(), CRealTable{s.uncut.data(), 3, 3}, CIntTable{s.uncutTri.data(), 1, 3}, changes);
    EXPECT_EQ(s.triKept[0], c.removed ? 0 : -1) << c.what;
    EXPECT_EQ(changes, c.removed ? 1 : 0) << c.what;
    for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(s.nodeKept[size_t(n - 1)], n == c.removed ? 0 : -1) << c.what;
    if (c.removed) EXPECT_EQ(s.at(c.removed), s.at(1)) << "onto the placed node: " << c.what;
  }
}

TEST(MeshCheck, NodesOfTwoBodiesAreNeverMerged) {
  Small s({{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}, {{1, 2, 3}});
  s.body[1] = 2;
  s.placed[0] = 1;
  CheckedMesh m = s.mesh();
  int32_t changes = 0;
  WINCUT(m, s.incidence(), changes, 89, M_PI);
  EXPECT_EQ(s.triKept[0], 0);
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(s.nodeKept[size_t(n - 1)], -1);
  EXPECT_EQ(s.at(2), s.at(1)) << "moved, not merged";
  EXPECT_EQ(s.node(1, 2), 2);
}

TEST(MeshCheck, DoubleNodesAndRelease) {
  struct Case {
    double gap;
    int32_t body2;
    bool merged;
  };
  for (const Case& c : {Case{0.09, 1, true}, Case{0.1, 1, false}, Case{0.09, 2, false}}) {
    Small s({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {c.gap, 0, 0}, {5, 5, 0}}, {{1, 2, 3}, {4, 5, 3}});
    s.body[3] = c.body2;
    CheckedMesh m = s.mesh();
    DOPCUT(m);
    EXPECT_EQ(s.nodeKept[3], c.merged ? 0 : -1) << c.gap << " " << c.body2;
    EXPECT_EQ(s.node(2, 1), c.merged ? 1 : 4);
  }
  // A node of removed triangles only is released; kept triangles at moved nodes are marked.
  Small s({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {5, 5, 0}, {9, 9, 0}}, {{1, 2, 3}, {2, 4, 3}, {4, 5, 2}});
  s.triKept = {1, 1, 0};
  s.nodeKept = {1, -1, 1, 1, -1};
  CheckedMesh m = s.mesh();
  int32_t changes = 0;
  std::vector<int32_t> mark(5);
  MARCUT(m, mark, changes);
  EXPECT_EQ(s.nodeKept, (std::vector<int32_t>{1, -1, 1, 1, 0}));
  EXPECT_EQ(s.triKept, (std::vector<int32_t>{-1, -1, 0}));
  EXPECT_EQ(changes, 2);
}

// Clusters of moved nodes of two bodies, some 0.05 apart, some 0.1 and some farther, a
// few not moved: the sweep along x merges the pairs the full loop merges.
TEST(MeshCheck, DoubleNodesBySweepAsByTheFullLoop) {
  std::vector<std::array<double, 3>> nodes;
  std::vector<std::array<int32_t, 3>> tris;
  for (int k = 0; k < 60; ++k) {
    const double x = 0.37 * (k % 13) + 0.011 * k, y = 0.29 * (k / 13);
    for (double dx : {0.0, 0.05, 0.1, 0.0999}) nodes.push_back({x + dx, y + 0.03 * dx, 0.0});
  }
  const int32_t n = int32_t(nodes.size());
  for (int32_t i = 1; i + 2 <= n; i += 3) tris.push_back({i, i + 1, i + 2});
  Small a(nodes, tris), b(nodes, tris);
  for (Small* s : {&a, &b})
    for (int32_t i = 0; i < n; ++i) {
      s->body[size_t(i)] = i % 7 == 0 ? 2 : 1;
      if (i % 11 == 0) s->nodeKept[size_t(i)] = 1;
    }
  CheckedMesh ma = a.mesh(), mb = b.mesh();
  DOPCUT(ma, true);
  DOPCUT(mb, false);
  EXPECT_EQ(a.nodeKept, b.nodeKept);
  EXPECT_EQ(a.tri, b.tri);
  int32_t merged = 0;
  for (int32_t k : a.nodeKept) merged += k == 0;
  EXPECT_GT(merged, 30);
}

TEST(MeshCheck, RemovedRegionCentroids) {
  // A triangle inside the removed square: with two moved nodes its nodes go to the moved
  // side and it stays; with three it goes.
  for (const int32_t moved : {2, 3}) {
    Small s({{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}, {{1, 2, 3}});
    s.toMove = {1, 1, moved == 3 ? 1 : 0};
    CheckedMesh m = s.mesh();
    int32_t changes = 0;
    LAGCUT(test::trimPolygon({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}}), m, test::kCutAlongZ, 0, M_PI,
           changes);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.triKept[0], moved == 3 ? 0 : -1);
    EXPECT_EQ(s.toMove, (std::vector<int32_t>{1, 1, 1}));
  }
}

// The whole cut of a straight line on the kernels: the new edge at x = 32, the kept
// area 6800, no kept triangle turned over or degenerate.
// The check through the node holders and DOPCUT's sweep gives the full loops' mesh bit
// for bit: after the node moving of a circle, a star, a comb over the free edge and a
// square whose inside is kept, on plates of 20 and 40 cells.
TEST(MeshCheck, HoldersGiveTheFullLoopsMesh) {
  std::vector<std::array<double, 3>> circle, star, comb;
  for (int k = 0; k < 72; ++k) circle.push_back({50 + 30 * std::cos(2 * M_PI * k / 72), 50 + 30 * std::sin(2 * M_PI * k / 72), 0});
  for (int k = 0; k < 24; ++k) {
    const double r = k % 2 ? 20 : 35;
    star.push_back({52 + r * std::cos(2 * M_PI * k / 24), 49 + r * std::sin(2 * M_PI * k / 24), 0});
  }
  for (int k = 0; k < 30; ++k) comb.push_back({5.0 + 3 * k, -2, 0}), comb.push_back({6.5 + 3 * k, 3 + 0.01 * k, 0});
  comb.insert(comb.end(), {{95, -2, 0}, {95, -5, 0}, {5, -5, 0}});
  const struct {
    std::vector<std::array<double, 3>> p;
    int32_t cutfla;
  } cases[] = {{circle, 0}, {star, 0}, {comb, 0}, {{{22, 22, 0}, {62, 22, 0}, {62, 62, 0}, {22, 62, 0}}, 1}};
  for (int nx : {20, 40})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << nx << " cells, " << c.p.size() << " points");
      const trim::TrimLine line = test::trimPolygon(c.p);
      test::MovingArrays a(line, c.cutfla, test::gridSheet(nx, nx, 100.0 / nx, 100.0 / nx));
      a.run();
      struct Run {
        std::vector<double> x;
        std::vector<int32_t> tri, nodeKept, triKept, toMove;
        int32_t steps = 0;
      } r[2];
      for (int k = 0; k < 2; ++k) {
        Run& q = r[k];
        q.x = a.a.x;
        for (size_t i = 0; i < q.x.size(); ++i) q.x[i] += a.shift[i];
        q.tri = a.a.tri, q.nodeKept = a.out.nodeKept, q.triKept = a.out.triKept, q.toMove = a.out.toMove;
        std::vector<int32_t> body(size_t(a.a.nkn), 1);
        CheckedMesh m{RealTable{q.x.data(), a.a.nkn, 3},
                      IntTable{q.tri.data(), a.a.nel, 3},
                      body,
                      q.nodeKept,
                      q.triKept,
                      a.placed,
                      q.toMove,
                      CRealTable{a.out.records.data(), a.a.nel, 12},
                      a.kink,
                      a.a.nkn,
                      a.a.nel};
        CheckParameters cp{150.0, 4.0, c.cutfla, true, M_PI};
        cp.grids = k == 0;
        q.steps = meshCheck(line, m, CRealTable{a.a.x.data(), a.a.nkn, 3}, CIntTable{a.a.tri.data(), a.a.nel, 3},
                            test::kCutAlongZ, cp);
        EXPECT_EQ(m.holders, nullptr);
      }
      EXPECT_EQ(r[0].steps, r[1].steps);
      EXPECT_EQ(r[0].x, r[1].x);
      EXPECT_EQ(r[0].tri, r[1].tri);
      EXPECT_EQ(r[0].nodeKept, r[1].nodeKept);
      EXPECT_EQ(r[0].triKept, r[1].triKept);
      EXPECT_EQ(r[0].toMove, r[1].toMove);
    }
}

TEST(MeshCheck, StraightCutOfAPlate) {
  const trim::TrimLine line = test::trimPolygon({{-10, -10, 0}, {32, -10, 0}, {32, 110, 0}, {-10, 110, 0}});
  const test::CutArrays a = test::cutArrays(test::gridSheet(10, 10, 10, 10));
  test::CutOutputs o = test::analyseCutArrays(a, line, true, 0);
  const int32_t nkn = a.nkn, nel = a.nel;
  const size_t nk = static_cast<size_t>(nkn), ne = static_cast<size_t>(nel);
  std::vector<double> x = a.x, shift(3 * nk), normals(2 * nk), r8(8), r9(8), best(nk);
  std::vector<int32_t> tri = a.tri, placed(nk), kink(ne), corner(4), count(nk), first(nk), list, carrier(nk),
                       body(nk, 1);
  int32_t len = 0;
  rez::NELTRI(CIntTable{tri.data(), nel, 3}, nel, count, first, nkn, {}, len, 0);
  list.assign(size_t(len), 0);
  rez::NELTRI(CIntTable{tri.data(), nel, 3}, nel, count, first, nkn, list, len, 1);
  const CutMesh cm{CRealTable{x.data(), nkn, 3}, CIntTable{tri.data(), nel, 3}, a.interior, nkn, nel};
  CutState st = o.state(nel, line.n1);
  MoveFields mf{RealTable{shift.data(), nkn, 3},
                placed,
                o.cutList,
                o.counts.nakcte,
                CRealTable{a.x.data(), nkn, 3},
                CRealTable{normals.data(), nkn, 2},
                CIntTable{o.segments.data(), nel, 4},
                RealTable{o.records.data(), nel, 12},
                IntTable{o.flags.data(), nel, 2},
                kink,
                RealTable{r8.data(), 4, 2},
                RealTable{r9.data(), 4, 2},
                best,
                corner};
  const MoveParameters mp{0, 0, M_PI};
  VERCUT(line, cm, st, mf, Incidence{count, first, list}, test::kCutAlongZ, mp);
  ProjectedNodes pn{RealTable{x.data(), nkn, 3},
                    CRealTable{shift.data(), nkn, 3},
                    o.nodeKept,
                    carrier,
                    CRealTable{normals.data(), nkn, 2},
                    nkn};
  const UncutMesh um{CRealTable{a.x.data(), nkn, 3}, CIntTable{a.tri.data(), nel, 3}, nel};
  PROCUT(line, pn, um, test::kCutAlongZ, 1, M_PI, 4);
  RESCUT(line, pn, um, test::kCutAlongZ, 1);
  CheckedMesh m{RealTable{x.data(), nkn, 3},
                IntTable{tri.data(), nel, 3},
                body,
                o.nodeKept,
                o.triKept,
                placed,
                o.toMove,
                CRealTable{o.records.data(), nel, 12},
                kink,
                nkn,
                nel};
  const CheckParameters cp{150.0, 4.0, 0, true, M_PI};
  const int32_t steps = meshCheck(line, m, CRealTable{a.x.data(), nkn, 3}, CIntTable{a.tri.data(), nel, 3},
                                  test::kCutAlongZ, cp);
  EXPECT_GE(steps, 1);
  EXPECT_LT(steps, 500);
  double smallest;
  bool turned;
  EXPECT_NEAR(keptArea(x, tri, o.triKept, nkn, nel, smallest, turned), 6800.0, 6800.0 * 1e-9);
  EXPECT_FALSE(turned);
  EXPECT_GE(smallest, 0.001);
  int32_t onEdge = 0;
  for (int32_t n = 1; n <= nkn; ++n) {
    if (o.nodeKept[size_t(n - 1)] == 0) continue;
    EXPECT_GE(x[size_t(n - 1)], 32.0 - 1e-9) << n;
    if (o.nodeKept[size_t(n - 1)] == -1) {
      ++onEdge;
      EXPECT_NEAR(x[size_t(n - 1)], 32.0, 1e-9) << n;
      EXPECT_NE(carrier[size_t(n - 1)], 0) << n;
    }
  }
  EXPECT_EQ(onEdge, 11) << "one node per row, the doubles merged";
  // A line crossing no triangle: the check ends in its first step.
  Small s({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
  s.triKept = {1}, s.nodeKept = {1, 1, 1}, s.toMove = {0, 0, 0};
  CheckedMesh q = s.mesh();
  EXPECT_EQ(
      meshCheck(test::trimPolygon({{5, 5, 0}, {6, 5, 0}, {6, 6, 0}}), q, CRealTable{s.uncut.data(), 3, 3},
                CIntTable{s.uncutTri.data(), 1, 3}, test::kCutAlongZ, cp),
      1);
}

// A triangle left with a repeated node is deleted; the node stays in use, not released.
TEST(MeshCheck, RepeatedNodeIsNotMergedIntoItself) {
  Small s({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 1, 3}, {1, 2, 3}});
  s.toMove = {1, 0, 0};
  s.triKept = {-1, 1};
  CheckedMesh m = s.mesh();
  int32_t changes = 0;
  ENTCUT(m, changes, test::kCutAlongZ);
  EXPECT_EQ(s.triKept[0], 0);
  EXPECT_EQ(s.nodeKept[0], -1);
  s.triKept = {-1, 1};
  s.toMove = {0, 0, 0};
  WINCUT(m, s.incidence(), changes, 80, M_PI);
  EXPECT_EQ(s.triKept[0], 0);
  EXPECT_EQ(s.nodeKept[0], -1);
}
