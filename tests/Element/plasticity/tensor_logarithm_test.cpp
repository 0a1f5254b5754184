#include "Element/plasticity/tensor_logarithm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

struct Out {
  std::vector<double> tln, tq2, tp1, dl13, dl23;
  explicit Out(int nv) : tln(6 * nv, 7.0), tq2(6 * nv, 7.0), tp1(6 * nv, 7.0), dl13(nv, 7.0), dl23(nv, 7.0) {}
};

// ln C of the tensors C, or of I + X for the tensors X with minusI.
Out logOf(const std::vector<std::vector<double>>& cs, bool minusI = false) {
  int nv = int(cs.size()) + 1;  // one spare row
  std::vector<double> ct(6 * nv, 0.0);
  for (size_t k = 0; k < cs.size(); ++k)
    for (int c = 0; c < 6; ++c) ct[c * nv + k] = cs[k][c] - (c < 3 && !minusI ? 1.0 : 0.0);  // C - I
  Out o(nv);
  HPTWRT(nv, int(cs.size()), ct.data(), o.tln.data(), o.tq2.data(), o.tp1.data(), o.dl13.data(), o.dl23.data());
  return o;
}

// Independent eigen-decomposition (cyclic Jacobi) and ln C from it.
void jacobiLog(const double c6[6], double out[6]) {
  double a[3][3] = {{c6[0], c6[3], c6[4]}, {c6[3], c6[1], c6[5]}, {c6[4], c6[5], c6[2]}};
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int sweep = 0; sweep < 50; ++sweep)
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(a[p][q]) < 1e-300) continue;
        double th = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        double t = (th >= 0 ? 1 : -1) / (std::fabs(th) + std::sqrt(th * th + 1));
        double cs = 1 / std::sqrt(t * t + 1), sn = t * cs;
        for (int k = 0; k < 3; ++k) {
          double akp = a[k][p], akq = a[k][q];
          a[k][p] = cs * akp - sn * akq;
          a[k][q] = sn * akp + cs * akq;
        }
        for (int k = 0; k < 3; ++k) {
          double apk = a[p][k], aqk = a[q][k];
          a[p][k] = cs * apk - sn * aqk;
          a[q][k] = sn * apk + cs * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = cs * vkp - sn * vkq;
          v[k][q] = sn * vkp + cs * vkq;
        }
      }
  const int I[6] = {0, 1, 2, 0, 0, 1}, J[6] = {0, 1, 2, 1, 2, 2};
  for (int c = 0; c < 6; ++c) {
    double s = 0;
    for (int e = 0; e < 3; ++e) s += std::log(a[e][e]) * v[I[c]][e] * v[J[c]][e];
    out[c] = s;
  }
}

class Hptwrt : public ::testing::Test {
 protected:
  void SetUp() override { startupDataBase(); }
};

