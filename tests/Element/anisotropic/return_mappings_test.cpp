// The return mappings against the closed forms of J2 plasticity, the tangent against
// central differences of the stress, the sub-step and pass counts, and the failures.
#include "Element/anisotropic/return_mappings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "Element/anisotropic/law_point.h"
#include "Model/yield_criteria.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Counts the allocations of this test program.
void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace kovran;
using namespace kovran::test;
using anisotropic::LawForm;

namespace {

constexpr LawForm k3D[] = {LawForm::Hill48_3D, LawForm::Barlat89_3D, LawForm::Bbc2003_3D};
constexpr LawForm k2D[] = {LawForm::Hill48_2D, LawForm::Barlat89_2D, LawForm::Bbc2003_2D};
constexpr LawForm kAll[] = {LawForm::Hill48_3D,   LawForm::Hill48_2DS,   LawForm::Hill48_2D,
                            LawForm::Barlat89_3D, LawForm::Barlat89_2D,  LawForm::Bbc2003_3D,
                            LawForm::Bbc2003_2D,  LawForm::Barlat89_2DS, LawForm::Bbc2003_2DS};

const char* name(LawForm f) { return anisotropic::formName(f); }

TEST(ReturnMappings, J2UniaxialStrainIsTheRadialReturn) {
  const double eps[6] = {0.003, 0, 0, 0, 0, 0};
  // Closed form: trial deviator, q, the multiplier (q - sy) / (3G + H').
  const double E = 200000.0, nu = 0.3, G = E / (2 * (1 + nu)), K = E / (3 * (1 - 2 * nu));
  const double ev = eps[0], dev[3] = {2.0 / 3.0 * ev, -ev / 3.0, -ev / 3.0};
  const double q = std::sqrt(1.5) * 2 * G * std::sqrt(dev[0] * dev[0] + dev[1] * dev[1] + dev[2] * dev[2]);
  const double dl = (q - 200.0) / (3 * G + 1000.0), shrink = 1.0 - 3 * G * dl / q;
  double expect[3];
  for (int i = 0; i < 3; ++i) expect[i] = K * ev + 2 * G * dev[i] * shrink;
  EXPECT_NEAR(expect[0], 634.085629, 1e-6);
  EXPECT_NEAR(expect[1], 432.957186, 1e-6);
  EXPECT_NEAR(dl, 0.00112844341188, 1e-14);
  for (LawForm f : k3D) {
    const PointResult r = runPoint(f, j2Point(f), eps);
    EXPECT_EQ(r.code, 0) << name(f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.sig[i], expect[i], 1e-8) << name(f);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(r.sig[i], 0.0, 1e-8) << name(f);
    EXPECT_NEAR(r.after.PtScal[6], dl, 1e-12) << name(f);
    EXPECT_NEAR(r.after.PtScal[0], dl, 1e-12) << name(f);  // uniaxial flow: d eps11 = dl
  }
}

TEST(ReturnMappings, J2PlaneStressInThreeSubSteps) {
  const double eps[3] = {0.0025, 0.0005, 0.001};
  for (LawForm f : k2D) {
    const PointResult r = runPoint(f, j2Point(f), eps, 0, 500, false);
    EXPECT_EQ(r.code, 0) << name(f);
    EXPECT_EQ(r.stats.subSteps, 3) << name(f);
    EXPECT_NEAR(r.sig[0], 227.247032, 2e-6) << name(f);
    EXPECT_NEAR(r.sig[1], 135.251137, 2e-6) << name(f);
    EXPECT_NEAR(r.sig[2], 22.998974, 2e-6) << name(f);
    EXPECT_NEAR(r.after.PtScal[6], 0.00195426, 1e-8) << name(f);
  }
}

TEST(ReturnMappings, AnisotropicReturnIsOnTheSurface) {
  // Barlat89 (m 8) and its BBC2003 twin give the same return; the stress lies on the
  // surface of the new flow stress.
  const double bar[7] = {8.0, 1.0 / 8.0, 0.55, 0.45, 1.05, 1.21, 1.7};
  const double bbc[12] = {8.0, 1.0 / 8.0, 0.55, 0.45, 0.5, 0.525, 0.5, 0.525, 0.525, 1.21, 1.21, 1.7};
  const double eps[6] = {0.004, 0.001, -0.002, 0.002, 0.0005, -0.0002};
  for (bool plane : {false, true}) {
    const LawForm fb = plane ? LawForm::Barlat89_2D : LawForm::Barlat89_3D;
    const LawForm fc = plane ? LawForm::Bbc2003_2D : LawForm::Bbc2003_3D;
    CrMat mb = j2Point(fb), mc = j2Point(fc);
    std::copy(bar, bar + 7, mb.BarCoef);
    std::copy(bbc, bbc + 12, mc.BbcCoef);
    double e2[6] = {eps[0], eps[1], eps[3]};
    const double* e = plane ? e2 : eps;
    const PointResult a = runPoint(fb, mb, e), b = runPoint(fc, mc, e);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(b.code, 0);
    EXPECT_GT(a.after.PtScal[6], 0.0);
    const int n = plane ? 3 : 6;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(a.sig[i], b.sig[i], 1e-9);
    double s6[6] = {a.sig[0], a.sig[1], plane ? 0.0 : a.sig[2], a.sig[plane ? 2 : 3], plane ? 0 : a.sig[4],
                    plane ? 0 : a.sig[5]};
    double rec[11] = {};
    std::copy(bar, bar + 7, rec + 4);
    EXPECT_NEAR(barlat89(s6, rec, plane ? 1 : 3), a.after.FlowY, 1e-6);
  }
}

// The tangent R.tan of the point M at strain E: bitwise symmetric and the central
// differences (step H) of the stress, to 1e-4 of its largest entry (ONESTEP false: of the
// sub-stepped return).
void expectTangentIsTheDifferences(LawForm f, const CrMat& m, const double* e, const PointResult& r, double h,
                                   bool oneStep = true) {
  const int n = anisotropic::formSize(f);
  const std::vector<double> d = stressDifferences(f, m, e, h, oneStep);
  double tmax = 0.0;
  for (int i = 0; i < n * n; ++i) tmax = std::max(tmax, std::fabs(r.tan[i]));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
    EXPECT_EQ(r.tan[i + n * j], r.tan[j + n * i]) << name(f);
    EXPECT_NEAR(r.tan[i + n * j], d[size_t(i + n * j)], 1e-4 * tmax) << name(f) << " " << i << "," << j;
    }
}

