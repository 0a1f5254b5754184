



#include "Element/shell4/shell4_model2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Element/shell4/shell4_law_fixture.h"
#include "Element/shell4/shell4_law_support.h"
#include "datamanagement/startup_variables.h"

using namespace kovran;
using namespace kovran::test;

namespace {

constexpr double kE = 210000.0, kNu = 0.3;

ShellPoint at(const Vec4& c, const Vec4& alpha = {0, 0, 0, 0}, double eps = 0.0) {
  ShellPoint p;
  p.C = c;
  p.alpha = alpha;
  p.eps = eps;
  return p;
}

// One return-mapping point: T, start record X0 and increments D (columns of 1 row).
struct MapPoint {
  std::vector<double> T, X0, D;
  std::vector<double> X = std::vector<double>(14), W = std::vector<double>(30), Z = std::vector<double>(1),
                      N = std::vector<double>(4), A = std::vector<double>(4), B = std::vector<double>(4),
                      Q = std::vector<double>(4), M = std::vector<double>(5), HD = std::vector<double>(1),
                      DN = std::vector<double>(4), DA = std::vector<double>(4), DB = std::vector<double>(4),
                      DQ = std::vector<double>(4), E = std::vector<double>(3);
  void run(int nit, const Model2Material& mt) {
    VNE34B(1, 1, 1, nit, T.data(), X0.data(), X.data(), D.data(), W.data(), Z.data(), N.data(), A.data(), B.data(),
           Q.data(), M.data(), HD.data(), DN.data(), DA.data(), DB.data(), DQ.data(), E.data(), mt);
  }
};

const int kVar[5] = {1, 2, 3, 4, 10};

class Model2 : public ShellLaw {};

}  // namespace

TEST_F(Model2, VirginStateIsStressFree) {
  const auto p = HillLaw{}.mzste();
  LawPointBlock b(2, 4, {at({1, 1, 1, 0}), at({1, 1, 1, 0})});
  b.update(kE, kNu, p.data(), 1e-5);
  EXPECT_FALSE(isTrue(b.ifail));
  EXPECT_EQ(b.calls, 0);
  for (int i = 0; i < 2; ++i) {
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(b.x(i, k), 0.0);
      EXPECT_EQ(b.sr(i, k), 0.0);
    }
    for (int k = 5; k <= 14; ++k) EXPECT_EQ(b.x(i, k), b.start[size_t((k - 1) * 4 + i)]);
  }
  for (double d : b.D) EXPECT_EQ(d, 0.0);
  // The predictor: T = I, f = -1.
  const Model2Material mt = Model2Material::of(p.data(), kE, kNu);
  LawPointBlock one(2, 1, {at({1, 1, 1, 0})});
  std::vector<double> P = one.start, sr(4), n(4);
  std::vector<int32_t> list(1);
  int32_t npl = 9;
  VP34BB(1, 1, npl, kE, kNu, 1e-5, one.C.data(), P.data(), list.data(), sr.data(), n.data(), mt);
  EXPECT_EQ(npl, 0);
  EXPECT_EQ(sr, (std::vector<double>{1, 1, 1, 0}));
  EXPECT_EQ(n[2], -1.0);
}

TEST_F(Model2, JacobianMatchesDifferencesOfTheResiduals) {
  HillLaw h;
  h.c = 3000.0;
  const auto p = h.mzste();
  const Model2Material mt = Model2Material::of(p.data(), kE, kNu);
  ASSERT_NE(mt.k1, 0.0);
  ASSERT_EQ(mt.m, -0.4);
  struct State {
    Vec4 T, alpha;
    double eps0;
    double d[5];
  } states[] = {
      {{1.004, 0.998, 0.997, 0.001}, {0, 0, 0, 0}, 0.0, {-300.0, 50.0, 40.0, 10.0, 5e-4}},
      {{1.002, 1.001, 0.996, -0.002}, {20, -10, -10, 5}, 0.03, {-100.0, -80.0, 60.0, -30.0, 1e-3}},
  };
  for (const State& s : states) {
    MapPoint m;
    m.T.assign(s.T.begin(), s.T.end());
    m.X0.assign(14, 0.0);
    m.X0[9] = s.eps0;
    for (int k = 0; k < 4; ++k) m.X0[10 + k] = s.alpha[k];
    // The trial relative stress as the start values.
    const double G = kE / (2 * (1 + kNu)), L = kNu / (1 - 2 * kNu), tr = ((s.T[0] - 3) + s.T[1] + s.T[2]) * L - 1;
    for (int k = 0; k < 3; ++k) m.X0[k] = (s.T[k] + tr) * G - s.alpha[k];
    m.X0[3] = s.T[3] * G - s.alpha[3];
    m.D.assign(14, 0.0);
    for (int k = 0; k < 5; ++k) m.D[kVar[k] - 1] = s.d[k];
    MapPoint step = m;
    step.run(1, mt);
    m.run(0, mt);
    double dx[5], J[5][5];
    for (int k = 0; k < 5; ++k) dx[k] = step.D[kVar[k] - 1] - m.D[kVar[k] - 1];
    for (int j = 0; j < 5; ++j) {
      const double hj = j < 4 ? 1e-2 : 1e-8;  // stress steps of 0.01 MPa, strain steps of 1e-8
      MapPoint a = m, b = m;
      a.D[kVar[j] - 1] += hj, b.D[kVar[j] - 1] -= hj;
      a.run(0, mt);
      b.run(0, mt);
      for (int r = 0; r < 5; ++r) J[r][j] = -(a.W[25 + r] - b.W[25 + r]) / (2 * hj);  // W holds -R
    }
    // The Newton step solves J dx = -R with the differenced J.
    for (int r = 0; r < 5; ++r) {
      double jd = 0.0, scale = 0.0;
      for (int j = 0; j < 5; ++j) jd += J[r][j] * dx[j], scale += std::fabs(J[r][j] * dx[j]);
      EXPECT_NEAR(jd, m.W[25 + r], 1e-7 * scale) << r;
    }
  }
}

