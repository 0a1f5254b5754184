// The nonlinear eight-node element IHEXA1: tangent, closed-form tension, repeatability.
#include "Element/hexa8/hexa8_nonlinear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Element/hexa8/hexa8_element.h"
#include "Element/hexa8/hexa8_layout.h"
#include "Element/hexa8/hexa8_strains.h"
#include "Input/materials/material_store.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/distortional_record.h"
#include "support/hex_mesh.h"
#include "support/kinematic_point.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;
using hexa8::nodal;

namespace {

constexpr double kE = 210000.0, kNu = 0.3;
constexpr double kA1 = 3.981e9, kA2 = 8.101e11, kA3 = 0.227572209;
constexpr int NV = 2;

// One element (row 1 of a block of NV) with its state for NLAGE layers.
struct One {
  int nlage, ngp, lp = 22;
  std::vector<double> xe = std::vector<double>(NV * 24), u = xe, du = xe, ke = std::vector<double>(NV * 600),
                      re = std::vector<double>(NV * 24), wk = std::vector<double>(NV * 600), se, sd,
                      xc = xe, xm = xe;
  std::vector<int32_t> iw = std::vector<int32_t>(NV * 2), gr = std::vector<int32_t>(20, 0);
  int model = 4;
  std::vector<double> param;  // the model's record (models 1 and 2)
  explicit One(int layers, int recordLength = 22)
      : nlage(layers), ngp(4 * layers), lp(recordLength), se(size_t(ngp) * size_t(recordLength)), sd(se.size()) {
    gr[2] = 4, gr[3] = lp, gr[4] = 0, gr[12] = nlage;
    for (int g = 0; g < ngp; ++g)
      for (int k : {7, 8, 9, 13, 14, 15}) se[size_t(g * lp + k - 1)] = 1.0;
    for (int a = 1; a <= 8; ++a) {
      x(a, 1) = (hexa8::kNodeXi[a - 1] + 1) / 2;
      x(a, 2) = (hexa8::kNodeEta[a - 1] + 1) / 2;
      x(a, 3) = (hexa8::kNodeZeta[a - 1] + 1) / 2;
    }
  }
  double& x(int a, int j) { return xe[size_t(NV) * (nodal(a, j) - 1)]; }
  double& U(int a, int j) { return u[size_t(NV) * (nodal(a, j) - 1)]; }
  double& dU(int a, int j) { return du[size_t(NV) * (nodal(a, j) - 1)]; }
  double R(int dof) const { return re[size_t(NV) * (dof - 1)]; }
  bool fullK = false;  // SYMFLA 0: full 24 x 24 during the point loop
  bool rows = false;   // LSSODU 2: full rows of MXELFR (24) afterwards
  double K(int r, int c) const {
    if (rows) return ke[size_t(NV) * (24 * (r - 1) + c - 1)];
    if (fullK) return ke[size_t(NV) * (hexa8::full(r, c, 24) - 1)];
    return ke[size_t(NV) * (hexa8::packed(std::min(r, c), std::max(r, c)) - 1)];
  }
  ElementBlock call() {
    for (size_t i = 0; i < xe.size(); ++i) xc[i] = xe[i] + u[i], xm[i] = xc[i] - 0.5 * du[i];
    ElementBlock b;
    b.XC = xc.data(), b.XM = xm.data();
    b.XE = xe.data(), b.U = u.data(), b.DU = du.data(), b.NV = NV, b.KE = ke.data(), b.LENELM = 600,
    b.MXELFR = 24, b.RE = re.data(), b.WK = wk.data(), b.MXRWOK = 600, b.IW = iw.data(), b.MXIWOK = 2,
    b.SE = se.data(), b.SD = sd.data(), b.GR = GroupRecord(gr.data()), b.IEL1 = 1, b.NEL = 1, b.MODEL = model;
    b.PARAM = param.empty() ? nullptr : param.data();
    return b;
  }
};

class Hexa8Nonlinear : public ::testing::Test {
 protected:
  test::TempDir dir;
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    vars::realVar("STOFFGB:HOOKE1") = kE;
    vars::realVar("STOFFGB:HOOKE2") = kNu;
    vars::intVar("STOFFGB:SYMFLA") = 1;
    vars::intVar("GLSTEUR:LSSODU") = 1;
    vars::intVar("ISOMST") = 1;
    vars::realVar("MATLIB:A1") = kA1;
    vars::realVar("MATLIB:A2") = kA2;
    vars::realVar("MATLIB:A3") = kA3;
    vars::logVar("ENGFLG") = false;
    vars::realVar("FTOL") = 1e-5;
    vars::intVar("ITEI") = 1;
    vars::intVar("KONTAKT:ITEIK") = 0;
    vars::realVar("STOFFGB:SKALD1") = 1.0;  // plastic weight 1 in the first iteration
    setIstop(false);
    rio::close(7);
    rio::close(96);
    ASSERT_EQ(rio::open({7, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({96, (dir / "run.out").string(), rio::Status::Replace}), 0);
  }
  void TearDown() override {
    rio::close(7);
    rio::close(96);
  }
};

// Closed form of homogeneous uniaxial tension: eps_p + s/E = ln(lambda), s = sigma_y(eps_p),
// nominal stress P = s exp(2 s / E) / lambda.
double closedFormP(double lam) {
  auto sy = [](double ep) { return std::pow(kA1 + kA2 * ep, kA3); };
  double ep = 0.0;
  for (int it = 0; it < 100; ++it) {
    const double f = ep + sy(ep) / kE - std::log(lam);
    const double df = 1.0 + kA3 * kA2 * std::pow(kA1 + kA2 * ep, kA3 - 1) / kE;
    ep -= f / df;
    if (ep < 0) ep = 0;
  }
  const double s = sy(ep);
  return s * std::exp(2 * s / kE) / lam;
}

// Homogeneous stretch lam along x with lateral stretch lt, from the virgin state.
void stretch(One& o, double lam, double lt) {
  for (int a = 1; a <= 8; ++a) {
    o.U(a, 1) = o.dU(a, 1) = (lam - 1) * o.x(a, 1);
    o.U(a, 2) = o.dU(a, 2) = (lt - 1) * o.x(a, 2);
    o.U(a, 3) = o.dU(a, 3) = (lt - 1) * o.x(a, 3);
  }
}
double faceForce(const One& o, int j) {  // sum of RE in direction j over the face x_j = 1
  double f = 0;
  for (int a = 1; a <= 8; ++a) {
    const double side = j == 1 ? hexa8::kNodeXi[a - 1] : j == 2 ? hexa8::kNodeEta[a - 1] : hexa8::kNodeZeta[a - 1];
    if (side > 0) f += o.R(hexa8::dof(a, j));
  }
  return f;
}

// The element modes: standard, B-bar with the centre matrix, B-bar with the averaged one.
enum class Mode { Standard, Selred, Cdilat };
const char* setMode(Mode m) {
  vars::logVar("ELEMTYP:SELRED") = m == Mode::Selred;
  vars::intVar("ELEMTYP:CDILAT") = m == Mode::Cdilat ? 1 : 0;
  return m == Mode::Standard ? "standard" : m == Mode::Selred ? "SELRED" : "CDILAT";
}
constexpr Mode kModes[] = {Mode::Standard, Mode::Selred, Mode::Cdilat};

TEST_F(Hexa8Nonlinear, UniaxialTensionFollowsTheClosedForm) {
  EXPECT_NEAR(closedFormP(1.1), 276.14, 0.005);
  EXPECT_NEAR(closedFormP(1.2), 292.31, 0.005);
  EXPECT_NEAR(closedFormP(1.5), 280.02, 0.005);
  for (Mode mode : kModes)
  for (int nlage = 1; nlage <= 3; ++nlage)
    for (double lam : {1.1, 1.2, 1.5}) {
      setMode(mode);
      One o(nlage);
      // Secant iteration on the lateral stretch: no lateral force.
      double l0 = 1.0 / std::sqrt(lam), l1 = l0 * 1.001;
      auto lateral = [&](double lt) {
        stretch(o, lam, lt);
        EXPECT_FALSE(VRESNL(o.call()));
        return faceForce(o, 2);
      };
      double f0 = lateral(l0), f1 = lateral(l1);
      for (int it = 0; it < 40 && std::abs(f1) > 1e-11 * 300; ++it) {
        const double l2 = l1 - f1 * (l1 - l0) / (f1 - f0);
        l0 = l1, f0 = f1, l1 = l2, f1 = lateral(l1);
      }
      EXPECT_NEAR(faceForce(o, 3), 0.0, 1e-8);
      const double p = faceForce(o, 1);
      EXPECT_NEAR(p / closedFormP(lam), 1.0, 1e-5) << setMode(mode) << " NLAGE " << nlage << " lambda " << lam;
    }
}

// Central differences of the residual over U (DU moving with U) against the tangent.
double tangentMismatch(One& o) {
  const std::vector<double> se0 = o.se;
  EXPECT_FALSE(VRESNL(o.call()));
  const std::vector<double> sd0 = o.sd;
  EXPECT_FALSE(VSTFNL(o.call()));
  EXPECT_EQ(o.se, se0);  // the stiffness writes neither SE nor SD
  EXPECT_EQ(o.sd, sd0);
  double kmax = 0, diff = 0;
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 24; ++c) kmax = std::max(kmax, std::abs(o.K(r, c)));
  const double h = 1e-7;
  for (int c = 1; c <= 24; ++c) {
    const int a = (c - 1) / 3 + 1, j = (c - 1) % 3 + 1;
    std::vector<double> rp(24), rm(24);
    o.U(a, j) += h, o.dU(a, j) += h;
    EXPECT_FALSE(VRESNL(o.call()));
    for (int r = 1; r <= 24; ++r) rp[size_t(r - 1)] = o.R(r);
    o.U(a, j) -= 2 * h, o.dU(a, j) -= 2 * h;
    EXPECT_FALSE(VRESNL(o.call()));
    for (int r = 1; r <= 24; ++r) rm[size_t(r - 1)] = o.R(r);
    o.U(a, j) += h, o.dU(a, j) += h;
    for (int r = 1; r <= 24; ++r) diff = std::max(diff, std::abs((rp[size_t(r - 1)] - rm[size_t(r - 1)]) / (2 * h) - o.K(r, c)));
  }
  return diff / kmax;
}

void distort(One& o, double lam, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-0.1, 0.1);
  for (int a = 1; a <= 8; ++a)
    for (int j = 1; j <= 3; ++j) o.x(a, j) += u(rng);
  stretch(o, lam, 1.0 / std::sqrt(lam));
  for (int a = 1; a <= 8; ++a)
    for (int j = 1; j <= 3; ++j) {
      const double p = 0.01 * u(rng);
      o.U(a, j) += p, o.dU(a, j) += p;
    }
}

