#include "Element/shell4/shell4_tangents.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Element/shell4/shell4_components.h"
#include "Element/shell4/shell4_law_fixture.h"
#include "Element/shell4/shell4_law_support.h"

using namespace kovran;
using namespace kovran::shell4;
using namespace kovran::test;

namespace {

constexpr double kE = 210000.0, kNu = 0.3;

ShellPoint at(const Vec4& c) {
  ShellPoint p;
  p.C = c;
  return p;
}
// An earlier plastic history F (unit determinant, not symmetric) and C such that the
// trial elastic tensor F^T C F is CE.
ShellPoint deformed(const Vec4& ce, double eps, const Vec4& alpha = {0, 0, 0, 0}) {
  ShellPoint p;
  const double f11 = 1.004, f22 = 0.997, f12 = 0.002, f21 = -0.001, det = f11 * f22 - f12 * f21, f33 = 1.0 / det;
  p.F = {f11, f22, f33, f12, f21};
  // G = F^-1: C = G^T CE G.
  const double g11 = f22 / det, g12 = -f12 / det, g21 = -f21 / det, g22 = f11 / det;
  const double a11 = ce[0] * g11 + ce[3] * g21, a12 = ce[0] * g12 + ce[3] * g22;  // CE G
  const double a21 = ce[3] * g11 + ce[1] * g21, a22 = ce[3] * g12 + ce[1] * g22;
  p.C = {g11 * a11 + g21 * a21, g12 * a12 + g22 * a22, ce[2] / (f33 * f33), g11 * a12 + g21 * a22};
  p.eps = eps;
  p.alpha = alpha;
  return p;
}

// The tangents of a block after its update: FPL, SYMFLA; one 4x4 per point.
struct Tangents {
  std::vector<double> DT;
  int nb;
  Mat4 at(int i) const {
    Mat4 m{};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m[size_t(r)][size_t(c)] = DT[size_t((mat4(r + 1, c + 1) - 1) * nb + i)];
    return m;
  }
};

Tangents tangentsOf(const LawPointBlock& b, const double* params, double fpl, int32_t symfla) {
  const std::vector<double> his = b.current();
  std::vector<double> dl(size_t(b.nb), 0.0);
  for (int i = 0; i < b.nel; ++i) dl[size_t(i)] = b.d(i, 10);
  Tangents t{std::vector<double>(size_t(16 * b.nb), 0.0), b.nb};
  std::vector<int32_t> list(size_t(b.nb));
  (b.model == 1 ? VEP14B : VEP34B)(b.nb, b.nel, kE, kNu, fpl, t.DT.data(), dl.data(), b.C.data(), his.data(),
                                   list.data(), params, symfla);
  return t;
}

Mat4 celastic() {
  const ShellElastic el = ShellElastic::of(kE, kNu);
  Mat4 c{};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) c[size_t(r)][size_t(k)] = r == k ? el.C11 : el.lambda;
  c[3][3] = el.G;
  return c;
}

// Central differences of SR over the strain (engineering shear), the history reset for
// every evaluation.
Mat4 differences(int model, const ShellPoint& p0, const double* params, double ftol) {
  const double h = 1e-7;
  Mat4 d{};
  for (int c = 0; c < 4; ++c) {
    ShellPoint pp = p0, pm = p0;
    const double dc = c < 3 ? 2.0 * h : h;
    pp.C[size_t(c)] += dc, pm.C[size_t(c)] -= dc;
    LawPointBlock bp(model, 1, {pp}), bm(model, 1, {pm});
    bp.update(kE, kNu, params, ftol);
    bm.update(kE, kNu, params, ftol);
    for (int r = 0; r < 4; ++r) d[size_t(r)][size_t(c)] = (bp.sr(0, r + 1) - bm.sr(0, r + 1)) / (2.0 * h);
  }
  return d;
}

double relativeMismatch(const Mat4& a, const Mat4& b) {
  double m = 0.0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m = std::fmax(m, std::fabs(a[size_t(r)][size_t(c)] - b[size_t(r)][size_t(c)]));
  return m / maxAbs(b);
}

class ShellTangent : public ShellLaw {};

}  // namespace

