// Coarsening by node removal on hand meshes whose rings come from KNTOPO: which
// candidates go (the filter and the order, the neighbour counts), the one triangle of
// three neighbours (not when it turns over), the ears between input points before the
// others, the strips where the ears fail, a second pass after a neighbour went, the
// triangle quality and the angle limit, error 147, and on a flat sheet of cells split at
// their centres and bottom edges: the area kept, every new triangle the right way round,
// the neighbour lists those of the new triangles, the same flags with a scan of every
// element.
#include "Driver/rezoning/coarsening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "Driver/rezoning/mesh_view.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/rezoning.h"
#include "startup/variable_blocks.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::rez;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Points and triangles with room for the appended ones, the rings of KNTOPO.
struct Hole {
  int32_t np = 0, ne = 0, cap = 0, entries = 0;
  std::vector<double> x;
  std::vector<int32_t> corners, size, first, ring, next, bound, elemOut, pointOut;
  Hole(const std::vector<std::array<double, 3>>& p, const std::vector<std::array<int32_t, 3>>& t)
      : np(int32_t(p.size())), ne(int32_t(t.size())), cap(5 * ne + 8), entries(20 * np + 20) {
    x.resize(3 * size_t(np));
    for (int32_t k = 0; k < np; ++k)
      for (int j = 0; j < 3; ++j) x[size_t(j * np + k)] = p[size_t(k)][size_t(j)];
    corners.assign(3 * size_t(cap), 0);
    for (int32_t e = 0; e < ne; ++e)
      for (int c = 0; c < 3; ++c) corners[size_t(c * cap + e)] = t[size_t(e)][size_t(c)];
    size.assign(size_t(np), 0), first.assign(size_t(np), 0), bound.assign(size_t(np), 0);
    ring.assign(size_t(entries), 0), next.assign(size_t(entries), -1);
    elemOut.assign(size_t(cap), 0), pointOut.assign(size_t(np), 0);
    last = KNTOPO(IntTable{corners.data(), cap, 3}, bound, size, first, ring, entries, next, ne, np);
  }
  int32_t last = 0;
  CoarseningMesh mesh() {
    return {CRealTable{x.data(), np, 3}, IntTable{corners.data(), cap, 3}, size, first, ring, next, bound, elemOut,
            pointOut, np + 1, ne + 1, last + 1};
  }
  std::vector<int32_t> neighbours(int32_t p) const {
    std::vector<int32_t> v;
    for (int32_t e = first[size_t(p - 1)]; e > 0 && int32_t(v.size()) < size[size_t(p - 1)]; e = next[size_t(e - 1)])
      v.push_back(ring[size_t(e - 1)]);
    return v;
  }
  Triangle tri(int32_t e) const {
    return {corners[size_t(e - 1)], corners[size_t(cap + e - 1)], corners[size_t(2 * cap + e - 1)]};
  }
  double area(int32_t e) const {
    const Triangle t = tri(e);
    auto X = [&](int32_t k, int j) { return x[size_t(j * np + k - 1)]; };
    return 0.5 * ((X(t[1], 0) - X(t[0], 0)) * (X(t[2], 1) - X(t[0], 1)) -
                  (X(t[2], 0) - X(t[0], 0)) * (X(t[1], 1) - X(t[0], 1)));
  }
};

// Removes the CANDIDATES of H under the steps and the current step 3.
int32_t coarsen(Hole& h, CoarseningMesh& m, std::vector<int32_t> candidates, const std::vector<int32_t>& steps,
                double angle = 180.0) {
  return DERKNO(m, candidates, steps, 3, AngleLimits(angle, kPi));
}

// The unit square's centre 5 of four triangles.
Hole centredSquare() {
  return Hole({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}},
              {{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}});
}

TEST(Coarsening, OnlyPointsOfAnEarlierStepGoNewestFirst) {
  struct Case {
    int32_t step;
    bool removed;
  };
  // Step 0: the input mesh; 3: the current step; negative: a linked point.
  for (const Case c : {Case{0, false}, Case{3, false}, Case{-2, false}, Case{2, true}, Case{4, true}}) {
    Hole h = centredSquare();
    CoarseningMesh m = h.mesh();
    EXPECT_EQ(coarsen(h, m, {5}, {0, 0, 0, 0, c.step}), c.removed ? 1 : 0) << c.step;
    EXPECT_EQ(m.nextNode, c.removed ? 5 : 6);
  }
  // The order of the passes: step descending, then the higher number first.
  Hole h = centredSquare();
  CoarseningMesh m = h.mesh();
  std::vector<int32_t> list{1, 2, 3, 4, 5};
  DERKNO(m, list, std::vector<int32_t>{1, 2, 2, 0, 1}, 3, AngleLimits(180.0, kPi));
  EXPECT_EQ(list, (std::vector<int32_t>{3, 2, 5, 1}));
}