TEST(ReturnMappings, TangentIsSymmetricAndTheDifferencesOfTheStress) {
  const double e6[6] = {0.004, 0.001, -0.002, 0.002, 0.0005, -0.0002};
  // Hill48 3D and 2DS on a curve of three segments, anisotropic coefficients.
  const double hill[6] = {0.292207792, 0.357142857, 0.642857143, 2.909090909, 2.909090909, 2.597402597};
  for (LawForm f : {LawForm::Hill48_3D, LawForm::Hill48_2DS, LawForm::Hill48_2D}) {
    CrMat m = j2Point(f, {0.0, 0.001, 0.003, 1.0}, {200.0, 230.0, 250.0, 600.0});
    std::copy(hill, hill + 6, m.HillCoef);
    const double e5[5] = {e6[0], e6[1], e6[3], e6[4], e6[5]}, e3[3] = {e6[0], e6[1], e6[3]};
    const double* e = f == LawForm::Hill48_3D ? e6 : f == LawForm::Hill48_2DS ? e5 : e3;
    const PointResult r = runPoint(f, m, e);
    ASSERT_EQ(r.code, 0);
    ASSERT_GT(r.after.PtScal[6], 0.001) << "on the second segment";
    expectTangentIsTheDifferences(f, m, e, r, 1e-7);
  }
  // The 3D, shell and plane-stress forms of Barlat89 and BBC2003: one return over the
  // whole strain, onto the second segment.
  const double bar[7] = {8.0, 1.0 / 8.0, 0.55, 0.45, 1.05, 1.21, 1.7};
  for (LawForm f : {LawForm::Barlat89_3D, LawForm::Bbc2003_3D, LawForm::Barlat89_2DS, LawForm::Bbc2003_2DS,
                    LawForm::Barlat89_2D, LawForm::Bbc2003_2D}) {
    CrMat m = j2Point(f, {0.0, 0.001, 0.003, 1.0}, {200.0, 230.0, 250.0, 600.0});
    if (f == LawForm::Barlat89_3D || f == LawForm::Barlat89_2DS || f == LawForm::Barlat89_2D)
      std::copy(bar, bar + 7, m.BarCoef);
    const double e5[5] = {e6[0], e6[1], e6[3], e6[4], e6[5]}, e3[3] = {e6[0], e6[1], e6[3]};
    const double* e = is3D(f) ? e6 : anisotropic::formSize(f) == 5 ? e5 : e3;
    const PointResult r = runPoint(f, m, e);
    ASSERT_EQ(r.code, 0) << name(f);
    ASSERT_EQ(r.stats.subSteps, 1) << name(f);
    ASSERT_GT(r.after.PtScal[6], 0.001) << name(f) << " on the second segment";
    expectTangentIsTheDifferences(f, m, e, r, 1e-7);
  }
  // The sub-stepped forms on one segment with only the last of two sub-steps plastic.
  for (LawForm f : {LawForm::Hill48_2D, LawForm::Barlat89_2D, LawForm::Bbc2003_2D}) {
    CrMat m = j2Point(f, {0.0, 1.0}, {200.0, 1200.0});
    if (f == LawForm::Barlat89_2D || f == LawForm::Barlat89_3D) std::copy(bar, bar + 7, m.BarCoef);
    const double e2[3] = {0.0012, 0.0003, 0.0004};
    const double e3[6] = {0.0012, 0.0003, -0.0004, 0.0004, 0.0001, 0.0};
    const double* e = is3D(f) ? e3 : e2;
    const PointResult r = runPoint(f, m, e, 0, 500, false);
    ASSERT_EQ(r.code, 0) << name(f);
    ASSERT_EQ(r.stats.subSteps, 2) << name(f);
    ASSERT_EQ(r.stats.plasticSteps, 1) << name(f);
    expectTangentIsTheDifferences(f, m, e, r, 1e-8, false);
  }
}

