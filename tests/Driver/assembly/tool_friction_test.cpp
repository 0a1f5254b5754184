// Tool friction: the regularised Coulomb law in both modes on a few nodes in contact
// with one tool (facet 1 of tool 1), the stiffness against central differences of the
// forces, sticking, local frames, the normal-force floor, the coefficient models and
// the first-iteration estimate.
#include "Driver/assembly/tool_friction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/increment/residual_norms.h"
#include "Model/tools/bead_sums.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/database_image.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

using namespace kovran::tools;

constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN");
constexpr IntVar NSYSFR = vars::intVar("GLSTEUR:NSYSFR");
constexpr IntVar REITYP = vars::intVar("REIBUNG:REITYP");
constexpr IntVar REITAU = vars::intVar("REIBUNG:REITAU");
constexpr IntVar IPAR2 = vars::intVar("REIBUNG:IPAR2");
constexpr RealVar AREIB = vars::realVar("REIBUNG:AREIB");
constexpr RealVar BREIB = vars::realVar("REIBUNG:BREIB");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr RealVar DZEITA = vars::realVar("INCITER:DZEITA");
constexpr IntVar ITEI = vars::intVar("INCITER:ITEI");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKA = vars::intVar("INCITER:INKA");
constexpr IntVar ITEIK = vars::intVar("KONTAKT:ITEIK");
constexpr RealVar NAKLOS = vars::realVar("KONTAKT:NAKLOS");
constexpr LogVar MKMITF = vars::logVar("KONTAKT:MKMITF");
constexpr LogVar ERSTKI = vars::logVar("ZUSTAND:ERSTKI");
constexpr LogVar SHELLS = vars::logVar("ELEMTYP:SHELLS");

class ToolFriction : public ::testing::Test {
 protected:
  static constexpr int32_t kNodes = 3;
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(40000);
    out = std::make_unique<UnitFile>(96, "lst", "t.out");
    NAKKN = kNodes;
    NSYSFR = 3 * kNodes;
    IDAFL(0, ifld::NodeDofStart, kNodes + 1, 1);
    IDAFL(0, ifld::DofEqnNo, 3 * kNodes, 1);
    IDAFL(0, ifld::NodeI50, kNodes, 1);
    IDAFL(0, ifld::NodeContactFaces, kNodes, 2);
    IDAFL(0, ifld::PatchI67, 2, 1);
    for (int32_t f : {rfld::DofIterDisp, rfld::DofTotalDisp, rfld::DofIncrDisp, rfld::DofR45, rfld::DofR67})
      RDAFL(0, f, 3 * kNodes, 1);
    RDAFL(0, rfld::NodeFrames, kNodes, 9);
    RDAFL(0, rfld::NodeR86, kNodes, 1);
    RDAFL(0, rfld::FieldR62, 2, 3);
    RDAFL(0, rfld::NodeCoords, kNodes, 3);
    RDAFL(0, rfld::DofR36, 3 * kNodes, 1);
    for (int32_t f : {ifld::NodeI50, ifld::NodeContactFaces})
      for (int32_t& v : intField(f).span()) v = 0;
    for (int32_t f : {rfld::DofIterDisp, rfld::DofTotalDisp, rfld::DofIncrDisp, rfld::DofR45, rfld::DofR67,
                      rfld::NodeFrames, rfld::NodeR86, rfld::FieldR62, rfld::NodeCoords, rfld::DofR36})
      for (double& v : realField(f).span()) v = 0.0;
    for (int32_t n = 1; n <= kNodes; ++n) {
      intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
      intField(ifld::NodeContactFaces)(n, 1) = 1;
      for (int c : {1, 5, 9}) realField(rfld::NodeFrames)(n, c) = 1.0;
      realField(rfld::DofR45)(3 * (n - 1) + 1) = -10.0;  // normal force 10
    }
    intField(ifld::NodeDofStart)(kNodes + 1) = 3 * kNodes;
    for (int32_t& v : intField(ifld::DofEqnNo).span()) v = 1;
    intField(ifld::PatchI67)(1) = 1;
    intField(ifld::PatchI67)(2) = 1;
    realField(rfld::FieldR62)(1, 3) = 1.0;
    CREI.set(1, 0.2);
    VKON.set(1, 0.1);
    QREI.set(1, 1.0);
    REITYP = 1;
    REITAU = 1;
    DZEIT = 0.5;
    NAKLOS = 0.1;
    ITEI = 2;
    ITEIK = 1;
    INKI = 3;
    IPAR2 = 1;
  }
  void TearDown() override {
    out.reset();
    Dms::word(hdr::AbortFlag) = 0;
  }
  static void slip(int32_t n, double x, double y, double z) {
    for (int c = 0; c < 3; ++c)
      realField(rfld::DofIncrDisp)(3 * (n - 1) + 1 + c) = (c == 0 ? x : c == 1 ? y : z);
  }
  // The fields of the residual (RESVEK): every unknown free, no element forces.
  static void residualFields() {
    RDAFL(0, rfld::DofR41, 3 * kNodes, 1);
    RDAFL(0, rfld::DofR42, 3 * kNodes, 1);
    RDAFL(0, rfld::DofR9, 3 * kNodes, 1);
    IDAFL(0, ifld::DofI18, 3 * kNodes, 1);
    IDAFL(0, ifld::NodeI5, kNodes, 1);
    for (int32_t& v : intField(ifld::DofI18).span()) v = 1;
    for (int32_t& v : intField(ifld::NodeI5).span()) v = 3;
    for (double& v : realField(rfld::DofR9).span()) v = 1.0;
    for (double& v : realField(rfld::DofR41).span()) v = 0.0;
    for (double& v : realField(rfld::DofR42).span()) v = 0.0;
  }
  static std::vector<double> forces() {
    REIBRS();
    auto s = realField(rfld::DofR67).span();
    return {s.begin(), s.end()};
  }
  static std::vector<double> stiffness() {
    std::vector<double> c(5 * kNodes, 0.0);
    REIBEG(FrictionMode::Stiffness, c.data(), kNodes);
    return c;
  }
  // dF/dN of node N's force component I by central differences in its reaction N = -DofR45.
  static double forceByReaction(int32_t n, int i) {
    const double eps = 1e-6;
    double& r45 = realField(rfld::DofR45)(3 * (n - 1) + 1);
    const double r0 = r45;
    auto force = [&](double r) {
      r45 = r;
      return forces()[size_t(3 * (n - 1) + i - 1)];
    };
    const double d = (force(r0 - eps) - force(r0 + eps)) / (2 * eps);
    r45 = r0;
    return d;
  }
  static double col(const std::vector<double>& c, int32_t n, int k) {
    return c[size_t((k - 1) * kNodes + n - 1)];
  }
  std::unique_ptr<UnitFile> out;
};

