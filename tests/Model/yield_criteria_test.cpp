// The anisotropic criteria with their derivatives: Barlat89 as BBC2003, homogeneity, the
// gradient and the second derivatives against central differences, also where a power
// term or a square root vanishes.
#include "Model/yield_criteria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace kovran;

namespace {

const double kBar[7] = {8.0, 1.0 / 8.0, 0.55, 0.45, 1.05, 1.21, 1.7};
const double kBbc[12] = {8.0, 1.0 / 8.0, 0.55, 0.45, 0.5, 0.525, 0.5, 0.525, 0.525, 1.21, 1.21, 1.7};
const Hill48Coef kHill{0.292207792, 0.357142857, 0.642857143, 2.597402597, 2.909090909, 2.8};

TEST(AnisotropicCriteria, Barlat89IsBbc2003WithItsCoefficients) {
  const Bbc2003Coef bar = barlat89AsBbc2003(kBar), bbc = bbc2003Coef(kBbc);
  struct Case {
    double s[6], expect;
  } cases[] = {
      {{300, 100, 20, 50, 10, -5}, 276.2823090976},
      {{377, 177, 97, 50, 10, -5}, 276.2823090976},
      {{100, -40, 0, 70, 0, 0}, 190.3728064566},
      {{250, 0, 0, 0, 0, 0}, 250.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(bbc2003Derivs<6>(c.s, bar, 0.0, nullptr, nullptr), c.expect, 1e-9 * c.expect);
    EXPECT_NEAR(bbc2003Derivs<6>(c.s, bbc, 0.0, nullptr, nullptr), c.expect, 1e-9 * c.expect);
    double nb[6], nc[6], Mb[36], Mc[36];
    bbc2003Derivs<6>(c.s, bar, 1.0, nb, Mb);
    bbc2003Derivs<6>(c.s, bbc, 1.0, nc, Mc);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(nb[i], nc[i], 1e-12);
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(Mb[i], Mc[i], 1e-14);
  }
  // The registry's values by record (entries from 1) are the same functions.
  double mbar[11] = {}, mban[21] = {};
  std::copy(kBar, kBar + 7, mbar + 4);
  std::copy(kBbc, kBbc + 12, mban + 9);
  const double s[6] = {300, 100, 20, 50, 10, -5};
  EXPECT_EQ(barlat89(s, mbar, 3), bbc2003Derivs<6>(s, bar, 0.0, nullptr, nullptr));
  EXPECT_EQ(bbc2003(s, mban, 3), bbc2003Derivs<6>(s, bbc, 0.0, nullptr, nullptr));
}

// One criterion of one form as a function of the compact stress.
struct Crit {
  const char* name;
  int n;
  std::function<double(const double*, double, double*, double*)> f;
};

std::vector<Crit> criteria() {
  const Bbc2003Coef bar = barlat89AsBbc2003(kBar), bbc = bbc2003Coef(kBbc);
  Bbc2003Coef bbc6 = bbc;
  bbc6.m = 6.0, bbc6.mInv = 1.0 / 6.0;
  return {
      {"Hill48 3D", 6, [](const double* s, double k, double* n, double* M) { return hill48Derivs<6>(s, kHill, k, n, M); }},
      {"Hill48 2DS", 5, [](const double* s, double k, double* n, double* M) { return hill48Derivs<5>(s, kHill, k, n, M); }},
      {"Hill48 2D", 3, [](const double* s, double k, double* n, double* M) { return hill48Derivs<3>(s, kHill, k, n, M); }},
      {"Barlat89 3D", 6, [bar](const double* s, double k, double* n, double* M) { return bbc2003Derivs<6>(s, bar, k, n, M); }},
      {"Barlat89 2DS", 5, [bar](const double* s, double k, double* n, double* M) { return bbc2003Derivs<5>(s, bar, k, n, M); }},
      {"Barlat89 2D", 3, [bar](const double* s, double k, double* n, double* M) { return bbc2003Derivs<3>(s, bar, k, n, M); }},
      {"BBC2003 3D", 6, [bbc](const double* s, double k, double* n, double* M) { return bbc2003Derivs<6>(s, bbc, k, n, M); }},
      {"BBC2003 2D m 6", 3, [bbc6](const double* s, double k, double* n, double* M) { return bbc2003Derivs<3>(s, bbc6, k, n, M); }},
  };
}

// The compact vector of a form from a full (11, 22, 33, 12, t1, t2) stress.
std::vector<double> compactOf(const double* s, int n) {
  if (n == 6) return {s, s + 6};
  if (n == 5) return {s[0], s[1], s[3], s[4], s[5]};
  return {s[0], s[1], s[3]};
}

// Stresses: general, uniaxial (K1 = K2, Gamma = Psi), zero shears, equibiaxial (K2 = 0
// for h 1; Psi = 0 for the BBC2003 coefficients at X = 1.05 Y), pure shear.
const double kStresses[][6] = {
    {300, 100, 20, 50, 10, -5}, {250, 0, 0, 0, 0, 0},   {300, 100, 20, 0, 0, 0},
    {210, 200, 0, 0, 0, 0},     {0, 0, 0, 120, 30, 0},  {-150, 80, 0, 40, 0, 25},
};

TEST(AnisotropicCriteria, DerivativesAreTheCentralDifferences) {
  for (const Crit& c : criteria())
    for (const auto& full : kStresses) {
      const std::vector<double> s = compactOf(full, c.n);
      std::vector<double> n(size_t(c.n)), M(size_t(c.n * c.n));
      const double phi = c.f(s.data(), 1.0, n.data(), M.data());
      // Homogeneous of degree one: n.s = phi, M s = 0.
      double ns = 0.0;
      for (int i = 0; i < c.n; ++i) ns += n[size_t(i)] * s[size_t(i)];
      EXPECT_NEAR(ns, phi, 1e-10 * phi) << c.name;
      for (int i = 0; i < c.n; ++i) {
        double v = 0.0;
        for (int j = 0; j < c.n; ++j) v += M[size_t(i + c.n * j)] * s[size_t(j)];
        EXPECT_NEAR(v, 0.0, 1e-10) << c.name << " row " << i;
        for (int j = 0; j < c.n; ++j) EXPECT_EQ(M[size_t(i + c.n * j)], M[size_t(j + c.n * i)]) << c.name;
      }
      const double h = 1e-3;
      double mmax = 0.0;
      for (double v : M) mmax = std::max(mmax, std::fabs(v));
      for (int j = 0; j < c.n; ++j) {
        std::vector<double> sp = s, sm = s, np(size_t(c.n)), nm(size_t(c.n));
        sp[size_t(j)] += h, sm[size_t(j)] -= h;
        const double fp = c.f(sp.data(), 0.0, np.data(), nullptr), fm = c.f(sm.data(), 0.0, nm.data(), nullptr);
        EXPECT_NEAR(n[size_t(j)], (fp - fm) / (2 * h), 1e-6) << c.name << " n " << j << " at " << full[0];
        for (int i = 0; i < c.n; ++i)
          EXPECT_NEAR(M[size_t(i + c.n * j)], (np[size_t(i)] - nm[size_t(i)]) / (2 * h), 1e-6 * mmax)
              << c.name << " M " << i << "," << j << " at " << full[0];
      }
    }
}

TEST(AnisotropicCriteria, FiniteWhereTermsVanish) {
  // K1 = K2 with zero transverse shears, K2 = 0 (h 1, s11 = s22, no shear), hydrostatic
  // stress and the zero stress.
  double bar1[7] = {8.0, 1.0 / 8.0, 0.55, 0.45, 1.0, 1.21, 1.7};
  const Bbc2003Coef b = barlat89AsBbc2003(bar1);
  const double cases[][6] = {{250, 0, 0, 0, 0, 0}, {200, 200, 0, 0, 0, 0}, {50, 50, 50, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  for (const auto& s : cases) {
    double n[6], M[36];
    const double phi = bbc2003Derivs<6>(s, b, 1.0, n, M);
    EXPECT_TRUE(std::isfinite(phi));
    for (double v : n) EXPECT_TRUE(std::isfinite(v)) << s[0];
    for (double v : M) EXPECT_TRUE(std::isfinite(v)) << s[0];
  }
  // Uniaxial: n11 = 1 for a = 1 - c, no volume change.
  double n[6];
  bbc2003Derivs<6>(cases[0], b, 0.0, n, nullptr);
  EXPECT_NEAR(n[0], 1.0, 1e-12);
  EXPECT_NEAR(n[0] + n[1] + n[2], 0.0, 1e-15);
  // Hydrostatic: zero equivalent stress, zero derivatives.
  EXPECT_EQ(bbc2003Derivs<6>(cases[2], b, 0.0, n, nullptr), 0.0);
}

}  // namespace
