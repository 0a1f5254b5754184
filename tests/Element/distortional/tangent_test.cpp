// Tangent of material model 3: the elastic tangent at P = I and against central
// differences of the stress update at a random P, the factor's threshold and the
// selection of the plastic points.
#include "Element/distortional/vepala.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "Element/distortional/distortional_law.h"
#include "datamanagement/named_variable.h"
#include "support/distortional_block.h"
#include "support/distortional_material.h"
#include "support/small_matrices.h"

namespace kovran {
namespace {

using test::Block;
using test::Mat;

// The 27 arrays of VEPALA over N points.
struct TangentCall {
  explicit TangentCall(int32_t n) : n(n) {
    for (auto* v : {&tangent, &chain, &plastic, &expT, &forward}) v->assign(size_t(36 * n), 0.0);
    for (auto* v : {&C, &cgC, &interm, &back}) v->assign(size_t(6 * n), 0.0);
    for (auto* v : {&state, &incr, &startC, &start}) v->assign(size_t(23 * n), 0.0);
    for (auto* v : {&pS, &invP}) v->assign(size_t(9 * n), 0.0);
    coefs.assign(size_t(14 * n), 0.0);
    work.assign(size_t(58 * n), 0.0);
    dist.assign(size_t(n), 0.0);
    hard.assign(size_t(n), 0.0);
    list.assign(size_t(n), -7);
  }
  void run(int32_t npt, double E, double nu, double factor, const std::array<double, 40>& malu) {
    VEPALA(n, npt, E, nu, factor, tangent.data(), C.data(), state.data(), incr.data(), list.data(), 1,
           chain.data(), pS.data(), cgC.data(), coefs.data(), startC.data(), start.data(), plastic.data(),
           work.data(), interm.data(), invP.data(), dist.data(), hard.data(), back.data(), expT.data(),
           forward.data(), malu.data());
  }
  double t(int32_t i, int r, int c) const { return tangent[size_t(i + n * (r - 1 + 6 * (c - 1)))]; }
  int32_t n;
  std::vector<double> tangent, chain, plastic, expT, forward, C, cgC, interm, back, state, incr, startC,
      start, pS, invP, coefs, work, dist, hard;
  std::vector<int32_t> list;
};

class DistortionalTangent : public test::DistortionalMaterialTest {};

Mat inverse(const Mat& a) {
  const double d = test::det(a);
  Mat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / d;
    }
  return r;
}

TEST_F(DistortionalTangent, ElasticAtTheIdentityAndBelowTheFactorsThreshold) {
  const std::array<double, 40> m = test::isotropicRecord();
  for (double factor : {0.0, -1.0, 9.99e-11, 1e-10}) {
    TangentCall a(3);
    for (int i = 0; i < 3; ++i) {
      for (int k = 7; k <= 9; ++k) a.state[size_t(i + 3 * (k - 1))] = 1.0;
      a.state[size_t(i)] = 55.0;  // replaced by P P^T
    }
    a.incr[size_t(3 * 15 + 1)] = factor == 1e-10 ? 0.0 : 1e-3;  // plastic only below the threshold
    a.run(3, 72000.0, 0.3, factor, m);
    for (int i = 0; i < 3; ++i) {
      for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) {
          const double want = r == c ? (r <= 3 ? 96923.08 : 27692.31) : (r <= 3 && c <= 3 ? 41538.46 : 0.0);
          EXPECT_NEAR(a.t(i, r, c), want, 0.01) << factor << " " << r << c;
          EXPECT_EQ(a.t(i, r, c), a.t(i, c, r));
        }
      for (int k = 1; k <= 6; ++k) EXPECT_EQ(a.state[size_t(i + 3 * (k - 1))], k <= 3 ? 1.0 : 0.0);
    }
    if (factor < 1e-10)
      for (int32_t v : a.list) EXPECT_EQ(v, -7) << "the list is not written";
  }
}

