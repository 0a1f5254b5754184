// Tool, projected-line, pressure-load and polygon files read from their units: tables,
// splits, restart modes of the tools and the errors of the readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/constraints/contact_topology.h"
#include "Input/job/job_input.h"
#include "Model/setup_actions.h"
#include "datamanagement/named_arrays.h"
#include "startup/standard_units.h"
#include "startup/variable_blocks.h"
#include "support/card_input.h"
#include "support/data_base.h"
#include "support/material_fixture.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;
using test::contains;

constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr IntVar MOOSI = vars::intVar("GLSTEUR:MOOSI");
constexpr IntVar NASSET = vars::intVar("SETINFO:NASSET");
constexpr IntVar NASISE = vars::intVar("SETINFO:NASISE");
constexpr IntVar NADSET = vars::intVar("SETINFO:NADSET");
constexpr IntVar NAFSET = vars::intVar("SETINFO:NAFSET");
constexpr IntVar NAKSET = vars::intVar("SETINFO:NAKSET");
constexpr IntVar NAPNT = vars::intVar("GLSTEUR:NAPNT");
constexpr IntVar NAPAT = vars::intVar("GLSTEUR:NAPAT");
constexpr IntVar NAPATV = vars::intVar("GLSTEUR:NAPATV");
constexpr IntVar NASIL = vars::intVar("GLSTEUR:NASIL");
constexpr IntVar NAKDE = vars::intVar("GLSTEUR:NAKDE");
constexpr IntVar NAKND = vars::intVar("GLSTEUR:NAKND");
constexpr IntVar NAKNF = vars::intVar("GLSTEUR:NAKNF");
constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN");
constexpr IntVar NAKEL = vars::intVar("GLSTEUR:NAKEL");
constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
const arrays::IntArray TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")};
const arrays::IntArray TOLOIN{arrays::arrayAt("SETINFO:TOLOIN")};
const arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
const arrays::IntArray TOPDRU{arrays::arrayAt("SETINFO:TOPDRU")};
const arrays::IntArray TOPFUN{arrays::arrayAt("SETINFO:TOPFUN")};
const arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
const arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};
const arrays::TextArray SIKNAM{arrays::arrayAt("SETINFO:SIKNAM")};
const arrays::TextArray FUNNAM{arrays::arrayAt("SETINFO:FUNNAM")};

std::string tool(const std::string& name, double z) {
  std::string t = "BEGIN " + name + "\nCOORDINATES\n6\nLISTED\n";
  const double p[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
  for (int k = 0; k < 6; ++k)
    t += std::to_string(k + 1) + ", " + std::to_string(p[k][0]) + ", " + std::to_string(p[k][1]) + ", " +
         std::to_string(z) + "\n";
  return t + "CONNECTIVITIES\n3\nFORMATTED\n    1    2    1    2    3    4\n    2    2    2    5    6    3\n"
             "    3    1    1    2    5\nEND\n";
}
const std::string kHeader = "GEOMETRY OF RIGID BODIES\n";

class GeometryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshDataFields(200000);
    MOOKO = 1;
    // The tools' contact geometry is the driver's: the reader only hands over the mode.
    SetupActions a = setupActions();
    a.toolGeometry = [this](int32_t mode) { toolModes.push_back(mode); };
    actions = std::make_unique<SetupActionsGuard>(a);
  }
  void file(const std::string& name, const std::string& text) const { in.dir().write("t" + name, text); }
  // The stop leaves the file's unit open, as a run's end would close it.
  int stopOf(const std::function<void()>& f, const char* unit) const {
    const int s = test::stopStatusOf(f);
    EXPECT_EQ(s, 6);
    UNTCLS(unit, "KEEP");
    return test::errorNumber(in.messages());
  }
  CardInput in{"geo"};
  std::vector<int32_t> toolModes;
  std::unique_ptr<SetupActionsGuard> actions;
};

TEST_F(GeometryFiles, ToolsWithoutContactAreNotRead) {
  MOOKO = 0;
  INPRIG(CardInput::kListing, 0);  // there is no .t52 file
  EXPECT_EQ(NASSET.get(), 0);
}

