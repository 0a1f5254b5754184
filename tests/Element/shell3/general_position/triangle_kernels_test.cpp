// Kernels of the general-position triangle's set-up: the frame and gradients of the
// reference triangle, the bending and shear kernels, the measures and their variations,
// the normal with its first and second derivatives, the centred gradients.
#include "Element/shell3/general_position/triangle_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace kovran::test {
namespace {

using namespace kovran::shell3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A block array of NB rows and COLS columns, NaN-filled (untouched entries stay NaN).
struct Cols {
  int32_t nb;
  std::vector<double> v;
  Cols(int32_t nbIn, int cols) : nb(nbIn), v(size_t(nbIn) * size_t(cols), kNaN) {}
  double& operator()(int32_t e, int c) { return v[size_t(c - 1) * size_t(nb) + size_t(e)]; }
  double* data() { return v.data(); }
};

constexpr int x33(int comp, int k) { return comp + 3 * (k - 1); }
constexpr int g23(int alpha, int k) { return alpha + 2 * (k - 1); }
constexpr int k333(int c, int k, int j) { return c + 3 * (k - 1) + 9 * (j - 1); }
constexpr int s233(int c, int k, int j) { return c + 2 * (k - 1) + 6 * (j - 1); }

using Tri = std::array<std::array<double, 3>, 3>;
const Tri kRight{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};

void put(Cols& x, int32_t e, const Tri& t) {
  for (int k = 1; k <= 3; ++k)
    for (int c = 1; c <= 3; ++c) x(e, x33(c, k)) = t[size_t(k - 1)][size_t(c - 1)];
}

Tri randomTriangle(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1, 1);
  Tri t{{{0, 0, 0}, {1, 0.1, 0.2}, {0.2, 0.9, -0.1}}};
  for (auto& p : t)
    for (double& c : p) c += 0.2 * u(rng);
  return t;
}

struct Frame {
  Cols G, A, EA, EB;
  explicit Frame(int32_t nb) : G(nb, 6), A(nb, 1), EA(nb, 3), EB(nb, 3) {}
  int32_t run(Cols& x, const double dir[3], int32_t nel) {
    return LOKAL3(x.data(), G.data(), A.data(), dir, EA.data(), EB.data(), x.nb, nel);
  }
};

TEST(TriangleFrame, TheRightTriangleAndItsDegenerateDirections) {
  Cols x(1, 9);
  put(x, 0, kRight);
  for (const std::array<double, 3>& dir : {std::array<double, 3>{1, 0, 0}, std::array<double, 3>{1, 0, 1e-4}}) {
    Frame f(1);
    ASSERT_EQ(f.run(x, dir.data(), 1), 0);
    EXPECT_NEAR(f.A(0, 1), 0.5, 1e-15);
    const double want[6] = {-1, -1, 1, 0, 0, 1};
    for (int c = 1; c <= 6; ++c) EXPECT_NEAR(f.G(0, c), want[c - 1], 1e-12) << c;
  }
  const double normal[3] = {0, 0, 1};
  Frame f(1);
  EXPECT_EQ(f.run(x, normal, 1), 1);
}

