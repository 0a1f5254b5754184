// Forming-limit and anisotropy sections, built-in curves, characteristic values.
#include "Input/materials/forming_limits.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Input/materials/material_library.h"
#include "Input/materials/material_store.h"
#include "datamanagement/record_io.h"
#include "startup/variable_blocks.h"
#include "support/material_fixture.h"

namespace kovran {
namespace {

using test::MaterialTest;

constexpr LogVar FLCDST = vars::logVar("FLCDST");
constexpr int32_t kUnit = 57;

class FormingLimits : public MaterialTest {
 protected:
  // Reads the forming-limit and anisotropy sections of TEXT as calibration 2.
  void read(const std::string& text) {
    writeLibrary("FLC", text);
    ASSERT_EQ(run([] { MLOPEN(true, "FLC"); }), -1);
    mat::FLCP1.set(100, 2, 9.0);  // r-value from an earlier reading
    ASSERT_EQ(run([] { FLCANI("FLC", 2, 96); }), -1) << messages();
  }
};

TEST_F(FormingLimits, KeelerCurve) {
  read("FLC-CURVE\n$ Keeler\nKEELER 1.0 0.2\n");
  const double phi0 = std::log(1.0 + 37.5 * 0.2 / 21.0);
  EXPECT_NEAR(phi0, 0.3054, 1e-4);
  EXPECT_EQ(mat::FLCPTS(2), 9);
  EXPECT_EQ(mat::FLCP1.get(5, 2), phi0);
  EXPECT_NEAR(mat::FLCP1.get(1, 2), phi0 + 0.4, 1e-15);
  EXPECT_NEAR(mat::FLCP1.get(9, 2), std::log(0.6 * (std::exp(0.4) - 1.0) + std::exp(phi0)), 1e-15);
  EXPECT_EQ(mat::FLCP1.get(100, 2), 0.0);  // no anisotropy section
}

TEST_F(FormingLimits, PointCountIsBounded) {
  std::string text = "FLC-KURVE\n120,\n";
  for (int i = 0; i < 120; ++i) text += std::to_string(-0.3 + 0.005 * i) + ", 0.3,\n";
  text += "ANISOTROPY\n1.8 1.4 2.2\n";
  read(text);
  EXPECT_EQ(mat::FLCPTS(2), 99);
  EXPECT_EQ(mat::FLCP1.get(100, 2), 1.7);
  EXPECT_EQ(mat::MDIR.get(2, 9), 0.0);
  EXPECT_NE(listing().find(" MAXIMUM ALLOWED NUMBER IS     99; IGNORING SUPERNUMERARY DATA."), std::string::npos);
}

TEST_F(FormingLimits, CountAlwaysHoldsThePointsRead) {
  for (bool flcdst : {true, false}) {
    FLCDST = flcdst;
    const size_t before = listing().size();
    read("FLC-CURVE\n5\n-0.1 0.4\n$ c\n0 0.3\n0.1 0.35\n");
    EXPECT_EQ(mat::FLCPTS(2), 3) << flcdst;
    EXPECT_EQ(mat::FLCP2.get(3, 2), 0.1);
    EXPECT_EQ(listing().find("SHOULD CONTAIN", before) != std::string::npos, flcdst);
    read("FLC-CURVE\n4\n-0.1 0.4\n0 x\n");
    EXPECT_EQ(mat::FLCPTS(2), 1) << flcdst;
  }
}

TEST_F(FormingLimits, HeaderSpellingsAndEmptyCounts) {
  read("flc-curve\n2\n0 0.3\n0.1 0.35\n");
  EXPECT_EQ(mat::FLCPTS(2), 0);
  read("FLC-KURVE\n2\n0 0.3\n0.1 0.35\n");
  EXPECT_EQ(mat::FLCPTS(2), 2);
  read("FLC-KURVE\n0\n0 0.3\n");
  EXPECT_EQ(mat::FLCPTS(2), 0);
  read("FLC-KURVE\n-3\n");
  EXPECT_EQ(mat::FLCPTS(2), 0);
}

TEST_F(FormingLimits, MissingCurveIsReportedWhenTheDistanceIsRequested) {
  FLCDST = true;
  read("nothing\n");
  EXPECT_NE(listing().find(" DOES NOT CONTAIN FLC DATA."), std::string::npos);
  EXPECT_TRUE(FLCDST.get());
  read("FLC-CURVE\nKEELER 1.0\n");
  EXPECT_NE(listing().find(" NO DISTANCE TO FLC CAN BE COMPUTED."), std::string::npos);
  EXPECT_FALSE(FLCDST.get());
}

TEST_F(FormingLimits, GermanAnisotropyTable) {
  const std::string head = "MECHANISCHE KENNGROESSEN DER FLIESSKURVE IM WINKEL ALPHA ZUR WR\n$\n3\n";
  read(head + "0,a,b,c,d,1.8,e,0.20\n45,a,b,c,d,1.4,e,0.22\n90,a,b,c,d,2.2,e,0.24\n");
  EXPECT_EQ(mat::FLCP1.get(100, 2), 1.7);
  EXPECT_NEAR(mat::MDIR.get(2, 9), 0.22, 1e-15);
  read(head + "0,a,b,c,d,1.8,e,0.20\n40,a,b,c,d,1.4,e,0.22\n90,a,b,c,d,2.2,e,0.24\n");
  EXPECT_EQ(mat::FLCP1.get(100, 2), 0.0);
  EXPECT_EQ(mat::MDIR.get(2, 9), 0.0);
}

TEST_F(FormingLimits, BuiltInCurves) {
  mat::FLCP1.set(100, 6, 3.0);
  STDFLC(6, 6);
  EXPECT_EQ(mat::FLCPTS(6), 0);
  EXPECT_EQ(mat::FLCP1.get(100, 6), 3.0);
  STDFLC(2, 2);
  EXPECT_EQ(mat::FLCPTS(2), 6);
  EXPECT_EQ(mat::FLCP2.get(1, 2), -0.4);
  EXPECT_EQ(mat::FLCP1.get(100, 2), 1.215);
  STDFLC(9, 9);
  EXPECT_EQ(mat::FLCP1.get(100, 9), 0.6205);
}

TEST_F(FormingLimits, CharacteristicValues) {
  vars::realVar("A1") = 3.125e11;
  vars::realVar("A2") = 3.125e13;
  vars::realVar("A3") = 0.2;
  GLMDEH(3, 4);
  EXPECT_NEAR(mat::TYPRNF.get(3, 1), 199.05, 0.01);
  double phi = 0.0;
  for (int i = 0; i < 19; ++i) phi += 0.01;
  EXPECT_EQ(mat::TYPRNF.get(3, 2), phi);
  EXPECT_NEAR(mat::TYPRNF.get(3, 3), 362.39, 0.01);
  vars::realVar("HOOKE1") = 1000.0;
  GLMDEH(4, 6);
  EXPECT_EQ(mat::TYPRNF.get(4, 3), 500.0);
  vars::intVar("NWPAAR") = 3;
  const double pts[3][2] = {{0.0, 100.0}, {0.1, 120.0}, {0.2, 121.0}};
  for (int k = 0; k < 3; ++k) {
    mat::LDEF.set(k + 1, pts[k][0]);
    mat::SIGMA.set(k + 1, pts[k][1]);
  }
  GLMDEH(5, 5);
  EXPECT_EQ(mat::TYPRNF.get(5, 2), 0.1);
  EXPECT_EQ(mat::TYPRNF.get(5, 3), 120.0 / std::exp(0.1) * std::exp(0.1));
}

}  // namespace
}  // namespace kovran
