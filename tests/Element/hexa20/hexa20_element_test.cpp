// Geometry, initial data and the linear element of the 20-node hexahedron.
#include "Element/hexa20/hexa20_element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Element/common/shape_tables.h"
#include "Element/hexa20/hexa20_geometry.h"
#include "Model/element_family.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/shell_mesh.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr int kLp = 30;  // room for the nonlinear start values
constexpr double kNatural[20][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1},
                                    {1, 1, 1},    {-1, 1, 1},  {0, -1, -1}, {1, 0, -1}, {0, 1, -1}, {-1, 0, -1},
                                    {-1, -1, 0},  {1, -1, 0},  {1, 1, 0},   {-1, 1, 0}, {0, -1, 1}, {1, 0, 1},
                                    {0, 1, 1},    {-1, 0, 1}};
const double kA[3][3] = {{0.001, 0.002, 0.003}, {0.004, 0.005, 0.006}, {0.007, 0.0085, 0.0095}};

// One vector block of 20-node elements with its own storage.
struct Block {
  int nv, nel, lenelm, mxelfr;
  std::vector<double> xe, du, u, ke, re, wk, se, sd, vol;
  std::vector<int32_t> gr = std::vector<int32_t>(20, 0), ipf = std::vector<int32_t>(27, 0);
  Block(int nvIn, int nelIn, int mxelfrIn = 60, int lenelmIn = 1830)
      : nv(nvIn), nel(nelIn), lenelm(lenelmIn), mxelfr(mxelfrIn), xe(size_t(nv) * 60), du(size_t(nv) * mxelfr),
        u(size_t(nv) * mxelfr), ke(size_t(nv) * lenelm), re(size_t(nv) * mxelfr), wk(size_t(nv) * 493),
        se(size_t(nel) * 27 * kLp), sd(se.size()), vol(size_t(nel) + 4, -1.0) {
    gr[2] = 27;
    gr[3] = kLp - 12;
    gr[4] = 6;
    gr[12] = 1;
  }
  double& x(int e, int a, int j) { return xe[size_t(e - 1) + size_t(nv) * (a - 1 + 20 * (j - 1))]; }
  double& disp(int e, int a, int j) { return du[size_t(e - 1) + size_t(nv) * (a - 1 + 20 * (j - 1))]; }
  double& k(int e, int col) { return ke[size_t(e - 1) + size_t(nv) * (col - 1)]; }
  double& r(int e, int col) { return re[size_t(e - 1) + size_t(nv) * (col - 1)]; }
  double state(int e, int p, int w) const {
    const size_t at = size_t(((e - 1) * 27 + p - 1) * kLp + w - 1);
    return se[at] + sd[at];
  }
  // The element on [x0, x0 + h]^3 (nodes at the natural coordinates scaled), distorted
  // by up to JIGGLE at every node.
  void cube(int e, double x0, double h, double jiggle = 0.0, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-jiggle, jiggle);
    for (int a = 1; a <= 20; ++a)
      for (int j = 1; j <= 3; ++j) x(e, a, j) = x0 + h * (kNatural[a - 1][j - 1] + 1) / 2 + (jiggle ? d(rng) : 0.0);
  }
  ElementBlock call() {
    ElementBlock b;
    b.XE = xe.data(), b.DU = du.data(), b.U = u.data(), b.NV = nv, b.KE = ke.data(), b.LENELM = lenelm,
    b.MXELFR = mxelfr, b.RE = re.data(), b.WK = wk.data(), b.MXRWOK = 493, b.SE = se.data(), b.SD = sd.data(),
    b.VOL = vol.data(), b.IPF = ipf.data(), b.GR = GroupRecord(gr.data()), b.IEL1 = 1, b.NEL = nel, b.NGP = 27,
    b.LP = kLp, b.MODEL = 6, b.IMODE = 2;
    return b;
  }
  // K of element e as a full 60 x 60 matrix from the packed entries.
  std::vector<double> full(int e) {
    std::vector<double> m(3600);
    for (int i = 1; i <= 60; ++i)
      for (int c = 1; c <= i; ++c) m[size_t((i - 1) * 60 + c - 1)] = m[size_t((c - 1) * 60 + i - 1)] = k(e, i * (i - 1) / 2 + c);
    return m;
  }
  // u = A x at the nodes of element e.
  void affine(int e, const double A[3][3]) {
    for (int a = 1; a <= 20; ++a)
      for (int i = 1; i <= 3; ++i) {
        double v = 0.0;
        for (int m = 1; m <= 3; ++m) v += A[i - 1][m - 1] * x(e, a, m);
        disp(e, a, i) = v;
      }
  }
};