TEST(ReturnMappings, ResidualPassLeavesTheTangentAndScaleZeroGivesXi) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double plastic[6] = {0.003, 0.0, 0.001, 0.001, 0.0, 0.0}, elastic[6] = {};
  for (LawForm f : kAll)
    for (const double* e : {plastic, elastic}) {
      CrMat m = j2Point(f);
      double x[6], sig[6], tan[36];
      std::copy(e, e + 6, x);
      std::fill(std::begin(tan), std::end(tan), nan);
      int32_t code = -1;
      anisotropic::returnMapping(f, 1, m, sig, x, tan, code);
      EXPECT_EQ(code, 0);
      for (double v : tan) EXPECT_TRUE(std::isnan(v)) << name(f);
    }
  // TangentScale 0: the inverse of the Newton matrix C^-1 + dl d2phi (J2 Hill48 3D).
  LawForm f = LawForm::Hill48_3D;
  CrMat m = j2Point(f);
  m.ScaleFac = 0.0;
  const double e6[6] = {0.003, 0.0, 0.0, 0.001, 0.0, 0.0};
  const PointResult r = runPoint(f, m, e6);
  ASSERT_EQ(r.code, 0);
  double n[6], M[36];
  hill48Derivs<6>(r.sig, {0.5, 0.5, 0.5, 3, 3, 3}, r.after.PtScal[6], n, M);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const double ci = i < 3 && j < 3 ? (i == j ? m.InvE : m.MNuE) : (i == j ? m.InvG : 0.0);
      M[i + 6 * j] += ci;
    }
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double v = 0.0;
      for (int k = 0; k < 6; ++k) v += r.tan[i + 6 * k] * M[k + 6 * j];
      EXPECT_NEAR(v, i == j ? 1.0 : 0.0, 1e-9) << i << "," << j;
    }
}

