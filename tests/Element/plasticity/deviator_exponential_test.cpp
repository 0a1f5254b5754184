#include "Element/plasticity/deviator_exponential.h"
#include "Element/plasticity/exponential_derivative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <random>
#include <vector>

#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"

using namespace kovran;

namespace {

struct ExpRun {
  std::vector<double> e;
  Logical flag;
};

ExpRun expOf(const std::vector<std::vector<double>>& as, int ia = 1, int ie = -1, int iel1 = 1) {
  int nv = int(as.size()) + 1;
  if (ie < 0) ie = int(as.size());
  std::vector<double> a(6 * nv, 0.0), w8(6 * nv), w9(6 * nv), w10(6 * nv), f(nv), g(nv);
  ExpRun r{std::vector<double>(6 * nv, -4.0), kTrue};
  for (size_t k = 0; k < as.size(); ++k)
    for (int c = 0; c < 6; ++c) a[c * nv + k] = as[k][c];
  std::vector<int32_t> list(2 * nv);
  for (int k = 0; k < nv; ++k) list[k] = 3 + k;
  DEVEXP(nv, ia, ie, iel1, list.data(), a.data(), r.e.data(), w8.data(), w9.data(), w10.data(), f.data(), g.data(),
         r.flag);
  return r;
}

// Reference: scaling and squaring of the Taylor series, in extended precision.
void refExp(const std::vector<double>& a6, double out[6]) {
  using L = long double;
  L a[3][3] = {{a6[0], a6[3], a6[4]}, {a6[3], a6[1], a6[5]}, {a6[4], a6[5], a6[2]}};
  int sq = 10;
  for (auto& r : a)
    for (L& x : r) x /= 1024.0L;
  L e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, t[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int n = 1; n < 24; ++n) {
    L u[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) u[i][j] += t[i][k] * a[k][j] / n;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) e[i][j] += (t[i][j] = u[i][j]);
  }
  for (int s = 0; s < sq; ++s) {
    L u[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) u[i][j] += e[i][k] * e[k][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) e[i][j] = u[i][j];
  }
  const int I[6] = {0, 1, 2, 0, 0, 1}, J[6] = {0, 1, 2, 1, 2, 2};
  for (int c = 0; c < 6; ++c) out[c] = double(e[I[c]][J[c]]);
}