// At an elastic point with a random P (det 1): the tangent is the derivative of the
// stress update's S in the Green strain, engineering shears.
TEST_F(DistortionalTangent, ElasticTangentIsTheDerivativeOfTheStress) {
  const std::array<double, 40> m = test::isotropicRecord();
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int trial = 0; trial < 4; ++trial) {
    Mat P = test::identity();
    for (auto& r : P)
      for (double& x : r) x += 0.2 * u(rng);
    const double d = std::cbrt(test::det(P));
    for (auto& r : P)
      for (double& x : r) x /= d;
    // C = P^-T (I + 2 eps) P^-1 keeps C-bar near I: an elastic point.
    Mat e = test::identity();
    for (int i = 0; i < 3; ++i)
      for (int j = i; j < 3; ++j) e[i][j] = e[j][i] = (i == j ? 1.0 : 0.0) + 2e-4 * u(rng);
    const Mat Pi = inverse(P), C0 = test::mul(test::tr(Pi), test::mul(e, Pi));
    auto stress = [&](const Mat& C) {
      Block b(1);
      b.setP(0, P);
      b.setC(0, test::six(C));
      EXPECT_EQ(b.update(1, m), 0);
      std::array<double, 6> s{};
      for (int k = 0; k < 6; ++k) s[size_t(k)] = b.at(b.stress, 0, k + 1);
      EXPECT_EQ(b.at(b.incr, 0, 16), 0.0) << "elastic";
      return s;
    };
    TangentCall a(1);
    const std::array<double, 6> c6 = test::six(C0);
    for (int k = 0; k < 6; ++k) a.C[size_t(k)] = c6[size_t(k)];
    const int pi[9] = {0, 1, 2, 0, 0, 1, 1, 2, 2}, pj[9] = {0, 1, 2, 1, 2, 2, 0, 0, 1};
    for (int k = 0; k < 9; ++k) a.state[size_t(6 + k)] = P[pi[k]][pj[k]];
    a.run(1, test::kE, test::kNu, 1.0, m);
    const double h = 1e-6;
    double big = 0.0;
    for (int r = 1; r <= 6; ++r)
      for (int c = 1; c <= 6; ++c) big = std::fmax(big, std::fabs(a.t(0, r, c)));
    for (int c = 0; c < 6; ++c) {
      // E_c by h (a shear: the engineering strain, C_ij by h).
      Mat cp = C0, cm = C0;
      const int x = test::kSI[c], y = test::kSJ[c];
      const double dc = c < 3 ? 2 * h : h;
      cp[x][y] += dc, cm[x][y] -= dc;
      if (x != y) cp[y][x] += dc, cm[y][x] -= dc;
      const std::array<double, 6> sp = stress(cp), sm = stress(cm);
      for (int r = 0; r < 6; ++r)
        EXPECT_NEAR(a.t(0, r + 1, c + 1), (sp[size_t(r)] - sm[size_t(r)]) / (2 * h), 1e-7 * big)
            << trial << " " << r + 1 << c + 1;
    }
  }
}

class DistortionalTangentGate : public test::DistortionalMaterialTest {
 protected:
  void SetUp() override {
    DistortionalMaterialTest::SetUp();
    vars::intVar("STOFFGB:SYMFLA").set(0);
  }
};

