// The tools at the end of the step: translation with coupled tools, closing tools, load
// ramps, the force limit, the search radius, the bending line, and the way back of the
// error reaction.
#include "Driver/contact/tool_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Driver/increment/increment_end.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

using namespace kovran::tools;

constexpr RealVar DIST = vars::realVar("KONTAKT:DIST"), MAXV = vars::realVar("WERKZEUG:MAXV");

class ToolStep : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    blank(1);
    toolSet({plate("PUNCH", 0.0, 1.0), plate("HOLDER", 2.0, 1.0), plate("DIE", 4.0, -1.0)});
    vars::realVar("KONTAKT:VORDIS").set(0.25);
    vars::realVar("KONTAKT:MAXDIS").set(5.0);
    vars::intVar("INCITER:INKI").set(1);
    vars::intVar("INCITER:INKA").set(1);
  }
  static std::vector<double> row(const arrays::RealArray& a, int32_t k, int from, int to) {
    std::vector<double> v;
    for (int c = from; c <= to; ++c) v.push_back(a.get(k, c));
    return v;
  }
  static void velocity(int32_t k, double x, double y, double z) {
    VSTAR.set(k, 1, x);
    VSTAR.set(k, 2, y);
    VSTAR.set(k, 3, z);
  }
};

TEST_F(ToolStep, ATranslatingToolMovesByItsVelocityTimesTheStep) {
  vars::realVar("INCITER:DZEIT").set(0.5);
  velocity(1, 0, 0, -1);
  WSTAR.set(1, 3, -0.75);  // the step before
  WKZSTP();
  EXPECT_EQ(row(WSTAR, 1, 1, 6), (std::vector<double>{0, 0, -0.5, 0, 0, -0.5}));
  EXPECT_EQ(row(VTPOS, 1, 1, 3), (std::vector<double>{0, 0, -0.75}));
  EXPECT_EQ(point(1)[2], 0.5);
  EXPECT_EQ(realField(rfld::FieldR62)(1, 4), 0.5);  // the patch plane z = 0.5
  EXPECT_EQ(point(5)[2], 1.0);                      // the holder stays
  EXPECT_EQ(MAXV.get(), 0.5);
  EXPECT_EQ(DIST.get(), 0.5);
}

TEST_F(ToolStep, TheSearchRadiusOfTheBlockIsTheLargestMoveWithinItsBounds) {
  struct Case {
    double move;
    int32_t inki;
    double dist;
  };
  const Case cases[] = {{0.0, 1, 0.25}, {7.0, 1, 5.0}, {1.5, 1, 1.5}, {7.0, 2, 1.5}};
  for (const Case& k : cases) {
    vars::intVar("INCITER:INKI").set(k.inki);
    velocity(1, 0, 0, -k.move);
    WKZSTP();
    EXPECT_EQ(DIST.get(), k.dist) << k.move << " " << k.inki;
  }
  EXPECT_EQ(listing().find("SUCHRADIUS"), std::string::npos);
  vars::intVar("KONTAKT:IMELDE").set(3);
  WKZSTP();
  std::string head = " SUCHRADIUS <DIST> FUER DEN KONTAKT";
  head.resize(57, ' ');
  EXPECT_NE(listing().find("\n\n" + head + ": " + fmt::PE(1.5, 13, 6) + "\n"), std::string::npos) << listing();
}

TEST_F(ToolStep, TheForceLimitScalesTheNormalForceAtMostToOne) {
  struct Case {
    int32_t iqua;
    double f[3], limit, qrei;
  };
  const Case cases[] = {{0, {3, 4, 0}, 1.0, 1.0}, {1, {3, 4, 0}, 1.0, 0.2}, {1, {3, 4, 0}, -2.5, 0.5},
                        {1, {3, 4, 0}, 9.0, 1.0}, {1, {0, 0, 1e-7}, 1e-9, 1.0}};
  for (const Case& k : cases) {
    IQUA(1) = k.iqua;
    for (int c = 1; c <= 3; ++c) FSTAR.set(1, c, k.f[c - 1]);
    FQUA.set(1, k.limit);
    QREI.set(1, -1.0);
    WKZSTP();
    EXPECT_DOUBLE_EQ(QREI.get(1), k.qrei) << k.iqua << " " << k.limit;
  }
  const std::string head = std::string(" SKALIERUNGSFAK. DER KONTAKTNORMALKRAFT FUER PUNCH").append(7, ' ');
  EXPECT_NE(listing().find("\n\n" + head + ": " + fmt::PE(0.2, 13, 6) + "\n"), std::string::npos) << listing();
}

