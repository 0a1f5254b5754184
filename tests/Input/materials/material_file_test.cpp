// Frame and sections of the material library files, built-in data, flow curves.
#include "Input/materials/material_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Input/materials/flow_curve.h"
#include "Input/materials/material_store.h"
#include "startup/variable_blocks.h"
#include "support/material_fixture.h"

namespace kovran {
namespace {

using test::errorNumber;
using test::MaterialTest;

constexpr IntVar NWPAAR = vars::intVar("NWPAAR");

const std::string kHead = "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.3\n";
const std::string kTail = "END SIMULATION\n";

class MaterialFile : public MaterialTest {
 protected:
  void SetUp() override {
    MaterialTest::SetUp();
    MODTIT();
  }
  // Reads the file TEXT as calibration 1 of model MTYP; the stop status or -1.
  int read(int32_t mtyp, const std::string& text) {
    writeLibrary("TEST", text);
    return run([mtyp] { MATEIN(mtyp, 1, 1, "TEST"); });
  }
  // READ on a fresh data base.
  int readAgain(int32_t mtyp, const std::string& text) {
    setUpDataBase((dir.path() / "mat").string());
    MODTIT();
    return read(mtyp, text);
  }
  struct Refusal {
    int mtyp;
    std::string text;
    const char* what;
  };
  // Every case stops with error 48 naming WHAT and the material.
  void expectRefused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      EXPECT_EQ(readAgain(c.mtyp, c.text), 6) << c.what;
      EXPECT_EQ(errorNumber(messages()), 48) << c.what << messages();
      EXPECT_NE(messages().find(c.what), std::string::npos) << messages();
      EXPECT_NE(messages().find("(material TEST)"), std::string::npos) << messages();
    }
  }
  // A model-5 file with the given pairs.
  int polygon(const std::string& pairs) {
    return read(5, kHead + "MIDDLE YIELD CURVE\n" + pairs + kTail);
  }
  // A model-7 file with the given law card (and pairs).
  int law(const std::string& card) {
    return read(7, kHead + "HILL48-MODEL WITH ISOTROPIC HARDENING [7]\nR-VALUES\n0., 1.8, 1.4, 2.2\n"
                           "MIDDLE YIELD CURVE\n" + card + kTail);
  }
};

TEST_F(MaterialFile, FrameErrors) {
  struct Case {
    const char* text;
    int error;
  };
  const Case cases[] = {
      {"MATERIAL CLASS -I- STEEL\nBEGIN SIMULATION\nEND SIMULATION\n", 5},
      {"MATERIAL CLASS -I-\nEND SIMULATION\n", 5},
      {"MATERIAL CLASS -I-\nBEGIN SIMULATION\n", 5},
      {"MATERIAL CLASS -I-\nBEGINN SIMULATION\nBEGIN SIMULATION\nEND SIMULATION\n", 79},
      {"WERKSTOFFKLASSE -I-\nMATERIAL CLASS -I-\nBEGIN SIMULATION\nEND SIMULATION\n", 79},
      {"MATERIAL CLASS -I-\nBEGIN SIMULATION\nENDE SIMULATION\nEND SIMULATION\n", 79},
  };
  for (const Case& c : cases) {
    setUpDataBase((dir.path() / "mat").string());
    MODTIT();
    EXPECT_EQ(read(6, c.text), 6) << c.text;
    EXPECT_EQ(errorNumber(messages()), c.error) << c.text;
  }
  EXPECT_NE(messages().find("END SIMULATION"), std::string::npos);
}

TEST_F(MaterialFile, MissingSectionIsTheEndOfFileError) {
  EXPECT_EQ(read(4, kHead + kTail), 6);
  EXPECT_EQ(errorNumber(messages()), 1);
}

TEST_F(MaterialFile, SectionTwiceStops) {
  const std::string s = "HILL-MODELL MIT KONSTANTER KINEMATISCHER VERFESTIGUNG [1]\n"
                        "1., 2., 3., 4., 0.\n1., 2., 3., 4., 5., 6.\n";
  EXPECT_EQ(read(1, kHead + s + s + kTail), 6);
  EXPECT_EQ(errorNumber(messages()), 79);
  EXPECT_NE(messages().find("HILL-MODELL>"), std::string::npos) << messages();
}