class Hexa20Element : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    hexa20Tables();
    vars::realVar("STOFFGB:HOOKE1") = 1.0;
    vars::realVar("STOFFGB:HOOKE2") = 0.25;
    vars::intVar("GLSTEUR:LSSODU") = 1;
  }
};

std::vector<double> shapeAt(Block& b, int p, std::vector<double>& detj) {
  hexa20::PointDerivatives d;
  hexa20::pointDerivatives(p, d);
  std::vector<double> dn(size_t(b.nv) * 60);
  detj.assign(size_t(b.nv), 0.0);
  hexa20::ELMC20SHPD(b.xe.data(), b.nv, b.nel, d.dr, d.ds, d.dt, detj.data(), dn.data());
  return dn;
}

TEST_F(Hexa20Element, GeometryOfTheReferenceAndTheUnitCube) {
  Block b(4, 3);
  b.cube(1, -1.0, 2.0);
  b.cube(2, 0.0, 1.0);
  b.cube(3, 0.0, 1.0, 0.08, 5);
  const double A[3][3] = {{0.1, 0.2, -0.3}, {0.4, -0.5, 0.6}, {0.7, 0.85, 0.95}};
  for (int p = 1; p <= 27; ++p) {
    std::vector<double> detj;
    const std::vector<double> dn = shapeAt(b, p, detj);
    hexa20::PointDerivatives d;
    hexa20::pointDerivatives(p, d);
    EXPECT_NEAR(detj[0], 1.0, 1e-15) << p;
    EXPECT_NEAR(detj[1], 0.125, 1e-15) << p;
    for (int a = 0; a < 20; ++a) {
      EXPECT_NEAR(dn[size_t(b.nv) * size_t(a)], d.dr[a], 1e-15);
      EXPECT_NEAR(dn[size_t(b.nv) * size_t(a + 20)], d.ds[a], 1e-15);
      EXPECT_NEAR(dn[size_t(b.nv) * size_t(a + 40)], d.dt[a], 1e-15);
    }
    // The distorted element reproduces u = A x.
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) {
        double g = 0.0;
        for (int a = 1; a <= 20; ++a) {
          double u = 0.0;
          for (int m = 1; m <= 3; ++m) u += A[i][m - 1] * b.x(3, a, m);
          g += u * dn[2 + size_t(b.nv) * size_t(a - 1 + 20 * c)];
        }
        EXPECT_NEAR(g, A[i][c], 1e-13) << p << " " << i << " " << c;
      }
    // The derived results' service gives the same derivatives.
    std::vector<double> grad(size_t(b.nv) * 60);
    resultServices(vars::intVar("ELEMTYP:IHEXA3").get()).ELMC20SHPD(b.xe.data(), b.nv, b.nel, d.dr, d.ds, d.dt,
                                                                     grad.data());
    for (size_t k = 0; k < grad.size(); ++k)
      if (k % size_t(b.nv) < 3) EXPECT_EQ(grad[k], dn[k]);
  }
}

TEST_F(Hexa20Element, InitialisationVolumesStatesAndError251) {
  Block b(4, 2);
  b.cube(1, -1.0, 2.0);
  b.cube(2, 0.0, 1.0);
  ElementBlock c = b.call();
  InitFailure f;
  c.INITFAIL = &f;
  for (bool states : {false, true}) {
    std::fill(b.se.begin(), b.se.end(), 0.5);
    c.IMODE = 0;
    ELMC20INI(c, states);
    EXPECT_EQ(b.vol[0], -1.0);  // mode 0 writes no volumes
    EXPECT_EQ(b.se[6], states ? 1.0 : 0.5);
    EXPECT_EQ(b.ipf[26], states ? 5 : 0);
  }
  std::fill(b.se.begin(), b.se.end(), 0.5);
  c.IMODE = 1;
  ELMC20INI(c, true);  // mode 1: volumes only
  EXPECT_FALSE(f.failed());
  for (double s : b.se) EXPECT_EQ(s, 0.5);
  EXPECT_DOUBLE_EQ(b.vol[0], 8.000000715255759);
  EXPECT_DOUBLE_EQ(b.vol[1], 8.000000715255759 / 8.0);
  // Nodes 1-4 and 5-8 exchanged alone: distorted, det J 0.6 to 3 on the reference cube,
  // no error.
  Block s(4, 1);
  s.cube(1, -1.0, 2.0);
  for (int a = 1; a <= 4; ++a)
    for (int j = 1; j <= 3; ++j) std::swap(s.x(1, a, j), s.x(1, a + 4, j));
  ElementBlock cs = s.call();
  cs.INITFAIL = &f;
  ELMC20INI(cs, false);
  EXPECT_FALSE(f.failed());
  EXPECT_GT(s.vol[0], 8.0);
  // Inside out (also 9-12 and 17-20 exchanged: det J -1/8) and a NaN: error 251 of the
  // lowest element.
  for (bool nan : {false, true}) {
    Block d(4, 3);
    for (int e = 1; e <= 3; ++e) d.cube(e, 0.0, 1.0);
    for (int e : {2, 3})
      for (int a : {1, 2, 3, 4, 9, 10, 11, 12})
        for (int j = 1; j <= 3; ++j) std::swap(d.x(e, a, j), d.x(e, a + (a < 9 ? 4 : 8), j));
    if (nan) {
      d.cube(2, 0.0, 1.0);
      d.x(2, 17, 1) = std::numeric_limits<double>::quiet_NaN();
    }
    ElementBlock cd = d.call();
    InitFailure g;
    cd.INITFAIL = &g;
    ELMC20INI(cd, false);
    ASSERT_TRUE(g.failed());
    EXPECT_EQ(g.element, 2);
    EXPECT_EQ(g.nr, 251);
    EXPECT_TRUE(g.input);
    EXPECT_EQ(g.routine, "ELMC20INI");
    EXPECT_DOUBLE_EQ(d.vol[0], 8.000000715255759 / 8.0);
  }
}

