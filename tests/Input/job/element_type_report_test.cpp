// Membrane settings check and the element-type report.
#include <gtest/gtest.h>

#include "Input/job/job_input.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/material_fixture.h"

namespace kovran {
namespace {

using test::errorNumber;
using test::MaterialTest;

constexpr IntVar MEMBRN = vars::intVar("MEMBRN"), MEMTYP = vars::intVar("MEMTYP");
constexpr LogVar BMFLAG = vars::logVar("BMFLAG"), BMSTAB = vars::logVar("BMSTAB"), BMSTBV = vars::logVar("BMSTBV"),
                 BMSTRD = vars::logVar("BMSTRD"), SHELLM = vars::logVar("SHELLM");
constexpr RealVar EPS30 = vars::realVar("EPS30");

void report() {
  WRETYP(96);
}

TEST_F(MaterialTest, MembraneSettingsCheck) {
  struct Case {
    int32_t membrn, memtyp;
    bool flag, stab, stbv, read, shellm;
    int error;
    const char* text;
  };
  const Case cases[] = {
      {0, -1, false, true, true, false, false, 0, nullptr},
      {0, -1, false, true, true, true, false, 39, nullptr},
      {0, -1, true, true, true, false, false, 40, "BMENTK =1"},
      {0, -1, true, true, false, false, false, 41, "BMSTBV != .TRUE."},
      {0, -1, true, false, true, false, false, 40, "BMENTK =2"},
      {0, -1, true, false, false, false, false, 40, "BMENTK =3"},
      {0, -1, false, false, true, false, false, 41, "BMSTAB != .TRUE."},
      {0, 0, false, true, true, false, false, 41, "MEMTYP != -1"},
      {1, 1, true, true, false, false, false, 41, "BMSTBV != .TRUE."},
      {1, 1, true, true, true, false, false, 0, nullptr},
      {1, 1, true, false, true, false, false, 41, "MEMTYP != 2"},
      {1, 3, true, false, false, false, false, 0, nullptr},
      {1, 0, false, true, true, false, true, 41, "MEMTYP != -1"},
      {1, -1, false, true, true, false, false, 41, "MEMTYP != 0"},
      {2, -1, false, true, true, false, true, 0, nullptr},
  };
  for (const Case& c : cases) {
    setUpDataBase((dir.path() / "mat").string());
    MEMBRN = c.membrn;
    MEMTYP = c.memtyp;
    BMFLAG = c.flag;
    BMSTAB = c.stab;
    BMSTBV = c.stbv;
    BMSTRD = c.read;
    SHELLM = c.shellm;
    const int status = run([] { CHKMBR(); });
    EXPECT_EQ(status, c.error ? 6 : -1) << &c - cases;
    if (c.error) EXPECT_EQ(errorNumber(messages()), c.error) << &c - cases;
    if (c.text) EXPECT_NE(messages().find(c.text), std::string::npos) << &c - cases << messages();
    if (!c.error && c.shellm) EXPECT_EQ(MEMBRN.get(), 1);
  }
}

TEST_F(MaterialTest, SettingsWithoutMembranesPassTheCheck) {
  for (int32_t bmentk : {-1, 0, 1, 2, 3}) {
    setUpDataBase((dir.path() / "mat").string());
    MEMTYP = bmentk;
    BMFLAG = bmentk != 0;
    BMSTAB = bmentk == -1 || bmentk == 1;
    BMSTBV = bmentk != 0 && bmentk != 3;
    noMembraneSettings();
    EXPECT_EQ(run([] { CHKMBR(); }), -1) << bmentk << messages();
    EXPECT_EQ(messages().find("BMENTK") != std::string::npos, bmentk != -1 && bmentk != 1) << bmentk;
  }
}

TEST_F(MaterialTest, HexahedralModel4Report) {
  setGroup(1, 6, 4, 3);
  ElementGroup(1).set(GroupCol::Nodes, 8);
  ElementGroup(1).set(GroupCol::DofsPerElement, 24);
  setGroup(2, 5, 4, 3);
  ElementGroup(2).set(GroupCol::FirstElement, 0);  // skipped
  ASSERT_EQ(run(report), -1) << messages();
  const std::string out = listing();
  const std::string expect =
      "\n\n VERWENDETE ELEMENTTYPEN, MATERIAL-MODELLE UND ABGLEICH-NUMMERN\n " + std::string(60, '-') +
      "\n\n NICHTLINEARES VOLUMENELEMENT\n\n ISOTROPES MODELL MIT VERFESTIGUNG GEMAESS FUNKTION:\n\n"
      " ELEMENTTYPNUMMER                                        :             6\n"
      " MATERIAL-MODELL                                         :             4\n"
      " ABGLEICH NUMMER                                         :             3\n"
      " ANZAHL DER KNOTEN PRO ELEMENT                           :             8\n"
      " ANZAHL DER FREIWERTE PRO ELEMENT                        :            24\n";
  EXPECT_EQ(out.substr(0, expect.size()), expect) << out;
  EXPECT_EQ(out.find("SCHEIBENELEMENT"), std::string::npos);
  EXPECT_FALSE(vars::logVar("PLANE").get());
}

TEST_F(MaterialTest, ReportErrorsAndShellLines) {
  setGroup(1, 10, 1, 1);
  vars::realVar("FSKF") = 0.8333;
  ASSERT_EQ(run(report), -1);
  EXPECT_NE(listing().find("\n QUERSCHUBINTERPOLATION: LOCKING\n\n    SCHUB-KORREKTUR-FAKTOR:     0.8333\n"),
            std::string::npos)
      << listing();
  setGroup(1, 12, 1, 1);
  EXPECT_EQ(run(report), 6);
  EXPECT_EQ(errorNumber(messages()), 37);
  setUpDataBase((dir.path() / "mat").string());
  setGroup(1, 6, 10, 1);
  EXPECT_EQ(run(report), 6);
  EXPECT_EQ(errorNumber(messages()), 38);
}

TEST_F(MaterialTest, MembraneParametersAreConvertedOnce) {
  setGroup(1, 8, 4, 4);
  MEMBRN = 1;
  BMFLAG = true;
  MEMTYP = 2;
  EPS30 = 12.0;
  ASSERT_EQ(run(report), -1);
  EXPECT_EQ(EPS30.get(), 0.3);
  EXPECT_EQ(vars::realVar("BMSIGF").get(), 140.0);
  EXPECT_NE(listing().find(" BIEGEMODELL NUR MIT FIKTIVEN ZUGSPANNUNGEN (OHNE STABI-ELEMEMENTE)."), std::string::npos);
  EXPECT_EQ(vars::intVar("MINIKP").get(), 1);

  BMSTRD = true;
  EPS30 = 12.0;
  ASSERT_EQ(run(report), -1);
  EXPECT_EQ(EPS30.get(), 12.0);
  BMSTRD = false;
  BMFLAG = false;
  MEMTYP = 0;
  ASSERT_EQ(run(report), -1);
  EXPECT_EQ(EPS30.get(), 0.12);
  EXPECT_NE(listing().find(" GEKOPPELTE MEMBRAN-SIMULATION."), std::string::npos);
  EXPECT_NE(listing().find(" GLEICHMASSDEHNUNG FUER STABI-ELEMENTE            EPS30 :     12.000000"),
            std::string::npos);
}

// A restart's data base holds the fraction of the run that wrote the point: the report
// shows it in percent and leaves it as it is.
TEST_F(MaterialTest, RestartKeepsTheMembraneFraction) {
  setGroup(1, 8, 4, 4);
  MEMBRN = 1;
  MEMTYP = 0;
  vars::intVar("NEWSTA") = 0;
  EPS30 = 0.3;
  ASSERT_EQ(run(report), -1);
  EXPECT_EQ(EPS30.get(), 0.3);
  EXPECT_NE(listing().find(" GLEICHMASSDEHNUNG FUER STABI-ELEMENTE            EPS30 :     30.000000"),
            std::string::npos);
}

}  // namespace
}  // namespace kovran
