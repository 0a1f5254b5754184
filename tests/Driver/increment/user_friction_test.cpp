// The per-node data of the user friction models: area shares, pressure and the tool
// normal, the slip against the tool's own move, the kept values of the supplied routine,
// and the coefficient rules of models 3 and 4.
#include "Driver/increment/user_friction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Driver/assembly/tool_friction.h"
#include "Driver/increment/increment_fixture.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar IFKB = vars::intVar("WERKZEUG:IFKB");
constexpr IntVar NHBEID = vars::intVar("WERKZEUG:NHBEID");
constexpr RealVar NAKLOS = vars::realVar("KONTAKT:NAKLOS");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr RealVar REIMUE = vars::realVar("REIBUNG:REIMUE");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr arrays::RealArray WSTAR{arrays::arrayAt("WERKZEUG:WSTAR")};

TEST(UserFrictionAreas, ATriangleGivesAThirdAndAParallelogramAQuarterToEachCorner) {
  const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {5, 2, 0}, d[3] = {1, 2, 0};
  double q3[3], q4[4];
  FLAN3K(a, b, c, q3);
  for (double q : q3) EXPECT_NEAR(q, 4.0 / 3.0, 1e-15);
  FLAN4K(a, b, c, d, q4);
  for (double q : q4) EXPECT_NEAR(q, 2.0, 1e-14);
  // A flat skewed quadrilateral: the shares add up to its area.
  const double e[3] = {0, 0, 0}, f[3] = {3, 0, 0}, g[3] = {4, 3, 0}, h[3] = {0, 2, 0};
  FLAN4K(e, f, g, h, q4);
  double t1[3], t2[3];
  FLAN3K(e, f, g, t1);
  FLAN3K(e, g, h, t2);
  EXPECT_NEAR(q4[0] + q4[1] + q4[2] + q4[3], 3 * (t1[0] + t2[0]), 1e-12);
}