TEST_F(Hexa8Nonlinear, TangentMatchesDifferencesOfTheResidual) {
  vars::logVar("ENGFLG") = true;
  vars::realVar("FTOL") = 1e10;  // elastic
  for (int nlage : {1, 2}) {
    One o(nlage);
    distort(o, 1.05, 3);
    EXPECT_LE(tangentMismatch(o), 1e-6) << "elastic, NLAGE " << nlage;
  }
  // Plastic, weight 1, the unsymmetric consistent tangent in full storage: the derivative
  // of the residual at stretches of 1 %, 5 % and 20 %; SYMFLA 0, or the unsymmetric solve
  // (LSSODU 2), whose full rows keep the whole tangent also under SYMFLA 1. Packed, SYMFLA
  // 1 gives the symmetric part, which is not the derivative.
  vars::realVar("FTOL") = 1e-12;  // a converged return, so the differences see the exact update
  for (auto [lssodu, symfla] : {std::pair{1, 0}, {2, 1}, {1, 1}}) {
    vars::intVar("GLSTEUR:LSSODU") = lssodu;
    vars::intVar("STOFFGB:SYMFLA") = symfla;
    for (double lam : {1.01, 1.05, 1.2}) {
      One p(2);
      p.fullK = symfla == 0 || lssodu == 2;
      p.rows = lssodu == 2;
      distort(p, lam, 5);
      const double m = tangentMismatch(p);
      EXPECT_GT(p.sd[21], 0.0);  // the point yielded
      std::printf("tangent mismatch (standard, plastic, stretch %g, LSSODU %d, SYMFLA %d): %.2e\n", lam, lssodu,
                  symfla, m);
      if (p.fullK)
        EXPECT_LE(m, 1e-6) << "plastic, stretch " << lam << ", LSSODU " << lssodu;
      else
        EXPECT_GT(m, 1e-4) << "plastic, stretch " << lam;
    }
  }
  vars::intVar("GLSTEUR:LSSODU") = 1;
}

