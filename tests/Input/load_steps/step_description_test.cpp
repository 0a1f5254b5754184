// The step description file of a block: identification and block name, the tool section
// (couplings, inactive and switched-off tools, vectors by motion kind), the draw-bead
// section (flags, forces, detail lines) and the trim section, on tables filled by hand.
#include "Input/load_steps/step_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/load_step_fixture.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr IntVar MOOSI = vars::intVar("GLSTEUR:MOOSI");
constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
constexpr IntVar NASSET = vars::intVar("SETINFO:NASSET");
constexpr IntVar NASISE = vars::intVar("SETINFO:NASISE");
constexpr IntVar NAKBES = vars::intVar("BESCHNIT:NAKBES");
constexpr arrays::TextArray BLONAM{arrays::arrayAt("DATPOST:BLONAM")};
constexpr arrays::TextArray SESNAM{arrays::arrayAt("SETINFO:SESNAM")};
constexpr arrays::TextArray SIKNAM{arrays::arrayAt("SETINFO:SIKNAM")};
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::IntArray TOPFUN{arrays::arrayAt("SETINFO:TOPFUN")};
using var::BEOP;
constexpr arrays::IntArray TSTAR{arrays::arrayAt("WERKZEUG:TSTAR")};
constexpr arrays::IntArray BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::IntArray CUPLED{arrays::arrayAt("WERKZEUG:CUPLED")};
constexpr arrays::RealArray VSTAR{arrays::arrayAt("WERKZEUG:VSTAR")};
constexpr arrays::RealArray FSOLL{arrays::arrayAt("WERKZEUG:FSOLL")};
constexpr arrays::RealArray CREI{arrays::arrayAt("REIBUNG:CREI")};

const std::string kHead = "    1     5\n$STEP NAME\nFIRST DRAW" + std::string(54, ' ') + "\n";

class StepDescription : public LoadStepTest {
 protected:
  void SetUp() override {
    LoadStepTest::SetUp();
    const std::string base = (jobDir / "t").string();
    arrays::TextArray{arrays::arrayAt("JOBINFO:OUTNAM")}.set(1, base);
    std::filesystem::create_directory(jobDir / "t.erg");
    AKBLO = 12;
    BLONAM.set(1, "FIRST DRAW");
    MOOKO = 0;
    MOOSI = 0;
  }
  std::string written() {
    EXPECT_EQ(stopStatusOf([] { STPDSC(); }), -1) << messages();
    return jobDir.read("t.erg/step_0012.asc");
  }
  static std::string name24(const std::string& n) { return n + std::string(24 - n.size(), ' '); }
  // Projected-line set S: nodes FIRST.., COUNT of them, and its element E of KIND.
  static void lineSet(int32_t s, const std::string& name, int32_t first, int32_t count, int32_t e, int32_t kind) {
    SIKNAM.set(s, name);
    TOPSIK(s, 1) = first, TOPSIK(s, 2) = count, TOPSIK(s, 3) = e, TOPSIK(s, 4) = 1;
    intField(ifld::FieldI170)(e) = kind;
  }
};

TEST_F(StepDescription, WithoutContactAndProjectedLinesThreeLines) {
  EXPECT_EQ(written(), kHead);
  // The same block number again replaces the file.
  BLONAM.set(1, "SECOND");
  EXPECT_EQ(written(), "    1     5\n$STEP NAME\nSECOND" + std::string(58, ' ') + "\n");
  // A result directory that is not there: a warning naming the file, the run goes on.
  std::filesystem::remove_all(jobDir / "t.erg");
  EXPECT_EQ(stopStatusOf([] { STPDSC(); }), -1);
  EXPECT_TRUE(contains(messages(), "step_0012.asc")) << messages();
}

