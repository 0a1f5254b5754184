// Point pairing along a direction and the outside test of a deformable patch.
#include "ElementLoops/point_pairing.h"

#include <gtest/gtest.h>

#include <vector>

#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

struct Pairing {
  std::vector<double> w;
  std::vector<int32_t> idx, par;
  int32_t passes;
};

Pairing pair(const std::vector<std::vector<double>>& p, double nx, double ny, double nz) {
  const int32_t np = int32_t(p.size());
  std::vector<double> pts(size_t(3 * np));
  for (int32_t k = 0; k < np; ++k)
    for (int32_t c = 0; c < 3; ++c) pts[size_t(k + np * c)] = p[size_t(k)][size_t(c)];
  Pairing r;
  r.w.assign(size_t(3 * np), 0.0);
  r.idx.assign(size_t(np), 0);
  r.par.assign(size_t(np), 0);
  const size_t m = size_t(np);
  std::vector<double> a(m, 0.0), b(m, 0.0), c(m, 0.0), d(m, 0.0);
  r.passes = PKTPAR(nx, ny, nz, pts.data(), r.w.data(), np, r.idx.data(), r.par.data(), a.data(), b.data(),
                    c.data(), d.data());
  return r;
}

}  // namespace

TEST(PointPairing, APointWithCandidatesAboveAndBelowStaysUnpaired) {
  startupDataBase();
  // A has B above and C below; B and C see only points below or above them.
  const auto r = pair({{0, 0, 0}, {1e-4, 0, 1}, {2e-4, 0, -1}, {5, 5, 0}, {5, -5, 0.3}}, 0, 0, 1);
  EXPECT_EQ(r.par, (std::vector<int32_t>{-1, 3, 2, -1, -1}));
  // Nothing more pairs: all four passes (tolerances 0.001, 0.01, 0.1, 1.0) run.
  EXPECT_EQ(r.passes, 4);
  // The frame: the third column along n about the middle of the box.
  EXPECT_DOUBLE_EQ(r.w[size_t(1 + 5 * 2)], 1.0);
  for (int32_t s = 1; s < 5; ++s)
    EXPECT_LE(r.w[size_t(r.idx[size_t(s - 1)] - 1)], r.w[size_t(r.idx[size_t(s)] - 1)]);
}

TEST(PointPairing, LaterPassesWidenTheToleranceAndAFullPassEndsEarly) {
  startupDataBase();
  // Pairs 0.005, 0.5 and 3 apart across n: the first two pair, the third never.
  const auto r = pair({{0, 0, 0}, {0.005, 0, 1}, {10, 0, 0}, {10.5, 0, 2}, {20, 0, 0}, {23, 3, 1}}, 0, 0, 1);
  EXPECT_EQ(r.par, (std::vector<int32_t>{2, 1, 4, 3, -1, -1}));
  EXPECT_EQ(r.passes, 4);
  // Everything pairs in the first pass: no second one.
  const auto all = pair({{0, 0, 0}, {0, 1e-4, 1}, {3, 0, 0}, {3, 1e-4, -1}}, 0, 0, 1);
  EXPECT_EQ(all.par, (std::vector<int32_t>{2, 1, 4, 3}));
  EXPECT_EQ(all.passes, 1);
  // A tilted direction with a zero z component.
  const auto tilted = pair({{0, 0, 0}, {1, 1, 1e-4}, {5, -5, 0}}, 1, 1, 0);
  EXPECT_EQ(tilted.par, (std::vector<int32_t>{2, 1, -1}));
}

TEST(PointPairing, NoPointsTouchesNothing) {
  startupDataBase();
  double w = 7, wk = 7;
  int32_t idx = 7, par = 7;
  EXPECT_EQ(PKTPAR(0, 0, 1, nullptr, &w, 0, &idx, &par, &wk, &wk, &wk, &wk), 0);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(idx, 7);
  EXPECT_EQ(par, 7);
}

TEST(PatchOutsideTest, ToleranceBeyondPlanesAndSegmentEnds) {
  startupDataBase();
  vars::intVar("NAFLA").set(1);
  // Rows 2 to 5: the planes x <= 1, -x <= 1, y <= 1, -y <= 1.
  std::vector<double> r(5 * 4, 0.0);
  auto set = [&](int32_t row, double a, double b, double c, double d) {
    r[size_t(row - 1)] = a, r[size_t(row - 1 + 5)] = b, r[size_t(row - 1 + 10)] = c,
                   r[size_t(row - 1 + 15)] = d;
  };
  set(2, 1, 0, 0, 1), set(3, -1, 0, 0, 1), set(4, 0, 1, 0, 1), set(5, 0, -1, 0, 1);
  int32_t out = -1;
  const double eps2 = 0.01;
  struct Case {
    double x, y;
    int32_t out;
  };
  for (Case c : {Case{1 + 1.01 * eps2 * 0.999, 0, 0}, Case{1 + 1.01 * eps2 * 1.001, 0, 1},
                 Case{0, -1.0102, 1}, Case{0.3, -1.0100, 0}}) {
    const double p[3] = {c.x, c.y, 5.0};
    OUTTST(r.data(), 5, 4, p, 1, out);
    EXPECT_EQ(out, c.out) << c.x << " " << c.y;
  }
  // Plane strain: the segment (0, 0) - (2, 0) with normal (0, 1) in rows 1 to 3.
  vars::logVar("PLANE").set(true);
  std::vector<double> s(3 * 4, 0.0);
  s[0] = 0, s[3] = 1;  // normal
  s[1] = 0, s[4] = 0;  // start
  s[2] = 2, s[5] = 0;  // end
  for (Case c : {Case{2.0099, 0.3, 0}, Case{2.0101, -0.2, 1}, Case{-0.0101, 0, 1}, Case{-0.0099, 4, 0}}) {
    const double p[3] = {c.x, c.y, 0};
    OUTTST(s.data(), 3, 4, p, 1, out);
    EXPECT_EQ(out, c.out) << c.x;
  }
  vars::logVar("PLANE").set(false);
}
