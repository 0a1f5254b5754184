// The cut analysis on a flat 10 x 10 grid: inside flags against ray casting, the kept
// side of both cut kinds, the crossed triangles, a line through nodes only, an empty
// result, an infinite cut depth; the point-in-polygon test on random points.
#include "Driver/trimming/cut_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Driver/trimming/mid_surface.h"
#include "Driver/trimming/trimming_fixture.h"
#include "support/cut_arrays.h"
#include "datamanagement/variables/machzahl.h"

using namespace kovran;
using namespace kovran::trim;

namespace {

// Ray casting along +x (2-D).
bool rayInside(const std::vector<std::array<double, 3>>& p, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i][1] > y) != (p[j][1] > y) && x < (p[j][0] - p[i][0]) * (y - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0])
      in = !in;
  return in;
}

double segmentDistance(const std::array<double, 3>& a, const std::array<double, 3>& b, double x, double y) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - a[0] - t * dx, y - a[1] - t * dy);
}

const std::vector<std::array<double, 3>> kSquare = {{2.5, 2.5, 0}, {7.5, 2.5, 0}, {7.5, 7.5, 0}, {2.5, 7.5, 0}};

class CutAnalysis : public test::TrimmingTest {
 protected:
  void SetUp() override {
    TrimmingTest::SetUp();
    grid_ = test::gridSheet(10, 10);
    load(grid_, false);
    BAUMF2();
    BAUMF3();
  }
  CutCounts analyse(const std::vector<std::array<double, 3>>& p) {
    line_ = polygon(p);
    return analyseCut(line_, 1);
  }
  std::array<double, 2> centroid(int32_t e) const {
    std::array<double, 2> c{0, 0};
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 2; ++j) c[size_t(j)] += grid_.at(e - 1, k)[size_t(j)] / 3.0;
    return c;
  }
  int sideSum(const std::vector<std::array<double, 3>>& p, int32_t e) const {
    int s = 0;
    for (int k = 0; k < 3; ++k) s += rayInside(p, grid_.at(e - 1, k)[0], grid_.at(e - 1, k)[1]) ? 1 : 0;
    return s;
  }
  test::FlatSheet grid_;
  TrimLine line_;
};

}  // namespace

