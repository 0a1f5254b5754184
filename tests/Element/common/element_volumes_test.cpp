#include "Element/common/element_volumes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

struct Hex {
  double x[8], y[8], z[8];
};

Hex box(double a, double b, double c) {
  const int px[8] = {0, 1, 1, 0, 0, 1, 1, 0}, py[8] = {0, 0, 1, 1, 0, 0, 1, 1}, pz[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  Hex h;
  for (int n = 0; n < 8; ++n) {
    h.x[n] = a * px[n];
    h.y[n] = b * py[n];
    h.z[n] = c * pz[n];
  }
  return h;
}

// Independent reference: 5x5x5 Gauss-Legendre rule of det J of the trilinear map.
double gaussReference(const Hex& h) {
  const double g[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
  const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                       0.2369268850561891};
  const int s[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                       {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  double v = 0;
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b)
      for (int c = 0; c < 5; ++c) {
        double j[3][3] = {};
        double p[3] = {g[a], g[b], g[c]};
        for (int n = 0; n < 8; ++n) {
          double f[3] = {1 + s[n][0] * p[0], 1 + s[n][1] * p[1], 1 + s[n][2] * p[2]};
          double d[3] = {s[n][0] * f[1] * f[2] / 8, s[n][1] * f[0] * f[2] / 8, s[n][2] * f[0] * f[1] / 8};
          const double* X[3] = {h.x, h.y, h.z};
          for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) j[r][k] += d[r] * X[k][n];
        }
        double det = j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) - j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
                     j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
        v += w[a] * w[b] * w[c] * det;
      }
  return v;
}

TEST(Volumes, HexahedronCasesAndWarpedAgainstAFinerRule) {
  double v;
  Hex u = box(1, 1, 1);
  VOLHX8(u.x, u.y, u.z, v);
  EXPECT_NEAR(v, 1.0, 1e-15);
  Hex sw;
  for (int n = 0; n < 8; ++n) {
    int m = (n + 4) % 8;
    sw.x[n] = u.x[m];
    sw.y[n] = u.y[m];
    sw.z[n] = u.z[m];
  }
  VOLHX8(sw.x, sw.y, sw.z, v);
  EXPECT_NEAR(v, -1.0, 1e-15);
  Hex b = box(2, 3, 5);
  VOLHX8(b.x, b.y, b.z, v);
  EXPECT_NEAR(v, 30.0, 1e-13);
  Hex w = box(1, 1, 1);
  const double dx[8][3] = {{0.1, -0.05, 0.02}, {0.0, 0.1, -0.1}, {0.2, 0.15, 0.1}, {-0.1, 0.0, 0.05},
                           {0.05, 0.1, 0.3}, {-0.2, 0.05, 0.0}, {0.1, -0.1, 0.2}, {0.0, 0.2, -0.1}};
  for (int n = 0; n < 8; ++n) {
    w.x[n] += dx[n][0];
    w.y[n] += dx[n][1];
    w.z[n] += dx[n][2];
  }
  VOLHX8(w.x, w.y, w.z, v);
  EXPECT_NEAR(v, gaussReference(w), 1e-14);
}

TEST(Volumes, PrismCases) {
  double v;
  double x[6] = {0, 1, 0, 0, 1, 0}, y[6] = {0, 0, 1, 0, 0, 1}, z[6] = {0, 0, 0, 1, 1, 1};
  VOLPR6(x, y, z, v);
  EXPECT_NEAR(v, 0.5, 1e-15);
  double xs[6] = {0, 1, 0, 0.7, 1.7, 0.7}, ys[6] = {0, 0, 1, -0.3, -0.3, 0.7};
  VOLPR6(xs, ys, z, v);
  EXPECT_NEAR(v, 0.5, 1e-15);
  double xt[6] = {0, 1, 0, 0, 0.5, 0}, yt[6] = {0, 0, 1, 0, 0, 0.5};
  VOLPR6(xt, yt, z, v);
  EXPECT_NEAR(v, 7.0 / 24.0, 1e-15);  // frustum h/3 (A1 + A2 + sqrt(A1 A2))
}

TEST(Volumes, QuadrilateralBlockPlaneAndAxisymmetric) {
  startupDataBase();
  constexpr int nv = 4;
  // Element 1: square of side 2 in the node order of the parent (1,1), (-1,1), (-1,-1), (1,-1);
  // element 2: the same square numbered clockwise; element 3 between radii 1 and 3.
  const double sq[3][8] = {{1, -1, -1, 1, 1, 1, -1, -1}, {1, 1, -1, -1, 1, -1, -1, 1}, {3, 1, 1, 3, 2, 2, 0, 0}};
  std::vector<double> xe(nv * 8, 0.0), t(nv, 0.5), vol(nv, -7.0), detj(nv * 4, -7.0);
  for (int e = 0; e < 3; ++e)
    for (int c = 0; c < 8; ++c) xe[c * nv + e] = sq[e][c];
  Q4INIH(t.data(), 3, vol.data(), xe.data(), nv, nullptr, detj.data(), nullptr, 1);
  for (int e = 0; e < 3; ++e) {
    EXPECT_NEAR(vol[e], 2.0, 1e-13);
    for (int g = 0; g < 4; ++g) EXPECT_NEAR(detj[g * nv + e], 1.0, 1e-13);
  }
  EXPECT_EQ(vol[3], -7.0);
  EXPECT_EQ(detj[3], -7.0);
  Q4INIH(t.data(), 3, vol.data(), xe.data(), nv, nullptr, detj.data(), nullptr, 2);
  EXPECT_NEAR(vol[2], 16 * M_PI, 1e-11);
  std::vector<double> before = vol;
  Q4INIH(t.data(), 0, vol.data(), xe.data(), nv, nullptr, detj.data(), nullptr, 2);
  EXPECT_EQ(vol, before);
}

}  // namespace
