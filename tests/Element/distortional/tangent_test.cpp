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
  std::vector<double> tangent, chain, plastic, expT, forward, C, cgC, interm, back, state, incr, startC, start, pS,
      invP, coefs, work, dist, hard;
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
      const double s1 = r * std::cos(psi), s2 = r * std::cos(psi - 2 * pi / 3), s3 = r * std::cos(psi + 2 * pi / 3);
      const Mat dev{{{s1, 0, 0}, {0, s2, 0}, {0, 0, s3}}};
      const std::array<double, 6> C1 = test::cauchyGreenOf(test::six(test::mul(Q, test::mul(dev, test::tr(Q)))));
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
    for (int k = 0; k < 36; ++k) EXPECT_EQ(a.tangent[size_t(3 * k + 1)], el.tangent[size_t(3 * k + 1)]) << inc;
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

}  // namespace
}  // namespace kovran
