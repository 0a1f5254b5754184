#include "Element/plasticity/isotropic_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Element/plasticity/iso_law_support.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"

using namespace kovran;
using namespace kovran::test;

namespace {

constexpr double kE = 210000.0, kNu = 0.3;
const double kMu = kE / (2 * (1 + kNu));

void standardMaterial() {
  vars::intVar("ISOMST") = 1;
  vars::realVar("MATLIB:A1") = 3.981e9;
  vars::realVar("MATLIB:A2") = 8.101e11;
  vars::realVar("MATLIB:A3") = 0.227572209;
  vars::logVar("ENGFLG") = false;
  vars::realVar("FTOL") = 1e-5;
}

void setPolygon(const std::vector<double>& g, const std::vector<double>& a, const std::vector<double>& b) {
  for (size_t j = 0; j < g.size(); ++j) Dms::setReal(arrays::arrayAt("STOFFGB:GAMMA").first + 2 * int64_t(j), g[j]);
  for (size_t j = 0; j < a.size(); ++j) {
    Dms::setReal(arrays::arrayAt("STOFFGB:AISO").first + 2 * int64_t(j), a[j]);
    Dms::setReal(arrays::arrayAt("STOFFGB:BISO").first + 2 * int64_t(j), b[j]);
  }
  vars::intVar("NWPAAR") = int32_t(g.size());
  vars::intVar("ISOMST") = 0;
}

// Isochoric stretch whose trial von Mises stress from the virgin state is T (ENGFLG false).
Sym6 trialOf(double t) {
  double l = std::exp(t / (3 * kMu));
  return stretchC(l, 1 / std::sqrt(l), 1 / std::sqrt(l));
}

class Isota : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    standardMaterial();
    rio::close(7);
    rio::close(96);
    ASSERT_EQ(rio::open({7, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({96, (dir / "run.out").string(), rio::Status::Replace}), 0);
    Dms::setHdr(hdr::DEBUG, 1);
  }
  void TearDown() override {
    Dms::setHdr(hdr::DEBUG, 0);
    rio::close(7);
    rio::close(96);
  }
  std::string listing() {
    rio::flush(96);
    return dir.read("run.out");
  }
  test::TempDir dir{"isota"};
};

TEST_F(Isota, NoDeformationNoStressAndEmptyBlocks) {
  IsoBlock b(4, {stretchC(1, 1, 1), stretchC(1, 1, 1)}, {virginState(), virginState()});
  b.update(kE, kNu);
  EXPECT_FALSE(isTrue(b.ifail));
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(b.S(i, k), 0.0);
      EXPECT_EQ(b.st(i, k), 0.0);
    }
  for (double d : b.dstate) EXPECT_EQ(d, 0.0);  // also rows beyond NPT
  IsoBlock e(3, {}, {});
  e.state.assign(e.state.size(), 5.0);
  e.update(kE, kNu);
  EXPECT_EQ(e.state, std::vector<double>(e.state.size(), 5.0));
  for (double d : e.dstate) EXPECT_EQ(d, 0.0);
}

TEST_F(Isota, TrialYieldValueExactlyAtFtolIsElastic) {
  vars::realVar("FTOL") = 1e10;  // elastic: the predictor's yield value stays in WPT
  IsoBlock probe(1, {trialOf(160.0)}, {virginState()});
  probe.update(kE, kNu);
  double f = probe.work.wpt[2];
  ASSERT_GT(f, 0.0);
  vars::realVar("FTOL") = f;
  IsoBlock at(1, {trialOf(160.0)}, {virginState()});
  at.update(kE, kNu);
  EXPECT_EQ(at.ds(0, 15), 0.0);
  vars::realVar("FTOL") = std::nextafter(f, 0.0);
  IsoBlock above(1, {trialOf(160.0)}, {virginState()});
  above.update(kE, kNu);
  EXPECT_GT(above.ds(0, 15), 0.0);
}