TEST(ReturnMappings, SubStepCountsAndTheYieldTest) {
  // Elastic steps (a high flow stress) of the elastic-strain norms.
  struct Case {
    double norm;
    int n;
  } cases[] = {{0.001, 1}, {0.002, 2}, {0.0021, 3}, {0.0025, 3}};
  for (LawForm f : {LawForm::Hill48_2D, LawForm::Barlat89_2D, LawForm::Bbc2003_2D})
    for (const Case& c : cases) {
      CrMat m = j2Point(f, {0.0, 1.0}, {1e6, 1e6});
      m.PtScal[0] = 0.01;  // the steps start at the plastic strain
      const double e[6] = {0.01 + c.norm, 0, 0, 0, 0, 0};
      const PointResult r = runPoint(f, m, e, 0, 500, false);
      EXPECT_EQ(r.stats.subSteps, c.n) << name(f) << " " << c.norm;
      EXPECT_EQ(r.stats.plasticSteps, 0);
      EXPECT_EQ(r.code, 0);
    }
  // f exactly the threshold is elastic, the next value plastic (E 1, nu 0, flow stress 0).
  for (LawForm f : {LawForm::Hill48_2D}) {
    CrMat m = j2Point(f, {0.0, 1.0}, {0.0, 1.0});
    layered::SetElasticPS(m, 1.0, 0.0, 1.0);
    const double tol = 9.999999974752427e-07;
    const double at[3] = {tol, 0, 0}, above[3] = {std::nextafter(tol, 1.0), 0, 0};
    const PointResult a = runPoint(f, m, at), b = runPoint(f, m, above);
    EXPECT_EQ(a.stats.plasticSteps, 0);
    EXPECT_EQ(a.sig[0], tol);
    EXPECT_EQ(a.tan[0], m.C11);
    EXPECT_EQ(b.stats.plasticSteps, 1);
    EXPECT_GT(b.after.PtScal[6], 0.0);
  }
}

TEST(ReturnMappings, PassLimitAndLaterSubSteps) {
  for (LawForm f : kAll) {
    if (f == LawForm::Barlat89_3D || f == LawForm::Bbc2003_3D || f == LawForm::Barlat89_2DS ||
        f == LawForm::Bbc2003_2DS || f == LawForm::Barlat89_2D || f == LawForm::Bbc2003_2D)
      continue;  // their one return falls back to the sub-steps (below)
    CrMat m = j2Point(f);
    const double bar[7] = {8.0, 1.0 / 8.0, 0.55, 0.45, 1.05, 1.21, 1.7};
    std::copy(bar, bar + 7, m.BarCoef);
    const double e[6] = {0.0012, 0.0003, -0.0004, 0.0004, 0.0001, 0.0};
    const PointResult r = runPoint(f, m, e);
    ASSERT_EQ(r.code, 0) << name(f);
    const int32_t passes = r.stats.lastPasses;  // the test is met at pass passes + 1
    ASSERT_GE(passes, 1);
    const PointResult atLimit = runPoint(f, m, e, 0, passes + 1), below = runPoint(f, m, e, 0, passes + 2);
    EXPECT_EQ(atLimit.code, 1) << name(f) << ": met only at the last pass";
    EXPECT_EQ(below.code, 0) << name(f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(atLimit.sig[i], r.sig[i]);
    const PointResult cut = runPoint(f, m, e, 0, passes);
    EXPECT_EQ(cut.code, 1);
    EXPECT_EQ(cut.stats.lastPasses, passes);  // at most the limit's corrections
  }
  // A failed early sub-step does not reach the caller when the last one converges: from
  // a low first flow stress the first plastic step needs one pass more than the last.
  for (LawForm f : {LawForm::Barlat89_2D, LawForm::Hill48_2D}) {
    CrMat m = j2Point(f, {0.0, 0.002, 1.0}, {1.0, 300.0, 400.0});
    const double bar[7] = {8.0, 1.0 / 8.0, 0.55, 0.45, 1.05, 1.21, 1.7};
    std::copy(bar, bar + 7, m.BarCoef);
    const double e[3] = {0.002, -0.0006, 0.0};
    const PointResult r = runPoint(f, m, e, 0, 500, false);
    ASSERT_EQ(r.stats.plasticSteps, 3);
    ASSERT_GT(r.stats.firstPasses, r.stats.lastPasses) << name(f);
    const int32_t limit = r.stats.lastPasses + 2;
    const PointResult l = runPoint(f, m, e, 0, limit, false);
    EXPECT_GE(l.stats.firstPasses + 1, limit) << name(f) << ": the first step failed";
    EXPECT_EQ(l.code, 0) << name(f);
  }
}

TEST(ReturnMappings, FailuresReturnAtOnceWithTheLastFiniteState) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (LawForm f : kAll) {
    CrMat m = j2Point(f);
    m.PtScal[0] = 0.001, m.PtScal[6] = 0.002;
    // A strain that is not a number.
    const double bad[6] = {0.003, nan, 0, 0, 0, 0};
    PointResult r = runPoint(f, m, bad);
    EXPECT_EQ(r.code, 1) << name(f);
    EXPECT_EQ(r.stats.subSteps, 0);
    EXPECT_EQ(r.after.PtScal[0], 0.001);
    EXPECT_EQ(r.after.PtScal[6], 0.002);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(std::isnan(r.sig[i]));
    // A singular Newton matrix (a normal compliance block of rank one).
    CrMat s = m;
    s.MNuE = s.InvE;
    const double e[6] = {0.004, 0.001, 0, 0.001, 0, 0};
    r = runPoint(f, s, e);
    EXPECT_EQ(r.code, 1) << name(f);
    EXPECT_EQ(r.after.PtScal[0], 0.001);
    EXPECT_EQ(r.after.PtScal[6], 0.002);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(std::isfinite(r.sig[i]));
    // A softening slope that makes H' + n Xi n negative.
    CrMat soft = j2Point(f, {0.0, 1.0}, {200.0, -1e9});
    r = runPoint(f, soft, e);
    EXPECT_EQ(r.code, 1) << name(f);
    for (int i = 0; i < 36; ++i) EXPECT_TRUE(std::isfinite(r.tan[i]));
  }
  // More than 1,000 sub-steps: refused, state unchanged.
  for (LawForm f : {LawForm::Hill48_2D, LawForm::Barlat89_2D}) {
    CrMat m = j2Point(f);
    const double big[6] = {1.01, 0, 0, 0, 0, 0};
    const PointResult r = runPoint(f, m, big, 0, 500, false);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.stats.subSteps, 0);
    EXPECT_EQ(r.after.PtScal[6], 0.0);
    const double ok[6] = {0.9995, 0, 0, 0, 0, 0};
    EXPECT_EQ(runPoint(f, m, ok, 0, 500, false).stats.subSteps, 1000);
  }
}