// A plastic step with prior history: VEPALA at the converged state against central
// differences of VALMGA's S in the Green strain (the same start state), at Lode angles
// near tension, shear and compression, also on rotated axes.
TEST_F(DistortionalTangentGate, PlasticTangentIsTheDerivativeOfTheStress) {
  const std::array<double, 40> m = almg();
  const double pi = std::numbers::pi;
  const double psis[3] = {0.05, pi / 6, pi / 3 - 0.05};
  for (int rot = 0; rot < 2; ++rot)
    for (double psi : psis) {
      Mat Q = test::identity();
      if (rot) {
        const double a = 0.4, c = std::cos(a), s = std::sin(a);
        Q = Mat{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
        Q = test::mul(Q, Mat{{{1, 0, 0}, {0, c, -s}, {0, s, c}}});
      }
      const double r = 190.0;
      const double s1 = r * std::cos(psi), s2 = r * std::cos(psi - 2 * pi / 3),
                   s3 = r * std::cos(psi + 2 * pi / 3);
      const Mat dev{{{s1, 0, 0}, {0, s2, 0}, {0, 0, s3}}};
      const std::array<double, 6> C1 =
          test::cauchyGreenOf(test::six(test::mul(Q, test::mul(dev, test::tr(Q)))));
      Block start(1);
      start.at(start.state, 0, 16) = 1e-5;
      start.at(start.state, 0, 23) = 0.02;
      for (int k = 0; k < 6; ++k) start.at(start.state, 0, 17 + k) = k < 3 ? 3.0 * (k - 1) : 1.0;
      const std::vector<double> state0 = start.state;
      auto stress = [&](const std::array<double, 6>& C, Block& b) {
        b.state = state0;
        b.setC(0, C);
        EXPECT_EQ(b.update(1, m), 0);
      };
      Block b(1);
      stress(C1, b);
      ASSERT_GT(b.at(b.incr, 0, 16), 0.0) << "plastic";
      TangentCall a(1);
      for (int k = 0; k < 6; ++k) a.C[size_t(k)] = C1[size_t(k)];
      a.state = b.state;
      a.incr = b.incr;
      a.run(1, test::kE, test::kNu, 1.0, m);
      ASSERT_EQ(a.list[0], 1);
      const double h = 1e-7;
      double num = 0.0, den = 0.0;
      for (int c = 0; c < 6; ++c) {
        std::array<double, 6> cp = C1, cm = C1;
        const double dc = c < 3 ? 2 * h : h;
        cp[size_t(c)] += dc, cm[size_t(c)] -= dc;
        Block bp(1), bm(1);
        stress(cp, bp);
        stress(cm, bm);
        for (int r = 0; r < 6; ++r) {
          const double fd = (bp.at(bp.stress, 0, r + 1) - bm.at(bm.stress, 0, r + 1)) / (2 * h);
          const double d = a.t(0, r + 1, c + 1) - fd;
          num += d * d, den += fd * fd;
          if (std::fabs(d) > 1e-3 * std::fabs(fd) + 1.0)
            std::printf("rot %d psi %.3f entry (%d, %d): %.6e against %.6e\n", rot, psi, r + 1, c + 1,
                        a.t(0, r + 1, c + 1), fd);
        }
      }
      EXPECT_LE(std::sqrt(num / den), 1e-4) << rot << " " << psi;
      // The elastic tangent alone is far from it.
      TangentCall e(1);
      e.C = a.C, e.state = b.state, e.incr = b.incr;
      e.run(1, test::kE, test::kNu, 0.0, m);
      double el = 0.0;
      for (int k = 0; k < 36; ++k) el += std::pow(e.tangent[size_t(k)] - a.tangent[size_t(k)], 2);
      EXPECT_GT(std::sqrt(el / den), 0.1) << rot << " " << psi;
    }
}

// A plastic point (row 2 of 3; rows 1 and 3 elastic) after a converged step: its state,
// increments and C in a TangentCall.
TangentCall plasticCall(const std::array<double, 40>& m) {
  TangentCall a(3);
  Block b(3);
  for (int i = 0; i < 3; ++i) {
    b.at(b.state, i, 16) = 1e-5;
    b.at(b.state, i, 23) = 0.02;
  }
  b.setC(1, test::cauchyGreenOf({150.0, -40.0, 10.0, 60.0, -20.0, 30.0}));
  EXPECT_EQ(b.update(3, m), 0);
  EXPECT_GT(b.at(b.incr, 1, 16), 0.0);
  a.C = b.C, a.state = b.state, a.incr = b.incr;
  return a;
}

// The symmetrisations of the correction: 0 as it is, 1 the mean, 2 the entry of smaller
// magnitude, 3 none although the point routine ran; the factor scales the correction.
TEST_F(DistortionalTangentGate, SymmetrisationsAndTheFactor) {
  const std::array<double, 40> m = almg();
  auto tangentWith = [&](int sym, double factor) {
    vars::intVar("STOFFGB:SYMFLA").set(sym);
    TangentCall a = plasticCall(m);
    a.run(3, test::kE, test::kNu, factor, m);
    return a;
  };
  const TangentCall el = tangentWith(0, 0.0), full = tangentWith(0, 1.0), half = tangentWith(0, 0.5);
  const TangentCall mean = tangentWith(1, 1.0), small = tangentWith(2, 1.0), none = tangentWith(3, 1.0);
  int unsymmetric = 0;
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 6; ++c) {
      const double e = el.t(1, r, c), R = full.t(1, r, c) - e, Rt = full.t(1, c, r) - el.t(1, c, r);
      unsymmetric += std::fabs(R - Rt) > 1e-6 * std::fabs(R);
      EXPECT_NEAR(half.t(1, r, c) - e, 0.5 * R, 1e-9 * std::fabs(R) + 1e-9);
      EXPECT_NEAR(mean.t(1, r, c), e + 0.5 * (R + Rt), 1e-9 * std::fabs(e));
      EXPECT_NEAR(small.t(1, r, c), e + (std::fabs(Rt) <= std::fabs(R) ? Rt : R), 1e-9 * std::fabs(e));
      EXPECT_EQ(mean.t(1, r, c), mean.t(1, c, r));
      EXPECT_EQ(small.t(1, r, c), small.t(1, c, r));
      EXPECT_EQ(none.t(1, r, c), e);
      for (int i : {0, 2}) EXPECT_EQ(full.t(i, r, c), el.t(i, r, c)) << "elastic points";
    }
  EXPECT_GT(unsymmetric, 0) << "SYMFLA 0 keeps the unsymmetric correction";
  EXPECT_EQ(full.list[0], 2);
}

