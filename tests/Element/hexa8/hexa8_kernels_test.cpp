// Geometry and stiffness kernels of the eight-node volume element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Element/common/weighted_sum.h"
#include "Element/hexa8/hexa8_geometry.h"
#include "Element/hexa8/hexa8_kernels.h"
#include "Element/hexa8/hexa8_layout.h"
#include "Element/hexa8/hexa8_strains.h"
#include "startup/variable_blocks.h"

using namespace kovran;
using hexa8::dof;
using hexa8::nodal;

namespace {

constexpr int NV = 5;  // leading dimension larger than the block, to see untouched rows

class Hexa8Kernels : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    vars::logVar("ELEMTYP:SELRED") = false;
    vars::intVar("ELEMTYP:CDILAT") = 0;
  }
};

std::vector<double> blockArray(int cols, double fill = 0.0) { return std::vector<double>(size_t(NV) * cols, fill); }
double& at(std::vector<double>& a, int e, int c) { return a[size_t(e - 1) + size_t(NV) * (c - 1)]; }

// Unit cube in the node order of the element, translated by (dx, dy, dz), for element e.
void unitCube(std::vector<double>& x, int e, double s = 1.0) {
  for (int a = 1; a <= 8; ++a) {
    at(x, e, nodal(a, 1)) = s * (hexa8::kNodeXi[a - 1] + 1) / 2;
    at(x, e, nodal(a, 2)) = s * (hexa8::kNodeEta[a - 1] + 1) / 2;
    at(x, e, nodal(a, 3)) = s * (hexa8::kNodeZeta[a - 1] + 1) / 2;
  }
}

// Explicit B^T D B from random derivatives: B (6 x 24) with xx, yy, zz, xy, yz, zx.
void explicitBtDB(const double n[8][3], double c11, double lam, double g, double K[24][24]) {
  double B[6][24] = {};
  for (int a = 0; a < 8; ++a) {
    const int c = 3 * a;
    B[0][c] = n[a][0];
    B[1][c + 1] = n[a][1];
    B[2][c + 2] = n[a][2];
    B[3][c] = n[a][1], B[3][c + 1] = n[a][0];
    B[4][c + 1] = n[a][2], B[4][c + 2] = n[a][1];
    B[5][c] = n[a][2], B[5][c + 2] = n[a][0];
  }
  double D[6][6] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i][j] = i == j ? c11 : lam;
  for (int i = 3; i < 6; ++i) D[i][i] = g;
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 24; ++c) {
      double s = 0;
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) s += B[i][r] * D[i][j] * B[j][c];
      K[r][c] = s;
    }
}

TEST(Hexa8Layout, IndexRules) {
  EXPECT_EQ(hexa8::packed(1, 1), 1);
  EXPECT_EQ(hexa8::packed(1, 24), 277);
  EXPECT_EQ(hexa8::packed(24, 24), 300);
  EXPECT_EQ(hexa8::full(2, 1, 24), 2);
  EXPECT_EQ(hexa8::full(1, 2, 30), 31);
  EXPECT_EQ(nodal(8, 3), 24);
  EXPECT_EQ(dof(8, 3), 24);
  EXPECT_EQ(hexa8::jac(3, 3), 18);
  EXPECT_EQ(hexa8::defgrad(1, 2), 4);
  EXPECT_EQ(hexa8::bmat(6, 24), 144);
  EXPECT_EQ(hexa8::pointRecord(2, 3, 8, 22), (8 + 2) * 22 + 1);
}