TEST_F(ToolFriction, SlidingForceIsTheArctangentLaw) {
  // Node 1 slides by (0.3, 0.4, 0) against a standing tool: |F| = N mu q (2/pi) atan(L/D).
  slip(1, 0.3, 0.4, 0.0);
  const std::vector<double> f = forces();
  const double d = 0.5 * 0.1, l = 0.5, mag = 10.0 * 0.2 * 2.0 / M_PI * std::atan(l / d);
  EXPECT_NEAR(f[0], -0.3 / l * mag, 1e-14);
  EXPECT_NEAR(f[1], -0.4 / l * mag, 1e-14);
  EXPECT_EQ(f[2], 0.0);
  EXPECT_EQ(f[3], 0.0) << "node 2 does not slip: no force";
  // The tool's own motion of this increment (WSTAR) is subtracted, not the previous
  // increment's (VTPOS); the scale factor multiplies.
  WSTAR.set(1, 1, 0.3);
  WSTAR.set(1, 2, 0.4);
  VTPOS.set(1, 1, -2.0);
  slip(2, 0.3, 0.4, 0.0);
  const std::vector<double> g = forces();
  EXPECT_EQ(g[0], 0.0);
  EXPECT_EQ(g[3], 0.0);
  WSTAR.set(1, 1, 0.0);
  WSTAR.set(1, 2, 0.0);
  VTPOS.set(1, 1, 0.0);
  QREI.set(1, 0.5);
  EXPECT_NEAR(forces()[0], -0.3 / l * mag / 2, 1e-14);
  QREI.set(1, 1.0);
  // A normal force below NAKLOS, a tensile one too, is raised to NAKLOS.
  realField(rfld::DofR45)(1) = 5.0;
  const std::vector<double> h = forces();
  EXPECT_NEAR(std::hypot(h[0], h[1]), 0.1 * 0.2 * 2.0 / M_PI * std::atan(l / d), 1e-15);
  // Friction off and no blank holder: nothing, ratio 1.
  REITYP = 0;
  std::vector<double> c(5 * kNodes, 0.0);
  EXPECT_EQ(REIBEG(FrictionMode::Stiffness, c.data(), kNodes), 1.0);
  EXPECT_EQ(c, std::vector<double>(5 * kNodes, 0.0));
}

