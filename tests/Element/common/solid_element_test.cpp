// The total Lagrangian volume elements ITETA2, ITETA3 and IHEXA4: kinematics, the tangent
// against differences of the residual, the state records, failures and the work areas.
#include "Element/common/solid_element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Element/common/initial_states.h"
#include "Element/common/shape_tables.h"
#include "Element/common/solid_kernels.h"
#include "Element/common/solid_laws.h"
#include "Element/hexa20/hexa20_nonlinear.h"
#include "Element/tetra/tetra_nonlinear.h"
#include "Input/materials/material_file.h"
#include "Input/materials/material_parameters.h"
#include "Input/materials/material_store.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/kinematic_point.h"
#include "support/steel_law.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr int NV = 3;  // one element in a block of three rows

enum class Kind { Tet4, Tet10, Hex20 };
const SolidType& typeOf(Kind k) {
  return k == Kind::Tet4 ? tetra4Type() : k == Kind::Tet10 ? tetra10Type() : hexa20Type();
}
const char* nameOf(Kind k) { return typeOf(k).type; }
constexpr Kind kKinds[] = {Kind::Tet4, Kind::Tet10, Kind::Hex20};

constexpr double kHexNatural[20][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1},
                                       {1, -1, 1},   {1, 1, 1},   {-1, 1, 1}, {0, -1, -1}, {1, 0, -1},
                                       {0, 1, -1},   {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0},
                                       {-1, 1, 0},   {0, -1, 1},  {1, 0, 1},  {0, 1, 1},   {-1, 0, 1}};
constexpr double kTetCorner[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr int kTetEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};

// One element (row 1 of a block of NV) of type KIND with its point records.
struct Solid {
  Kind kind;
  const SolidType& t;
  int nn, np, nd, lp, model;
  bool full;
  int32_t mxelfr, lenelm;
  std::vector<double> xe, u, du, ke, re, wk, se, sd, param, vol;
  std::vector<int32_t> iw, gr = std::vector<int32_t>(21, 0), ipf;
  Solid(Kind k, int mdl, std::vector<double> record = {})
      : kind(k), t(typeOf(k)), nn(t.nodes), np(t.points), nd(3 * t.nodes), lp(mdl == 1 ? 23 : mdl <= 3 ? 29 : 22),
        model(mdl), full(vars::intVar("GLSTEUR:LSSODU").get() != 1), mxelfr(nd + 2),
        lenelm(full ? (nd - 1) * mxelfr + nd : nd * (nd + 1) / 2), xe(size_t(NV * nd)), u(xe.size()), du(xe.size()),
        ke(size_t(NV) * size_t(lenelm)), re(size_t(NV * mxelfr)), wk(size_t(NV) * 600), se(size_t(np * lp)),
        sd(se.size()), param(std::move(record)), vol(4), iw(size_t(NV * 2)), ipf(size_t(np)) {
    gr[2] = np, gr[3] = lp - 12, gr[4] = 6, gr[12] = 1;
    reference(0.0, 1);
    ElementBlock b = call();
    b.NGP = np, b.LP = lp, b.IMODE = 0, b.IPF = ipf.data();
    startPointStates(b);
  }
  // The reference element: unit cube (hexahedron) or unit corner tetrahedron, nodes moved
  // by up to JIGGLE.
  void reference(double jiggle, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-jiggle, jiggle);
    for (int a = 1; a <= nn; ++a) {
      double p[3];
      if (kind == Kind::Hex20)
        for (int j = 0; j < 3; ++j) p[j] = (kHexNatural[a - 1][j] + 1) / 2;
      else if (a <= 4)
        for (int j = 0; j < 3; ++j) p[j] = kTetCorner[a - 1][j];
      else
        for (int j = 0; j < 3; ++j) p[j] = (kTetCorner[kTetEdge[a - 5][0]][j] + kTetCorner[kTetEdge[a - 5][1]][j]) / 2;
      for (int j = 1; j <= 3; ++j) x(a, j) = p[j - 1] + (jiggle ? d(rng) : 0.0);
    }
  }
  double& x(int a, int j) { return xe[size_t(NV) * size_t(a - 1 + nn * (j - 1))]; }
  double& U(int a, int j) { return u[size_t(NV) * size_t(a - 1 + nn * (j - 1))]; }
  double& dU(int a, int j) { return du[size_t(NV) * size_t(a - 1 + nn * (j - 1))]; }
  double R(int q) const { return re[size_t(NV) * size_t(q - 1)]; }
  double K(int i, int j) const {
    if (full) return ke[size_t(NV) * size_t((i - 1) * mxelfr + j - 1)];
    const int r = std::max(i, j), c = std::min(i, j);
    return ke[size_t(NV) * size_t(r * (r - 1) / 2 + c - 1)];
  }
  double& word(int p, int w) { return se[size_t((p - 1) * lp + w - 1)]; }
  double& change(int p, int w) { return sd[size_t((p - 1) * lp + w - 1)]; }
  ElementBlock call() {
    ElementBlock b;
    b.XE = xe.data(), b.U = u.data(), b.DU = du.data(), b.NV = NV, b.KE = ke.data(), b.LENELM = lenelm,
    b.MXELFR = mxelfr, b.RE = re.data(), b.WK = wk.data(), b.MXRWOK = 600, b.IW = iw.data(), b.MXIWOK = 2,
    b.SE = se.data(), b.SD = sd.data(), b.VOL = vol.data(), b.GR = GroupRecord(gr.data()), b.IEL1 = 1, b.NEL = 1,
    b.MODEL = model;
    b.PARAM = param.empty() ? nullptr : param.data();
    return b;
  }
  bool residual() { return solidResidual(call(), t); }
  bool stiffness() { return solidStiffness(call(), t); }
  // Both displacements moved: U and DU by the same amount (the increment's start kept).
  void move(int a, int j, double v) { U(a, j) += v, dU(a, j) += v; }
  // u = (A - I) X: U and DU from the virgin state.
  void affine(const double A[3][3]) {
    for (int a = 1; a <= nn; ++a)
      for (int i = 1; i <= 3; ++i) {
        double v = -x(a, i);
        for (int m = 1; m <= 3; ++m) v += A[i - 1][m - 1] * x(a, m);
        U(a, i) = dU(a, i) = v;
      }
  }
  // A stretch LAM along x with lateral LT and small nodal perturbations.
  void distort(double lam, double lt, unsigned seed, double amp = 0.01) {
    reference(0.05, seed);
    const double A[3][3] = {{lam, 0, 0}, {0, lt, 0}, {0, 0, lt}};
    affine(A);
    std::mt19937 rng(seed + 7);
    std::uniform_real_distribution<double> d(-amp, amp);
    for (int a = 1; a <= nn; ++a)
      for (int j = 1; j <= 3; ++j) move(a, j, d(rng));
  }
};

