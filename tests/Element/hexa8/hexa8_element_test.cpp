// Block initialisation and the linear eight-node element.
#include "Element/hexa8/hexa8_element.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Element/hexa8/hexa8_layout.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/hex_mesh.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;
using hexa8::dof;
using hexa8::nodal;

namespace {

constexpr double E = 210000.0, NU = 0.3;

// One vector block of eight-node elements with its own storage.
struct Block {
  int nv, nel, lenelm, mxelfr, ngp = 8, lp = 22;
  std::vector<double> xe, du, u, ke, re, wk, se, sd, vol;
  std::vector<int32_t> gr = std::vector<int32_t>(20, 0), ipf;
  Block(int nvIn, int nelIn, int mxelfrIn = 24)
      : nv(nvIn), nel(nelIn), lenelm(23 * mxelfrIn + 24), mxelfr(mxelfrIn),
        xe(size_t(nv) * 24), du(size_t(nv) * 24), u(size_t(nv) * 24), ke(size_t(nv) * lenelm),
        re(size_t(nv) * mxelfr), wk(size_t(nv) * 600), se(size_t(nel) * 8 * 30), sd(se.size()),
        vol(size_t(nel) + 4, -1.0), ipf(64, 0) {
    gr[2] = ngp;
    gr[3] = lp;
    gr[4] = 0;
    gr[12] = 1;
  }
  double& x(int e, int a, int j) { return xe[size_t(e - 1) + size_t(nv) * (nodal(a, j) - 1)]; }
  double& disp(int e, int a, int j) { return u[size_t(e - 1) + size_t(nv) * (nodal(a, j) - 1)]; }
  double& k(int e, int col) { return ke[size_t(e - 1) + size_t(nv) * (col - 1)]; }
  double& r(int e, int col) { return re[size_t(e - 1) + size_t(nv) * (col - 1)]; }
  ElementBlock call() {
    ElementBlock b;
    b.XE = xe.data(), b.DU = du.data(), b.U = u.data(), b.NV = nv, b.KE = ke.data(),
    b.LENELM = lenelm, b.MXELFR = mxelfr, b.RE = re.data(), b.WK = wk.data(), b.MXRWOK = 600,
    b.SE = se.data(), b.SD = sd.data(), b.VOL = vol.data(), b.IPF = ipf.data(), b.GR = GroupRecord(gr.data()),
    b.IEL1 = 1, b.NEL = nel, b.NGP = ngp, b.LP = lp, b.MODEL = 6;
    return b;
  }
};

class Hexa8Element : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    vars::realVar("STOFFGB:HOOKE1") = E;
    vars::realVar("STOFFGB:HOOKE2") = NU;
    vars::intVar("GLSTEUR:LSSODU") = 1;
    setIstop(false);
  }
};

// A distorted element: unit cube with each node moved by up to 0.15.
void distortedElement(Block& b, int e, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-0.15, 0.15);
  for (int a = 1; a <= 8; ++a) {
    b.x(e, a, 1) = (hexa8::kNodeXi[a - 1] + 1) / 2 + u(rng);
    b.x(e, a, 2) = (hexa8::kNodeEta[a - 1] + 1) / 2 + u(rng);
    b.x(e, a, 3) = (hexa8::kNodeZeta[a - 1] + 1) / 2 + u(rng);
  }
}

