// Geometry of the solid shell ITSHL3.
#include "Element/layered/solid_shell_geometry.h"

#include <algorithm>
#include <cmath>

#include "Element/layered/layered_vectors.h"
#include "Element/layered/shell_transfer.h"

namespace kovran::layered {

int32_t crs_Geom(CrBlock& blk, const double* current, int64_t nv) {
  const WorkView& w = blk.W;
  auto x = [current, nv](int32_t e, int32_t c) { return current[(e - 1) + nv * (c - 1)]; };
  for (int32_t e = 1; e <= blk.nElem; ++e)
    for (int32_t n = 1; n <= 3; ++n) {
      double lo[3], up[3], mid[3], d[3];
      for (int32_t i = 1; i <= 3; ++i) lo[i - 1] = x(e, 6 * (i - 1) + n), up[i - 1] = x(e, 6 * (i - 1) + 3 + n);
      const double t = cornerFibre(lo, up, mid, d);
      if (!(t > 0.0) || !std::isfinite(t)) return e;
      for (int32_t i = 1; i <= 3; ++i) w(e, midPos(i, n)) = mid[i - 1], w(e, director(i, n)) = d[i - 1];
      w(e, thickNode(1, n)) = t;
      w(e, thickNode(2, n)) = x(e, 18 + n);
    }
  return 0;
}

namespace {

void clearShear(CrBlock& blk) { std::fill_n(blk.W.col(kShearInt), 12 * blk.W.nv, 0.0); }

// Adds F to the two diagonal entries of every corner block.
void addDiagonal(CrBlock& blk, int32_t e, double f) {
  for (int32_t n = 1; n <= 3; ++n) {
    blk.W(e, shearInt(1, 2 * n - 1)) += f;
    blk.W(e, shearInt(2, 2 * n)) += f;
  }
}

}  // namespace

void SHLOCK_3D(CrBlock& blk) {
  clearShear(blk);
  for (int32_t e = 1; e <= blk.nElem; ++e) addDiagonal(blk, e, 1.0 / 3.0);
}

void SHBD_3D(CrBlock& blk) {
  clearShear(blk);
  const double f = blk.FShear;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    const struct {
      double t1, t2;
      int32_t a, b;
    } edges[3] = {{1.0, 0.0, 1, 2}, {in.X3(), in.Y3(), 1, 3}, {in.X2() - in.X3(), -in.Y3(), 3, 2}};
    for (const auto& ed : edges) {
      const double q = ((1.0 - f) / 6.0) / (ed.t1 * ed.t1 + ed.t2 * ed.t2);
      const double m11 = q * ed.t1 * ed.t1, m12 = q * ed.t1 * ed.t2, m22 = q * ed.t2 * ed.t2;
      for (int32_t n : {ed.a, ed.b}) {
        blk.W(e, shearInt(1, 2 * n - 1)) += m11;
        blk.W(e, shearInt(1, 2 * n)) += m12;
        blk.W(e, shearInt(2, 2 * n - 1)) += m12;
        blk.W(e, shearInt(2, 2 * n)) += m22;
      }
    }
    addDiagonal(blk, e, f / 3.0);
  }
}

void SHKBL_3D(CrBlock& blk) {
  clearShear(blk);
  const double f = blk.FShear;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    const double x2 = in.X2(), x3 = in.X3(), y3 = in.Y3();
    const double k = (1.0 - f) / (12.0 * x2 * y3);
    const double r1[6] = {(x3 + 2.0 * x2) * y3 * k, y3 * y3 * k, (3.0 * x2 - x3) * y3 * k, -y3 * y3 * k, x2 * y3 * k, 0.0};
    const double r2[6] = {(x2 * x2 - x3 * x3) * k, (2.0 * x2 - x3) * y3 * k, (x3 - 2.0 * x2) * x3 * k,
                          (x2 + x3) * y3 * k,      (2.0 * x3 - x2) * x2 * k, 3.0 * x2 * y3 * k};
    for (int32_t j = 1; j <= 6; ++j) blk.W(e, shearInt(1, j)) = r1[j - 1], blk.W(e, shearInt(2, j)) = r2[j - 1];
    addDiagonal(blk, e, f / 3.0);
  }
}

