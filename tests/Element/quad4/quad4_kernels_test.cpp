// Block kernels of the quadrilaterals against closed forms and central differences.
#include "Element/quad4/quad4_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Element/common/weighted_sum.h"
#include "Element/quad4/quad4_layout.h"

using namespace kovran;
using namespace kovran::quad4;

namespace {

constexpr int NV = 3;  // one element in a block of three: rows 2, 3 stay untouched
constexpr double kTwoPi = 2.0 * 3.14159265358979;

QuadMode mode(bool axisym, bool fulred = false, bool selred = false, bool mdilat = false) {
  QuadMode m;
  m.axisym = axisym, m.plane = !axisym, m.fulred = fulred, m.selred = selred, m.mdilat = mdilat;
  return m;
}

struct Cols {
  std::vector<double> v;
  explicit Cols(int n, double fill = 0.0) : v(size_t(NV) * n, fill) {}
  double* p() { return v.data(); }
  double* col(int c) { return v.data() + size_t(NV) * (c - 1); }
  double& operator()(int c) { return v[size_t(NV) * (c - 1)]; }  // element 1
};

// Coordinates of element 1: nodes (x, y).
Cols coords(const double xy[4][2]) {
  Cols x(12);
  for (int a = 1; a <= 4; ++a) x(nodal(a, 1)) = xy[a - 1][0], x(nodal(a, 2)) = xy[a - 1][1];
  return x;
}

constexpr double kSquare[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
constexpr double kClockwise[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
constexpr double kDistorted[4][2] = {{3.1, 1.05}, {1.95, 0.9}, {2.05, -0.1}, {2.95, 0.08}};

}  // namespace

TEST(Quad4Kernels, ShapeOfTheUnitSquare) {
  const double t = 2.5;
  Cols th(1, t), g(kShapeColumns), gc(kShapeColumns);
  double table[16];
  Cols x = coords(kSquare), xc = coords(kClockwise);
  double sum = 0.0;
  for (int ip = 1; ip <= 4; ++ip) {
    int32_t p = ip, q = ip;
    QSHAPE(NV, 1, p, x.p(), th.p(), table, {g.p(), NV}, mode(false), kTwoPi);
    QSHAPE(NV, 1, q, xc.p(), th.p(), table, {gc.p(), NV}, mode(false), kTwoPi);
    EXPECT_EQ(p, ip);
    EXPECT_DOUBLE_EQ(g(1), 0.25);
    EXPECT_DOUBLE_EQ(gc(1), -0.25);
    EXPECT_DOUBLE_EQ(g(2), 0.25 * t);
    EXPECT_DOUBLE_EQ(gc(2), 0.25 * t);
    for (int a = 1; a <= 4; ++a) EXPECT_EQ(g(11 + a), 0.0);  // N/r in plane strain
    sum += g(2);
  }
  EXPECT_DOUBLE_EQ(sum, t);
  const double gs = 0.57735026918962;
  EXPECT_EQ(table[0], (1 + gs) * (1 + gs) / 4);
  EXPECT_EQ(table[4 * 2 + 2], (1 + gs) * (1 + gs) / 4);
  // One point: the centre, weight the volume, the point number back as 1; the clockwise
  // square has the same derivatives at the same nodes (node 2 of one is node 4 of the other).
  int32_t p = 3, q = 3;
  QSHAPE(NV, 1, p, x.p(), th.p(), table, {g.p(), NV}, mode(false, true), kTwoPi);
  QSHAPE(NV, 1, q, xc.p(), th.p(), table, {gc.p(), NV}, mode(false, true), kTwoPi);
  EXPECT_EQ(p, 1);
  EXPECT_DOUBLE_EQ(g(1), 0.25);
  EXPECT_DOUBLE_EQ(g(2), t);
  const int same[4] = {1, 4, 3, 2};
  for (int a = 1; a <= 4; ++a) {
    EXPECT_DOUBLE_EQ(g(3 + a), gc(3 + same[a - 1])) << a;
    EXPECT_DOUBLE_EQ(g(7 + a), gc(7 + same[a - 1])) << a;
  }
}

TEST(Quad4Kernels, WeightedMeanAndMeanOperatorEdgeCases) {
  Cols w(1, 0.7), sum(1), a(3, 1.25), avg(3);
  a(2) = -4.5;
  VWTSUM(NV, 1, 1, 1, 3, w.p(), sum.p(), a.p(), avg.p());
  EXPECT_DOUBLE_EQ(avg(1), 1.25);
  EXPECT_DOUBLE_EQ(avg(2), -4.5);
  // Neither SELRED nor MDILAT: the outputs keep what they held.
  Cols th(1, 1.0), bb(32, 7.0), dx(4, 7.0), dy(4, 7.0), nr(4, 7.0), work(kMeanWorkColumns);
  Cols x = coords(kDistorted);
  QBMEAN(th.p(), 1, x.p(), NV, bb.p(), dx.p(), dy.p(), nr.p(), work.p(), mode(true), kTwoPi);
  for (double v : bb.v) EXPECT_EQ(v, 7.0);
  for (double v : nr.v) EXPECT_EQ(v, 7.0);
  // The radial rows of a rectangle: its r-weighted mean equals its centre.
  Cols bs(32), bm(32);
  QBMEAN(th.p(), 1, x.p(), NV, bs.p(), dx.p(), dy.p(), nr.p(), work.p(), mode(false, false, true), kTwoPi);
  const double rect[4][2] = {{3, 2}, {1, 2}, {1, 0.5}, {3, 0.5}};
  Cols xr = coords(rect);
  QBMEAN(th.p(), 1, xr.p(), NV, bs.p(), dx.p(), dy.p(), nr.p(), work.p(), mode(true, false, true), kTwoPi);
  QBMEAN(th.p(), 1, xr.p(), NV, bm.p(), dx.p(), dy.p(), nr.p(), work.p(), mode(true, false, false, true), kTwoPi);
  for (int a = 1; a <= 4; ++a)
    for (int k : {1, 3}) EXPECT_NEAR(bs(bmat(k, udof(a))), bm(bmat(k, udof(a))), 1e-15) << k << " " << a;
  EXPECT_NE(bs(bmat(2, vdof(1))), bm(bmat(2, vdof(1))));
}

TEST(Quad4Kernels, DeformationGradientOfIdentityAndRadialExpansion) {
  const double c = 0.013;
  Cols th(1, 1.0), g(kShapeColumns), r(1), F(9), J(1);
  double table[16];
  Cols x = coords(kDistorted), xs = x;
  for (int a = 1; a <= 4; ++a) xs(nodal(a, 1)) *= 1 + c;
  for (bool axi : {true, false})
    for (int ip = 1; ip <= 4; ++ip) {
      int32_t p = ip;
      QSHAPE(NV, 1, p, x.p(), th.p(), table, {g.p(), NV}, mode(axi), kTwoPi);
      QDEFGR(NV, 1, p, x.p(), table, g.col(4), g.col(8), g.col(12), r.p(), F.p(), J.p(), mode(axi));
      for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(F(tensor(i, k)), i == k ? 1.0 : 0.0, 1e-14);
      EXPECT_NEAR(J(1), 1.0, 1e-14);
      if (!axi) continue;
      QDEFGR(NV, 1, p, xs.p(), table, g.col(4), g.col(8), g.col(12), r.p(), F.p(), J.p(), mode(axi));
      EXPECT_NEAR(F(tensor(1, 1)), 1 + c, 1e-14);
      EXPECT_NEAR(F(tensor(3, 3)), 1 + c, 1e-14);
      EXPECT_NEAR(F(tensor(2, 2)), 1.0, 1e-14);
      EXPECT_NEAR(J(1), (1 + c) * (1 + c), 1e-14);
    }
}

// E(U) of the total Lagrangian form: QGREEN from zero (DU = U).
std::vector<double> green(Cols& x, Cols& u, int ip, bool axi) {
  Cols th(1, 1.0), g(kShapeColumns), h(1), dh(1), G(4), D(4), de(4);
  double table[16];
  int32_t p = ip;
  QSHAPE(NV, 1, p, x.p(), th.p(), table, {g.p(), NV}, mode(axi), kTwoPi);
  QGREEN(NV, 1, p, u.p(), u.p(), table, g.col(3), g.col(4), g.col(8), h.p(), dh.p(), G.p(), D.p(), de.p(), mode(axi));
  return {de(1), de(2), de(3), de(4)};
}

TEST(Quad4Kernels, NonlinearBIsTheDerivativeOfTheGreenStrain) {
  Cols x = coords(kDistorted);
  Cols u(12);
  const double d[8] = {0.05, -0.03, 0.02, 0.04, -0.01, 0.06, 0.03, -0.02};
  for (int k = 0; k < 8; ++k) u.v[size_t(NV) * k] = d[k];
  for (bool axi : {true, false})
    for (int ip = 1; ip <= 4; ++ip) {
      Cols th(1, 1.0), g(kShapeColumns), B(32), BNL(32), gr(4), h(1);
      double table[16];
      int32_t p = ip;
      QSHAPE(NV, 1, p, x.p(), th.p(), table, {g.p(), NV}, mode(axi), kTwoPi);
      QBMAT(NV, 1, g.col(4), g.col(8), g.col(12), B.p());
      QBNONL(NV, 1, p, u.p(), table, g.col(3), g.col(4), g.col(8), gr.col(1), gr.col(2), gr.col(3), gr.col(4), h.p(),
             BNL.p(), mode(axi));
      for (int k = 1; k <= 8; ++k) {
        if (!axi) EXPECT_EQ(BNL(bmat(3, k)), 0.0);
        const int a = (k - 1) / 2 + 1, j = (k - 1) % 2 + 1;
        const double step = 1e-6;
        double& uk = u(nodal(a, j));
        uk += step;
        const auto ep = green(x, u, ip, axi);
        uk -= 2 * step;
        const auto em = green(x, u, ip, axi);
        uk += step;
        for (int s = 1; s <= 4; ++s)
          EXPECT_NEAR(B(bmat(s, k)) + BNL(bmat(s, k)), (ep[s - 1] - em[s - 1]) / (2 * step), 1e-9)
              << axi << " " << ip << " " << s << " " << k;
      }
    }
}

TEST(Quad4Kernels, GreenIncrementIsTheDifferenceOfTheTotals) {
  Cols x = coords(kDistorted);
  Cols u(12), du(12), u0(12);
  const double d[8] = {0.05, -0.03, 0.02, 0.04, -0.01, 0.06, 0.03, -0.02};
  for (int k = 0; k < 8; ++k) {
    u.v[size_t(NV) * k] = d[k];
    du.v[size_t(NV) * k] = 0.4 * d[(k + 3) % 8];
    u0.v[size_t(NV) * k] = u.v[size_t(NV) * k] - du.v[size_t(NV) * k];
  }
  for (bool axi : {true, false})
    for (int ip = 1; ip <= 4; ++ip) {
      Cols th(1, 1.0), g(kShapeColumns), h(1, 9.0), dh(1, 9.0), G(4), D(4), de(4);
      double table[16];
      int32_t p = ip;
      QSHAPE(NV, 1, p, x.p(), th.p(), table, {g.p(), NV}, mode(axi), kTwoPi);
      QGREEN(NV, 1, p, du.p(), u.p(), table, g.col(3), g.col(4), g.col(8), h.p(), dh.p(), G.p(), D.p(), de.p(),
             mode(axi));
      const auto e1 = green(x, u, ip, axi), e0 = green(x, u0, ip, axi);
      for (int s = 1; s <= 4; ++s) EXPECT_NEAR(de(s), e1[s - 1] - e0[s - 1], 1e-15) << axi << " " << s;
      if (!axi) EXPECT_EQ(h(1), 9.0);  // plane strain leaves the hoop outputs
      if (!axi) EXPECT_EQ(de(3), 0.0);
    }
  // Pure radial displacement c with increment dc.
  const double c = 0.02, dc = 0.005;
  for (int a = 1; a <= 4; ++a) u(nodal(a, 1)) = c, du(nodal(a, 1)) = dc, u(nodal(a, 2)) = du(nodal(a, 2)) = 0.0;
  Cols th(1, 1.0), g(kShapeColumns), h(1), dh(1), G(4), D(4), de(4);
  double table[16];
  int32_t p = 2;
  QSHAPE(NV, 1, p, x.p(), th.p(), table, {g.p(), NV}, mode(true), kTwoPi);
  QGREEN(NV, 1, p, du.p(), u.p(), table, g.col(3), g.col(4), g.col(8), h.p(), dh.p(), G.p(), D.p(), de.p(), mode(true));
  const double r = g(3), e3 = (c / r + (c / r) * (c / r) / 2) - ((c - dc) / r + ((c - dc) / r) * ((c - dc) / r) / 2);
  EXPECT_NEAR(h(1), c / r, 1e-16);
  EXPECT_NEAR(de(3), e3, 1e-16);
}

// For an affine motion the incremental Green strain of the mid-increment configuration is
// the exact increment of the Green-Lagrange strain, hoop term included.
TEST(Quad4Kernels, IncrementalGreenOfAnAffineMotionIsExact) {
  const double A[2][2] = {{0.03, -0.02}, {0.015, -0.025}}, dA[2][2] = {{0.01, 0.004}, {-0.006, 0.008}};
  const double b0[2] = {0.0, 0.1};
  for (bool axi : {true, false}) {
    Cols x = coords(kDistorted), u(12), du(12), xm(12);
    for (int a = 1; a <= 4; ++a) {
      const double X = x(nodal(a, 1)), Y = x(nodal(a, 2));
      for (int j = 1; j <= 2; ++j) {
        // Axisymmetric: u_r proportional to r keeps the motion affine with the hoop stretch.
        const double uj = A[j - 1][0] * X + (axi && j == 1 ? 0.0 : A[j - 1][1] * Y) + (j == 2 ? b0[1] : 0.0);
        const double dj = dA[j - 1][0] * X + (axi && j == 1 ? 0.0 : dA[j - 1][1] * Y);
        u(nodal(a, j)) = uj, du(nodal(a, j)) = dj;
        xm(nodal(a, j)) = x(nodal(a, j)) + uj - 0.5 * dj;
      }
    }
    for (int ip = 1; ip <= 4; ++ip) {
      Cols th(1, 1.0), g0(kShapeColumns), gm(kShapeColumns), r(1), F(9), J(1), B(32), eps(9), eg(9), e4(4);
      Cols h(1), dh(1), G(4), D(4), de(4);
      double table[16];
      int32_t p = ip, q = ip;
      QSHAPE(NV, 1, p, x.p(), th.p(), table, {g0.p(), NV}, mode(axi), kTwoPi);
      QGREEN(NV, 1, p, du.p(), u.p(), table, g0.col(3), g0.col(4), g0.col(8), h.p(), dh.p(), G.p(), D.p(), de.p(),
             mode(axi));
      QDEFGR(NV, 1, p, xm.p(), table, g0.col(4), g0.col(8), g0.col(12), r.p(), F.p(), J.p(), mode(axi));
      QSHAPE(NV, 1, q, xm.p(), th.p(), table, {gm.p(), NV}, mode(axi), kTwoPi);
      QBMAT(NV, 1, gm.col(4), gm.col(8), gm.col(12), B.p());
      IN2GRE(du.p(), NV, 1, F.p(), B.p(), eps.p(), eg.p(), e4.p());
      for (int s = 1; s <= 4; ++s) EXPECT_NEAR(e4(s), de(s), 1e-13) << axi << " " << ip << " " << s;
    }
  }
}

TEST(Quad4Kernels, PackingOfAZeroMatrix) {
  Cols k(78, 0.0);
  std::fill(k.v.begin() + NV, k.v.end(), 0.0);
  QKPACK(k.p(), NV, 1, true, 12, 78);
  for (int c = 1; c <= 78; ++c) EXPECT_EQ(k(c), (c == 6 || c == 21 || c == 45 || c == 78) ? 1.0 : 0.0) << c;
}

TEST(Quad4Kernels, PushForwardOfTheTangent) {
  Cols D(16), F(9), J(1);
  const double lam = 1e5, mu = 8e4;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) D(dmat(a, b)) = lam + (a == b ? 2 * mu : 0.0);
  D(dmat(4, 4)) = mu;
  D(dmat(1, 4)) = 17.0, D(dmat(4, 2)) = -11.0;  // not isotropic: every entry scales
  const Cols D0 = D;
  const double s = 1.07;
  for (int i = 1; i <= 3; ++i) F(tensor(i, i)) = s;
  J(1) = s * s * s;
  UPDMAT(NV, 1, F.p(), J.p(), D.p());
  for (int c = 1; c <= 16; ++c) EXPECT_NEAR(D(c), D0.v[size_t(NV) * (c - 1)] * s, 1e-14 * std::abs(D(c)) + 1e-14);
  // A rotation leaves an isotropic D.
  Cols Di(16), R(9), Jr(1, 1.0);
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) Di(dmat(a, b)) = lam + (a == b ? 2 * mu : 0.0);
  Di(dmat(4, 4)) = mu;
  const Cols Di0 = Di;
  const double th = 0.7;
  R(tensor(1, 1)) = std::cos(th), R(tensor(1, 2)) = -std::sin(th), R(tensor(2, 1)) = std::sin(th);
  R(tensor(2, 2)) = std::cos(th), R(tensor(3, 3)) = 1.0;
  UPDMAT(NV, 1, R.p(), Jr.p(), Di.p());
  for (int c = 1; c <= 16; ++c) EXPECT_NEAR(Di(c), Di0.v[size_t(NV) * (c - 1)], 1e-14 * (lam + 2 * mu)) << c;
}