// The selection: a kappa increment of 0 or NaN is elastic, 1e-300 plastic; a listed point
// whose omega did not grow keeps its elastic tangent.
TEST_F(DistortionalTangentGate, SelectionAndAPointWithoutDistortionIncrement) {
  const std::array<double, 40> m = almg();
  TangentCall el = plasticCall(m);
  el.run(3, test::kE, test::kNu, 0.0, m);
  for (double inc : {0.0, std::nan("")}) {
    TangentCall a = plasticCall(m);
    a.incr[size_t(3 * 15 + 1)] = inc;
    a.run(3, test::kE, test::kNu, 1.0, m);
    for (int k = 0; k < 36; ++k)
      EXPECT_EQ(a.tangent[size_t(3 * k + 1)], el.tangent[size_t(3 * k + 1)]) << inc;
  }
  TangentCall z = plasticCall(m);
  z.incr[size_t(3 * 15 + 1)] = 1e-300;
  z.incr[size_t(3 * 22 + 1)] = 0.0;  // omega did not grow: ds = 0
  const int64_t before = distortionalElasticFallbacks();
  z.run(3, test::kE, test::kNu, 1.0, m);
  EXPECT_EQ(distortionalElasticFallbacks(), before + 1);
  EXPECT_EQ(z.list[0], 2) << "listed";
  for (int k = 0; k < 36; ++k) EXPECT_EQ(z.tangent[size_t(3 * k + 1)], el.tangent[size_t(3 * k + 1)]);
}