TEST_F(Hptwrt, TableOfClosedFormCases) {
  const double l4 = std::log(4.0), l9 = std::log(9.0);
  struct Case {
    std::vector<double> c, tln;
  } cases[] = {
      {{1.5, 1.2, 0.9, 0.1, 0.05, -0.2}, {0.4017061, 0.1617232, -0.1277584, 0.0790777, 0.0505385, -0.1966543}},
      {{1, 1, 0.25, 0, 0, 0}, {0, 0, -l4, 0, 0, 0}},
      {{4, 1, 1, 0, 0, 0}, {l4, 0, 0, 0, 0, 0}},
      {{1, 4, 9, 0, 0, 0}, {0, l4, l9, 0, 0, 0}},
      {{1, 2, 0, 0, 0, 0}, {0, std::log(2.0), std::log(1e-8), 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Out o = logOf({c.c});
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(o.tln[k * 2], c.tln[k], 5e-8) << c.c[0] << " " << k;
  }
  EXPECT_NEAR(logOf({cases[4].c}).tln[2 * 2], -18.420681, 5e-7);
  Out o = logOf({cases[0].c});
  EXPECT_NEAR(o.dl13[0], std::log(0.7886135) - std::log(1.2809100), 2e-7);
  Out d = logOf({cases[2].c});  // diag(4, 1, 1): near-equal branch
  EXPECT_NEAR(d.dl13[0], l4, 1e-14);
  EXPECT_NEAR(d.dl23[0], 1.0, 1e-14);
  EXPECT_NEAR(d.tp1[0], 1.0, 1e-14);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(d.tq2[k * 2], 0.0, 1e-14);
  Out e = logOf({cases[3].c});  // diag(1, 4, 9)
  EXPECT_NEAR(e.dl13[0], l9, 1e-14);
  EXPECT_NEAR(e.dl23[0], l4, 1e-14);
  EXPECT_NEAR(e.tp1[2 * 2], 1.0, 1e-14);
  EXPECT_NEAR(e.tq2[1 * 2], 1.0, 1e-14);
}

TEST_F(Hptwrt, SphericalPointKeepsTheSpectralPiecesAndMixedBlocksAgree) {
  Out o = logOf({{1, 1, 1, 0, 0, 0}});
  for (int k = 0; k < 6; ++k) EXPECT_EQ(o.tln[k * 2], 0.0);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(o.tp1[k * 2], 7.0);
  EXPECT_EQ(o.dl13[0], 7.0);
  EXPECT_EQ(o.dl23[0], 7.0);
  std::vector<double> a = {1.5, 1.2, 0.9, 0.1, 0.05, -0.2}, b = {2, 2, 2, 0, 0, 0};
  Out mixed = logOf({a, b, a});
  Out alone = logOf({a});
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(mixed.tln[k * 4 + 0], alone.tln[k * 2]);
    EXPECT_EQ(mixed.tln[k * 4 + 2], alone.tln[k * 2]);
    EXPECT_EQ(mixed.tp1[k * 4 + 2], alone.tp1[k * 2]);
  }
  EXPECT_NEAR(mixed.tln[1], std::log(2.0), 1e-15);
  std::vector<double> ct(6, 1.0);
  Out none(1);
  HPTWRT(1, 0, ct.data(), none.tln.data(), none.tq2.data(), none.tp1.data(), none.dl13.data(), none.dl23.data());
  EXPECT_EQ(none.tln, std::vector<double>(6, 7.0));
}

TEST_F(Hptwrt, AgreesWithAnIndependentEigenDecomposition) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  for (double scale : {1.0, 1e-2, 1e-4, 1e-6, 1e-8}) {
    std::vector<std::vector<double>> cs;
    for (int n = 0; n < 200; ++n) {
      // C = I + scale * random symmetric, kept positive definite.
      std::vector<double> c(6);
      for (int k = 0; k < 6; ++k) c[k] = scale * 0.3 * u(rng) + (k < 3 ? 1.0 + 0.5 * std::fabs(u(rng)) * (scale == 1.0) : 0.0);
      cs.push_back(c);
    }
    Out o = logOf(cs);
    int nv = int(cs.size()) + 1;
    for (size_t k = 0; k < cs.size(); ++k) {
      double ref[6];
      jacobiLog(cs[k].data(), ref);
      double m = (cs[k][0] + cs[k][1] + cs[k][2]) / 3, dev = 0;
      for (int c = 0; c < 6; ++c) dev = std::fmax(dev, std::fabs(cs[k][c] - (c < 3 ? m : 0)));
      double nrm = 0, err = 0;
      for (int c = 0; c < 6; ++c) {
        nrm = std::fmax(nrm, std::fabs(ref[c]));
        err = std::fmax(err, std::fabs(o.tln[c * nv + k] - ref[c]));
      }
      if (dev >= 1e-6)
        EXPECT_LE(err, 1e-7 * nrm) << scale << " " << k;
      else
        EXPECT_LE(err, 1e-8) << scale << " " << k;
    }
  }
}