TEST_F(Isota, LinearHardeningIsExactAfterTheFirstNewtonStep) {
  setPolygon({0.0, 1.0}, {2000.0}, {150.0});
  const int nv = 3;
  std::vector<int32_t> lplas(2 * nv, 0);
  lplas[0] = 1;
  std::vector<double> peps0 = {0.02, 0, 0}, peps = peps0, pdeps(nv, -1), pfyld(nv, -1), wpt(6 * nv, 0.0);
  std::vector<double> psnrm = {400.0 / 1.224744871391589, 0, 0};
  Logical fail = kFalse;
  double sy0 = 2000.0 * 0.02 + 150.0, want = (400.0 - sy0) / (3 * kMu + 2000.0);
  ISONEA(nv, 1, 1, 1, lplas.data(), 1, peps0.data(), peps.data(), pdeps.data(), pfyld.data(), wpt.data(), psnrm.data(),
         kE, kNu, kMu, fail);
  EXPECT_NEAR(pdeps[0], want, 1e-15);
  EXPECT_NEAR(pfyld[0], std::pow((sy0 + 2000.0 * want) / sy0, 2) - 1, 1e-12);  // flow stress of the previous iterate
  EXPECT_EQ(peps[1], 0.0);
  ISONEA(nv, 1, 1, 1, lplas.data(), 1, peps0.data(), peps.data(), pdeps.data(), pfyld.data(), wpt.data(), psnrm.data(),
         kE, kNu, kMu, fail);
  EXPECT_NEAR(pfyld[0], 0.0, 1e-14);
  // Through the driver: the converged increment of a point with that trial stress.
  IsoBlock b(2, {trialOf(400.0)}, {virginState()});
  b.state[15 * 2] = 0.02;
  b.update(kE, kNu);
  EXPECT_FALSE(isTrue(b.ifail));
  EXPECT_NEAR(b.ds(0, 15), want, 1e-12);
  EXPECT_NEAR(b.st(0, 15), 0.02 + want, 1e-12);
}

// Uniaxial tension with free lateral faces: the lateral stretch solves S22 = S33 = 0.
struct Uniaxial {
  State16 state;
  double lateral = 1.0, p = 0.0;
};

void pull(Uniaxial& u, double lam, bool rotate) {
  auto s22 = [&](double lt, IsoBlock& out) {
    Sym6 c = stretchC(lam, lt, lt);
    if (rotate) {  // F = R diag(lam, lt, lt): C = F^T F formed numerically
      double th = 0.7, R[3][3] = {{std::cos(th), -std::sin(th), 0}, {std::sin(th), std::cos(th), 0}, {0, 0, 1}};
      double U[3] = {lam, lt, lt}, F[3][3], C[3][3] = {};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) F[i][j] = R[i][j] * U[j];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k) C[i][j] += F[k][i] * F[k][j];
      c = {C[0][0], C[1][1], C[2][2], C[0][1], C[0][2], C[1][2]};
    }
    out = IsoBlock(1, {c}, {u.state});
    out.update(kE, kNu);
    return out.S(0, 1);
  };
  // Illinois iteration on a bracket: more contraction than incompressible gives S22 < 0.
  IsoBlock b(1, {}, {});
  double x0 = std::pow(lam, -0.6), x1 = 1.0;
  double f0 = s22(x0, b), f1 = s22(x1, b);
  int side = 0;
  for (int it = 0; it < 200 && std::fabs(x1 - x0) > 1e-16; ++it) {
    double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
    double f2 = s22(x2, b);
    if (f2 == 0.0) {
      x1 = x2;
      break;
    }
    if ((f2 > 0) == (f1 > 0)) {
      if (side == 1) f0 /= 2;
      side = 1;
    } else {
      x0 = x1;
      f0 = f1;
      if (side == -1) f0 /= 2;
      side = -1;
    }
    x1 = x2;
    f1 = f2;
    if (std::fabs(f1) < 1e-12) break;
  }
  s22(x1, b);
  ASSERT_FALSE(isTrue(b.ifail));
  u.lateral = x1;
  u.state = b.pointState(0);
  u.p = lam * b.S(0, 0);
}

double closedForm(double lam) {
  double a1 = 3.981e9, a2 = 8.101e11, a3 = 0.227572209, e = 0.0;
  for (int it = 0; it < 100; ++it) {  // e + sigma(e)/E = ln lam
    double y = a1 + a2 * e, s = std::pow(y, a3), ds = a2 * a3 * std::pow(y, a3 - 1);
    e -= (e + s / kE - std::log(lam)) / (1 + ds / kE);
  }
  double s = std::pow(a1 + a2 * e, a3);
  return s * std::exp(2 * s / kE) / lam;
}