// The point routine against a long-double scalar reference written from its formulas: the
// first stages (elastic stress, hardening, normal, Lode angle, locus and flow direction),
// the coefficient stage, the images, the curvature and tangent-rate matrices, the
// symmetric product and the reduced 5x5 system, inverted; the derivative of the
// exponential is taken from the routine (its own tests hold it). At three plastic points
// near theta = -pi/6, 0 and pi/6 of two materials the routine's inverse, its P^T C P_old
// and its elastic stress agree with the reference to 1e-12 relative (a change of 1e-6 in
// one coefficient of the reference shows as 1e-11 to 1e-9).
namespace ref {

using LD = long double;

// Symmetric tensors 11, 22, 33, 12, 13, 23; general matrices 11, 22, 33, 12, 13, 23, 21, 31, 32.
constexpr int kGen[3][3] = {{0, 3, 4}, {6, 1, 5}, {7, 8, 2}};
constexpr int kSym[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
LD norm(const LD x[6]) {
  return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + 2 * (x[3] * x[3] + x[4] * x[4] + x[5] * x[5]));
}
void square(const LD x[6], LD o[6]) {
  o[0] = x[0] * x[0] + x[3] * x[3] + x[4] * x[4];
  o[1] = x[3] * x[3] + x[1] * x[1] + x[5] * x[5];
  o[2] = x[4] * x[4] + x[5] * x[5] + x[2] * x[2];
  o[3] = (x[0] + x[1]) * x[3] + x[4] * x[5];
  o[4] = (x[0] + x[2]) * x[4] + x[3] * x[5];
  o[5] = (x[1] + x[2]) * x[5] + x[3] * x[4];
}
LD det(const LD x[6]) {
  return (x[1] * x[2] - x[5] * x[5]) * x[0] - (x[2] * x[3] - x[4] * x[5]) * x[3] +
         (x[5] * x[3] - x[1] * x[4]) * x[4];
}
LD ipow(LD x, int j) {
  if (j < 0) x = 1 / x, j = -j;
  LD r = 1;
  for (int k = 0; k < j; ++k) r *= x;
  return r;
}

struct Point {
  LD P[9], C[6], Pold[9], alpha[6], alphaOld[6], s, sOld, kappa, expT[36];
};
struct Result {
  LD inv[5][5], B[9], Sbar[6];
};

Result tangent(const Point& p, const std::array<double, 40>& malu, const double* dialu, const double* diqalu,
               int n, LD E, LD nu, LD eps10) {
  auto M = [&](int k) -> LD { return malu[size_t(k - 1)]; };
  const LD pi = 3.141592653589793238462643383279502884L, sq6 = std::sqrt(LD(6));
  const LD G = E / (2 * (1 + nu));
  auto Hmap = [&](const LD x[6], LD o[6]) {
    o[0] = M(1) * x[0] + M(2) * x[1] + M(3) * x[2] + 2 * M(13) * x[3];
    o[1] = M(2) * x[0] + M(4) * x[1] + M(5) * x[2] + 2 * M(14) * x[3];
    o[3] = M(13) * x[0] + M(14) * x[1] + M(15) * x[2] + 2 * M(7) * x[3];
    o[2] = -(o[0] + o[1]);
    o[4] = 2 * M(8) * x[4];
    o[5] = 2 * M(9) * x[5];
  };
  auto Pg = [&](const LD* a, int r, int c) { return a[kGen[r][c]]; };
  auto Cs = [&](int r, int c) { return p.C[kSym[r][c]]; };
  Result out{};
  // Stage 1.
  const LD ds = p.s - p.sOld;
  LD me[6];
  for (int k = 0; k < 6; ++k) {
    const int a = k < 3 ? k : (k == 3 ? 0 : (k == 4 ? 0 : 1)), b = k < 3 ? k : (k == 3 ? 1 : 2);
    LD v = 0;
    for (int c = 0; c < 3; ++c)
      for (int d = 0; d < 3; ++d) v += Pg(p.P, c, a) * Cs(c, d) * Pg(p.P, d, b);
    me[k] = v;
  }
  const LD bq = M(10) + M(11) * p.kappa;
  const LD Hd = -(M(11) * M(12) / 2) * std::pow(bq, -M(12) / 2 - 1), H = std::pow(bq, -M(12) / 2);
  const LD e = (me[0] + me[1] + me[2] - 3) * nu / (1 - 2 * nu) - 1;
  LD sb[6], xi[6], eta[6], nv[6], nn[6];
  for (int k = 0; k < 6; ++k)
    sb[k] = out.Sbar[k] = k < 3 ? G * (me[k] + e) : G * me[k], xi[k] = sb[k] - p.alpha[k];
  const LD decay = std::exp(-(M(27) / M(28)) * ds);
  Hmap(xi, eta);
  for (LD& v : eta) v /= H;
  const LD en = norm(eta);
  for (int k = 0; k < 6; ++k) nv[k] = eta[k] / en;
  square(nv, nn);
  const LD n3 = (nn[0] + nn[1] + nn[2]) / 3;
  LD x = -3 * sq6 * det(nv);
  x = x < 0 ? -std::min(std::fabs(x), LD(1)) : std::min(std::fabs(x), LD(1));
  const LD th = std::asin(x) / 3;
  for (int k = 0; k < 3; ++k) nn[k] -= n3;
  const LD T = std::tan(th - M(31)), s3 = std::sin(3 * th);
  const LD r = M(22) * p.s + M(21), t = (T - M(25)) / M(24);
  const LD g = T * T - (2 * M(24) / (n + 2)) * ipow(t, n + 1) * (M(25) / (n + 1) + T);
  const LD S = M(16) * std::sqrt(g / r + 1);
  const LD Sd = M(16) * M(16) * T * (1 - ipow(t, n)) * (1 + T * T) / (r * S);
  const LD Sk = g * (-M(22) / (r * r)) * M(16) * M(16) / (2 * S);
  const LD K0 = M(24) * M(24) * std::cos(pi / 6 - M(31)) * std::cos(M(31) + pi / 6);
  const LD cth = std::cos(th - M(31));
  const LD Z = M(16) * M(16) * T * (1 + T * T) * (1 + t * t) / (r * cth * cth * K0 * S * S);
  const LD q = sq6 * Z / (4 * std::cos(th));
  LD m[6], hm[6], N[6];
  for (int k = 0; k < 6; ++k) m[k] = S * (nv[k] + q * (nn[k] + s3 * nv[k] / sq6));
  Hmap(m, hm);
  const LD tc10 = norm(hm);
  for (int k = 0; k < 6; ++k) N[k] = -hm[k] / tc10;  // DevTensor after the exponential: -N
  // Stage 2.
  LD tc12 = norm(m);
  LD PC[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      PC[a][b] = 0;
      for (int c = 0; c < 3; ++c) PC[a][b] += Pg(p.P, c, a) * Cs(c, b);
    }
  const LD psi = th - std::atan(Sd / S);
  LD mu[6], ns[6], ag[6];
  for (int k = 0; k < 6; ++k) mu[k] = m[k] / tc12;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      LD v = 0;
      for (int c = 0; c < 3; ++c) v += PC[a][c] * Pg(p.Pold, c, b);
      out.B[kGen[a][b]] = v;
    }
  square(mu, ns);
  const LD nd = det(mu), tc13a = (ns[0] + ns[1] + ns[2]) / 3;
  for (int k = 0; k < 6; ++k) ag[k] = (k < 3 ? ns[k] - tc13a : ns[k]) - 3 * nd * mu[k];
  // Coefficient stage.
  const LD xx = T, R = M(22) * p.s + M(21), tt = (xx - M(25)) / M(24);
  const LD Q = 1 + (xx * xx - (2 * M(24) / (n + 2)) * ipow(tt, n + 1) * (M(25) / (n + 1) + xx)) / R;
  const LD S1 = M(16) * std::sqrt(Q);
  const LD sdr = (-M(22) / (R * R)) * xx * (1 - ipow(tt, n)) * (1 + xx * xx) / (Q * Q);
  const LD W = M(16) * M(16) * xx * (1 - ipow(tt, n)) * (1 + xx * xx) / (R * S1 * S1);
  LD lc = -2 * W * W + (M(16) * M(16) * (1 + xx * xx) / (R * S1 * S1)) *
                           (3 * xx * xx + 1 -
                            ipow(tt, n - 1) * (((n + 3) * xx * xx + (n + 1)) * xx / M(24) - M(25) / M(24) -
                                               3 * M(25) * xx * xx / M(24)));
  const LD nc = std::cos(th - psi), sdp = std::sin(th - psi);
  const LD cf = 1 / (1 - nc * nc * lc), L = std::sqrt(S * S + Sd * Sd);
  const LD sr = tc12 * ds / (L * tc10);
  const LD D = 4 * std::cos(th) * (4 * nc * nc - 3) + s3 * (3 - 4 * sdp * sdp) * Z;
  const LD af = -sq6 * Z / D;
  const LD nca = -(H * sr / L) * (Sk * L / S + sdr * S * Sd / L);
  const LD ncb = -(H * sr / L) * (Sd * L / S + lc * S * Sd / L);
  const LD mcc = 2 * H * S * af / (sr * L), mca = -af * Hd * S * H / L;
  const LD mcb = S * H * (nc - 3 * af * nd) / (sr * L) - Hd * S * nc * H / L;
  tc12 = Hd * af * H * S * cf * (S * S * lc / L + L) / (L * L) + 2 * H * S * af / (sr * L);
  const LD c = std::cos(th), s1 = std::sin(th), c3 = std::cos(3 * th);
  const LD P3 = 4 * nc * nc - 3, P1 = 4 * nc * nc - 1, u = 1 + xx * xx, v = tt * tt + 1,
           Dq = 4 * c * P3 + P1 * s3 * Z;
  const LD B1 = u * u * (M(16) * M(16) / (R * S1 * S1 * K0)) *
                (2 * (xx - M(25)) * xx * u / (M(24) * M(24)) + v * (5 * xx * xx + 1));
  const LD B2 = 2 * W * (M(16) * M(16) * xx * u * v / (R * cth * cth * K0 * S1 * S1));
  const LD C1 = 4 * (B1 - B2) * cf * c * P3;
  const LD C2 = ((-32 * c - 8 * s3 * Z) * (cf - 1) * sdp * nc - 4 * s1 * cf * P3 + 3 * c3 * cf * P1 * Z) * Z;
  const LD afr = -(C1 - C2) * sq6 / (Dq * Dq);
  const LD mcd = S * H * (nc - 3 * af * nd) / (sr * L);
  lc = M(27) * decay / M(28);
  const LD c3p = std::cos(3 * psi);
  const LD tc11 =
      !(c3p >= eps10) ? LD(0) : ((ncb * Hd * S + Sd * H) * cf * af + S * H * afr) * sq6 / (sr * L * c3p);
  const LD tc14 = (H * Sk + Hd * S * (ncb * cf * nc * nc * sdr + nca)) * nc;
  const LD tc13 = (Hd * S * (ncb * cf * nc * nc * sdr + nca) + Sk * H) * af -
                  sq6 * H * S * cf * ((-M(22) / (R * R)) * xx * u * v / (cth * cth * K0)) / (Q * Q) / D;
  const LD lt = M(27) * decay + (decay - 1) * M(28) / ds, aw = -(decay - 1) * M(28) / ds;
  // Images with DIALU.
  auto Dd = [&](int r, int s) -> LD { return dialu[(r - 1) + 6 * (s - 1)]; };
  auto Dg = [&](const LD y[6], LD w[6]) {
    w[0] = Dd(1, 1) * y[0] + Dd(1, 2) * y[1] + Dd(1, 3) * y[2] + 2 * Dd(1, 4) * y[3];
    w[1] = Dd(1, 2) * y[0] + Dd(2, 2) * y[1] + Dd(2, 3) * y[2] + 2 * Dd(2, 4) * y[3];
    w[2] = Dd(1, 3) * y[0] + Dd(2, 3) * y[1] + Dd(3, 3) * y[2] + 2 * Dd(3, 4) * y[3];
    w[3] = Dd(1, 4) * y[0] + Dd(2, 4) * y[1] + Dd(3, 4) * y[2] + 2 * Dd(4, 4) * y[3];
    w[4] = 2 * Dd(5, 5) * y[4];
    w[5] = 2 * Dd(6, 6) * y[5];
  };
  LD ni[6], si[6], nsq[6];
  Dg(mu, ni);
  Dg(ns, si);
  Dg(ag, nsq);
  // Curvature: D N(mu) D, D the 4 x 4 block and (5, 5), (6, 6).
  LD Ds[6][6] = {}, Nm[6][6] = {};
  for (int a = 1; a <= 4; ++a)
    for (int b = 1; b <= 4; ++b) Ds[a - 1][b - 1] = Dd(std::min(a, b), std::max(a, b));
  Ds[4][4] = Dd(5, 5), Ds[5][5] = Dd(6, 6);
  const LD* y = mu;
  Nm[0][0] = y[0], Nm[1][1] = y[1], Nm[2][2] = y[2], Nm[3][3] = y[0] + y[1], Nm[4][4] = y[0] + y[2],
  Nm[5][5] = y[1] + y[2];
  auto both = [&](int a, int b, LD val) { Nm[a - 1][b - 1] = Nm[b - 1][a - 1] = val; };
  both(1, 4, y[3]), both(2, 4, y[3]), both(5, 6, y[3]);
  both(1, 5, y[4]), both(3, 5, y[4]), both(4, 6, y[4]);
  both(2, 6, y[5]), both(3, 6, y[5]), both(4, 5, y[5]);
  LD wm[6][6] = {};
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 6; ++b)
      for (int k = 0; k < 6; ++k)
        for (int l = 0; l < 6; ++l) wm[a][b] += Ds[a][k] * Nm[k][l] * Ds[l][b];
  // The tangent-rate matrix.
  LD im[6][6];
  for (int j = 0; j < 6; ++j)
    for (int k = 0; k < 6; ++k)
      im[k][j] = (lc * p.alphaOld[k] + lt * N[k] - tc13 * nsq[k] - tc14 * ni[k]) * N[j] -
                 (mca * nsq[k] + mcb * ni[k] + mcc * si[k]) * ni[j] -
                 (tc11 * nsq[k] + tc12 * ni[k]) * nsq[j] + mcc * wm[k][j] + mcd * LD(diqalu[k + 6 * j]);
  // The symmetric product B T + T B^T with T column j of the exponential's derivative.
  const LD* bb = out.B;
  for (int j = 0; j < 6; ++j) {
    const LD* gg = p.expT + 6 * j;
    wm[0][j] = 2 * (bb[0] * gg[0] + bb[3] * gg[3] + bb[4] * gg[4]);
    wm[1][j] = 2 * (bb[6] * gg[3] + bb[1] * gg[1] + bb[5] * gg[5]);
    wm[2][j] = 2 * (bb[7] * gg[4] + bb[8] * gg[5] + bb[2] * gg[2]);
    wm[3][j] = (bb[0] + bb[1]) * gg[3] + bb[3] * gg[1] + bb[4] * gg[5] + bb[6] * gg[0] + bb[5] * gg[4];
    wm[4][j] = (bb[0] + bb[2]) * gg[4] + bb[3] * gg[5] + bb[4] * gg[2] + bb[7] * gg[0] + bb[8] * gg[3];
    wm[5][j] = (bb[1] + bb[2]) * gg[5] + bb[6] * gg[4] + bb[5] * gg[2] + bb[7] * gg[3] + bb[8] * gg[1];
  }
  // The reduced system J^T M J + Z J^T J and its inverse.
  LD Mm[6][6], Jm[6][5] = {};
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 6; ++b) Mm[a][b] = G * wm[a][b] + im[a][b] * (b < 3 ? 1 : 2);
  Jm[0][0] = 1, Jm[2][0] = -1, Jm[1][1] = 1, Jm[2][1] = -1, Jm[3][2] = Jm[4][3] = Jm[5][4] = 1;
  LD sys[5][10] = {};
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) {
      LD v2 = 0, jj = 0;
      for (int k = 0; k < 6; ++k) {
        jj += Jm[k][a] * Jm[k][b];
        for (int l = 0; l < 6; ++l) v2 += Jm[k][a] * Mm[k][l] * Jm[l][b];
      }
      sys[a][b] = v2 + aw * jj;
    }
  for (int a = 0; a < 5; ++a) sys[a][5 + a] = 1;
  for (int col = 0; col < 5; ++col) {
    int piv = col;
    for (int r2 = col + 1; r2 < 5; ++r2)
      if (std::fabs(sys[r2][col]) > std::fabs(sys[piv][col])) piv = r2;
    for (int k = 0; k < 10; ++k) std::swap(sys[col][k], sys[piv][k]);
    const LD d = sys[col][col];
    for (int k = 0; k < 10; ++k) sys[col][k] /= d;
    for (int r2 = 0; r2 < 5; ++r2)
      if (r2 != col) {
        const LD f = sys[r2][col];
        for (int k = 0; k < 10; ++k) sys[r2][k] -= f * sys[col][k];
      }
  }
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) out.inv[a][b] = sys[a][5 + b];
  return out;
}

}  // namespace ref

