// The bisection of the rezoning mesh: the unit square, random flat meshes with random
// marks (four-triangle split on and off) against the properties of a conforming
// refinement and the neighbour table built from scratch, uniform refinement's similarity
// classes, and the cases at a free edge, of a shared refinement edge and of a triangle
// marked after a closure split it; the step on the rezoning fields, which outgrows them.
#include "Driver/rezoning/bisection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/rezoning_record.h"
#include "datamanagement/variables/rezoning.h"
#include "support/data_base.h"

using namespace kovran;
using namespace kovran::rez;

namespace {

struct Mesh {
  Mesh(const std::vector<std::array<double, 2>>& pts, const std::vector<std::array<int32_t, 3>>& tris, int grow = 16)
      : np(int32_t(pts.size())), ne(int32_t(tris.size())) {
    pcap = grow * np + 8, ecap = grow * ne + 8;
    x.assign(size_t(3 * pcap), 0.0);
    for (int32_t i = 0; i < np; ++i)
      for (int k = 0; k < 2; ++k) x[size_t(k * pcap + i)] = pts[size_t(i)][size_t(k)];
    corners.assign(size_t(3 * ecap), 0);
    for (int32_t e = 0; e < ne; ++e)
      for (int k = 0; k < 3; ++k) corners[size_t(k * ecap + e)] = tris[size_t(e)][size_t(k)];
    nbr.assign(size_t(3 * ecap), 0), children.assign(size_t(ecap), 0), refEdge.assign(size_t(ecap), 0);
    listElem.assign(size_t(ecap), 0), listNext.assign(size_t(ecap), -1), ends.assign(size_t(2 * pcap), 0);
    set.assign(size_t(pcap), 0), split.assign(size_t(ecap), 0), four.assign(size_t(ecap), 0);
    std::fill_n(set.begin(), np, 1);
    nbr = scratchNeighbours();
    for (int32_t e = 1; e <= ne; ++e) {
      // The longest edge, on equal lengths edge 1 before 2 before 3.
      int best = 1;
      for (int k = 2; k <= 3; ++k)
        if (len2(e, k) > len2(e, best)) best = k;
      refEdge[size_t(e - 1)] = best;
    }
    nextNode = np + 1, nextElem = ne + 1;
  }
  int32_t c(int32_t e, int k) const { return corners[size_t((k - 1) * ecap + e - 1)]; }
  double px(int32_t n, int k) const { return x[size_t(k * pcap + n - 1)]; }
  double len2(int32_t e, int k) const {
    const int32_t a = c(e, k), b = c(e, k % 3 + 1);
    return std::pow(px(a, 0) - px(b, 0), 2) + std::pow(px(a, 1) - px(b, 1), 2);
  }
  double area(int32_t e) const {
    const int32_t a = c(e, 1), b = c(e, 2), d = c(e, 3);
    return 0.5 * ((px(b, 0) - px(a, 0)) * (px(d, 1) - px(a, 1)) - (px(d, 0) - px(a, 0)) * (px(b, 1) - px(a, 1)));
  }
  std::vector<int32_t> scratchNeighbours() const {
    std::vector<int32_t> out(size_t(3 * ecap), 0);
    const CIntTable conn{corners.data(), ecap, 3};
    const int32_t nmax = std::max(MAXKNO(conn, 3, ne), 1);
    std::vector<int32_t> count(static_cast<size_t>(nmax)), first(static_cast<size_t>(nmax));
    int32_t len = 0;
    NELTRI(conn, ne, count, first, nmax, {}, len, 0);
    std::vector<int32_t> list(size_t(std::max(len, 1)));
    NELTRI(conn, ne, count, first, nmax, list, len, 1);
    RZNACH(conn, ne, nmax, count, first, list, IntTable{out.data(), 3, ecap});
    return out;
  }
  BisectionMesh view() {
    return {RealTable{x.data(), pcap, 3},
            IntTable{corners.data(), ecap, 3},
            IntTable{nbr.data(), 3, ecap},
            children,
            listElem,
            listNext,
            IntTable{ends.data(), pcap, 2},
            refEdge,
            set,
            split,
            nextNode,
            nextElem,
            nextEntry};
  }
  // Marks MARKED (FOUR: their four-triangle split) and runs the step.
  BisectionStatus refine(const std::vector<int32_t>& marked) {
    BisectionMesh m = view();
    const BisectionStatus st = BISELM(m, marked, four);
    nextNode = m.nextNode, nextElem = m.nextElem, nextEntry = m.nextEntry;
    np = nextNode - 1, ne = nextElem - 1;
    return st;
  }
  // A new step: lists and split flags cleared (the refinement edges stay).
  void nextStep() {
    std::fill(children.begin(), children.end(), 0);
    std::fill(listNext.begin(), listNext.end(), -1);
    std::fill(split.begin(), split.end(), 0);
    std::fill(four.begin(), four.end(), 0);
    nextEntry = 1;
  }

