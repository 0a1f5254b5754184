// The projection of moved nodes onto the uncut mid-surface: a flat plate, a half-cylinder
// with wall nodes at 1 and 8 threads, a target beyond the old fixed window; the placement
// of nodes left without a triangle.
#include "Driver/trimming/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Driver/trimming/trimming_fixture.h"
#include "support/cut_arrays.h"
#include "support/sheet_body.h"

using namespace kovran;
using namespace kovran::trim;

namespace {

// The uncut mesh of SHEET, its working positions (a copy), shifts, flags and normals.
struct Projection {
  explicit Projection(const test::FlatSheet& sheet) : a(test::cutArrays(sheet)) {
    x = a.x;
    shift.assign(x.size(), 0.0), normals.assign(size_t(2 * a.nkn), 0.0);
    kept.assign(size_t(a.nkn), 1), carrier.assign(size_t(a.nkn), 0);
  }
  UncutMesh uncut() const {
    return {CRealTable{a.x.data(), a.nkn, 3}, CIntTable{a.tri.data(), a.nel, 3}, a.nel};
  }
  ProjectedNodes nodes() {
    return {RealTable{x.data(), a.nkn, 3},
            CRealTable{shift.data(), a.nkn, 3},
            kept,
            carrier,
            CRealTable{normals.data(), a.nkn, 2},
            a.nkn};
  }
  void move(int32_t n, const std::array<double, 3>& s) {
    kept[size_t(n - 1)] = -1;
    for (int c = 0; c < 3; ++c) shift[size_t(c * a.nkn + n - 1)] = s[size_t(c)];
  }
  void setNormal(int32_t n, const std::array<double, 3>& v) {
    normals[size_t(n - 1)] = std::atan2(v[1], v[0]);
    normals[size_t(a.nkn + n - 1)] = std::acos(v[2]);
  }
  std::array<double, 3> at(int32_t n) const {
    return {x[size_t(n - 1)], x[size_t(a.nkn + n - 1)], x[size_t(2 * a.nkn + n - 1)]};
  }
  std::array<double, 3> uncutAt(int32_t n) const {
    return {a.x[size_t(n - 1)], a.x[size_t(a.nkn + n - 1)], a.x[size_t(2 * a.nkn + n - 1)]};
  }
  int32_t corner(int32_t e, int c) const { return a.tri[size_t((c - 1) * a.nel + e - 1)]; }

  test::CutArrays a;
  std::vector<double> x, shift, normals;
  std::vector<int32_t> kept, carrier;
};

// A half-cylinder of radius 50 about the y axis (z up), nodes of angle -90..90 degrees.
test::FlatSheet halfCylinder(int nphi, int ny) {
  test::FlatSheet s = test::gridSheet(nphi, ny, M_PI / nphi, 100.0 / ny);
  for (auto& p : s.nodes) {
    const double phi = p[0] - 0.5 * M_PI;
    p = {50 * std::sin(phi), p[1], 50 * std::cos(phi)};
  }
  return s;
}

}  // namespace

TEST(Projection, FlatTargetsGoAlongTheCutDirection) {
  Projection p(test::gridSheet(10, 10, 10, 10));
  p.move(5, {2.5, 3.0, 4.0});  // node 5 at (40, 0)
  p.move(60, {-7.0, 1.5, -2.0});
  ProjectedNodes pn = p.nodes();
  PROCUT(test::trimPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), pn, p.uncut(), test::kCutAlongZ, 1, M_PI, 1);
  EXPECT_EQ(p.at(5), (std::array<double, 3>{42.5, 3.0, 0.0}));
  const auto y = p.at(60);
  EXPECT_NEAR(y[0], p.uncutAt(60)[0] - 7.0, 1e-12);
  EXPECT_NEAR(y[1], p.uncutAt(60)[1] + 1.5, 1e-12);
  EXPECT_EQ(y[2], 0.0);
  for (const int32_t n : {5, 60}) {
    const int32_t e = p.carrier[size_t(n - 1)];
    ASSERT_NE(e, 0);
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (int c = 1; c <= 3; ++c)
      for (int j = 0; j < 2; ++j) {
        lo[j] = std::min(lo[j], p.uncutAt(p.corner(e, c))[size_t(j)]);
        hi[j] = std::max(hi[j], p.uncutAt(p.corner(e, c))[size_t(j)]);
      }
    EXPECT_TRUE(p.at(n)[0] >= lo[0] && p.at(n)[0] <= hi[0] && p.at(n)[1] >= lo[1] && p.at(n)[1] <= hi[1])
        << n;
  }
  // Mode 2 reads no shift: the positions stay on the plane.
  p.carrier.assign(p.carrier.size(), 0);
  PROCUT(test::trimPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), pn, p.uncut(), test::kCutAlongZ, 2, M_PI, 1);
  EXPECT_EQ(p.at(5), (std::array<double, 3>{42.5, 3.0, 0.0}));
  EXPECT_NE(p.carrier[4], 0);
}

