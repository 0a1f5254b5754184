// Contact between deformable bodies in the system: multiplier fields grow and restore the
// structure bit for bit, the multiplier rows (one pass equals the entry-by-entry
// insertion) solved by both solvers, the degenerate patch, the penalty law and the
// friction stiffness against central differences of the friction force.
#include "Driver/assembly/multiplier_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "Driver/constraints/constraint_rebuild.h"
#include "Driver/constraints/contact_services.h"
#include "Driver/equations/multiplier_fields.h"
#include "Solver/Zelmar_PKesto/model_fields.h"
#include "datamanagement/named_arrays.h"
#include "startup/array_blocks.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::RealArray CREID{arrays::arrayAt("REIBUNG:CREID")};
constexpr arrays::RealArray VKOND{arrays::arrayAt("REIBUNG:VKOND")};

struct Contact : ::testing::Test {
  test::Model m;
  int32_t neq = 0;
  // Slave nodes 4 and 6 over the patches (1, 2, 3) and (2, 5, 3).
  void SetUp() override { build(0); }
  void build(int32_t sysmio) {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    test::freshDataFields(4'000'000);
    for (int32_t k = 1; k <= 15; ++k)
      if (k <= 7 || k >= 11) SDAFL(k, 0);
    smemControl().clear();
    m.ndof = {3, 3, 3, 3, 3, 3};
    m.elements = {{1, 2, 3, 4}, {2, 5, 3, 6}, {4, 6, 0, 0}};
    test::defineModel(m);
    test::solverSettings(1, sysmio);
    test::buildMatrixStructure();
    neq = vars::intVar("NSYSFR").get();
    const double c[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.2, 0.01}, {1, 1, 0}, {0.6, 0.6, -0.02}};
    for (int n = 0; n < 6; ++n)
      for (int j = 0; j < 3; ++j) realField(rfld::NodeCoords)(n + 1, j + 1) = c[n][j];
    for (int32_t f : {rfld::DofR36, rfld::DofIncrDisp, rfld::DofTotalDisp})
      for (double& v : realField(f).span()) v = 0.0;
    for (int32_t& v : intField(ifld::DofI18).span()) v = 1;
    IDAFL(0, ifld::NodeI72, 6, 2);
    for (int32_t& v : intField(ifld::NodeI72).span()) v = 0;
    intField(ifld::NodeI72)(4, 1) = 1, intField(ifld::NodeI72)(6, 1) = 2;
    IDAFL(0, ifld::FaceI68, 2, 4);
    const int32_t faces[2][4] = {{1, 2, 3, 0}, {2, 5, 3, 0}};
    for (int f = 0; f < 2; ++f)
      for (int j = 0; j < 4; ++j) intField(ifld::FaceI68)(f + 1, j + 1) = faces[f][j];
    vars::intVar("NAKSET").set(1);
    TOPOLO(1, 1) = 1, TOPOLO(1, 2) = 6;
    vars::realVar("DIAGLM").set(4.0), vars::realVar("WICHLM").set(2.0);
    vars::intVar("MKDEF").set(1), vars::intVar("ITEIK").set(1), vars::intVar("ITEI").set(1);
    vars::intVar("MAXITE").set(20);
    test::assembleElements(m, 5);
  }
  void TearDown() override {
    test::releaseSolver();
  }
  struct Snapshot {
    std::vector<int32_t> cols, rowi;
    std::vector<double> a;
    int32_t nsysfr, lenrow;
  };
  static Snapshot snapshot() {
    Snapshot s;
    s.nsysfr = vars::intVar("NSYSFR").get(), s.lenrow = vars::intVar("LENROW").get();
    auto c = smemInts(smem::SCOLS);
    s.cols.assign(c.begin(), c.begin() + s.nsysfr + 1);
    const int32_t nnz = s.cols.back() - 1;
    auto r = smemInts(smem::SROWI);
    s.rowi.assign(r.begin(), r.begin() + nnz);
    auto a = smemReals(smem::SYSMKB);
    s.a.assign(a.begin(), a.begin() + nnz);
    return s;
  }
  static void expectSame(const Snapshot& x, const Snapshot& y) {
    EXPECT_EQ(x.nsysfr, y.nsysfr);
    EXPECT_EQ(x.lenrow, y.lenrow);
    EXPECT_EQ(x.cols, y.cols);
    EXPECT_EQ(x.rowi, y.rowi);
    ASSERT_EQ(x.a.size(), y.a.size());
    EXPECT_EQ(0, std::memcmp(x.a.data(), y.a.data(), x.a.size() * sizeof(double)));
  }
};

}  // namespace