TEST_F(Hexa8Element, InitialStatesAndVolumes) {
  Block b(4, 2);
  for (int e = 1; e <= 2; ++e)
    for (int a = 1; a <= 8; ++a) {
      b.x(e, a, 1) = (hexa8::kNodeXi[a - 1] + 1) * 1.0;  // 2 x 3 x 5 box
      b.x(e, a, 2) = (hexa8::kNodeEta[a - 1] + 1) * 1.5;
      b.x(e, a, 3) = (hexa8::kNodeZeta[a - 1] + 1) * 2.5;
    }
  std::vector<double> mz(30, 0.0);
  mz[16] = 1.0, mz[17] = 2.0, mz[18] = 3.0, mz[19] = 4.0;  // a, b, c, d at 17..20
  ElementBlock c = b.call();
  c.LP = 29;
  c.MODEL = 2;
  c.PARAM = mz.data();
  c.IMODE = 0;
  VININL(c);
  EXPECT_EQ(b.vol[0], -1.0);  // mode 0: no volumes
  for (int e = 1; e <= 2; ++e)
    for (int g = 1; g <= 8; ++g) {
      const double* rec = b.se.data() + hexa8::pointRecord(e, g, 8, 29) - 1;
      for (int k = 1; k <= 29; ++k) {
        double want = 0.0;
        if (k == 7 || k == 8 || k == 9 || k == 13 || k == 14 || k == 15) want = 1.0;
        if (k >= 23 && k <= 26) want = (k == 26) ? 1.0 : double(k - 21);  // b, c, d, a
        EXPECT_EQ(rec[k - 1], want) << e << " " << g << " " << k;
      }
    }
  EXPECT_EQ(b.ipf[7], 5);
  std::fill(b.se.begin(), b.se.end(), 0.0);
  c.IMODE = 1;
  VININL(c);
  EXPECT_EQ(b.se[6], 0.0);  // mode 1 leaves the states alone
  EXPECT_NEAR(b.vol[0], 30.0, 1e-12);
  EXPECT_NEAR(b.vol[1], 30.0, 1e-12);
  b.vol[0] = -1.0;
  c.IMODE = 0;
  VINILN(c);
  EXPECT_EQ(b.vol[0], -1.0);
  c.IMODE = 2;
  VINILN(c);
  EXPECT_NEAR(b.vol[0], 30.0, 1e-12);
}

TEST_F(Hexa8Element, StiffnessTimesDisplacementIsTheInternalForce) {
  Block b(4, 3);
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> u(-1e-3, 1e-3);
  for (int e = 1; e <= 3; ++e) {
    distortedElement(b, e, 10 + e);
    for (int c = 1; c <= 24; ++c) {
      b.u[size_t(e - 1) + 4 * size_t(c - 1)] = u(rng);
      b.du[size_t(e - 1) + 4 * size_t(c - 1)] = u(rng);
    }
  }
  ElementBlock c = b.call();
  EXPECT_FALSE(VSTFLN(c));
  EXPECT_FALSE(VRESLN(c));
  for (int e = 1; e <= 3; ++e) {
    double scale = 0;
    for (int r = 1; r <= 24; ++r) scale = std::max(scale, std::abs(b.r(e, r)));
    for (int r = 1; r <= 24; ++r) {
      double ku = 0;
      for (int cc = 1; cc <= 24; ++cc) {
        const int p = r <= cc ? hexa8::packed(r, cc) : hexa8::packed(cc, r);
        const int a = (cc - 1) / 3 + 1, j = (cc - 1) % 3 + 1;
        const size_t idx = size_t(e - 1) + 4 * size_t(nodal(a, j) - 1);
        ku += b.k(e, p) * (b.u[idx] + b.du[idx]);
      }
      EXPECT_NEAR(ku, b.r(e, r), 1e-12 * scale);
    }
  }
  for (int col = 1; col <= 24; ++col) EXPECT_EQ(b.r(4, col), 0.0);  // rows beyond NEL cleared
}