TEST_F(MaterialFile, SectionsOfSeveralModelsInOneFile) {
  const std::string text = "$ comment\nMATERIAL CLASS -I-\nBEGIN SIMULATION\n"
                           "KESTO-MODEL WITH GENERAL DISTORTION HARDENING [3]\n"
                           "1., 2., 3., 4., 5.\n6., 7., 8., 9.\n10., 11., 12., 13.\n14., 15., 0.5, 4\n"
                           "LINEAR ELASTISCHE EIGENSCHAFTEN / ISOTROP\n70000., 0.33\n"
                           "ISOTROPES MODELL MIT VERFESTIGUNG GEMAESS FUNKTION [4]\n1., 2., 0.5\n" + kTail;
  ASSERT_EQ(read(3, text), -1) << messages();
  EXPECT_EQ(vars::realVar("HOOKE1").get(), 70000.0);
  EXPECT_EQ(vars::realVar("WALZWK").get(), 5.0);
  EXPECT_EQ(vars::realVar("SD44").get(), 13.0);
  EXPECT_EQ(vars::realVar("ALPHAL").get(), 0.5);
  EXPECT_EQ(vars::intVar("NALU").get(), 4);
  ASSERT_EQ(read(4, text), -1) << messages();
  EXPECT_EQ(vars::realVar("A3").get(), 0.5);
  ASSERT_EQ(read(6, text), -1);
}

TEST_F(MaterialFile, Model3WithoutNaluStops) {
  const std::string text = kHead + "KESTO-MODEL WITH GENERAL DISTORTION HARDENING [3]\n"
                                   "1., 2., 3., 4., 5.\n6., 7., 8., 9.\n10., 11., 12., 13.\n14., 15., 16.\n" + kTail;
  EXPECT_EQ(read(3, text), 6);
  EXPECT_EQ(errorNumber(messages()), 7);
}

// The distortional law's record: every value it divides by, roots or raises is checked
// when the material is read, naming the material; an exponent other than 4 is its own
// input error.
TEST_F(MaterialFile, Model3RecordChecks) {
  const std::string model3 = "KESTO-MODEL WITH GENERAL DISTORTION HARDENING [3]\n";
  auto file = [&](const std::string& c1, const std::string& c2, const std::string& c4) {
    return kHead + model3 + c1 + "\n" + c2 + "\n1.052, 1.049, -0.477, 0.786\n" + c4 + "\n" + kTail;
  };
  const std::string c1 = "1., 54647.407, -0.25, 173.383, 0.", c2 = "4.865, -0.903, 515.546, 115.882",
                    c4 = "1.1, 9.992, 0.026, 4";
  EXPECT_EQ(read(3, file(c1, c2, c4)), -1) << messages();
  struct Case {
    std::string c1, c2, c4;
    int error;
    const char* text;
  };
  const Case cases[] = {
      {"1., 54647.407, -0.25, 0., 0.", c2, c4, 48, "initial yield stress"},
      {"0., 54647.407, -0.25, 173.383, 0.", c2, c4, 48, "SALA1"},
      {"1., -1., -0.25, 173.383, 0.", c2, c4, 48, "SALA2"},
      {c1, "4.865, -0.903, 515.546, 0.", c4, 48, "SALY1"},
      {c1, c2, "0., 9.992, 0.026, 4", 48, "SALR1"},
      {c1, c2, "1.1, -1., 0.026, 4", 48, "SALR2"},
      {c1, c2, "1.1, 9.992, 1.1, 4", 48, "ALPHAL"},
      {c1, c2, "1.1, 9.992, 0.026, 2", 256, "NALU =       2"},
      {c1, c2, "1.1, 9.992, 0.026, 6", 256, "NALU =       6"},
  };
  for (const Case& c : cases) {
    setUpDataBase((dir.path() / "mat").string());
    MODTIT();
    EXPECT_EQ(read(3, file(c.c1, c.c2, c.c4)), 6) << c.text;
    EXPECT_EQ(errorNumber(messages()), c.error) << c.text << messages();
    EXPECT_NE(messages().find(c.text), std::string::npos) << messages();
    EXPECT_NE(messages().find("TEST"), std::string::npos) << messages();
  }
}