// The 3D forms of Barlat89 and BBC2003 take the sub-steps where the one return over the
// whole strain does not converge: BBC2003 (M 8) from far outside its surface.
TEST(ReturnMappings, ThreeDimensionalFormsFallBackToSubSteps) {
  CrMat m;
  layered::SetElastic3D(m, 210000.0, 0.3, 5.0 / 6.0);
  const double eps[2] = {0.0, 1.0}, sig[2] = {300.0, 303.0};
  layered::SetFlowCurve(m, sig, eps, 2);
  const double bbc[12] = {8.0, 1.0 / 8.0, 0.62, 0.38, 0.51, 0.47, 0.55, 0.48, 0.60, 1.21, 1.05, 1.7};
  std::copy(bbc, bbc + 12, m.BbcCoef);
  m.ScaleFac = 1.0;
  const double e[6] = {0.02, -0.01, -0.01, 0.004, 0.0, 0.0};
  const PointResult r = runPoint(LawForm::Bbc2003_3D, m, e);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.stats.subSteps, 1);
  // One pass short for the one return: the 25 sub-steps of the strain, each converged.
  const PointResult l = runPoint(LawForm::Bbc2003_3D, m, e, 0, r.stats.passes);
  EXPECT_EQ(l.code, 0);
  EXPECT_EQ(l.stats.subSteps, 25);
  EXPECT_EQ(l.stats.plasticSteps, 24);  // the first within the surface
  EXPECT_NEAR(l.after.PtScal[6], r.after.PtScal[6], 1e-3 * r.after.PtScal[6]);
}

// The shell forms of Barlat89 (r 1.8, 1.5, 2.2, M 6) and BBC2003 (M 8) with E 210000, nu 0.3,
// shear factor 5/6 on a polygon from 200.
CrMat shellPoint() {
  CrMat m;
  layered::SetElasticPS(m, 210000.0, 0.3, 5.0 / 6.0);
  const double eps[6] = {0.0, 0.02, 0.05, 0.1, 0.3, 1.0}, sig[6] = {200.0, 260.0, 300.0, 340.0, 420.0, 520.0};
  layered::SetFlowCurve(m, sig, eps, 6);
  const double bar[7] = {6.0, 1.0 / 6.0, 0.3351960547, 0.6648039453, 0.9669875568, 0.8376707836, 1.705605731};
  const double bbc[12] = {8.0, 1.0 / 8.0, 0.62, 0.38, 0.51, 0.47, 0.55, 0.48, 0.60, 1.21, 1.05, 1.7};
  std::copy(bar, bar + 7, m.BarCoef);
  std::copy(bbc, bbc + 12, m.BbcCoef);
  m.ScaleFac = 1.0;
  return m;
}

