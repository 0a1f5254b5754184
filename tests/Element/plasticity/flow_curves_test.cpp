#include "Element/plasticity/flow_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datamanagement/dms_area.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

class FlowCurves : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    vars::realVar("MATLIB:A1") = 3.981e9;
    vars::realVar("MATLIB:A2") = 8.101e11;
    vars::realVar("MATLIB:A3") = 0.227572209;
  }
  // Polygon through (0, 100), (0.1, 200), (0.3, 300).
  static void polygon() {
    const double g[3] = {0.0, 0.1, 0.3}, a[2] = {1000.0, 500.0}, b[2] = {100.0, 150.0};
    for (int j = 0; j < 3; ++j) Dms::setReal(arrays::arrayAt("STOFFGB:GAMMA").first + 2 * j, g[j]);
    for (int j = 0; j < 2; ++j) {
      Dms::setReal(arrays::arrayAt("STOFFGB:AISO").first + 2 * j, a[j]);
      Dms::setReal(arrays::arrayAt("STOFFGB:BISO").first + 2 * j, b[j]);
    }
    vars::intVar("NWPAAR") = 3;
    vars::intVar("ISOMST") = 0;
  }
};

TEST_F(FlowCurves, FunctionTrueAndEngineeringForms) {
  double eps[2] = {0.0, 0.1}, s[2], d[2], e = -1, nu = -1;
  for (bool eng : {false, true}) {
    vars::logVar("ENGFLG") = eng;
    USOVER(2, 1, 2, 1, eps, s, d, e, nu);
    EXPECT_NEAR(s[0], 153.00, 0.005);
    EXPECT_NEAR(d[0], eng ? 6932.28 : 7085.28, 0.005);
    EXPECT_NEAR(s[1], eng ? 276.25 : 307.06, 0.005);
    EXPECT_NEAR(d[1], eng ? 319.11 : 666.05, 0.005);
  }
  EXPECT_EQ(e, -1);
  USOVER(2, 1, 2, 0, eps, s, d, e, nu);
  EXPECT_EQ(e, 210000.0);
  EXPECT_EQ(nu, 0.3);
  double s2[2] = {s[0], s[1]}, e2 = 1, nu2 = 2;
  USOVER(2, 1, 2, 2, eps, s, d, e2, nu2);
  USOVER(2, 2, 1, 1, eps, s, d, e2, nu2);
  EXPECT_EQ(s[0], s2[0]);
  EXPECT_EQ(s[1], s2[1]);
  EXPECT_EQ(e2, 1);
  EXPECT_EQ(nu2, 2);
}

TEST_F(FlowCurves, PolygonSegmentsAndBreakpoints) {
  polygon();
  IsoPolygon p = isotropicPolygon();
  double eps[4] = {0.0, 0.05, 0.1, 0.2999}, s[4], d[4];
  int32_t seg[4], ip = -1;
  Logical fail = kTrue;
  testing::internal::CaptureStdout();
  HARDEN(4, 1, 4, ip, seg, eps, s, d, p.gamma, p.aiso, p.biso, 3, fail);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(isTrue(fail));
  EXPECT_EQ(ip, 0);
  EXPECT_EQ(seg[2], 2);  // an inner breakpoint falls into the segment it starts
  EXPECT_DOUBLE_EQ(s[0], 100.0);
  EXPECT_DOUBLE_EQ(s[1], 150.0);
  EXPECT_DOUBLE_EQ(s[2], 200.0);
  EXPECT_DOUBLE_EQ(d[2], 500.0);
  EXPECT_DOUBLE_EQ(d[1], 1000.0);
}

TEST_F(FlowCurves, PointsOutsideAreReportedAndNothingIsWritten) {
  polygon();
  IsoPolygon p = isotropicPolygon();
  double eps[8] = {0.05, 0.05, -0.01, 0.05, 0.05, 0.05, 0.3, 0.05};
  double s[8], d[8];
  for (int k = 0; k < 8; ++k) s[k] = d[k] = -9;
  int32_t seg[8], ip = -1;
  Logical fail = kFalse;
  testing::internal::CaptureStdout();
  HARDEN(8, 1, 8, ip, seg, eps, s, d, p.gamma, p.aiso, p.biso, 3, fail);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(isTrue(fail));
  EXPECT_EQ(ip, 7);
  EXPECT_EQ(seg[2], 3);
  EXPECT_EQ(seg[6], 3);
  EXPECT_EQ(seg[0], 1);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(s[k], -9);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(d[k], -9);
  size_t e3 = out.find(" HARDEN : ELEMENT =            3 STRAIN = ");
  size_t e7 = out.find(" HARDEN : ELEMENT =            7 STRAIN = ");
  size_t c = out.find(" HARDEN : ICOUNT =            2\n");
  EXPECT_NE(e3, std::string::npos) << out;
  EXPECT_NE(e7, std::string::npos) << out;
  EXPECT_LT(e3, e7);
  EXPECT_LT(e7, c);
  // The last breakpoint itself and a NaN are outside; an empty range touches nothing.
  double last[2] = {0.3, NAN};
  testing::internal::CaptureStdout();
  HARDEN(2, 1, 2, ip, seg, last, s, d, p.gamma, p.aiso, p.biso, 3, fail);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ICOUNT =            2"), std::string::npos);
  seg[0] = 42;
  testing::internal::CaptureStdout();
  HARDEN(2, 2, 1, ip, seg, last, s, d, p.gamma, p.aiso, p.biso, 3, fail);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(isTrue(fail));
  EXPECT_EQ(ip, 0);
  EXPECT_EQ(seg[0], 42);
}

TEST_F(FlowCurves, ParameterCheckOfTheGroupSetUp) {
  vars::intVar("ISOMST") = 1;
  EXPECT_EQ(checkIsotropicFlowCurve(), kFlowCurveSound);
  vars::realVar("MATLIB:A1") = 0.0;
  EXPECT_EQ(checkIsotropicFlowCurve(), kA1NotPositive);
  vars::realVar("MATLIB:A1") = 1.0;
  vars::realVar("MATLIB:A2") = -1.0;
  EXPECT_EQ(checkIsotropicFlowCurve(), kA2Negative);
  polygon();
  EXPECT_EQ(checkIsotropicFlowCurve(), kFlowCurveSound);
  vars::intVar("NWPAAR") = 101;
  EXPECT_EQ(checkIsotropicFlowCurve(), kPolygonCount);
  vars::intVar("NWPAAR") = 1;
  EXPECT_EQ(checkIsotropicFlowCurve(), kPolygonCount);
  vars::intVar("NWPAAR") = 3;
  Dms::setReal(arrays::arrayAt("STOFFGB:BISO").first, -100.0);
  EXPECT_EQ(checkIsotropicFlowCurve(), kPolygonStress);
  Dms::setReal(arrays::arrayAt("STOFFGB:BISO").first, 100.0);
  Dms::setReal(arrays::arrayAt("STOFFGB:GAMMA").first + 2, 0.0);
  EXPECT_EQ(checkIsotropicFlowCurve(), kPolygonNotIncreasing);
  double s[2] = {1, NAN}, d[2] = {1, 1};
  EXPECT_FALSE(flowValuesFinite(1, 2, s, d));
  EXPECT_TRUE(flowValuesFinite(1, 1, s, d));
}

}  // namespace