TEST_F(CutAnalysis, SquarePolygonForBothKinds) {
  for (const int32_t kind : {0, 1}) {
    BAUMF3();
    var::CUTFLA = kind;
    const CutCounts c = analyse(kSquare);
    int32_t crossed = 0;
    for (int32_t n = 1; n <= 121; ++n) {
      const bool in = rayInside(kSquare, grid_.nodes[size_t(n - 1)][0], grid_.nodes[size_t(n - 1)][1]);
      EXPECT_EQ(intField(ifld::TrimI211)(n), in ? 1 : 0) << n;
    }
    std::vector<int32_t> cut;
    for (int32_t e = 1; e <= 200; ++e) {
      const int s = sideSum(kSquare, e);
      const bool isCut = s == 1 || s == 2;
      if (isCut) cut.push_back(e), ++crossed;
      const bool kept = isCut || (s == 0 ? kind == 0 : kind != 0);
      EXPECT_EQ(intField(ifld::TrimI204)(e), kept ? 1 : 0) << "kind " << kind << " triangle " << e;
    }
    EXPECT_EQ(c.nakcte, crossed);
    EXPECT_EQ(var::NAKCTE.get(), crossed);
    ASSERT_EQ(c.nakcte, int32_t(cut.size()));
    for (size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(intField(ifld::TrimI210)(int32_t(i) + 1), cut[i]);
    // Nodes of kept triangles stay; the removed side's nodes of cut triangles move.
    for (int32_t n = 1; n <= 121; ++n) {
      const bool in = intField(ifld::TrimI211)(n) == 1, keptSide = in == (kind != 0);
      bool inKept = false, inCut = false;
      for (int32_t e = 1; e <= 200; ++e)
        for (int k = 1; k <= 3; ++k)
          if (intField(ifld::TrimI203)(e, k) == n) {
            inKept = inKept || intField(ifld::TrimI204)(e) == 1;
            inCut = inCut || std::find(cut.begin(), cut.end(), e) != cut.end();
          }
      EXPECT_EQ(intField(ifld::TrimI205)(n), inKept ? 1 : 0) << n;
      if (inCut && !keptSide) EXPECT_EQ(intField(ifld::TrimI209)(n), 1) << n;
    }
    EXPECT_GT(c.ncut, 0);
    EXPECT_EQ(c.ncut % 4, 0) << "candidates x N2";
    releaseCutScratch();
  }
}

TEST_F(CutAnalysis, LineThroughNodesOnlyIsDecidedByCentroids) {
  const std::vector<std::array<double, 3>> p = {{2, 2, 0}, {8, 2, 0}, {8, 8, 0}, {2, 8, 0}};
  const CutCounts c = analyse(p);
  EXPECT_EQ(c.nakcte, 0);
  for (int32_t e = 1; e <= 200; ++e) {
    const auto m = centroid(e);
    EXPECT_EQ(intField(ifld::TrimI204)(e), rayInside(p, m[0], m[1]) ? 0 : 1) << e;
  }
}

TEST_F(CutAnalysis, PolygonAroundTheBlankLeavesNothing) {
  test::StopCapture capture;
  EXPECT_EQ(test::stopStatusOf([&] { analyse({{-1, -1, 0}, {11, -1, 0}, {11, 11, 0}, {-1, 11, 0}}); }), 6);
  EXPECT_NE(messages().find(" ERROR REPORTED BY SUBROUTINE <ANACUT> :\n"
                            " The trim step leads to an empty mesh. Such an operation\n is not meaningful!."),
            std::string::npos)
      << messages();
}

TEST_F(CutAnalysis, InfiniteDepthLeavesNoNodeBeyond) {
  // The line far above the sheet cuts as the line in it; a finite depth below that
  // distance keeps every triangle.
  const CutCounts inPlane = analyse(kSquare);
  const std::vector<int32_t> kept(intField(ifld::TrimI204).span().begin(), intField(ifld::TrimI204).span().end());
  releaseCutScratch();
  std::vector<std::array<double, 3>> above = kSquare;
  for (auto& q : above) q[2] = 1e6;
  BAUMF3();
  const CutCounts far = analyse(above);
  EXPECT_EQ(far.nakcte, inPlane.nakcte);
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), intField(ifld::TrimI204).span().begin()));
  releaseCutScratch();
  BAUMF3();
  var::CUTDST = 10.0;
  const CutCounts shallow = analyse(above);
  EXPECT_EQ(shallow.nakcte, 0);
  for (int32_t v : intField(ifld::TrimI204).span()) EXPECT_EQ(v, 1);
}

