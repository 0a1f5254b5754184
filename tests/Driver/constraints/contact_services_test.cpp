// Face weights of the deformable contact: partitions of one that reproduce the projected
// point on random convex quadrilaterals and triangles, the corners and the centre, the
// linear branch of a parallelogram, and faces without coordinates.
#include "Driver/constraints/contact_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kovran;

namespace {

// A rotation of the plane z = 0 into a general position.
struct Frame {
  double e[3][3];
  double o[3] = {0.3, -1.2, 2.5};
  explicit Frame(double a) {
    const double c = std::cos(a), s = std::sin(a), c2 = std::cos(0.7), s2 = std::sin(0.7);
    const double r[3][3] = {{c, -s * c2, s * s2}, {s, c * c2, -c * s2}, {0, s2, c2}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) e[i][j] = r[j][i];  // e[k] is the image of axis k
  }
  void place(double x, double y, double z, double p[3]) const {
    for (int j = 0; j < 3; ++j) p[j] = o[j] + x * e[0][j] + y * e[1][j] + z * e[2][j];
  }
};

// A random convex quadrilateral: four angles around a centre, radii in [0.5, 1.5].
void convexQuad(std::mt19937& gen, double x[4], double y[4]) {
  std::uniform_real_distribution<double> r(0.5, 1.5), a(-0.5, 0.5);
  for (int k = 0; k < 4; ++k) {
    const double t = (k + 0.5 * a(gen)) * M_PI / 2, rr = r(gen);
    x[k] = rr * std::cos(t), y[k] = rr * std::sin(t);
  }
}

bool convex(const double x[4], const double y[4]) {
  for (int k = 0; k < 4; ++k) {
    const int a = (k + 1) % 4, b = (k + 2) % 4;
    if ((x[a] - x[k]) * (y[b] - y[a]) - (y[a] - y[k]) * (x[b] - x[a]) <= 0) return false;
  }
  return true;
}

}  // namespace

TEST(FaceWeights, QuadrilateralWeightsSumToOneAndReproduceTheProjectedPoint) {
  std::mt19937 gen(55);
  std::uniform_real_distribution<double> u(0.05, 0.95), h(-0.3, 0.3);
  int tried = 0;
  for (int rep = 0; tried < 200; ++rep) {
    double x[4], y[4];
    convexQuad(gen, x, y);
    if (!convex(x, y)) continue;
    ++tried;
    const Frame fr(0.1 * rep);
    double p[4][3];
    for (int k = 0; k < 4; ++k) fr.place(x[k], y[k], 0, p[k]);
    // A point inside: the bilinear image of random (xi, eta), lifted off the face.
    const double xi = 2 * u(gen) - 1, eta = 2 * u(gen) - 1;
    const double N[4] = {(1 - xi) * (1 - eta) / 4, (1 + xi) * (1 - eta) / 4, (1 + xi) * (1 + eta) / 4,
                         (1 - xi) * (1 + eta) / 4};
    double sx = 0, sy = 0;
    for (int k = 0; k < 4; ++k) sx += N[k] * x[k], sy += N[k] * y[k];
    double s[3];
    fr.place(sx, sy, h(gen), s);
    double w[4];
    ASSERT_TRUE(GKL4E(w, fr.e[2], s, p[0], p[1], p[2], p[3]));
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0, 1e-13);
    double q[3];
    fr.place(sx, sy, 0, q);
    for (int j = 0; j < 3; ++j) {
      double r = 0;
      for (int k = 0; k < 4; ++k) r += w[k] * p[k][j];
      EXPECT_NEAR(r, q[j], 1e-12) << rep;
    }
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(w[k], N[k], 1e-11);
    // The planar form with its own corner order gives the same weights.
    const double xp[4] = {x[0], x[1], x[3], x[2]}, yp[4] = {y[0], y[1], y[3], y[2]};
    double wp[4];
    ASSERT_TRUE(GKL4EP(xp, yp, sx, sy, wp));
    EXPECT_NEAR(wp[0], N[0], 1e-11);
    EXPECT_NEAR(wp[1], N[1], 1e-11);
    EXPECT_NEAR(wp[2], N[3], 1e-11);
    EXPECT_NEAR(wp[3], N[2], 1e-11);
  }
}