class Devexp : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    rio::close(7);
    rio::close(96);
    ASSERT_EQ(rio::open({7, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({96, (dir / "run.out").string(), rio::Status::Replace}), 0);
    Dms::setHdr(hdr::DEBUG, 1);  // the debug line names the element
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
  test::TempDir dir{"devexp"};
};

TEST_F(Devexp, ClosedFormCases) {
  ExpRun r = expOf({{0.2, -0.1, -0.1, 0, 0, 0}, {0, 0, 0, 0.3, 0, 0}, {1, 0, -1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
  EXPECT_FALSE(isTrue(r.flag));
  const int nv = 5;
  const double want[4][6] = {{std::exp(0.2), std::exp(-0.1), std::exp(-0.1), 0, 0, 0},
                             {std::cosh(0.3), std::cosh(0.3), 1, std::sinh(0.3), 0, 0},
                             {std::exp(1.0), 1, std::exp(-1.0), 0, 0, 0},
                             {1, 1, 1, 0, 0, 0}};
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(r.e[c * nv + k], want[k][c], 4e-15) << k << " " << c;
  for (int c = 0; c < 6; ++c) EXPECT_EQ(r.e[c * nv + 3], want[3][c]);  // zero tensor: exactly I
  for (int c = 0; c < 6; ++c) EXPECT_EQ(r.e[c * nv + 4], -4.0);        // row outside the range
  EXPECT_EQ(listing(), "");
}

TEST_F(Devexp, AgreesWithSeriesAndMixedRangesAgree) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-2, 2);
  std::vector<std::vector<double>> as;
  for (int n = 0; n < 50; ++n) {
    std::vector<double> a(6);
    for (double& x : a) x = u(rng);
    double m = (a[0] + a[1] + a[2]) / 3;
    for (int c = 0; c < 3; ++c) a[c] -= m;
    as.push_back(a);
  }
  ExpRun alone = expOf(as);
  std::vector<std::vector<double>> mixed = as;
  mixed.insert(mixed.begin() + 10, {0.2, -0.1, -0.1, 0, 0, 0});
  ExpRun withSeries = expOf(mixed);
  for (size_t k = 0; k < as.size(); ++k) {
    double ref[6];
    refExp(as[k], ref);
    size_t km = k < 10 ? k : k + 1;
    for (int c = 0; c < 6; ++c) {
      EXPECT_NEAR(alone.e[c * 51 + k], ref[c], 1e-11 * std::fmax(1.0, std::fabs(ref[c])));
      EXPECT_EQ(alone.e[c * 51 + k], withSeries.e[c * 52 + km]);
    }
  }
}

TEST_F(Devexp, RangeCheckOnTheLargestEigenvalue) {
  EXPECT_FALSE(isTrue(expOf({{-998, 499, 499, 0, 0, 0}}).flag));
  EXPECT_FALSE(isTrue(expOf({{500, -250, -250, 0, 0, 0}}).flag));
  EXPECT_EQ(listing(), "");
  // The second row exceeds the limit; the warning names the element of row 2, the first.
  ExpRun r = expOf({{0, 0, 0, 0, 0, 0}, {0.1, -0.05, -0.05, 0, 0, 0}, {-1002, 501, 501, 0, 0, 0}}, 2, 3, 100);
  EXPECT_TRUE(isTrue(r.flag));
  std::string l = listing();
  EXPECT_NE(l.find(" WARNUNG: AUS DER SUBROUTINE DEVEXP IM INKREMENT"), std::string::npos) << l;
  EXPECT_NE(l.find(" WIEDERHOLUNG DES ZEITSCHRITTES DA STOFFGESETZ-ITERATION NICHT KONVERGENT."), std::string::npos);
  EXPECT_NE(l.find(" INTELM =     103"), std::string::npos) << l;  // 100 + LIST(2) - 1 = 100 + 4 - 1
  EXPECT_TRUE(vars::logVar("STOFF").get());
  EXPECT_TRUE(isTrue(expOf({{NAN, 0, 0, 0, 0, 0}}).flag));  // a non-finite eigenvalue refuses too
  ExpRun empty = expOf({{-1002, 501, 501, 0, 0, 0}}, 2, 1);
  EXPECT_FALSE(isTrue(empty.flag));
  EXPECT_EQ(empty.e[0], -4.0);
}

}  // namespace

namespace {

// EXPDIF on points 1..n of a block with two spare rows: exp(A), M (row-major M[p][J][K])
// and the quotient column 2 (2s at a double eigenvalue).
struct DiffRun {
  std::vector<std::array<double, 6>> e;
  std::vector<std::array<std::array<double, 6>, 6>> m;
  std::vector<double> q2;
};

DiffRun expdif(const std::vector<std::vector<double>>& as) {
  const int np = int(as.size()), n = np + 2;
  std::vector<double> a(6 * n, 0.0), e(6 * n, -3.0), m(36 * n, -3.0), w(36 * n), d13(n), d23(n);
  for (int k = 0; k < np; ++k)
    for (int c = 0; c < 6; ++c) a[c * n + k] = as[size_t(k)][size_t(c)];
  EXPDIF(n, 1, np, a.data(), e.data(), m.data(), w.data(), w.data() + 6 * n, w.data() + 12 * n, w.data() + 18 * n,
         d13.data(), d23.data());
  DiffRun r;
  for (int k = 0; k < np; ++k) {
    std::array<double, 6> x{};
    std::array<std::array<double, 6>, 6> mm{};
    for (int c = 0; c < 6; ++c) x[c] = e[c * n + k];
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) mm[i][j] = m[(i + 6 * j) * n + k];
    r.e.push_back(x);
    r.m.push_back(mm);
    r.q2.push_back(w[(18 + 1) * n + k]);
  }
  for (int k = np; k < n; ++k)  // rows outside the range untouched
    for (int c = 0; c < 36; ++c) EXPECT_EQ(m[c * n + k], -3.0);
  return r;
}

// Q diag(l) Q^T for a rotation of angles T (6 components).
std::vector<double> rotated(const double l[3], const double t[3]) {
  const double c1 = std::cos(t[0]), s1 = std::sin(t[0]), c2 = std::cos(t[1]), s2 = std::sin(t[1]), c3 = std::cos(t[2]),
               s3 = std::sin(t[2]);
  const double rz[3][3] = {{c1, -s1, 0}, {s1, c1, 0}, {0, 0, 1}}, ry[3][3] = {{c2, 0, s2}, {0, 1, 0}, {-s2, 0, c2}},
               rx[3][3] = {{1, 0, 0}, {0, c3, -s3}, {0, s3, c3}};
  double t1[3][3] = {}, q[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) t1[i][j] += rz[i][k] * ry[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) q[i][j] += t1[i][k] * rx[k][j];
  const int I[6] = {0, 1, 2, 0, 0, 1}, J[6] = {0, 1, 2, 1, 2, 2};
  std::vector<double> a(6);
  for (int c = 0; c < 6; ++c) {
    for (int k = 0; k < 3; ++k) a[c] += q[I[c]][k] * l[k] * q[J[c]][k];
  }
  const double mean = (a[0] + a[1] + a[2]) / 3.0;
  for (int c = 0; c < 3; ++c) a[c] -= mean;
  return a;
}

double maxAbs(const std::array<std::array<double, 6>, 6>& m) {
  double x = 0.0;
  for (const auto& r : m)
    for (double v : r) x = std::fmax(x, std::fabs(v));
  return x;
}

}  // namespace

TEST(Expdif, DistinctDiagonalClosedForm) {
  DiffRun r = expdif({{2, -0.5, -1.5, 0, 0, 0}});
  const double want[6] = {7.38905609893065, 0.6065306597126334, 0.22313016014842982, 2.7130101756872067,
                          2.0474074110806346, 0.38340049956420363};
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(r.e[0][c], c < 3 ? want[c] : 0.0, 1e-14);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(r.m[0][i][j], i == j ? want[i] : 0.0, 1e-14) << i << " " << j;
}