TEST_F(ToolFriction, StiffnessAgainstCentralDifferencesOfTheForces) {
  // Node 1 without, node 2 with a local frame (identity axes, so the slip components are
  // the unknowns); both slide. The coefficient of the user models is fixed within the
  // increment (model 3: the kept force and path, model 4: the start position).
  RDAFL(1, rfld::NodeR121, kNodes, 1);
  RDAFL(1, rfld::NodeR122, kNodes, 1);
  realField(rfld::NodeR121)(1) = 40.0, realField(rfld::NodeR122)(1) = 0.5;
  realField(rfld::NodeR121)(2) = 10.0, realField(rfld::NodeR122)(2) = 2.0;
  vars::realVar("REIBUNG:REIMUE") = 0.1;
  realField(rfld::NodeCoords)(2, 1) = 20.0;
  for (int32_t model : {1, 3, 4}) {
    SCOPED_TRACE(testing::Message() << "model " << model);
    REITAU = model;
    BREIB = 0.0;
    AREIB = 1.0;
    intField(ifld::NodeI50)(2) = 1;
    slip(1, 0.02, -0.03, 0.015);
    slip(2, 0.0, 0.025, -0.01);
    const std::vector<double> c = stiffness();
    const double eps = 1e-7;
    auto derivative = [&](int32_t node, int i, int j) {  // -dF_i/du_j
      const int32_t k = 3 * (node - 1);
      auto& u = realField(rfld::DofIncrDisp)(k + j);
      const double u0 = u;
      realField(rfld::DofIncrDisp)(k + j) = u0 + eps;
      const double fp = forces()[size_t(k + i - 1)];
      realField(rfld::DofIncrDisp)(k + j) = u0 - eps;
      const double fm = forces()[size_t(k + i - 1)];
      realField(rfld::DofIncrDisp)(k + j) = u0;
      return -(fp - fm) / (2 * eps);
    };
    struct Case {
      int32_t node;
      int column, i, j;
    };
    for (const Case& t : {Case{1, 1, 1, 1}, Case{1, 3, 2, 2}, Case{1, 5, 3, 3}, Case{2, 3, 2, 2},
                          Case{2, 4, 2, 3}, Case{2, 5, 3, 3}}) {
      SCOPED_TRACE(testing::Message() << "node " << t.node << " column " << t.column);
      const double fd = derivative(t.node, t.i, t.j);
      EXPECT_NEAR(col(c, t.node, t.column), fd, 1e-6 * std::fabs(fd));
    }
    // The framed node has nothing in its normal direction, force or stiffness.
    EXPECT_EQ(forces()[3], 0.0);
    EXPECT_EQ(col(c, 2, 1), 0.0) << "BREIB 0";
  }
}

TEST_F(ToolFriction, CouplingColumnsAreTheForcesDerivativeByTheNormalForce) {
  // A framed node's tangential forces follow its normal force N (the reaction of its first
  // row, -DofR45): columns 1 and 2 hold BREIB times -dF/dN, which the assembly multiplies by
  // that row. Sliding and sticking.
  BREIB = 2.0;
  intField(ifld::NodeI50)(2) = 1;
  for (double scale : {1.0, 1e-9}) {
    SCOPED_TRACE(testing::Message() << "slip scale " << scale);
    slip(2, 0.0, 0.025 * scale, -0.01 * scale);
    const std::vector<double> c = stiffness();
    for (int i : {2, 3}) {
      const double dFdN = forceByReaction(2, i);
      const double expected = -BREIB.get() * dFdN;
      SCOPED_TRACE(i);
      if (scale == 1.0) {
        EXPECT_NEAR(col(c, 2, i - 1), expected, 1e-6 * std::fabs(expected));
        EXPECT_NE(expected, 0.0);
      } else {
        EXPECT_EQ(col(c, 2, i - 1), 0.0) << "a sticking node has no force to follow N";
        EXPECT_EQ(expected, 0.0);
      }
    }
  }
}

TEST_F(ToolFriction, CouplingColumnsVanishWhereTheForceDoesNotFollowTheReaction) {
  // Columns 1 and 2 are -dF/dN by the node's reaction R = -DofR45: zero where the normal
  // force is raised to NAKLOS (a node pulling off its tool, or pressed by less than NAKLOS)
  // and where the shear limit of REITAU 2 on shells caps the force, BREIB times the
  // derivative where the force follows R. Each case against central differences of the force.
  struct Case {
    const char* name;
    double reaction;
    bool shearLimit;
    bool follows;
  };
  const Case cases[] = {
      {"pressed", 10.0, false, true},
      {"pulling off its tool", -5.0, false, false},
      {"pressed by less than NAKLOS", 0.05, false, false},
      {"shear limit on shells", 10.0, true, false},
      {"below the shear limit on shells", 1.0, true, true},
  };
  BREIB = 1.0;
  intField(ifld::NodeI50)(2) = 1;
  slip(2, 0.0, 0.025, -0.01);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    realField(rfld::DofR45)(4) = -k.reaction;
    REITAU = k.shearLimit ? 2 : 1;
    SHELLS = k.shearLimit;
    realField(rfld::NodeR86)(2) = 0.5;  // the limit force: mu N = 2 at N = 10, 0.2 at N = 1
    const std::vector<double> c = stiffness();
    for (int i : {2, 3}) {
      SCOPED_TRACE(i);
      const double dFdN = forceByReaction(2, i);
      EXPECT_NEAR(col(c, 2, i - 1), -BREIB.get() * dFdN, 1e-6 * std::fabs(dFdN) + 1e-8);  // round-off of F over 2 eps
      if (k.follows)
        EXPECT_NE(col(c, 2, i - 1), 0.0);
      else
        EXPECT_EQ(col(c, 2, i - 1), 0.0);
      EXPECT_NE(col(c, 2, 2 * i - 1), 0.0) << "the slip stiffness stays";
    }
  }
  REITAU = 1;
  SHELLS = false;
}