// The gradients in the frame e1 = DIR projected into the plane, e2 = n x e1 reproduce every
// linear field; the first degenerate element stops the loop there.
TEST(TriangleFrame, GradientsReproduceLinearFieldsAndTheFirstDegenerateElementStops) {
  std::mt19937 rng(3);
  const int32_t nb = 5, nel = 4;
  Cols x(nb, 9);
  std::vector<Tri> tris;
  for (int32_t e = 0; e < nel; ++e) tris.push_back(randomTriangle(rng)), put(x, e, tris.back());
  const double dir[3] = {0.8, -0.3, 0.5};
  Frame f(nb);
  ASSERT_EQ(f.run(x, dir, nel), 0);
  for (int32_t e = 0; e < nel; ++e) {
    const Tri& t = tris[size_t(e)];
    double a[3], b[3], n[3], p[3], e1[3], e2[3];
    for (int c = 0; c < 3; ++c) a[c] = t[1][c] - t[0][c], b[c] = t[2][c] - t[0][c];
    n[0] = a[1] * b[2] - a[2] * b[1], n[1] = a[2] * b[0] - a[0] * b[2], n[2] = a[0] * b[1] - a[1] * b[0];
    const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    EXPECT_NEAR(f.A(e, 1), 0.5 * ln, 1e-14);
    for (double& c : n) c /= ln;
    const double dn = dir[0] * n[0] + dir[1] * n[1] + dir[2] * n[2];
    for (int c = 0; c < 3; ++c) p[c] = dir[c] - dn * n[c];
    const double lp = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int c = 0; c < 3; ++c) e1[c] = p[c] / lp;
    e2[0] = n[1] * e1[2] - n[2] * e1[1], e2[1] = n[2] * e1[0] - n[0] * e1[2], e2[2] = n[0] * e1[1] - n[1] * e1[0];
    const double field[3] = {0.3, -1.7, 2.2};
    double grad[2] = {0, 0};
    for (int k = 1; k <= 3; ++k) {
      const double value = field[0] * t[k - 1][0] + field[1] * t[k - 1][1] + field[2] * t[k - 1][2] + 4.0;
      for (int al = 1; al <= 2; ++al) grad[al - 1] += f.G(e, g23(al, k)) * value;
    }
    // The in-plane part of the field's gradient along e1 and e2.
    EXPECT_NEAR(grad[0], field[0] * e1[0] + field[1] * e1[1] + field[2] * e1[2], 1e-12) << e;
    EXPECT_NEAR(grad[1], field[0] * e2[0] + field[1] * e2[1] + field[2] * e2[2], 1e-12) << e;
  }
  EXPECT_TRUE(std::isnan(f.G(nel, 1)));  // rows beyond NEL untouched
  // Element 3 (0-based 2) turned so that DIR is its normal: the loop ends there.
  Cols y(nb, 9);
  put(y, 0, kRight), put(y, 1, kRight), put(y, 3, kRight);
  put(y, 2, Tri{{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}});  // in the y-z plane, its normal along x
  const double along[3] = {1, 0, 0};
  Frame g(nb);
  EXPECT_EQ(g.run(y, along, nel), 3);
  EXPECT_NEAR(g.G(1, g23(1, 2)), 1.0, 1e-12);
  EXPECT_NEAR(g.A(2, 1), 0.5, 1e-15);
  EXPECT_TRUE(std::isnan(g.G(2, 1)));
  EXPECT_TRUE(std::isnan(g.A(3, 1)));
}

struct Kernels {
  Cols K, S, Q, L2;
  explicit Kernels(int32_t nb) : K(nb, 27), S(nb, 18), Q(nb, 6), L2(nb, 3) {}
  void run(Frame& f, double t, int32_t nel) {
    const std::vector<double> thick(size_t(f.G.nb), t);
    KERN31(f.G.data(), K.data(), S.data(), f.A.data(), thick.data(), Q.data(), L2.data(), f.G.nb, nel);
  }
};