TEST_F(Hexa8Element, PatchTestLinearFieldGivesConstantStrainAndStressInTheState) {
  Block b(2, 2);
  distortedElement(b, 1, 3);
  distortedElement(b, 2, 4);
  // u = B0 x with a general (non-symmetric) gradient B0.
  const double B0[3][3] = {{1e-3, 2e-4, -3e-4}, {5e-4, -2e-3, 1e-4}, {-4e-4, 3e-4, 1.5e-3}};
  for (int e = 1; e <= 2; ++e)
    for (int a = 1; a <= 8; ++a)
      for (int i = 1; i <= 3; ++i) {
        double v = 0;
        for (int k = 1; k <= 3; ++k) v += B0[i - 1][k - 1] * b.x(e, a, k);
        b.disp(e, a, i) = v;
      }
  ElementBlock c = b.call();
  ASSERT_FALSE(VRESLN(c));
  const double want[6] = {B0[0][0], B0[1][1], B0[2][2], B0[0][1] + B0[1][0], B0[0][2] + B0[2][0],
                          B0[1][2] + B0[2][1]};
  const HookeConstants h = hookeConstants(E, NU);
  const double tr = want[0] + want[1] + want[2];
  const double sig[6] = {2 * h.g * want[0] + h.lambda * tr, 2 * h.g * want[1] + h.lambda * tr,
                         2 * h.g * want[2] + h.lambda * tr, h.g * want[3], h.g * want[4], h.g * want[5]};
  for (int e = 1; e <= 2; ++e)
    for (int g = 1; g <= 8; ++g) {
      const size_t rec = size_t(hexa8::pointRecord(e, g, 8, 22) - 1);
      for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(b.sd[rec + 6 + k], want[k], 1e-15) << "strain " << k;  // SE is 0
        EXPECT_NEAR(b.sd[rec + k], sig[k], 1e-9) << "stress " << k;
      }
    }
}

TEST_F(Hexa8Element, ConstantsTranslationAndFullStorage) {
  const HookeConstants h0 = hookeConstants(100.0, 0.0);
  EXPECT_EQ(h0.lambda, 0.0);
  EXPECT_EQ(h0.c11, 100.0);
  EXPECT_EQ(h0.g, 50.0);
  for (int mx : {24, 30}) {
    Block b(3, 2, mx);
    distortedElement(b, 1, 21);
    distortedElement(b, 2, 22);
    for (int e = 1; e <= 2; ++e)
      for (int a = 1; a <= 8; ++a) b.disp(e, a, 1) = 0.25, b.disp(e, a, 2) = -0.5, b.disp(e, a, 3) = 1.0;
    ElementBlock c = b.call();
    ASSERT_FALSE(VRESLN(c));
    for (int e = 1; e <= 2; ++e)
      for (int col = 1; col <= 24; ++col) EXPECT_NEAR(b.r(e, col), 0.0, 1e-9);
    ASSERT_FALSE(VSTFLN(c));
    std::vector<double> packed = b.ke;
    vars::intVar("GLSTEUR:LSSODU") = 2;
    ASSERT_FALSE(VSTFLN(c));
    vars::intVar("GLSTEUR:LSSODU") = 1;
    for (int e = 1; e <= 2; ++e)
      for (int r = 1; r <= 24; ++r)
        for (int cc = 1; cc <= 24; ++cc) {
          const int p = r <= cc ? hexa8::packed(r, cc) : hexa8::packed(cc, r);
          EXPECT_EQ(b.k(e, (r - 1) * mx + cc), packed[size_t(e - 1) + 3 * size_t(p - 1)]);
        }
  }
}

