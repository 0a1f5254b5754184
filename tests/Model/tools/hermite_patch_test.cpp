// Hermite quadrilaterals of the smoothed tool surface: derivatives against central
// differences, the bilinear inverse on random convex quadrilaterals and its branches,
// the projection's stopping rules, and the straight construction of a triangle.
#include "Model/tools/hermite_patch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "support/stop_capture.h"

namespace kovran::tools {
namespace {

using V = std::array<double, 3>;

V sub(const double* a, const double* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V cross(const V& a, const V& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V unitOf(V a) {
  const double r = std::sqrt(dot(a, a));
  return {a[0] / r, a[1] / r, a[2] / r};
}
void put(double* d, const V& v) { d[0] = v[0], d[1] = v[1], d[2] = v[2]; }

// A curved patch over the unit square: corners lifted, lengths off the edge lengths,
// tangents tilted from the chords, corner normals off the face normal.
HermiteQuad curvedQuad(double bend = 0.3) {
  HermiteQuad q{};
  const V c[4] = {{0, 0, 0}, {1, 0, bend * 0.2}, {1.1, 1, bend * 0.5}, {0, 0.9, bend * 0.1}};
  for (int k = 0; k < 4; ++k) put(q.c[k], c[k]);
  q.len[0] = 1.07, q.len[1] = 1.11, q.len[2] = 1.13, q.len[3] = 0.93;
  const V t[8] = {{1, 0, bend},        {0, 1, bend * 0.5},  {1, 0.1, -bend},       {0.05, 1, bend},
                  {1, 0, -bend * 0.7}, {0, 1, -bend * 0.4}, {1, -0.1, bend * 0.6}, {0.1, 1, -bend * 0.3}};
  for (int k = 0; k < 8; ++k) put(q.t[k], unitOf(t[k]));
  const V n[4] = {{-0.2, -0.1, 1}, {0.1, -0.2, 1}, {0.2, 0.1, 1}, {-0.1, 0.2, 1}};
  for (int k = 0; k < 4; ++k) put(q.n[k], unitOf(n[k]));
  return q;
}

// Unit square, straight unit tangents, normals +z.
HermiteQuad flatSquare() {
  HermiteQuad q{};
  const V c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int k = 0; k < 4; ++k) put(q.c[k], c[k]), put(q.n[k], {0, 0, 1});
  for (int k = 0; k < 4; ++k) q.len[k] = 1.0;
  for (int k = 0; k < 4; ++k) put(q.t[2 * k], {1, 0, 0}), put(q.t[2 * k + 1], {0, 1, 0});
  return q;
}

V pointAt(const HermiteQuad& q, double xi, double eta) {
  double x[3], u[3], w[3], n[3];
  RPQVEC(q, xi, eta, x, u, w, n);
  return {x[0], x[1], x[2]};
}

TEST(HermitePatch, DerivativesAndNormalEqualCentralDifferences) {
  const HermiteQuad q = curvedQuad();
  const double h = 1e-6;
  for (const auto& [xi, eta] : {std::pair{0.0, 0.0}, {0.3, 0.7}, {0.5, 0.5}, {0.9, 0.1}, {1.0, 1.0}}) {
    double x[3], u[3], w[3], n[3];
    RPQVEC(q, xi, eta, x, u, w, n);
    const V a = pointAt(q, xi + h, eta), b = pointAt(q, xi - h, eta);
    const V c = pointAt(q, xi, eta + h), d = pointAt(q, xi, eta - h);
    const V dxi = {(a[0] - b[0]) / (2 * h), (a[1] - b[1]) / (2 * h), (a[2] - b[2]) / (2 * h)};
    const V deta = {(c[0] - d[0]) / (2 * h), (c[1] - d[1]) / (2 * h), (c[2] - d[2]) / (2 * h)};
    const V fu = unitOf(dxi), fw = unitOf(deta), fn = unitOf(cross(dxi, deta));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(u[k], fu[k], 1e-6) << xi << " " << eta;
      EXPECT_NEAR(w[k], fw[k], 1e-6) << xi << " " << eta;
      EXPECT_NEAR(n[k], fn[k], 1e-6) << xi << " " << eta;
    }
  }
  // The corners and the edge curves are the Hermite edges.
  for (int k = 0; k < 4; ++k) {
    const double pr[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const V x = pointAt(q, pr[k][0], pr[k][1]);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(x[c], q.c[k][c], 1e-15);
  }
  const V m = pointAt(q, 0.5, 0.0);
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(m[c], (q.c[0][c] + q.c[1][c]) / 2 + q.len[0] * (q.t[0][c] - q.t[2][c]) / 8, 1e-15);
}

TEST(HermitePatch, MidLinesOfAStraightRectangle) {
  HermiteQuad q = flatSquare();
  for (int k : {1, 2}) q.c[k][0] = 2.0;  // 2 x 1
  q.len[0] = q.len[2] = 2.0;
  double ml[2];
  MITLAE(q, ml);
  EXPECT_NEAR(ml[0], 2.0, 1e-14);
  EXPECT_NEAR(ml[1], 1.0, 1e-14);
}

void bilinear(const double a[2], const double b[2], const double c[2], double xi, double eta, double p[2]) {
  for (int k = 0; k < 2; ++k) p[k] = xi * a[k] + eta * b[k] + xi * eta * c[k];
}

TEST(HermitePatch, BilinearInverseOfRandomConvexQuadrilaterals) {
  std::mt19937 gen(56);
  std::uniform_real_distribution<double> r(-0.3, 0.3), s(0.0, 1.0);
  int tested = 0;
  while (tested < 500) {
    // Corners around the unit square, kept when convex (positive turns).
    const double q[4][2] = {
        {r(gen), r(gen)}, {1 + r(gen), r(gen)}, {1 + r(gen), 1 + r(gen)}, {r(gen), 1 + r(gen)}};
    bool convex = true;
    for (int k = 0; k < 4; ++k) {
      const double* a = q[k];
      const double* b = q[(k + 1) % 4];
      const double* c = q[(k + 2) % 4];
      convex = convex && (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) > 0.05;
    }
    if (!convex) continue;
    const double a[2] = {q[1][0] - q[0][0], q[1][1] - q[0][1]}, b[2] = {q[3][0] - q[0][0], q[3][1] - q[0][1]};
    const double c[2] = {q[2][0] - q[0][0] - a[0] - b[0], q[2][1] - q[0][1] - a[1] - b[1]};
    const double xi0 = s(gen), eta0 = s(gen);
    double p[2], xi = -7, eta = -7;
    bilinear(a, b, c, xi0, eta0, p);
    int32_t code = 9;
    BILUMK(a, b, c, p, xi, eta, code);
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(xi, xi0, 1e-10);
    EXPECT_NEAR(eta, eta0, 1e-10);
    ++tested;
  }
}

TEST(HermitePatch, BilinearInverseBranches) {
  struct Case {
    const char* what;
    double a[2], b[2], c[2], p[2];
    int32_t code;
    double xi, eta;
  };
  const Case cases[] = {
      // A parallelogram (C = 0): the linear branch.
      {"parallelogram", {2, 0}, {0.5, 1}, {0, 0}, {1.25, 0.5}, 0, 0.5, 0.5},
      // Roots 1.5 and -0.5, both with eta inside: the excess ties, the second root wins.
      {"tie", {1, 0}, {0, 1}, {-2.5, 1}, {0.75, 0.5}, 0, -0.5, 1.0},
      // No real root.
      {"negative discriminant", {1, 0}, {0, 1}, {1, 1}, {-5, -5}, -1, -7, -7},
      // A degenerate map: l = o = 0 has no xi (no division by zero).
      {"no coefficient", {1, 0}, {0, 0}, {2, 0}, {1, 0}, 1, -7, -7},
  };
  for (const Case& c : cases) {
    double xi = -7, eta = -7;
    int32_t code = 9;
    BILUMK(c.a, c.b, c.c, c.p, xi, eta, code);
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_DOUBLE_EQ(xi, c.xi) << c.what;
    EXPECT_DOUBLE_EQ(eta, c.eta) << c.what;
  }
}

TEST(HermitePatch, InsideTestOfAQuadrilateral) {
  const HermiteQuad q = flatSquare();
  struct Case {
    V x;
    bool outside;
    double xi, eta, measure;
  };
  const Case cases[] = {{{0.25, 0.75, 3}, false, 0.25, 0.75, 5.0},
                        {{1.5, 0.5, -1}, true, 1.5, 0.5, -0.5},
                        {{-0.25, 1.5, 0}, true, -0.25, 1.5, -0.75}};
  for (const Case& c : cases) {
    double xi = 0, eta = 0, measure = 5.0;
    bool outside = !c.outside;
    INEXPQ(c.x.data(), q, xi, eta, measure, outside);
    EXPECT_EQ(outside, c.outside);
    EXPECT_NEAR(xi, c.xi, 1e-15);
    EXPECT_NEAR(eta, c.eta, 1e-15);
    EXPECT_NEAR(measure, c.measure, 1e-15);
  }
}

struct Projection {
  double sdist, limit;
  int32_t count;
  double xi, eta;
};

Projection project(const V& x, double xi, double eta, int32_t maxIter, double preset, int32_t mode = 0,
                   const V& w = {0, 0, 1}, const HermiteQuad& patch = curvedQuad()) {
  HermiteQuad q = patch;
  Projection r{preset, 1e10, 0, xi, eta};
  double foot[3], n[3], t[3], frame[9] = {w[0], w[1], w[2]};
  PRJVIE(x.data(), q, r.xi, r.eta, foot, n, t, r.sdist, r.limit, frame, maxIter, r.count, mode);
  return r;
}

// X at height H along the normal of the patch point (XI, ETA).
V above(double xi, double eta, double h) {
  double x[3], u[3], w[3], n[3];
  RPQVEC(curvedQuad(), xi, eta, x, u, w, n);
  return {x[0] + h * n[0], x[1] + h * n[1], x[2] + h * n[2]};
}

TEST(HermitePatch, ProjectionStops) {
  const V x = above(0.3, 0.6, 0.05);
  // One iteration: one evaluation at the start.
  EXPECT_EQ(project(x, 0.5, 0.5, 1, 0.0).count, 1);
  // Two: at most one subdivision.
  EXPECT_EQ(project(x, 0.5, 0.5, 2, 0.0).count, 2);
  const Projection full = project(x, 0.5, 0.5, 500, 0.0);
  EXPECT_GT(full.count, 2);
  EXPECT_NEAR(full.sdist, 0.05, 1e-3);
  // A preset within 1/10000 of the first distance stops after one evaluation.
  const double first = project(x, 0.5, 0.5, 1, 0.0).sdist;
  EXPECT_EQ(project(x, 0.5, 0.5, 500, first * (1 + 5e-5)).count, 1);
  EXPECT_GT(project(x, 0.5, 0.5, 500, first * (1 + 5e-4)).count, 1);
  // On the surface: |d| below the single-precision 1.0E-4 stops at once; the
  // double-precision 1e-4 is not the bound.
  EXPECT_EQ(project(above(0.3, 0.6, 9.9999e-5), 0.3, 0.6, 500, 0.0).count, 1);
  EXPECT_GT(project(above(0.3, 0.6, 9.99999990e-5), 0.3, 0.6, 500, 0.0).count, 1);
  // A flat patch whose corner normals agree with the surface: one evaluation.
  EXPECT_EQ(project({0.3, 0.4, 0.5}, 0.5, 0.5, 500, 0.0, 0, {0, 0, 1}, flatSquare()).count, 1);
  // Beyond the distance limit: one evaluation.
  HermiteQuad q = curvedQuad();
  double foot[3], n[3], t[3], frame[9] = {};
  double xi = 0.5, eta = 0.5, sdist = 0.0, limit = 0.01;
  int32_t count = 0;
  PRJVIE(x.data(), q, xi, eta, foot, n, t, sdist, limit, frame, 500, count, 0);
  EXPECT_EQ(count, 1);
  EXPECT_GT(sdist, 0.01);
}

TEST(HermitePatch, StartOutsideTheGraceSquareAllowsThreeIterations) {
  // Far off the right edge: the quadrants' coordinates lie beyond 1.2.
  const V x = {3.0, 0.3, 0.4};
  EXPECT_EQ(project(x, 0.9, 0.9, 500, 0.0).count, 2);
  EXPECT_EQ(project(x, 1.15, 0.9, 500, 0.0).count, 4);
  EXPECT_EQ(project(x, 0.9, -0.15, 500, 0.0).count, 4);
}

TEST(HermitePatch, DirectionAlmostInThePlaneSetsTheLimit) {
  const V x = above(0.4, 0.4, 0.1);
  double pt[3], u[3], w[3], n[3];
  RPQVEC(curvedQuad(), 0.4, 0.4, pt, u, w, n);
  // Cosine with the foot normal just below 0.087156 (the start's foot is that point).
  const V t = unitOf({u[0], u[1], u[2]});
  const double c = 0.0871;
  const V dir = {c * n[0] + std::sqrt(1 - c * c) * t[0], c * n[1] + std::sqrt(1 - c * c) * t[1],
                 c * n[2] + std::sqrt(1 - c * c) * t[2]};
  const Projection r = project(x, 0.4, 0.4, 500, 0.25, -9, dir);
  EXPECT_EQ(r.limit, 1.0);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.sdist, 0.25);
  // Along the normal itself: the distance along w.
  const Projection s = project(x, 0.4, 0.4, 1, 0.0, -9, {n[0], n[1], n[2]});
  EXPECT_EQ(s.limit, 1e10);
  EXPECT_NEAR(s.sdist, 0.1, 1e-12);
}

// A flat triangle with straight edges: tangents the unit edge directions, lengths the
// edge lengths, corner normals the face normal.
CurvedTriangle straightTriangle(const V& p1, const V& p2, const V& p3) {
  CurvedTriangle t{};
  put(t.p[0], p1), put(t.p[1], p2), put(t.p[2], p3);
  const V e1 = sub(t.p[1], t.p[0]), e2 = sub(t.p[2], t.p[1]), e3 = sub(t.p[2], t.p[0]);
  const V n = unitOf(cross(e1, e3));
  for (int k = 0; k < 3; ++k) put(t.n[k], n);
  put(t.normal, n);
  t.len[0] = std::sqrt(dot(e1, e1)), t.len[1] = std::sqrt(dot(e2, e2)), t.len[2] = std::sqrt(dot(e3, e3));
  put(t.k[0], unitOf(e1)), put(t.k[2], unitOf(e1));
  put(t.k[3], unitOf(e2)), put(t.k[5], unitOf(e2));
  put(t.k[1], unitOf(e3)), put(t.k[4], unitOf(e3));
  return t;
}

TEST(HermitePatch, StraightTriangleReproducesTheStraightConstruction) {
  const CurvedTriangle t = straightTriangle({0.1, 0.2, 0.3}, {2.0, 0.4, 0.9}, {0.7, 1.8, -0.2});
  const V n = {t.normal[0], t.normal[1], t.normal[2]};
  MidEdge mid[3];
  RPQTRI(t, mid);
  double m12[3], m23[3], m13[3], g[3], ng[3];
  triangleCentre(t, m12, m23, m13, g);
  centreNormal(mid, ng);
  const double* ms[3] = {m23, m13, m12};  // the order of the records
  for (int k = 0; k < 3; ++k) {
    const double* c = t.p[k];  // opposite corner of record k
    const V cm = sub(c, ms[k]);
    EXPECT_NEAR(mid[k].medianLength, std::sqrt(dot(cm, cm)) / 3, 1e-14) << k;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(mid[k].normal[i], n[i], 1e-14) << k;
      EXPECT_NEAR(mid[k].cross[i], unitOf(cm)[i], 1e-14) << k;
      EXPECT_NEAR(mid[k].median[i], -unitOf(cm)[i], 1e-14) << k;
      EXPECT_NEAR(g[i], (t.p[0][i] + t.p[1][i] + t.p[2][i]) / 3, 1e-15);
    }
  }
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(ng[i], n[i], 1e-14);
  const V e3 = unitOf(sub(t.p[2], t.p[0]));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(mid[1].edge[i], e3[i], 1e-14);
  // The sub-patches are the straight quadrilaterals (previous mid-point, corner, next
  // mid-point, centre): they tile the triangle, each point in exactly one.
  HermiteQuad q[3];
  const double* corners[3][4] = {{m13, t.p[0], m12, g}, {m12, t.p[1], m23, g}, {m23, t.p[2], m13, g}};
  for (int k = 0; k < 3; ++k) {
    subPatch(t, mid, m12, m23, m13, g, ng, k + 1, q[k]);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 3; ++i) EXPECT_EQ(q[k].c[j][i], corners[k][j][i]);
    // Edges straight and at uniform speed: the patch's edge mid-points are the chords'.
    const double pr[4][2] = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
    const int ends[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
    for (int e = 0; e < 4; ++e) {
      const V x = pointAt(q[k], pr[e][0], pr[e][1]);
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(x[i], (q[k].c[ends[e][0]][i] + q[k].c[ends[e][1]][i]) / 2, 1e-14) << k << e;
    }
  }
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int s = 0; s < 300; ++s) {
    double a = u(gen), b = u(gen);
    if (a + b > 1) a = 1 - a, b = 1 - b;
    V x;
    for (int i = 0; i < 3; ++i)
      x[size_t(i)] = t.p[0][i] + a * (t.p[1][i] - t.p[0][i]) + b * (t.p[2][i] - t.p[0][i]);
    int inside = 0;
    for (int k = 0; k < 3; ++k) {
      double xi = 0, eta = 0, measure = 0;
      bool outside;
      INEXPQ(x.data(), q[k], xi, eta, measure, outside);
      inside += !outside;
    }
    EXPECT_EQ(inside, 1) << a << " " << b;
  }
}

