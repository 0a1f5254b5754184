// The listing report of the materials (switch MATDOC).
#include "Input/materials/material_documentation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Input/materials/material_file.h"
#include "Input/materials/material_store.h"
#include "datamanagement/fortran_format.h"
#include "startup/variable_blocks.h"
#include "support/material_fixture.h"

namespace kovran {
namespace {

using test::MaterialTest;

TEST_F(MaterialTest, DefaultValuesAndFileLine) {
  setGroup(1, 6, 1, 1);
  setGroup(2, 6, 2, 2);
  MBLSTN(1);
  MATDOK(1, 1, 1, "STANDARD", 96);
  std::string out = listing();
  EXPECT_NE(out.find(" AUSGABE DER AUS DEN MBL-DATEIEN EINGELESENEN DATEN:\n " + std::string(51, '-')), std::string::npos);
  EXPECT_NE(out.find(" E L E M E N T B L O C K : [  1 ]\n"), std::string::npos);
  EXPECT_NE(out.find("\n    AUSGABE DER INTERNEN DEFAULT-WERTE:\n\n    MATERIAL-DATEI  : STANDARD.mbl\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\n    SA2     =           55000.0000\n"), std::string::npos) << out;
  const size_t before = out.size();
  MBLSTN(2);
  MATDOK(2, 2, 2, "STANDARD", 96);
  out = listing().substr(before);
  EXPECT_NE(out.find("AUSGABE DER INTERNEN DEFAULT-WERTE:"), std::string::npos);
  EXPECT_EQ(out.find("MATERIAL-DATEI"), std::string::npos);
  EXPECT_EQ(out.find("AUSGABE DER AUS DEN MBL"), std::string::npos);  // only for block 1
}

TEST_F(MaterialTest, Model5TableIsCompleted) {
  setGroup(1, 6, 5, 5);
  vars::intVar("NWPAAR") = 2;
  mat::LDEF.set(1, 0.0);
  mat::SIGMA.set(1, 100.0);
  mat::LDEF.set(2, 1.0);
  mat::SIGMA.set(2, 90.0);
  MATDOK(1, 5, 5, "POLY", 96);
  EXPECT_EQ(vars::intVar("NWPAAR").get(), 3);
  EXPECT_EQ(mat::LDEF.get(3), 5.0);
  EXPECT_EQ(mat::SIGMA.get(3), 50.0);
  const std::string out = listing();
  EXPECT_NE(out.find("                  5.0000         50.0000\n"), std::string::npos) << out;
  EXPECT_NE(out.find("    LETZTES WERTEPAAR WIRD LINEAR EXTRAPOLIERT."), std::string::npos);
  EXPECT_NE(out.find("    DAS VORGEGEBENE POLYGON BESCHREIBT EINE ENTFESTIGUNG!"), std::string::npos);
  mat::LDEF.set(3, 4.95);
  const size_t before = out.size();
  MATDOK(1, 5, 5, "POLY", 96);
  EXPECT_EQ(vars::intVar("NWPAAR").get(), 3);
  EXPECT_EQ(listing().find("EXTRAPOLIERT", before), std::string::npos);
}

TEST_F(MaterialTest, Model6FormalValues) {
  setGroup(1, 6, 6, 6);
  vars::realVar("HOOKE1") = 210000.0;
  mat::TYPRNF.set(1, 1, 1.0);
  mat::TYPRNF.set(1, 2, 0.5);
  mat::TYPRNF.set(1, 3, 105000.0);
  MATDOK(1, 6, 6, "NO_MBL_6", 96);
  const std::string out = listing();
  EXPECT_NE(out.find("AUSGABE DER BENUTZERDEFINIERTEN MATERIAL-WERTE (AUS dat-DATEI):"), std::string::npos);
  EXPECT_NE(out.find("    AG      =              64.8721\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n    EINTRAG FORMALER WERTE:\n    RM      = " + fmt::F(105000.0 / std::exp(0.5), 20, 4)),
            std::string::npos);
}

}  // namespace
}  // namespace kovran