TEST_F(Hexa8Kernels, JacobianOfTheUnitCubeAndCentreDerivatives) {
  auto x = blockArray(24), detj = blockArray(1), dn = blockArray(24), jw = blockArray(27);
  unitCube(x, 1);
  unitCube(x, 2);
  const double* table = hexa8::linearShapeTable();
  for (int g = 1; g <= 8; ++g) {
    int ipt = g;
    VJACOB(x.data(), NV, 2, ipt, detj.data(), dn.data(), jw.data(), table);
    EXPECT_EQ(ipt, g);
    for (int e = 1; e <= 2; ++e) {
      EXPECT_NEAR(at(detj, e, 1), 0.125, 1e-15);
      for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) {
          EXPECT_NEAR(at(jw, e, hexa8::jac(i, k)), i == k ? 0.5 : 0.0, 1e-15);
          EXPECT_NEAR(at(jw, e, hexa8::jinv(i, k)), i == k ? 2.0 : 0.0, 1e-14);
          EXPECT_NEAR(at(jw, e, 18 + hexa8::jinv(i, k)), i == k ? 2.0 : 0.0, 1e-14);
        }
    }
    EXPECT_EQ(at(detj, 3, 1), 0.0);  // rows beyond NEL untouched
  }
  vars::logVar("ELEMTYP:SELRED") = true;
  int ipt = kHexCentrePoint;
  VJACOB(x.data(), NV, 2, ipt, detj.data(), dn.data(), jw.data(), table);
  EXPECT_EQ(ipt, 1);
  EXPECT_NEAR(at(dn, 1, nodal(1, 1)), -0.25, 1e-15);
  EXPECT_NEAR(at(dn, 2, nodal(7, 3)), 0.25, 1e-15);
}

TEST_F(Hexa8Kernels, DeformationGradientAddsIntoItsOutput) {
  auto x = blockArray(24), detj = blockArray(1), dn = blockArray(24), jw = blockArray(27);
  auto fg = blockArray(9), detf = blockArray(1);
  unitCube(x, 1, 2.0);
  int ipt = 3;
  VJACOB(x.data(), NV, 1, ipt, detj.data(), dn.data(), jw.data(), hexa8::linearShapeTable());
  VDEFGR(x.data(), NV, 1, dn.data(), fg.data(), detf.data());
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(at(fg, 1, hexa8::defgrad(i, k)), i == k ? 1.0 : 0.0, 1e-14);
  EXPECT_NEAR(at(detf, 1, 1), 1.0, 1e-14);
  VDEFGR(x.data(), NV, 1, dn.data(), fg.data(), detf.data());
  EXPECT_NEAR(at(fg, 1, hexa8::defgrad(2, 2)), 2.0, 1e-14);
  EXPECT_NEAR(at(detf, 1, 1), 8.0, 1e-13);
}

TEST_F(Hexa8Kernels, AveragedDilatationOfAnUndistortedElementEqualsTheCentre) {
  auto x = blockArray(24);
  unitCube(x, 1, 3.0);
  auto bc = blockArray(144), dxc = blockArray(8), dyc = blockArray(8), dzc = blockArray(8),
       wz = blockArray(197);
  vars::intVar("ELEMTYP:CDILAT") = 1;
  VZENTR(x.data(), NV, 1, 8, bc.data(), dxc.data(), dyc.data(), dzc.data(), wz.data(),
         hexa8::linearShapeTable());
  auto bc0 = blockArray(144), dx0 = blockArray(8), dy0 = blockArray(8), dz0 = blockArray(8);
  vars::intVar("ELEMTYP:CDILAT") = 0;
  vars::logVar("ELEMTYP:SELRED") = true;
  VZENTR(x.data(), NV, 1, 8, bc0.data(), dx0.data(), dy0.data(), dz0.data(), wz.data(),
         hexa8::linearShapeTable());
  for (int a = 1; a <= 8; ++a) {
    EXPECT_NEAR(at(dxc, 1, a), at(dx0, 1, a), 1e-14);
    EXPECT_NEAR(at(dyc, 1, a), at(dy0, 1, a), 1e-14);
    EXPECT_NEAR(at(dzc, 1, a), at(dz0, 1, a), 1e-14);
    EXPECT_NEAR(at(dx0, 1, a), hexa8::kNodeXi[a - 1] / 12.0, 1e-15);
  }
  for (int c = 1; c <= 144; ++c) EXPECT_NEAR(at(bc, 1, c), at(bc0, 1, c), 1e-14);
}