TEST_F(ToolFriction, AHolderSubstituteNodeHasNoCouplingToItsRow) {
  // Under the blank-holder substitute the normal force is the holder's share (NodeR68): the
  // force does not follow the node's reaction, so its coupling columns stay empty while the
  // node on a tool patch beside it keeps them.
  BREIB = 1.0;
  vars::intVar("WERKZEUG:IFKB").set(1);
  vars::intVar("WERKZEUG:NHBEID").set(1);
  IDAFL(0, ifld::NodeI69, kNodes, 1);
  RDAFL(0, rfld::NodeR68, kNodes, 1);
  for (int32_t& v : intField(ifld::NodeI69).span()) v = 0;
  for (double& v : realField(rfld::NodeR68).span()) v = 0.0;
  intField(ifld::NodeI69)(2) = 2;
  realField(rfld::NodeR68)(2) = 4.0;
  for (int32_t n : {1, 2}) {
    intField(ifld::NodeI50)(n) = 1;
    slip(n, 0.0, 0.025, -0.01);
  }
  const std::vector<double> c = stiffness();
  const double before = forces()[size_t(3 + 1)];
  realField(rfld::DofR45)(4) = -20.0;
  EXPECT_EQ(forces()[size_t(3 + 1)], before) << "the holder's share, not the reaction";
  for (int k : {1, 2}) {
    EXPECT_EQ(col(c, 2, k), 0.0) << k;
    EXPECT_NE(col(c, 1, k), 0.0) << k;
  }
  EXPECT_NE(col(c, 2, 3), 0.0);  // its slip stiffness stays
  vars::intVar("WERKZEUG:IFKB").set(0);
}

TEST_F(ToolFriction, StickingGivesNoForceAndTheConstantStiffness) {
  intField(ifld::NodeI50)(3) = 1;
  const std::vector<double> c = stiffness();
  const double k0 = 0.2 * 2.0 / M_PI * 10.0 / (0.5 * 0.1);
  EXPECT_DOUBLE_EQ(col(c, 1, 1), k0);
  EXPECT_DOUBLE_EQ(col(c, 1, 3), k0);
  EXPECT_DOUBLE_EQ(col(c, 1, 5), k0);
  EXPECT_EQ(col(c, 3, 1), 0.0) << "no normal term at a framed node";
  EXPECT_DOUBLE_EQ(col(c, 3, 3), k0);
  EXPECT_EQ(forces(), std::vector<double>(3 * kNodes, 0.0));
  // A slip just inside the sticking bound (1e-4 of D = 0.05) gives no force; just above
  // it the arctangent law, there equal to the linear spring k0 L (no jump to pass).
  slip(1, 4e-6, 0.0, 0.0);
  EXPECT_EQ(forces()[0], 0.0);
  intField(ifld::NodeI50)(3) = 0;
  slip(1, 6e-6, 0.0, 0.0);
  EXPECT_NEAR(-forces()[0] / (k0 * 6e-6), 1.0, 1e-8);
}

TEST_F(ToolFriction, CoefficientModels) {
  struct Case {
    int32_t model;
    double x;
    double mu;
  };
  const Case cases[] = {
      {1, 0.0, 0.2}, {4, 0.0, 1.2}, {4, 55.0, 0.2}, {4, -70.0, 0.2}, {4, 27.5, 0.2 * (1 + 5 * 0.75)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " x " << c.x);
    REITAU = c.model;
    realField(rfld::NodeCoords)(1, 1) = c.x;
    slip(1, 0.0, 0.5, 0.0);
    const std::vector<double> f = forces();
    EXPECT_NEAR(-f[1], 10.0 * c.mu * 2.0 / M_PI * std::atan(0.5 / 0.05), 1e-13);
  }
}

TEST_F(ToolFriction, ShearLimitOnSolidsIsReported) {
  REITAU = 2;
  ITEI = 1;
  ITEIK = 2;
  for (int32_t n = 1; n <= kNodes; ++n) realField(rfld::NodeR86)(n) = n == 2 ? 1.0 : 100.0;
  stiffness();
  EXPECT_DOUBLE_EQ(realField(rfld::NodeR86)(1), 0.2);
  EXPECT_DOUBLE_EQ(realField(rfld::NodeR86)(2), 0.1) << "limit 1 over the normal force 10";
  const std::string l = out->text();
  EXPECT_NE(l.find(" DIE MAXIMALE REIBSCHUBSPANNUNG WURDE AUF DIE SCHUBFLIESSGRENZE BEGRENZT (REITAU = 2)."),
            std::string::npos)
      << l;
  EXPECT_NE(
      l.find(" MAXIMALE REDUKTION DER AKTUELLEN REIBSPANNUNG" + std::string(11, ' ') + ":       50.0000%"),
      std::string::npos)
      << l;
  EXPECT_NE(
      l.find(" ANZAHL KONTAKTKNOTEN MIT REDUZIERTER REIBSPANNUNG " + std::string(6, ' ') + ":             1"),
      std::string::npos);
  // Later calls read the stored coefficient.
  ITEI = 2;
  slip(2, 0.0, 0.5, 0.0);
  EXPECT_NEAR(-forces()[4], 10.0 * 0.1 * 2.0 / M_PI * std::atan(0.5 / 0.05), 1e-13);
  // On shells the limit applies per call and nothing is stored.
  SHELLS = true;
  realField(rfld::NodeR86)(2) = 1.0;
  EXPECT_NEAR(-forces()[4], 10.0 * 0.1 * 2.0 / M_PI * std::atan(0.5 / 0.05), 1e-13);
  EXPECT_EQ(realField(rfld::NodeR86)(2), 1.0);
}