TEST_F(GeometryFiles, ToolFacetsAndTheirSplit) {
  file(".t52", kHeader + tool("PUNCH", 0.0) + tool("DIE", -1.0));
  INPRIG(CardInput::kListing, 0);
  EXPECT_EQ(NASSET.get(), 2);
  EXPECT_EQ(NAPNT.get(), 12);
  EXPECT_EQ(NAPAT.get(), 10);
  EXPECT_EQ(NAPATV.get(), 4);
  const int tosolo[2][4] = {{1, 6, 1, 5}, {7, 6, 6, 5}};
  for (int s = 0; s < 2; ++s)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(TOSOLO(s + 1, c + 1), tosolo[s][c]);
  EXPECT_EQ(TOLOIN(1, 1), 1);
  EXPECT_EQ(TOLOIN(1, 2), 3);
  EXPECT_EQ(TOLOIN(2, 1), 4);
  const FieldView<int32_t> rows = intField(ifld::ToolFacetNodes), code = intField(ifld::FieldI101);
  EXPECT_EQ((std::vector<int>{rows(1, 1), rows(1, 2), rows(1, 3), code(1)}), (std::vector<int>{2, 3, 4, 2}));
  EXPECT_EQ((std::vector<int>{rows(2, 1), rows(2, 2), rows(2, 3), code(2)}), (std::vector<int>{4, 1, 2, -4}));
  EXPECT_EQ((std::vector<int>{rows(10, 1), rows(10, 2), rows(10, 3), code(10)}), (std::vector<int>{7, 8, 11, 0}));
  EXPECT_EQ(intField(ifld::ToolFacetI60).rows(), 6);
  EXPECT_EQ(realField(rfld::PointR65)(8, 3), -1.0);
  EXPECT_TRUE(toolModes.empty() || toolModes.back() != 0);  // no contact geometry on a new start
}

TEST_F(GeometryFiles, RestartModesOfTheTools) {
  file(".t52", kHeader + tool("PUNCH", 0.0) + tool("DIE", -1.0));
  INPRIG(CardInput::kListing, 0);
  realField(rfld::ToolPointCoords)(1, 3) = -5.0;  // the punch has moved
  const size_t calls = toolModes.size();
  INPRIG(CardInput::kListing, 3);
  EXPECT_EQ(realField(rfld::ToolPointCoords)(1, 3), -5.0);
  EXPECT_EQ(toolModes.size(), calls + 1);
  EXPECT_EQ(toolModes.back(), 3);
  std::string out = in.listing();
  EXPECT_TRUE(contains(out, " WERKZEUG : PUNCH                                        : UNVERAENDERT\n")) << out;
  EXPECT_TRUE(contains(out, " WERKZEUG : DIE                                          : UNVERAENDERT\n")) << out;

  std::string moved = tool("DIE", -1.0);
  moved.replace(moved.find("-1.000000"), 9, "-1.000002");
  file(".t52", kHeader + tool("PUNCH", 0.0) + moved);
  INPRIG(CardInput::kListing, 3);
  out = in.listing();
  EXPECT_TRUE(contains(out, " WERKZEUG : DIE                                          : MODIFIZIERT \n")) << out;
  EXPECT_EQ(realField(rfld::ToolPointCoords)(1, 3), -5.0);

  file(".t52", kHeader + tool("PUNCH", 3.0));
  INPRIG(CardInput::kListing, 3);  // nothing matches: all tools replaced
  EXPECT_TRUE(contains(in.listing(), " VORHANDENE WERKZEUGE VOLLSTAENDIG ERSETZEN.\n"));
  EXPECT_EQ(NASSET.get(), 1);
  EXPECT_EQ(toolModes.back(), 1);

  file(".t52", kHeader + tool("HOLDER", 4.0));
  INPRIG(CardInput::kListing, 2);
  EXPECT_EQ(NASSET.get(), 2);
  EXPECT_EQ(NAPNT.get(), 12);
  EXPECT_EQ(TOSOLO(2, 3), 6);
  EXPECT_TRUE(contains(in.listing(), " ZUSAETZLICHE WERKZEUGE EINGELESEN.\n"));
}