TEST_F(Model2, UpdateMovesBackStressAndPlasticDeformation) {
  HillLaw h;
  h.c = 3000.0;
  const auto p = h.mzste();
  const Model2Material mt = Model2Material::of(p.data(), kE, kNu);
  const double ftol = 1e-10;
  const std::vector<ShellPoint> pts = {at(stretchC(1.0012, 0.9995, 0.998, 3e-4)),
                                       at(stretchC(1.003, 1.002, 0.995, -1e-3), {15, -5, -10, 4}, 0.05)};
  LawPointBlock b(2, 3, pts);
  b.update(kE, kNu, p.data(), ftol);
  ASSERT_FALSE(isTrue(b.ifail));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const double dl = b.d(i, 10);
    ASSERT_GT(dl, 0.0);
    const double xi[4] = {b.x(i, 1) - b.x(i, 11), b.x(i, 2) - b.x(i, 12), b.x(i, 3) - b.x(i, 13),
                          b.x(i, 4) - b.x(i, 14)};
    const double hf = std::pow(mt.k0 + mt.k1 * b.x(i, 10), mt.m);
    double N[4];
    N[0] = hf * (mt.H11 * xi[0] + mt.H12 * xi[1] + mt.H13 * xi[2]);
    N[1] = hf * (mt.H12 * xi[0] + mt.H22 * xi[1] + mt.H23 * xi[2]);
    N[2] = -(N[0] + N[1]);
    N[3] = hf * mt.H44 * xi[3];
    EXPECT_LE(std::fabs(xi[0] * N[0] + xi[1] * N[1] + xi[2] * N[2] + 2 * xi[3] * N[3] - mt.Y) / mt.Y, ftol);
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(b.x(i, 11 + l), pts[size_t(i)].alpha[size_t(l)] + mt.c * dl * N[l], 1e-9);
    // F_end = F_start Q with Q of A = I + dlam N (trace 3, determinant taken as 1).
    const double A11 = 1 + dl * N[0], A22 = 1 + dl * N[1], A33 = 1 + dl * N[2], A12 = dl * N[3];
    const double B11 = A11 * A11 + A12 * A12, B22 = A22 * A22 + A12 * A12, B33 = A33 * A33, B12 = (A11 + A22) * A12;
    const double I2 = 10.0 / 3.0 - (A11 * B11 + A22 * B22 + A33 * B33 + 2 * A12 * B12) / 9.0;
    const double Q11 = B11 - 3 * A11 + I2, Q22 = B22 - 3 * A22 + I2, Q33 = B33 - 3 * A33 + I2, Q12 = B12 - 3 * A12;
    const auto& F = pts[size_t(i)].F;
    EXPECT_NEAR(b.x(i, 5), F[0] * Q11 + F[3] * Q12, 1e-12);
    EXPECT_NEAR(b.x(i, 6), F[4] * Q12 + F[1] * Q22, 1e-12);
    EXPECT_NEAR(b.x(i, 7), F[2] * Q33, 1e-12);
    EXPECT_NEAR(b.x(i, 8), F[0] * Q12 + F[3] * Q22, 1e-12);
    EXPECT_NEAR(b.x(i, 9), F[4] * Q11 + F[1] * Q12, 1e-12);
    for (int c = 5; c <= 9; ++c) EXPECT_EQ(b.d(i, c), b.x(i, c) - b.start[size_t((c - 1) * 3 + i)]);
    for (int c = 10; c <= 14; ++c) EXPECT_EQ(b.x(i, c), b.start[size_t((c - 1) * 3 + i)] + b.d(i, c));
  }
}