// ln C at small strains keeps its digits: against the series of ln(I + X) in long double,
// X = C - I of strains from 2e-3 down to 1e-12 (general, uniaxial with two equal principal
// values, and nearly equal ones; also pure deviators), at most 1e-13 of the largest entry.
TEST_F(Hptwrt, SmallStrainsKeepTheirDigits) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<std::vector<double>> cs;
  for (double scale : {2e-3, 2e-5, 1e-7, 1e-9, 7e-10, 1e-10, 1e-12})
    for (int n = 0; n < 60; ++n) {
      std::vector<double> c(6);
      for (int k = 0; k < 6; ++k) c[k] = scale * u(rng) + (k < 3 ? 1.0 : 0.0);
      if (n % 4 == 1) c[3] = c[4] = c[5] = 0.0, c[2] = c[1];                        // two equal
      if (n % 4 == 2) c[3] = c[4] = 0.0, c[5] = 1e-3 * scale, c[2] = c[1] + 3e-3 * scale;  // nearly equal
      if (n % 4 == 3) c[2] = 3.0 - c[0] - c[1];                                       // no mean
      cs.push_back(c);
    }
  Out o = logOf(cs);
  const int nv = int(cs.size()) + 1;
  const int I[6] = {0, 1, 2, 0, 0, 1}, J[6] = {0, 1, 2, 1, 2, 2};
  double worst = 0;
  for (size_t k = 0; k < cs.size(); ++k) {
    long double x[3][3], p[3][3], ln[3][3];
    for (int c = 0; c < 6; ++c) x[I[c]][J[c]] = x[J[c]][I[c]] = (long double)cs[k][c] - (c < 3 ? 1.0L : 0.0L);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) p[a][b] = ln[a][b] = x[a][b];
    for (int t = 2; t <= 8; ++t) {
      long double q[3][3] = {};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          for (int m = 0; m < 3; ++m) q[a][b] += p[a][m] * x[m][b];
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) p[a][b] = q[a][b], ln[a][b] += (t % 2 ? 1 : -1) * q[a][b] / t;
    }
    double nrm = 0, err = 0;
    for (int c = 0; c < 6; ++c) {
      nrm = std::fmax(nrm, std::fabs(double(ln[I[c]][J[c]])));
      err = std::fmax(err, std::fabs(double((long double)o.tln[c * nv + k] - ln[I[c]][J[c]])));
    }
    worst = std::fmax(worst, err / nrm);
    EXPECT_LE(err, 1e-13 * nrm) << k;
  }
  std::printf("ln C at strains of 2e-3 to 1e-12: largest relative error %.1e\n", worst);
}

// Along C = I + t Y through the switch to the series (t about 1e-4) and through shears of
// 1e-12 to 1e-6, central differences of ln C match the derivative of logDerivative, the
// one the law's tangent uses; Y is trace-free and C - I given exactly.
TEST_F(Hptwrt, DerivativeAlongAPathThroughTheSeriesMatchesTheSpectralDerivative) {
  const double y[6] = {0.6, -0.2, -0.4, 0.7, -0.3, 0.25};
  const int I[6] = {0, 1, 2, 0, 0, 1}, J[6] = {0, 1, 2, 1, 2, 2};
  for (double t : {1e-12, 1e-10, 7e-10, 1e-8, 1e-6, 5e-5, 1e-4, 2e-4, 1e-3}) {
    const double h = t / 4;
    std::vector<std::vector<double>> cs;
    for (double f : {t - h, t + h, t}) {
      std::vector<double> c(6);
      for (int k = 0; k < 6; ++k) c[k] = f * y[k];
      cs.push_back(c);
    }
    Out o = logOf(cs, true);
    const int nv = 4;
    double cm[3][3], x[3][3], d[3][3];
    for (int c = 0; c < 6; ++c) {
      cm[I[c]][J[c]] = cm[J[c]][I[c]] = t * y[c];
      x[I[c]][J[c]] = x[J[c]][I[c]] = y[c];
    }
    logDerivative(cm).apply(x, d);
    for (int c = 0; c < 6; ++c) {
      double fd = (o.tln[c * nv + 1] - o.tln[c * nv + 0]) / (2 * h);
      EXPECT_NEAR(fd, d[I[c]][J[c]], 1e-6) << "t " << t << " component " << c;
    }
  }
}