TEST(PointInPolygon, AgreesWithRayCastingOnRandomPoints) {
  // A non-convex polygon in a tilted plane projection (cut direction z).
  const std::vector<std::array<double, 3>> p = {{0, 0, 0},   {10, 0, 1}, {10, 6, 2}, {6, 6, 0},
                                                {6, 3, -1},  {3, 3, 0},  {3, 8, 3},  {0, 8, 0}};
  const TrimLine l = test::trimPolygon(p);
  const CutDirection d{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> ux(-2, 12), uy(-2, 10), uz(-5, 5);
  int tested = 0, inside = 0;
  while (tested < 10000) {
    const double q[3] = {ux(rng), uy(rng), uz(rng)};
    double dmin = 1e300;
    for (size_t i = 0; i < p.size(); ++i) dmin = std::min(dmin, segmentDistance(p[i], p[(i + 1) % p.size()], q[0], q[1]));
    if (dmin < 1e-6) continue;
    ++tested;
    const bool in = rayInside(p, q[0], q[1]);
    inside += in;
    ASSERT_EQ(PKTPOL(l, q, d, M_PI), in ? 1 : 0) << q[0] << " " << q[1];
  }
  EXPECT_GT(inside, 1000);
}

// The counting of ray crossings gives PKTPOL's answer at every point: near the line and
// on it too (the angle sum there), a pentagram (winding number 2 in its middle), two
// loops, an open line, a clockwise polygon, points at the line's own vertices.
TEST(PointInPolygon, CrossingsGiveTheAngleSumsAnswer) {
  std::vector<std::array<double, 3>> star;
  for (int k = 0; k < 5; ++k) star.push_back({5 + 4 * std::cos(4 * M_PI * k / 5), 5 + 4 * std::sin(4 * M_PI * k / 5), 0});
  TrimLine loops = test::trimPolygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  {
    const TrimLine second = test::trimPolygon({{6, 6, 1}, {9, 6, 0}, {9, 9, -1}});
    for (int32_t s = 1; s <= second.n2; ++s) loops.segments.insert(loops.segments.end(), {second.a(s) + 4, second.b(s) + 4});
    loops.points.insert(loops.points.end(), second.points.begin(), second.points.end());
    loops.n1 += second.n1, loops.n2 += second.n2;
  }
  TrimLine open = test::trimPolygon({{1, 1, 0}, {8, 2, 0}, {7, 8, 0}, {2, 7, 0}});
  open.n2 -= 1, open.segments.resize(size_t(2 * open.n2));
  const TrimLine lines[] = {test::trimPolygon({{0, 0, 0}, {10, 0, 1}, {10, 6, 2}, {6, 6, 0}, {6, 3, -1}, {3, 3, 0},
                                              {3, 8, 3}, {0, 8, 0}}),
                            test::trimPolygon(star), loops, open,
                            // clockwise: winding number -1 inside
                            test::trimPolygon({{0, 8, 0}, {3, 8, 3}, {3, 3, 0}, {6, 3, -1}, {6, 6, 0}, {10, 6, 2},
                                              {10, 0, 1}, {0, 0, 0}})};
  const CutDirection d{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> ux(-2, 12), small(-3e-4, 3e-4);
  for (const TrimLine& l : lines) {
    PointInPolygon inside(l, d, M_PI);
    int in = 0;
    for (int k = 0; k < 20000; ++k) {
      double q[3] = {ux(rng), ux(rng), 0.0};
      if (k % 4 == 0) {
        // Near a vertex or on a segment of the line.
        const int32_t s = 1 + int32_t(rng() % uint64_t(l.n2));
        const double t = k % 8 == 0 ? 0.0 : double(rng() % 1000) / 1000.0;
        for (int c = 1; c <= 2; ++c) q[c - 1] = l.x(l.a(s), c) + t * (l.x(l.b(s), c) - l.x(l.a(s), c));
        if (k % 3) q[0] += small(rng), q[1] += small(rng);
      }
      const int32_t want = PKTPOL(l, q, d, M_PI);
      in += want;
      ASSERT_EQ(inside(q), want) << q[0] << " " << q[1];
    }
    EXPECT_GT(in, 500);
  }
}

TEST(CutAnalysisGrid, SameResultsAsTheFullLoops) {
  test::FlatSheet g = test::gridSheet(40, 30, 0.5, 0.5);
  for (auto& x : g.nodes) x[2] = 0.3 * std::sin(0.4 * x[0]) * std::cos(0.3 * x[1]);
  auto star = [](int n, double r0, double r1, double cx, double cy) {
    std::vector<std::array<double, 3>> p;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n, r = k % 2 ? r0 : r1 + 0.3 * std::sin(7.0 * a);
      p.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0.0});
    }
    return p;
  };
  struct Case {
    const char* what;
    std::vector<std::array<double, 3>> p;
  };
  const Case cases[] = {
      {"square", {{2.25, 2.25, 0}, {17.75, 2.25, 0}, {17.75, 12.75, 0}, {2.25, 12.75, 0}}},
      {"through nodes", {{2, 2, 0}, {18, 2, 0}, {18, 13, 0}, {2, 13, 0}}},
      {"star of 300", star(300, 4.0, 6.5, 10.0, 7.5)},
      {"star of 31 corners in cells", star(31, 2.2, 6.9, 9.9, 7.4)},
  };
  for (const Case& c : cases) {
    const TrimLine line = test::trimPolygon(c.p);
    const test::CutArrays a = test::cutArrays(g);
    const test::CutOutputs full = test::analyseCutArrays(a, line, false), grid = test::analyseCutArrays(a, line, true);
    EXPECT_EQ(full.counts.nakcte > 0, c.what != std::string("through nodes")) << c.what;
    EXPECT_TRUE(full.same(grid)) << c.what;
  }
}
