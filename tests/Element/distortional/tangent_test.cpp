// Tangent of material model 3: the elastic tangent at P = I and against central
// differences of the stress update at a random P, the factor's threshold and the
// selection of the plastic points.
#include "Element/distortional/vepala.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Element/distortional/distortional_law.h"
#include "datamanagement/named_variable.h"
#include "startup/variable_blocks.h"
#include "support/distortional_block.h"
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

class DistortionalTangent : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    vars::realVar("STOFFGB:FTOL").set(1e-12);
    vars::intVar("STOFFGB:N0AL").set(4);
  }
};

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

}  // namespace
}  // namespace kovran