TEST(FaceWeights, TriangleWeightsAreTheAreaCoordinatesOfTheProjection) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> c(-1, 1), u(0, 1), h(-0.5, 0.5);
  for (int rep = 0; rep < 100; ++rep) {
    const Frame fr(0.2 * rep);
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) x[k] = c(gen), y[k] = c(gen);
    if (std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0])) < 0.1) continue;
    double p[3][3];
    for (int k = 0; k < 3; ++k) fr.place(x[k], y[k], 0, p[k]);
    double l1 = u(gen), l2 = u(gen) * (1 - l1);
    const double L[3] = {l1, l2, 1 - l1 - l2};
    double s[3];
    fr.place(L[0] * x[0] + L[1] * x[1] + L[2] * x[2], L[0] * y[0] + L[1] * y[1] + L[2] * y[2], h(gen), s);
    double w[4];
    GKL3E(w, fr.e[2], s, p[0], p[1], p[2]);
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-14);
    EXPECT_EQ(w[3], 0.0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], L[k], 1e-12);
  }
  // Outside the triangle the weights stay positive and still sum to one.
  const double n[3] = {0, 0, 1}, a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, d[3] = {0, 1, 0}, s[3] = {2, 2, 0};
  double w[4];
  GKL3E(w, n, s, a, b, d);
  for (int k = 0; k < 3; ++k) EXPECT_GT(w[k], 0.0);
  EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-15);
}

TEST(FaceWeights, CornersCentreAndParallelogram) {
  const double n[3] = {0, 0, 1};
  struct Case {
    const char* name;
    double p[4][3];
    double s[3];
    double w[4];
  };
  const Case cases[] = {
      {"above node 1", {{0, 0, 0}, {2, 0, 0}, {2.5, 1.5, 0}, {0.2, 1, 0}}, {0, 0, 0.4}, {1, 0, 0, 0}},
      {"above node 3", {{0, 0, 0}, {2, 0, 0}, {2.5, 1.5, 0}, {0.2, 1, 0}}, {2.5, 1.5, -0.1}, {0, 0, 1, 0}},
      {"centre of a square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0.5, 0.5, 0.2}, {0.25, 0.25, 0.25, 0.25}},
      // Parallelogram: V = 0, the linear branch.
      {"parallelogram", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}}, {1.5, 0.5, 0}, {0.25, 0.25, 0.25, 0.25}},
      {"parallelogram off centre", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}}, {0.5, 0.25, 0}, {0.65625, 0.09375, 0.03125, 0.21875}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double w[4];
    ASSERT_TRUE(GKL4E(w, n, c.s, c.p[0], c.p[1], c.p[2], c.p[3]));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(w[k], c.w[k], 1e-14) << k;
  }
}

TEST(FaceWeights, FacesWithoutCoordinatesAreRefusedNotDivided) {
  const double n[3] = {0, 0, 1}, s[3] = {0.5, 0.5, 0};
  double w[4] = {};
  // All corners on one line: no extent across it.
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {2, 0, 0}, d[3] = {3, 0, 0};
  EXPECT_FALSE(GKL4E(w, n, s, a, b, c, d));
  // Corners 1 and 2 coincide: no first axis.
  EXPECT_FALSE(GKL4E(w, n, s, a, a, c, d));
  // A point far outside a strongly distorted face: the discriminant would be negative;
  // the weights are still finite.
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0}, p3[3] = {0.2, 0.3, 0}, p4[3] = {0, 1, 0}, q[3] = {5, 5, 0};
  if (GKL4E(w, n, q, p1, p2, p3, p4))
    for (double v : w) EXPECT_TRUE(std::isfinite(v));
  const double x[4] = {0, 1, 0, 1}, y[4] = {0, 0, 0, 0};
  EXPECT_FALSE(GKL4EP(x, y, 0.5, 0.5, w));
}