// The kinematic laws' records: the flow-curve base, the reference value of model 1 and the
// saturation value of model 2 are checked when the material is read, naming the material.
TEST_F(MaterialFile, KinematicRecordChecks) {
  const std::string m1 = "HILL-MODEL WITH CONSTANT KINEMATIC HARDENING [1]\n",
                    m2 = "HILL-MODEL WITH VARIABLE KINEMATIC HARDENING [2]\n";
  auto one = [&](const std::string& c1) { return kHead + m1 + c1 + "\n0., 0., 1., 1., -0.5, 1.5\n" + kTail; };
  auto two = [&](const std::string& c1, const std::string& c2) {
    return kHead + m2 + c1 + "\n" + c2 + "\n1., 1., -0.5, 1.5\n" + kTail;
  };
  const std::string a1 = "0.8, 55000., -0.38, 40000., 0.", b1 = "1., 426280., -0.114, 121841.3, 0.",
                    b2 = "23.08, 17.93, 372.6, 239.";
  EXPECT_EQ(read(1, one(a1)), -1) << messages();
  EXPECT_EQ(readAgain(2, two(b1, b2)), -1) << messages();
  expectRefused({
      {1, one("0., 55000., -0.38, 40000., 0."), "SA1"},
      {1, one("-0.8, 55000., -0.38, 40000., 0."), "SA1"},
      {1, one("0.8, 55000., -0.38, 0., 0."), "initial yield stress"},
      {1, one("0.8, 55000., -0.38, -4., 0."), "initial yield stress"},
      {2, two("0., 426280., -0.114, 121841.3, 0.", b2), "ZA1"},
      {2, two(b1, "23.08, 17.93, 372.6, 0."), "Y1"},
      {2, two(b1, "23.08, 17.93, 372.6, -239."), "Y1"},
  });
}

TEST_F(MaterialFile, BuiltInCalibration) {
  MBLSTN(4);
  EXPECT_EQ(vars::realVar("A1").get(), 3.981e9);
  EXPECT_EQ(vars::realVar("A2").get(), 8.101e11);
  EXPECT_EQ(vars::realVar("HOOKE1").get(), 210000.0);
  MBLSTN(5);
  EXPECT_EQ(NWPAAR.get(), 25);
  EXPECT_EQ(mat::LDEF.get(25), 5.0);
  MBLSTN(8);
  EXPECT_EQ(NWPAAR.get(), 30);
  EXPECT_EQ(vars::realVar("HOOKE1").get(), 72000.0);
  MBLSTN(7);
  EXPECT_EQ(NWPAAR.get(), 24);
  EXPECT_EQ(mat::SIGMA.get(24), 570.1045);
}

TEST_F(MaterialFile, SwiftLawIsSampledOnTheElasticLine) {
  ASSERT_EQ(law("SWIFT, 500., 0.25, 0.\n"), -1) << messages();
  EXPECT_EQ(NWPAAR.get(), 69);
  EXPECT_NEAR(mat::LDEF.get(21), 0.2, 1e-12);
  EXPECT_NEAR(mat::LDEF.get(22), 0.3, 1e-12);
  EXPECT_NEAR(mat::LDEF.get(69), 5.0, 1e-9);
  EXPECT_LT(mat::LDEF.get(69), 5.0);
  const double e0 = std::pow(210000.0 / 500.0, 1.0 / (0.25 - 1.0));
  EXPECT_NEAR(e0, 3.2e-4, 0.1e-4);
  EXPECT_EQ(mat::SIGMA.get(1), 500.0 * std::pow(e0, 0.25));
  EXPECT_EQ(messages().find("LAST PAIR"), std::string::npos);
}