  int32_t np, ne, pcap = 0, ecap = 0;
  std::vector<double> x;
  std::vector<int32_t> corners, nbr, children, listElem, listNext, ends, refEdge, set, split, four;
  int32_t nextNode = 1, nextElem = 1, nextEntry = 1;
};

// The properties of a conforming refinement of M from NP0 points, NE0 triangles, AREA0.
void expectConforming(const Mesh& m, int32_t np0, int32_t ne0, double area0, int euler0, const char* what) {
  SCOPED_TRACE(what);
  // The neighbour table is the one built from scratch.
  const std::vector<int32_t> scratch = m.scratchNeighbours();
  for (int32_t e = 1; e <= m.ne; ++e)
    for (int k = 1; k <= 3; ++k)
      ASSERT_EQ(m.nbr[size_t((e - 1) * 3 + k - 1)], scratch[size_t((e - 1) * 3 + k - 1)]) << e << " " << k;
  // Every directed edge once; an inner edge in two triangles with opposite directions;
  // no point halves an edge that still stands (no hanging point).
  std::map<std::pair<int32_t, int32_t>, int> directed;
  std::set<std::pair<int32_t, int32_t>> undirected;
  std::set<int32_t> used;
  double area = 0.0;
  for (int32_t e = 1; e <= m.ne; ++e) {
    EXPECT_GT(m.area(e), 0.0) << e;
    area += m.area(e);
    for (int k = 1; k <= 3; ++k) {
      const int32_t a = m.c(e, k), b = m.c(e, k % 3 + 1);
      used.insert(a);
      const int seen = ++directed[std::make_pair(a, b)];
      EXPECT_EQ(seen, 1) << a << "-" << b;
      undirected.insert({std::min(a, b), std::max(a, b)});
    }
  }
  for (int32_t t = np0 + 1; t <= m.np; ++t) {
    const int32_t a = m.ends[size_t(t - 1)], b = m.ends[size_t(m.pcap + t - 1)];
    EXPECT_EQ(undirected.count({std::min(a, b), std::max(a, b)}), 0u) << "point " << t << " hangs on " << a << "-" << b;
    EXPECT_TRUE(used.count(t)) << t;
  }
  EXPECT_NEAR(area, area0, 1e-13 * area0);
  EXPECT_EQ(int(used.size()) - int(undirected.size()) + m.ne, euler0);
  EXPECT_EQ(m.ne - ne0, m.nextEntry - 1);  // one list entry per new triangle
}

int euler(const Mesh& m) {
  std::set<std::pair<int32_t, int32_t>> edges;
  std::set<int32_t> used;
  for (int32_t e = 1; e <= m.ne; ++e)
    for (int k = 1; k <= 3; ++k) {
      const int32_t a = m.c(e, k), b = m.c(e, k % 3 + 1);
      used.insert(a);
      edges.insert({std::min(a, b), std::max(a, b)});
    }
  return int(used.size()) - int(edges.size()) + m.ne;
}

double totalArea(const Mesh& m) {
  double a = 0.0;
  for (int32_t e = 1; e <= m.ne; ++e) a += m.area(e);
  return a;
}

// NX x NY cells over [0, NX] x [0, NY], inner points moved at random by up to 0.25, each
// cell cut along a random diagonal.
Mesh randomSheet(int nx, int ny, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-0.25, 0.25);
  std::vector<std::array<double, 2>> p;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const bool inner = i > 0 && j > 0 && i < nx && j < ny;
      p.push_back({i + (inner ? u(rng) : 0.0), j + (inner ? u(rng) : 0.0)});
    }
  std::vector<std::array<int32_t, 3>> t;
  auto id = [&](int i, int j) { return int32_t(1 + i + (nx + 1) * j); };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int32_t a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      if (rng() % 2) {
        t.push_back({a, b, c}), t.push_back({a, c, d});
      } else {
        t.push_back({a, b, d}), t.push_back({b, c, d});
      }
    }
  return Mesh(p, t);
}

}  // namespace