class SolidElement : public ::testing::Test {
 protected:
  test::TempDir dir;
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    hexa20Tables();
    test::steelLaw();
    vars::intVar("STOFFGB:SYMFLA") = 1;
    vars::intVar("GLSTEUR:LSSODU") = 1;
    vars::logVar("ENGFLG") = false;
    vars::intVar("ITEI") = 2;
    vars::intVar("KONTAKT:ITEIK") = 1;
    vars::realVar("STOFFGB:SKALD1") = 1.0;  // plastic weight 1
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
  void fullStorage() {
    vars::intVar("GLSTEUR:LSSODU") = 2;
    vars::intVar("STOFFGB:SYMFLA") = 0;
  }
};

// The derivatives DN and the volume factor of point P.
struct PointShape {
  std::vector<double> dn, det, work;
  double wg;
  PointShape(Solid& s, int p) : dn(size_t(NV * s.nd)), det(NV), work(size_t(NV * kGeometryColumns)) {
    wg = s.t.geometry(s.call(), p, dn.data(), det.data(), work.data());
  }
  double N(const Solid& s, int a, int j) const { return dn[size_t(NV) * size_t(a - 1 + s.nn * (j - 1))]; }
};

// E(u) at a point from the nodal displacements V (component-major like U), 6 values with
// engineering shears.
void greenStrain(const Solid& s, const PointShape& ps, const std::vector<double>& v, double e[6]) {
  double h[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int a = 1; a <= s.nn; ++a) h[i][j] += v[size_t(NV) * size_t(a - 1 + s.nn * i)] * ps.N(s, a, j + 1);
  auto E = [&](int p, int q) {
    double c = h[p][q] + h[q][p];
    for (int k = 0; k < 3; ++k) c += h[k][p] * h[k][q];
    return 0.5 * c;
  };
  e[0] = E(0, 0), e[1] = E(1, 1), e[2] = E(2, 2), e[3] = 2 * E(0, 1), e[4] = 2 * E(0, 2), e[5] = 2 * E(1, 2);
}