TEST_F(DistortionalTangentGate, PointRoutineMatchesALongDoubleReference) {
  const double pi = std::numbers::pi;
  const double eps10 = 10.0 * vars::realVar("MACHZAHL:RECHGN").get();
  for (int material = 0; material < 2; ++material)
    for (double psi : {0.05, pi / 6, pi / 3 - 0.05}) {
      // The built-in AlMg5Mn, and the isotropic operator (its own DIALU and DIQALU).
      const std::array<double, 40> m = material == 0 ? almg() : isotropic();
      SCOPED_TRACE(testing::Message() << "material " << material << ", psi " << psi);
      const double r = 190.0;
      const double s1 = r * std::cos(psi), s2 = r * std::cos(psi - 2 * pi / 3),
                   s3 = r * std::cos(psi + 2 * pi / 3);
      Block start(1);
      start.at(start.state, 0, 16) = 1e-5;
      start.at(start.state, 0, 23) = 0.02;
      for (int k = 0; k < 6; ++k) start.at(start.state, 0, 17 + k) = k < 3 ? 3.0 * (k - 1) : 1.0;
      Block b(1);
      b.state = start.state;
      b.setC(0, test::cauchyGreenOf({s1, s2, s3, 20.0, -10.0, 5.0}));
      ASSERT_EQ(b.update(1, m), 0);
      ASSERT_GT(b.at(b.incr, 0, 16), 0.0) << "plastic";
      TangentCall a(1);
      for (int k = 0; k < 6; ++k) a.C[size_t(k)] = b.C[size_t(k)];
      a.state = b.state, a.incr = b.incr;
      a.run(1, test::kE, test::kNu, 1.0, m);
      ASSERT_EQ(a.list[0], 1);
      // The point routine once more on the packed inputs the driver gave it (the driver
      // overwrites the routine's inverse with its correction).
      TangentCall c = a;
      TangentBlock tb;
      tb.n = 1, tb.points = 1, tb.E = test::kE, tb.nu = test::kNu, tb.factor = 1.0, tb.malu = m.data();
      tb.tangent = c.tangent.data(), tb.C = c.C.data(), tb.state = c.state.data(),
      tb.stateIncr = c.incr.data();
      tb.list = c.list.data(), tb.pointNo = 1, tb.chainC = c.chain.data(), tb.pStressC = c.pS.data();
      tb.cauchyGreenC = c.cgC.data(), tb.coefs = c.coefs.data(), tb.startStateC = c.startC.data();
      tb.startState = c.start.data(), tb.plasticC = c.plastic.data(), tb.work = c.work.data();
      tb.intermStressC = c.interm.data(), tb.invPlasticC = c.invP.data(), tb.distortC = c.dist.data();
      tb.hardeningC = c.hard.data(), tb.backStressC = c.back.data(), tb.expTangent = c.expT.data();
      tb.forwardC = c.forward.data();
      VPALAA(tb, 1);
      a = c;
      // The packed inputs the routine saw, and its derivative of the exponential.
      ref::Point p{};
      for (int k = 0; k < 9; ++k) p.P[k] = a.invP[size_t(k)], p.Pold[k] = a.startC[size_t(6 + k)];
      for (int k = 0; k < 6; ++k)
        p.C[k] = a.cgC[size_t(k)], p.alpha[k] = a.back[size_t(k)], p.alphaOld[k] = a.startC[size_t(16 + k)];
      p.s = a.dist[0], p.sOld = a.startC[22], p.kappa = a.hard[0];
      for (int k = 0; k < 36; ++k) p.expT[k] = a.expT[size_t(k)];
      const double G = test::kE / (2.0 * (1.0 + test::kNu));
      const ref::Result want = ref::tangent(p, m, dialu(), diqalu(), int(vars::intVar("STOFFGB:N0AL").get()),
                                            test::kE, test::kNu, eps10);
      double num = 0.0, den = 0.0;
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
          const long double d = (long double)a.plastic[size_t(i + 6 * j)] - want.inv[i][j];
          num += double(d * d), den += double(want.inv[i][j] * want.inv[i][j]);
        }
      ASSERT_GT(den, 0.0);
      EXPECT_LE(std::sqrt(num / den), 1e-12);
      for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(a.coefs[size_t(k)], double(want.B[k]), 1e-14 * (1.0 + std::fabs(double(want.B[k])))) << k;
      for (int k = 0; k < 6; ++k)
        // S-bar = G (C_e + e): the rounding of C_e (about 1) scaled by G.
        EXPECT_NEAR(a.interm[size_t(k)], double(want.Sbar[k]), 1e-14 * (G + std::fabs(double(want.Sbar[k]))))
            << k;
    }
}

}  // namespace
}  // namespace kovran