// exp of a symmetric tensor by its Taylor series after scaling (1/2^10) and squaring.
void seriesExp(const double a[3][3], double out[3][3]) {
  double x[3][3], term[3][3], sum[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) x[i][j] = a[i][j] / 1024.0, term[i][j] = sum[i][j] = i == j;
  for (int k = 1; k < 20; ++k) {
    double t[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int l = 0; l < 3; ++l) t[i][j] += term[i][l] * x[l][j] / k;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) term[i][j] = t[i][j], sum[i][j] += t[i][j];
  }
  for (int s = 0; s < 10; ++s) {
    double t[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int l = 0; l < 3; ++l) t[i][j] += sum[i][l] * sum[l][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) sum[i][j] = t[i][j];
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = sum[i][j];
}

// The spectral derivatives against central differences of independent ln and exp, with
// distinct, two equal, three equal and nearly equal principal values.
TEST(SpectralDerivative, LogAndExpMatchDifferences) {
  const double cases[][6] = {{1.5, 1.2, 0.9, 0.1, 0.05, -0.2},
                             {4, 1, 1, 0, 0, 0},
                             {1, 1, 1, 0, 0, 0},
                             {1, 1 + 1e-9, 2, 0, 0, 0},
                             {1 + 2e-5, 1 - 1e-5, 1, 3e-6, 0, -1e-6}};
  const int I[6] = {0, 1, 2, 0, 0, 1}, J[6] = {0, 1, 2, 1, 2, 2};
  auto full = [&](const double* v, double m[3][3]) {
    for (int c = 0; c < 6; ++c) m[I[c]][J[c]] = m[J[c]][I[c]] = v[c];
  };
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const auto& c6 : cases) {
    double x6[6];
    for (double& v : x6) v = u(rng);
    double c[3][3], x[3][3], cm[3][3];
    full(c6, c);
    full(x6, x);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) cm[i][j] = c[i][j] - (i == j);
    double dl[3][3], de[3][3];
    logDerivative(cm).apply(x, dl);
    expDerivative(c).apply(x, de);
    const double h = 1e-6;
    double lp[6], lm[6], cp[6], cmm[6];
    for (int k = 0; k < 6; ++k) cp[k] = c6[k] + h * x6[k], cmm[k] = c6[k] - h * x6[k];
    jacobiLog(cp, lp);
    jacobiLog(cmm, lm);
    double ap[3][3], am[3][3], ep[3][3], em[3][3];
    full(cp, ap);
    full(cmm, am);
    seriesExp(ap, ep);
    seriesExp(am, em);
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(dl[I[k]][J[k]], (lp[k] - lm[k]) / (2 * h), 1e-8) << c6[0] << " " << k;
      EXPECT_NEAR(de[I[k]][J[k]], (ep[I[k]][J[k]] - em[I[k]][J[k]]) / (2 * h), 1e-7 * std::exp(4.0)) << c6[0] << " " << k;
      EXPECT_NEAR(dl[I[k]][J[k]], dl[J[k]][I[k]], 1e-14);
    }
  }
  // At the identity the derivative of ln is the identity map, exactly.
  double zero[3][3] = {}, x[3][3] = {{0.3, 0.1, -0.2}, {0.1, 0.5, 0.7}, {-0.2, 0.7, -0.4}}, d[3][3];
  logDerivative(zero).apply(x, d);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(d[i][j], x[i][j], 1e-15);
}

}  // namespace