// DE of the type's kernel; the tetrahedra's kernels also leave H of U and of DU by rows
// (dU_i/dX_j in 3 (i - 1) + j) in the work, checked against the nodal sums.
std::vector<double> strainIncrement(Solid& s, const PointShape& ps) {
  std::vector<double> de(size_t(NV * 6)), kin(size_t(NV * kStrainWorkColumns));
  s.t.strain(s.call(), ps.dn.data(), de.data(), kin.data());
  std::vector<double> out(6);
  for (int c = 0; c < 6; ++c) out[size_t(c)] = de[size_t(NV * c)];
  if (s.kind != Kind::Hex20)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double hu = 0.0, hd = 0.0;
        for (int a = 1; a <= s.nn; ++a) hu += s.U(a, i) * ps.N(s, a, j), hd += s.dU(a, i) * ps.N(s, a, j);
        EXPECT_NEAR(kin[size_t(NV * (3 * (i - 1) + j - 1))], hu, 1e-14) << i << j;
        EXPECT_NEAR(kin[size_t(NV * (9 + 3 * (i - 1) + j - 1))], hd, 1e-14) << i << j;
      }
  return out;
}

TEST_F(SolidElement, StrainIncrementIsTheDifferenceOfGreenStrains) {
  for (Kind k : kKinds) {
    SCOPED_TRACE(nameOf(k));
    Solid s(k, 4);
    s.distort(1.08, 0.97, 3, 0.05);
    for (int a = 1; a <= s.nn; ++a)
      for (int j = 1; j <= 3; ++j) s.dU(a, j) = 0.3 * s.U(a, j) + 0.01 * (a % 3) - 0.02 * j;
    for (int p = 1; p <= s.np; p += 5) {
      const PointShape ps(s, p);
      double e1[6], e0[6];
      std::vector<double> start(s.u.size());
      for (size_t i = 0; i < start.size(); ++i) start[i] = s.u[i] - s.du[i];
      greenStrain(s, ps, s.u, e1);
      greenStrain(s, ps, start, e0);
      const std::vector<double> de = strainIncrement(s, ps);
      for (int c = 0; c < 6; ++c) EXPECT_NEAR(de[size_t(c)], e1[c] - e0[c], 1e-13) << p << " " << c;
    }
    // u_x = lam X from a start stretch lam0; u_x = kappa Y; a rigid rotation at both ends.
    const double lam = 0.07, lam0 = 0.03, kappa = 1e-3;
    Solid t(k, 4);
    for (int a = 1; a <= t.nn; ++a) t.U(a, 1) = lam * t.x(a, 1), t.dU(a, 1) = (lam - lam0) * t.x(a, 1);
    const PointShape pt(t, 1);
    std::vector<double> de = strainIncrement(t, pt);
    EXPECT_NEAR(de[0], lam + lam * lam / 2 - (lam0 + lam0 * lam0 / 2), 1e-15);
    for (int c = 1; c < 6; ++c) EXPECT_NEAR(de[size_t(c)], 0.0, 1e-15);
    std::fill(t.u.begin(), t.u.end(), 0.0), std::fill(t.du.begin(), t.du.end(), 0.0);
    for (int a = 1; a <= t.nn; ++a) t.U(a, 1) = t.dU(a, 1) = kappa * t.x(a, 2);
    de = strainIncrement(t, pt);
    EXPECT_NEAR(de[3], kappa, 1e-15);
    const double c0 = std::cos(0.4), s0 = std::sin(0.4), c1 = std::cos(1.1), s1 = std::sin(1.1);
    for (int a = 1; a <= t.nn; ++a) {
      const double X = t.x(a, 1), Y = t.x(a, 2), Z = t.x(a, 3);
      t.U(a, 1) = c1 * X - s1 * Y - X, t.U(a, 2) = s1 * X + c1 * Y - Y, t.U(a, 3) = 0.0;
      t.dU(a, 1) = t.U(a, 1) - (c0 * X - s0 * Z - X), t.dU(a, 2) = t.U(a, 2), t.dU(a, 3) = -(s0 * X + c0 * Z - Z);
    }
    de = strainIncrement(t, pt);
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(de[size_t(c)], 0.0, 1e-13) << c;
  }
}