TEST_F(MaterialFile, SwiftThirdValueAsYieldStress) {
  ASSERT_EQ(law("KRUPKOWSKI, 500., 0.25, 150.\n"), -1) << messages();
  EXPECT_NEAR(mat::SIGMA.get(1), 150.0, 1e-9);
  ASSERT_EQ(law("SWIFT, 500., 0.25, 0.01\n"), -1);
  EXPECT_EQ(mat::SIGMA.get(1), 500.0 * std::pow(0.01, 0.25));
}

TEST_F(MaterialFile, LawsWithoutFiniteStressesStop) {
  const char* cards[] = {"SWIFT, 500., 1.0, 0.\n", "VOCE, 100., 5., 300.\n", "GOSH, 500., 0.2, 0.01, 600.\n"};
  for (const char* c : cards) {
    setUpDataBase((dir.path() / "mat").string());
    MODTIT();
    EXPECT_EQ(law(c), 6) << c;
    EXPECT_EQ(errorNumber(messages()), 81) << c;
  }
}

// Constants no material has stop at the line that gives them, not later in the solver.
TEST_F(MaterialFile, ImplausibleConstantsStopAtTheirLine) {
  const std::string head = "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n";
  const std::string model4 = "ISOTROPIC MODEL WITH HARDENING ACCORDING TO FUNCTION [4]\n";
  struct Case {
    int32_t mtyp;
    std::string text;
    int error;
    int line;
  };
  const Case cases[] = {
      {4, head + "0., 0.3\n" + model4 + "1., 2., 0.5\n" + kTail, 48, 4},
      {4, head + "-1., 0.3\n" + model4 + "1., 2., 0.5\n" + kTail, 48, 4},
      {4, head + "210000., 0.5\n" + model4 + "1., 2., 0.5\n" + kTail, 48, 4},
      {4, head + "210000., 1.0\n" + model4 + "1., 2., 0.5\n" + kTail, 48, 4},
      {4, head + "210000., -0.1\n" + model4 + "1., 2., 0.5\n" + kTail, 48, 4},
      {4, head + "210000., 0.3\n" + model4 + "-1., 2., 0.5\n" + kTail, 48, 6},
      {4, head + "210000., 0.3\n" + model4 + "2., 1., 1E300\n" + kTail, 48, 6},
      {4, head + "210000., 0.3\n" + model4 + "1., -1., 0.5\n" + kTail, 48, 6},
      {2, head + "210000., 0.3\nHILL-MODEL WITH VARIABLE KINEMATIC HARDENING [2]\n1., 2., 3., 0., 0.\n"
                 "1., 2., 3., 4.\n1., 2., 3., 4.\n" + kTail, 48, 8},
  };
  for (const Case& c : cases) {
    setUpDataBase((dir.path() / "mat").string());
    MODTIT();
    EXPECT_EQ(read(c.mtyp, c.text), 6) << c.text;
    const std::string m = messages();
    EXPECT_EQ(errorNumber(m), c.error) << c.text << m;
    EXPECT_NE(m.find(" ERROR REPORTED BY SUBROUTINE MATEIN\n"), std::string::npos) << m;
    EXPECT_NE(m.find(" Current line    : " + std::string(7, ' ') + std::to_string(c.line) + "\n"), std::string::npos)
        << m;
    EXPECT_NE(m.find("TEST.mbl"), std::string::npos) << m;
  }
  // A flow curve without a positive initial yield stress.
  for (const char* card : {"SWIFT, 0., 0., 0.\n", "LINEAR, 100., 0.\n"}) {
    setUpDataBase((dir.path() / "mat").string());
    MODTIT();
    EXPECT_EQ(law(card), 6) << card;
    EXPECT_EQ(errorNumber(messages()), 81) << card;
  }
  setUpDataBase((dir.path() / "mat").string());
  MODTIT();
  EXPECT_EQ(polygon("2\n0.1, 0.\n1.0, 200.\n"), 6);
  EXPECT_EQ(errorNumber(messages()), 81);
}

