#include "Element/hexa20/quadratic_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Element/common/order5_solver.h"

using namespace kovran;

namespace {

// Green-Lagrange strain with doubled shears of a gradient F - I = A (row-major).
void greenLagrange(const double A[3][3], double out[6]) {
  double E[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = A[i][j] + A[j][i];
      for (int m = 0; m < 3; ++m) s += A[m][i] * A[m][j];
      E[i][j] = 0.5 * s;
    }
  out[0] = E[0][0];
  out[1] = E[1][1];
  out[2] = E[2][2];
  out[3] = 2 * E[0][1];
  out[4] = 2 * E[0][2];
  out[5] = 2 * E[1][2];
}

struct Block {
  int n, nv, nel;
  std::vector<double> du, u, dn;
};

Block randomBlock(int nodes, int nv, int nel, bool translation, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> r(-0.2, 0.2);
  Block b{nodes, nv, nel, std::vector<double>(size_t(3 * nodes * nv), 0.0), std::vector<double>(size_t(3 * nodes * nv), 0.0),
          std::vector<double>(size_t(3 * nodes * nv), 0.0)};
  for (int e = 0; e < nel; ++e)
    for (int a = 0; a < 3; ++a) {
      double t = r(rng);
      double sum = 0;
      for (int j = 0; j < nodes; ++j) {
        size_t c = size_t(j + nodes * a) * nv + e;
        b.u[c] = r(rng);
        b.du[c] = translation ? t : r(rng);
        if (j < nodes - 1) {
          b.dn[c] = 3 * r(rng);
          sum += b.dn[c];
        } else {
          b.dn[c] = -sum;  // derivatives sum to zero over the nodes
        }
      }
    }
  return b;
}

void reference(const Block& b, int e, double out[6]) {
  double H[3][3] = {}, H0[3][3] = {};
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 3; ++q)
      for (int j = 0; j < b.n; ++j) {
        double d = b.dn[size_t(j + b.n * q) * b.nv + e];
        H[p][q] += d * b.u[size_t(j + b.n * p) * b.nv + e];
        H0[p][q] += d * (b.u[size_t(j + b.n * p) * b.nv + e] - b.du[size_t(j + b.n * p) * b.nv + e]);
      }
  double e1[6], e0[6];
  greenLagrange(H, e1);
  greenLagrange(H0, e0);
  for (int c = 0; c < 6; ++c) out[c] = e1[c] - e0[c];
}

TEST(StrainKernels, IncrementEqualsDifferenceOfStrainsAndTranslationGivesZero) {
  for (int nodes : {10, 20}) {
    for (bool tr : {false, true}) {
      Block b = randomBlock(nodes, 7, 5, tr, 11 + nodes);
      std::vector<double> de(6 * 7, -3.0), h(9 * 7, -3.0), dh(9 * 7, -3.0);
      if (nodes == 10)
        T10KIN(b.du.data(), b.u.data(), 7, 5, b.dn.data(), de.data(), h.data(), dh.data());
      else
        C20EPS(b.du.data(), b.u.data(), 7, 5, b.dn.data(), de.data());
      for (int e = 0; e < 5; ++e) {
        double ref[6];
        reference(b, e, ref);
        for (int c = 0; c < 6; ++c) {
          if (tr)
            EXPECT_NEAR(de[c * 7 + e], 0.0, 1e-14);
          else
            EXPECT_NEAR(de[c * 7 + e], ref[c], 1e-13);
        }
        if (nodes == 10 && tr)
          for (int k = 0; k < 9; ++k) EXPECT_NEAR(dh[k * 7 + e], 0.0, 1e-14);
      }
      for (int c = 0; c < 6; ++c) EXPECT_EQ(de[c * 7 + 5], -3.0);  // rows beyond NEL untouched
    }
  }
}

TEST(StrainKernels, SimpleShearFromTheUndeformedStateHasEngineeringShear) {
  // One element, ten nodes: only node 1 carries a derivative in X2 (and node 2 the opposite).
  const int nv = 1;
  std::vector<double> u(30, 0.0), dn(30, 0.0), de(6), h(9), dh(9);
  const double g = 0.3;
  dn[0 + 10 * 1] = 1.0;
  dn[1 + 10 * 1] = -1.0;
  u[0] = g;  // u1 at node 1: dU1/dX2 = g
  T10KIN(u.data(), u.data(), nv, 1, dn.data(), de.data(), h.data(), dh.data());
  const double want[6] = {0, g * g / 2, 0, g, 0, 0};
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(de[c], want[c], 1e-15);
  EXPECT_EQ(h[1], g);
}