// B-bar: the tangent is the derivative of the residual, whose strain is linearised at
// mid-increment with the dilatation operator of that configuration and whose forces are
// taken at the current one (unsymmetric, so in full storage): elastic and plastic.
TEST_F(Hexa8Nonlinear, BbarTangentMatchesDifferencesOfTheResidual) {
  vars::intVar("STOFFGB:SYMFLA") = 0;
  for (Mode mode : {Mode::Selred, Mode::Cdilat}) {
    const char* name = setMode(mode);
    vars::logVar("ENGFLG") = true;
    vars::realVar("FTOL") = 1e10;  // elastic
    One o(2);
    o.fullK = true;
    distort(o, 1.05, 3);
    const double m = tangentMismatch(o);
    std::printf("B-bar tangent mismatch (%s, elastic, 5 %% increment): %.2e\n", name, m);
    EXPECT_LE(m, 1e-6) << name;
    vars::logVar("ENGFLG") = false;
    vars::realVar("FTOL") = 1e-12;
    for (double lam : {1.01, 1.05, 1.2}) {
      One p(2);
      p.fullK = true;
      distort(p, lam, 5);
      const double mp = tangentMismatch(p);
      EXPECT_GT(p.sd[21], 0.0);
      std::printf("B-bar tangent mismatch (%s, plastic, stretch %g): %.2e\n", name, lam, mp);
      EXPECT_LE(mp, 1e-6) << name << " plastic, stretch " << lam;
    }
    // The unsymmetric solve's full rows under SYMFLA 1: the same derivative.
    vars::intVar("GLSTEUR:LSSODU") = 2;
    vars::intVar("STOFFGB:SYMFLA") = 1;
    One q(2);
    q.fullK = q.rows = true;
    distort(q, 1.05, 5);
    EXPECT_LE(tangentMismatch(q), 1e-6) << name << " full rows";
    vars::intVar("GLSTEUR:LSSODU") = 1;
    vars::intVar("STOFFGB:SYMFLA") = 0;
  }
}

// The second increment of a plastic history: the point records hold the accepted state
// of a first increment (SE + SD, stress and plastic history), the displacements its total;
// a further stretch with a distortion. Every mode's tangent is the derivative of the
// residual there too (the stress of the start state enters the B-bar forces and their
// derivative), and at the increment's start (DU = 0, first iteration) the tangent of
// continued loading is the forward difference along that stretch.
TEST_F(Hexa8Nonlinear, TangentMatchesDifferencesInTheSecondIncrement) {
  vars::intVar("STOFFGB:SYMFLA") = 0;
  vars::logVar("ENGFLG") = false;
  vars::realVar("FTOL") = 1e-12;
  for (Mode mode : kModes) {
    const char* name = setMode(mode);
    for (double lam : {1.01, 1.05}) {
      One p(2);
      p.fullK = true;
      distort(p, lam, 5);
      ASSERT_FALSE(VRESNL(p.call()));
      for (size_t i = 0; i < p.se.size(); ++i) p.se[i] += p.sd[i];
      std::mt19937 rng(11);
      std::uniform_real_distribution<double> u(-1.0, 1.0);
      for (int a = 1; a <= 8; ++a)
        for (int j = 1; j <= 3; ++j) {
          const double d = (j == 1 ? 0.01 * p.x(a, 1) : -0.005 * p.x(a, j)) + 0.001 * u(rng);
          p.dU(a, j) = d;
          p.U(a, j) += d;
        }
      const double m = tangentMismatch(p);
      EXPECT_GT(p.sd[21], 0.0) << name;
      std::printf("tangent mismatch (%s, second increment after a stretch of %g): %.2e\n", name, lam, m);
      EXPECT_LE(m, 1e-6) << name << " after a stretch of " << lam;
      // At the start of the increment (DU = 0): the tangent of continued loading against the
      // forward difference along the further stretch D.
      std::vector<double> d = p.du;
      for (size_t i = 0; i < d.size(); ++i) p.u[i] -= d[i], p.du[i] = 0.0;
      ASSERT_FALSE(VRESNL(p.call()));
      std::vector<double> r0(24);
      for (int r = 1; r <= 24; ++r) r0[size_t(r - 1)] = p.R(r);
      vars::intVar("KONTAKT:ITEIK") = 1;  // the first iteration of the increment
      ASSERT_FALSE(VSTFNL(p.call()));
      vars::intVar("KONTAKT:ITEIK") = 0;
      std::vector<double> kd(24, 0.0);
      for (int r = 1; r <= 24; ++r)
        for (int c = 1; c <= 24; ++c) {
          const int a = (c - 1) / 3 + 1, j = (c - 1) % 3 + 1;
          kd[size_t(r - 1)] += p.K(r, c) * d[size_t(NV) * (nodal(a, j) - 1)];
        }
      const double h = 1e-6;
      for (size_t i = 0; i < d.size(); ++i) p.u[i] += h * d[i], p.du[i] = h * d[i];
      ASSERT_FALSE(VRESNL(p.call()));
      double err = 0, big = 0;
      for (int r = 1; r <= 24; ++r) {
        err = std::max(err, std::abs((p.R(r) - r0[size_t(r - 1)]) / h - kd[size_t(r - 1)]));
        big = std::max(big, std::abs(kd[size_t(r - 1)]));
      }
      std::printf("start tangent along the stretch (%s, after %g): %.2e\n", name, lam, err / big);
      EXPECT_LE(err / big, 1e-4) << name << " at the start, after a stretch of " << lam;  // O(h) of the difference
    }
  }
}