TEST_F(Contact, WithoutMarkedNodesNothingGrows) {
  for (int32_t& v : intField(ifld::NodeI72).span()) v = 0;
  const int64_t before = realField(rfld::DofIterDisp).size();
  const auto base = snapshot();
  vars::intVar("LAMUL").set(1);
  FLDLM(1);
  EXPECT_EQ(vars::intVar("LAMUL").get(), 0);
  EXPECT_EQ(vars::intVar("NAKKNK").get(), 0);
  EXPECT_EQ(realField(rfld::DofIterDisp).size(), before);
  expectSame(snapshot(), base);
}

TEST_F(Contact, MultiplierRowsAreSortedAndTheAugmentedSystemIsSolved) {
  for (int32_t sysmio : {0, 1})
    for (int32_t lstsol : {1, 0}) {
      SCOPED_TRACE(std::to_string(sysmio) + " " + std::to_string(lstsol));
      build(sysmio);
      test::solverSettings(lstsol, sysmio);
      intField(ifld::DofI18)(intField(ifld::NodeDofStart)(2) + 3) = 0;  // a prescribed patch unknown
      const auto base = snapshot();
      FLDLM(1);
      ASSERT_EQ(vars::intVar("LAMUL").get(), 1);
      EXPECT_EQ(vars::intVar("NAKKNK").get(), 2);
      EXPECT_EQ(intField(ifld::NodeI72)(4, 2), 0);
      vars::intVar("NDEGLM").set(12);
      FLDLM(2);
      ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
      AUFLM();
      ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
      const int32_t nsg = base.nsysfr, n = vars::intVar("NSYSFR").get();
      ASSERT_EQ(n, nsg + 2);
      EXPECT_EQ(vars::intVar("NDEGLM").get(), 12);
      auto ia = smemInts(smem::SCOLS);
      auto ja = smemInts(smem::SROWI);
      auto a = smemReals(smem::SYSMKB);
      for (int32_t i = 1; i <= n; ++i) {
        EXPECT_EQ(ja[ia[i - 1] - 1], i) << "diagonal first in row " << i;
        for (int32_t p = ia[i - 1] + 1; p < ia[i]; ++p) EXPECT_LT(ja[p - 2], ja[p - 1]) << "row " << i;
      }
      for (int32_t k = 1; k <= 2; ++k) {
        EXPECT_EQ(ia[nsg + k] - ia[nsg + k - 1], 1);
        EXPECT_DOUBLE_EQ(a[ia[nsg + k - 1] - 1], -1.0 / 4.0);
        EXPECT_EQ(intField(ifld::DofEqnNo)(nsg + k), 1);
      }
      // The coupling of slave node 4 with the normal (0, 0, 1) times WICHLM; 0 where prescribed.
      const int32_t s4 = intField(ifld::NodeDofStart)(4), s3 = intField(ifld::NodeDofStart)(3);
      EXPECT_DOUBLE_EQ(test::entry(s4 + 3, nsg + 1), 2.0);
      EXPECT_EQ(test::entry(intField(ifld::NodeDofStart)(2) + 3, nsg + 1), 0.0);
      EXPECT_NEAR(test::entry(s3 + 3, nsg + 1), -2.0 * 0.2, 1e-15);  // weight of corner 3
      // Both solvers meet every row, the constraint rows included.
      std::vector<double> values(a.begin(), a.begin() + (ia[n] - 1));
      std::mt19937 gen(3);
      std::uniform_real_distribution<double> u(-1, 1);
      std::vector<double> b(static_cast<size_t>(n), 0.0);
      for (double& v : b) v = u(gen);
      std::copy(b.begin(), b.end(), realField(rfld::DofIterDisp).span().begin());
      KOMLOS(1);
      ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
      KOMLOS(2);
      const auto x = test::fieldValues(rfld::DofIterDisp, n);
      const auto y = test::product(values, x);
      for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(y[size_t(i)], b[size_t(i)], 1e-10) << i;
      // Restored bit for bit.
      FLDLM(3);
      ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
      expectSame(snapshot(), base);
      test::releaseSolver();
    }
}