TEST(ReturnMappings, ShellForms) {
  const double elastic[5] = {0.0005, 0.0001, 0.0002, 0, 0};
  PointResult r = runPoint(LawForm::Barlat89_2DS, shellPoint(), elastic);
  EXPECT_EQ(r.stats.subSteps, 1);
  EXPECT_EQ(r.stats.plasticSteps, 0);
  const double sigE[3] = {122.31, 57.69, 16.15};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.sig[i], sigE[i], 0.005);
  CrMat c = shellPoint();
  EXPECT_EQ(r.tan[0], c.C11);
  EXPECT_EQ(r.tan[3 + 5 * 3], c.Gs);
  struct Case {
    LawForm f;
    double e[5], sig[5], alpha, tol;
  } cases[] = {
      {LawForm::Barlat89_2DS, {0.004, 0.001, 0.002, 0.0005, -0.0002}, {243.33, 179.99, 27.62, 33.40, -13.46}, 0.0041871, 0.005},
      {LawForm::Barlat89_2DS, {0.004, 0.001, 0.002, 0, 0}, {243.34, 180.00, 27.626, 0, 0}, 0.0041866, 0.005},
      {LawForm::Bbc2003_2DS, {0.004, 0.001, 0.002, 0.0005, -0.0002}, {206.53, 187.85, 13.742, 33.639, -13.462}, 0.0037026, 0.005},
      {LawForm::Bbc2003_2DS, {0.004, 0.001, 0.002, 0, 0}, {206.53, 187.85, 13.742, 0, 0}, 0.0037026, 0.005},
  };
  // The sub-stepped returns (the one over the whole strain set aside).
  for (const Case& k : cases) {
    r = runPoint(k.f, shellPoint(), k.e, 0, 500, false);
    EXPECT_EQ(r.code, 0) << name(k.f);
    EXPECT_EQ(r.stats.subSteps, 5) << name(k.f);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(r.sig[i], k.sig[i], k.tol) << name(k.f) << " " << i;
    EXPECT_NEAR(r.after.PtScal[6], k.alpha, 5e-7) << name(k.f);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) EXPECT_EQ(r.tan[i + 5 * j], r.tan[j + 5 * i]);
  }
  // Barlat89 with transverse shear: four plastic steps, each meeting the test at the start
  // of its fifth pass; the plastic strain.
  r = runPoint(LawForm::Barlat89_2DS, shellPoint(), cases[0].e, 0, 500, false);
  EXPECT_EQ(r.stats.plasticSteps, 4);
  EXPECT_EQ(r.stats.passes, 16);
  EXPECT_NEAR(r.after.PtScal[0], 0.0030984, 5e-7);
  EXPECT_NEAR(r.after.PtScal[2], 0.0016580, 5e-7);
  // By default one return over the whole strain, converged, its equivalent plastic strain
  // within 1 % of the sub-steps'.
  for (const Case& k : cases) {
    const PointResult one = runPoint(k.f, shellPoint(), k.e);
    EXPECT_EQ(one.code, 0) << name(k.f);
    EXPECT_EQ(one.stats.subSteps, 1) << name(k.f);
    EXPECT_NEAR(one.after.PtScal[6], k.alpha, 0.01 * k.alpha) << name(k.f);
  }
  // The BBC2003 function of the shell form at a stress.
  const double s[5] = {210, 95, 40, 12, -7};
  double n[5];
  const double sbar = bbc2003Derivs<5>(s, bbc2003Coef(c.BbcCoef), 0.0, n, nullptr);
  EXPECT_NEAR(sbar - 180.0, 41.07495, 1e-5);
  const double nE[5] = {0.925654, 0.0420553, 0.567307, 9.6846e-8, -2.2259e-9};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], nE[i], 1e-6);
  EXPECT_NEAR(n[3], nE[3], 1e-11);
  EXPECT_NEAR(n[4], nE[4], 1e-13);
}