TEST_F(ToolStep, LoadDrivenToolsOnlyAdvanceTheirTargetLoad) {
  velocity(1, 0, 0, -1);
  velocity(2, 0, 0, -1);
  TSTAR(1) = 1;
  TSTAR(2) = 1;
  BSTAR(2) = 9;
  for (int c = 1; c <= 3; ++c) FSOLL.set(1, c, 2.0 * c), FSOLL.set(2, c, 3.0 * c);
  WSTAR.set(2, 7, 4.0);
  vars::realVar("INCITER:DZEIT").set(0.5);
  WKZSTP();
  EXPECT_EQ(row(FSOLL, 1, 4, 6), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(row(FSOLL, 2, 4, 6), (std::vector<double>{1.5, 0, 0}));
  EXPECT_EQ(WSTAR.get(2, 7), 0.0);
  EXPECT_EQ(point(1)[2], 1.0);
  EXPECT_EQ(MAXV.get(), 0.0);
}

TEST_F(ToolStep, CoupledToolsMoveWithTheirMasterByTheirFactors) {
  velocity(1, 0, 0, -2);
  velocity(2, 0, 0, -7);  // its own velocity is not used while it follows
  CUPLED(1, 1) = 1;
  CUPLED(1, 2) = 2;
  CUPLED(2, 1) = 1;
  CUPLED(2, 2) = -1;
  FSLAVE.set(2, 1, 1.0), FSLAVE.set(2, 2, 1.0), FSLAVE.set(2, 3, 0.5);
  WKZSTP();
  EXPECT_EQ(row(WSTAR, 1, 1, 3), (std::vector<double>{0, 0, -2}));
  EXPECT_EQ(row(WSTAR, 2, 1, 3), (std::vector<double>{0, 0, -1}));
  EXPECT_EQ(point(5)[2], 0.0);
  // An entry beyond the tools is refused, naming the array.
  MessageFile msg;
  CUPLED(1, 2) = 4;
  EXPECT_EQ(stopStatusOf([] { WKZSTP(); }), 6);
  EXPECT_NE(msg.text().find("CUPLED(1) holds 4"), std::string::npos) << msg.text();
}

TEST_F(ToolStep, AClosingToolMovesOnlyUpToItsClosingTime) {
  struct Case {
    int32_t kind;
    double remaining, move;
    int32_t mark;
  };
  // Remaining time 0.25 of a step of 1: kinds 3, 4, 5, 14, 15 move a quarter of the
  // step forward and are marked; a closing time already passed stops the tool.
  const Case cases[] = {{3, 0.25, 0.25, 1}, {4, 0.25, 0.25, 1}, {5, 0.25, 0.25, 1}, {14, 0.25, 0.25, 1},
                        {15, 0.25, 0.25, 1}, {4, 0.0, 0.0, 0},   {4, 2.0, 1.0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.kind) + " " + std::to_string(k.remaining));
    BSTAR(1) = k.kind;
    SSTAR(1) = 0;
    vars::realVar("INCITER:GZEIT").set(1.0);
    ZEICL.set(1, 1.0 + k.remaining);
    velocity(1, 0, 0, -1);
    vars::logVar("WERKZEUG:SWIFLA").set(false);
    vars::logVar("WERKZEUG:FKWKLM").set(true);
    WKZSTP();
    EXPECT_EQ(WSTAR.get(1, 3), -k.move);
    EXPECT_EQ(SSTAR(1), k.mark);
    EXPECT_EQ(VSTAR.get(1, 3), k.remaining <= 0.0 ? 0.0 : -1.0);
    const bool switchKind = k.kind == 4 || k.kind == 14;
    EXPECT_EQ(vars::logVar("WERKZEUG:SWIFLA").get(), switchKind && k.mark == 1);
    EXPECT_EQ(vars::logVar("WERKZEUG:FKWKLM").get(), !(switchKind && k.mark == 1));
  }
  EXPECT_TRUE(vars::logVar("WERKZEUG:STAFLA").get());
  EXPECT_TRUE(vars::logVar("WERKZEUG:MEMFLA").get());
}