void SHCBS_3D(CrBlock& blk) {
  clearShear(blk);
  const double f = blk.FShear;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    const double x2 = in.X2(), x3 = in.X3(), y3 = in.Y3();
    const double lb = std::sqrt(x3 * x3 + y3 * y3), lc = std::sqrt((x2 - x3) * (x2 - x3) + y3 * y3);
    const double a[2] = {1.0, 0.0}, b[2] = {x3 / lb, y3 / lb}, c[2] = {(x2 - x3) / lc, y3 / lc};
    auto outer = [](const double* u, const double* v, double m[2][2]) {
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) m[i][j] += u[i] * u[j] + v[i] * v[j];
    };
    double N[3][2][2] = {};
    outer(a, b, N[0]);
    outer(a, c, N[1]);
    outer(b, c, N[2]);
    const double A = N[0][0][0] + N[1][0][0] + N[2][0][0], B = N[0][1][1] + N[1][1][1] + N[2][1][1],
                 C = N[0][0][1] + N[1][0][1] + N[2][0][1];
    const double k = (1.0 - f) / (A * A + B * B);
    const double M[2][2] = {{k * B, -k * C}, {-k * C, k * A}};
    for (int32_t n = 1; n <= 3; ++n)
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
          blk.W(e, shearInt(i + 1, 2 * n - 1 + j)) = M[i][0] * N[n - 1][0][j] + M[i][1] * N[n - 1][1][j];
    addDiagonal(blk, e, f / 3.0);
  }
}

void shearSetup(CrBlock& blk) {
  switch (blk.iShear) {
    case 0: return SHLOCK_3D(blk);
    case 1: return SHBD_3D(blk);
    case 2: return SHKBL_3D(blk);
    case 3: return SHCBS_3D(blk);
    default: return;
  }
}

int32_t ELGEO_3D(CrBlock& blk) {
  const WorkView& w = blk.W;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    double x[3][3], d[3][3];
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) x[n][i] = w(e, midPos(i + 1, n + 1)), d[n][i] = w(e, director(i + 1, n + 1));
    double f1[3], f2[3], e3[3];
    if (!elementFrame(in, x, f1, f2, e3)) return e;
    double d12[3], d13[3];
    for (int i = 0; i < 3; ++i) d12[i] = x[1][i] - x[0][i], d13[i] = x[2][i] - x[0][i];
    for (int i = 1; i <= 3; ++i) {
      w(e, frame(1, i)) = f1[i - 1];
      w(e, frame(2, i)) = f2[i - 1];
      w(e, frame(3, i)) = e3[i - 1];
    }
    const double ux2 = dot(d12, f1) - in.X2(), uy2 = dot(d12, f2), ux3 = dot(d13, f1) - in.X3(),
                 uy3 = dot(d13, f2) - in.Y3();
    w(e, geo9A(1)) = in.Y3_Det() * ux2;
    w(e, geo9A(2)) = in.X2_Det() * ux3 - in.X3_Det() * ux2;
    w(e, geo9A(4)) = in.Y3_Det() * uy2;
    w(e, geo9A(5)) = in.X2_Det() * uy3 - in.X3_Det() * uy2;
    double q[6];
    for (int n = 1; n <= 3; ++n) {
      q[2 * n - 2] = dot(d[n - 1], f1) - in.R0(2 * n - 1);
      q[2 * n - 1] = dot(d[n - 1], f2) - in.R0(2 * n);
    }
    const TriangleGradient g(in);
    w(e, geo9B(1)) = g.dx(q[0], q[2], q[4]);
    w(e, geo9B(2)) = g.dy(q[0], q[2], q[4]);
    w(e, geo9B(4)) = g.dx(q[1], q[3], q[5]);
    w(e, geo9B(5)) = g.dy(q[1], q[3], q[5]);
    double s1 = 0.0, s2 = 0.0;
    for (int32_t j = 1; j <= 6; ++j) s1 += w(e, shearInt(1, j)) * q[j - 1], s2 += w(e, shearInt(2, j)) * q[j - 1];
    w(e, geo9A(3)) = s1;
    w(e, geo9A(6)) = s2;
    double h[3], gs[3];
    for (int n = 1; n <= 3; ++n) {
      h[n - 1] = (w(e, thickNode(1, n)) - in.Thick0(n)) * 0.5;
      gs[n - 1] = w(e, thickNode(2, n)) * in.Thick0(n);
    }
    w(e, geo9A(7)) = g.dx(h[0], h[1], h[2]);
    w(e, geo9A(8)) = g.dy(h[0], h[1], h[2]);
    w(e, geo9A(9)) = (h[0] + h[1] + h[2]) / 3.0;
    w(e, geo9B(7)) = g.dx(gs[0], gs[1], gs[2]);
    w(e, geo9B(8)) = g.dy(gs[0], gs[1], gs[2]);
    w(e, geo9B(9)) = (gs[0] + gs[1] + gs[2]) / 3.0;
  }
  return 0;
}

}  // namespace kovran::layered