TEST_F(Hexa8Element, InvertedElementFailsTheBlockWithAWarning) {
  test::TempDir dir;
  rio::close(7);
  rio::close(96);
  ASSERT_EQ(rio::open({7, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
  ASSERT_EQ(rio::open({96, (dir / "run.out").string(), rio::Status::Replace}), 0);
  Block b(2, 2);
  distortedElement(b, 1, 31);
  distortedElement(b, 2, 32);
  for (int a = 1; a <= 4; ++a) std::swap(b.x(2, a, 3), b.x(2, a + 4, 3));  // faces swapped
  ElementBlock c = b.call();
  EXPECT_TRUE(VSTFLN(c));
  EXPECT_TRUE(istop());
  setIstop(false);
  EXPECT_TRUE(VRESLN(c));
  EXPECT_TRUE(istop());
  rio::flush(7);
  EXPECT_NE(dir.read("msg.inf").find("VRESLN"), std::string::npos);
  rio::close(7);
  rio::close(96);
}

TEST_F(Hexa8Element, WorkSizesAreCheckedAtGroupSetUp) {
  struct Case {
    bool nonlinear;
    int lssodu, lenelm, mxelfr, mxrwok;
    bool ok;
  };
  const Case cases[] = {
      {false, 1, 300, 24, 385, true},  {false, 1, 299, 24, 385, false}, {false, 1, 300, 23, 385, false},
      {false, 1, 300, 24, 384, false}, {false, 2, 576, 24, 385, true},  {false, 2, 713, 30, 385, false},
      {true, 1, 576, 24, 579, true},   {true, 1, 576, 24, 578, false},  {true, 2, 714, 30, 579, true}};
  for (const Case& k : cases) {
    vars::intVar("GLSTEUR:LSSODU") = k.lssodu;
    const int status = test::stopStatusOf([&] { checkHexa8Sizes(k.nonlinear, k.lenelm, k.mxelfr, k.mxrwok); });
    EXPECT_EQ(status == -1, k.ok) << k.nonlinear << " " << k.lenelm << " " << k.mxelfr << " " << k.mxrwok;
  }
}

// --- A distorted 2 x 2 x 2 mesh against an independent dense reference -------------------

// Plain fully integrated trilinear brick: 2x2x2 Gauss, weight 1, dense B^T D B.
void referenceBrick(const double xn[8][3], double K[24][24]) {
  static const double s[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const double g = 1.0 / std::sqrt(3.0);
  const double lam = E * NU / ((1 + NU) * (1 - 2 * NU)), mu = E / (2 * (1 + NU));
  double D[6][6] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i][j] = lam + (i == j ? 2 * mu : 0);
  for (int i = 3; i < 6; ++i) D[i][i] = mu;
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 24; ++c) K[r][c] = 0;
  for (int p = 0; p < 8; ++p) {
    const double q[3] = {s[p][0] * g, s[p][1] * g, s[p][2] * g};
    double dl[8][3];
    for (int a = 0; a < 8; ++a)
      for (int k = 0; k < 3; ++k) {
        double v = s[a][k] / 8;
        for (int m = 0; m < 3; ++m)
          if (m != k) v *= 1 + s[a][m] * q[m];
        dl[a][k] = v;
      }
    double J[3][3] = {};  // J[k][i] = dx_i/dxi_k
    for (int a = 0; a < 8; ++a)
      for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) J[k][i] += dl[a][k] * xn[a][i];
    const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                       J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                       J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        const int i1 = (k + 1) % 3, i2 = (k + 2) % 3, k1 = (i + 1) % 3, k2 = (i + 2) % 3;
        inv[i][k] = (J[i1][k1] * J[i2][k2] - J[i1][k2] * J[i2][k1]) / det;
      }
    double B[6][24] = {};
    for (int a = 0; a < 8; ++a) {
      double n[3];
      for (int i = 0; i < 3; ++i) n[i] = inv[i][0] * dl[a][0] + inv[i][1] * dl[a][1] + inv[i][2] * dl[a][2];
      const int c = 3 * a;
      B[0][c] = n[0], B[1][c + 1] = n[1], B[2][c + 2] = n[2];
      B[3][c] = n[1], B[3][c + 1] = n[0];
      B[4][c + 1] = n[2], B[4][c + 2] = n[1];
      B[5][c] = n[2], B[5][c + 2] = n[0];
    }
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 24; ++c) {
        double v = 0;
        for (int i = 0; i < 6; ++i)
          for (int j = 0; j < 6; ++j) v += B[i][r] * D[i][j] * B[j][c];
        K[r][c] += v * det;
      }
  }
}