TEST(Coarsening, TheCentreOfASquareBecomesTwoTrianglesOfItsArea) {
  Hole h = centredSquare();
  CoarseningMesh m = h.mesh();
  ASSERT_EQ(coarsen(h, m, {5}, {0, 0, 0, 0, 1}, 100.0), 1);
  EXPECT_EQ(m.nextElem, 7);
  for (int32_t e = 1; e <= 4; ++e) EXPECT_TRUE(h.elemOut[size_t(e - 1)]) << e;
  EXPECT_EQ(h.tri(5), (Triangle{4, 1, 2}));
  EXPECT_EQ(h.tri(6), (Triangle{2, 3, 4}));
  EXPECT_EQ(h.area(5) + h.area(6), 1.0);
  EXPECT_TRUE(h.pointOut[4]);
  EXPECT_EQ(h.size[4], 0);
  EXPECT_EQ(h.first[4], -1);
  // 2 and 4 gained the diagonal, 1 and 3 lost the centre.
  EXPECT_EQ(h.neighbours(1), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(h.neighbours(2), (std::vector<int32_t>{3, 4, 1}));
  EXPECT_EQ(h.neighbours(3), (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(h.neighbours(4), (std::vector<int32_t>{1, 2, 3}));
}

TEST(Coarsening, TwoOrSevenNeighboursStay) {
  // A single triangle's corner (two neighbours).
  {
    Hole h({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
    CoarseningMesh m = h.mesh();
    EXPECT_EQ(coarsen(h, m, {1, 2, 3}, {1, 1, 1}), 0);
  }
  // The centre of a heptagon.
  std::vector<std::array<double, 3>> p;
  std::vector<std::array<int32_t, 3>> t;
  for (int k = 0; k < 7; ++k) p.push_back({std::cos(2 * kPi * k / 7), std::sin(2 * kPi * k / 7), 0});
  p.push_back({0, 0, 0});
  for (int32_t k = 1; k <= 7; ++k) t.push_back({8, k, k % 7 + 1});
  Hole h(p, t);
  CoarseningMesh m = h.mesh();
  EXPECT_EQ(coarsen(h, m, {8}, {0, 0, 0, 0, 0, 0, 0, 1}), 0);
}

TEST(Coarsening, ThreeNeighboursGiveOneTriangleUnlessItTurnsOver) {
  // Inside a sliver: the one triangle whatever its angles.
  {
    Hole h({{0, 0, 0}, {10, 0, 0}, {5, 0.5, 0}, {5, 0.2, 0}}, {{1, 2, 4}, {2, 3, 4}, {3, 1, 4}});
    CoarseningMesh m = h.mesh();
    ASSERT_EQ(coarsen(h, m, {4}, {0, 0, 0, 1}, 90.0), 1);
    EXPECT_EQ(m.nextElem, 5);
    EXPECT_NEAR(h.area(4), 2.5, 1e-12);
  }
  // A boundary point below the line of its boundary neighbours, its inner neighbour too:
  // the triangle of the three would be turned over.
  Hole h({{0, 0, 0}, {1, 0, 0}, {0, 0.1, 0}, {-1, 0.5, 0}}, {{1, 2, 3}, {1, 3, 4}});
  ASSERT_TRUE(h.bound[0]);
  ASSERT_EQ(h.neighbours(1), (std::vector<int32_t>{2, 3, 4}));
  CoarseningMesh m = h.mesh();
  EXPECT_EQ(coarsen(h, m, {1}, {1, 0, 0, 0}), 0);
  EXPECT_EQ(m.nextElem, 3);
}

// A rhombus long along 1-3 around the new point 5: the ears between 1 and 3 (both of the
// input mesh) are slivers.
Hole rhombus() {
  return Hole({{2, 0, 0}, {0, 1, 0}, {-2, 0, 0}, {0, -1, 0}, {0.1, 0, 0}},
              {{5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1}});
}

TEST(Coarsening, EarsBetweenInputPointsFirstStripsWhereTheyFail) {
  // 2 and 4 of the input mesh: the ear at 1 between them is cut first.
  {
    Hole h = rhombus();
    CoarseningMesh m = h.mesh();
    ASSERT_EQ(coarsen(h, m, {5}, {1, 0, 1, 0, 2}, 100.0), 1);
    EXPECT_EQ(h.tri(5), (Triangle{4, 1, 2}));
    EXPECT_EQ(h.tri(6), (Triangle{2, 3, 4}));
  }
  // 1 and 3 of the input mesh: only their slivers are ears; the strips cut 3 off first.
  {
    Hole h = rhombus();
    CoarseningMesh m = h.mesh();
    ASSERT_EQ(coarsen(h, m, {5}, {0, 1, 0, 1, 2}, 100.0), 1);
    EXPECT_EQ(h.tri(5), (Triangle{2, 3, 4}));
    EXPECT_EQ(h.tri(6), (Triangle{1, 2, 4}));
    EXPECT_EQ(h.area(5) + h.area(6), 4.0);
  }
  // Below 60 degrees no triangle of the ring passes: the point stays, nothing changes.
  Hole h = rhombus();
  const std::vector<int32_t> before = h.ring;
  CoarseningMesh m = h.mesh();
  EXPECT_EQ(coarsen(h, m, {5}, {0, 1, 0, 1, 2}, 55.0), 0);
  EXPECT_EQ(h.ring, before);
  EXPECT_EQ(m.nextElem, 5);
  EXPECT_EQ(std::count(h.elemOut.begin(), h.elemOut.end(), 1), 0);
}

TEST(Coarsening, ASecondPassTakesWhatTheFirstLeft) {
  // 8 inside the rectangle 2..7 has seven neighbours until 1 (a boundary point of three
  // outside the rectangle's side 4-5) goes; 8 comes first (same step, higher number).
  Hole h({{2.5, 0.5, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0.5, 0}},
         {{8, 2, 3}, {8, 3, 4}, {8, 4, 1}, {8, 1, 5}, {8, 5, 6}, {8, 6, 7}, {8, 7, 2}});
  CoarseningMesh m = h.mesh();
  EXPECT_EQ(coarsen(h, m, {1, 8}, {2, 0, 0, 0, 0, 0, 0, 2}, 100.0), 2);
  EXPECT_TRUE(h.pointOut[0] && h.pointOut[7]);
  // The rectangle is left, in four triangles.
  EXPECT_EQ(m.nextElem, 8 + 1 + 4);
  double a = 0.0;
  for (int32_t e = 1; e < m.nextElem; ++e)
    if (!h.elemOut[size_t(e - 1)]) a += h.area(e);
  EXPECT_EQ(a, 2.0);
}

TEST(Coarsening, TriangleQualityCountsCornersWithinTheLimits) {
  struct Case {
    std::array<double, 3> a, b, c;
    double angle;
    int32_t result;
  };
  const double up[3] = {0, 0, 1};
  const double h = std::sqrt(3.0) / 2;
  for (const Case& c : {Case{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 100.0, 3},   // 90, 45, 45
                        Case{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 80.0, 2},    // the right angle over the limit
                        Case{{0, 0, 0}, {1, 0, 0}, {0.5, h, 0}, 180.0, 3},  // equilateral
                        Case{{0, 0, 0}, {1, 0, 0}, {0.5, h, 0}, 55.0, 0},
                        Case{{0, 0, 0}, {4, 0, 0}, {2, 0.5, 0}, 180.0, 1},  // a sliver: its apex only
                        Case{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 180.0, -1},  // turned over
                        Case{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 180.0, -1}}) {  // on a line
    Hole t({c.a, c.b, c.c}, {{1, 2, 3}});
    EXPECT_EQ(DREIQU(CRealTable{t.x.data(), 3, 3}, 1, 2, 3, up, AngleLimits(c.angle, kPi)), c.result) << c.angle;
  }
  // The same in any unit: a millimetre triangle and a kilometre one.
  for (const double s : {1e-4, 1e4}) {
    Hole t({{0, 0, 0}, {s, 0, 0}, {0, s, 0}}, {{1, 2, 3}});
    EXPECT_EQ(DREIQU(CRealTable{t.x.data(), 3, 3}, 1, 2, 3, up, AngleLimits(100.0, kPi)), 3) << s;
  }
}

TEST(Coarsening, TheAngleLimitIsTheLeastOfTheCriterionSevenLists) {
  startupDataBase();
  constexpr arrays::IntArray REZKRI{arrays::arrayAt("REZONING:REZKRI")};
  constexpr arrays::RealArray REZLIM{arrays::arrayAt("REZONING:REZLIM")};
  var::NREZLI = 3;
  REZKRI(1) = 7, REZKRI(2) = 1, REZKRI(3) = 7;
  REZLIM.set(1, 1, 120.0), REZLIM.set(2, 1, 10.0), REZLIM.set(3, 1, 100.0);
  EXPECT_EQ(coarseningAngle(), 100.0);
  REZKRI(1) = 2, REZKRI(3) = 8;
  EXPECT_EQ(coarseningAngle(), 180.0);
}

TEST(Coarsening, MoreThanTwentyTrianglesStop) {
  startupDataBase();
  test::StopCapture capture;
  test::MessageFile msg("cmsg");
  // A strip of 21 equilateral-like triangles as one ring of 23 points.
  std::vector<std::array<double, 3>> p;
  for (int k = 0; k < 12; ++k) p.push_back({double(k), 0.0, 0});
  for (int k = 10; k >= 0; --k) p.push_back({k + 0.5, 1.0, 0});
  std::vector<int32_t> ring, steps(p.size(), 0);
  for (int32_t k = 1; k <= int32_t(p.size()); ++k) ring.push_back(k);
  Hole h(p, {{1, 2, 23}});
  const double up[3] = {0, 0, 1};
  std::vector<Triangle> tris;
  EXPECT_EQ(test::stopStatusOf([&] { RECONN(CRealTable{h.x.data(), h.np, 3}, ring, steps, up, AngleLimits(180.0, kPi), tris); }), 6);
  EXPECT_NE(msg.text().find(" The dimension  NTRIAN =       20 is not sufficient."), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("RECONN"), std::string::npos);
  tris.clear();
  EXPECT_EQ(test::stopStatusOf([&] { cutStrips(CRealTable{h.x.data(), h.np, 3}, ring, up, AngleLimits(180.0, kPi), tris); }), 6);
  EXPECT_NE(msg.text().find("RENETZ"), std::string::npos);
}

// NX x NY unit cells, each of four triangles around its centre; the bottom edges split
// at their midpoints. Centres and midpoints come from step 1.
struct Sheet {
  std::vector<std::array<double, 3>> p;
  std::vector<std::array<int32_t, 3>> t;
  std::vector<int32_t> steps, fresh;
  Sheet(int nx, int ny) {
    auto corner = [&](int i, int j) { return int32_t(j * (nx + 1) + i + 1); };
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) p.push_back({double(i), double(j), 0}), steps.push_back(0);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        p.push_back({i + 0.5, j + 0.5, 0}), steps.push_back(1);
        const int32_t c = int32_t(p.size());
        fresh.push_back(c);
        const int32_t a = corner(i, j), b = corner(i + 1, j), d = corner(i + 1, j + 1), e = corner(i, j + 1);
        if (j == 0) {
          p.push_back({i + 0.5, 0, 0}), steps.push_back(1);
          const int32_t mid = int32_t(p.size());
          fresh.push_back(mid);
          t.push_back({a, mid, c}), t.push_back({mid, b, c});
        } else {
          t.push_back({a, b, c});
        }
        t.push_back({b, d, c}), t.push_back({d, e, c}), t.push_back({e, a, c});
      }
  }
};

TEST(Coarsening, AFlatSheetKeepsItsAreaAndItsListsFollowTheTriangles) {
  const Sheet s(4, 3);
  Hole h(s.p, s.t), scan(s.p, s.t);
  CoarseningMesh m = h.mesh(), ms = scan.mesh();
  ms.scanAll = true;
  const int32_t n = coarsen(h, m, s.fresh, s.steps, 100.0);
  EXPECT_EQ(n, int32_t(s.fresh.size()));
  // A scan of every element flags the same elements: the same result bitwise.
  EXPECT_EQ(coarsen(scan, ms, s.fresh, s.steps, 100.0), n);
  EXPECT_EQ(scan.elemOut, h.elemOut);
  EXPECT_EQ(scan.corners, h.corners);
  EXPECT_EQ(scan.ring, h.ring);
  EXPECT_EQ(scan.next, h.next);
  double a = 0.0;
  std::vector<std::array<int32_t, 3>> kept;
  for (int32_t e = 1; e < m.nextElem; ++e) {
    if (h.elemOut[size_t(e - 1)]) continue;
    EXPECT_GT(h.area(e), 0.0) << e;
    a += h.area(e);
    const Triangle t = h.tri(e);
    for (const int32_t q : t) EXPECT_FALSE(h.pointOut[size_t(q - 1)]) << e;
    kept.push_back(t);
  }
  EXPECT_EQ(a, 12.0);
  EXPECT_EQ(int32_t(kept.size()), 2 * 12);
  // The neighbour lists are those of the triangles left (compared as sets; the input
  // points keep their numbers).
  std::vector<std::array<double, 3>> q(s.p.begin(), s.p.begin() + 20);
  Hole fresh(q, kept);
  for (int32_t k = 1; k <= 20; ++k) {
    std::vector<int32_t> got = h.neighbours(k), want = fresh.neighbours(k);
    std::sort(got.begin(), got.end()), std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    EXPECT_EQ(got, want) << k;
  }
}

}  // namespace