// At the start of an increment a point that has flowed and stands on its surface: with
// StartTangent the tangent is the one-sided derivative of the update under continued
// loading (perfect plasticity and a small slope, with transverse shear); without it, or
// for a point that never flowed, the elastic one.
TEST(ReturnMappings, StartTangentIsTheDerivativeOfContinuedLoading) {
  struct Case {
    LawForm f;
    double slope;
  };
  for (const Case c : {Case{LawForm::Hill48_2DS, 0.0}, Case{LawForm::Hill48_2DS, 1000.0}, Case{LawForm::Hill48_2D, 0.0},
                       Case{LawForm::Barlat89_2DS, 0.0}, Case{LawForm::Bbc2003_2DS, 1000.0}}) {
    const int n = anisotropic::formSize(c.f);
    CrMat m = j2Point(c.f, {0.0, 1.0}, {200.0, 200.0 + c.slope});
    const double e5[5] = {0.004, 0.001, 0.002, 0.0005, -0.0002}, e3[3] = {0.004, 0.001, 0.002};
    const double* e = n == 5 ? e5 : e3;
    // The converged state of the last increment: the start of this one.
    const PointResult last = runPoint(c.f, m, e, 1);
    ASSERT_EQ(last.code, 0) << name(c.f);
    ASSERT_GT(last.after.PtScal[6], 0.0) << name(c.f);
    CrMat start = last.after;
    start.StartTangent = true;
    const PointResult t = runPoint(c.f, start, e);
    ASSERT_EQ(t.code, 0) << name(c.f);
    // The update along the last increment's direction, one-sided.
    constexpr double h = 1e-7;
    double v[5], ev[5];
    for (int i = 0; i < n; ++i) v[i] = e[i] / e[0], ev[i] = e[i] + h * v[i];
    const PointResult a = runPoint(c.f, start, ev, 1);
    double worst = 0.0, elastic = 0.0;
    CrMat off = last.after;
    const PointResult te = runPoint(c.f, off, e);
    for (int i = 0; i < n; ++i) {
      double tv = 0.0, ev2 = 0.0;
      for (int j = 0; j < n; ++j) tv += t.tan[i + n * j] * v[j], ev2 += te.tan[i + n * j] * v[j];
      const double d = (a.sig[i] - t.sig[i]) / h;
      worst = std::max(worst, std::fabs(d - tv));
      elastic = std::max(elastic, std::fabs(d - ev2));
    }
    EXPECT_LT(worst, 1e-4 * m.C11) << name(c.f) << " slope " << c.slope;
    EXPECT_GT(elastic, 0.1 * m.C11) << name(c.f) << ": the elastic start is far off";
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) EXPECT_EQ(t.tan[i + n * j], t.tan[j + n * i]);
    // A point that never flowed, or stands inside its surface, keeps the elastic tangent.
    CrMat fresh = j2Point(c.f, {0.0, 1.0}, {200.0, 200.0 + c.slope});
    fresh.StartTangent = true;
    const double small[5] = {0.0002, 0.0, 0.0, 0.0, 0.0};
    const PointResult r0 = runPoint(c.f, fresh, small);
    double inside[5];
    for (int i = 0; i < n; ++i) inside[i] = last.after.PtScal[i] + 0.5 * (e[i] - last.after.PtScal[i]);
    const PointResult r1 = runPoint(c.f, start, inside);
    for (const PointResult* r : {&r0, &r1}) {
      EXPECT_EQ(r->tan[0], m.C11) << name(c.f);
      EXPECT_EQ(r->tan[1], m.C12) << name(c.f);
    }
  }
}

TEST(ReturnMappings, AllocateNothing) {
  const double e[6] = {0.004, 0.001, -0.002, 0.002, 0.0005, -0.0002};
  constexpr int kForms = int(std::size(kAll));
  CrMat pts[kForms];
  for (int k = 0; k < kForms; ++k) pts[k] = j2Point(kAll[k]);
  const long before = gAllocations.load();
  for (int k = 0; k < kForms; ++k) {
    double s[6], t[36], x[6];
    std::copy(e, e + 6, x);
    int32_t code = 0;
    anisotropic::returnMapping(kAll[k], 0, pts[k], s, x, t, code);
  }
  EXPECT_EQ(gAllocations.load(), before);
}

}  // namespace