// B_NL of each layout is the derivative of E over the nodal displacements, and the linear
// operator at U = 0; the typed views address each layout's own columns.
TEST_F(SolidElement, OperatorIsTheDerivativeOfTheStrain) {
  for (Kind k : kKinds) {
    SCOPED_TRACE(nameOf(k));
    Solid s(k, 4);
    const PointShape ps(s, 1);
    for (bool deformed : {false, true}) {
      if (deformed) s.distort(1.1, 0.96, 9, 0.05);
      std::vector<double> b(size_t(NV * 6 * s.nd)), h(size_t(NV * 9));
      if (k == Kind::Tet4) ELMT4NBMAT(s.u.data(), NV, 1, ps.dn.data(), b.data(), h.data());
      if (k == Kind::Tet10) ELMT10BMAT(s.u.data(), NV, 1, 2, ps.dn.data(), b.data(), h.data());
      if (k == Kind::Hex20) ELMC20NBMAT(s.u.data(), NV, 1, ps.dn.data(), b.data(), h.data());
      // The layouts' own columns (1-based r, q).
      auto B = [&](int r, int q) {
        const int col = k == Kind::Hex20 ? 60 * (r - 1) + q : r + 6 * (q - 1);
        return b[size_t(NV) * size_t(col - 1)];
      };
      for (int a = 1; a <= s.nn; ++a)
        for (int j = 1; j <= 3; ++j) {
          const int q = 3 * (a - 1) + j;
          const double hh = 1e-6;
          std::vector<double> up = s.u, um = s.u;
          up[size_t(NV) * size_t(a - 1 + s.nn * (j - 1))] += hh;
          um[size_t(NV) * size_t(a - 1 + s.nn * (j - 1))] -= hh;
          double ep[6], em[6];
          greenStrain(s, ps, up, ep);
          greenStrain(s, ps, um, em);
          for (int r = 1; r <= 6; ++r) EXPECT_NEAR(B(r, q), (ep[r - 1] - em[r - 1]) / (2 * hh), 1e-9) << r << " " << q;
          if (deformed) continue;
          // The linear operator: rows 11, 22, 33, 12, 13, 23.
          const double n1 = ps.N(s, a, 1), n2 = ps.N(s, a, 2), n3 = ps.N(s, a, 3);
          const double lin[3][6] = {{n1, 0, 0, n2, n3, 0}, {0, n2, 0, n1, 0, n3}, {0, 0, n3, 0, n1, n2}};
          for (int r = 1; r <= 6; ++r) EXPECT_EQ(B(r, q), lin[j - 1][r - 1]);
        }
      // H by columns: dU_i / dX_j in i + 3 (j - 1).
      double e[6];
      greenStrain(s, ps, s.u, e);
      double h11 = 0.0, h21 = 0.0;
      for (int a = 1; a <= s.nn; ++a) h11 += s.U(a, 1) * ps.N(s, a, 1), h21 += s.U(a, 2) * ps.N(s, a, 1);
      EXPECT_NEAR(h[0], h11, 1e-14);
      EXPECT_NEAR(h[size_t(NV)], h21, 1e-14);
    }
  }
}

// Central differences of RE over the nodal displacements against K (full storage, the
// unsymmetric tangent, plastic weight 1), relative to the largest entry of K.
double tangentMismatch(Solid& s) {
  EXPECT_FALSE(s.residual());
  const std::vector<double> sd0 = s.sd, se0 = s.se;
  EXPECT_FALSE(s.stiffness());
  EXPECT_EQ(s.sd, sd0);
  EXPECT_EQ(s.se, se0);
  double kmax = 0.0, diff = 0.0;
  for (int i = 1; i <= s.nd; ++i)
    for (int j = 1; j <= s.nd; ++j) kmax = std::max(kmax, std::abs(s.K(i, j)));
  const double h = 1e-7;
  for (int q = 1; q <= s.nd; ++q) {
    const int a = (q - 1) / 3 + 1, j = (q - 1) % 3 + 1;
    std::vector<double> rp(size_t(s.nd)), rm(size_t(s.nd));
    s.move(a, j, h);
    EXPECT_FALSE(s.residual());
    for (int r = 1; r <= s.nd; ++r) rp[size_t(r - 1)] = s.R(r);
    s.move(a, j, -2 * h);
    EXPECT_FALSE(s.residual());
    for (int r = 1; r <= s.nd; ++r) rm[size_t(r - 1)] = s.R(r);
    s.move(a, j, h);
    for (int r = 1; r <= s.nd; ++r)
      diff = std::max(diff, std::abs((rp[size_t(r - 1)] - rm[size_t(r - 1)]) / (2 * h) - s.K(r, q)));
  }
  return diff / kmax;
}