TEST_F(MaterialFile, ShortTableIsExtendedToPhi5) {
  std::string pairs = "10\n";
  for (int i = 0; i < 10; ++i) pairs += std::to_string(i / 9.0) + ", " + std::to_string(200 + 20 * i) + "\n";
  ASSERT_EQ(law(pairs), -1) << messages();
  EXPECT_EQ(NWPAAR.get(), 11);
  EXPECT_EQ(mat::LDEF.get(11), 5.0);
  EXPECT_NEAR(mat::SIGMA.get(11), 200.0 + 180.0 * 5.0, 1e-3);
  const std::string m = messages();
  EXPECT_NE(m.find("LINEAR APPROXIMATED"), std::string::npos) << m;
  EXPECT_NE(m.find(" LAST PAIR OF VALUES:  PHI=    5.00,  SIGMA= 1100.00"), std::string::npos) << m;
}

TEST_F(MaterialFile, ExtensionDoesNotDependOnTheListingSwitch) {
  vars::logVar("MATDOC") = true;
  ASSERT_EQ(law("3\n0., 100.\n0.5, 150.\n1.0, 140.\n"), -1) << messages();
  EXPECT_EQ(NWPAAR.get(), 4);
  EXPECT_NE(messages().find("MATERIAL LOOSENING"), std::string::npos);
}

TEST_F(MaterialFile, TableErrors) {
  struct Case {
    const char* card;
    int error;
  };
  const Case cases[] = {
      {"2\n0.001, 100.\n1., 200.\n", 245}, {"2\n0., 0.\n1., 200.\n", 246},  {"2\n0., 100.\n0., 200.\n", 82},
      {"2\n0., 100.\n-1., 200.\n", 81},    {"0\n", 7},                       {"101\n", 80},
      {"2\n0., 100.\n1., -2.\n", 81},
  };
  for (const Case& c : cases) {
    setUpDataBase((dir.path() / "mat").string());
    MODTIT();
    EXPECT_EQ(law(c.card), 6) << c.card;
    EXPECT_EQ(errorNumber(messages()), c.error) << c.card;
  }
}

TEST_F(MaterialFile, Model5PolygonMayStartAboveZero) {
  ASSERT_EQ(polygon("2\n0.1, 100.\n1.0, 200.\n"), -1) << messages();
  EXPECT_EQ(NWPAAR.get(), 3);
  EXPECT_EQ(mat::LDEF.get(3), 5.0);
  ASSERT_EQ(polygon("2\n0.1, 100.\n4.95, 200.\n"), -1);
  EXPECT_EQ(NWPAAR.get(), 3);  // below 5.0 is extended for model 5
}

TEST_F(MaterialFile, Model7HillTensor) {
  ASSERT_EQ(read(7, kHead + "HILL48-MODEL WITH ISOTROPIC HARDENING [7]\nHILL-TENSOR\n0., 1., 1.1, -0.5, 1.5\n"
                            "MIDDLE YIELD CURVE\nLINEAR, 100., 200.\n" + kTail), -1) << messages();
  EXPECT_EQ(vars::realVar("MATHIL48:R00").get(), 0.0);
  EXPECT_EQ(vars::realVar("SB22").get(), 1.1);
  EXPECT_EQ(NWPAAR.get(), 2);
  EXPECT_EQ(mat::SIGMA.get(2), 700.0);
}