// A tool exchanged on a restart is smoothed as on a new start: its quadrilaterals by the
// rows as read, not per triangle.
TEST_F(GeometryFiles, AnExchangedToolIsSmoothedAsOnANewStart) {
  actions.reset();
  SetupActions a = setupActions();
  a.toolGeometry = [](int32_t mode) { NUKGE1(mode); };
  SetupActionsGuard guard(a);
  vars::intVar("KONTAKT:NCONTP").set(0);
  // Two quadrilaterals side by side; the moved die has a corner lowered.
  auto quads = [](const std::string& name, double z) {
    std::string t = tool(name, z);
    t.replace(t.find("CONNECTIVITIES"), std::string::npos,
              "CONNECTIVITIES\n2\nFORMATTED\n    1    2    1    2    3    4\n    2    2    2    5    6    3\nEND\n");
    return t;
  };
  std::string moved = quads("DIE", -1.0);
  moved.replace(moved.find("1.000000, 1.000000, -1.000000"), 29, "1.000000, 1.000000, -1.200000");
  auto dieNormals = [] {
    std::vector<double> n;
    for (int32_t p = TOSOLO(2, 1); p < TOSOLO(2, 1) + TOSOLO(2, 2); ++p)
      for (int c = 1; c <= 3; ++c) n.push_back(realField(rfld::PointR21)(p, c));
    return n;
  };
  file(".t52", kHeader + quads("PUNCH", 0.0) + moved);
  ASSERT_EQ(test::stopStatusOf([] { INPRIG(CardInput::kListing, 0); }), -1) << in.messages();
  ASSERT_EQ(test::stopStatusOf([] { NUKGE1(0); }), -1) << in.messages();
  const std::vector<double> fresh = dieNormals();

  test::freshDataFields(200000);
  MOOKO = 1;
  NASSET = 0;
  file(".t52", kHeader + quads("PUNCH", 0.0) + quads("DIE", -1.0));
  INPRIG(CardInput::kListing, 0);
  NUKGE1(0);
  const std::vector<double> before = dieNormals();
  file(".t52", kHeader + quads("PUNCH", 0.0) + moved);
  INPRIG(CardInput::kListing, 3);
  EXPECT_TRUE(contains(in.listing(), " WERKZEUG : DIE                                          : MODIFIZIERT \n"));
  EXPECT_NE(dieNormals(), before);
  EXPECT_EQ(dieNormals(), fresh);
}

TEST_F(GeometryFiles, ToolFileErrors) {
  struct Case {
    std::string text;
    int error;
  };
  std::string badType = tool("PUNCH", 0.0), badPoint = tool("PUNCH", 0.0);
  badType.replace(badType.find("    3    1    1"), 15, "    3    5    1");
  badPoint.replace(badPoint.find("    3    1    1    2    5"), 25, "    3    1    1    2    7");
  const Case cases[] = {
      {"GEOMETRY OF DEFORMABLE BODIES\n" + tool("PUNCH", 0.0), 27},
      {kHeader + badType, 39},
      {kHeader + badPoint, 16},
      {kHeader + "COORDINATES\n", 4},
  };
  for (const Case& c : cases) {
    test::freshDataFields(200000);
    NASSET = 0;
    file(".t52", c.text);
    EXPECT_EQ(stopOf([] { INPRIG(CardInput::kListing, 0); }, "IKTSTA"), c.error) << c.text;
  }
}

TEST_F(GeometryFiles, ProjectedLines) {
  MOOSI = 1;
  file(".t53",
       "GEOMETRY OF PROJECTED LINES\nBEGIN CUTLINE\nCOORDINATES\n4\nLISTED\n1 0 0 0\n2 2 0 0\n3 2 2 0\n4 0 2 0\n"
       "CONNECTIVITIES\n4\nLISTED\n1 0 1 2\n2 0 2 3\n3 0 3 4\n4 0 4 1\nEND\n");
  INPPRJ(CardInput::kListing, 1);
  EXPECT_EQ(NASISE.get(), 1);
  EXPECT_EQ(NASIL.get(), 4);
  EXPECT_EQ(TOPSIK(1, 2), 4);
  EXPECT_EQ(intField(ifld::LineSegNodes)(4, 2), 1);
  EXPECT_TRUE(contains(in.listing(), " NEUE PROJEZIERTE LINIEN AUS ")) << in.listing();
  file(".t53", "GEOMETRY OF PROJECTED LINES X\n");
  EXPECT_EQ(stopOf([] { INPPRJ(CardInput::kListing, 0); }, "IKTPRL"), 27);
  MOOSI = 0;
  INPPRJ(CardInput::kListing, 0);  // switched off: nothing is read
}

// Body BLANK: two bricks one above the other (nodes 1-12).
void twoBricks() {
  ELTABI();
  NAKSET = 1;
  SETNAM.set(1, "BLANK");
  TOPOLO(1, 1) = 1;
  TOPOLO(1, 2) = 12;
  TOPOLO(1, 3) = 1;
  TOPOLO(1, 4) = 2;
  NAKKN = 12;
  NAKEL = 2;
  NAKBLK = 1;
  TYPINF(1, 2) = 2;
  TYPINF(1, 15) = 8;
  IDAFL(1, ifld::ElemNodes, 2, 20);
  IDAFL(1, ifld::ElemTypeCode, 2, 1);
  IDAFL(1, ifld::NodeNumMapA, 12, 1);
  for (int n = 1; n <= 12; ++n) intField(ifld::NodeNumMapA)(n) = n;
  for (int e = 1; e <= 2; ++e) {
    intField(ifld::ElemTypeCode)(e) = 6;
    for (int k = 1; k <= 8; ++k) intField(ifld::ElemNodes)(e, k) = 4 * (e - 1) + k;
  }
}