TEST(Hexa8WeightedSum, AveragesOverThePoints) {
  // Two elements, two columns, three points with weights 1, 2, 3 (element 1) and 1, 1, 1.
  std::vector<double> w(2), wsum(2), a(4), b(4, -7.0);
  const double vals[3][2] = {{1, 4}, {2, 5}, {3, 6}};
  for (int g = 1; g <= 3; ++g) {
    w = {double(g), 1.0};
    a = {vals[g - 1][0], vals[g - 1][1], 10.0 * g, 10.0 * g};
    VWTSUM(2, 2, g, 3, 2, w.data(), wsum.data(), a.data(), b.data());
  }
  EXPECT_DOUBLE_EQ(b[0], (1 * 1 + 2 * 2 + 3 * 3) / 6.0);
  EXPECT_DOUBLE_EQ(b[1], 5.0);
  EXPECT_DOUBLE_EQ(b[2], (10 + 40 + 90) / 6.0);
  EXPECT_DOUBLE_EQ(wsum[0], 6.0);
}

TEST(Hexa8Stiffness, ClosedFormEqualsExplicitProduct) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  struct Case {
    double c11, lam, g;
  };
  for (Case k : {Case{9.7, 3.1, 2.1}, Case{269230.8, 115384.6, 76923.1}}) {
    auto dn = blockArray(24), kp = blockArray(300, 99.0);
    double n[3][8][3];
    for (int e = 1; e <= 3; ++e)
      for (int a = 1; a <= 8; ++a)
        for (int j = 1; j <= 3; ++j) at(dn, e, nodal(a, j)) = n[e - 1][a - 1][j - 1] = u(rng);
    VKSTIF(NV, 3, k.c11, k.lam, k.g, kp.data(), dn.data());
    for (int e = 1; e <= 3; ++e) {
      double K[24][24];
      explicitBtDB(n[e - 1], k.c11, k.lam, k.g, K);
      for (int c = 1; c <= 24; ++c)
        for (int r = 1; r <= c; ++r)
          EXPECT_NEAR(at(kp, e, hexa8::packed(r, c)), K[r - 1][c - 1], 1e-13 * (1 + std::abs(K[r - 1][c - 1])));
    }
    for (int c = 1; c <= 300; ++c) EXPECT_EQ(at(kp, 4, c), 99.0);  // beyond NEL
  }
}

TEST(Hexa8Stiffness, SingleDerivativeAndOverwrite) {
  auto dn = blockArray(24), kp = blockArray(300, 5.0);
  at(dn, 1, nodal(1, 1)) = 1.0;
  VKSTIF(NV, 1, 9.7, 3.1, 2.1, kp.data(), dn.data());
  for (int p = 1; p <= 300; ++p) {
    const double want = p == 1 ? 9.7 : (p == 3 || p == 6) ? 2.1 : 0.0;
    EXPECT_EQ(at(kp, 1, p), want) << p;
  }
  VKSTIF(NV, 0, 9.7, 3.1, 2.1, kp.data(), dn.data());
  EXPECT_EQ(at(kp, 1, 1), 9.7);
}