TEST_F(Contact, OnePassEqualsTheInsertionThatShiftsAllLaterEntries) {
  FLDLM(1);
  vars::intVar("NDEGLM").set(12);
  FLDLM(2);
  std::vector<MultiplierRow> rows(5);
  std::mt19937 gen(9);
  std::uniform_int_distribution<int32_t> eq(1, neq);
  for (auto& r : rows) {
    r.c = 12;
    for (int32_t i = 0; i < 12; ++i) r.eq[i] = eq(gen), r.a[i] = 0.5 * i - 1;
    std::sort(r.eq, r.eq + 12);
    r.c = int32_t(std::unique(r.eq, r.eq + 12) - r.eq);
    r.a[r.c] = -0.25;
  }
  vars::intVar("NSG").set(neq);
  const int64_t need = vars::intVar("NRG").get() + 5 * 13;
  SDAFL(smem::SROWI, need), SDAFL(smem::SYSMKB, need), SDAFL(smem::SCOLS, vars::intVar("NCG").get() + 5);
  auto take = [&] {
    auto c = smemInts(smem::SCOLS);
    auto r = smemInts(smem::SROWI);
    auto a = smemReals(smem::SYSMKB);
    const int32_t nnz = c[neq + 5] - 1;
    return std::make_tuple(std::vector<int32_t>(c.begin(), c.begin() + neq + 6),
                           std::vector<int32_t>(r.begin(), r.begin() + nnz), std::vector<double>(a.begin(), a.begin() + nnz));
  };
  auto c0 = smemInts(smem::SCOLS);
  const std::vector<int32_t> cols(c0.begin(), c0.end());
  const std::vector<int32_t> rowi(smemInts(smem::SROWI).begin(), smemInts(smem::SROWI).end());
  const std::vector<double> vals(smemReals(smem::SYSMKB).begin(), smemReals(smem::SYSMKB).end());
  appendMultiplierRows(rows, false);
  const auto onePass = take();
  std::copy(cols.begin(), cols.end(), smemInts(smem::SCOLS).begin());
  std::copy(rowi.begin(), rowi.end(), smemInts(smem::SROWI).begin());
  std::copy(vals.begin(), vals.end(), smemReals(smem::SYSMKB).begin());
  appendMultiplierRows(rows, true);
  EXPECT_EQ(take(), onePass);
}

TEST_F(Contact, DegeneratePatchStops) {
  realField(rfld::NodeCoords)(3, 1) = 2.0, realField(rfld::NodeCoords)(3, 2) = 0.0;  // corner 3 on the edge 1-2
  FLDLM(1);
  vars::intVar("NDEGLM").set(12);
  FLDLM(2);
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([] { AUFLM(); }), 6);
  EXPECT_NE(msg.text().find(" The deformable patch        1 is degenerated."), std::string::npos) << msg.text();
}

TEST(PenaltyLaw, ContinuousInValueAndSlope) {
  startupDataBase();
  vars::realVar("PEFUN1").set(50.0), vars::realVar("PEFUN2").set(2.0), vars::realVar("PEFUN3").set(0.1);
  const double s = 3.0, d = -0.1, h = 1e-9;
  for (double g : {d, 0.0}) {
    EXPECT_NEAR(PENFKT(s, g - h, 1), PENFKT(s, g + h, 1), 1e-6) << g;
    EXPECT_NEAR(PENFKT(s, g - h, 2), PENFKT(s, g + h, 2), 1e-5) << g;  // jump of order h
  }
  EXPECT_DOUBLE_EQ(PENFKT(s, -0.5, 2), s * 50.0);
  EXPECT_DOUBLE_EQ(PENFKT(s, 0.0, 2), s * 2.0);
  EXPECT_DOUBLE_EQ(PENFKT(s, 0.3, 1), s * 2.0 * 0.3);
  // The slope is the derivative of the force.
  for (double g : {-0.3, -0.07, -0.02, 0.05}) {
    const double fd = (PENFKT(s, g + 1e-6, 1) - PENFKT(s, g - 1e-6, 1)) / 2e-6;
    EXPECT_NEAR(fd, PENFKT(s, g, 2), 1e-6 * std::fabs(fd)) << g;
  }
  EXPECT_EQ(PENFKT(s, -0.3, 3), 0.0);
}