TEST_F(Isota, UniaxialTensionFollowsTheClosedForm) {
  const double lams[4] = {1.05, 1.1, 1.2, 1.5}, want[4] = {250.38, 276.14, 292.31, 280.02};
  for (int n = 0; n < 4; ++n) {
    Uniaxial one{virginState()}, many{virginState()}, turned{virginState()};
    pull(one, lams[n], false);
    for (int k = 1; k <= 20; ++k) pull(many, 1 + (lams[n] - 1) * k / 20.0, false);
    pull(turned, lams[n], true);
    EXPECT_NEAR(one.p, want[n], 0.005) << lams[n];
    EXPECT_NEAR(one.p, closedForm(lams[n]), 1e-9 * want[n]);
    EXPECT_NEAR(many.p, one.p, 1e-9 * one.p);
    EXPECT_NEAR(many.state[15], one.state[15], 1e-9);
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(turned.state[k], one.state[k], 1e-9 * std::fmax(1.0, std::fabs(one.state[k])));
    EXPECT_NEAR(turned.p, one.p, 1e-9 * one.p);
  }
}

TEST_F(Isota, FailuresLeaveTheHistoryAndReportTheElement) {
  struct Case {
    const char* name;
    int nr;
    void (*material)();
    double trial, eps0;
  } cases[] = {
      {"ISOPA", 3, [] { setPolygon({0.0, 0.01}, {1000.0}, {100.0}); }, 400.0, 0.05},
      {"ISONEA", 3, [] { setPolygon({0.0, 0.01}, {1000.0}, {100.0}); }, 4000.0, 0.0},
      {"ISOTA", 2, [] { vars::realVar("FTOL") = -0.5; }, 400.0, 0.0},
      {"ISOTA", 2, [] { vars::realVar("FTOL") = -1e-12; }, 500.0, 0.0},  // below the round-off of f
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standardMaterial();
    c.material();
    vars::logVar("STOFF") = false;
    setIstop(false);
    State16 s0 = virginState();
    s0[15] = c.eps0;
    IsoBlock b(4, {stretchC(1, 1, 1), trialOf(c.trial), stretchC(1, 1, 1)}, {virginState(), s0, virginState()});
    std::vector<double> before = b.state;
    b.update(kE, kNu, 50);
    EXPECT_TRUE(isTrue(b.ifail));
    EXPECT_TRUE(istop());
    EXPECT_TRUE(vars::logVar("STOFF").get());
    for (int k = 6; k < 16; ++k)
      for (int i = 0; i < 4; ++i) EXPECT_EQ(b.st(i, k), before[k * 4 + i]);
    for (double d : b.dstate) EXPECT_EQ(d, 0.0);
    std::string l = listing();
    std::string head = std::string(" WARNUNG: AUS DER SUBROUTINE ") + c.name + " IM INKREMENT";
    size_t at = l.rfind(head);
    ASSERT_NE(at, std::string::npos) << l;
    EXPECT_NE(l.find(c.nr == 3 ? "VERFESTIGUNGSPOLYGONS" : "STOFFGESETZ-ITERATION NICHT KONVERGENT", at),
              std::string::npos);
    EXPECT_NE(l.find(" INTELM =      51", at), std::string::npos);  // element 50 + 2 - 1
  }
}

// A polygon whose Newton iterates walk one segment per step into a flat last segment:
// the fifth iterate is the root of the flat segment, beyond the last breakpoint, with a
// yield value of 0 computed from the fourth. It must not be accepted.
TEST_F(Isota, ConvergedStrainBeyondThePolygonIsRefused) {
  const double T = 400.0, s0 = 100.0, a[5] = {20000, 10000, 5000, 2000, 0};
  std::vector<double> g = {0.0}, aa, bb;
  double prevRoot = 0.0;
  double b = s0;
  for (int j = 0; j < 5; ++j) {
    if (j > 0) {
      double sig = aa.back() * g.back() + bb.back();
      b = sig - a[j] * g.back();
    }
    aa.push_back(a[j]);
    bb.push_back(b);
    double r = (T - b) / (3 * kMu + a[j]);
    g.push_back(j == 0 ? r / 2 : prevRoot + 0.5 * (r - prevRoot));
    prevRoot = r;
  }
  setPolygon(g, aa, bb);
  double last = (T - bb.back()) / (3 * kMu);
  ASSERT_GT(last, g.back());
  IsoBlock blk(2, {trialOf(T)}, {virginState()});
  blk.update(kE, kNu, 7);
  EXPECT_TRUE(isTrue(blk.ifail));
  EXPECT_EQ(blk.st(0, 15), 0.0);
  std::string l = listing();
  size_t at = l.rfind(" WARNUNG: AUS DER SUBROUTINE ISOTA IM INKREMENT");
  ASSERT_NE(at, std::string::npos) << l;
  EXPECT_NE(l.find("VERFESTIGUNGSPOLYGONS", at), std::string::npos);
  EXPECT_NE(l.find(" INTELM =       7", at), std::string::npos);
}