// The record of model M (1-3) from the material library's routines; empty for 4 and 5.
std::vector<double> lawRecord(int m) {
  if (m == 1 || m == 2) {
    test::kinematicMaterial(m);
    return test::kinematicRecord(m);
  }
  if (m == 3) {
    MBLSTN(3);
    umatr3();
    BINVAL();
    vars::intVar("STOFFGB:N0AL") = 4;
    std::vector<double> r(40);
    for (int k = 1; k <= 40; ++k) r[size_t(k - 1)] = mat::MALU.get(k);
    return r;
  }
  return {};
}

TEST_F(SolidElement, TangentIsTheDerivativeOfTheResidual) {
  fullStorage();
  for (Kind k : kKinds)
    for (int model : {4, 1, 2, 3}) {
      SCOPED_TRACE(std::string(nameOf(k)) + " model " + std::to_string(model));
      const std::vector<double> rec = lawRecord(model);
      // Elastic.
      vars::realVar("FTOL") = 1e10;
      Solid e(k, model, rec);
      e.distort(1.0005, 0.9999, 3, 1e-4);
      if (model != 3) EXPECT_LE(tangentMismatch(e), 1e-6);
      // Plastic: a converged return so that the differences see the exact update.
      vars::realVar("FTOL") = 1e-12;
      Solid p(k, model, rec);
      p.distort(1.03, 0.985, 5);
      const double m = tangentMismatch(p);
      EXPECT_GT(p.change(1, model <= 3 ? 22 : 22), 0.0);  // the point yielded
      std::printf("%s model %d: tangent mismatch %.2e\n", nameOf(k), model, m);
      EXPECT_LE(m, model == 3 ? 1e-4 : 1e-5);
    }
}

// The initial-stress part for S = sigma I: sigma sum_p w_p det J_p grad N_a . grad N_b on
// the diagonal of each direction; packed and full alike.
TEST_F(SolidElement, InitialStressPartOfAHydrostaticStress) {
  const double sigma = 123.0;
  for (bool full : {false, true}) {
    if (full) fullStorage();
    for (Kind k : kKinds) {
      SCOPED_TRACE(nameOf(k));
      Solid z(k, 4), s(k, 4);
      z.reference(0.05, 2), s.reference(0.05, 2);
      for (int p = 1; p <= s.np; ++p)
        for (int w = 1; w <= 3; ++w) s.change(p, w) = sigma;
      vars::realVar("FTOL") = 1e10;
      ASSERT_FALSE(z.stiffness());
      ASSERT_FALSE(s.stiffness());
      std::vector<double> g(size_t(s.nn * s.nn), 0.0);
      for (int p = 1; p <= s.np; ++p) {
        const PointShape ps(s, p);
        for (int a = 1; a <= s.nn; ++a)
          for (int b = 1; b <= s.nn; ++b)
            for (int j = 1; j <= 3; ++j)
              g[size_t((a - 1) * s.nn + b - 1)] += sigma * ps.wg * ps.det[0] * ps.N(s, a, j) * ps.N(s, b, j);
      }
      double gmax = 0.0;
      for (double v : g) gmax = std::max(gmax, std::abs(v));
      for (int i = 1; i <= s.nd; ++i)
        for (int j = 1; j <= (full ? s.nd : i); ++j) {
          const int a = (i - 1) / 3 + 1, b = (j - 1) / 3 + 1;
          const double want = (i - 1) % 3 == (j - 1) % 3 ? g[size_t((a - 1) * s.nn + b - 1)] : 0.0;
          EXPECT_NEAR(s.K(i, j) - z.K(i, j), want, 1e-10 * gmax) << i << " " << j;
        }
    }
  }
}

