#include "Element/shell4/shell4_model1.h"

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

using M2 = std::array<std::array<double, 2>, 2>;
M2 mat(const std::array<double, 5>& F) { return {{{F[0], F[3]}, {F[4], F[1]}}}; }
M2 sym(const Vec4& s) { return {{{s[0], s[3]}, {s[3], s[1]}}}; }
M2 mul(const M2& a, const M2& b) {
  M2 o{};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) o[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c];
  return o;
}
M2 tr(const M2& a) { return {{{a[0][0], a[1][0]}, {a[0][1], a[1][1]}}}; }

// The elastic law of the intermediate configuration.
Vec4 lawOf(const Vec4& ce) {
  const ShellElastic el = ShellElastic::of(kE, kNu);
  const double t = (ce[0] + ce[1] + ce[2] - 3.0) * el.lambda / 2.0;
  return {el.G * (ce[0] - 1.0) + t, el.G * (ce[1] - 1.0) + t, el.G * (ce[2] - 1.0) + t, el.G * ce[3]};
}

std::array<double, 5> fOf(const LawPointBlock& b, int i) {
  return {b.x(i, 5), b.x(i, 6), b.x(i, 7), b.x(i, 8), b.x(i, 9)};
}
Vec4 sOf(const LawPointBlock& b, int i) { return {b.x(i, 1), b.x(i, 2), b.x(i, 3), b.x(i, 4)}; }
Vec4 cOf(const LawPointBlock& b, int i) {
  return {b.C[size_t(i)], b.C[size_t(b.nb + i)], b.C[size_t(2 * b.nb + i)], b.C[size_t(3 * b.nb + i)]};
}

// An earlier plastic history: F of unit determinant, not symmetric.
ShellPoint deformed(const Vec4& c, double eps) {
  ShellPoint p;
  p.C = c;
  const double f11 = 1.004, f22 = 0.997, f12 = 0.002, f21 = -0.001;
  p.F = {f11, f22, 1.0 / (f11 * f22 - f12 * f21), f12, f21};
  p.eps = eps;
  return p;
}
ShellPoint at(const Vec4& c) {
  ShellPoint p;
  p.C = c;
  return p;
}

class Model1 : public ShellLaw {};

}  // namespace

TEST_F(Model1, PredictorAndElasticPoints) {
  const ShellElastic el = ShellElastic::of(kE, kNu);
  EXPECT_NEAR(el.lambda, 121153.846153846, 1e-8);
  EXPECT_NEAR(el.G, 80769.2307692308, 1e-9);
  EXPECT_NEAR(el.C11, 282692.307692308, 1e-8);
  const HillLaw h;
  const auto p = h.mst14();
  // F = I, C = I, no back stress: no stress, elastic.
  LawPointBlock b(1, 4, {at({1, 1, 1, 0}), at(stretchC(1.0002, 1.0, 1.0))});
  b.update(kE, kNu, p.data(), 1e-5);
  EXPECT_FALSE(isTrue(b.ifail));
  EXPECT_EQ(b.calls, 0);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(b.sr(0, k), 0.0);
  for (double d : b.D) EXPECT_EQ(d, 0.0);
  EXPECT_NEAR(b.sr(1, 1), el.C11 * 0.00020002, 1e-9 * kE);
  // A yield value exactly FTOL is elastic; the next smaller tolerance makes it plastic.
  LawPointBlock probe(1, 1, {at(stretchC(1.003, 1.0, 1.0))});
  int32_t npl = 0;
  std::vector<double> sr(4), nw(4), rp(1), X = probe.start;
  std::vector<int32_t> list(1);
  VP14BB(1, 1, npl, 1e300, el, probe.C.data(), X.data(), list.data(), sr.data(), nw.data(), rp.data(),
         Model1Material::of(p.data()));
  const double fy = sr[0];
  ASSERT_GT(fy, 0.0);
  LawPointBlock on(1, 1, {at(stretchC(1.003, 1.0, 1.0))}), above = on;
  on.update(kE, kNu, p.data(), fy);
  EXPECT_EQ(on.calls, 0);
  EXPECT_EQ(on.d(0, 10), 0.0);
  above.update(kE, kNu, p.data(), std::nextafter(fy, 0.0));
  EXPECT_GT(above.d(0, 10), 0.0);
  // No elements: only the flag.
  LawPointBlock none(1, 3, {});
  none.X.assign(none.X.size(), 5.0);
  none.SR.assign(none.SR.size(), 5.0);
  const std::vector<double> x0 = none.X, s0 = none.SR;
  none.ifail = kTrue;
  VST14B(3, 0, 1, kE, kNu, none.list.data(), none.SR.data(), none.C.data(), none.X.data(), none.D.data(),
         none.work1(), p.data(), 1e-5, none.ifail);
  EXPECT_FALSE(isTrue(none.ifail));
  EXPECT_EQ(none.X, x0);
  EXPECT_EQ(none.SR, s0);
}