TEST_F(ToolFriction, LinkedNodesNeedTheirDirectorAlongTheNormal) {
  MKMITF = true;
  RDAFL(0, rfld::NodeR184, kNodes, 2);
  for (double& v : realField(rfld::NodeR184).span()) v = 0.0;
  realField(rfld::NodeR184)(2, 2) = M_PI / 4 + 0.01;  // |cos| just below 0.71
  realField(rfld::NodeR184)(3, 2) = M_PI / 4 - 0.01;
  for (int32_t n = 1; n <= kNodes; ++n) slip(n, 0.0, 0.5, 0.0);
  const std::vector<double> f = forces();
  EXPECT_NE(f[1], 0.0);
  EXPECT_EQ(f[4], 0.0);
  EXPECT_NE(f[7], 0.0);
}

TEST_F(ToolFriction, FirstIterationEstimateAndPredictor) {
  ITEI = 1;
  ITEIK = 1;
  ERSTKI = true;
  IPAR2 = 0;
  DZEITA = 0.25;
  VTPOS.set(1, 2, 0.1);  // the previous increment's tool move, against its displacement
  WSTAR.set(1, 2, -5.0);
  realField(rfld::DofTotalDisp)(2) = 0.3;  // the previous increment's slip of node 1: (0, 0.2, 0)
  std::vector<double> c(5 * kNodes, 0.0);
  EXPECT_DOUBLE_EQ(REIBEG(FrictionMode::Stiffness, c.data(), kNodes), 0.5);
  const double d = 0.25 * 0.1, a = 0.2, cc = 0.2 * 2.0 / M_PI;
  const double g = cc * std::atan(a / d) / a, h = cc * d / ((d * d + a * a) * a * a) - g / (a * a);
  EXPECT_NEAR(col(c, 1, 3), 10.0 * (g + h * a * a), 1e-12);
  EXPECT_NEAR(realField(rfld::DofIterDisp)(2), col(c, 1, 3) * a, 1e-12) << "the predictor";
  // Without ERSTKI, or in the first increment, the slip is the current increment's.
  ERSTKI = false;
  EXPECT_EQ(REIBEG(FrictionMode::Stiffness, c.data(), kNodes), 1.0);
  ERSTKI = true;
  INKI = 1;
  EXPECT_EQ(REIBEG(FrictionMode::Stiffness, c.data(), kNodes), 1.0);
}

TEST_F(ToolFriction, TheResidualTakesTheFrictionForces) {
  residualFields();
  realField(rfld::DofR42)(1) = -10.0;  // RES(1) = -10: the normal force 10
  slip(1, 0.0, 0.5, 0.0);
  TDAFL(0, tfld::DofD12, 3 * kNodes, 1);
  RESVEK();
  const double z = 10.0 * 0.2 * 2.0 / M_PI * std::atan(0.5 / 0.05);
  EXPECT_NEAR(realField(rfld::DofR45)(2), -z, 1e-13);
  // Draw beads switched on before the bead set-up built their node data: no bead force.
  vars::intVar("GLSTEUR:MOOSI").set(1);
  vars::logVar("GLSTEUR:LASTPL").set(true);
  RESVEK();
  EXPECT_NEAR(realField(rfld::DofR45)(2), -z, 1e-13);
}

