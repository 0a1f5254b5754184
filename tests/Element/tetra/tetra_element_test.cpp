// Geometry and the linear four-node tetrahedron.
#include "Element/tetra/tetra_element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Element/tetra/tetra_geometry.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/shell_mesh.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr int kLp = 12;  // stress and strain, no history
const double kUnit[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const double kA[3][3] = {{0.001, 0.002, 0.003}, {0.004, 0.005, 0.006}, {0.007, 0.0085, 0.0095}};

// One vector block of tetrahedra with its own storage.
struct Block {
  int nv, nel, lenelm, mxelfr;
  std::vector<double> xe, du, u, ke, re, wk, se, sd, vol;
  std::vector<int32_t> gr = std::vector<int32_t>(20, 0);
  Block(int nvIn, int nelIn, int mxelfrIn = 12)
      : nv(nvIn), nel(nelIn), lenelm(mxelfrIn * mxelfrIn), mxelfr(mxelfrIn), xe(size_t(nv) * 12),
        du(size_t(nv) * mxelfr), u(size_t(nv) * mxelfr), ke(size_t(nv) * lenelm), re(size_t(nv) * mxelfr),
        wk(size_t(nv) * 135), se(size_t(nel) * kLp), sd(se.size()), vol(size_t(nel) + 4, -1.0) {
    gr[2] = 1;  // one point
    gr[3] = 0;
    gr[4] = 6;
    gr[12] = 1;
  }
  double& x(int e, int a, int j) { return xe[size_t(e - 1) + size_t(nv) * (a - 1 + 4 * (j - 1))]; }
  double& disp(int e, int a, int j) { return u[size_t(e - 1) + size_t(nv) * (a - 1 + 4 * (j - 1))]; }
  double& k(int e, int col) { return ke[size_t(e - 1) + size_t(nv) * (col - 1)]; }
  double& r(int e, int col) { return re[size_t(e - 1) + size_t(nv) * (col - 1)]; }
  void place(int e, const double p[4][3], double scale = 1.0) {
    for (int a = 1; a <= 4; ++a)
      for (int j = 1; j <= 3; ++j) x(e, a, j) = scale * p[a - 1][j - 1];
  }
  ElementBlock call() {
    ElementBlock b;
    b.XE = xe.data(), b.DU = du.data(), b.U = u.data(), b.NV = nv, b.KE = ke.data(), b.LENELM = lenelm,
    b.MXELFR = mxelfr, b.RE = re.data(), b.WK = wk.data(), b.MXRWOK = 135, b.SE = se.data(), b.SD = sd.data(),
    b.VOL = vol.data(), b.GR = GroupRecord(gr.data()), b.IEL1 = 1, b.NEL = nel, b.NGP = 1, b.LP = kLp,
    b.MODEL = 6, b.IMODE = 2;
    return b;
  }
  // K of element e as a full 12 x 12 matrix from the packed entries.
  std::vector<double> full(int e) {
    std::vector<double> m(144);
    for (int i = 1; i <= 12; ++i)
      for (int c = 1; c <= i; ++c) m[size_t((i - 1) * 12 + c - 1)] = m[size_t((c - 1) * 12 + i - 1)] = k(e, i * (i - 1) / 2 + c);
    return m;
  }
};

class TetraElement : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    vars::realVar("STOFFGB:HOOKE1") = 1.0;
    vars::realVar("STOFFGB:HOOKE2") = 0.25;
    vars::intVar("GLSTEUR:LSSODU") = 1;
  }
};

// A random tetrahedron of positive volume.
void randomTetra(Block& b, int e, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-0.2, 0.2);
  for (int a = 1; a <= 4; ++a)
    for (int j = 1; j <= 3; ++j) b.x(e, a, j) = kUnit[a - 1][j - 1] + u(rng);
}