// Hooke's D (order 11, 22, 33, 12, 13, 23, engineering shears), column-major.
void hooke(double d[36]) {
  const double E = 210000.0, nu = 0.3, G = E / (2 * (1 + nu)), L = E * nu / ((1 + nu) * (1 - 2 * nu));
  std::fill(d, d + 36, 0.0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) d[r + 6 * c] = L + (r == c ? 2 * G : 0.0);
  for (int r = 3; r < 6; ++r) d[r + 6 * r] = G;
}

// At U = DU = 0: RE = 0 and K = sum_p w_p det J_p B0^T D B0; the packed matrix fills
// exactly its n (n + 1) / 2 entries.
TEST_F(SolidElement, UndeformedStateGivesTheLinearStiffness) {
  double d[36];
  hooke(d);
  for (Kind k : kKinds) {
    SCOPED_TRACE(nameOf(k));
    Solid s(k, 4);
    s.reference(0.05, 4);
    std::fill(s.ke.begin(), s.ke.end(), std::numeric_limits<double>::quiet_NaN());
    ASSERT_FALSE(s.residual());
    for (int q = 1; q <= s.nd; ++q) EXPECT_EQ(s.R(q), 0.0);
    ASSERT_FALSE(s.stiffness());
    std::vector<double> want(size_t(s.nd * s.nd), 0.0);
    for (int p = 1; p <= s.np; ++p) {
      const PointShape ps(s, p);
      std::vector<double> b0(size_t(6 * s.nd), 0.0);
      for (int a = 1; a <= s.nn; ++a) {
        const double n1 = ps.N(s, a, 1), n2 = ps.N(s, a, 2), n3 = ps.N(s, a, 3);
        const double lin[3][6] = {{n1, 0, 0, n2, n3, 0}, {0, n2, 0, n1, 0, n3}, {0, 0, n3, 0, n1, n2}};
        for (int j = 0; j < 3; ++j)
          for (int r = 0; r < 6; ++r) b0[size_t(6 * (3 * (a - 1) + j) + r)] = lin[j][r];
      }
      for (int i = 0; i < s.nd; ++i)
        for (int j = 0; j < s.nd; ++j) {
          double v = 0.0;
          for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) v += b0[size_t(6 * i + r)] * d[r + 6 * c] * b0[size_t(6 * j + c)];
          want[size_t(i * s.nd + j)] += ps.wg * ps.det[0] * v;
        }
    }
    double kmax = 0.0;
    for (double v : want) kmax = std::max(kmax, std::abs(v));
    for (int i = 1; i <= s.nd; ++i)
      for (int j = 1; j <= i; ++j) EXPECT_NEAR(s.K(i, j), want[size_t((i - 1) * s.nd + j - 1)], 1e-10 * kmax);
    const size_t packed = size_t(s.nd * (s.nd + 1) / 2);
    EXPECT_EQ(packed, k == Kind::Tet4 ? 78u : k == Kind::Tet10 ? 465u : 1830u);
    for (size_t i = 0; i < s.ke.size(); i += NV) EXPECT_TRUE(std::isfinite(s.ke[i])) << i / NV;
  }
}

// Every residual call rewrites SD from SE and the displacements; a start displacement is
// not added twice: C is that of U.
TEST_F(SolidElement, ResidualRewritesTheStateFromTheStart) {
  for (Kind k : kKinds) {
    SCOPED_TRACE(nameOf(k));
    Solid s(k, 4);
    s.distort(1.04, 0.98, 11);
    // The first half of the increment committed: U - DU is a non-zero start.
    for (size_t i = 0; i < s.du.size(); ++i) s.du[i] = 0.5 * s.u[i];
    for (size_t i = 0; i < s.u.size(); ++i) s.u[i] -= s.du[i];
    ASSERT_FALSE(s.residual());
    for (size_t i = 0; i < s.se.size(); ++i) s.se[i] += s.sd[i], s.sd[i] = 0.0;
    for (size_t i = 0; i < s.u.size(); ++i) s.u[i] += s.du[i];
    ASSERT_FALSE(s.residual());
    const std::vector<double> sd1 = s.sd, re1 = s.re;
    ASSERT_FALSE(s.residual());
    EXPECT_EQ(s.sd, sd1);
    EXPECT_EQ(s.re, re1);
    for (int p = 1; p <= s.np; ++p) {
      const PointShape ps(s, p);
      double e[6];
      greenStrain(s, ps, s.u, e);
      for (int c = 0; c < 6; ++c) {
        const double want = c < 3 ? 1.0 + 2 * e[c] : e[c];
        EXPECT_NEAR(s.word(p, 7 + c) + s.change(p, 7 + c), want, 1e-13) << p << " " << c;
      }
    }
  }
}