namespace {

// Friction force of slave 4 on patch (1, 2, 3) for the increments DU of the 12 unknowns.
std::vector<double> frictionForce(const std::vector<double>& du, double N, double mu, double eps, double dt) {
  const double n[3] = {0, 0, 1};  // flat patch
  const double t1[3] = {0, 1, 0};  // (P3 - P1) x n normalised: (0,1,0) x (0,0,1) = (1,0,0)? see below
  (void)t1;
  double a[3] = {0, 1, 0}, T1[3], T2[3];
  T1[0] = a[1] * n[2] - a[2] * n[1], T1[1] = a[2] * n[0] - a[0] * n[2], T1[2] = a[0] * n[1] - a[1] * n[0];
  T2[0] = T1[1] * n[2] - T1[2] * n[1], T2[1] = T1[2] * n[0] - T1[0] * n[2], T2[2] = T1[0] * n[1] - T1[1] * n[0];
  const double w[4] = {0.5, 0.3, 0.2, 0};  // slave (0.3, 0.2) on the unit triangle
  double r1[12], r2[12];
  NORZEI(T1, w, 12, r1);
  NORZEI(T2, w, 12, r2);
  double v1 = 0, v2 = 0;
  for (int i = 0; i < 12; ++i) v1 += r1[i] * du[size_t(i)] / dt, v2 += r2[i] * du[size_t(i)] / dt;
  const double M = std::max(1e-6, v1 * v1 + v2 * v2), s = std::sqrt(M), alpha = std::atan(s / eps);
  const double c0 = -2 * mu * N * alpha / (M_PI * s);
  std::vector<double> f(12);
  for (int i = 0; i < 12; ++i) f[size_t(i)] = c0 * (v1 * r1[i] + v2 * r2[i]);
  return f;
}

}  // namespace

TEST_F(Contact, FrictionStiffnessIsTheDerivativeOfTheFrictionForce) {
  intField(ifld::NodeI72)(6, 1) = 0;  // slave 4 only
  // The system of the multipliers: NSG unknowns, node 4's multiplier at NSG + 4.
  FLDLM(1);
  vars::intVar("REITYP").set(1), vars::intVar("REITAU").set(1);
  CREID.set(1, 0.3), VKOND.set(1, 0.01);
  vars::realVar("DZEIT").set(0.5), vars::realVar("NAKLOS").set(0.1);
  const int32_t nsg = vars::intVar("NSG").get();
  std::vector<double> eqs;
  int32_t eq[12];
  for (int32_t k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j) eq[3 * k + j] = intField(ifld::NodeDofStart)(k == 0 ? 4 : k) + j + 1;
  for (const double scale : {1.0, 0.0}) {  // slipping, and zero slip
    SCOPED_TRACE(scale);
    std::vector<double> du = {0.02, -0.01, 0, 0.001, 0.002, 0, -0.003, 0.001, 0, 0.002, -0.004, 0};
    for (double& v : du) v *= scale;
    for (double& v : realField(rfld::DofIncrDisp).span()) v = 0.0;
    for (int i = 0; i < 12; ++i) realField(rfld::DofIncrDisp)(eq[i]) = du[size_t(i)];
    realField(rfld::DofIncrDisp)(nsg + 4) = -1.5;  // lambda: N = min(-3, 0, -0.1) = -3
    for (double& v : smemReals(smem::SYSMKB)) v = 0.0;
    AUFREI();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    EXPECT_EQ(vars::intVar("NDEGLM").get(), 12);
    const double h = 1e-7;
    for (int j = 0; j < 12; ++j) {
      auto p = du, q = du;
      p[size_t(j)] += h, q[size_t(j)] -= h;
      const auto fp = frictionForce(p, -3.0, 0.3, 0.01, 0.5), fq = frictionForce(q, -3.0, 0.3, 0.01, 0.5);
      for (int i = 0; i < 12; ++i) {
        if (eq[i] > eq[j]) continue;
        const double k = test::entry(eq[i], eq[j]);
        EXPECT_TRUE(std::isfinite(k));
        if (scale == 0.0) continue;  // the force has a kink at zero slip
        const double fd = (fp[size_t(i)] - fq[size_t(i)]) / (2 * h);
        EXPECT_NEAR(k, fd, 1e-6 * std::max(std::fabs(fd), 1.0)) << i << " " << j;
      }
    }
  }
}