TEST_F(Hexa8Nonlinear, FullStorageCarriesTheLayerWeight) {
  vars::logVar("ENGFLG") = true;
  vars::realVar("FTOL") = 1e10;  // elastic: the same tangent in both forms
  One o(1);  // one layer: weight 2
  distort(o, 1.1, 9);
  ASSERT_FALSE(VRESNL(o.call()));
  ASSERT_FALSE(VSTFNL(o.call()));
  const std::vector<double> packed = o.ke;
  vars::intVar("STOFFGB:SYMFLA") = 0;
  ASSERT_FALSE(VSTFNL(o.call()));
  for (int c = 1; c <= 24; ++c)
    for (int r = 1; r <= c; ++r) {
      const double full = o.ke[size_t(NV) * (hexa8::full(r, c, 24) - 1)];
      const double pk = packed[size_t(NV) * (hexa8::packed(r, c) - 1)];
      EXPECT_NEAR(full, pk, 1e-9 * (1 + std::abs(pk))) << r << " " << c;
    }
}

TEST_F(Hexa8Nonlinear, ResidualCallsRewriteTheIncrementFromTheStartState) {
  One o(2);
  distort(o, 1.2, 13);
  ASSERT_FALSE(VRESNL(o.call()));
  const auto sd1 = o.sd, re1 = o.re;
  ASSERT_FALSE(VRESNL(o.call()));
  EXPECT_EQ(o.sd, sd1);
  EXPECT_EQ(o.re, re1);
  // No increment: SD(7-12) zero and no stress change from an unloaded start.
  One z(1);
  ASSERT_FALSE(VRESNL(z.call()));
  for (int g = 0; g < z.ngp; ++g)
    for (int k = 0; k < 12; ++k) EXPECT_EQ(z.sd[size_t(g * 22 + k)], 0.0);
}

TEST_F(Hexa8Nonlinear, GreenStrainOfARigidRotationIsZero) {
  for (Mode mode : kModes) {
  SCOPED_TRACE(setMode(mode));
  One o(1);
  const double c = std::cos(0.7), s = std::sin(0.7);
  for (int a = 1; a <= 8; ++a) {
    const double X = o.x(a, 1), Y = o.x(a, 2);
    o.U(a, 1) = o.dU(a, 1) = c * X - s * Y - X;
    o.U(a, 2) = o.dU(a, 2) = s * X + c * Y - Y;
  }
  ASSERT_FALSE(VRESNL(o.call()));
  for (int g = 0; g < o.ngp; ++g)
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(o.sd[size_t(g * 22 + k)], 0.0, 1e-9);
  for (int r = 1; r <= 24; ++r) EXPECT_NEAR(o.R(r), 0.0, 1e-7);
  }
}

// A 90-degree rotation about the axis (1, 2, 2)/3.
constexpr double kQ[3][3] = {{1.0 / 9, -4.0 / 9, 8.0 / 9}, {8.0 / 9, 4.0 / 9, 1.0 / 9}, {-4.0 / 9, 7.0 / 9, 4.0 / 9}};

// The current configuration rotated about the origin: U := Q (X + U) - X, DU moving with U.
void rotate(One& o) {
  for (int a = 1; a <= 8; ++a) {
    double x[3];
    for (int j = 0; j < 3; ++j) x[j] = o.x(a, j + 1) + o.U(a, j + 1);
    for (int i = 0; i < 3; ++i) {
      const double d = kQ[i][0] * x[0] + kQ[i][1] * x[1] + kQ[i][2] * x[2] - o.x(a, i + 1) - o.U(a, i + 1);
      o.U(a, i + 1) += d, o.dU(a, i + 1) += d;
    }
  }
}

// A plastic stretch from the virgin state, committed as the start of the next increment.
void prestress(One& o) {
  distort(o, 1.06, 21);
  ASSERT_FALSE(VRESNL(o.call()));
  ASSERT_GT(o.sd[21], 0.0);
  for (size_t i = 0; i < o.se.size(); ++i) o.se[i] += o.sd[i], o.sd[i] = 0.0;
  std::fill(o.du.begin(), o.du.end(), 0.0);
}

struct Response {
  std::vector<double> sd, re, k;
};
Response respond(One& o) {
  Response r;
  EXPECT_FALSE(VRESNL(o.call()));
  r.sd = o.sd;
  for (int d = 1; d <= 24; ++d) r.re.push_back(o.R(d));
  EXPECT_FALSE(VSTFNL(o.call()));
  for (int c = 1; c <= 24; ++c)
    for (int d = 1; d <= 24; ++d) r.k.push_back(o.K(d, c));
  return r;
}