TEST_F(ToolFriction, ARotatingToolMovesAFacetByTheMeanTurnOfItsCorners) {
  RDAFL(0, rfld::ToolPointCoords, 3, 3);
  IDAFL(0, ifld::ToolFacetNodes, 1, 3);
  const double pts[3][3] = {{2.0, 0.0, 1.0}, {0.0, 3.0, 1.0}, {-1.0, -1.0, 1.0}};
  for (int32_t p = 1; p <= 3; ++p) {
    intField(ifld::ToolFacetNodes)(1, p) = p;
    for (int32_t c = 1; c <= 3; ++c) realField(rfld::ToolPointCoords)(p, c) = pts[p - 1][c - 1];
  }
  // 30 degrees per time unit about z through (1, 0, 0), and about the unit axis (0.6, 0, 0.8).
  struct Axis {
    double a[3];
  };
  for (const Axis& ax : {Axis{{0.0, 0.0, 1.0}}, Axis{{0.6, 0.0, 0.8}}}) {
    for (int c = 0; c < 3; ++c) VSTAR.set(1, c + 1, ax.a[c]);
    VSTAR.set(1, 4, 1.0);
    VSTAR.set(1, 5, 0.0);
    VSTAR.set(1, 6, 0.0);
    VSTAR.set(1, 7, 30.0);
    double w[3];
    ROTPKT(1, 1, 0.5, w);
    // The corners turned back by 15 degrees (Rodrigues), their mean displacement X - M X.
    const double th = -15.0 * M_PI / 180.0, co = std::cos(th), si = std::sin(th);
    double want[3] = {0.0, 0.0, 0.0};
    for (const auto& x : pts) {
      const double v[3] = {x[0] - 1.0, x[1], x[2]};
      const double* a = ax.a;
      const double dot = a[0] * v[0] + a[1] * v[1] + a[2] * v[2];
      const double cr[3] = {a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2], a[0] * v[1] - a[1] * v[0]};
      const double p0[3] = {1.0, 0.0, 0.0};
      for (int k = 0; k < 3; ++k)
        want[k] += (x[k] - (p0[k] + co * v[k] + si * cr[k] + (1.0 - co) * dot * a[k])) / 3.0;
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], want[k], 1e-14) << k;
  }
}

// Draw beads: nodes 1 and 2 on projected line 1 (node 3 on none), bead force 50 and lift
// force 5 per node, the slip taken across the bead along y, the bead forces acting on the
// tool along z. Tool friction is off, so DofR67 holds the bead forces alone.
class DrawBeads : public ToolFriction {
 protected:
  static constexpr arrays::RealArray PRJDAT{arrays::arrayAt("PROJLINE:PRJDAT")};
  void SetUp() override {
    ToolFriction::SetUp();
    REITYP = 0;
    vars::intVar("GLSTEUR:MOOSI").set(1);
    vars::logVar("GLSTEUR:LASTPL").set(true);
    vars::intVar("SETINFO:NASSET").set(2);
    INKA = 1;  // INKI 3: the third increment of the block, factor 0.5
    IDAFL(0, ifld::NodeI178, kNodes, 2);
    RDAFL(0, rfld::NodeR180, kNodes, 2);
    RDAFL(0, rfld::NodeR181, kNodes, 3);
    RDAFL(0, rfld::NodeR188, kNodes, 3);
    RDAFL(0, rfld::BeadR187, kNodes, 3);
    RDAFL(0, rfld::DofR183, 3 * kNodes, 1);
    RDAFL(0, rfld::NodeR184, kNodes, 2);
    for (double& v : realField(rfld::NodeR184).span()) v = 0.0;
    defineBeadSums();
    for (int32_t n = 1; n <= kNodes; ++n) {
      intField(ifld::NodeI178)(n, 1) = n < 3 ? 1001 : 0;
      intField(ifld::NodeI178)(n, 2) = 0;
      realField(rfld::NodeR180)(n, 1) = 50.0;
      realField(rfld::NodeR180)(n, 2) = 5.0;
      across(n, 0.0, 1.0, 0.0);
      for (int c = 1; c <= 3; ++c) realField(rfld::NodeR188)(n, c) = c == 3 ? 1.0 : 0.0;
    }
  }
  static void across(int32_t n, double x, double y, double z) {
    realField(rfld::NodeR181)(n, 1) = x;
    realField(rfld::NodeR181)(n, 2) = y;
    realField(rfld::NodeR181)(n, 3) = z;
  }
  static std::vector<double> beadStiffness() {
    std::vector<double> c(5 * kNodes, 0.0);
    REIBKN(FrictionMode::Stiffness, c.data(), kNodes, REIFAK());
    return c;
  }
  // |F| = Fb (2/pi) atan(L/D), D = DZEIT * 0.5.
  static double magnitude(double l) { return 50.0 * 2.0 / M_PI * std::atan(l / 0.25); }
};

TEST_F(DrawBeads, SlidingNodesGetTheArctangentForceAcrossTheLine) {
  slip(1, 0.3, 0.4, 0.0);  // across the bead: 0.4
  slip(3, 0.0, 0.4, 0.0);  // not on a line
  const std::vector<double> f = forces();
  EXPECT_EQ(f[0], 0.0) << "the slip along the bead is free";
  EXPECT_NEAR(f[1], -magnitude(0.4), 1e-12);
  EXPECT_EQ(f[4], 0.0) << "node 2 does not slip";
  EXPECT_EQ(f[7], 0.0);
  EXPECT_NEAR(PRJDAT.get(1, 4), magnitude(0.4), 1e-12);
  EXPECT_NEAR(vars::realVar("PROJLINE:FTBEAD").get(), magnitude(0.4), 1e-12);
  // Each bead force counts twice in the tool's sum, the lift force once.
  EXPECT_DOUBLE_EQ(beadSum(1, 9), -100.0);
  EXPECT_DOUBLE_EQ(beadSum(1, 6), -5.0);
  // Both nodes slide: the line's sum holds both magnitudes; a node on no facet gets nothing.
  slip(2, 0.0, -0.2, 0.0);
  intField(ifld::NodeContactFaces)(1, 1) = 0;
  const std::vector<double> g = forces();
  EXPECT_EQ(g[1], 0.0);
  EXPECT_NEAR(g[4], magnitude(0.2), 1e-12);
  EXPECT_NEAR(PRJDAT.get(1, 4), magnitude(0.2), 1e-12);
  // The bead's own second facet stands in for a missing contact facet.
  intField(ifld::NodeI178)(1, 2) = 2;
  EXPECT_NEAR(forces()[1], -magnitude(0.4), 1e-12);
  EXPECT_NEAR(PRJDAT.get(1, 4), magnitude(0.2) + magnitude(0.4), 1e-12);
}