TEST(TriangleKernels, TheRightTriangleAtTwoThicknesses) {
  Cols x(1, 9);
  put(x, 0, kRight);
  const double dir[3] = {1, 0, 0};
  Frame f(1);
  ASSERT_EQ(f.run(x, dir, 1), 0);
  Kernels one(1), tenth(1);
  one.run(f, 1.0, 1);
  tenth.run(f, 0.1, 1);
  EXPECT_NEAR(one.L2(0, 1), 2.0, 1e-14);
  EXPECT_NEAR(one.L2(0, 2), 1.0, 1e-14);
  EXPECT_NEAR(one.L2(0, 3), 1.0, 1e-14);
  struct Entry {
    int c, k, j;
    double value;
  };
  for (const Entry& s : {Entry{1, 1, 1, -1.40625}, Entry{1, 2, 1, 0.9375}, Entry{1, 3, 1, 0.46875},
                         Entry{2, 1, 2, -0.46875}}) {
    EXPECT_NEAR(one.S(0, s233(s.c, s.k, s.j)), s.value, 1e-12) << s.c << s.k << s.j;
    EXPECT_NEAR(tenth.S(0, s233(s.c, s.k, s.j)), s.value * 0.001253125 / 0.15625, 1e-14);
  }
  for (const Entry& k : {Entry{1, 1, 1, 1}, Entry{1, 2, 1, -1}, Entry{1, 3, 1, 0}, Entry{2, 1, 1, 1},
                         Entry{3, 1, 2, -2}, Entry{1, 2, 2, 0.5}}) {
    EXPECT_NEAR(one.K(0, k333(k.c, k.k, k.j)), k.value, 1e-12) << k.c << k.k << k.j;
    EXPECT_EQ(tenth.K(0, k333(k.c, k.k, k.j)), one.K(0, k333(k.c, k.k, k.j)));
  }
}

// Random triangles: the kernels sum to zero over the coordinate node; a flat sheet with its
// normal as every director has no curvature and no shear, a translation changes nothing,
// and the variations are the exact derivatives of the (bilinear) measures.
TEST(TriangleKernels, MeasuresAndTheirVariations) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  const int32_t nb = 4, nel = 3;
  Cols X(nb, 9);
  for (int32_t e = 0; e < nel; ++e) put(X, e, randomTriangle(rng));
  const double dir[3] = {1, 0.2, 0};
  Frame f(nb);
  ASSERT_EQ(f.run(X, dir, nel), 0);
  Kernels kr(nb);
  kr.run(f, 0.3, nel);
  for (int32_t e = 0; e < nel; ++e)
    for (int j = 1; j <= 3; ++j) {
      for (int c = 1; c <= 3; ++c)
        EXPECT_NEAR(kr.K(e, k333(c, 1, j)) + kr.K(e, k333(c, 2, j)) + kr.K(e, k333(c, 3, j)), 0.0, 1e-11);
      for (int c = 1; c <= 2; ++c)
        EXPECT_NEAR(kr.S(e, s233(c, 1, j)) + kr.S(e, s233(c, 2, j)) + kr.S(e, s233(c, 3, j)), 0.0, 1e-11);
    }
  auto measures = [&](Cols& x, Cols& d, int32_t e, double out[5]) {
    Cols kappa(nb, 3), gamma(nb, 2);
    KRUEM3(x.data(), kr.K.data(), kappa.data(), d.data(), kr.S.data(), gamma.data(), nb, nel);
    for (int c = 1; c <= 3; ++c) out[c - 1] = kappa(e, c);
    for (int c = 1; c <= 2; ++c) out[c + 2] = gamma(e, c);
  };
  // Flat: the reference triangles with their own unit normals as directors.
  {
    Cols d(nb, 9), W(nb, 3), n(nb, 3), rw(nb, 1), rw2(nb, 1);
    NORM31(X.data(), n.data(), false, nullptr, rw.data(), rw2.data(), W.data(), nb, nel);
    for (int32_t e = 0; e < nel; ++e)
      for (int k = 1; k <= 3; ++k)
        for (int c = 1; c <= 3; ++c) d(e, x33(c, k)) = n(e, c);
    for (int32_t e = 0; e < nel; ++e) {
      double m[5];
      measures(X, d, e, m);
      for (double v : m) EXPECT_NEAR(v, 0.0, 1e-12) << e;
    }
  }
  // A current state: moved points and turned directors.
  Cols x(nb, 9), d(nb, 9);
  for (int32_t e = 0; e < nel; ++e)
    for (int c = 1; c <= 9; ++c) x(e, c) = X(e, c) + 0.05 * u(rng), d(e, c) = (c % 3 == 0 ? 1.0 : 0.0) + 0.1 * u(rng);
  Cols moved = x;
  for (int32_t e = 0; e < nel; ++e)
    for (int k = 1; k <= 3; ++k)
      for (int c = 1; c <= 3; ++c) moved(e, x33(c, k)) += 10.0 * c;
  for (int32_t e = 0; e < nel; ++e) {
    double m0[5], m1[5];
    measures(x, d, e, m0);
    measures(moved, d, e, m1);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(m1[i], m0[i], 1e-10 * (1.0 + std::abs(m0[i]))) << e << i;
  }
  Cols BX(nb, 27), SX(nb, 18), BD(nb, 27), SD(nb, 18);
  BIEG31(x.data(), kr.K.data(), BX.data(), SX.data(), d.data(), kr.S.data(), BD.data(), SD.data(), nb, nel);
  const double h = 1e-4;
  for (int32_t e = 0; e < nel; ++e)
    for (int k = 1; k <= 3; ++k)
      for (int comp = 1; comp <= 3; ++comp)
        for (bool director : {false, true}) {
          Cols& v = director ? d : x;
          const double keep = v(e, x33(comp, k));
          double plus[5], minus[5];
          v(e, x33(comp, k)) = keep + h;
          measures(x, d, e, plus);
          v(e, x33(comp, k)) = keep - h;
          measures(x, d, e, minus);
          v(e, x33(comp, k)) = keep;
          for (int c = 1; c <= 3; ++c) {
            const double fd = (plus[c - 1] - minus[c - 1]) / (2 * h);
            EXPECT_NEAR((director ? BD : BX)(e, k333(c, comp, k)), fd, 1e-8) << e << k << comp << director;
          }
          for (int c = 1; c <= 2; ++c) {
            const double fd = (plus[c + 2] - minus[c + 2]) / (2 * h);
            EXPECT_NEAR((director ? SD : SX)(e, s233(c, comp, k)), fd, 1e-8) << e << k << comp << director;
          }
        }
  EXPECT_TRUE(std::isnan(BX(nel, 1)));
}

