// Element volumes of the initialisation routines.
#include "Element/common/element_volumes.h"

#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran {

using namespace kovran::var;

namespace {
constexpr double kGp = 1.5773502691896257, kGm = 0.42264973081037416;  // 1 +- 1/sqrt(3)
// Parent coordinates of the hexahedron's nodes.
constexpr int kXi[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
constexpr int kEta[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
constexpr int kZeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};

// 1 + s*a for the Gauss coordinate a = g/sqrt(3), g = +-1.
inline double fac(int s, int g) { return s * g > 0 ? kGp : kGm; }
}  // namespace

void VOLHX8(const double* x, const double* y, const double* z, double& vol) {
  const int g[2] = {-1, 1};
  double v = 0.0;
  for (int a : g)
    for (int b : g)
      for (int c : g) {
        double j[3][3] = {};
        for (int n = 0; n < 8; ++n) {
          double fx = fac(kXi[n], a), fy = fac(kEta[n], b), fz = fac(kZeta[n], c);
          double d[3] = {kXi[n] * fy * fz, kEta[n] * fx * fz, kZeta[n] * fx * fy};  // without 1/8
          for (int k = 0; k < 3; ++k) {
            j[k][0] += d[k] * x[n];
            j[k][1] += d[k] * y[n];
            j[k][2] += d[k] * z[n];
          }
        }
        double det = j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) -
                     j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
                     j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
        v += det * (1.0 / 512.0);
      }
  vol = v;
}

void VOLPR6(const double* x, const double* y, const double* z, double& vol) {
  constexpr int map[8] = {0, 1, 2, 0, 3, 4, 5, 3};
  double hx[8], hy[8], hz[8];
  for (int n = 0; n < 8; ++n) {
    hx[n] = x[map[n]];
    hy[n] = y[map[n]];
    hz[n] = z[map[n]];
  }
  VOLHX8(hx, hy, hz, vol);
}

void Q4INIH(const double* t, int32_t nel, double* vol, const double* xe, int32_t nv, const void*,
            double* detj, const void*, int32_t ityp) {
  if (nel <= 0) return;
  constexpr double a = 0.57735026918962;
  const double xi[4] = {a, -a, -a, a}, eta[4] = {a, a, -a, -a};
  double sh[4][4];  // shape values N_k at point g
  for (int g = 0; g < 4; ++g) {
    sh[g][0] = (1 + xi[g]) * (1 + eta[g]) / 4;
    sh[g][1] = (1 - xi[g]) * (1 + eta[g]) / 4;
    sh[g][2] = (1 - xi[g]) * (1 - eta[g]) / 4;
    sh[g][3] = (1 + xi[g]) * (1 - eta[g]) / 4;
  }
  const double* X[4] = {xe, xe + nv, xe + 2 * int64_t(nv), xe + 3 * int64_t(nv)};
  const double* Y[4] = {xe + 4 * int64_t(nv), xe + 5 * int64_t(nv), xe + 6 * int64_t(nv), xe + 7 * int64_t(nv)};
  for (int g = 0; g < 4; ++g) {
    double* dj = detj + int64_t(g) * nv;
    for (int32_t i = 0; i < nel; ++i) {
      double x1 = X[0][i], x2 = X[1][i], x3 = X[2][i], x4 = X[3][i];
      double y1 = Y[0][i], y2 = Y[1][i], y3 = Y[2][i], y4 = Y[3][i];
      double xx = (x1 - x2 + x3 - x4), yx = (y1 - y2 + y3 - y4);
      double dxdxi = ((x1 - x2 - x3 + x4) + eta[g] * xx) / 4, dxdeta = ((x1 + x2 - x3 - x4) + xi[g] * xx) / 4;
      double dydxi = ((y1 - y2 - y3 + y4) + eta[g] * yx) / 4, dydeta = ((y1 + y2 - y3 - y4) + xi[g] * yx) / 4;
      double d = dxdxi * dydeta - dydxi * dxdeta;
      dj[i] = d < 0 ? -d : d;
    }
  }
  if (ityp == 2) {
    double twoPi = 2.0 * PI.get();
    for (int32_t i = 0; i < nel; ++i) {
      double s = 0.0;
      for (int g = 0; g < 4; ++g) {
        double r = sh[g][0] * X[0][i] + sh[g][1] * X[1][i] + sh[g][2] * X[2][i] + sh[g][3] * X[3][i];
        s += r * detj[int64_t(g) * nv + i];
      }
      vol[i] = twoPi * s;
    }
  } else {
    for (int32_t i = 0; i < nel; ++i)
      vol[i] = t[i] * (detj[i] + detj[nv + i] + detj[2 * int64_t(nv) + i] + detj[3 * int64_t(nv) + i]);
  }
}

}  // namespace kovran