// Dense symmetric solve by Gaussian elimination with partial pivoting.
std::vector<double> denseSolve(std::vector<std::vector<double>> A, std::vector<double> b) {
  const size_t n = b.size();
  for (size_t k = 0; k < n; ++k) {
    size_t p = k;
    for (size_t i = k + 1; i < n; ++i)
      if (std::abs(A[i][k]) > std::abs(A[p][k])) p = i;
    std::swap(A[k], A[p]);
    std::swap(b[k], b[p]);
    for (size_t i = k + 1; i < n; ++i) {
      const double f = A[i][k] / A[k][k];
      for (size_t j = k; j < n; ++j) A[i][j] -= f * A[k][j];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(n);
  for (size_t k = n; k-- > 0;) {
    double s = b[k];
    for (size_t j = k + 1; j < n; ++j) s -= A[k][j] * x[j];
    x[k] = s / A[k][k];
  }
  return x;
}

TEST_F(Hexa8Element, DistortedMeshAgreesWithAnIndependentBrick) {
  int nn = 0;
  const auto el = test::hexElements(2, 2, 2, nn);
  ASSERT_EQ(nn, 27);
  std::vector<std::array<double, 3>> xyz(static_cast<size_t>(nn));
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> u(-0.12, 0.12);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        xyz[size_t(i + 3 * (j + 3 * k))] = {0.5 * i + u(rng), 0.5 * j + u(rng), 0.5 * k + u(rng)};
  Block b(8, 8);
  for (int e = 1; e <= 8; ++e)
    for (int a = 1; a <= 8; ++a)
      for (int j = 1; j <= 3; ++j) b.x(e, a, j) = xyz[size_t(el[size_t(e - 1)][size_t(a - 1)] - 1)][size_t(j - 1)];
  ASSERT_FALSE(VSTFLN(b.call()));
  const size_t n = 3 * size_t(nn);
  std::vector<std::vector<double>> Kk(n, std::vector<double>(n)), Kr = Kk;
  for (int e = 1; e <= 8; ++e) {
    double xn[8][3], K[24][24];
    for (int a = 0; a < 8; ++a)
      for (int j = 0; j < 3; ++j) xn[a][j] = b.x(e, a + 1, j + 1);
    referenceBrick(xn, K);
    for (int r = 1; r <= 24; ++r)
      for (int c = 1; c <= 24; ++c) {
        const size_t gr = 3 * size_t(el[size_t(e - 1)][size_t((r - 1) / 3)] - 1) + size_t((r - 1) % 3);
        const size_t gc = 3 * size_t(el[size_t(e - 1)][size_t((c - 1) / 3)] - 1) + size_t((c - 1) % 3);
        Kk[gr][gc] += b.k(e, r <= c ? hexa8::packed(r, c) : hexa8::packed(c, r));
        Kr[gr][gc] += K[r - 1][c - 1];
      }
  }
  // Face z = 0 clamped (nodes 1..9), three point loads.
  std::vector<double> f(n, 0.0);
  f[3 * 26 + 0] = 1000.0;
  f[3 * 20 + 2] = -500.0;
  f[3 * 24 + 1] = 250.0;
  for (size_t d = 0; d < 27; ++d) {
    for (size_t j = 0; j < n; ++j) Kk[d][j] = Kk[j][d] = Kr[d][j] = Kr[j][d] = 0.0;
    Kk[d][d] = Kr[d][d] = 1.0;
  }
  const auto uk = denseSolve(Kk, f), ur = denseSolve(Kr, f);
  double maxU = 0, maxD = 0;
  for (size_t i = 0; i < n; ++i) maxU = std::max(maxU, std::abs(ur[i])), maxD = std::max(maxD, std::abs(uk[i] - ur[i]));
  EXPECT_GT(maxU, 0.0);
  EXPECT_LE(maxD / maxU, 1e-6);
}

}  // namespace