struct Normal {
  Cols n, DW, RW, RW2, W;
  explicit Normal(int32_t nb) : n(nb, 3), DW(nb, 27), RW(nb, 1), RW2(nb, 1), W(nb, 3) {}
  void run(Cols& x, bool deriv, int32_t nel) {
    NORM31(x.data(), n.data(), deriv, DW.data(), RW.data(), RW2.data(), W.data(), x.nb, nel);
  }
};

TEST(TriangleNormal, TheRightTriangleAndTheDerivativesOfARandomOne) {
  Cols x(1, 9);
  put(x, 0, kRight);
  Normal r(1);
  r.run(x, false, 1);
  EXPECT_EQ(r.W(0, 1), 0.0);
  EXPECT_EQ(r.W(0, 2), 0.0);
  EXPECT_EQ(r.W(0, 3), 1.0);
  EXPECT_EQ(r.n(0, 3), 1.0);
  EXPECT_EQ(r.RW(0, 1), 1.0);
  EXPECT_EQ(r.RW2(0, 1), 1.0);
  for (int c = 1; c <= 27; ++c) EXPECT_TRUE(std::isnan(r.DW(0, c))) << c;

  std::mt19937 rng(5);
  const int32_t nb = 3, nel = 2;
  Cols y(nb, 9);
  for (int32_t e = 0; e < nel; ++e) put(y, e, randomTriangle(rng));
  Normal m(nb);
  m.run(y, true, nel);
  Cols DN(nb, 27), D2N(nb, 243), SW(nb, 9);
  EN1ZR1(m.n.data(), DN.data(), D2N.data(), m.DW.data(), m.RW.data(), m.RW2.data(), SW.data(), nb, nel);
  // Central differences of W (exact: W is quadratic), of n and of dn.
  const double h = 1e-5;
  for (int32_t e = 0; e < nel; ++e)
    for (int a = 1; a <= 9; ++a) {
      const double keep = y(e, a);
      Normal plus(nb), minus(nb);
      y(e, a) = keep + h;
      plus.run(y, true, nel);
      y(e, a) = keep - h;
      minus.run(y, true, nel);
      y(e, a) = keep;
      Cols dnP(nb, 27), dnM(nb, 27), d2(nb, 243), sw(nb, 9);
      EN1ZR1(plus.n.data(), dnP.data(), d2.data(), plus.DW.data(), plus.RW.data(), plus.RW2.data(), sw.data(), nb,
             nel);
      EN1ZR1(minus.n.data(), dnM.data(), d2.data(), minus.DW.data(), minus.RW.data(), minus.RW2.data(), sw.data(),
             nb, nel);
      double dot = 0.0;
      for (int c = 1; c <= 3; ++c) {
        EXPECT_NEAR(m.DW(e, c + 3 * (a - 1)), (plus.W(e, c) - minus.W(e, c)) / (2 * h), 1e-9) << e << a << c;
        EXPECT_NEAR(DN(e, c + 3 * (a - 1)), (plus.n(e, c) - minus.n(e, c)) / (2 * h), 1e-7) << e << a << c;
        dot += DN(e, c + 3 * (a - 1)) * m.n(e, c);
        for (int b = 1; b <= 9; ++b) {
          // Second derivative d2n / dx_b dx_a from the differences of dn/dx_b.
          const double fd = (dnP(e, c + 3 * (b - 1)) - dnM(e, c + 3 * (b - 1))) / (2 * h);
          EXPECT_NEAR(D2N(e, c + 3 * (a - 1) + 27 * (b - 1)), fd, 1e-6) << e << a << b << c;
          EXPECT_NEAR(D2N(e, c + 3 * (a - 1) + 27 * (b - 1)), D2N(e, c + 3 * (b - 1) + 27 * (a - 1)), 1e-12);
        }
      }
      EXPECT_NEAR(dot, 0.0, 1e-13);
    }
  EXPECT_TRUE(std::isnan(D2N(nel, 1)));
}

