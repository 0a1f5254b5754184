// "flcdat.asc" and "material.asc" written by the new-start driver.
#include "Input/materials/material_exports.h"

#include <gtest/gtest.h>

#include "Dafeld/data_fields.h"
#include "Input/materials/material_library.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "startup/variable_blocks.h"
#include "support/material_fixture.h"

namespace kovran {
namespace {

using test::MaterialTest;

constexpr int32_t kHexa = 6;

TEST_F(MaterialTest, StandardModel2Curve) {
  setGroup(1, kHexa, 2, 2);
  assign(2, "STANDARD");
  ASSERT_EQ(run([] { MBLNEU(96); }), -1) << messages();
  const std::string flc = result("flcdat.asc");
  EXPECT_EQ(flc.substr(0, flc.find("FLC-KURVE")), "$\n$        KESTO_ZStE340\nMATNAME: STANDARD\n$\n") << flc;
  EXPECT_NE(flc.find("FLC-KURVE\n$ ANZAHL DER WERTE-PAARE\n   6,\n"), std::string::npos) << flc;
  EXPECT_NE(flc.find("\n  -0.400000000,   0.650000000,\n"), std::string::npos) << flc;
  EXPECT_NE(flc.find("\n$\nR-VALUE:     1.215000\n"), std::string::npos) << flc;
  EXPECT_EQ(flc.find("THICKNESS"), std::string::npos);  // thickness 0
  EXPECT_EQ(flc.find("N-VALUE"), std::string::npos);
}

TEST_F(MaterialTest, RestartWritesTheSameCurveFile) {
  setGroup(1, kHexa, 2, 2);
  setGroup(2, kHexa, 1, 1);
  assign(2, "STANDARD");
  assign(1, "STANDARD");
  ASSERT_EQ(run([] { MBLNEU(96); }), -1) << messages();
  const std::string first = result("flcdat.asc");
  ASSERT_EQ(run([] { MBLRST(96); }), -1) << messages();
  EXPECT_EQ(result("flcdat.asc"), first);
  EXPECT_NE(first.find("$        KESTO_St14\n"), std::string::npos);
}

TEST_F(MaterialTest, StandardModel6AndThickness) {
  setGroup(1, kHexa, 6, 6);
  assign(6, "STANDARD");
  realField(rfld::ElemThickness)(1) = 1.25;
  ASSERT_EQ(run([] { MBLNEU(96); }), -1) << messages();
  EXPECT_EQ(result("flcdat.asc"), "$\nMATNAME: STANDARD\n$\n$\nTHICKNESS:   1.250000\n");
  const std::string m = result("material.asc");
  EXPECT_EQ(m.substr(m.rfind("THICKNESS")), "THICKNESS:    1.2500\n");
  EXPECT_NE(m.find("\n\n  2.100000000000E+05  3.000000000000E-01\n"), std::string::npos) << m;
}

TEST_F(MaterialTest, Model7RecordIsOneLine) {
  ElementGroup(1).set(GroupCol::Nodes, 3);
  ElementGroup(1).set(GroupCol::PointsPerLayer, 1);
  ElementGroup(1).set(GroupCol::Layers, 5);
  setGroup(1, 9, 7, 7);
  assign(7, "STANDARD");
  ASSERT_EQ(run([] { MBLNEU(96); }), -1) << messages();
  EXPECT_EQ(result("material.asc"), "    1\n    7    7    9    3    1    5\nTHICKNESS:    0.0000\n");
}

TEST_F(MaterialTest, LibraryPathAndModel5Table) {
  writeLibrary("POLY", "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.3\n"
                       "MIDDLE YIELD CURVE\n3\n0., 100.\n1., 150.\n5.0, 160.\nEND SIMULATION\n"
                       "FLC-KURVE\n1\n0. 0.3\nANISOTROPY\n1.8 1.4 2.2\n");
  setGroup(1, kHexa, 5, 5);
  assign(5, "POLY");
  ASSERT_EQ(run([] { MBLNEU(96); }), -1) << messages();
  const std::string m = result("material.asc");
  EXPECT_NE(m.find("\n" + (dir.path() / "mat").string() + "/POLY.mbl\n"), std::string::npos) << m;
  EXPECT_NE(m.find("\n    3\n  0.000000000000E+00  1.000000000000E+02\n"), std::string::npos) << m;
  const std::string flc = result("flcdat.asc");
  EXPECT_EQ(flc, "$\n$\nMATNAME: POLY\n$\n");  // one point: no curve and no r-value
}

TEST_F(MaterialTest, NameCutAtItsFirstBlank) {
  mat::MATNAM.set(4, "AB CD");
  WRFLCD(1, 4, 4, mat::MATNAM.get(4), 96);
  EXPECT_NE(listing().find("MATNAME: AB\n"), std::string::npos);
}

}  // namespace
}  // namespace kovran