TEST_F(Model1, PlasticPointsObeyTheirEquations) {
  HillLaw h;
  h.a11 = 20.0, h.a22 = -10.0, h.a33 = -10.0;
  const auto p = h.mst14();
  const double ftol = 1e-10;
  const std::vector<ShellPoint> pts = {at(stretchC(1.004, 0.999, 0.998)), deformed(stretchC(1.003, 1.003, 0.994), 0.02),
                                       at(stretchC(1.0, 1.0, 1.0, 0.006)), deformed(stretchC(1.01, 0.995, 0.996, 0.003), 0.1),
                                       at(stretchC(1.0001, 1.0, 1.0))};
  LawPointBlock b(1, 8, pts);
  b.update(kE, kNu, p.data(), ftol);
  ASSERT_FALSE(isTrue(b.ifail));
  const Model1Material mt = Model1Material::of(p.data());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const double dl = b.d(i, 10);
    ASSERT_GT(dl, 0.0);
    EXPECT_GT(b.calls, 0);
    const Vec4 S = sOf(b, i);
    const double eps = b.x(i, 10), P = std::pow(mt.k0 + mt.k1 * eps, mt.m);
    const double x1 = S[0] - mt.a11, x2 = S[1] - mt.a22, x3 = S[2] - mt.a33;
    const double n1 = P * (mt.H11 * x1 + mt.H12 * x2 + mt.H13 * x3), n2 = P * (mt.H12 * x1 + mt.H22 * x2 + mt.H23 * x3);
    const double n3 = -(n1 + n2), n12 = P * mt.H44 * S[3];
    EXPECT_LE(std::fabs((x1 * n1 + x2 * n2 + x3 * n3 + 2 * S[3] * n12) / mt.Y - 1.0), ftol);
    // F (I + dlam N) = c F0, c = (det F0 / det(I + dlam N))^(-1/3).
    const M2 F = mat(fOf(b, i)), A = {{{1 + dl * n1, dl * n12}, {dl * n12, 1 + dl * n2}}};
    const M2 FA = mul(F, A);
    const std::array<double, 5> F0 = pts[size_t(i)].F;
    const double detF0 = (F0[0] * F0[1] - F0[3] * F0[4]) * F0[2];
    const double detA = (A[0][0] * A[1][1] - A[0][1] * A[1][0]) * (1 + dl * n3);
    const double c = std::cbrt(detA / detF0);
    EXPECT_GT(std::fabs(c - 1.0), 1e-12);
    EXPECT_NEAR(FA[0][0], c * F0[0], 1e-14);
    EXPECT_NEAR(FA[0][1], c * F0[3], 1e-14);
    EXPECT_NEAR(FA[1][0], c * F0[4], 1e-14);
    EXPECT_NEAR(FA[1][1], c * F0[1], 1e-14);
    EXPECT_NEAR(b.x(i, 7) * (1 + dl * n3), c * F0[2], 1e-14);
    // Unit determinant, and the stored increments give the F of X.
    const double detX = (b.x(i, 5) * b.x(i, 6) - b.x(i, 8) * b.x(i, 9)) * b.x(i, 7);
    EXPECT_NEAR(detX, 1.0, 1e-14);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(F0[size_t(k)] + b.d(i, 5 + k), b.x(i, 5 + k), 1e-15);
    // S obeys the elastic law of Ce = F^T C F, SR = F S F^T.
    const Vec4 C = cOf(b, i);
    const M2 ce = mul(tr(F), mul(sym(C), F)), sr = mul(F, mul(sym(S), tr(F)));
    const Vec4 law = lawOf({ce[0][0], ce[1][1], C[2] * b.x(i, 7) * b.x(i, 7), ce[0][1]});
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(S[k], law[k], 1e-10 * kE);
    EXPECT_NEAR(b.sr(i, 1), sr[0][0], 1e-12 * kE);
  EXPECT_NEAR(b.sr(i, 2), sr[1][1], 1e-12 * kE);
    EXPECT_NEAR(b.sr(i, 4), sr[0][1], 1e-12 * kE);
    EXPECT_NEAR(b.sr(i, 3), S[2] * b.x(i, 7) * b.x(i, 7), 1e-12 * kE);
    EXPECT_EQ(b.x(i, 10), pts[size_t(i)].eps + dl);
  }
  // The elastic point keeps its history and has no increments.
  EXPECT_EQ(b.x(4, 10), 0.0);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(b.d(4, c), 0.0);
}