TEST(Hexa8Hooke, StrainsStressesAndForces) {
  auto dn = blockArray(24), uu = blockArray(24), eps = blockArray(6, 3.0), sig = blockArray(6, 3.0),
       f = blockArray(24, 3.0);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int c = 1; c <= 24; ++c) at(dn, 1, c) = u(rng), at(uu, 1, c) = u(rng);
  VHOOKE(NV, 1, dn.data(), uu.data(), eps.data(), 10.0, 4.0, 3.0, sig.data(), f.data());
  double g[3][3] = {};
  for (int a = 1; a <= 8; ++a)
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) g[i][k] += at(uu, 1, nodal(a, i + 1)) * at(dn, 1, nodal(a, k + 1));
  EXPECT_NEAR(at(eps, 1, 1), g[0][0], 1e-14);
  EXPECT_NEAR(at(eps, 1, 4), g[0][1] + g[1][0], 1e-14);
  EXPECT_NEAR(at(eps, 1, 5), g[1][2] + g[2][1], 1e-14);
  EXPECT_NEAR(at(eps, 1, 6), g[0][2] + g[2][0], 1e-14);
  EXPECT_NEAR(at(sig, 1, 2), 10.0 * g[1][1] + 4.0 * (g[0][0] + g[2][2]), 1e-13);
  EXPECT_NEAR(at(sig, 1, 6), 3.0 * (g[0][2] + g[2][0]), 1e-13);
  // F = B^T sigma: the work of sigma on any virtual displacement equals f . v.
  const double s[3][3] = {{at(sig, 1, 1), at(sig, 1, 4), at(sig, 1, 6)},
                          {at(sig, 1, 4), at(sig, 1, 2), at(sig, 1, 5)},
                          {at(sig, 1, 6), at(sig, 1, 5), at(sig, 1, 3)}};
  for (int a = 1; a <= 8; ++a)
    for (int j = 1; j <= 3; ++j) {
      double want = 0;
      for (int k = 1; k <= 3; ++k) want += s[j - 1][k - 1] * at(dn, 1, nodal(a, k));
      EXPECT_NEAR(at(f, 1, dof(a, j)), want, 1e-13);
    }
  EXPECT_EQ(at(eps, 2, 1), 3.0);
  EXPECT_EQ(at(f, 2, 24), 3.0);
}

// Random B and a symmetric D for the material kernels.
struct MaterialCase {
  std::vector<double> b = blockArray(144), d = blockArray(36), detj = blockArray(1);
  MaterialCase() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int e = 1; e <= 2; ++e) {
      for (int c = 1; c <= 144; ++c) at(b, e, c) = u(rng);
      for (int i = 1; i <= 6; ++i)
        for (int j = i; j <= 6; ++j) {
          const double v = u(rng) + (i == j ? 4 : 0);
          at(d, e, hexa8::tangentColumnWise(i, j)) = at(d, e, hexa8::tangentColumnWise(j, i)) = v;
        }
      at(detj, e, 1) = 0.5 + e;
    }
  }
};

TEST(Hexa8Material, PackedKernelsAgreeWithTheFullOne) {
  MaterialCase m;
  auto d1 = m.d, d2 = m.d, d3 = m.d;
  auto kp = blockArray(300, 7.0), kf = blockArray(576), db = blockArray(6);
  const double wg = 0.75;
  VKM1MK(kp.data(), NV, 300, 2, wg, m.b.data(), d1.data(), m.detj.data(), db.data());
  auto kp1 = kp;
  VKMSMK(kp.data(), NV, 300, 2, wg, m.b.data(), d2.data(), m.detj.data(), db.data());
  auto detw = m.detj;
  for (auto& v : detw) v *= wg;
  VDBMAT(kf.data(), NV, 576, 2, m.b.data(), d3.data(), detw.data(), db.data());
  for (int e = 1; e <= 2; ++e) {
    for (int c = 1; c <= 24; ++c)
      for (int r = 1; r <= 24; ++r) {
        const double full = at(kf, e, hexa8::full(r, c, 24));
        EXPECT_NEAR(full, at(kf, e, hexa8::full(c, r, 24)), 1e-12);
        if (r <= c) {
          EXPECT_NEAR(at(kp1, e, hexa8::packed(r, c)), full, 1e-12 * (1 + std::abs(full)));
          EXPECT_NEAR(at(kp, e, hexa8::packed(r, c)), 2 * at(kp1, e, hexa8::packed(r, c)), 1e-12);
        }
      }
    EXPECT_DOUBLE_EQ(at(d1, e, 1), at(m.d, e, 1) * wg * at(m.detj, e, 1));  // scaled in place
  }
  for (int c = 1; c <= 300; ++c) EXPECT_EQ(at(kp, 3, c), 7.0);
}

TEST(Hexa8Material, NoElementsTouchNothing) {
  MaterialCase m;
  auto d = m.d;
  auto kp = blockArray(300, 7.0), db = blockArray(6, 1.0);
  VKM1MK(kp.data(), NV, 300, 0, 1.0, m.b.data(), d.data(), m.detj.data(), db.data());
  VDBMAT(kp.data(), NV, 300, 0, m.b.data(), d.data(), m.detj.data(), db.data());
  EXPECT_EQ(d, m.d);
  EXPECT_EQ(kp, blockArray(300, 7.0));
  EXPECT_EQ(db, blockArray(6, 1.0));
}