// A block of 256 elements (BLOCK LENGTH 256): every volume, no overrun.
TEST_F(Hexa20Element, LongBlocksInitialiseCleanly) {
  Block b(256, 256);
  for (int e = 1; e <= 256; ++e) b.cube(e, 0.1 * e, 1.0, 0.05, unsigned(e));
  ElementBlock c = b.call();
  InitFailure f;
  c.INITFAIL = &f;
  ELMC20INI(c, true);
  EXPECT_FALSE(f.failed());
  for (int e = 0; e < 256; ++e) EXPECT_NEAR(b.vol[size_t(e)], 1.0, 0.2) << e;
  EXPECT_EQ(b.vol[256], -1.0);
}

TEST_F(Hexa20Element, StiffnessEigenvaluesAndInternalForces) {
  Block b(4, 3);
  b.cube(1, -1.0, 2.0);
  b.cube(2, 0.0, 1.0, 0.08, 3);
  b.cube(3, 2.0, 0.5, 0.03, 4);
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> ud(-1e-3, 1e-3);
  for (int e = 1; e <= 3; ++e)
    for (int a = 1; a <= 20; ++a)
      for (int j = 1; j <= 3; ++j) b.disp(e, a, j) = ud(rng);
  std::fill(b.ke.begin(), b.ke.end(), 9.0);
  ElementBlock c = b.call();
  EXPECT_FALSE(ELMC20STIF(c));
  EXPECT_FALSE(ELMC20RHS(c));
  for (int e = 1; e <= 3; ++e) {
    const std::vector<double> K = b.full(e);
    std::vector<double> ev = test::eigenvalues(K, 60);
    std::sort(ev.begin(), ev.end());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ev[size_t(i)], 0.0, 1e-12 * ev[59]) << e << " " << i;
    for (int i = 6; i < 60; ++i) EXPECT_GT(ev[size_t(i)], 1e-4 * ev[59]) << e << " " << i;
    // K u = RE(u) for U = 0; K r = 0 for a translation.
    for (int i = 1; i <= 60; ++i) {
      double ku = 0.0, kt = 0.0;
      for (int a = 1; a <= 20; ++a)
        for (int j = 1; j <= 3; ++j) {
          const double kij = K[size_t((i - 1) * 60 + 3 * (a - 1) + j - 1)];
          ku += kij * b.disp(e, a, j);
          kt += kij * (j == 2 ? 1.0 : 0.0);
        }
      EXPECT_NEAR(b.r(e, i), ku, 1e-13 * ev[59]) << e << " " << i;
      EXPECT_NEAR(kt, 0.0, 1e-12 * ev[59]) << e << " " << i;
    }
  }
  // Full rows of MXELFR (64: the first 60 of each row) hold the same matrix.
  vars::intVar("GLSTEUR:LSSODU") = 2;
  Block f(4, 3, 64, 59 * 64 + 60);
  f.xe = b.xe;
  ElementBlock cf = f.call();
  EXPECT_FALSE(ELMC20STIF(cf));
  for (int e = 1; e <= 3; ++e) {
    const std::vector<double> K = b.full(e);
    for (int i = 1; i <= 60; ++i)
      for (int k = 1; k <= 60; ++k) EXPECT_EQ(f.k(e, (i - 1) * 64 + k), K[size_t((i - 1) * 60 + k - 1)]) << i << " " << k;
  }
}