TEST_F(Model2, WithoutKinematicHardeningItIsModelOne) {
  HillLaw h;  // c = 0, no back stress
  const auto p1 = h.mst14();
  const auto p2 = h.mzste();
  const ShellPoint pt = at(stretchC(1.0012, 0.9995, 0.998, 3e-4));
  LawPointBlock a(1, 1, {pt}), b(2, 1, {pt});
  a.update(kE, kNu, p1.data(), 1e-12);
  b.update(kE, kNu, p2.data(), 1e-12);
  ASSERT_GT(a.d(0, 10), 5e-4);
  EXPECT_NEAR(b.d(0, 10), a.d(0, 10), 1e-5 * a.d(0, 10));
  // Model 2's inverse takes det(I + dlam N) = 1: a pressure of order E (dlam N)^2 apart.
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(b.sr(0, k), a.sr(0, k), 1e-5 * kE) << k;
  for (int k = 5; k <= 9; ++k) EXPECT_NEAR(b.x(0, k), a.x(0, k), 1e-5) << k;
}

TEST_F(Model2, FailuresWarnAndUpdateNoElement) {
  struct Case {
    const char* what;
    double ftol;
    ShellPoint point;
    int calls;
  } cases[] = {
      {"budget spent", 1e-300, at(stretchC(1.03, 0.9995, 0.998, 3e-4)), 23},
      {"non-finite yield value", 1e-5, at({1.0, NAN, 1.0, 0.0}), 0},
  };
  HillLaw h;
  h.c = 3000.0;
  const auto p = h.mzste();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vars::logVar("STOFF") = false;
    setIstop(false);
    LawPointBlock b(2, 4, {at(stretchC(1.002, 0.999, 0.998)), c.point, at(stretchC(1.0001, 1, 1))});
    b.update(kE, kNu, p.data(), c.ftol, 40);
    EXPECT_EQ(b.ifail, kTrue);
    EXPECT_EQ(b.calls, c.calls);
    EXPECT_TRUE(istop());
    EXPECT_TRUE(vars::logVar("STOFF").get());
    for (double d : b.D) EXPECT_EQ(d, 0.0);
    for (int i = 0; i < 3; ++i)
      for (int k = 5; k <= 14; ++k) EXPECT_EQ(b.x(i, k), b.start[size_t((k - 1) * 4 + i)]);
    for (const std::string& l : {listing(), messages()}) {
      const size_t w = l.rfind(" WARNUNG: AUS DER SUBROUTINE VZ340B IM INKREMENT       7");
      ASSERT_NE(w, std::string::npos) << l;
      EXPECT_NE(l.find(" STOFFGESETZ-ITERATION NICHT KONVERGENT.", w), std::string::npos);
    }
    // Named: the second row (the first has converged), element 40 + 2 - 1.
    const std::string l = listing();
    EXPECT_NE(l.find(" INTELM =      41", l.rfind(" WARNUNG: AUS DER SUBROUTINE VZ340B")), std::string::npos) << l;
  }
}

// Evaluated again at the same C, the committed state (start plus increments) gives back
// the stress of its step.
TEST_F(Model2, CommittedStateGivesBackTheStressOfItsStep) {
  HillLaw h;
  h.c = 2000.0;
  const auto p = h.mzste();
  const Vec4 c = stretchC(1.02, 0.99, 0.99);
  LawPointBlock step(2, 1, {at(c)});
  step.update(kE, kNu, p.data(), 1e-10);
  ASSERT_FALSE(isTrue(step.ifail));
  ASSERT_GT(step.d(0, 10), 0.01);
  ShellPoint committed = at(c);
  for (int k = 0; k < 5; ++k) committed.F[size_t(k)] = step.start[size_t(4 + k)] + step.d(0, 5 + k);
  committed.eps = step.d(0, 10);
  for (int k = 0; k < 4; ++k) committed.alpha[size_t(k)] = step.start[size_t(10 + k)] + step.d(0, 11 + k);
  LawPointBlock again(2, 1, {committed});
  again.update(kE, kNu, p.data(), 1e-10);
  ASSERT_FALSE(isTrue(again.ifail));
  EXPECT_EQ(again.calls, 0);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(again.sr(0, k), step.sr(0, k), 1e-8 * 200.0) << k;
}