TEST_F(ToolStep, TheErrorReactionMovesTheToolsBack) {
  vars::realVar("INCITER:DZEIT").set(0.3);
  velocity(1, 0.2, 0.1, -1);
  BSTAR(2) = 8;
  VSTAR.set(2, 2, 1.0);  // axis y through (2.5, 0, 1)
  VSTAR.set(2, 4, 2.5), VSTAR.set(2, 6, 1.0), VSTAR.set(2, 7, 30.0);
  BSTAR(3) = 10;
  VSTAR.set(3, 3, 1.0);  // axis z through (4, 0, 0), reference point (6, 0, 0)
  VSTAR.set(3, 4, 4.0), VSTAR.set(3, 7, 20.0), VSTAR.set(3, 8, 0.5), VSTAR.set(3, 9, 0.25);
  VSTAR.set(3, 10, 6.0);
  WSTAR.set(3, 8, 15.0);
  const std::vector<double> points0(realField(rfld::ToolPointCoords).span().begin(),
                                    realField(rfld::ToolPointCoords).span().end());
  const std::vector<double> planes0(realField(rfld::FieldR62).span().begin(), realField(rfld::FieldR62).span().end());
  WKZSTP();
  EXPECT_GT(std::abs(point(5)[2] - 1.0), 0.01);
  EXPECT_GT(std::abs(point(9)[0] - 4.0), 0.01);
  WKZRUE(-1.0);
  const auto pts = realField(rfld::ToolPointCoords).span();
  for (size_t i = 0; i < points0.size(); ++i) EXPECT_NEAR(pts[i], points0[i], 1e-12) << i;
  const auto pl = realField(rfld::FieldR62).span();
  for (size_t i = 0; i < planes0.size(); ++i) EXPECT_NEAR(pl[i], planes0[i], 1e-12) << i;
  EXPECT_NEAR(WSTAR.get(1, 4), 0.0, 1e-15);
  EXPECT_NEAR(WSTAR.get(2, 8), 0.0, 1e-12);
  EXPECT_NEAR(WSTAR.get(3, 8), 15.0, 1e-12);
}

class BendingLine : public ToolStep {
 protected:
  // One arc of radius 2 about the axis -y through (0, 0, 2), starting at the origin
  // along x (radial vector -z), then a straight length.
  void SetUp() override {
    ToolStep::SetUp();
    const arrays::RealArray EDSR{arrays::arrayAt("BIEGOPT:EDSR")}, EDSALP{arrays::arrayAt("BIEGOPT:EDSALP")},
        EDSLAB{arrays::arrayAt("BIEGOPT:EDSLAB")}, EDSB{arrays::arrayAt("BIEGOPT:EDSB")},
        EDSM{arrays::arrayAt("BIEGOPT:EDSM")}, EDSEAB{arrays::arrayAt("BIEGOPT:EDSEAB")},
        EDSEMB{arrays::arrayAt("BIEGOPT:EDSEMB")}, EDSEN{arrays::arrayAt("BIEGOPT:EDSEN")};
    EDSR.set(1, 2.0);
    EDSALP.set(1, 1.5);
    EDSLAB.set(2, 3.0);
    EDSM.set(3, 1, 2.0);
    EDSEAB.set(1, 1, 1.0);
    EDSEMB.set(3, 1, -1.0);
    EDSEN.set(2, 1, -1.0);
    vars::intVar("BIEGOPT:NDORA").set(2);
    vars::intVar("BIEGOPT:IDORA").set(1);
    vars::realVar("BIEGOPT:ADSALP").set(1.0);
  }
};

