// The phases of the quadrilaterals IQUAD2 and IQUAD1: tangent against the residual, rigid
// rotation, repeatability, patch test, initialisation and the checks of group set-up.
#include "Element/quad4/quad4_element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Element/quad4/quad4_layout.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/hex_mesh.h"
#include "support/run_binary.h"
#include "support/steel_law.h"
#include "support/stop_capture.h"

using namespace kovran;
using quad4::nodal;

namespace {

constexpr double kE = 210000.0, kNu = 0.3;
constexpr int kAxi = 2, kPlane = 5;
constexpr int kLp = 18, kNpt = 4, kMxelfr = 12, kLenelm = 11 * kMxelfr + 12;

// NEL elements in a block of NV with their point records.
struct Block {
  int nv, nel;
  std::vector<double> xe, u, du, xc, xm, ke, re, wk, se, sd, th, vol;
  std::vector<int32_t> iw, gr = std::vector<int32_t>(21, 0), ipf = std::vector<int32_t>(kNpt, 0);
  Block(int n, int v)
      : nv(v), nel(n), xe(size_t(v) * 12), u(xe), du(xe), xc(xe), xm(xe), ke(size_t(v) * kLenelm),
        re(size_t(v) * kMxelfr), wk(size_t(v) * 400), se(size_t(n) * kNpt * kLp), sd(se.size()), th(size_t(n), 1.0),
        vol(size_t(n)), iw(size_t(v) * 2) {
    gr[2] = kNpt, gr[3] = 10, gr[4] = 4, gr[12] = 1;
    for (int e = 0; e < n; ++e)
      for (int p = 0; p < kNpt; ++p)
        for (int k : {5, 6, 7, 9, 10, 11}) se[size_t((e * kNpt + p) * kLp + k - 1)] = 1.0;
  }
  double& x(int e, int a, int j) { return xe[size_t(e - 1) + size_t(nv) * (nodal(a, j) - 1)]; }
  double& U(int e, int a, int j) { return u[size_t(e - 1) + size_t(nv) * (nodal(a, j) - 1)]; }
  double& dU(int e, int a, int j) { return du[size_t(e - 1) + size_t(nv) * (nodal(a, j) - 1)]; }
  double R(int e, int dof) const { return re[size_t(e - 1) + size_t(nv) * (dof - 1)]; }
  // Full rows of MXELFR (LSSODU 2) or packed.
  double K(int e, int r, int c, bool packed) const {
    const int col = packed ? quad4::packed(std::min(r, c), std::max(r, c)) : kMxelfr * (r - 1) + c;
    return ke[size_t(e - 1) + size_t(nv) * (col - 1)];
  }
  int model = 4;
  ElementBlock call() { return call(model); }
  ElementBlock call(int law) {
    for (size_t i = 0; i < xe.size(); ++i) xc[i] = xe[i] + u[i], xm[i] = xc[i] - 0.5 * du[i];
    ElementBlock b;
    b.XE = xe.data(), b.XC = xc.data(), b.XM = xm.data(), b.U = u.data(), b.DU = du.data(), b.NV = nv,
    b.KE = ke.data(), b.LENELM = kLenelm, b.MXELFR = kMxelfr, b.RE = re.data(), b.WK = wk.data(), b.MXRWOK = 400,
    b.IW = iw.data(), b.MXIWOK = 2, b.SE = se.data(), b.SD = sd.data(), b.TH = th.data(), b.VOL = vol.data(),
    b.IPF = ipf.data(), b.GR = GroupRecord(gr.data()), b.IEL1 = 1, b.NEL = nel, b.MODEL = law, b.NGP = kNpt,
    b.LP = kLp, b.IMODE = 2;
    return b;
  }
};

// A distorted quadrilateral, counter-clockwise from (r0, 0), about 1 x 1.
void distorted(Block& b, int e, double r0, double y0 = 0.0) {
  const double p[4][2] = {{1.1, 1.05}, {-0.05, 0.9}, {0.05, -0.1}, {0.95, 0.08}};
  for (int a = 1; a <= 4; ++a) b.x(e, a, 1) = r0 + p[a - 1][0], b.x(e, a, 2) = y0 + p[a - 1][1];
}

void setOption(int option) {
  vars::logVar("ELEMTYP:FULRED") = option == 3;
  vars::logVar("ELEMTYP:SELRED") = option == 2;
  vars::logVar("ELEMTYP:MDILAT") = option == 1;
  vars::intVar("ELEMTYP:CDILAT") = option == 1 ? 1 : 0;
}

class Quad4Element : public ::testing::Test {
 protected:
  test::TempDir dir;
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    test::steelLaw(kE, kNu);
    vars::intVar("STOFFGB:SYMFLA") = 0;
    vars::intVar("GLSTEUR:LSSODU") = 2;
    vars::logVar("ENGFLG") = false;
    vars::intVar("ITEI") = 2;
    vars::intVar("KONTAKT:ITEIK") = 1;
    vars::realVar("STOFFGB:SKALD1") = 1.0;
    setIstop(false);
    rio::close(7);
    rio::close(96);
    ASSERT_EQ(rio::open({7, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({96, (dir / "run.out").string(), rio::Status::Replace}), 0);
  }
  void TearDown() override {
    setOption(0);
    rio::close(7);
    rio::close(96);
  }
};

// Central differences of the residual over U (DU moving with U) against the tangent,
// relative to the largest entry; packed storage holds the symmetric part (the law's
// tangent symmetrised).
double tangentMismatch(Block& b, int type, bool packed = false) {
  EXPECT_FALSE(ELMRRS(b.call(), type));
  const std::vector<double> sd0 = b.sd;
  EXPECT_FALSE(ELMARS(b.call(), type));
  EXPECT_EQ(b.sd, sd0);
  double kmax = 0, diff = 0;
  for (int r = 1; r <= 12; ++r)
    for (int c = 1; c <= 12; ++c) kmax = std::max(kmax, std::abs(b.K(1, r, c, packed)));
  const double h = 1e-7;
  double fd[12][12] = {};
  for (int a = 1; a <= 4; ++a)
    for (int j = 1; j <= 2; ++j) {
      const int c = quad4::solverDof(a, j);
      double rp[12], rm[12];
      b.U(1, a, j) += h, b.dU(1, a, j) += h;
      EXPECT_FALSE(ELMRRS(b.call(), type));
      for (int r = 1; r <= 12; ++r) rp[r - 1] = b.R(1, r);
      b.U(1, a, j) -= 2 * h, b.dU(1, a, j) -= 2 * h;
      EXPECT_FALSE(ELMRRS(b.call(), type));
      for (int r = 1; r <= 12; ++r) rm[r - 1] = b.R(1, r);
      b.U(1, a, j) += h, b.dU(1, a, j) += h;
      for (int r = 1; r <= 12; ++r) fd[r - 1][c - 1] = (rp[r - 1] - rm[r - 1]) / (2 * h);
    }
  for (int r = 1; r <= 12; ++r)
    for (int c = 1; c <= 12; ++c) {
      if (r % 3 == 0 || c % 3 == 0) continue;
      const double want = packed ? 0.5 * (fd[r - 1][c - 1] + fd[c - 1][r - 1]) : fd[r - 1][c - 1];
      diff = std::max(diff, std::abs(want - b.K(1, r, c, packed)));
    }
  return diff / kmax;
}

// A general displacement of size S (the increment is 0.6 of the total).
void generalMotion(Block& b, double s) {
  const double d[4][2] = {{0.8, -0.3}, {-0.2, 0.5}, {0.1, -0.6}, {0.7, 0.4}};
  for (int a = 1; a <= 4; ++a)
    for (int j = 1; j <= 2; ++j) {
      b.U(1, a, j) = s * d[a - 1][j - 1];
      b.dU(1, a, j) = 0.6 * b.U(1, a, j);
    }
}

}  // namespace

TEST_F(Quad4Element, TangentIsTheDerivativeOfTheResidual) {
  for (int type : {kAxi, kPlane})
    for (int option = 0; option <= 3; ++option)
      for (int model : {4, 5})
        for (double s : {2e-5, 2e-2}) {
          setOption(option);
          Block b(1, 2);
          distorted(b, 1, 2.0);
          generalMotion(b, s);
          b.model = model;
          const double tol = s < 1e-3 ? 1e-6 : 1e-5;
          EXPECT_LT(tangentMismatch(b, type), tol)
              << "type " << type << " option " << option << " model " << model << " size " << s;
          if (s > 1e-3) {
            // The larger motion has flowed: some history changed.
            bool plastic = false;
            for (int k = 9; k <= 18; ++k) plastic = plastic || b.sd[size_t(k - 1)] != 0.0;
            EXPECT_TRUE(plastic) << type << " " << option;
          }
        }
}

TEST_F(Quad4Element, PackedStorageHoldsTheSymmetricTangent) {
  vars::intVar("GLSTEUR:LSSODU") = 1;
  vars::intVar("STOFFGB:SYMFLA") = 1;
  for (int option : {0, 3}) {
    setOption(option);
    Block b(1, 2);
    distorted(b, 1, 2.0);
    generalMotion(b, 2e-5);
    EXPECT_LT(tangentMismatch(b, kPlane, true), 1e-6) << option;
    for (int a = 1; a <= 4; ++a) EXPECT_EQ(b.K(1, 3 * a, 3 * a, true), 1.0);
  }
}

TEST_F(Quad4Element, RigidRotationGivesNoStrainStressOrForce) {
  for (int option = 0; option <= 3; ++option) {
    setOption(option);
    Block b(1, 2);
    distorted(b, 1, 2.0);
    for (int a = 1; a <= 4; ++a) {
      const double x = b.x(1, a, 1), y = b.x(1, a, 2);
      b.U(1, a, 1) = b.dU(1, a, 1) = -y - x;
      b.U(1, a, 2) = b.dU(1, a, 2) = x - y;
    }
    ASSERT_FALSE(ELMRRS(b.call(), kPlane));
    double rmax = 0.0;
    for (int r = 1; r <= 12; ++r) rmax = std::max(rmax, std::abs(b.R(1, r)));
    EXPECT_LT(rmax, 1e-9) << option;
    const int records = option == 3 ? 1 : kNpt;
    for (int p = 0; p < records; ++p)
      for (int k = 1; k <= 8; ++k)
        EXPECT_NEAR(b.sd[size_t(p * kLp + k - 1)], 0.0, k <= 4 ? 1e-14 * kE : 1e-14) << option << " " << k;
  }
}

TEST_F(Quad4Element, RepeatedResidualCallsGiveTheSameBits) {
  for (int option = 0; option <= 3; ++option) {
    setOption(option);
    Block b(2, 4);
    distorted(b, 1, 2.0);
    distorted(b, 2, 3.0, 1.0);
    generalMotion(b, 2e-2);
    ASSERT_FALSE(ELMRRS(b.call(), kAxi));
    const std::vector<double> sd = b.sd, re = b.re;
    ASSERT_FALSE(ELMRRS(b.call(), kAxi));
    EXPECT_EQ(b.sd, sd);
    EXPECT_EQ(b.re, re);
    // Rows beyond NEL are not touched; positions 3, 6, 9, 12 are zero.
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(b.R(3, r), 0.0);
    for (int a = 1; a <= 4; ++a) EXPECT_EQ(b.R(1, 3 * a), 0.0);
    // With one-point integration every record of an element carries the centre's change.
    if (option == 3)
      for (int p = 1; p < kNpt; ++p)
        for (int k = 0; k < kLp; ++k) EXPECT_EQ(b.sd[size_t(p * kLp + k)], b.sd[size_t(k)]);
  }
}

// A distorted 2 x 2 patch on a linear field: the same strain at every point, no force at
// the inner node.
TEST_F(Quad4Element, PatchOfFourDistortedElementsPassesOnALinearField) {
  int nn = 0;
  const auto el = test::quadElements(2, 2, nn);
  double X[9][2];
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) X[i + 3 * j][0] = 1.0 + i, X[i + 3 * j][1] = j;
  // Distorted, and a patch of rectangles of unequal sizes: the axisymmetric centre-point
  // forms (options 2, 3) weight the centre by its radius, which balances the inner node
  // on rectangles only.
  double Xd[9][2], Xr[9][2];
  std::copy(&X[0][0], &X[0][0] + 18, &Xd[0][0]);
  std::copy(&X[0][0], &X[0][0] + 18, &Xr[0][0]);
  Xd[4][0] += 0.23, Xd[4][1] += -0.17;  // the inner node
  Xd[1][0] += 0.12, Xd[7][0] -= 0.09, Xd[3][1] += 0.11;
  for (int k : {1, 4, 7}) Xr[k][0] += 0.23;
  for (int k : {3, 4, 5}) Xr[k][1] -= 0.17;
  const double c = 1e-4, d = -0.6e-4;
  for (int type : {kAxi, kPlane})
    for (int option = 0; option <= 3; ++option) {
      setOption(option);
      const bool rect = type == kAxi && option >= 2;
      for (int n = 0; n < 9; ++n)
        for (int j = 0; j < 2; ++j) X[n][j] = rect ? Xr[n][j] : Xd[n][j];
      Block b(4, 4);
      for (int e = 0; e < 4; ++e)
        for (int a = 1; a <= 4; ++a) {
          const int n = el[size_t(e)][size_t(a - 1)] - 1;
          b.x(e + 1, a, 1) = X[n][0], b.x(e + 1, a, 2) = X[n][1];
          b.U(e + 1, a, 1) = b.dU(e + 1, a, 1) = c * X[n][0];
          b.U(e + 1, a, 2) = b.dU(e + 1, a, 2) = d * X[n][1];
        }
      ASSERT_FALSE(ELMRRS(b.call(), type));
      const int records = option == 3 ? 1 : kNpt;
      const double c11 = b.sd[4];
      for (int e = 0; e < 4; ++e)
        for (int p = 0; p < records; ++p) {
          const size_t r = size_t((e * kNpt + p) * kLp);
          EXPECT_NEAR(b.sd[r + 4], c11, 1e-12 * std::abs(c11)) << type << " " << option;
          EXPECT_NEAR(b.sd[r + 6], type == kAxi ? c11 : 0.0, 1e-12 * std::abs(c11)) << type << " " << option;
          EXPECT_NEAR(b.sd[r], b.sd[0], 1e-9 * std::abs(b.sd[0]));
        }
      double inner[2] = {0, 0}, scale = 0;
      for (int e = 0; e < 4; ++e)
        for (int a = 1; a <= 4; ++a) {
          for (int j = 1; j <= 2; ++j) scale = std::max(scale, std::abs(b.R(e + 1, quad4::solverDof(a, j))));
          if (el[size_t(e)][size_t(a - 1)] != 5) continue;
          for (int j = 1; j <= 2; ++j) inner[j - 1] += b.R(e + 1, quad4::solverDof(a, j));
        }
      EXPECT_LT(std::abs(inner[0]), 1e-10 * scale) << "type " << type << " option " << option;
      EXPECT_LT(std::abs(inner[1]), 1e-10 * scale) << "type " << type << " option " << option;
    }
}