// Random points, elastic and plastic, with some history.
std::vector<Sym6> randomC(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<Sym6> c;
  for (int k = 0; k < n; ++k) {
    double s = k % 3 == 0 ? 1e-4 : 0.05;
    double f[3][3];
    for (auto& r : f)
      for (double& x : r) x = s * u(rng);
    for (int i = 0; i < 3; ++i) f[i][i] += 1.0;
    double C[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int m = 0; m < 3; ++m) C[i][j] += f[m][i] * f[m][j];
    c.push_back({C[0][0], C[1][1], C[2][2], C[0][1], C[0][2], C[1][2]});
  }
  return c;
}

std::vector<double> resultsOf(IsoBlock& b) {
  std::vector<double> r;
  for (int i = 0; i < b.npt; ++i) {
    for (int k = 0; k < 6; ++k) r.push_back(b.S(i, k));
    for (int k = 0; k < 16; ++k) r.push_back(b.st(i, k));
    for (int k = 0; k < 16; ++k) r.push_back(b.ds(i, k));
  }
  return r;
}

TEST_F(Isota, PerPointResultsDoNotDependOnBlockSizeOrderOrThreads) {
  const int n = 128;
  std::vector<Sym6> c = randomC(n, 9);
  std::vector<State16> s(n, virginState());
  IsoBlock all(n, c, s);
  all.update(kE, kNu);
  ASSERT_FALSE(isTrue(all.ifail));
  std::vector<double> ref = resultsOf(all);
  int plastic = 0;
  for (int i = 0; i < n; ++i) plastic += all.ds(i, 15) > 0;
  EXPECT_GT(plastic, 10);
  EXPECT_LT(plastic, n);
  auto same = [&](const std::vector<double>& r, int i0, int cnt) {
    return std::memcmp(r.data(), ref.data() + 38 * i0, sizeof(double) * 38 * cnt) == 0;
  };
  for (int nv : {1, 7}) {
    for (int i0 = 0; i0 < n; i0 += nv) {
      int cnt = std::min(nv, n - i0);
      IsoBlock b(nv, std::vector<Sym6>(c.begin() + i0, c.begin() + i0 + cnt), std::vector<State16>(size_t(cnt), virginState()));
      b.update(kE, kNu);
      ASSERT_TRUE(same(resultsOf(b), i0, cnt)) << nv << " " << i0;
    }
  }
  std::vector<int> perm(n);
  for (int i = 0; i < n; ++i) perm[i] = n - 1 - i;
  std::vector<Sym6> rc;
  for (int p : perm) rc.push_back(c[p]);
  IsoBlock rev(n, rc, s);
  rev.update(kE, kNu);
  std::vector<double> rr = resultsOf(rev);
  for (int i = 0; i < n; ++i) ASSERT_EQ(std::memcmp(rr.data() + 38 * i, ref.data() + 38 * perm[i], 38 * sizeof(double)), 0);
  std::vector<std::vector<double>> threaded(8);
#pragma omp parallel for num_threads(8) schedule(static, 1)
  for (int t = 0; t < 8; ++t) {
    IsoBlock b(16, std::vector<Sym6>(c.begin() + 16 * t, c.begin() + 16 * t + 16), std::vector<State16>(16, virginState()));
    b.update(kE, kNu);
    threaded[t] = resultsOf(b);
  }
  for (int t = 0; t < 8; ++t) EXPECT_TRUE(same(threaded[t], 16 * t, 16)) << t;
}

}  // namespace