TEST_F(Contact, SavedRowPointersThatCannotBeHadStopTheRun) {
  setSavedStructureFailure(3);
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_NE(test::stopStatusOf([] { FLDLM(1); }), -1);
  EXPECT_NE(msg.text().find("Der erforderliche Speicher konnte nicht angelegt werden!"), std::string::npos)
      << msg.text();
  setSavedStructureFailure(0);
}

namespace {

// Equation of translation J (0..2) of node I.
int32_t dof(int32_t i, int32_t j) { return intField(ifld::NodeDofStart)(i) + j + 1; }

// Face 1 made the quadrilateral (1, 2, 5, 3) of the unit square: slave 4 at (0.3, 0.2)
// has the weights (0.56, 0.24, 0.06, 0.14); slave 6 over the triangle (2, 5, 3) the
// weights (0.4, 0.2, 0.4). Both normals (0, 0, 1).
void quadrilateralFace() {
  const int32_t q[4] = {1, 2, 5, 3};
  for (int j = 0; j < 4; ++j) intField(ifld::FaceI68)(1, j + 1) = q[j];
}

struct Pair {
  int32_t slave;
  std::vector<int32_t> nodes;
  std::vector<double> w;
  double g0;
};
const Pair kPairs[2] = {{4, {1, 2, 5, 3}, {0.56, 0.24, 0.06, 0.14}, 0.01}, {6, {2, 5, 3}, {0.4, 0.2, 0.4}, -0.02}};

}  // namespace

TEST_F(Contact, MultiplierRelationsAndTheirRightHandSides) {
  quadrilateralFace();
  FLDLM(1);
  const int32_t nsg = vars::intVar("NSG").get();
  auto du = realField(rfld::DofIncrDisp);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> r(-0.01, 0.01);
  for (int32_t e = 1; e <= nsg; ++e) du(e) = r(gen);
  du(nsg + 4) = -3.0, du(nsg + 6) = 1.5;
  for (int32_t& v : intField(ifld::DofEqnNo).span()) v = 1;
  const int32_t fixed = dof(5, 2);  // the normal translation of a face node, prescribed
  intField(ifld::DofEqnNo)(fixed) = 0;
  vars::intVar("NDEGLM").set(0);
  SETLM();
  const double wich = 2.0, diag = 4.0;
  std::vector<double> rhs(size_t(nsg) + 1, 0.0);
  for (int c = 1; c <= 2; ++c) {
    const Pair& p = kPairs[c - 1];
    const double lambda = du(nsg + p.slave);
    // Only z takes part: the row is (n, -w1 n, ...) with n = (0, 0, 1).
    double rdu = du(dof(p.slave, 2));
    for (size_t k = 0; k < p.nodes.size(); ++k) rdu -= p.w[k] * du(dof(p.nodes[k], 2));
    const double value = wich * rdu - lambda / diag;
    EXPECT_NEAR(realField(rfld::NodeR77)(c), value, 1e-15) << c;
    EXPECT_NEAR(realField(rfld::FieldR76)(nsg + c), -value - wich * p.g0, 1e-14) << c;
    rhs[size_t(dof(p.slave, 2))] -= lambda * wich;
    for (size_t k = 0; k < p.nodes.size(); ++k) rhs[size_t(dof(p.nodes[k], 2))] += p.w[k] * lambda * wich;
  }
  rhs[size_t(fixed)] = 0.0;
  for (int32_t e = 1; e <= nsg; ++e) EXPECT_NEAR(realField(rfld::FieldR76)(e), rhs[size_t(e)], 1e-13) << e;
  // The largest row, not the last pair's.
  EXPECT_EQ(vars::intVar("NDEGLM").get(), 15);
  // Without pairs the fields are cleared and the row length stays.
  for (int32_t& v : intField(ifld::NodeI72).span()) v = 0;
  SETLM();
  SETREI();
  EXPECT_EQ(vars::intVar("NDEGLM").get(), 15);
  for (double v : realField(rfld::FieldR76).span()) EXPECT_EQ(v, 0.0);
}