// b against a: the same SD (to 1e-12 of each quantity's current size), RE rotated node by
// node and (withK) K = Q K Q^T with the node-wise rotation.
void expectRotated(const One& o, const Response& a, const Response& b, const char* what, bool withK = true) {
  SCOPED_TRACE(what);
  // Entries 1-6 stress, 7-12 C, 13-21 inverse plastic gradient, 22 plastic strain.
  const int groups[5] = {0, 6, 12, 21, 22};
  for (int q = 0; q < 4; ++q) {
    double scale = 1e-300, diff = 0;
    for (int k = groups[q]; k < groups[q + 1]; ++k)
      for (int g = 0; g < o.ngp; ++g) {
        const size_t i = size_t(g * o.lp + k);
        scale = std::max(scale, std::abs(o.se[i] + a.sd[i]));
        diff = std::max(diff, std::abs(b.sd[i] - a.sd[i]));
      }
    EXPECT_LE(diff, 1e-12 * scale) << "SD entries " << groups[q] + 1 << "-" << groups[q + 1];
  }
  auto q = [](int r, int c) {  // node-wise rotation of the element unknowns (0-based)
    return r / 3 == c / 3 ? kQ[r % 3][c % 3] : 0.0;
  };
  double remax = 0, rediff = 0, kmax = 0, kdiff = 0;
  for (int r = 0; r < 24; ++r) {
    double v = 0;
    for (int c = 0; c < 24; ++c) v += q(r, c) * a.re[size_t(c)];
    remax = std::max(remax, std::abs(a.re[size_t(r)]));
    rediff = std::max(rediff, std::abs(b.re[size_t(r)] - v));
  }
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 24; ++c) {
      double v = 0;
      for (int i = 3 * (r / 3); i < 3 * (r / 3) + 3; ++i)
        for (int j = 3 * (c / 3); j < 3 * (c / 3) + 3; ++j) v += q(r, i) * a.k[size_t(24 * j + i)] * q(c, j);
      kmax = std::max(kmax, std::abs(a.k[size_t(24 * c + r)]));
      kdiff = std::max(kdiff, std::abs(b.k[size_t(24 * c + r)] - v));
    }
  EXPECT_GT(remax, 1.0);
  EXPECT_LE(rediff, 1e-12 * remax);
  if (withK) EXPECT_LE(kdiff, 1e-12 * kmax);
}

TEST_F(Hexa8Nonlinear, SuperposedRotationOfAPrestressedState) {
  vars::realVar("FTOL") = 1e-10;
  // A plastic increment with and without a 90-degree rotation of the end configuration.
  {
    One a(2), b(2);
    prestress(a), prestress(b);
    for (One* o : {&a, &b})
      for (int n = 1; n <= 8; ++n) {
        const double d = 0.03 * a.x(n, 1) + 0.004 * a.x(n, 2) * a.x(n, 3);
        o->U(n, 1) += d, o->dU(n, 1) += d;
      }
    rotate(b);
    const Response ra = respond(a), rb = respond(b);
    EXPECT_GT(ra.sd[21], 0.0);  // the increment is plastic
    expectRotated(a, ra, rb, "standard, plastic increment");
  }
  // A pure rotation increment on the prestressed state: no strain increment in any mode.
  // The B-bar tangent is the derivative of a strain linearised at mid-increment, which a
  // rotation increment moves, so K rotates only in the standard mode.
  for (Mode mode : kModes) {
    const char* name = setMode(mode);
    One a(2), b(2);
    prestress(a), prestress(b);
    rotate(b);
    const Response ra = respond(a), rb = respond(b);
    for (int g = 0; g < b.ngp; ++g)
      for (int k = 6; k < 12; ++k) EXPECT_NEAR(rb.sd[size_t(g * b.lp + k)], 0.0, 1e-12) << name;
    expectRotated(a, ra, rb, name, mode == Mode::Standard);
  }
}