// A 90-degree rotation about (1, 2, 2)/3.
constexpr double kQ[3][3] = {{1.0 / 9, -4.0 / 9, 8.0 / 9}, {8.0 / 9, 4.0 / 9, 1.0 / 9}, {-4.0 / 9, 7.0 / 9, 4.0 / 9}};

// A rotation superposed on a deformed, plastic block: C and S stay (1e-12), RE rotates.
TEST_F(SolidElement, SuperposedRotationLeavesTheStateAndRotatesTheForces) {
  vars::realVar("FTOL") = 1e-10;
  for (Kind k : kKinds) {
    SCOPED_TRACE(nameOf(k));
    Solid a(k, 4);
    a.distort(1.03, 0.99, 17);
    Solid b = a;
    for (int n = 1; n <= b.nn; ++n) {
      double x[3];
      for (int j = 0; j < 3; ++j) x[j] = b.x(n, j + 1) + b.U(n, j + 1);
      for (int i = 0; i < 3; ++i) {
        const double v = kQ[i][0] * x[0] + kQ[i][1] * x[1] + kQ[i][2] * x[2] - b.x(n, i + 1);
        b.U(n, i + 1) = b.dU(n, i + 1) = v;
      }
    }
    ASSERT_FALSE(a.residual());
    ASSERT_FALSE(b.residual());
    EXPECT_GT(a.change(1, 22), 0.0);
    for (int p = 1; p <= a.np; ++p)
      for (int w = 1; w <= 12; ++w) {
        const double scale = w <= 6 ? 500.0 : 1.0;
        EXPECT_NEAR(b.change(p, w), a.change(p, w), 1e-12 * scale) << p << " " << w;
      }
    double remax = 0.0;
    for (int q = 1; q <= a.nd; ++q) remax = std::max(remax, std::abs(a.R(q)));
    for (int n = 0; n < a.nn; ++n)
      for (int i = 0; i < 3; ++i) {
        double v = 0.0;
        for (int j = 0; j < 3; ++j) v += kQ[i][j] * a.R(3 * n + j + 1);
        EXPECT_NEAR(b.R(3 * n + i + 1), v, 1e-12 * remax);
      }
  }
}

// Every phase gives the same bits when its work slices hold NaN before the call.
TEST_F(SolidElement, WorkSlicesAreWrittenBeforeTheyAreRead) {
  vars::realVar("FTOL") = 1e-10;
  for (bool full : {false, true}) {
    if (full) fullStorage();
    for (Kind k : kKinds)
      for (int model : {4, 1}) {
        SCOPED_TRACE(std::string(nameOf(k)) + " model " + std::to_string(model));
        const std::vector<double> rec = lawRecord(model);
        Solid s(k, model, rec);
        s.distort(1.03, 0.99, 23);
        Solid n = s;
        ASSERT_FALSE(s.residual());
        ASSERT_FALSE(s.stiffness());
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (auto* v : {&n.wk, &n.re, &n.ke}) std::fill(v->begin(), v->end(), nan);
        std::fill(n.iw.begin(), n.iw.end(), -12345);
        // The thread's scratch too: a larger block first leaves its values behind.
        Solid other(k, model, rec);
        other.distort(1.2, 0.9, 5);
        ASSERT_FALSE(other.residual());
        ASSERT_FALSE(n.residual());
        std::fill(n.wk.begin(), n.wk.end(), nan);
        ASSERT_FALSE(n.stiffness());
        EXPECT_EQ(n.sd, s.sd);
        for (int q = 1; q <= s.nd; ++q) EXPECT_EQ(n.R(q), s.R(q));
        for (int i = 1; i <= s.nd; ++i)
          for (int j = 1; j <= (full ? s.nd : i); ++j) EXPECT_EQ(n.K(i, j), s.K(i, j)) << i << " " << j;
      }
  }
}