TEST_F(Contact, FrictionForcesOfThePairs) {
  intField(ifld::NodeI72)(6, 1) = 0;  // slave 4 over the triangle (1, 2, 3): weights (0.5, 0.3, 0.2)
  FLDLM(1);
  const int32_t nsg = vars::intVar("NSG").get();
  vars::intVar("REITYP").set(1), vars::intVar("REITAU").set(1);
  CREID.set(1, 0.1), VKOND.set(1, 0.1);
  vars::realVar("NAKLOS").set(0.0);
  RDAFL(1, rfld::DofR9, nsg, 1), RDAFL(1, rfld::DofR73, nsg, 1);
  struct Case {
    const char* name;
    double dt, slip;  // the slave's x increment
    double magnitude;
  };
  const Case cases[] = {
      {"|v| = vref", 0.5, 0.05, 5.0},
      {"|v| below EPSDS", 0.5, 1e-7 * 0.5 * 0.5, 0.0},
      {"no time step", 0.0, 0.05, 0.0},
  };
  const double w[3] = {0.5, 0.3, 0.2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vars::realVar("DZEIT").set(c.dt);
    auto du = realField(rfld::DofIncrDisp);
    for (double& v : du.span()) v = 0.0;
    du(dof(4, 0)) = c.slip;
    du(dof(4, 2)) = -0.003;  // normal motion gives no friction
    du(nsg + 4) = -50.0;     // N = WICHLM lambda = -100
    SETREI();
    auto r73 = realField(rfld::DofR73);
    EXPECT_NEAR(r73(dof(4, 0)), -c.magnitude, 1e-13);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r73(dof(k + 1, 0)), w[k] * c.magnitude, 1e-13);
    double sum = 0;
    for (int32_t e = 1; e <= nsg; ++e) sum += std::fabs(r73(e));
    EXPECT_NEAR(sum, 2 * c.magnitude, 1e-12);
  }
}

TEST_F(Contact, PenaltyForcesFromTheCurrentGap) {
  quadrilateralFace();
  vars::intVar("MKDEF").set(2);
  vars::realVar("PEFUN1").set(1000.0), vars::realVar("PEFUN2").set(10.0), vars::realVar("PEFUN3").set(0.0);
  RDAFL(1, rfld::DofR70, neq, 1), RDAFL(1, rfld::DofR73, neq, 1), RDAFL(1, rfld::NodeR71, 6, 1);
  RDAFL(1, rfld::DofR9, neq, 1);
  for (double& v : realField(rfld::DofR9).span()) v = 2.0;
  auto du = realField(rfld::DofIncrDisp);
  du(dof(4, 2)) = -0.03;  // slave 4 goes 0.02 through its face
  du(dof(6, 2)) = 0.05;   // slave 6 comes off to 0.03
  SETDEF();
  const double g[2] = {-0.02, 0.03};
  for (int c = 0; c < 2; ++c) {
    const Pair& p = kPairs[c];
    const double force = PENFKT(2.0, g[c], 1);
    EXPECT_NEAR(realField(rfld::NodeR71)(p.slave), g[c], 1e-15);
    EXPECT_DOUBLE_EQ(force, 2.0 * (g[c] < 0 ? 1000.0 : 10.0) * g[c]);
  }
  auto r70 = realField(rfld::DofR70);
  EXPECT_NEAR(r70(dof(4, 2)), -PENFKT(2.0, g[0], 1), 1e-13);
  EXPECT_NEAR(r70(dof(6, 2)), -PENFKT(2.0, g[1], 1), 1e-13);
  // Node 5 is corner 3 of the quadrilateral and corner 2 of the triangle.
  EXPECT_NEAR(r70(dof(5, 2)), 0.06 * PENFKT(2.0, g[0], 1) + 0.2 * PENFKT(2.0, g[1], 1), 1e-13);
  double sum = 0;
  for (int32_t e = 1; e <= neq; ++e) sum += r70(e);
  EXPECT_NEAR(sum, 0.0, 1e-13);
  for (int32_t e = 1; e <= neq; ++e) EXPECT_EQ(realField(rfld::DofR73)(e), 0.0);  // no friction
}