TEST(Expdif, RandomTensorsAgainstSeriesAndDifferences) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-2.5, 2.5), ang(-3.1, 3.1);
  std::vector<std::vector<double>> as;
  for (int p = 0; p < 40; ++p) {
    const double l[3] = {u(rng), u(rng), 0.0}, t[3] = {ang(rng), ang(rng), ang(rng)};
    const double l3[3] = {l[0], l[1], -(l[0] + l[1])};
    as.push_back(rotated(l3, t));
  }
  DiffRun r = expdif(as);
  const double h = 1e-6;
  for (size_t p = 0; p < as.size(); ++p) {
    double ref[6], big = 0.0;
    refExp(as[p], ref);
    for (double x : ref) big = std::fmax(big, std::fabs(x));
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(r.e[p][c], ref[c], 1e-13 * big) << p << " " << c;
    const auto& e = r.e[p];
    const double det = e[0] * e[1] * e[2] + 2 * e[3] * e[4] * e[5] - e[0] * e[5] * e[5] - e[1] * e[4] * e[4] -
                       e[2] * e[3] * e[3];
    EXPECT_NEAR(det, 1.0, 1e-11);
    // M by central differences of the reference exp (a normal step leaves the trace-free
    // tensors; a shear step changes both symmetric entries).
    const double mbig = maxAbs(r.m[p]);
    for (int k = 0; k < 6; ++k) {
      std::vector<double> b1 = as[p], b2 = as[p];
      b1[size_t(k)] += h;
      b2[size_t(k)] -= h;
      double e1[6], e2[6];
      refExp(b1, e1);
      refExp(b2, e2);
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(r.m[p][j][k], (e1[j] - e2[j]) / (2 * h), 1e-8 * mbig) << p << " " << j;
    }
    // dexp(A)[A] = A exp(A).
    const auto& a = as[p];
    const double am[3][3] = {{a[0], a[3], a[4]}, {a[3], a[1], a[5]}, {a[4], a[5], a[2]}},
                 em[3][3] = {{e[0], e[3], e[4]}, {e[3], e[1], e[5]}, {e[4], e[5], e[2]}};
    const int I[6] = {0, 1, 2, 0, 0, 1}, J[6] = {0, 1, 2, 1, 2, 2};
    for (int j = 0; j < 6; ++j) {
      double s = 0.0, ae = 0.0;
      for (int k = 0; k < 6; ++k) s += r.m[p][j][k] * a[size_t(k)];
      for (int k = 0; k < 3; ++k) ae += am[I[j]][k] * em[k][J[j]];
      EXPECT_NEAR(s, ae, 1e-13 * mbig) << p << " " << j;
    }
    for (int j = 3; j < 6; ++j)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(r.m[p][j][k], 0.5 * r.m[p][k][j]);
  }
}

TEST(Expdif, DoubleEigenvalueAndThreshold) {
  const double t = 0.3, th[3] = {0.4, -1.1, 2.0};
  const double near[3] = {1.5, -0.75 + 0.4995e-6, -0.75 - 0.4995e-6}, far[3] = {1.5, -0.75 + 0.5005e-6,
                                                                               -0.75 - 0.5005e-6};
  DiffRun r = expdif({{2 * t, -t, -t, 0, 0, 0}, rotated(near, th), rotated(far, th)});
  const double want[3] = {std::exp(2 * t), std::exp(-t), std::exp(-t)};
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(r.e[0][c], c < 3 ? want[c] : 0.0, 1e-15);
  EXPECT_EQ(r.q2[0], 0.0);                    // coincident: 2s in place of the quotient
  EXPECT_NEAR(r.q2[1], 0.999e-6, 1e-9);       // coincident
  EXPECT_NEAR(r.q2[2], std::exp(-0.75), 1e-6);  // distinct: theta23
  // Across the threshold the two forms agree to 1e-6 relative.
  const double mbig = maxAbs(r.m[2]);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(r.e[1][i], r.e[2][i], 1e-6 * std::exp(1.5));
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(r.m[1][i][j], r.m[2][i][j], 1e-6 * mbig) << i << " " << j;
  }
}

TEST(Expdif, ZeroTensorAndEmptyRange) {
  DiffRun r = expdif({{0, 0, 0, 0, 0, 0}});
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(r.e[0][i], i < 3 ? 1.0 : 0.0);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(r.m[0][i][j], i == j ? (i < 3 ? 1.0 : 2.0) : 0.0);
  }
  std::vector<double> a(12, 0.5), e(12, -3.0), m(72, -3.0), w(72, -3.0), d(4, -3.0);
  EXPDIF(2, 2, 1, a.data(), e.data(), m.data(), w.data(), w.data() + 12, w.data() + 24, w.data() + 36, d.data(),
         d.data() + 2);
  for (double x : e) EXPECT_EQ(x, -3.0);
  for (double x : m) EXPECT_EQ(x, -3.0);
  for (double x : w) EXPECT_EQ(x, -3.0);
  for (double x : d) EXPECT_EQ(x, -3.0);
}