// Tip force of a cantilever of m x m x 10m elements (cross-section 1 x 1, length 10 along z,
// face z = 0 clamped) whose tip face is moved by delta in x, in increments, each solved by
// Newton's method with the element tangent and a banded solve of the free unknowns.
// history: the largest free residual of every iteration, per increment.
double cantileverTipForce(int m, double delta, int increments, std::vector<std::vector<double>>* history = nullptr) {
  int nn = 0;
  const auto el = test::hexElements(m, m, 10 * m, nn);
  const int n = 3 * nn;
  std::vector<double> X(static_cast<size_t>(n)), U(X.size(), 0.0), U0 = U;
  std::vector<int> fixedTip(X.size(), 0);  // 1 clamped, 2 moved tip dof
  for (int k = 0; k <= 10 * m; ++k)
    for (int j = 0; j <= m; ++j)
      for (int i = 0; i <= m; ++i) {
        const int node = i + (m + 1) * (j + (m + 1) * k);
        X[size_t(3 * node)] = double(i) / m, X[size_t(3 * node + 1)] = double(j) / m;
        X[size_t(3 * node + 2)] = double(k) / m;
        if (k == 0) fixedTip[size_t(3 * node)] = fixedTip[size_t(3 * node + 1)] = fixedTip[size_t(3 * node + 2)] = 1;
        if (k == 10 * m) fixedTip[size_t(3 * node)] = 2;
      }
  std::vector<int> freeIdx(X.size(), -1);
  int nf = 0;
  for (int d = 0; d < n; ++d)
    if (fixedTip[size_t(d)] == 0) freeIdx[size_t(d)] = nf++;
  auto gdof = [&](size_t e, int r) { return 3 * (el[e][size_t((r - 1) / 3)] - 1) + (r - 1) % 3; };
  int bw = 0;
  for (size_t e = 0; e < el.size(); ++e)
    for (int r = 1; r <= 24; ++r)
      for (int c = 1; c <= 24; ++c) {
        const int fr = freeIdx[size_t(gdof(e, r))], fc = freeIdx[size_t(gdof(e, c))];
        if (fr >= 0 && fc >= 0) bw = std::max(bw, std::abs(fr - fc));
      }
  std::vector<One> elems(el.size(), One(2));
  for (One& o : elems) o.fullK = vars::intVar("STOFFGB:SYMFLA").get() == 0;
  for (size_t e = 0; e < el.size(); ++e)
    for (int a = 1; a <= 8; ++a)
      for (int j = 1; j <= 3; ++j) elems[e].x(a, j) = X[size_t(gdof(e, hexa8::dof(a, j)))];
  std::vector<double> R(X.size());
  auto residual = [&] {
    std::fill(R.begin(), R.end(), 0.0);
    for (size_t e = 0; e < el.size(); ++e) {
      One& o = elems[e];
      for (int a = 1; a <= 8; ++a)
        for (int j = 1; j <= 3; ++j) {
          const size_t g = size_t(gdof(e, hexa8::dof(a, j)));
          o.U(a, j) = U[g], o.dU(a, j) = U[g] - U0[g];
        }
      EXPECT_FALSE(VRESNL(o.call()));
      for (int r = 1; r <= 24; ++r) R[size_t(gdof(e, r))] += o.R(r);
    }
  };
  const int w = 2 * bw + 1;
  std::vector<double> band;
  double tip = 0.0;
  for (int inc = 1; inc <= increments; ++inc) {
    // The first step takes the tip's move through the tangent of the start state.
    U0 = U;
    const double step = delta / increments;
    if (history) history->emplace_back();
    for (int it = 0;; ++it) {
      residual();
      double rmax = 0;
      tip = 0;
      for (int d = 0; d < n; ++d) {
        if (freeIdx[size_t(d)] >= 0) rmax = std::max(rmax, std::abs(R[size_t(d)]));
        if (fixedTip[size_t(d)] == 2) tip += R[size_t(d)];
      }
      if (history) history->back().push_back(rmax);
      if (it > 0 && rmax <= 1e-9 * std::abs(tip) + 1e-11) break;
      if (it == 40) {
        ADD_FAILURE() << "no convergence, m " << m << " increment " << inc << " residual " << rmax;
        return 0.0;
      }
      std::vector<double> b(static_cast<size_t>(nf));
      for (int d = 0; d < n; ++d)
        if (freeIdx[size_t(d)] >= 0) b[size_t(freeIdx[size_t(d)])] = -R[size_t(d)];
      band.assign(size_t(nf) * size_t(w), 0.0);
      for (size_t e = 0; e < el.size(); ++e) {
        One& o = elems[e];
        EXPECT_FALSE(VSTFNL(o.call()));
        for (int r = 1; r <= 24; ++r)
          for (int c = 1; c <= 24; ++c) {
            const int fr = freeIdx[size_t(gdof(e, r))], fc = freeIdx[size_t(gdof(e, c))];
            if (fr >= 0 && fc >= 0) band[size_t(fr) * size_t(w) + size_t(fc - fr + bw)] += o.K(r, c);
            if (it == 0 && fr >= 0 && fixedTip[size_t(gdof(e, c))] == 2) b[size_t(fr)] -= o.K(r, c) * step;
          }
      }
      auto A = [&](int i, int j) -> double& { return band[size_t(i) * size_t(w) + size_t(j - i + bw)]; };
      for (int k = 0; k < nf; ++k)  // symmetric positive definite: no pivoting
        for (int i = k + 1; i <= std::min(nf - 1, k + bw); ++i) {
          const double f = A(i, k) / A(k, k);
          if (f == 0.0) continue;
          for (int j = k; j <= std::min(nf - 1, k + bw); ++j) A(i, j) -= f * A(k, j);
          b[size_t(i)] -= f * b[size_t(k)];
        }
      for (int k = nf - 1; k >= 0; --k) {
        double s = b[size_t(k)];
        for (int j = k + 1; j <= std::min(nf - 1, k + bw); ++j) s -= A(k, j) * b[size_t(j)];
        b[size_t(k)] = s / A(k, k);
      }
      for (int d = 0; d < n; ++d)
        if (freeIdx[size_t(d)] >= 0)
          U[size_t(d)] += b[size_t(freeIdx[size_t(d)])];
        else if (it == 0 && fixedTip[size_t(d)] == 2)
          U[size_t(d)] += step;
    }
    for (One& o : elems)
      for (size_t i = 0; i < o.se.size(); ++i) o.se[i] += o.sd[i], o.sd[i] = 0.0;
  }
  return tip;
}

// Volumetric locking of the plastic flow: the B-bar modes give a lower tip force than the
// standard element, closer to that of a four times refined standard mesh.
TEST_F(Hexa8Nonlinear, BbarModesRelieveLockingOfAPlasticCantilever) {
  vars::realVar("FTOL") = 1e-10;
  vars::intVar("STOFFGB:SYMFLA") = 0;  // the unsymmetric consistent tangent
  const double delta = 0.1;  // about twice the tip deflection at first yield
  setMode(Mode::Standard);
  const double fine = cantileverTipForce(4, delta, 4);
  const double standard = cantileverTipForce(1, delta, 4);
  setMode(Mode::Selred);
  const double selred = cantileverTipForce(1, delta, 4);
  setMode(Mode::Cdilat);
  const double cdilat = cantileverTipForce(1, delta, 4);
  std::printf("cantilever tip force: standard %.4f, SELRED %.4f, CDILAT %.4f, refined standard %.4f\n", standard,
              selred, cdilat, fine);
  EXPECT_LT(fine, 0.9 * 3 * kE / 12 / 1000 * delta);  // below the elastic beam: plastic
  EXPECT_GT(fine, 0.0);
  for (double f : {selred, cdilat}) {
    EXPECT_LT(f, standard);
    EXPECT_LT(std::abs(f - fine), std::abs(standard - fine));
  }
}