TEST_F(ShellTangent, ElasticPartsAndSelection) {
  HillLaw h;
  h.c = 3000.0;
  const auto p1 = h.mst14();
  const auto p2 = h.mzste();
  for (int model : {1, 2}) {
    SCOPED_TRACE(model);
    const double* par = model == 1 ? p1.data() : p2.data();
    // Virgin elastic, deformed elastic, plastic, plastic with history at the last row.
    const std::vector<ShellPoint> pts = {at(stretchC(1.0001, 1, 1)), deformed(stretchC(1.0001, 1, 1), 0.01),
                                         at(stretchC(1.0015, 0.9995, 0.998, 4e-4)),
                                         deformed(stretchC(1.002, 0.999, 0.997, -3e-4), 0.05)};
    LawPointBlock b(model, 6, pts);
    b.update(kE, kNu, par, 1e-12);
    ASSERT_FALSE(isTrue(b.ifail));
    ASSERT_EQ(b.d(0, 10), 0.0);
    ASSERT_EQ(b.d(1, 10), 0.0);
    ASSERT_GT(b.d(2, 10), 0.0);
    ASSERT_GT(b.d(3, 10), 0.0);
    const Tangents el = tangentsOf(b, par, 0.0, 0), full = tangentsOf(b, par, 1.0, 0);
    // F = I: exactly Cel; (4, 4) = G.
    EXPECT_EQ(el.at(0), celastic());
    EXPECT_EQ(el.at(0)[3][3], ShellElastic::of(kE, kNu).G);
    // Elastic rows keep the elastic part at any factor; the deformed one is P Cel P^T.
    EXPECT_EQ(full.at(0), el.at(0));
    EXPECT_EQ(full.at(1), el.at(1));
    EXPECT_NE(el.at(1), celastic());
    for (int i : {2, 3}) EXPECT_GT(relativeMismatch(full.at(i), el.at(i)), 1e-3);
    // The threshold of the factor.
    EXPECT_NE(tangentsOf(b, par, 1e-10, 0).at(2), el.at(2));
    EXPECT_EQ(tangentsOf(b, par, std::nextafter(1e-10, 0.0), 0).at(2), el.at(2));
    // SYMFLA: 1 symmetric part, 2 the entry of smaller magnitude of each pair, else none.
    const double f = 0.7;
    const Tangents t0 = tangentsOf(b, par, f, 0), t1 = tangentsOf(b, par, f, 1), t2 = tangentsOf(b, par, f, 2);
    for (int i : {2, 3}) {
      const Mat4 a = t0.at(i), e = el.at(i), s1 = t1.at(i), s2 = t2.at(i);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          const double dpr = (a[r][c] - e[r][c]) / f, dpc = (a[c][r] - e[c][r]) / f;
          EXPECT_NEAR(s1[r][c] - e[r][c], s1[c][r] - e[c][r], 1e-9 * maxAbs(e));
          const double want = std::fabs(dpc) <= std::fabs(dpr) ? dpc : dpr;
          EXPECT_NEAR(s2[r][c] - e[r][c], f * want, 1e-9 * maxAbs(e));
        }
    }
    EXPECT_EQ(tangentsOf(b, par, f, 3).DT, el.DT);
    EXPECT_EQ(tangentsOf(b, par, f, -1).DT, el.DT);
    // One plastic row at NEL: its own data in every term, the others elastic.
    LawPointBlock last(model, 6, {pts[0], pts[1], pts[3]});
    last.update(kE, kNu, par, 1e-12);
    const Tangents tl = tangentsOf(last, par, f, 0);
    EXPECT_EQ(tl.at(2), t0.at(3));
    EXPECT_EQ(tl.at(0), el.at(0));
    EXPECT_EQ(tl.at(1), el.at(1));
    for (int k = 0; k < 16; ++k)
      for (int i = 3; i < 6; ++i) EXPECT_EQ(tl.DT[size_t(k * 6 + i)], 0.0);  // rows past NEL untouched
  }
}

TEST_F(ShellTangent, NonFiniteCorrectionKeepsTheElasticTangent) {
  HillLaw h;
  const auto p = h.mst14();
  LawPointBlock b(1, 2, {at(stretchC(1.0015, 0.9995, 0.998))});
  b.update(kE, kNu, p.data(), 1e-12);
  ASSERT_GT(b.d(0, 10), 0.0);
  // A hardening base below zero makes the correction NaN at this point.
  HillLaw bad = h;
  bad.k0 = -1.0, bad.k1 = 0.0;
  const auto q = bad.mst14();
  EXPECT_EQ(tangentsOf(b, q.data(), 1.0, 0).at(0), tangentsOf(b, q.data(), 0.0, 0).at(0));
}