TEST(Hexa8Geometric, TargetPositions) {
  // Only the derivatives of two nodes are non-zero, with sigma_11 = 1, so exactly the
  // pairs of those nodes receive something.
  struct Case {
    int a, b;
    std::vector<int> fullCols, packedCols;
  };
  const std::vector<Case> cases = {{1, 1, {1, 26, 51}, {1, 3, 6}},
                                   {1, 2, {73, 4, 98, 29, 123, 54}, {7, 12, 18}},
                                   {8, 8, {526, 551, 576}, {253, 276, 300}}};
  for (const Case& k : cases) {
    auto dn = blockArray(24), sig = blockArray(6), gab = blockArray(36), detj = blockArray(1, 2.0);
    at(dn, 1, nodal(k.a, 1)) = 1.0;
    at(dn, 1, nodal(k.b, 1)) = 1.0;
    at(sig, 1, 1) = 1.0;
    auto kf = blockArray(576), kp = blockArray(300);
    VGEOMA(kf.data(), NV, 576, 1, 0.5, 0, detj.data(), sig.data(), gab.data(), dn.data());
    VGEOMA(kp.data(), NV, 300, 1, 0.5, 1, detj.data(), sig.data(), gab.data(), dn.data());
    const double pairValue = (k.a == k.b) ? 1.0 : 1.0;
    for (int c = 1; c <= 576; ++c) {
      const bool hit = std::find(k.fullCols.begin(), k.fullCols.end(), c) != k.fullCols.end();
      const bool diagOfPair = k.a != k.b && (c == hexa8::full(dof(k.a, 1), dof(k.a, 1), 24) ||
                                             c == hexa8::full(dof(k.a, 2), dof(k.a, 2), 24) ||
                                             c == hexa8::full(dof(k.a, 3), dof(k.a, 3), 24) ||
                                             c == hexa8::full(dof(k.b, 1), dof(k.b, 1), 24) ||
                                             c == hexa8::full(dof(k.b, 2), dof(k.b, 2), 24) ||
                                             c == hexa8::full(dof(k.b, 3), dof(k.b, 3), 24));
      if (hit) EXPECT_EQ(at(kf, 1, c), 2.0 * pairValue) << c;
      else if (!diagOfPair) EXPECT_EQ(at(kf, 1, c), 0.0) << c;
    }
    for (int p : k.packedCols) EXPECT_EQ(at(kp, 1, p), 1.0) << p;
  }
}

TEST(Hexa8Geometric, FullIsSymmetricAndEqualsPackedWithUnitWeight) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  auto dn = blockArray(24), sig = blockArray(6), gab = blockArray(36), detj = blockArray(1, 1.5);
  for (int c = 1; c <= 24; ++c) at(dn, 1, c) = u(rng);
  for (int c = 1; c <= 6; ++c) at(sig, 1, c) = u(rng);
  auto kf = blockArray(576), kp = blockArray(300);
  VGEOMA(kf.data(), NV, 576, 1, 3.0, 0, detj.data(), sig.data(), gab.data(), dn.data());
  VGEOMA(kp.data(), NV, 300, 1, 1.0, 1, detj.data(), sig.data(), gab.data(), dn.data());
  for (int c = 1; c <= 24; ++c)
    for (int r = 1; r <= 24; ++r) {
      EXPECT_EQ(at(kf, 1, hexa8::full(r, c, 24)), at(kf, 1, hexa8::full(c, r, 24)));
      if ((r - 1) % 3 != (c - 1) % 3) EXPECT_EQ(at(kf, 1, hexa8::full(r, c, 24)), 0.0);
      if (r <= c) EXPECT_NEAR(at(kp, 1, hexa8::packed(r, c)), at(kf, 1, hexa8::full(r, c, 24)), 1e-14);
    }
}

}  // namespace