TEST_F(TetraElement, UnitTetrahedronGeometry) {
  Block b(4, 2);
  b.place(1, kUnit);
  randomTetra(b, 2, 3);
  std::vector<double> vol(4), g(4 * 16), grad(4 * 12);
  tetra::ELMT4SHAPE(b.xe.data(), 4, 2, vol.data(), g.data());
  tetra::tet4Gradients(b.xe.data(), 4, 2, grad.data());
  EXPECT_DOUBLE_EQ(vol[0], 1.0 / 6.0);
  const double want[4][4] = {{1, -1, -1, -1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int a = 0; a < 4; ++a)
    for (int k = 0; k < 4; ++k) {
      EXPECT_DOUBLE_EQ(g[size_t(4 * (4 * a + k))], want[a][k]) << a << " " << k;
      if (k > 0) EXPECT_EQ(grad[size_t(4 * (a + 4 * (k - 1)))], want[a][k]);
    }
  // On the distorted element N_a is 1 at node a and 0 at the others.
  for (int a = 0; a < 4; ++a)
    for (int n = 1; n <= 4; ++n) {
      const double* c = g.data() + 1 + 4 * 4 * a;
      const double na = c[0] + c[4] * b.x(2, n, 1) + c[8] * b.x(2, n, 2) + c[12] * b.x(2, n, 3);
      EXPECT_NEAR(na, n == a + 1 ? 1.0 : 0.0, 1e-14) << a << " " << n;
    }
  EXPECT_GT(vol[1], 0.0);
  std::vector<double> v2(4);
  tetra::tet4Volumes(b.xe.data(), 4, 2, v2.data());
  EXPECT_EQ(v2[0], vol[0]);
  EXPECT_NEAR(v2[1], vol[1], 1e-15);
}

TEST_F(TetraElement, InitialisationModesAndTheVolumeError) {
  Block b(4, 3);
  for (int e = 1; e <= 3; ++e) b.place(e, kUnit, 2.0);
  ElementBlock c = b.call();
  c.IMODE = 0;
  ELMT4INI(c);
  EXPECT_EQ(b.vol[0], -1.0);  // mode 0 leaves the volumes
  for (int mode : {1, 2}) {
    c.IMODE = mode;
    InitFailure f;
    c.INITFAIL = &f;
    ELMT4INI(c);
    EXPECT_FALSE(f.failed());
    for (int e = 0; e < 3; ++e) EXPECT_DOUBLE_EQ(b.vol[size_t(e)], 8.0 / 6.0);
  }
  // Nodes 2 and 3 swapped in elements 2 and 3, a NaN in element 1 of a second block.
  for (int e : {2, 3}) {
    const double swapped[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    b.place(e, swapped);
  }
  InitFailure f;
  c.INITFAIL = &f;
  ELMT4INI(c);
  ASSERT_TRUE(f.failed());
  EXPECT_EQ(f.element, 2);  // the lowest
  EXPECT_EQ(f.nr, 249);
  EXPECT_TRUE(f.input);
  EXPECT_EQ(f.routine, "ELMT4NINI");
  EXPECT_EQ(f.text, " ");
  EXPECT_DOUBLE_EQ(b.vol[1], -1.0 / 6.0);  // stored before the test
  EXPECT_DOUBLE_EQ(b.vol[2], -1.0 / 6.0);
  Block n(4, 1);
  n.place(1, kUnit);
  n.x(1, 4, 3) = std::numeric_limits<double>::quiet_NaN();
  ElementBlock cn = n.call();
  InitFailure fn;
  cn.INITFAIL = &fn;
  ELMT4INI(cn);
  EXPECT_EQ(fn.nr, 249);
  // Without a caller that keeps it the error ends the run as an input error.
  test::MessageFile msg;
  test::StopCapture cap;
  c.INITFAIL = nullptr;
  EXPECT_EQ(test::stopStatusOf([&] { ELMT4INI(c); }), 6);
  EXPECT_NE(msg.text().find("ERROR NUMBER --->"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("249"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("ELMT4NINI"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("Negative volume encountered for Tetra4 Element."), std::string::npos) << msg.text();
}

TEST_F(TetraElement, StiffnessOfTheUnitTetrahedron) {
  Block b(4, 2);
  b.place(1, kUnit);
  randomTetra(b, 2, 7);
  std::fill(b.ke.begin(), b.ke.end(), 9.0);
  ElementBlock c = b.call();
  EXPECT_FALSE(ELMT4STIF(c));
  EXPECT_NEAR(b.k(1, 1), 1.0 / 3.0, 1e-15);  // (1/6)(1.2 + 0.4 + 0.4)
  for (int p = 79; p <= b.lenelm; ++p) EXPECT_EQ(b.k(1, p), 0.0) << p;  // 78 packed entries
  for (int e = 1; e <= 2; ++e) {
    std::vector<double> ev = test::eigenvalues(b.full(e), 12);
    std::sort(ev.begin(), ev.end());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ev[size_t(i)], 0.0, 1e-12 * ev[11]) << e << " " << i;
    for (int i = 6; i < 12; ++i) EXPECT_GT(ev[size_t(i)], 1e-3 * ev[11]) << e << " " << i;
  }
}

TEST_F(TetraElement, StiffnessTimesDisplacementIsTheInternalForce) {
  Block b(4, 3);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1e-3, 1e-3);
  for (int e = 1; e <= 3; ++e) {
    randomTetra(b, e, 20 + e);
    for (int a = 1; a <= 4; ++a)
      for (int j = 1; j <= 3; ++j) b.du[size_t(e - 1) + 4 * size_t(a - 1 + 4 * (j - 1))] = u(rng);
  }
  ElementBlock c = b.call();
  EXPECT_FALSE(ELMT4STIF(c));
  EXPECT_FALSE(ELMT4RHS(c));
  for (int e = 1; e <= 3; ++e) {
    const std::vector<double> K = b.full(e);
    for (int i = 1; i <= 12; ++i) {
      double ku = 0.0;
      for (int a = 1; a <= 4; ++a)
        for (int j = 1; j <= 3; ++j) ku += K[size_t((i - 1) * 12 + 3 * (a - 1) + j - 1)] * b.du[size_t(e - 1) + 4 * size_t(a - 1 + 4 * (j - 1))];
      EXPECT_NEAR(b.r(e, i), ku, 1e-15) << e << " " << i;
    }
  }
  // Full rows of MXELFR hold the same matrix.
  vars::intVar("GLSTEUR:LSSODU") = 2;
  Block f(4, 3, 16);
  f.xe = b.xe;
  ElementBlock cf = f.call();
  EXPECT_FALSE(ELMT4STIF(cf));
  for (int e = 1; e <= 3; ++e) {
    const std::vector<double> K = b.full(e);
    for (int i = 1; i <= 12; ++i)
      for (int k = 1; k <= 12; ++k) EXPECT_EQ(f.k(e, (i - 1) * 16 + k), K[size_t((i - 1) * 12 + k - 1)]) << i << " " << k;
  }
}

// u = A x on a distorted element: the constant strain and Hooke's stress, stored shears
// in the order xy, xz, yz; a rigid translation gives nothing.
TEST_F(TetraElement, AffineMotionGivesThePatchStresses) {
  const double E = 1000.0, nu = 0.25;
  vars::realVar("STOFFGB:HOOKE1") = E;
  vars::realVar("STOFFGB:HOOKE2") = nu;
  Block b(4, 2);
  randomTetra(b, 1, 11);
  randomTetra(b, 2, 12);
  for (int a = 1; a <= 4; ++a)
    for (int i = 1; i <= 3; ++i) {
      double v = 0.0;
      for (int k = 1; k <= 3; ++k) v += kA[i - 1][k - 1] * b.x(1, a, k);
      b.disp(1, a, i) = v;
      b.disp(2, a, i) = 0.25 * i;  // translation
    }
  std::fill(b.se.begin(), b.se.end(), 0.5);
  ElementBlock c = b.call();
  EXPECT_FALSE(ELMT4RHS(c));
  const double exx = kA[0][0], eyy = kA[1][1], ezz = kA[2][2];
  const double gxy = kA[0][1] + kA[1][0], gxz = kA[0][2] + kA[2][0], gyz = kA[1][2] + kA[2][1];
  const double lam = E * nu / ((1 + nu) * (1 - 2 * nu)), G = E / (2 * (1 + nu)), tr = exx + eyy + ezz;
  const double sig[6] = {lam * tr + 2 * G * exx, lam * tr + 2 * G * eyy, lam * tr + 2 * G * ezz, G * gxy, G * gxz, G * gyz};
  const double eps[6] = {exx, eyy, ezz, gxy, gxz, gyz};
  for (int w = 0; w < 6; ++w) {
    EXPECT_NEAR(b.se[size_t(w)] + b.sd[size_t(w)], sig[w], 1e-12) << w;
    EXPECT_NEAR(b.se[size_t(6 + w)] + b.sd[size_t(6 + w)], eps[w], 1e-15) << w;
    EXPECT_NEAR(b.se[size_t(kLp + w)] + b.sd[size_t(kLp + w)], 0.0, 1e-12) << w;
  }
  for (int i = 1; i <= 12; ++i) EXPECT_NEAR(b.r(2, i), 0.0, 1e-12) << i;
  // The nodal forces of a constant stress balance.
  for (int j = 1; j <= 3; ++j) {
    double s = 0.0;
    for (int a = 1; a <= 4; ++a) s += b.r(1, 3 * (a - 1) + j);
    EXPECT_NEAR(s, 0.0, 1e-13) << j;
  }
}

}  // namespace