// Points go through the tangents two at a time: a point's tangent has the same bits in
// either place of a pair, paired with a point that is not its neighbour, and alone.
TEST_F(ShellTangent, APointGivesTheSameBitsInAnyPlace) {
  HillLaw h;
  h.c = 2500.0;
  const auto p1 = h.mst14();
  const auto p2 = h.mzste();
  const std::vector<ShellPoint> pts = {deformed(stretchC(1.002, 0.999, 0.997, -3e-4), 0.05, {8.0, -3.0, -5.0, 2.0}),
                                       at(stretchC(1.0015, 0.9995, 0.998, 4e-4)), at(stretchC(1.0001, 1, 1)),
                                       deformed(stretchC(1.0025, 0.9985, 0.998, 6e-4), 0.02)};
  // The point A = 0 first, second, behind an elastic row, last of an odd list, alone.
  const std::vector<std::vector<int>> orders = {{0, 1}, {1, 0}, {0, 2, 3}, {1, 2, 0}, {3, 1, 0}, {0}, {2, 0}};
  for (int model : {1, 2}) {
    const double* par = model == 1 ? p1.data() : p2.data();
    LawPointBlock b(model, 4, pts);
    b.update(kE, kNu, par, 1e-12);
    ASSERT_FALSE(isTrue(b.ifail));
    ASSERT_GT(b.d(0, 10), 0.0);
    ASSERT_GT(b.d(1, 10), 0.0);
    ASSERT_EQ(b.d(2, 10), 0.0);
    const std::vector<double> his = b.current();
    for (int32_t symfla : {0, 1, 2}) {
      std::vector<uint64_t> first;
      for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << "model " << model << ", SYMFLA " << symfla << ", order of "
                                        << order.size());
        const int32_t n = int32_t(order.size());
        const size_t un = order.size();
        std::vector<double> c(4 * un), hs(14 * un), dl(un), dt(16 * un, 0.0);
        std::vector<int32_t> list(un);
        int32_t row = 0;
        for (int32_t j = 0; j < n; ++j) {
          const int i = order[size_t(j)];
          if (i == 0) row = j;
          for (int k = 0; k < 4; ++k) c[size_t(k * n + j)] = b.C[size_t(k * b.nb + i)];
          for (int k = 0; k < 14; ++k) hs[size_t(k * n + j)] = his[size_t(k * b.nb + i)];
          dl[size_t(j)] = b.d(i, 10);
        }
        (model == 1 ? VEP14B : VEP34B)(n, n, kE, kNu, 0.7, dt.data(), dl.data(), c.data(), hs.data(), list.data(),
                                       par, symfla);
        std::vector<uint64_t> bits;
        for (int k = 0; k < 16; ++k) bits.push_back(std::bit_cast<uint64_t>(dt[size_t(k * n + row)]));
        if (first.empty()) first = bits;
        EXPECT_EQ(bits, first);
      }
    }
  }
}

TEST_F(ShellTangent, TangentsAreTheDerivativesOfTheUpdates) {
  HillLaw h;
  h.a11 = 15.0, h.a22 = -5.0, h.a33 = -10.0;
  const auto p1 = h.mst14();
  HillLaw h2;
  h2.c = 2000.0;
  const auto p2 = h2.mzste();
  // Model 2's update takes det(I + dlam N) = 1, which its tangent does not: the mismatch
  // is of the order of dlam and halves with it.
  struct Case {
    int model;
    ShellPoint point;
    double tol;
  } cases[] = {
      {1, at(stretchC(1.0012, 0.9995, 0.998, 3e-4)), 1e-7},
      {1, deformed(stretchC(1.0012, 0.9995, 0.998, -3e-4), 0.02), 1e-7},
      {2, at(stretchC(1.0012, 0.9995, 0.998, 3e-4)), 2e-3},
      {2, deformed(stretchC(1.0012, 0.9995, 0.998, -3e-4), 0.02, {10.0, -4.0, -6.0, 3.0}), 2e-3},
      {2, at(stretchC(1.00065, 0.9995, 0.998, 3e-4)), 1e-3},
  };
  double mis[5], dls[5];
  for (int k = 0; k < 5; ++k) {
    const Case& c = cases[k];
    const double* par = c.model == 1 ? p1.data() : p2.data();
    LawPointBlock b(c.model, 1, {c.point});
    b.update(kE, kNu, par, 1e-13);
    ASSERT_FALSE(isTrue(b.ifail));
    dls[k] = b.d(0, 10);
    ASSERT_GT(dls[k], 3e-4);
    ASSERT_LT(dls[k], 3e-3);
    mis[k] = relativeMismatch(tangentsOf(b, par, 1.0, 0).at(0), differences(c.model, c.point, par, 1e-13));
    std::printf("model %d, dlam %.3g: tangent against differences %.2e\n", c.model, dls[k], mis[k]);
    EXPECT_LT(mis[k], c.tol);
  }
  EXPECT_NEAR(mis[4] / mis[2], dls[4] / dls[2], 0.15);
  // Model 1 stays exact at large plastic steps (the unit-determinant scale included).
  for (const ShellPoint& pt : {at(stretchC(1.03, 0.99, 0.985, 2e-3)), deformed(stretchC(1.02, 0.995, 0.99, -4e-3), 0.1)}) {
    LawPointBlock b(1, 1, {pt});
    b.update(kE, kNu, p1.data(), 1e-13);
    ASSERT_FALSE(isTrue(b.ifail));
    ASSERT_GT(b.d(0, 10), 5e-3);
    const double m = relativeMismatch(tangentsOf(b, p1.data(), 1.0, 0).at(0), differences(1, pt, p1.data(), 1e-13));
    std::printf("model 1, dlam %.3g: tangent against differences %.2e\n", b.d(0, 10), m);
    EXPECT_LT(m, 1e-7);
  }
}