TEST_F(Contact, DegenerateFaceStopsEveryRelation) {
  realField(rfld::NodeCoords)(3, 1) = 2.0, realField(rfld::NodeCoords)(3, 2) = 0.0;  // corner 3 on the edge 1-2
  FLDLM(1);
  for (const char* name : {"SETLM ", "SETREI", "SETDEF"}) {
    SCOPED_TRACE(name);
    test::MessageFile msg;
    test::StopCapture cap;
    const std::string n(name);
    EXPECT_EQ(test::stopStatusOf([&] { n == "SETLM " ? SETLM() : n == "SETREI" ? SETREI() : SETDEF(); }), 6);
    EXPECT_NE(msg.text().find(" The deformable patch        1 is degenerated."), std::string::npos) << msg.text();
    EXPECT_NE(msg.text().find(name), std::string::npos);
  }
}

TEST_F(Contact, AQuadrilateralWithoutCoordinatesIsError114NotADivision) {
  // Corners 1 and 2 of the quadrilateral (1, 2, 5, 3) at one point: the diagonals still
  // give a normal, the face has no first axis.
  quadrilateralFace();
  realField(rfld::NodeCoords)(2, 1) = 0.0;
  FLDLM(1);
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([] { SETLM(); }), 6);
  EXPECT_NE(msg.text().find(" The deformable patch        1 is degenerated."), std::string::npos) << msg.text();
}

TEST_F(Contact, PairsThroughTheConstraintRebuild) {
  // Changed pairs: the links in node order and the structure anew; then the multiplier
  // fields and relations (MKDEF 1) or the penalty forces (MKDEF 2).
  for (int32_t& v : intField(ifld::DofEqnNo).span()) v = 1;
  vars::logVar("INZMOD").set(true), vars::logVar("MODINZ").set(true);
  vars::intVar("NDEGLM").set(0);
  NEUTRA();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_FALSE(vars::logVar("INZMOD").get());
  EXPECT_FALSE(vars::logVar("MODINZ").get());
  EXPECT_EQ(vars::intVar("NVERKO").get(), 2);
  auto links = intField(ifld::LinkNodes);
  ASSERT_EQ(links.rows(), 2);
  ASSERT_EQ(links.cols(), 5);
  const int32_t want[2][5] = {{4, 1, 2, 3, 0}, {6, 2, 5, 3, 0}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(links(r + 1, c + 1), want[r][c]);
  EXPECT_EQ(vars::intVar("LAMUL").get(), 1);
  EXPECT_EQ(vars::intVar("NDEGLM").get(), 12);
  const int32_t nsg = vars::intVar("NSG").get();
  EXPECT_NEAR(realField(rfld::FieldR76)(nsg + 1), -2.0 * 0.01, 1e-15);  // -WICHLM g0, nothing moved yet
  EXPECT_NEAR(realField(rfld::FieldR76)(nsg + 2), 2.0 * 0.02, 1e-15);

  // Penalty: slave 6 lies 0.02 under its face.
  vars::intVar("MKDEF").set(2);
  vars::realVar("PEFUN1").set(100.0), vars::realVar("PEFUN2").set(100.0), vars::realVar("PEFUN3").set(0.0);
  RDAFL(1, rfld::DofR70, neq, 1), RDAFL(1, rfld::DofR73, neq, 1), RDAFL(1, rfld::NodeR71, 6, 1);
  NEUTRA();
  EXPECT_NEAR(realField(rfld::NodeR71)(6), -0.02, 1e-15);
  EXPECT_NEAR(realField(rfld::DofR70)(dof(6, 2)), 100.0 * 0.02, 1e-12);

  // Without pairs after a change the links are released.
  for (int32_t& v : intField(ifld::NodeI72).span()) v = 0;
  vars::logVar("INZMOD").set(true);
  NEUTRA();
  EXPECT_EQ(vars::intVar("NVERKO").get(), 0);
  EXPECT_EQ(intField(ifld::LinkNodes).size(), 1);
}