TEST_F(Quad4Element, InitialisationWritesRecordsFlagsAndVolumes) {
  Block b(1, 2);
  for (int a = 1; a <= 4; ++a)
    b.x(1, a, 1) = 2.0 + (quad4::kNodeXi[a - 1] + 1) / 2, b.x(1, a, 2) = (quad4::kNodeEta[a - 1] + 1) / 2;
  std::fill(b.se.begin(), b.se.end(), 0.0);
  InitFailure f;
  ElementBlock eb = b.call();
  eb.INITFAIL = &f;
  ELMIRS(eb, kAxi);
  EXPECT_FALSE(f.failed());
  for (int p = 0; p < kNpt; ++p)
    for (int k = 1; k <= kLp; ++k) {
      const bool one = k == 5 || k == 6 || k == 7 || k == 9 || k == 10 || k == 11;
      EXPECT_EQ(b.se[size_t(p * kLp + k - 1)], one ? 1.0 : 0.0);
    }
  for (int p = 0; p < kNpt; ++p) EXPECT_EQ(b.ipf[size_t(p)], 5);
  EXPECT_NEAR(b.vol[0], 2.0 * M_PI * 2.5, 1e-12);
  ELMIRS(eb, kPlane);
  EXPECT_NEAR(b.vol[0], 1.0, 1e-12);
}

