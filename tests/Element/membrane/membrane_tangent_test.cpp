// The membrane tangent of material model 1 against central differences of its stress update.
#include "Element/membrane/membrane_tangent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "Element/membrane/membrane_model1.h"
#include "datamanagement/startup_variables.h"
#include "support/shell_mesh.h"

using namespace kovran;
using namespace kovran::membrane;

namespace {

constexpr double kE = 210000.0, kNu = 0.3;

// Hill's matrix P over 11, 22, 12 (shear doubled), BIM14 = d inv(P) d, d = (1, 1, 1/2).
Model1 material(double p11, double p12, double p22, double p33, double p13, double p23, double a11 = 0,
                double a22 = 0, double a12 = 0) {
  Model1 m{};
  m.P11 = p11, m.P12 = p12, m.P22 = p22, m.P33 = p33, m.P13 = p13, m.P23 = p23;
  m.SA1 = 0.01, m.SA2 = 1.0, m.SA3 = -0.44, m.Z = 550.0 * 550.0;
  m.a11 = a11, m.a22 = a22, m.a12 = a12, m.a33 = -(a11 + a22);
  const double P[3][3] = {{p11, p12, p13}, {p12, p22, p23}, {p13, p23, p33}};
  const double det = P[0][0] * (P[1][1] * P[2][2] - P[1][2] * P[2][1]) - P[0][1] * (P[1][0] * P[2][2] - P[1][2] * P[2][0]) +
                     P[0][2] * (P[1][0] * P[2][1] - P[1][1] * P[2][0]);
  double inv[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      inv[i][j] = (P[r0][c0] * P[r1][c1] - P[r0][c1] * P[r1][c0]) / det;
    }
  const double d[3] = {1, 1, 0.5};
  m.Q11 = d[0] * inv[0][0] * d[0], m.Q12 = d[0] * inv[0][1] * d[1], m.Q13 = d[0] * inv[0][2] * d[2];
  m.Q22 = d[1] * inv[1][1] * d[1], m.Q23 = d[1] * inv[1][2] * d[2], m.Q33 = d[2] * inv[2][2] * d[2];
  return m;
}

// One point: the update from the history h0 at C(E), then its tangent.
struct Point {
  Model1 m;
  std::vector<double> h0 = {1, 1, 1, 0, 0, 0, 0};  // X11, X22, 1/det X, X12, X21, eps, measure
  KeptPowers* kept = nullptr;                       // the point's kept powers, for both calls
  // T (11, 22, 12) of the strain (E11, E22, gamma12); the new history and increments.
  std::array<double, 3> stress(const double E[3], std::vector<double>* cur = nullptr, std::vector<double>* inc = nullptr,
                               std::array<double, 3>* C = nullptr) {
    const int n = 1;
    std::vector<double> st(4), c(4), state(11), incr(11), work(40), a(11), b(11), d(11), e(4), f(4);
    for (int k = 0; k < 7; ++k) state[size_t(4 + k)] = h0[size_t(k)];
    c[0] = 1 + 2 * E[0], c[1] = 1 + 2 * E[1], c[3] = E[2];
    std::vector<int32_t> list(1);
    auto v = [](std::vector<double>& x) { return WorkRows<double>{x.data(), 1}; };
    const Model1Update u{v(st), v(c), v(state), v(incr), v(work), v(a), v(b), v(d), v(e), v(f)};
    EXPECT_FALSE(VST14M(n, n, 1, kE, kNu, list.data(), u, m, 1e-10, kept));
    if (cur) *cur = {state[4], state[5], state[7], state[8], state[9], state[10]};
    if (inc) *inc = {incr[4], incr[5], incr[7], incr[8], incr[9], incr[10]};
    if (C) *C = {c[0], c[1], c[3]};
    return {st[0], st[1], st[3]};
  }
  // VEP14M's tangent at the updated state.
  std::array<double, 9> tangent(const double E[3], int symfla = 0, double damping = 1.0) {
    std::vector<double> cur, inc;
    std::array<double, 3> C;
    stress(E, &cur, &inc, &C);
    std::vector<double> D(9), Cv(C.begin(), C.end()), s33(1, 0.0), scale(1, 1.0), work(72);
    std::vector<int32_t> list(1);
    auto v = [](std::vector<double>& x) { return WorkRows<double>{x.data(), 1}; };
    const Model1Tangent t{v(D), v(Cv), v(cur), v(inc), v(s33), v(scale), v(work)};
    EXPECT_FALSE(VEP14M(1, 1, 1, kE, kNu, damping, list.data(), t, m, symfla, false, kept));
    std::array<double, 9> out;
    std::copy(D.begin(), D.end(), out.begin());
    return out;
  }
  // Central differences of the stress, column r by strain r.
  std::array<double, 9> differences(const double E[3], double h = 1e-7) {
    std::array<double, 9> out{};
    for (int r = 0; r < 3; ++r) {
      double ep[3] = {E[0], E[1], E[2]}, em[3] = {E[0], E[1], E[2]};
      ep[r] += h, em[r] -= h;
      const auto sp = stress(ep), sm = stress(em);
      for (int s = 0; s < 3; ++s) out[size_t(s + 3 * r)] = (sp[size_t(s)] - sm[size_t(s)]) / (2 * h);
    }
    return out;
  }
};

class MembraneTangent : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    setIstop(false);
  }
};