TEST_F(Model1, RetryStartsAtTheFirstUnconvergedPoint) {
  const auto p = HillLaw{}.mst14();
  const double ftol = 1e-7;
  const ShellPoint easy = at(stretchC(1.0006, 0.9995, 0.998, 6e-6)), hard = at(stretchC(1.08, 0.9995, 0.998, 8e-4)),
                   third = at(stretchC(1.0007, 0.9995, 0.998));
  LawPointBlock three(1, 3, {easy, hard, third}), one(1, 1, {easy}), alone(1, 1, {third}), tail(1, 2, {hard, third});
  three.update(kE, kNu, p.data(), ftol);
  one.update(kE, kNu, p.data(), ftol);
  alone.update(kE, kNu, p.data(), ftol);
  tail.update(kE, kNu, p.data(), ftol);
  ASSERT_FALSE(isTrue(three.ifail));
  EXPECT_EQ(one.calls, 1);
  EXPECT_EQ(alone.calls, 1);
  EXPECT_GT(three.calls, 1);
  EXPECT_EQ(three.calls, tail.calls);
  for (int c = 1; c <= 10; ++c) {
    EXPECT_EQ(three.x(0, c), one.x(0, c)) << c;
    EXPECT_EQ(three.d(0, c), one.d(0, c)) << c;
    // The third point follows the range of the second, not its own run.
    EXPECT_EQ(three.x(2, c), tail.x(1, c)) << c;
    EXPECT_EQ(three.d(2, c), tail.d(1, c)) << c;
  }
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(three.sr(0, c), one.sr(0, c));
}