// The anisotropic models' data: r-values, the Hill tensor, the exponent, the yield stresses
// of model 9, the flow curve's points and first stress are checked when the material is
// read, naming the material.
TEST_F(MaterialFile, AnisotropicRecordChecks) {
  const std::string curve = "MIDDLE YIELD CURVE\nLINEAR, 100., 200.\n";
  auto seven = [&](const std::string& card, const std::string& c = "") {
    return kHead + "HILL48-MODEL WITH ISOTROPIC HARDENING [7]\n" + card + "\n" + (c.empty() ? curve : c) + kTail;
  };
  auto eight = [&](const std::string& values) {
    return kHead + "BARLAT89-MODEL WITH ISOTROPIC HARDENING [8]\n" + values + "\n" + curve + kTail;
  };
  auto nine = [&](const std::string& v1, const std::string& v2) {
    return kHead + "BANABIC2003-MODEL WITH ISOTROPIC HARDENING [9]\n" + v1 + "\n" + v2 + "\n" + curve + kTail;
  };
  const std::string r = "R-VALUES\n0., 1.8, 1.4, 2.2", b = "0., 1.8, 1.5, 2.2, 6.", c1 = "0., 1.8, 1.5, 2.2, 1.05, 8.",
                    c2 = "300., 290., 295., 310.";
  for (auto [mtyp, text] : {std::pair{7, seven(r)}, {7, seven("HILL-TENSOR\n0., 1., 1.1, -0.5, 1.5")},
                            {8, eight(b)}, {9, nine(c1, c2)}})
    EXPECT_EQ(readAgain(mtyp, text), -1) << mtyp << messages();
  expectRefused({
      {7, seven("R-VALUES\n0., 1.8, 0., 2.2"), "r-values"},
      {7, seven("R-VALUES\n0., -1.8, 1.4, 2.2"), "r-values"},
      {7, seven("HILL-TENSOR\n0., 1., 1.1, -1.2, 1.5"), "Hill tensor"},
      {7, seven("HILL-TENSOR\n0., 1., 1.1, -0.5, 0."), "Hill tensor"},
      {7, seven(r, "MIDDLE YIELD CURVE\n1\n0., 200.\n"), "two points"},
      {8, eight("0., 1.8, 1.5, 0., 6."), "r-values"},
      {8, eight("0., 1.8, 1.5, 2.2, 0.5"), "exponent M"},
      {9, nine("0., 1.8, 1.5, 2.2, 0., 8.", c2), "RBI"},
      {9, nine(c1, "300., 0., 295., 310."), "yield stresses"},
      {9, nine("0., 1.8, 1.5, 2.2, 1.05, 0.", c2), "exponent M"},
  });
}

TEST_F(MaterialFile, Model1FromRValuesAndCurve) {
  ASSERT_EQ(read(1, kHead + "HILL-MODEL WITH CONSTANT KINEMATIC HARDENING [1]\nR-VALUES\n0., 1.8, 1.4, 2.2\n"
                            "MIDDLE YIELD CURVE\nSWIFT, 550., 0.22, 0.\n" + kTail), -1) << messages();
  EXPECT_EQ(NWPAAR.get(), 0);
  EXPECT_EQ(vars::realVar("SB11").get(), 1.0);
  EXPECT_NEAR(vars::realVar("SB12").get(), -1.8 / 2.8, 1e-15);
  EXPECT_TRUE(std::isfinite(vars::realVar("SA2").get()));
}

TEST_F(MaterialFile, InlineData) {
  mat::MDIR.set(3, 1, 200000.0);
  mat::MDIR.set(3, 2, 0.3);
  mat::MDIR.set(3, 3, 0.25);
  mat::MDIR.set(3, 4, 500.0);
  mat::MDIR.set(3, 5, 150.0);
  ABHILL(4, 3);
  const double a1 = vars::realVar("A1"), a2 = vars::realVar("A2"), a3 = vars::realVar("A3");
  EXPECT_NEAR(std::pow(a1, a3), 150.0, 1e-9);
  EXPECT_NEAR(std::pow(a1 + a2, a3), 500.0, 1e-9);
  EXPECT_EQ(vars::realVar("HOOKE1").get(), 200000.0);

  const double v[] = {210000., 0.3, 1.8, 1.4, 2.2, 150., 24., 300.};
  for (int k = 0; k < 8; ++k) mat::MDIR.set(4, k + 1, v[k]);
  ABHILL(1, 4);
  EXPECT_NEAR(vars::realVar("SB12").get(), -1.8 / 2.8, 1e-15);
  mat::MDIR.set(4, 10, 90.0005);
  ABHILL(1, 4);
  EXPECT_NEAR(vars::realVar("SB12").get(), -2.2 / 3.2, 1e-15);
  mat::MDIR.set(4, 10, 90.002);
  ABHILL(1, 4);
  EXPECT_NEAR(vars::realVar("SB12").get(), -1.8 / 2.8, 1e-15);
  mat::MDIR.set(4, 7, 0.0);
  EXPECT_EQ(run([] { ABHILL(1, 4); }), 6);
  EXPECT_EQ(errorNumber(messages()), 34);
}

}  // namespace
}  // namespace kovran