TEST_F(Hexa8Kernels, EveryKernelGivesAnElementTheSameBitsAnywhereInTheBlock) {
  // The kernels run chunks of elements in SIMD lanes: an element's values must not depend
  // on its place in the block (chunk edges at 16, the lone last element) nor on its
  // neighbours. 37 random elements in one block of 40 rows against each alone.
  constexpr int kLd = 40, kCount = 37;
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> u(-1, 1);
  auto random = [&](int cols, double lo) {
    std::vector<double> v(size_t(kCount) * cols);
    for (double& x : v) x = lo + u(rng) * (lo > 0 ? 0.5 : 1.0);
    return v;
  };
  const int kU = 24, kDn = 24, kSig = 6, kD = 36;
  const auto U = random(kU, 0.0), DU = random(kU, 0.0), DN = random(kDn, 0.0), SIG = random(kSig, 0.0),
             D = random(kD, 0.0), DETJ = random(1, 1.0);
  // Element rows ROWS (row r holds element rows[r]) through every kernel; the outputs of row r.
  auto outputs = [&](const std::vector<int>& rows) {
    const int nel = int(rows.size());
    auto put = [&](const std::vector<double>& src, int cols) {
      std::vector<double> a(size_t(kLd) * cols, 0.0);
      for (int r = 0; r < nel; ++r)
        for (int c = 0; c < cols; ++c) a[size_t(r) + size_t(kLd) * c] = src[size_t(rows[r]) + size_t(kCount) * c];
      return a;
    };
    auto blank = [&](int cols) { return std::vector<double>(size_t(kLd) * cols, 0.0); };
    auto uu = put(U, kU), du = put(DU, kU), dn = put(DN, kDn), detj = put(DETJ, 1);
    auto bl = blank(144), h = blank(9), de = blank(6), h2 = blank(9), dh = blank(9);
    VBETAL(uu.data(), kLd, nel, false, dn.data(), bl.data(), h.data());
    VGREEN(du.data(), uu.data(), kLd, nel, dn.data(), de.data(), h2.data(), dh.data());
    std::vector<std::vector<double>> out = {bl, h, de, h2, dh};
    for (auto kernel : {VRHSMK, VRH1MK}) {
      auto re = blank(24), sig = put(SIG, kSig);
      kernel(re.data(), kLd, 24, nel, 0.7, detj.data(), bl.data(), sig.data());
      out.push_back(re);
    }
    for (auto kernel : {VKMSMK, VKM1MK}) {  // packed
      auto ke = blank(300), d = put(D, kD), db = blank(6);
      kernel(ke.data(), kLd, 300, nel, 0.7, bl.data(), d.data(), detj.data(), db.data());
      out.push_back(ke);
    }
    {  // full
      auto ke = blank(576), d = put(D, kD), db = blank(6);
      VDBMAT(ke.data(), kLd, 576, nel, bl.data(), d.data(), detj.data(), db.data());
      out.push_back(ke);
    }
    for (int len : {300, 576}) {
      auto kg = blank(len), sig = put(SIG, kSig), gab = blank(36);
      VGEOMA(kg.data(), kLd, len, nel, 0.7, len == 300 ? 1 : 0, detj.data(), sig.data(), gab.data(), dn.data());
      out.push_back(kg);
    }
    std::vector<std::vector<double>> byRow(static_cast<size_t>(kLd));
    for (const auto& a : out)
      for (size_t i = 0; i < a.size(); ++i) byRow[i % kLd].push_back(a[i]);
    return byRow;
  };
  std::vector<int> all(kCount);
  for (int e = 0; e < kCount; ++e) all[size_t(e)] = e;
  const auto block = outputs(all);
  for (const auto& v : block[0]) ASSERT_TRUE(std::isfinite(v));
  for (int e : {0, 1, 15, 16, 17, 31, 32, 36}) EXPECT_EQ(block[size_t(e)], outputs({e})[0]) << e;
  // Rows past the block stay untouched.
  for (int r = kCount; r < kLd; ++r)
    for (double v : block[size_t(r)]) ASSERT_EQ(v, 0.0) << r;
}