TEST(ForceKernels, OverwriteAddAndWeightedStresses) {
  const int nv = 3, nel = 2;
  for (int m : {30, 60}) {
    std::vector<double> re(size_t(m) * nv, 5.0), b(size_t(6 * m) * nv, 0.0), sig(6 * nv), detj = {2.0, 3.0, 9.0};
    for (int c = 0; c < 6; ++c)
      for (int e = 0; e < nv; ++e) sig[c * nv + e] = 1.0 + c + 10 * e;
    const int k = 7, c = 4;  // dof 8, component 5 (1-based)
    size_t pos = m == 30 ? size_t(6 * k + c) : size_t(60 * c + k);
    for (int e = 0; e < nv; ++e) b[pos * nv + e] = 1.0;
    std::vector<double> sig0 = sig;
    if (m == 30)
      ELMT10RHSADD(re.data(), nv, nullptr, nel, 0.5, 1, detj.data(), b.data(), sig.data());
    else
      ELMC20NRHSADD(re.data(), nv, nel, nullptr, 0.5, detj.data(), b.data(), sig.data());
    for (int e = 0; e < nel; ++e) {
      double w = 0.5 * detj[e];
      EXPECT_EQ(sig[c * nv + e], sig0[c * nv + e] * w);
      EXPECT_EQ(re[k * nv + e], (m == 30 ? 0.0 : 5.0) + w * sig0[c * nv + e]);
      EXPECT_EQ(re[(k + 1) * nv + e], m == 30 ? 0.0 : 5.0);
    }
    EXPECT_EQ(re[k * nv + 2], 5.0);
    EXPECT_EQ(sig[c * nv + 2], sig0[c * nv + 2]);
    if (m == 30) {  // a later point adds
      ELMT10RHSADD(re.data(), nv, nullptr, nel, 1.0, 2, detj.data(), b.data(), sig.data());
      EXPECT_EQ(re[k * nv], 0.5 * 2 * sig0[c * nv] + 2 * (0.5 * 2 * sig0[c * nv]));
    }
    std::vector<double> re0 = re, s0 = sig;
    ELMT10RHSADD(re.data(), nv, nullptr, 0, 1.0, 1, detj.data(), b.data(), sig.data());
    EXPECT_EQ(re, re0);
    EXPECT_EQ(sig, s0);
  }
}

TEST(Order5Solver, TridiagonalIdentityAndZeroPivot) {
  const int nv = 4;
  std::vector<double> ab(36 * nv, -8.0);
  auto at = [&](int k, int i, int j) -> double& { return ab[size_t(i + 6 * (j - 1) - 1) * nv + k]; };
  const double rhs[5] = {5, 6, 6, 6, 5};
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i <= 5; ++i) {
      for (int j = 1; j <= 5; ++j) at(k, i, j) = k == 1 ? (i == j) : i == j ? 4.0 : std::abs(i - j) == 1 ? 1.0 : 0.0;
      at(k, i, 6) = rhs[i - 1];
    }
  at(2, 1, 1) = 0.0;  // regular, but no pivoting
  std::vector<double> id(ab.begin(), ab.end());
  BGAUS6(nv, 1, 3, ab.data());
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(at(0, i, 6), 1.0, 1e-15);
    EXPECT_EQ(at(1, i, 6), rhs[i - 1]);
    EXPECT_FALSE(std::isfinite(at(2, i, 6)) && std::abs(at(2, i, 6)) < 1e300) << i;
  }
  for (int q = 0; q < 36; ++q) {
    EXPECT_EQ(ab[size_t(q) * nv + 1], id[size_t(q) * nv + 1]);  // identity block unchanged
    EXPECT_EQ(ab[size_t(q) * nv + 3], -8.0);                     // point outside the range
    if ((q + 1) % 6 == 0) EXPECT_EQ(ab[size_t(q) * nv + 0], -8.0);  // row 6
  }
  std::vector<double> before = ab;
  BGAUS6(nv, 3, 2, ab.data());
  EXPECT_EQ(std::memcmp(ab.data(), before.data(), ab.size() * sizeof(double)), 0);  // NaN-safe
}

}  // namespace
