// Distance from one smoothed tool patch: straight edges give the plane distance and the
// face frame; a faceted cylinder with arc tangents gives the distance from the cylinder;
// the modes' outside rules and the grid filter's bulge.
#include "Driver/contact/smoothed_projection.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace kovran::contact {
namespace {

using V = std::array<double, 3>;
using tools::PatchSurfaceFields;

double dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V cross(const V& a, const V& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V minus(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double norm(const V& a) { return std::sqrt(dot(a, a)); }
V unitOf(const V& a) {
  const double r = norm(a);
  return {a[0] / r, a[1] / r, a[2] / r};
}

// Patch fields held in vectors, laid out as the data fields are.
struct Patches {
  int32_t napat, napatv = 0;
  std::vector<V> points, normals;
  std::vector<std::array<int32_t, 3>> tris;
  std::vector<std::array<double, 3>> len;
  std::vector<std::array<V, 6>> k;
  std::vector<int32_t> flat, pair;
  std::vector<double> planes, pts, nrm, lengths, tangents;
  std::vector<int32_t> corners;

  PatchSurfaceFields view() {
    napat = int32_t(tris.size());
    const size_t np = points.size(), nf = tris.size();
    pts.assign(3 * np, 0), nrm.assign(3 * np, 0), planes.assign(16 * nf, 0), corners.assign(3 * nf, 0);
    lengths.assign(3 * nf, 0), tangents.assign(18 * nf, 0);
    for (size_t i = 0; i < np; ++i)
      for (size_t c = 0; c < 3; ++c) pts[c * np + i] = points[i][c], nrm[c * np + i] = normals[i][c];
    for (size_t p = 0; p < nf; ++p) {
      const V a = points[size_t(tris[p][0] - 1)], b = points[size_t(tris[p][1] - 1)],
              c = points[size_t(tris[p][2] - 1)];
      const V n = unitOf(cross(minus(b, a), minus(c, a)));
      for (size_t j = 0; j < 3; ++j) planes[j * 4 * nf + p] = n[j], corners[j * nf + p] = tris[p][j];
      planes[3 * 4 * nf + p] = dot(n, a);
      for (size_t e = 0; e < 3; ++e) lengths[e * nf + p] = len[p][e];
      for (size_t m = 0; m < 6; ++m)
        for (size_t j = 0; j < 3; ++j) tangents[j * 6 * nf + m * nf + p] = k[p][m][j];
    }
    PatchSurfaceFields f;
    f.napat = napat, f.napatv = napatv;
    f.planes = planes.data(), f.ldPlanes = int64_t(4 * nf);
    f.corners = corners.data();
    f.points = pts.data(), f.ldPoints = int64_t(np);
    f.normals20 = f.normals21 = nrm.data(), f.ldNormals = int64_t(np);
    f.lengths = lengths.data(), f.tangents = tangents.data(), f.flatPatch = flat.data();
    f.pairFlag = pair.data();
    return f;
  }
};

// One triangle with straight edges: unit edge tangents, edge lengths, the face normal
// at the corners (PatchI100 1).
Patches straight(const V& p1, const V& p2, const V& p3) {
  Patches s;
  s.points = {p1, p2, p3};
  const V n = unitOf(cross(minus(p2, p1), minus(p3, p1)));
  s.normals = {n, n, n};
  s.tris = {{1, 2, 3}};
  const V e1 = minus(p2, p1), e2 = minus(p3, p2), e3 = minus(p3, p1);
  s.len = {{norm(e1), norm(e2), norm(e3)}};
  s.k = {{unitOf(e1), unitOf(e3), unitOf(e1), unitOf(e2), unitOf(e3), unitOf(e2)}};
  s.flat = {1};
  s.pair = {0};
  return s;
}

// The facet of angle PHI and width W of a cylinder of radius R about the y axis, split
// into a pair: arc edges with tangents of the circle and L = 4R·tan(PHI/4), straight
// edges along the axis, radial point normals.
Patches cylinder(double r, double phi, double w, bool pair = true) {
  Patches s;
  const double a = -phi / 2, b = phi / 2;
  auto at = [&](double t, double y) { return V{r * std::sin(t), y, r * std::cos(t)}; };
  auto radial = [&](double t) { return V{std::sin(t), 0, std::cos(t)}; };
  auto arc = [&](double t) { return V{std::cos(t), 0, -std::sin(t)}; };
  s.points = {at(a, 0), at(b, 0), at(b, w), at(a, w)};
  s.normals = {radial(a), radial(b), radial(b), radial(a)};
  const double l = 4 * r * std::tan(phi / 4);
  const V y = {0, 1, 0}, my = {0, -1, 0};
  const V d1 = unitOf(minus(s.points[2], s.points[0])), d2 = unitOf(minus(s.points[0], s.points[2]));
  const double diag = norm(minus(s.points[2], s.points[0]));
  s.tris = {{1, 2, 3}, {3, 4, 1}};
  s.len = {{l, w, diag}, {l, w, diag}};
  const V ta = arc(a), tb = arc(b);
  s.k = {{ta, d1, tb, y, d1, y}, {V{-tb[0], -tb[1], -tb[2]}, d2, V{-ta[0], -ta[1], -ta[2]}, my, d2, my}};
  s.flat = {0, 0};
  s.pair = pair ? std::vector<int32_t>{1, -1} : std::vector<int32_t>{0, 0};
  s.napatv = pair ? 1 : 0;
  return s;
}

struct Result {
  double sdist, limit;
  std::array<double, 9> frame;
  int32_t iterations;
};

Result measure(const PatchSurfaceFields& f, int32_t patch, const V& x, int32_t mode, int32_t ncontp = 500,
               double preset = -123.0, std::array<double, 9> frame = {}) {
  Result r{preset, 1e10, frame, -1};
  FMTRAN(f, ncontp, 1e-3, 7, patch, x.data(), r.sdist, r.limit, r.frame.data(), mode, r.iterations);
  return r;
}

TEST(SmoothedProjection, StraightEdgesGiveThePlaneDistanceAndTheFaceFrame) {
  const V p1 = {0.1, 0.2, 0.3}, p2 = {2.0, 0.4, 0.9}, p3 = {0.7, 1.8, -0.2};
  Patches s = straight(p1, p2, p3);
  const PatchSurfaceFields f = s.view();
  const V n = unitOf(cross(minus(p2, p1), minus(p3, p1)));
  for (const double h : {0.4, -0.25, 0.0}) {
    for (const auto& [a, b] : {std::pair{0.2, 0.3}, {0.6, 0.1}, {0.05, 0.9}}) {
      V x;
      for (int c = 0; c < 3; ++c)
        x[size_t(c)] = p1[size_t(c)] + a * (p2[size_t(c)] - p1[size_t(c)]) +
                       b * (p3[size_t(c)] - p1[size_t(c)]) + h * n[size_t(c)];
      for (int32_t mode : {-1, 0, 1}) {
        for (int32_t ncontp : {1, 2, 8, 500}) {
          const Result r = measure(f, 1, x, mode, ncontp);
          EXPECT_NEAR(r.sdist, h, 1e-12) << mode << " " << ncontp;
          if (mode != 1) continue;
          const V fn = {r.frame[0], r.frame[1], r.frame[2]}, t1 = {r.frame[3], r.frame[4], r.frame[5]},
                  t2 = {r.frame[6], r.frame[7], r.frame[8]};
          for (int c = 0; c < 3; ++c) EXPECT_NEAR(fn[size_t(c)], n[size_t(c)], 1e-12);
          EXPECT_NEAR(norm(t1), 1.0, 1e-14);
          EXPECT_NEAR(dot(t1, n), 0.0, 1e-12);
          const V e = cross(fn, t1);
          for (int c = 0; c < 3; ++c) EXPECT_NEAR(t2[size_t(c)], e[size_t(c)], 1e-14);
        }
      }
    }
  }
}

TEST(SmoothedProjection, FacetedCylinderWithArcTangentsApproachesTheCylinder) {
  const double r = 2.0, h = 0.05;
  for (int32_t ncontp : {1, 2, 8, 500}) {
    double previous = 1e10;
    for (const double phi : {0.8, 0.4, 0.2, 0.1}) {
      Patches s = cylinder(r, phi, 0.5);
      const PatchSurfaceFields f = s.view();
      double worst = 0.0;
      for (const double t : {-0.3, -0.1, 0.05, 0.2, 0.4})
        for (const double y : {0.1, 0.3}) {
          const V x = {(r + h) * std::sin(t * phi), y, (r + h) * std::cos(t * phi)};
          for (int32_t patch : {1, 2}) {
            const Result res = measure(f, patch, x, 0, ncontp);
            worst = std::max(worst, std::abs(res.sdist - h));
          }
        }
      EXPECT_LT(worst, previous) << ncontp << " " << phi;
      previous = worst;
    }
    // The projection stops once the quadrant's normals agree within 0.9999: the foot
    // error, and with it the distance error, shrinks with the square of the angle.
    EXPECT_LT(previous, 2e-6) << ncontp;
  }
}

TEST(SmoothedProjection, APairIsProjectedEvenOutsideItsQuadrilateral) {
  Patches s = cylinder(2.0, 0.4, 0.5);
  const PatchSurfaceFields f = s.view();
  const V x = {0.1, 0.7, 2.1};  // beyond the straight edge y = 0.5
  const Result r = measure(f, 1, x, 0);
  EXPECT_NE(r.sdist, -123.0);
  EXPECT_GT(r.iterations, 0);
  // Mode -2 runs the full projection for a pair.
  const Result g = measure(f, 1, {0.1, 0.25, 2.1}, -2, 500, 0.1, {1.0});
  EXPECT_EQ(g.frame[0], 1.0);
  EXPECT_GT(g.iterations, 0);
  EXPECT_NEAR(g.sdist, std::hypot(0.1, 2.1) - 2.0, 1e-5);  // the height above the cylinder
}

TEST(SmoothedProjection, OutsideTheFlatTriangle) {
  Patches s = cylinder(2.0, 0.4, 0.5, false);  // single curved triangles
  const PatchSurfaceFields f = s.view();
  const V out = {0.5, 0.2, 2.05};  // beyond edge 1-2's side (x > R sin 0.2)
  // Mode 1: the frame cleared, the preset kept.
  const Result a = measure(f, 1, out, 1, 500, 0.3, {5, 5, 5, 5, 5, 5, 5, 5, 5});
  EXPECT_EQ(a.sdist, 0.3);
  for (double v : a.frame) EXPECT_EQ(v, 0.0);
  // Mode -1: nothing written.
  EXPECT_EQ(measure(f, 1, out, -1, 500, 0.3).sdist, 0.3);
  // Mode -2: FRAME(1) := 0 beyond EPS3; within it the bulge is subtracted.
  const Result g = measure(f, 1, out, -2, 500, 0.3, {1.0});
  EXPECT_EQ(g.frame[0], 0.0);
  EXPECT_EQ(g.sdist, 0.3);
}

TEST(SmoothedProjection, OverTheFlatTriangleButInNoSubPatch) {
  // Edge 1's tangents turned into the plane towards P3: its mid-point moves inwards, and a
  // point just inside the flat edge lies in none of the three sub-patches.
  Patches s = straight({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const double a = 0.5;
  s.k[0][0] = {std::cos(a), std::sin(a), 0}, s.k[0][2] = {std::cos(a), -std::sin(a), 0};
  const PatchSurfaceFields f = s.view();
  EXPECT_EQ(measure(f, 1, {0.5, 0.03, 0.1}, -1, 500, 0.3).sdist, 0.3);
  EXPECT_EQ(measure(f, 1, {0.5, 0.03, 0.1}, -1, 500, 0.3).iterations, 0);
  // Further in, the projection runs.
  EXPECT_NEAR(measure(f, 1, {0.3, 0.3, 0.1}, -1, 500, 0.3).sdist, 0.1, 1e-12);
}

TEST(SmoothedProjection, GridFilterLowersBySingleTrianglesBulge) {
  Patches s = cylinder(2.0, 0.4, 0.5, false);
  const PatchSurfaceFields f = s.view();
  // G of patch 1 from its definition, its height above the flat triangle.
  const V p1 = s.points[0], p2 = s.points[1], p3 = s.points[2];
  V g;
  for (size_t c = 0; c < 3; ++c) {
    const auto& k = s.k[0];
    const auto& l = s.len[0];
    g[c] = (p1[c] + p2[c] + p3[c] +
            ((k[0][c] - k[2][c]) * l[0] + (k[3][c] - k[5][c]) * l[1] + (k[1][c] - k[4][c]) * l[2]) / 4) /
           3;
  }
  const V n = unitOf(cross(minus(p2, p1), minus(p3, p1)));
  const double bulge = std::abs(dot(minus(g, p1), n));
  EXPECT_GT(bulge, 1e-3);
  V x;
  for (size_t c = 0; c < 3; ++c) x[c] = (p1[c] + p2[c] + p3[c]) / 3 + 0.2 * n[c];
  const Result r = measure(f, 1, x, -2, 2, 0.2, {1.0});
  EXPECT_EQ(r.frame[0], 1.0);
  EXPECT_EQ(r.iterations, 0);
  EXPECT_DOUBLE_EQ(r.sdist, 0.2 - 2 * bulge);
}

TEST(SmoothedProjection, CurvedTriangleFindsTheFootOfASurfacePoint) {
  Patches s = cylinder(2.0, 0.6, 0.5, false);
  const PatchSurfaceFields f = s.view();
  // Points at height h over the smoothed patch: its value at a sub-patch point.
  tools::CurvedTriangle t;
  tools::DREKOO(f, 1, t);
  tools::MidEdge mid[3];
  tools::RPQTRI(t, mid);
  double m12[3], m23[3], m13[3], g[3], ng[3];
  tools::triangleCentre(t, m12, m23, m13, g);
  tools::centreNormal(mid, ng);
  for (int32_t k = 1; k <= 3; ++k) {
    tools::HermiteQuad q;
    tools::subPatch(t, mid, m12, m23, m13, g, ng, k, q);
    double x[3], u[3], w[3], n[3];
    tools::RPQVEC(q, 0.6, 0.4, x, u, w, n);
    for (const double h : {0.02, -0.01}) {
      const V p = {x[0] + h * n[0], x[1] + h * n[1], x[2] + h * n[2]};
      const Result r = measure(f, 1, p, 1, 500);
      // Within what the normal-agreement stop leaves on a facet of 0.6 rad: a foot off
      // by some 0.01 rad, a distance off by about R/2 times its square.
      EXPECT_NEAR(r.sdist, h, 2e-4) << k;
      EXPECT_GT(r.iterations, 1);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(r.frame[size_t(c)], n[c], 0.02) << k;
      // One evaluation only: the start's foot.
      const Result one = measure(f, 1, p, 0, 1);
      EXPECT_EQ(one.iterations, 1);
    }
  }
}

TEST(SmoothedProjection, AlmostTangentDirectionSetsTheLimit) {
  Patches s = straight({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const PatchSurfaceFields f = s.view();
  const double c = 0.087;  // cosine with +z
  const Result r = measure(f, 1, {0.2, 0.2, 0.5}, -9, 500, 0.7, {std::sqrt(1 - c * c), 0, c});
  EXPECT_EQ(r.limit, 1.0);
  EXPECT_EQ(r.sdist, 0.7);
  // A steeper direction: the distance along it; outside the triangle the nearest
  // sub-patch serves.
  const Result d = measure(f, 1, {0.2, 0.2, 0.5}, -9, 500, 0.7, {0.6, 0, 0.8});
  EXPECT_NEAR(d.sdist, 0.5 / 0.8, 1e-12);
  const Result o = measure(f, 1, {1.5, 1.5, 0.5}, -9, 500, 0.7, {0, 0, 1});
  EXPECT_NEAR(o.sdist, 0.5, 1e-12);
}

}  // namespace
}  // namespace kovran::contact