// A mid-edge vector of no length stops with error 66, or with ZERO given only sets it.
TEST(HermitePatch, AZeroMidEdgeVectorStopsUnlessAskedToReport) {
  CurvedTriangle t = straightTriangle({0.1, 0.2, 0.3}, {2.0, 0.4, 0.9}, {0.7, 1.8, -0.2});
  t.len[1] = t.len[2];
  for (int c = 0; c < 3; ++c) t.k[3][c] = -t.k[1][c];  // M12's cross tangent (k1 + k3) / 2 = 0
  MidEdge mid[3];
  bool zero = false;
  EXPECT_EQ(test::stopStatusOf([&] { RPQTRI(t, mid, &zero); }), -1);
  EXPECT_TRUE(zero);
  EXPECT_EQ(test::stopStatusOf([&] { RPQTRI(t, mid); }), 6);
  const CurvedTriangle straight = straightTriangle({0.1, 0.2, 0.3}, {2.0, 0.4, 0.9}, {0.7, 1.8, -0.2});
  double ng[3];
  zero = false;
  RPQTRI(straight, mid, &zero);
  centreNormal(mid, ng, &zero);
  EXPECT_FALSE(zero);
}

TEST(HermitePatch, FlatTriangleTest) {
  const CurvedTriangle t = straightTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    V x;
    double tol;
    bool outside;
  };
  const Case cases[] = {{{0.2, 0.2, 5}, 0.0, false},     {{0.5, 0.0, 0}, 0.0, false},
                        {{0.5, -0.0004, 0}, 0.0, true},  {{0.5, -0.0004, 0}, -1e-3, false},
                        {{0.5, -0.002, 0}, -1e-3, true}, {{0.6, 0.6, 0}, 0.0, true}};
  for (const Case& c : cases) {
    double measure = 0;
    bool outside = !c.outside;
    INEXPT(c.x.data(), t, measure, outside, c.tol);
    EXPECT_EQ(outside, c.outside) << c.x[0] << " " << c.x[1];
  }
  double measure;
  bool outside;
  const V centre = {1.0 / 3, 1.0 / 3, 0};
  INEXPT(centre.data(), t, measure, outside, 0.0);
  EXPECT_NEAR(measure, 1.0 / 3, 1e-15);
}

}  // namespace
}  // namespace kovran::tools