TEST_F(Model1, FailuresWarnAndLeaveTheState) {
  struct Case {
    const char* what;
    double ftol, k0, m;
    ShellPoint point;
    int calls;
  } cases[] = {
      {"budget spent", 1e-300, 1.0, -0.4, at(stretchC(1.03, 0.9995, 0.998, 3e-4)), 23},
      {"non-finite yield value", 1e-5, 1.0, -0.4, at({NAN, 1.0, 1.0, 0.0}), 0},
      {"hardening base not positive", 1e-5, -1.0, 2.0, at(stretchC(1.004, 0.999, 0.998)), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HillLaw h;
    h.k0 = c.k0, h.k1 = c.k0 < 0 ? 0.0 : 10.0, h.m = c.m;
    const auto p = h.mst14();
    vars::logVar("STOFF") = false;
    setIstop(false);
    LawPointBlock b(1, 4, {at(stretchC(1.0001, 1, 1)), c.point, at(stretchC(1.0001, 1, 1))}), trial = b;
    b.update(kE, kNu, p.data(), c.ftol, 40);
    trial.update(kE, kNu, p.data(), 1e300, 40);  // elastic: X(1-4) the trial stresses
    EXPECT_EQ(b.ifail, kTrue);
    if (c.calls >= 0)
      EXPECT_EQ(b.calls, c.calls);
    else
      EXPECT_GT(b.calls, 0);  // converged, then refused
    EXPECT_TRUE(istop());
    EXPECT_TRUE(vars::logVar("STOFF").get());
    for (double d : b.D) EXPECT_EQ(d, 0.0);
    for (int i = 0; i < 3; ++i) {
      for (int k = 1; k <= 4; ++k)
        if (std::isfinite(trial.x(i, k))) EXPECT_EQ(b.x(i, k), trial.x(i, k));
      for (int k = 5; k <= 10; ++k) EXPECT_EQ(b.x(i, k), b.start[size_t((k - 1) * 4 + i)]);
    }
    for (const std::string& l : {listing(), messages()}) {
      const size_t w = l.rfind(" WARNUNG: AUS DER SUBROUTINE VST14B IM INKREMENT       7");
      ASSERT_NE(w, std::string::npos) << l;
      EXPECT_NE(l.find(" STOFFGESETZ-ITERATION NICHT KONVERGENT.", w), std::string::npos);
    }
    const std::string l = listing();
    // The failing point is the block's second row: element 40 + 2 - 1.
    EXPECT_NE(l.find(" INTELM =      41", l.rfind(" WARNUNG: AUS DER SUBROUTINE VST14B")), std::string::npos) << l;
  }
}

TEST_F(Model1, IsotropicHillIsObjectiveInThePlane) {
  HillLaw h;
  h.scale = 1.0;  // the isotropic Hill matrix as it stands, Y = sigma_0 squared
  h.Y = 200.0 * 200.0;
  const auto p = h.mst14();
  const Vec4 c = stretchC(1.005, 0.998, 0.997, 0.002);
  for (double th : {0.3, 1.2, -2.0}) {
    SCOPED_TRACE(th);
    const M2 R = {{{std::cos(th), -std::sin(th)}, {std::sin(th), std::cos(th)}}};
    const M2 cr = mul(R, mul(sym(c), tr(R)));
    LawPointBlock a(1, 1, {at(c)}), b(1, 1, {at({cr[0][0], cr[1][1], c[2], cr[0][1]})});
    a.update(kE, kNu, p.data(), 1e-12);
    b.update(kE, kNu, p.data(), 1e-12);
    ASSERT_GT(a.d(0, 10), 0.0);
    EXPECT_NEAR(b.d(0, 10), a.d(0, 10), 1e-10 * a.d(0, 10));
    const M2 sr = mul(R, mul(sym({a.sr(0, 1), a.sr(0, 2), a.sr(0, 3), a.sr(0, 4)}), tr(R)));
    EXPECT_NEAR(b.sr(0, 1), sr[0][0], 1e-10 * 200);
  EXPECT_NEAR(b.sr(0, 2), sr[1][1], 1e-10 * 200);
    EXPECT_NEAR(b.sr(0, 4), sr[0][1], 1e-10 * 200);
  EXPECT_NEAR(b.sr(0, 3), a.sr(0, 3), 1e-10 * 200);
  }
}

// The committed state (start plus increments) gives back the stress of its step: evaluated
// again at the same C the point lies on the yield surface with the same stress.
TEST_F(Model1, CommittedStateGivesBackTheStressOfItsStep) {
  const auto p = HillLaw{}.mst14();
  const Vec4 c = stretchC(1.02, 0.99, 0.99);
  LawPointBlock step(1, 1, {at(c)});
  step.update(kE, kNu, p.data(), 1e-10);
  ASSERT_FALSE(isTrue(step.ifail));
  ASSERT_GT(step.d(0, 10), 0.01);
  ShellPoint committed = at(c);
  for (int k = 0; k < 5; ++k) committed.F[size_t(k)] = step.start[size_t((4 + k) * 1)] + step.d(0, 5 + k);
  committed.eps = step.d(0, 10);
  LawPointBlock again(1, 1, {committed});
  again.update(kE, kNu, p.data(), 1e-10);
  ASSERT_FALSE(isTrue(again.ifail));
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(again.sr(0, k), step.sr(0, k), 1e-8 * 200.0) << k;
}

// Why a layer of the four-node shell hardly yields in bending: a layer of a plane-strain
// strip (C22 = 1) stretched by 1 % with its thickness stretch held at the fibre's (C33 =
// 1, the fibre of a bent section keeps its length) cannot flow at constant volume, so its
// stress rises with the bulk modulus, far beyond the flow stress; with the thickness
// stretch free (found so that S33 = 0) the same layer carries the plane-strain flow stress
// 2 / sqrt(3) sigma_y. The law is right: the element's one thickness stretch per fibre is
// what holds the layers.
TEST_F(Model1, AHeldThicknessStretchLeavesTheLayerOnlyItsBulkModulus) {
  HillLaw h;
  h.k1 = 0.0;  // perfectly plastic at 200
  const auto p = h.mst14();
  auto layer = [&](double l3) {
    LawPointBlock b(1, 1, {at(stretchC(1.01, 1.0, l3))});
    b.update(kE, kNu, p.data(), 1e-12);
    EXPECT_FALSE(isTrue(b.ifail));
    return sOf(b, 0);
  };
  const Vec4 held = layer(1.0);
  double lo = 0.98, hi = 1.0;
  for (int i = 0; i < 60; ++i) (layer((lo + hi) / 2)[2] > 0.0 ? hi : lo) = (lo + hi) / 2;
  const Vec4 free = layer((lo + hi) / 2);
  const double K = kE / (3 * (1 - 2 * kNu));
  EXPECT_NEAR(held[0] - held[2], 200.0, 2.0);  // on the yield surface
  EXPECT_NEAR((held[0] + held[1] + held[2]) / 3 / (K * 0.01), 1.0, 0.01);
  EXPECT_GT(held[0], 8 * 200.0);
  EXPECT_NEAR(free[0] / (2 / std::sqrt(3.0) * 200.0), 1.0, 0.005);
  EXPECT_NEAR(free[2], 0.0, 1e-6);
}

// The same layer with its ELASTIC thickness strain held at the fibre's instead (its
// thickness free to follow its plastic thickness strain: C33 of the layer = C33 of the
// fibre / F33^2, found by fixed point) flows, but keeps its Poisson stress: with S22 =
// (S11 + S33) / 2 and S11 - S33 = k = 2 / sqrt(3) sigma_y, Ce33 = 1 leaves S33 = 3 lambda k
// / (4 G), so the layer carries S11 = (1 + 3 lambda / (4 G)) k, 2.125 k at nu 0.3. A bent
// section whose layers share the fibre's elastic thickness strain carries about twice its
// fully plastic moment.
TEST_F(Model1, AnElasticThicknessStrainHeldAtTheFibresKeepsThePoissonStress) {
  HillLaw h;
  h.k1 = 0.0;  // perfectly plastic at 200
  const auto p = h.mst14();
  const ShellElastic el = ShellElastic::of(kE, kNu);
  const double k = 2 / std::sqrt(3.0) * 200.0;
  double c33 = 1.0, f33 = 1.0;
  Vec4 s{};
  for (int it = 0; it < 100; ++it) {
    LawPointBlock b(1, 1, {at(stretchC(1.03, 1.0, std::sqrt(c33)))});
    b.update(kE, kNu, p.data(), 1e-12);
    ASSERT_FALSE(isTrue(b.ifail));
    s = sOf(b, 0);
    f33 = b.x(0, 7);
    const double next = 1.0 / (f33 * f33);
    if (std::fabs(next - c33) < 1e-15) break;
    c33 = next;
  }
  EXPECT_NEAR(c33 * f33 * f33, 1.0, 1e-14);
  EXPECT_GT(f33, 1.02);  // the layer thinned plastically
  EXPECT_NEAR((s[0] - s[2]) / k, 1.0, 1e-3);
  EXPECT_NEAR(s[2] / (0.75 * el.lambda / el.G * k), 1.0, 0.03);
  EXPECT_NEAR(s[0] / ((1 + 0.75 * el.lambda / el.G) * k), 1.0, 0.015);
}