TEST(Bisection, UnitSquare) {
  Mesh m({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 2, 3}, {1, 3, 4}});
  ASSERT_EQ(m.refine({1}), BisectionStatus::Done);
  ASSERT_EQ(m.np, 5);
  ASSERT_EQ(m.ne, 4);
  EXPECT_EQ(m.px(5, 0), 0.5);
  EXPECT_EQ(m.px(5, 1), 0.5);
  const std::array<int32_t, 3> want[4] = {{3, 5, 2}, {1, 5, 4}, {1, 2, 5}, {3, 4, 5}};
  for (int32_t e = 1; e <= 4; ++e)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(m.c(e, k), want[e - 1][size_t(k - 1)]) << e << " " << k;
  EXPECT_EQ(m.children[2], -1);
  EXPECT_EQ(m.children[3], -2);
  EXPECT_EQ(m.ends[4], 3);
  EXPECT_EQ(m.ends[size_t(m.pcap + 4)], 1);
  EXPECT_EQ(std::vector<int32_t>(m.refEdge.begin(), m.refEdge.begin() + 4), (std::vector<int32_t>{3, 3, 1, 1}));
  expectConforming(m, 4, 2, 1.0, 1, "square");
}

TEST(Bisection, RandomMeshesStayConforming) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    Mesh m = randomSheet(3 + int(rng() % 6), 2 + int(rng() % 5), rng);
    const int32_t np0 = m.np, ne0 = m.ne;
    const double a0 = totalArea(m);
    const int e0 = euler(m);
    std::vector<int32_t> marked;
    const bool four = round % 2 == 1;
    for (int32_t e = 1; e <= ne0; ++e)
      if (rng() % 3 == 0) {
        marked.push_back(e);
        m.four[size_t(e - 1)] = four;
      }
    std::shuffle(marked.begin(), marked.end(), rng);
    ASSERT_EQ(m.refine(marked), BisectionStatus::Done) << round;
    expectConforming(m, np0, ne0, a0, e0, four ? "four-split" : "bisection");
    // Every marked triangle was split.
    for (const int32_t e : marked) EXPECT_NE(m.split[size_t(e - 1)], 0) << e;
  }
}

TEST(Bisection, UniformRefinementKeepsFourSimilarityClasses) {
  Mesh m({{0, 0}, {1, 0}, {0.3, 0.7}}, {{1, 2, 3}}, 600);
  for (int round = 0; round < 8; ++round) {
    m.nextStep();
    std::vector<int32_t> all;
    for (int32_t e = 1; e <= m.ne; ++e) all.push_back(e);
    ASSERT_EQ(m.refine(all), BisectionStatus::Done) << round;
  }
  EXPECT_GE(m.ne, 256);
  std::set<std::array<long long, 2>> classes;
  for (int32_t e = 1; e <= m.ne; ++e) {
    std::array<double, 3> l = {std::sqrt(m.len2(e, 1)), std::sqrt(m.len2(e, 2)), std::sqrt(m.len2(e, 3))};
    std::sort(l.begin(), l.end());
    classes.insert({std::llround(1e8 * l[0] / l[2]), std::llround(1e8 * l[1] / l[2])});
  }
  EXPECT_LE(classes.size(), 4u);
  EXPECT_NEAR(totalArea(m), 0.35, 1e-14);
}

TEST(Bisection, FreeEdgeSharedEdgeAndTriangleSplitBefore) {
  // A refinement edge on the free boundary: one bisection, the four-split skipped.
  {
    Mesh m({{0, 0}, {2, 0}, {1, 0.5}}, {{1, 2, 3}});
    m.four[0] = 1;
    ASSERT_EQ(m.refine({1}), BisectionStatus::Done);
    EXPECT_EQ(m.ne, 2);
    EXPECT_EQ(m.np, 4);
  }
  // Two marked neighbours sharing their refinement edge: one common point.
  {
    Mesh m({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 2, 3}, {1, 3, 4}});
    ASSERT_EQ(m.refine({1, 2}), BisectionStatus::Done);
    EXPECT_EQ(m.np, 5);
    EXPECT_EQ(m.ne, 4);
    expectConforming(m, 4, 2, 1.0, 1, "shared edge");
  }
  // Triangle 2 split by the closure of 1 and marked after it: not split again; with the
  // four-split asked its halves are split once more, so it becomes four triangles.
  {
    Mesh m({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 2, 3}, {1, 3, 4}});
    m.four[1] = 1;
    ASSERT_EQ(m.refine({1, 2}), BisectionStatus::Done);
    // The square: 1's two halves, then 2's four, and the closures of 2's outer edges
    // stop at the free boundary.
    EXPECT_EQ(m.np, 7);
    EXPECT_EQ(m.ne, 6);
    expectConforming(m, 4, 2, 1.0, 1, "marked after its split");
    int32_t around5 = 0;
    for (int32_t e = 1; e <= m.ne; ++e) around5 += m.c(e, 1) == 5 || m.c(e, 2) == 5 || m.c(e, 3) == 5;
    EXPECT_EQ(around5, 6);
  }
}