TEST_F(Quad4Element, InitialisationRefusesDegenerateElementsAndOtherLaws) {
  struct Case {
    const char* what;
    int type, model;
    double shift;  // x of node 1 moved: 0 sound, large folds the element
    double r0;
    int nr;
  };
  const Case cases[] = {{"sound", kAxi, 4, 0.0, 2.0, 0},       {"folded", kPlane, 4, -3.0, 2.0, 49},
                        {"on the axis", kAxi, 4, 0.0, -1.0, 49}, {"model 6", kPlane, 6, 0.0, 2.0, 47},
                        {"collapsed", kPlane, 4, -1.0, 2.0, 49}};
  for (const Case& k : cases) {
    Block b(1, 2);
    for (int a = 1; a <= 4; ++a)
      b.x(1, a, 1) = k.r0 + (quad4::kNodeXi[a - 1] + 1) / 2, b.x(1, a, 2) = (quad4::kNodeEta[a - 1] + 1) / 2;
    b.x(1, 1, 1) += k.shift;
    if (k.shift == -1.0) b.x(1, 1, 2) = 0.0;  // node 1 onto node 4
    InitFailure f;
    ElementBlock eb = b.call(k.model);
    eb.INITFAIL = &f;
    ELMIRS(eb, k.type);
    EXPECT_EQ(f.failed() ? f.nr : 0, k.nr) << k.what;
  }
}