TEST_F(BendingLine, APointIsWoundToItsRadiusAtItsAngle) {
  ScratchField work('R', 10, 2, 3);
  FieldView<double> x = realField(rfld::ToolPointCoords);
  // Point 1: 1 along the path, 0.3 along the axis, 0.1 out of the radius; point 2: 3
  // along the path, beyond the swept length 2.
  const double s1 = 1.0, h = 0.3, l = 0.1, s2 = 3.0;
  x(1, 1) = s1, x(1, 2) = -h, x(1, 3) = -l;
  x(2, 1) = s2, x(2, 2) = -h, x(2, 3) = -l;
  ScratchView<double> w = work.view<double>();
  w(5) = w(6) = 1.0;
  BIERAH();
  BIEPKT(w, 1, 2);
  const Vec p = point(1);
  const double radial = std::hypot(p[0], p[2] - 2.0), angle = std::atan2(p[0], 2.0 - p[2]);
  EXPECT_NEAR(radial, 2.0 + l, 1e-14);
  EXPECT_NEAR(angle, s1 / 2.0, 1e-14);
  EXPECT_NEAR(p[1], -h, 1e-15);
  EXPECT_EQ(w(5), -1.0);
  // The point beyond the swept part leaves along the tangent at its end.
  const Vec q = point(2);
  const double end[3] = {2 * std::sin(1.0), 0, 2 - 2 * std::cos(1.0)}, t[3] = {std::cos(1.0), 0, std::sin(1.0)},
               r[3] = {std::sin(1.0), 0, -std::cos(1.0)};
  for (int c = 0; c < 3; ++c) {
    const double want = end[c] + (c == 1 ? -h : 0.0) + l * r[c] + (s2 - 2.0) * t[c];
    EXPECT_NEAR(q[size_t(c)], want, 1e-14) << c;
  }
  EXPECT_NEAR(vars::realVar("BIEGOPT:ADSLCD").get(), 2.0 * 0.5 + 3.0, 1e-15);
}

TEST_F(BendingLine, TheAngleRateIsZeroWithoutTimeToBendIn) {
  for (int32_t izeits : {1, 0}) {
    vars::logVar("ZUSTAND:BIEFLG").set(false);
    vars::intVar("INCITER:IZEITS").set(izeits);
    vars::realVar("INCITER:ZIEZEI").set(2.0);
    vars::realVar("INCITER:GZEIT").set(2.0);
    vars::intVar("INCITER:INKANZ").set(0);
    BIEWIN();
    EXPECT_EQ(vars::realVar("ZUSTAND:BIERAT").get(), 0.0);
    EXPECT_TRUE(std::isfinite(vars::realVar("BIEGOPT:ADSALP").get()));
  }
  // With time: the rate takes the remaining angle over it.
  vars::logVar("ZUSTAND:BIEFLG").set(false);
  vars::realVar("INCITER:GZEIT").set(0.0);
  vars::intVar("INCITER:INKANZ").set(3);
  vars::realVar("INCITER:DZEIT").set(0.5);
  vars::realVar("BIEGOPT:WINSTA").set(0.0);
  BIEWIN();
  EXPECT_DOUBLE_EQ(vars::realVar("ZUSTAND:BIERAT").get(), 1.0);
  EXPECT_DOUBLE_EQ(vars::realVar("BIEGOPT:ADSALP").get(), 0.5);
  EXPECT_EQ(vars::intVar("BIEGOPT:IDORA").get(), 1);
}

TEST_F(BendingLine, ALineBeyondItsTableIsRefused) {
  MessageFile msg;
  vars::logVar("BIEGOPT:POSBIE").set(true);
  vars::intVar("BIEGOPT:DRNSET").set(1);
  vars::intVar("BIEGOPT:NDORA").set(51);
  EXPECT_EQ(stopStatusOf([] { WKZSTP(); }), 6);
  EXPECT_NE(msg.text().find("NDORA(1) holds 51"), std::string::npos) << msg.text();
}

}  // namespace
}  // namespace kovran::test