// Newton's method with the element tangent converges quadratically in every mode, elastic
// (the selective-reduced mode converged linearly when its tangent was not the derivative of
// its residual) and plastic with the full plastic weight: once the residual is below 1e-3 of
// the first, each is at most 100 times the square of the one before (relative to the first;
// the round-off floor is 1e-12 to 1e-11 of it).
TEST_F(Hexa8Nonlinear, NewtonConvergesQuadraticallyInEveryMode) {
  vars::intVar("STOFFGB:SYMFLA") = 0;
  for (bool plastic : {false, true})
    for (Mode mode : kModes) {
      const char* name = setMode(mode);
      vars::realVar("FTOL") = plastic ? 1e-12 : 1e10;
      std::vector<std::vector<double>> h;
      cantileverTipForce(1, plastic ? 0.1 : 0.5, plastic ? 4 : 2, &h);
      for (size_t inc = 0; inc < h.size(); ++inc) {
        const std::vector<double>& r = h[inc];
        std::string text;
        for (double v : r) {
          char buf[16];
          std::snprintf(buf, sizeof buf, " %.1e", v / r[1]);
          text += buf;
        }
        std::printf("%s %s increment %zu: residuals relative to the first%s\n", name, plastic ? "plastic" : "elastic",
                    inc + 1, text.c_str());
        EXPECT_LE(r.size(), 6u) << name << " increment " << inc + 1;
        for (size_t k = 2; k < r.size(); ++k)
          if (r[k - 1] < 1e-3 * r[1])
            EXPECT_LE(r[k] / r[1], 100 * std::pow(r[k - 1] / r[1], 2) + 1e-10) << name << " " << k;
      }
    }
}

// The stiffness of models 1 and 2 through their tangents: a virgin block is Hooke's, as
// model 4's; a yielding point adds its correction from the second iteration on.
TEST_F(Hexa8Nonlinear, KinematicHardeningTangents) {
  const double b4[4][4] = {
      {1.2, -0.5, -0.6, 0.03}, {-0.5, 1.1, -0.55, -0.02}, {-0.6, -0.55, 1.3, 0.01}, {0.03, -0.02, 0.01, 0.9}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c)
      mat::BIST14.set(r, c, b4[r - 1][c - 1]), mat::BIZ340.set(r, c, b4[r - 1][c - 1]);
  for (const auto& m : {mat::BIST14, mat::BIZ340}) m.set(5, 5, 0.85), m.set(6, 6, 0.95);
  for (Mode mode : kModes) {
    const char* name = setMode(mode);
    One iso(1);
    ASSERT_FALSE(VSTFNL(iso.call()));
    for (int model : {1, 2}) {
      const int lp = model == 1 ? 23 : 29;
      auto make = [&] {
        One o(1, lp);
        o.gr[3] = lp;
        o.model = model;
        o.param.assign(model == 1 ? 20 : 30, 0.0);
        const double hill[15] = {1.0,  0.05, -0.05, 1.1, 0.03, 0.0,   0.55, 0.6,
                                 0.45, 0,    0,     0,   0.02, -0.01, 0.015};
        std::copy(hill, hill + 15, o.param.begin());
        o.param[9] = 0.8, o.param[10] = 55000, o.param[11] = -0.38, o.param[15] = 40000;
        if (model == 1) o.param[16] = 5, o.param[17] = 10, o.param[18] = -4, o.param[19] = -6;
        if (model == 2) o.param[20] = 372.6, o.param[21] = 239;
        return o;
      };
      One virgin = make();
      ASSERT_FALSE(VSTFNL(virgin.call()));
      for (int r = 1; r <= 24; ++r)
        for (int c = 1; c <= r; ++c)
          EXPECT_NEAR(virgin.K(r, c), iso.K(r, c), 1e-9 * 3e5) << model << " " << name;
      // Every point yielding, C11 = 1.004: elastic in the first iteration, corrected after.
      One y = make();
      for (int g = 0; g < y.ngp; ++g) {
        double* sd = y.sd.data() + size_t(g * lp);
        double* se = y.se.data() + size_t(g * lp);
        sd[6] = 0.004;
        se[21] = 0.02, sd[21] = 2e-4;            // eps (state column 16)
        se[lp - 1] = 0.0102, sd[lp - 1] = 2e-4;  // lambda
      }
      One first = y;
      vars::intVar("KONTAKT:ITEIK") = 1;
      ASSERT_FALSE(VSTFNL(first.call()));
      vars::intVar("KONTAKT:ITEIK") = 0;
      One el = make();
      for (int g = 0; g < el.ngp; ++g) el.sd[size_t(g * lp + 6)] = 0.004;
      ASSERT_FALSE(VSTFNL(el.call()));
      ASSERT_FALSE(VSTFNL(y.call()));
      double diff = 0.0;
      for (int r = 1; r <= 24; ++r)
        for (int c = 1; c <= r; ++c) {
          EXPECT_EQ(first.K(r, c), el.K(r, c));
          EXPECT_TRUE(std::isfinite(y.K(r, c)));
          diff = std::fmax(diff, std::fabs(y.K(r, c) - el.K(r, c)));
        }
      EXPECT_GT(diff, 1e-3 * 3e5) << model << " " << name;
    }
  }
  setMode(Mode::Standard);
}