// u = A x on [-1, 1]^3, E = 1000, nu = 0.25: the patch stresses and strains at all 27
// points, shears stored xy, xz, yz; the forces of a constant stress balance.
TEST_F(Hexa20Element, AffineMotionGivesThePatchStresses) {
  vars::realVar("STOFFGB:HOOKE1") = 1000.0;
  vars::realVar("STOFFGB:HOOKE2") = 0.25;
  Block b(4, 2);
  b.cube(1, -1.0, 2.0);
  b.cube(2, 0.0, 1.0, 0.08, 6);
  b.affine(1, kA);
  b.affine(2, kA);
  // Half of the motion as the start displacement U, half as the increment DU.
  for (size_t i = 0; i < b.du.size(); ++i) b.u[i] = b.du[i] *= 0.5;
  std::fill(b.se.begin(), b.se.end(), 0.5);
  ElementBlock c = b.call();
  EXPECT_FALSE(ELMC20RHS(c));
  const double sig[6] = {7.0, 10.2, 13.8, 2.4, 4.0, 5.8};
  const double eps[6] = {0.001, 0.005, 0.0095, 0.006, 0.01, 0.0145};
  for (int e = 1; e <= 2; ++e)
    for (int p = 1; p <= 27; ++p)
      for (int w = 0; w < 6; ++w) {
        EXPECT_NEAR(b.state(e, p, w + 1), sig[w], 1e-12) << e << " " << p << " " << w;
        EXPECT_NEAR(b.state(e, p, w + 7), eps[w], 1e-15) << e << " " << p << " " << w;
      }
  for (int e = 1; e <= 2; ++e)
    for (int j = 1; j <= 3; ++j) {
      double s = 0.0;
      for (int a = 1; a <= 20; ++a) s += b.r(e, 3 * (a - 1) + j);
      EXPECT_NEAR(s, 0.0, 1e-12) << e << " " << j;
    }
  // On the reference cube the force of a face node is the traction's share: node 7's
  // x force is the integral of dN7/dX . sigma.
  double want[3] = {};
  for (int p = 1; p <= 27; ++p) {
    std::vector<double> detj;
    const std::vector<double> dn = shapeAt(b, p, detj);
    const double s[3][3] = {{7.0, 2.4, 4.0}, {2.4, 10.2, 5.8}, {4.0, 5.8, 13.8}};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) want[i] += hexa20::pointWeight(p) * detj[0] * dn[size_t(b.nv) * size_t(6 + 20 * k)] * s[k][i];
  }
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.r(1, 3 * 6 + i + 1), want[i], 1e-12) << i;
}

TEST_F(Hexa20Element, EmptyBlockLeavesZeros) {
  Block b(4, 0);
  std::fill(b.ke.begin(), b.ke.end(), 9.0);
  std::fill(b.re.begin(), b.re.end(), 9.0);
  ElementBlock c = b.call();
  EXPECT_FALSE(ELMC20STIF(c));
  EXPECT_FALSE(ELMC20RHS(c));
  for (double v : b.ke) EXPECT_EQ(v, 0.0);
  for (double v : b.re) EXPECT_EQ(v, 0.0);
}

// The group set-up of IHEXA3 asks for the room of its matrices and work columns.
TEST_F(Hexa20Element, GroupSizesTooSmallAreError112) {
  const ElementFamily* f = familyRecord(vars::intVar("ELEMTYP:IHEXA3").get());
  ASSERT_TRUE(f && f->groupSetup);
  const struct {
    int lssodu, lenelm, mxelfr, mxrwok;
    bool fails;
  } cases[] = {{1, 1830, 60, 493, false}, {1, 1829, 60, 493, true}, {1, 1830, 59, 493, true},
               {1, 1830, 60, 492, true},  {2, 59 * 64 + 60, 64, 493, false}, {2, 1830, 64, 493, true}};
  for (const auto& c : cases) {
    vars::intVar("GLSTEUR:LSSODU") = c.lssodu;
    vars::intVar("GLSTEUR:LENELM") = c.lenelm;
    vars::intVar("GLSTEUR:MXELFR") = c.mxelfr;
    vars::intVar("GLSTEUR:MXRWOK") = c.mxrwok;
    test::MessageFile msg;
    test::StopCapture cap;
    const int status = test::stopStatusOf([&] { f->groupSetup(1, 6); });
    EXPECT_EQ(status, c.fails ? 6 : -1) << c.lenelm << " " << c.mxelfr << " " << c.mxrwok;
    if (c.fails) EXPECT_NE(msg.text().find("ELMC20STIF"), std::string::npos) << msg.text();
  }
}

}  // namespace