TEST(TriangleKernels, CentredGradientsAndAnEmptyBlock) {
  Cols x(2, 9);
  put(x, 0, kRight);
  put(x, 1, Tri{{{0, 0, 0}, {2, 0.3, 0.1}, {0.4, 1.1, 0}}});
  const double dir[3] = {1, 0, 0};
  Frame f(2);
  ASSERT_EQ(f.run(x, dir, 2), 0);
  Cols GC(2, 6), C(2, 6);
  ZENTR3(f.G.data(), GC.data(), C.data(), 2, 2);
  for (int32_t e = 0; e < 2; ++e) {
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(C(e, c), f.G(e, c));
    for (int al = 1; al <= 2; ++al)
      EXPECT_NEAR(GC(e, g23(al, 1)) + GC(e, g23(al, 2)) + GC(e, g23(al, 3)), 0.0, 1e-15);
  }
  EXPECT_NEAR(GC(0, g23(1, 2)), (2.0 * 1 - (-1) - 0) / 3.0, 1e-15);
  // NEL 0: nothing is written anywhere.
  Frame none(2);
  Kernels kr(2);
  Normal nm(2);
  Cols gc(2, 6), c(2, 6);
  EXPECT_EQ(none.run(x, dir, 0), 0);
  kr.run(none, 1.0, 0);
  nm.run(x, true, 0);
  ZENTR3(f.G.data(), gc.data(), c.data(), 2, 0);
  for (Cols* a : {&none.G, &none.A, &kr.K, &kr.S, &kr.L2, &nm.n, &nm.DW, &nm.W, &gc, &c})
    for (double v : a->v) EXPECT_TRUE(std::isnan(v));
}

}  // namespace
}  // namespace kovran::test