// Models 1 and 2 in the residual: on a homogeneous stretch every point holds what the
// law itself returns for that C (the gathers and the work columns of the call), and on a
// distorted element the tangent is the derivative of the residual (SYMFLA 0).
TEST_F(Hexa8Nonlinear, KinematicHardeningResiduals) {
  vars::realVar("FTOL") = 1e-12;
  vars::intVar("STOFFGB:SYMFLA") = 0;
  for (int model : {1, 2}) {
    test::kinematicMaterial(model);
    const std::vector<double> param = test::kinematicRecord(model);
    const int lp = model == 1 ? 23 : 29;
    auto make = [&] {
      One o(1, lp);
      o.gr[3] = lp;
      o.model = model;
      o.param = param;
      if (model == 2) {
        const int src[4] = {18, 19, 20, 17};
        for (int g = 0; g < o.ngp; ++g)
          for (int k = 0; k < 4; ++k) o.se[size_t(g * lp + 22 + k)] = param[size_t(src[k] - 1)];
      }
      return o;
    };
    for (Mode mode : kModes) {
      const char* name = setMode(mode);
      One o = make();
      stretch(o, 1.02, 0.995);
      ASSERT_FALSE(VRESNL(o.call())) << name;
      for (int g = 0; g < o.ngp; ++g) {
        const double* se = o.se.data() + size_t(g * lp);
        const double* sd = o.sd.data() + size_t(g * lp);
        test::KinematicCall k(model, 1, param);
        for (int c = 1; c <= 6; ++c) k.c(0, c) = se[5 + c] + sd[5 + c];
        for (int w = 13; w <= lp; ++w) k.st(0, w - 6) = se[w - 1];
        k.run(1);
        ASSERT_EQ(k.fail, 0);
        for (int c = 1; c <= 6; ++c) EXPECT_EQ(se[c - 1] + sd[c - 1], k.s(0, c)) << name << " point " << g;
        for (int w = 13; w <= lp; ++w) EXPECT_EQ(sd[w - 1], k.dst(0, w - 6)) << name << " word " << w;
        EXPECT_GT(k.dst(0, 16), 0.0) << name;  // the point yielded
      }
      if (mode == Mode::Cdilat) continue;
      One p = make();
      p.fullK = true;
      distort(p, 1.02, 5);
      const double m = tangentMismatch(p);
      EXPECT_GT(p.sd[21], 0.0) << name;
      std::printf("model %d tangent mismatch (%s, plastic, stretch 1.02): %.2e\n", model, name, m);
      EXPECT_LE(m, 1e-6) << "model " << model << " " << name;
    }
  }
  setMode(Mode::Standard);
}

// Model 3 in a homogeneous elastic state: the face force is P11 of the Saint-Venant-Kirchhoff
// stress at P = I (no back stress), in every mode; the history stays and its increments are 0.
TEST_F(Hexa8Nonlinear, DistortionalModelElasticResidual) {
  const std::vector<double> malu = test::isotropicDistortionalRecord();
  const double lam = 1.0004, lt = 0.9999;
  const double G = kE / (2 * (1 + kNu)), L = 2 * G * kNu / (1 - 2 * kNu);
  const double e1 = (lam * lam - 1) / 2, e2 = (lt * lt - 1) / 2;
  const double s11 = L * (e1 + 2 * e2) + 2 * G * e1;
  for (Mode mode : kModes) {
    const char* name = setMode(mode);
    One o(1, 29);
    o.gr[3] = 29;
    o.model = 3;
    o.param = malu;
    stretch(o, lam, lt);
    ASSERT_FALSE(VRESNL(o.call())) << name;
    EXPECT_NEAR(faceForce(o, 1), lam * s11, 1e-10 * std::fabs(lam * s11)) << name;
    for (int g = 0; g < o.ngp; ++g)
      for (int k = 13; k <= 29; ++k) EXPECT_EQ(o.sd[size_t(g * 29 + k - 1)], 0.0) << name << " " << k;
  }
}

TEST_F(Hexa8Nonlinear, FailuresAndRefusals) {
  One inv(1);
  for (int a = 1; a <= 4; ++a) std::swap(inv.x(a, 3), inv.x(a + 4, 3));
  EXPECT_TRUE(VRESNL(inv.call()));
  EXPECT_TRUE(istop());
  setIstop(false);
  for (Mode mode : {Mode::Selred, Mode::Cdilat}) {  // the B-bar tangent checks its geometry too
    const char* name = setMode(mode);
    EXPECT_TRUE(VSTFNL(inv.call())) << name;
    EXPECT_TRUE(istop()) << name;
    setIstop(false);
  }
  setMode(Mode::Standard);
  // A material failure: the polygon ends before the strain reached.
  vars::intVar("ISOMST") = 0;
  vars::intVar("NWPAAR") = 2;
  Dms::setReal(arrays::arrayAt("STOFFGB:GAMMA").first, 0.0);
  Dms::setReal(arrays::arrayAt("STOFFGB:GAMMA").first + 2, 0.01);
  Dms::setReal(arrays::arrayAt("STOFFGB:AISO").first, 20000.0);
  Dms::setReal(arrays::arrayAt("STOFFGB:BISO").first, 200.0);
  One p(1);
  stretch(p, 1.3, 0.87);
  const auto re0 = p.re;
  EXPECT_TRUE(VRESNL(p.call()));
  EXPECT_EQ(p.re, re0);  // untouched at the failing first point
  EXPECT_TRUE(istop());
  // A model without a law stops the run; the group set-up refuses others.
  One k(1);
  k.model = 7;
  EXPECT_NE(test::stopStatusOf([&] { VRESNL(k.call()); }), -1);
  EXPECT_NE(test::stopStatusOf([&] { checkHexa8Group(6, 600, 24, 600); }), -1);
  vars::intVar("ELEMTYP:CDILAT") = 1;
  EXPECT_EQ(test::stopStatusOf([&] { checkHexa8Group(4, 600, 24, 600); }), -1);
  EXPECT_EQ(vars::intVar("ELEMTYP:IBBAR").get(), 1);
  vars::intVar("ELEMTYP:CDILAT") = 0;
  EXPECT_EQ(test::stopStatusOf([&] { checkHexa8Group(4, 300, 24, 579); }), -1);
  EXPECT_EQ(vars::intVar("ELEMTYP:IBBAR").get(), 0);
}

}  // namespace