TEST(Projection, TargetBeyondThirtyFindsItsTriangle) {
  Projection p(test::gridSheet(1, 1, 200, 200));  // centroids at 66.7 and 133.3
  p.move(1, {2.0, 2.0, 5.0});
  ProjectedNodes pn = p.nodes();
  PROCUT(test::trimPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), pn, p.uncut(), test::kCutAlongZ, 1, M_PI, 1);
  EXPECT_NE(p.carrier[0], 0);
  EXPECT_EQ(p.at(1), (std::array<double, 3>{2.0, 2.0, 0.0}));
}

TEST(Projection, HalfCylinderIsThreadCountIndependent) {
  const test::FlatSheet sheet = halfCylinder(24, 10);
  const trim::TrimLine line =
      test::trimPolygon({{-60, 40, 100}, {60, 40, 100}, {60, 60, 100}, {-60, 60, 100}});
  std::vector<double> x[2];
  std::vector<int32_t> carrier[2];
  for (const int32_t team : {1, 8}) {
    Projection p(sheet);
    for (int32_t n = 1; n <= p.a.nkn; ++n) {
      const auto u = p.uncutAt(n);
      p.setNormal(n, {u[0] / 50, 0.0, u[2] / 50});
      if (u[1] > 35 && u[1] < 65) p.move(n, {0.3 * std::sin(n), 0.2 * std::cos(n), 0.7});
    }
    ProjectedNodes pn = p.nodes();
    PROCUT(line, pn, p.uncut(), test::kCutAlongZ, 1, M_PI, team);
    int32_t flat = 0;
    for (int32_t n = 1; n <= p.a.nkn; ++n) {
      if (p.kept[size_t(n - 1)] != -1) continue;
      const auto u = p.uncutAt(n);
      const int32_t e = p.carrier[size_t(n - 1)];
      if (std::fabs(u[2] / 50) < 0.5) {  // a wall node: a triangle, its position by the segment plane
        EXPECT_NE(e, 0) << n;
        continue;
      }
      ASSERT_NE(e, 0) << n;
      ++flat;
      // In the plane of its triangle, inside it as seen along z.
      const auto x1 = p.uncutAt(p.corner(e, 1)), x2 = p.uncutAt(p.corner(e, 2)),
                 x3 = p.uncutAt(p.corner(e, 3));
      const double e1[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
      const double e2[3] = {x3[0] - x1[0], x3[1] - x1[1], x3[2] - x1[2]};
      const auto y = p.at(n);
      const double r[3] = {y[0] - x1[0], y[1] - x1[1], y[2] - x1[2]};
      const double m[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                           e1[0] * e2[1] - e1[1] * e2[0]};
      const double lm = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
      EXPECT_NEAR((r[0] * m[0] + r[1] * m[1] + r[2] * m[2]) / lm, 0.0, 1e-9) << n;
      const double det = e1[0] * e2[1] - e2[0] * e1[1];
      const double xi = (r[0] * e2[1] - e2[0] * r[1]) / det, eta = (e1[0] * r[1] - r[0] * e1[1]) / det;
      EXPECT_TRUE(xi >= -0.001 && xi <= 1.001 && eta >= -0.001 && eta <= 1.001) << n;
      EXPECT_NEAR(y[1], u[1] + 0.2 * std::cos(n), 1e-9) << "the y of the target: " << n;
    }
    EXPECT_GT(flat, 20);
    x[team == 1 ? 0 : 1] = p.x;
    carrier[team == 1 ? 0 : 1] = p.carrier;
  }
  ASSERT_EQ(x[0].size(), x[1].size());
  EXPECT_EQ(std::memcmp(x[0].data(), x[1].data(), x[0].size() * sizeof(double)), 0);
  EXPECT_EQ(carrier[0], carrier[1]);
}

TEST(Projection, NodesLeftWithoutATriangle) {
  const trim::TrimLine far = test::trimPolygon({{500, 500, 0}, {600, 500, 0}, {600, 600, 0}});
  // A non-wall node with no placed node keeps its position and no triangle.
  {
    Projection p(test::gridSheet(10, 10, 10, 10));
    p.move(5, {1, 1, 0});
    ProjectedNodes pn = p.nodes();
    RESCUT(far, pn, p.uncut(), test::kCutAlongZ, 1);
    EXPECT_EQ(p.at(5), p.uncutAt(5));
    EXPECT_EQ(p.carrier[4], 0);
    // With a placed node it takes that node's position and triangle.
    p.move(7, {0, 0, 0});
    p.carrier[6] = 13;
    RESCUT(far, pn, p.uncut(), test::kCutAlongZ, 1);
    EXPECT_EQ(p.at(5), p.uncutAt(7));
    EXPECT_EQ(p.carrier[4], 13);
  }
  // A wall node beyond every edge: the triangle of the nearest end, the foot on its line.
  {
    Projection p(test::gridSheet(10, 10, 10, 10));
    p.move(1, {110, 110, 0});  // node 1 at the origin
    p.setNormal(1, {1, 0, 0});
    ProjectedNodes pn = p.nodes();
    RESCUT(far, pn, p.uncut(), test::kCutAlongZ, 1);
    EXPECT_EQ(p.carrier[0], 199);
    EXPECT_EQ(p.at(1), (std::array<double, 3>{100, 110, 0}));
    // A trim line through that triangle: the crossing of its edge instead.
    Projection q(test::gridSheet(10, 10, 10, 10));
    q.move(1, {110, 110, 0});
    q.setNormal(1, {1, 0, 0});
    ProjectedNodes qn = q.nodes();
    RESCUT(test::trimPolygon({{95, 50, 0}, {95, 150, 0}, {200, 150, 0}}), qn, q.uncut(), test::kCutAlongZ, 1);
    EXPECT_EQ(q.carrier[0], 199);
    EXPECT_NEAR(q.at(1)[0], 95, 1e-9);
    EXPECT_NEAR(q.at(1)[1], 95, 1e-9) << "the diagonal of the triangle, nearest the foot";
  }
  // Without uncut triangles a wall node stays.
  {
    Projection p(test::gridSheet(1, 1, 10, 10));
    p.move(1, {3, 3, 0});
    p.setNormal(1, {1, 0, 0});
    ProjectedNodes pn = p.nodes();
    UncutMesh none = p.uncut();
    none.nel = 0;
    RESCUT(far, pn, none, test::kCutAlongZ, 1);
    EXPECT_EQ(p.at(1), p.uncutAt(1));
    EXPECT_EQ(p.carrier[0], 0);
  }
}

class ProjectionStop : public test::TrimmingTest {};

TEST_F(ProjectionStop, MissingWorkArraysStopTheRun) {
  Projection p(test::gridSheet(2, 2, 10, 10));
  p.move(1, {1, 1, 1});
  ProjectedNodes pn = p.nodes();
  test::StopCapture capture;
  setProjectionWorkFailure(true);
  const int status = test::stopStatusOf([&] {
    PROCUT(test::trimPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), pn, p.uncut(), test::kCutAlongZ, 1, M_PI, 1);
  });
  setProjectionWorkFailure(false);
  EXPECT_GT(status, 0);
  EXPECT_NE(messages().find(" Die Datenbasis ist inconsistent! PROGRAMM BEENDET !"), std::string::npos);
  EXPECT_EQ(p.at(1), p.uncutAt(1)) << "nothing moved";
}