TEST_F(StepDescription, TheToolSection) {
  MOOKO = 1;
  NASSET = 5;
  const char* names[] = {"PUNCH", "#OFF", "DIE", "HOLDER", "SPARE"};
  for (int32_t i = 1; i <= 5; ++i) SESNAM.set(i, names[i - 1]);
  TSTAR(1) = 0, BSTAR(1) = 0, VSTAR.set(1, 3, -1.5), CREI.set(1, 0.125);
  TSTAR(2) = 0;
  TSTAR(3) = -1, VSTAR.set(3, 1, 9.0);  // inactive, coupled by the holder as a follower
  TSTAR(4) = 1, BSTAR(4) = 1, FSOLL.set(4, 3, -7.0), FSOLL.set(4, 6, -2000.0);
  CUPLED(4, 1) = 1, CUPLED(4, 2) = -3;
  TSTAR(5) = -1;  // inactive, nobody couples it
  const std::string heading = "$NAME" + std::string(19, ' ') + "TYPE COUPLED ON" + std::string(6, ' ') +
                              "VELOCITY/FORCE VECTOR" + std::string(10, ' ') + "FRICTION\n";
  EXPECT_EQ(heading.find("TYPE"), 24u);
  EXPECT_EQ(heading.find("COUPLED"), 29u);
  EXPECT_EQ(heading.find("VELOCITY"), 45u);
  EXPECT_EQ(heading.find("FRICTION"), 76u);
  EXPECT_EQ(written(), kHead + "\nTOOLCONTROL\n    5\n" + heading + name24("PUNCH") +
                           "   0   0        0.000        0.000       -1.500        0.125\n" + name24("DIE") +
                           "   0   4        0.000        0.000        0.000        0.000\n" + name24("HOLDER") +
                           "   1   0        0.000        0.000    -2000.000        0.000\n" + name24("SPARE") +
                           "  -1   0        0.000        0.000        0.000        0.000\n");
  // Without any tool: the count 0 and the heading.
  NASSET = 0;
  EXPECT_EQ(written(), kHead + "\nTOOLCONTROL\n    0\n" + heading);
}

TEST_F(StepDescription, TheDrawBeadAndTrimSections) {
  MOOSI = 1;
  NASISE = 5;
  IDAFL(0, ifld::FieldI170, 5, 1);
  RDAFL(0, rfld::LineR175, 10, 2);
  RDAFL(0, rfld::LineR170, 10, 1);
  RDAFL(0, rfld::FieldR172, 2, 3);
  for (int32_t& v : intField(ifld::FieldI170).span()) v = 0;
  for (int32_t f : {rfld::LineR175, rfld::LineR170, rfld::FieldR172})
    for (double& v : realField(f).span()) v = 0.0;
  // Nothing is a bead or a trim line yet: neither section.
  EXPECT_EQ(written(), kHead);

  lineSet(1, "VARYING", 1, 4, 1, -3);
  lineSet(2, "UNIFORM", 5, 2, 2, -1);
  lineSet(3, "TRIM", 7, 2, 3, -1);
  lineSet(4, "POLY", 9, 1, 4, 1);
  lineSet(5, "LOCK", 10, 1, 5, -2);
  auto f = realField(rfld::LineR175);
  auto s = realField(rfld::LineR170);
  for (int32_t n = 1; n <= 4; ++n) f(n, 1) = 100.0 * n, f(n, 2) = n, s(n) = 0.25 * n;
  f(5, 1) = 120.5, f(5, 2) = 3.0;
  TOPFUN(1, 1) = 1, TOPFUN(1, 2) = 2;
  auto p = realField(rfld::FieldR172);
  p(1, 1) = 0.0, p(1, 2) = 1.0, p(1, 3) = 1.0, p(2, 1) = 0.5, p(2, 2) = 2.0, p(2, 3) = 0.5;
  // TRIM is the trim line of the block's second operation (also the first's, with cut 2).
  NAKBES = 2;
  BEOP(1, 1) = 3, BEOP(1, 3) = 2;
  BEOP(2, 1) = 3, BEOP(2, 3) = 0;
  const std::string text = written();
  EXPECT_EQ(text, kHead + "\nDRAWBEADCONTROL\n    4\n$NAME" + std::string(19, ' ') +
                      "FLAG LINE-FORCE UPLIFT-FORCE\n" + name24("VARYING") + "   4      1.000        1.000\n" +
                      "  0.000000E+00  1.000000E+02  1.000000E+00\n"
                      "  5.000000E-01  2.000000E+02  2.000000E+00\n"
                      "  7.500000E-01  3.000000E+02  3.000000E+00\n"
                      "  1.000000E+00  4.000000E+02  4.000000E+00\n" +
                      name24("UNIFORM") + "   0    120.500        3.000\n" + name24("POLY") +
                      "   2      0.000        0.000\n"
                      "  0.000000E+00  1.000000E+00  1.000000E+00\n"
                      "  5.000000E-01  2.000000E+00  5.000000E-01\n" +
                      name24("LOCK") + "  -1      0.000        0.000\n" + "\nTRIMMINGCONTROL\n    1\n$NAME" +
                      std::string(19, ' ') + "TYPE\n" + name24("TRIM") + "   2\n");
}

}  // namespace
}  // namespace kovran::test