TEST_F(Quad4Element, UnsoundConfigurationFailsThePhaseWithAWarning) {
  for (int option = 0; option <= 2; ++option) {
    setOption(option);
    Block b(1, 2);
    distorted(b, 1, 2.0);
    // Node 1 pushed through the opposite side: the current det J changes sign.
    b.U(1, 1, 1) = b.dU(1, 1, 1) = -1.5;
    b.U(1, 1, 2) = b.dU(1, 1, 2) = -1.5;
    EXPECT_TRUE(ELMRRS(b.call(), kPlane)) << option;
    if (option > 0) EXPECT_TRUE(ELMARS(b.call(), kPlane)) << option;
    // Through the axis.
    Block c(1, 2);
    distorted(c, 1, 0.5);
    for (int a = 1; a <= 4; ++a) c.U(1, a, 1) = c.dU(1, a, 1) = -2.0;
    EXPECT_TRUE(ELMRRS(c.call(), kAxi)) << option;
    for (double v : c.re) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST_F(Quad4Element, WorkSizesAreCheckedAtGroupSetUp) {
  struct Case {
    int lssodu, model, lenelm, mxelfr, mxrwok;
    int status;  // -1: accepted
  };
  const Case cases[] = {{1, 4, 78, 12, 400, -1},  {1, 4, 77, 12, 400, 1},  {1, 4, 78, 11, 400, 1},
                        {1, 4, 78, 12, 399, 1},   {2, 5, 144, 12, 400, -1}, {2, 5, 143, 12, 400, 1},
                        {2, 4, 177, 15, 400, -1}, {1, 6, 78, 12, 400, 1}};
  for (const Case& k : cases) {
    vars::intVar("GLSTEUR:LSSODU") = k.lssodu;
    const int status = test::stopStatusOf([&] { checkQuadGroup(k.model, k.lenelm, k.mxelfr, k.mxrwok); });
    EXPECT_EQ(status == -1, k.status == -1) << k.lenelm << " " << k.mxelfr << " " << k.mxrwok;
  }
  const std::string msg = dir.read("msg.inf");
  EXPECT_NE(msg.find(" The dimension to extent the force vector of the element"), std::string::npos);
  EXPECT_NE(msg.find(" is too small. Required is <NCRBB> = 12"), std::string::npos);
  EXPECT_NE(msg.find(" Right now, the 2d-element can only be used"), std::string::npos);
}

// The law's records are built whole: what the work area held before does not reach them.
TEST_F(Quad4Element, LawAdaptersDoNotDependOnTheWorkArea) {
  for (int option : {0, 2}) {
    setOption(option);
    Block b(1, 2);
    distorted(b, 1, 2.0);
    generalMotion(b, 2e-2);
    ASSERT_FALSE(ELMRRS(b.call(), kAxi));
    ASSERT_FALSE(ELMARS(b.call(), kAxi));
    const std::vector<double> sd = b.sd, re = b.re, ke = b.ke;
    std::fill(b.wk.begin(), b.wk.end(), std::nan(""));
    ASSERT_FALSE(ELMRRS(b.call(), kAxi));
    ASSERT_FALSE(ELMARS(b.call(), kAxi));
    EXPECT_EQ(b.sd, sd) << option;
    EXPECT_EQ(b.re, re) << option;
    EXPECT_EQ(b.ke, ke) << option;
  }
}