std::string pressureBlock(const std::string& begin, const std::string& lines, int n) {
  return begin + "\nCONNECTIVITIES\n" + std::to_string(n) + "\nLISTED\n" + lines + "END\n";
}

TEST_F(GeometryFiles, PressureLoadElements) {
  twoBricks();
  file(".t54", "GEOMETRY OF PRESSURE LOAD ELEMENTS\n" +
                   pressureBlock("BEGIN BLANK_UPPER", "1, 2, 9, 10, 11, 12\n", 1) +
                   pressureBlock("BEGINN BLANK_1\nCOORDINATES\n2\nLISTED\n1 0 0 0\n2 1 0 0", "1 2 1 2 3 4\n", 1));
  INPDRK(1);
  EXPECT_EQ(NADSET.get(), 2);
  EXPECT_EQ(NAKDE.get(), 2);
  EXPECT_EQ(NAKND.get(), 2);
  EXPECT_EQ(TOPDRU(2, 3), 2);
  EXPECT_EQ(TOPDRU(1, 2), 12);
  EXPECT_EQ(intField(ifld::PresElemNodes)(1, 4), 12);
  EXPECT_EQ(intField(ifld::PresElemNodes)(1, 5), 0);
  EXPECT_EQ(intField(ifld::PresElemI165)(1, 1), 2);
  EXPECT_EQ(intField(ifld::PresElemI165)(2, 1), 1);
  EXPECT_TRUE(contains(in.listing(), " DIE DRUCKLASTELEMENTE WERDEN EINGELESEN\n"));

  struct Case {
    std::string text;
    int error;
  };
  std::string many = "GEOMETRY OF PRESSURE LOAD ELEMENTS\n";
  for (int k = 0; k < 151; ++k) many += pressureBlock("BEGIN BLANK_A", "1, 2, 9, 10, 11, 12\n", 1);
  const Case cases[] = {
      {"GEOMETRY OF PRESSURE LOAD ELEMENTS\n" + pressureBlock("BEGIN BLANK_A", "1, 2, 5, 6, 7, 8\n", 1), 24},
      {"GEOMETRY OF PRESSURE LOAD ELEMENTS\n" + pressureBlock("BEGIN BLANK_A", "1, 2, 9, 10, 11, 13\n", 1), 25},
      {"GEOMETRY OF PRESSURE LOAD ELEMENTS\n" + pressureBlock("BEGIN BLANK_A", "1, 3, 9, 10, 11\n", 1), 39},
      {"GEOMETRY OF PRESSURE LOAD ELEMENTS\n" + pressureBlock("BEGIN SHEET_A", "1, 1, 9, 10, 11\n", 1), 56},
      {many, 31},
  };
  for (const Case& c : cases) {
    test::freshDataFields(200000);
    twoBricks();
    file(".t54", c.text);
    EXPECT_EQ(stopOf([] { INPDRK(1); }, "IKDL"), c.error) << c.text.substr(0, 120);
  }
  test::freshDataFields(200000);
  twoBricks();
  INPDRK(0);  // mode 0: the node ranges only, no file
  EXPECT_EQ(TOPDRU(1, 2), 12);
}

TEST_F(GeometryFiles, Polygons) {
  INPT56();  // no polygon file
  EXPECT_EQ(NAFSET.get(), 0);
  file(".t56", "GEOMETRY OF POLYGON\nBEGIN BEAD\n3\n0.0 1.0\n1.0 2.0 3.0\n2.0 0.5\nEND\nBEGIN RIM\n2\n0 0\n1 1\nEND\n");
  INPT56();
  EXPECT_EQ(NAFSET.get(), 2);
  EXPECT_EQ(NAKNF.get(), 5);
  EXPECT_EQ(TOPFUN(2, 1), 4);
  EXPECT_EQ(FUNNAM.get(1).substr(0, 4), "BEAD");
  EXPECT_EQ(realField(rfld::FieldR172)(1, 3), 1.0);
  file(".t56", "GEOMETRY OF POLYGON\nBEGIN BEAD\n1\n0.0 1.0\nEND\n");
  EXPECT_EQ(stopOf([] { INPT56(); }, "IKFUN"), 32);
}

}  // namespace
}  // namespace kovran