std::string readFile(const std::filesystem::path& p) {
  std::FILE* f = std::fopen(p.string().c_str(), "rb");
  if (!f) return {};
  std::string s;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

// An inverted point (det F <= 0) and a law that refuses both fail the block with warning
// 4 and ISTOP, RE untouched.
TEST_F(SolidElement, InvertedPointsAndRefusingLawsFailTheBlock) {
  for (Kind k : kKinds) {
    SCOPED_TRACE(nameOf(k));
    Solid s(k, 4);
    const double A[3][3] = {{-0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // turned inside out
    s.affine(A);
    std::fill(s.re.begin(), s.re.end(), 7.0);
    const std::vector<double> re0 = s.re;
    EXPECT_TRUE(s.residual());
    EXPECT_TRUE(istop());
    EXPECT_EQ(s.re, re0);
    setIstop(false);
    // The polygon's last point below the strain reached: the law refuses (warning 3).
    vars::intVar("ISOMST") = 0;
    vars::intVar("NWPAAR") = 2;
    Dms::setReal(arrays::arrayAt("STOFFGB:GAMMA").first, 0.0);
    Dms::setReal(arrays::arrayAt("STOFFGB:GAMMA").first + 2, 0.01);
    Dms::setReal(arrays::arrayAt("STOFFGB:AISO").first, 20000.0);
    Dms::setReal(arrays::arrayAt("STOFFGB:BISO").first, 200.0);
    Solid d(k, 5);
    const double S[3][3] = {{1.3, 0, 0}, {0, 0.87, 0}, {0, 0, 0.87}};
    d.affine(S);
    std::fill(d.re.begin(), d.re.end(), 7.0);
    EXPECT_TRUE(d.residual());
    EXPECT_TRUE(istop());
    EXPECT_EQ(d.re, re0);
    for (int p = 1; p <= d.np; ++p)
      for (int w = 1; w <= 6; ++w) EXPECT_EQ(d.change(p, w), 0.0);  // no stress stored
    setIstop(false);
    vars::intVar("ISOMST") = 1;
  }
  rio::close(96);
  const std::string listing = readFile(dir / "run.out");
  EXPECT_NE(listing.find(" WARNUNG: AUS DER SUBROUTINE ELMT4NRHS"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" WARNUNG: AUS DER SUBROUTINE ELMC20NRHS"), std::string::npos);
  EXPECT_NE(listing.find(" WIEDERHOLUNG DES ZEITSCHRITTES DA STOFFGESETZ-ITERATION NICHT KONVERGENT."),
            std::string::npos);
}

// Group set-up: the B-bar switches give the tetrahedra one note in the message file and
// nothing else; IBBAR is not written.
TEST_F(SolidElement, BbarSwitchesGiveTheTetrahedraOneNote) {
  vars::intVar("ELEMTYP:CDILAT") = 1;
  vars::intVar("ELEMTYP:IBBAR") = 7;
  vars::intVar("GLSTEUR:LENELM") = 1830;
  vars::intVar("GLSTEUR:MXELFR") = 60;
  vars::intVar("GLSTEUR:MXRWOK") = 600;
  vars::intVar("GLSTEUR:MXIWOK") = 2;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(test::stopStatusOf([] { checkSolidGroup(tetra4Type(), 1, 4, true); }), -1);
    EXPECT_EQ(test::stopStatusOf([] { checkSolidGroup(tetra10Type(), 2, 1, true); }), -1);
  }
  EXPECT_EQ(vars::intVar("ELEMTYP:IBBAR").get(), 7);
  rio::close(7);
  const std::string msg = readFile(dir / "msg.inf");
  const size_t first = msg.find("CDILAT/SELRED");
  EXPECT_NE(first, std::string::npos) << msg;
  EXPECT_EQ(msg.find("CDILAT/SELRED", first + 1), std::string::npos) << msg;
  // The standard form is computed: the same residual as without the switch.
  Solid a(Kind::Tet10, 4);
  a.distort(1.02, 0.99, 3);
  ASSERT_FALSE(a.residual());
  const std::vector<double> re = a.re;
  vars::intVar("ELEMTYP:CDILAT") = 0;
  ASSERT_FALSE(a.residual());
  EXPECT_EQ(a.re, re);
}

}  // namespace