// The unit square on the rezoning fields with rows for two triangles and four points:
// the step outgrows them, starts again in fields twice as large and gives the square's
// four triangles; the counts after it.
TEST(Bisection, StepOnTheFieldsGrowsThem) {
  startupDataBase();
  test::freshDataFields(200'000);
  RezoningControl::elemRows = 2;
  RezoningControl::nodeRows = 4;
  RezoningControl::facePairs = false;
  RDAFL(0, rfld::RezR81, 4, 3);
  IDAFL(0, ifld::RezI81, 2, 3);
  IDAFL(0, ifld::RezI84, 3, 2);
  for (const int32_t f : {ifld::RezI85, ifld::RezI90}) IDAFL(0, f, 2, 1);
  IDAFL(0, ifld::RezI95, 4, 1);
  for (const int32_t f : {ifld::RezI86, ifld::RezI87}) IDAFL(0, f, 2, 1);
  IDAFL(0, ifld::RezI89, 1, 1);
  LDAFL(0, lfld::RezL81, 2, 1);
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int32_t n = 1; n <= 4; ++n) {
    realField(rfld::RezR81)(n, 1) = xy[n - 1][0], realField(rfld::RezR81)(n, 2) = xy[n - 1][1];
    realField(rfld::RezR81)(n, 3) = 0.0;
    intField(ifld::RezI95)(n) = 1;
  }
  const int32_t tri[2][3] = {{1, 2, 3}, {1, 3, 4}};
  for (int32_t e = 1; e <= 2; ++e)
    for (int k = 1; k <= 3; ++k) intField(ifld::RezI81)(e, k) = tri[e - 1][k - 1];
  for (int k = 1; k <= 3; ++k) intField(ifld::RezI84)(k, 1) = intField(ifld::RezI84)(k, 2) = 0;
  intField(ifld::RezI84)(3, 1) = 2, intField(ifld::RezI84)(1, 2) = 1;
  intField(ifld::RezI90)(1) = 3, intField(ifld::RezI90)(2) = 1;
  for (int32_t e = 1; e <= 2; ++e) intField(ifld::RezI85)(e) = 0, intField(ifld::RezI86)(e) = 0, intField(ifld::RezI87)(e) = -1;
  intField(ifld::RezI89)(1) = 1;
  logicalField(lfld::RezL81)(1) = 0, logicalField(lfld::RezL81)(2) = 0;
  var::NREFEL = 1, var::NAKTKN = 4, var::NAKTEL = 2, var::NXTKNO = 5, var::NXTELE = 3, var::NXTNLI = 1;
  int32_t result = 0;
  bool failed = true;
  REZREF(2, result, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(RezoningControl::elemRows.get(), 4);
  EXPECT_EQ(RezoningControl::nodeRows.get(), 8);
  EXPECT_EQ(var::NAKTKN.get(), 5);
  EXPECT_EQ(var::NAKTEL.get(), 4);
  EXPECT_EQ(RezoningControl::nodesAfter.get(), 5);
  EXPECT_EQ(RezoningControl::elemsAfter.get(), 4);
  const std::array<int32_t, 3> want[4] = {{3, 5, 2}, {1, 5, 4}, {1, 2, 5}, {3, 4, 5}};
  for (int32_t e = 1; e <= 4; ++e)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(intField(ifld::RezI81)(e, k), want[e - 1][size_t(k - 1)]) << e << " " << k;
  EXPECT_EQ(intField(ifld::RezI88)(5, 1), 3);
  EXPECT_EQ(intField(ifld::RezI88)(5, 2), 1);
  EXPECT_EQ(realField(rfld::RezR81)(5, 1), 0.5);
}