class UserFriction : public IncrementTest {
 protected:
  void SetUp() override {
    IncrementTest::SetUp();
    RDAFL(1, rfld::NodeCoords, kNodes, 3);
    const double xy[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (int32_t t = 1; t <= kNodes; ++t)
      for (int c = 0; c < 2; ++c) realField(rfld::NodeCoords)(t, c + 1) = xy[t - 1][c];
    IDAFL(1, ifld::FaceI68, 1, 4);
    for (int32_t c = 1; c <= 4; ++c) intField(ifld::FaceI68)(1, c) = c;
    IDAFL(1, ifld::NodeContactFaces, kNodes, 2);
    IDAFL(1, ifld::NodeI69, kNodes, 1);
    RDAFL(1, rfld::NodeR68, kNodes, 1);
    IDAFL(1, ifld::PatchI67, 2, 1);
    intField(ifld::PatchI67)(1) = 1;
    intField(ifld::PatchI67)(2) = 1;
    RDAFL(1, rfld::FieldR62, 2, 3);
    realField(rfld::FieldR62)(1, 3) = -1.0;
    realField(rfld::FieldR62)(2, 1) = 0.6, realField(rfld::FieldR62)(2, 3) = 0.8;
    RDAFL(1, rfld::NodeFrames, kNodes, 9);
    for (int32_t t = 1; t <= kNodes; ++t)
      for (int c : {1, 5, 9}) realField(rfld::NodeFrames)(t, c) = 1.0;
    RDAFL(1, rfld::NodeR121, kNodes, 1);
    RDAFL(1, rfld::NodeR122, kNodes, 1);
  }
};

TEST_F(UserFriction, PressureOfHolderTensileAndPressedNodesAndTheToolNormal) {
  std::vector<double> area(4);
  FLAKNO(area);
  EXPECT_EQ(area, std::vector<double>(4, 1.0));
  IFKB = 1;
  NHBEID = 2;
  NAKLOS = 0.5;
  intField(ifld::NodeI69)(1) = 1;
  realField(rfld::NodeR68)(1) = 6.0;  // holder node: 6 / (2 * 1)
  intField(ifld::NodeContactFaces)(2, 1) = 1;
  realField(rfld::DofR45)(4) = 5.0;  // tensile: the lower bound
  intField(ifld::NodeContactFaces)(3, 1) = 2;
  realField(rfld::DofR45)(7) = -8.0;
  intField(ifld::NodeContactFaces)(4, 1) = 2;  // pressed, but without area
  realField(rfld::DofR45)(10) = -8.0;
  area[3] = 0.0;
  realField(rfld::DofIncrDisp)(9) = 0.25;
  realField(rfld::DofR36)(9) = 1.0;
  std::vector<double> p(4), total(12), incr(12), normal(12);
  REIDRU(area, p, total, incr, normal);
  EXPECT_EQ(p, (std::vector<double>{3.0, 0.5, 8.0, 0.0}));
  EXPECT_EQ(total[2 + 8], 1.25);  // node 3, z
  EXPECT_EQ(incr[2 + 8], 0.25);
  EXPECT_EQ(normal[1 + 8], 1.0);   // node 2 on facet 1: -(0, 0, -1)
  EXPECT_EQ(normal[2], -0.6);      // node 3 on facet 2
  EXPECT_EQ(normal[2 + 8], -0.8);
  EXPECT_EQ(normal[0], 0.0);       // the holder node touches no facet
}

TEST_F(UserFriction, SlipAgainstTheToolsOwnMoveInTheTangentPlane) {
  DZEIT = 0.5;
  WSTAR.set(1, 1, 0.5);
  intField(ifld::NodeContactFaces)(2, 1) = 1;
  realField(rfld::DofIncrDisp)(4) = 0.1;
  realField(rfld::DofIncrDisp)(6) = 0.2;
  std::vector<double> slip(4), velocity(12);
  REIWEG(slip, velocity);
  // d = (0.1 - 0.5, 0, 0.2): axes 2 and 3 of the node's frame are y and z.
  EXPECT_DOUBLE_EQ(slip[1], 0.2);
  EXPECT_EQ(slip[0], 0.0);
  EXPECT_DOUBLE_EQ(velocity[1], -0.8);
  EXPECT_DOUBLE_EQ(velocity[1 + 8], 0.4);
}

TEST_F(UserFriction, TheSuppliedRoutineKeepsForceAndPathAndALostNodeKeepsItsPath) {
  INKI = 4;  // no table
  realField(rfld::NodeR121)(1) = 7.0;
  realField(rfld::NodeR122)(1) = 2.0;
  const std::vector<double> pressure{0.0, 2.0, 0, 0}, slip{0.0, 0.5, 0, 0}, area{1.0, 3.0, 1, 1};
  const std::vector<double> vectors(12, 0.0);
  USREIB(UserFrictionNodes{4, pressure, slip, area, vectors, vectors, vectors, vectors});
  EXPECT_EQ(realField(rfld::NodeR121)(1), 0.0);
  EXPECT_EQ(realField(rfld::NodeR122)(1), 2.0);
  EXPECT_EQ(realField(rfld::NodeR121)(2), 6.0);
  EXPECT_EQ(realField(rfld::NodeR122)(2), 0.5);
}

TEST_F(UserFriction, CoefficientRulesOfTheUserModels) {
  REIMUE = 0.1;
  realField(rfld::NodeR121)(1) = 50.0;
  realField(rfld::NodeR122)(1) = 1.0;
  double mu = 0.0;
  REIBFK(mu, 1, 1, realField(rfld::NodeR121).pinned(), realField(rfld::NodeR122).pinned());
  EXPECT_DOUBLE_EQ(mu, 0.075);
  const struct {
    double x, factor;
  } cases[] = {{0.0, 6.0}, {55.0, 1.0}, {-60.0, 1.0}, {27.5, 4.75}};
  for (const auto& c : cases) {
    realField(rfld::NodeCoords)(1, 1) = c.x - 1.0;
    realField(rfld::DofR36)(1) = 1.0;
    mu = 0.2;
    REIBPL(mu, 1, 1, realField(rfld::NodeCoords).pinned(), realField(rfld::DofR36).pinned(),
           intField(ifld::NodeDofStart).pinned());
    EXPECT_DOUBLE_EQ(mu, 0.2 * c.factor) << c.x;
  }
}

}  // namespace
}  // namespace kovran::test