TEST(Quad4Kernels, CauchyStressOfARotatedUniaxialStress) {
  const double th = 0.4, S11 = 250.0;
  Cols F(9), J(1, 1.0), S(4), sig(4);
  F(tensor(1, 1)) = std::cos(th), F(tensor(1, 2)) = -std::sin(th), F(tensor(2, 1)) = std::sin(th);
  F(tensor(2, 2)) = std::cos(th), F(tensor(3, 3)) = 1.0;
  S(1) = S11;
  PI2CAU(NV, 1, J.p(), F.p(), S.p(), sig.p());
  EXPECT_NEAR(sig(1), std::cos(th) * std::cos(th) * S11, 1e-12);
  EXPECT_NEAR(sig(2), std::sin(th) * std::sin(th) * S11, 1e-12);
  EXPECT_NEAR(sig(4), std::sin(th) * std::cos(th) * S11, 1e-12);
  EXPECT_NEAR(sig(3), 0.0, 1e-12);
}

TEST(Quad4Kernels, InitialStressOfTheHoopStressTouchesOnlyTheRadialEntries) {
  Cols K(64), S(4), w(1, 0.5), dx(4), dy(4), nr(4);
  for (int a = 1; a <= 4; ++a) dx(a) = 0.3 * a, dy(a) = -0.2 * a + 0.1, nr(a) = 0.1 + 0.05 * a;
  S(3) = 40.0;
  KSIGMA(K.p(), NV, 1, S.p(), w.p(), dx.p(), dy.p(), nr.p());
  EXPECT_EQ(S(3), 20.0);  // weighted in place
  for (int r = 1; r <= 8; ++r)
    for (int q = 1; q <= 8; ++q) {
      const bool uu = r % 2 == 1 && q % 2 == 1;
      const double want = uu ? nr((r + 1) / 2) * nr((q + 1) / 2) * 20.0 : 0.0;
      EXPECT_DOUBLE_EQ(K(point8(r, q)), want) << r << " " << q;
    }
}

TEST(Quad4Kernels, BbarCorrectionAndWeightedForces) {
  Cols B(32), BC(32), cv(4), cu(4);
  for (int k = 1; k <= 32; ++k) B(k) = BC(k) = 0.01 * k - 0.1;
  QBBAR(NV, 1, BC.p(), B.p(), cv.p(), cu.p(), mode(true));
  for (int a = 1; a <= 4; ++a) {
    EXPECT_EQ(cv(a), 0.0);
    EXPECT_EQ(cu(a), 0.0);
  }
  for (int k = 1; k <= 32; ++k) EXPECT_EQ(B(k), BC(k));
  BC(bmat(1, 1)) += 0.3;
  QBBAR(NV, 1, BC.p(), B.p(), cv.p(), cu.p(), mode(false));
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(B(bmat(4, j)), BC(bmat(4, j)));  // the shear row stays
  EXPECT_NEAR(cu(1), 0.1, 1e-15);
  // Zero weight: residual unchanged, stress cleared.
  Cols R(8, 3.0), S(4, 5.0), w(1, 0.0);
  QRHSMK(R.p(), NV, 1, S.p(), w.p(), B.p());
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(R(j), 3.0);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(S(k), 0.0);
}