TEST_F(DrawBeads, LinkedNodesBookTheBeadForceOnceOnTheSecondFacetsTool) {
  intField(ifld::PatchI67)(2) = 2;
  MKMITF = true;
  slip(1, 0.0, 0.4, 0.0);
  forces();
  EXPECT_DOUBLE_EQ(beadSum(1, 9), -50.0);
  intField(ifld::NodeI178)(1, 2) = 2;
  forces();
  EXPECT_DOUBLE_EQ(beadSum(1, 9), 0.0);
  EXPECT_DOUBLE_EQ(beadSum(2, 9), -50.0);
  EXPECT_DOUBLE_EQ(beadSum(2, 6), -5.0);
  // A turning tool keeps its axis, centre and speed, and its beads are summed as well.
  BSTAR(2) = 8;
  VSTAR.set(2, 7, 30.0);
  VSTAR.set(2, 12, 0.25);
  forces();
  EXPECT_DOUBLE_EQ(VSTAR.get(2, 7), 30.0);
  EXPECT_DOUBLE_EQ(VSTAR.get(2, 12), 0.25);
  EXPECT_DOUBLE_EQ(beadSum(2, 9), -50.0);
}

TEST_F(DrawBeads, StiffnessAgainstCentralDifferencesOfTheForces) {
  // Each node slides across its bead along one axis: x, y and z (node 3 framed).
  intField(ifld::NodeI178)(3, 1) = 1001;
  intField(ifld::NodeI50)(3) = 1;
  across(1, 1.0, 0.0, 0.0);
  across(3, 0.0, 0.0, 1.0);
  slip(1, 0.02, 0.0, 0.0);
  slip(2, 0.0, -0.03, 0.0);
  slip(3, 0.0, 0.0, 0.015);
  vars::realVar("REIBUNG:BREIB").set(1.0);
  const std::vector<double> c = beadStiffness();
  // The bead force is given: framed node 3's force does not follow its reaction, so it has
  // no coupling columns.
  const double before = forces()[size_t(8)];
  realField(rfld::DofR45)(7) -= 50.0;
  EXPECT_EQ(forces()[size_t(8)], before);
  realField(rfld::DofR45)(7) += 50.0;
  EXPECT_EQ(col(c, 3, 1), 0.0);
  EXPECT_EQ(col(c, 3, 2), 0.0);
  vars::realVar("REIBUNG:BREIB").set(0.0);
  const double eps = 1e-7;
  struct Case {
    int32_t node;
    int column, i;
  };
  for (const Case& t : {Case{1, 1, 1}, Case{2, 3, 2}, Case{3, 5, 3}}) {
    SCOPED_TRACE(testing::Message() << "node " << t.node << " column " << t.column);
    const int32_t k = 3 * (t.node - 1) + t.i;
    const double u0 = realField(rfld::DofIncrDisp)(k);
    realField(rfld::DofIncrDisp)(k) = u0 + eps;
    const double fp = forces()[size_t(k - 1)];
    realField(rfld::DofIncrDisp)(k) = u0 - eps;
    const double fm = forces()[size_t(k - 1)];
    realField(rfld::DofIncrDisp)(k) = u0;
    const double fd = -(fp - fm) / (2 * eps);
    EXPECT_NEAR(col(c, t.node, t.column), fd, 1e-6 * std::fabs(fd));
  }
  // Sticking: the spring Fb C / D.
  slip(2, 0.0, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(col(beadStiffness(), 2, 3), 50.0 * 2.0 / M_PI / 0.25);
}

TEST_F(DrawBeads, BeadsOfALoadControlledToolLiftOff) {
  BSTAR(1) = 1;
  slip(1, 0.0, 0.4, 0.0);
  // The lift force 5 stays below the tool's load 1000: the beads act.
  FSOLL.set(1, 6, -1000.0);
  std::vector<double> f = forces();
  EXPECT_NE(f[1], 0.0);
  EXPECT_EQ(TSCOPY(1), 0);
  EXPECT_DOUBLE_EQ(beadSum(1, 3), -5.0);
  EXPECT_DOUBLE_EQ(realField(rfld::BeadR187)(1, 3), -5.0);
  EXPECT_NE(col(beadStiffness(), 1, 3), 0.0);
  // Above a load of 2 they lift off: no force, no lift vector, no stiffness.
  FSOLL.set(1, 6, -2.0);
  f = forces();
  EXPECT_EQ(f[1], 0.0);
  EXPECT_EQ(realField(rfld::BeadR187)(1, 3), 0.0);
  EXPECT_EQ(TSCOPY(1), 1);
  EXPECT_DOUBLE_EQ(beadSum(1, 9), -5.0);
  EXPECT_EQ(beadSum(1, 6), 0.0);
  EXPECT_EQ(col(beadStiffness(), 1, 3), 0.0);
  // A load below 1.0 ends every call lifted off.
  FSOLL.set(1, 6, 0.5);
  forces();
  EXPECT_EQ(TSCOPY(1), 1);
  EXPECT_DOUBLE_EQ(beadSum(1, 9), -5.0);
  // A prescribed tool never lifts off.
  BSTAR(1) = 0;
  forces();
  EXPECT_EQ(TSCOPY(1), 0);
  EXPECT_NE(col(beadStiffness(), 1, 3), 0.0);
}

// A spring-model holder (kinds 1 and 2: VSTAR(.,10) the spring constant, VSTAR(.,4..6)
// the point the feed moves) keeps both whether its beads stay or lift off; the sums go
// to their own field.
TEST_F(DrawBeads, ASpringHolderKeepsItsSpringAndPointThroughTheBeadSums) {
  for (const int32_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    BSTAR(1) = kind;
    const double own[12] = {0.0, 0.0, -1.0, 1.5, -2.5, 3.5, 0.0, 0.0, 0.0, 7.5, 0.0, 0.0};
    for (int c = 1; c <= 12; ++c) VSTAR.set(1, c, own[c - 1]);
    slip(1, 0.0, 0.4, 0.0);
    struct Case {
      double load;
      int32_t lifted;
      double lift, beads;  // the z sums: columns 3 and 9
    };
    for (const Case& k : {Case{-1000.0, 0, -5.0, -100.0}, Case{-2.0, 1, 0.0, -5.0}}) {
      FSOLL.set(1, 6, k.load);
      forces();
      EXPECT_EQ(TSCOPY(1), k.lifted);
      for (int c = 1; c <= 12; ++c) EXPECT_EQ(VSTAR.get(1, c), own[c - 1]) << "VSTAR column " << c;
      EXPECT_DOUBLE_EQ(beadSum(1, 3), k.lift);
      EXPECT_DOUBLE_EQ(beadSum(1, 9), k.beads);
    }
  }
}

// The sums live in the data base: a restart image carries them; an image written before
// the field existed loads without it (the sums read 0, the tool's own VSTAR stays) and
// BEADGE's definition brings it back cleared.
TEST_F(DrawBeads, TheSumsTravelWithARestartImage) {
  constexpr int kUnit = 41;
  TempDir dir;
  const std::string file = (dir / "image.rst").string();
  auto open = [&](rio::Status st) { ASSERT_EQ(openImageUnit(kUnit, file, st), 0) << rio::lastError(); };
  auto roundTrip = [&](const std::function<void()>& between) {
    open(rio::Status::Replace);
    ASSERT_EQ(stopStatusOf([] { DatDump(kUnit); }), -1);
    between();
    open(rio::Status::Old);
    ASSERT_EQ(stopStatusOf([] { DatLoad(kUnit, 3); }), -1);
    rio::close(kUnit);
  };
  slip(1, 0.0, 0.4, 0.0);
  forces();
  ASSERT_DOUBLE_EQ(beadSum(1, 9), -100.0);
  roundTrip([] { realField(rfld::ToolBeadSums)(1, 9) = 0.0; });
  EXPECT_DOUBLE_EQ(beadSum(1, 9), -100.0);
  EXPECT_DOUBLE_EQ(beadSum(1, 6), -5.0);
  // An image without the field.
  RDAFL(1, rfld::ToolBeadSums, 1, 1);
  VSTAR.set(1, 10, 7.5);
  roundTrip([] { defineBeadSums(); });
  EXPECT_EQ(realField(rfld::ToolBeadSums).size(), 1);
  EXPECT_EQ(beadSum(1, 9), 0.0);
  EXPECT_EQ(VSTAR.get(1, 10), 7.5);
  defineBeadSums();
  const FieldView<double> sums = realField(rfld::ToolBeadSums);
  ASSERT_EQ(sums.rows(), kMaxTools);
  ASSERT_EQ(sums.cols(), kBeadSumColumns);
  for (const double v : sums.span()) EXPECT_EQ(v, 0.0);
}

TEST_F(DrawBeads, TheResidualAddsTheBeadForces) {
  residualFields();
  slip(2, 0.0, 0.4, 0.0);
  TDAFL(0, tfld::DofD12, 3 * kNodes, 1);
  RESVEK();
  EXPECT_NEAR(realField(rfld::DofR45)(5), -magnitude(0.4), 1e-12);
  EXPECT_NEAR(realField(rfld::DofR183)(5), -magnitude(0.4), 1e-12);
}

}  // namespace
}  // namespace kovran::test