struct Case {
  const char* what;
  Model1 m;
  std::vector<double> h0;
  double E[3];
  double tol;
};

// The tangent is the derivative of the update: elastic points to 1e-8, plastic ones to
// 1e-5 of the largest entry (Hill with couplings, back stress, prior history).
TEST_F(MembraneTangent, TangentIsTheDerivativeOfTheUpdate) {
  const Model1 vm = material(1, -0.5, 1, 0.75, 0, 0);
  const Model1 hill = material(1.0, -0.42, 0.93, 0.71, 0.04, -0.03, 20.0, -10.0, 5.0);
  const std::vector<double> fresh = {1, 1, 1, 0, 0, 0, 0};
  const std::vector<double> prior = {1.02, 0.985, 1.0 / (1.02 * 0.985 - 0.01 * 0.004), 0.01, 0.004, 0.03, 0.03};
  const std::vector<double> slight = {1.0004, 0.9997, 1.0 / (1.0004 * 0.9997 - 0.0002 * 0.0001), 0.0002, 0.0001, 0.03, 0.03};
  const Case cases[] = {
      {"elastic von Mises", vm, fresh, {0.0004, -0.0001, 0.0002}, 1e-8},
      {"elastic Hill, prior history", hill, slight, {0.0003, 0.0001, -0.0002}, 1e-8},
      {"plastic von Mises", vm, fresh, {0.03, 0.01, 0.005}, 1e-5},
      {"plastic Hill", hill, fresh, {0.02, -0.004, 0.01}, 1e-5},
      {"plastic Hill, prior history", hill, prior, {0.05, 0.01, 0.02}, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Point p{c.m, c.h0};
    std::vector<double> cur, inc;
    p.stress(c.E, &cur, &inc);
    EXPECT_EQ(inc[4] > 0.0, c.tol > 1e-8);  // elastic or plastic, as the case says
    const auto D = p.tangent(c.E), fd = p.differences(c.E);
    double top = 0;
    for (double v : D) top = std::max(top, std::fabs(v));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(D[size_t(k)], fd[size_t(k)], c.tol * top) << k;
    // With kept powers (the update's converged hardening power serves the tangent): the
    // same bits.
    KeptPowers kp;
    Point q{c.m, c.h0, &kp};
    const auto Dk = q.tangent(c.E);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(std::bit_cast<uint64_t>(Dk[size_t(k)]), std::bit_cast<uint64_t>(D[size_t(k)])) << k;
    EXPECT_EQ(kp.endKnown != 0, c.tol > 1e-8);
  }
  // Exactly equibiaxial von Mises: within 5e-3.
  Point p{vm, fresh};
  const double E[3] = {0.02, 0.02, 0.0};
  const auto D = p.tangent(E), fd = p.differences(E);
  double top = 0;
  for (double v : D) top = std::max(top, std::fabs(v));
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(D[size_t(k)], fd[size_t(k)], 5e-3 * top) << k;
}

// The elastic tangent with A = I: plane-stress Hooke, bit-symmetric; nu = 0: 2G sym(g x g);
// a damping below 1e-10 or no growth of the hardening variable: elastic.
TEST_F(MembraneTangent, ElasticTangents) {
  const Model1 vm = material(1, -0.5, 1, 0.75, 0, 0);
  std::vector<double> D(9), C = {1, 1, 0}, cur = {1, 1, 0, 0, 0, 0}, inc(6, 0.0), s33(1), scale(1, 1), work(72);
  std::vector<int32_t> list(1);
  auto v = [](std::vector<double>& x) { return WorkRows<double>{x.data(), 1}; };
  const Model1Tangent t{v(D), v(C), v(cur), v(inc), v(s33), v(scale), v(work)};
  ASSERT_FALSE(VEP14M(1, 1, 1, kE, kNu, 1.0, list.data(), t, vm, 0, false));
  const double e = kE / (1 - kNu * kNu), want[9] = {e, e * kNu, 0, e * kNu, e, 0, 0, 0, e * (1 - kNu) / 2};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(D[size_t(k)], want[k], 1e-9 * e) << k;
  EXPECT_EQ(D[1], D[3]);
  EXPECT_EQ(D[2], D[6]);
  EXPECT_EQ(D[5], D[7]);
  // nu = 0, a stretched metric: 2G sym(g x g).
  cur = {1.1, 0.95, 0.05, -0.02, 0, 0};
  ASSERT_FALSE(VEP14M(1, 1, 1, kE, 0.0, 1.0, list.data(), t, vm, 0, false));
  const double g[3] = {1.1 * 1.1 + 0.05 * 0.05, 0.02 * 0.02 + 0.95 * 0.95, 1.1 * -0.02 + 0.05 * 0.95};
  const double G2 = kE;  // 2G at nu = 0
  const double T[9] = {g[0] * g[0], g[2] * g[2], g[0] * g[2], g[2] * g[2], g[1] * g[1], g[2] * g[1],
                       g[0] * g[2], g[2] * g[1], (g[2] * g[2] + g[0] * g[1]) * 0.5};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(D[size_t(k)], G2 * T[k], 1e-9 * kE) << k;
  // A plastic state with a damping of 0 or a hardening increment of 0: elastic.
  Point p{vm};
  const double E[3] = {0.03, 0.01, 0.005};
  const auto damped = p.tangent(E, 0, 0.0), full = p.tangent(E, 0, 1.0);
  std::vector<double> c2, i2;
  std::array<double, 3> Cs;
  p.stress(E, &c2, &i2, &Cs);
  std::vector<double> D2(9), Cv(Cs.begin(), Cs.end()), s2(1), sc(1, 1), w2(72);
  const Model1Tangent t2{v(D2), v(Cv), v(c2), v(i2), v(s2), v(sc), v(w2)};
  ASSERT_FALSE(VEP14M(1, 1, 1, kE, kNu, 1e-11, list.data(), t2, vm, 0, false));
  for (int k = 0; k < 9; ++k) EXPECT_EQ(D2[size_t(k)], damped[size_t(k)]);
  EXPECT_NE(full[0], damped[0]);
  i2[4] = 0.0;
  ASSERT_FALSE(VEP14M(1, 1, 1, kE, kNu, 1.0, list.data(), t2, vm, 0, false));
  for (int k = 0; k < 9; ++k) EXPECT_EQ(D2[size_t(k)], damped[size_t(k)]);
  // A listed point without plastic work (no growth of the measure): the correction is not
  // finite, the point keeps its elastic tangent.
  i2[4] = 0.01, i2[5] = 0.0;
  ASSERT_FALSE(VEP14M(1, 1, 1, kE, kNu, 1.0, list.data(), t2, vm, 0, false));
  for (int k = 0; k < 9; ++k) EXPECT_EQ(D2[size_t(k)], damped[size_t(k)]);
  // SYMFLA 1 and 2 give symmetric tangents.
  for (int sym : {1, 2}) {
    const auto s = p.tangent(E, sym, 1.0);
    EXPECT_EQ(s[1], s[3]) << sym;
    EXPECT_EQ(s[2], s[6]) << sym;
    EXPECT_EQ(s[5], s[7]) << sym;
  }
}

}  // namespace
