// Head blocks of the body file: cross sections and the thickness rules, and the face-node
// shells of varying thickness that become degenerate hexahedra.
#include "Input/job/element_groups.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_arrays.h"
#include "messages/error_catalogue.h"
#include "startup/variable_blocks.h"
#include "support/body_file.h"
#include "support/card_input.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::bodyFile;
using test::BodyFileInput;
using test::contains;

constexpr LogVar LDEVOL = vars::logVar("ELEMTYP:LDEVOL");
const arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

// One face-node shell (type 4): bottom face (0,0,0), (1,0,0), (0,1,0), top face above it
// at the heights D1, D2, D3.
std::string faceNodeShell(double d1, double d2, double d3) {
  char b[400];
  std::snprintf(b, sizeof b,
                "BEGIN SHELL\nCOORDINATES\n    6\nLISTED\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 %g\n5 1 0 %g\n6 0 1 %g\n"
                "CONNECTIVITIES\n    1\nFORMATTED\n    1    4    1    2    3    4    5    6\nEND\n",
                d1, d2, d3);
  return b;
}

TEST(ElementGroups, VaryingShellThicknessBecomesHexahedron) {
  BodyFileInput in("t51deg");
  in.read(bodyFile({faceNodeShell(1.0, 1.0, 1.02)}, {{"SHELL", "    4"}}));
  const FieldView<int32_t> conn = intField(ifld::ElemNodes);
  EXPECT_EQ(intField(ifld::ElemTypeCode)(1), 6);
  const int nodes[8] = {1, 2, 3, 1, 4, 5, 6, 4};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(conn(1, k), nodes[k - 1]) << k;
  EXPECT_TRUE(LDEVOL.get());
  for (int m = 1; m <= 10; ++m) {
    EXPECT_EQ(TYPSTD(6 + 50 * (m - 1), 10), TYPSTD(4 + 50 * (m - 1), 10)) << m;
    EXPECT_EQ(TYPSTD(6 + 50 * (m - 1), 17), 0) << m;
  }
  const std::string out = in.listing();
  EXPECT_TRUE(contains(out, "\n VERAENDERLICHE BLECHDICKE IN SET SHELL\n"
                            " ANZAHL DER DURCH DEGENERIERTE HEXA ERSETZTEN SCHALEN       1\n"))
      << out;
  const std::string msg = in.messages();
  EXPECT_TRUE(contains(msg, " IN SET : \"SHELL\",       1\n")) << msg;
  EXPECT_TRUE(contains(msg, " SHELL ELEMENTS WITH A VARIABLE THICKNESS HAVE BEEN DETECTED.\n")) << msg;
  EXPECT_TRUE(contains(msg, "THE DIFFERENCE IN THICKNESS AT THE NODES IS > ")) << msg;
}

TEST(ElementGroups, NearlyEvenShellStaysWithItsNodeThickness) {
  BodyFileInput in("t51even");
  in.read(bodyFile({faceNodeShell(1.0, 1.0, 1.005)}, {{"SHELL", "    4"}}));
  EXPECT_EQ(intField(ifld::ElemTypeCode)(1), 4);
  EXPECT_FALSE(LDEVOL.get());
  EXPECT_NEAR(realField(rfld::ElemThickness)(1), 3.005 / 3, 1e-4);
  const FieldView<int32_t> dofs = intField(ifld::NodeI5);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(dofs(n), n <= 3 ? 4 : 3) << n;
  EXPECT_EQ(vars::intVar("GLSTEUR:NSYSFR").get(), 21);
  EXPECT_FALSE(contains(in.messages(), "VARIABLE THICKNESS"));
}

TEST(ElementGroups, CrossSectionsAndTheirErrors) {
  const std::string hex = test::hexBody(2, 1, 1);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> sections;
    std::string text;
  };
  const Case cases[] = {
      {"thickness on a hexahedron", {{"BLANK(2)", "1.0"}}, "input concerning thickness is redundant"},
      {"thickness below 0.0001", {{"BLANK", "0.00005"}}, "The element thickness is always greater than zero."},
      {"two thicknesses", {{"BLANK", "1.0"}, {"BLANK(1)", "2.0"}}, "Two different values for thickness"},
      {"negative count", {}, "NBLOCK=   -1"},
  };
  for (const Case& c : cases) {
    BodyFileInput in("t51sec");
    std::string file = bodyFile({hex}, {{"BLANK", "    4"}}, c.sections);
    if (c.sections.empty()) file.replace(file.find("CROSS SECTION, 0"), 16, "CROSS SECTION, -1");
    test::StopCapture capture;
    EXPECT_EQ(test::stopStatusOf([&] { in.read(file); }), 6) << c.what;
    EXPECT_TRUE(contains(in.messages(), c.text)) << c.what << "\n" << in.messages();
  }
}

// Counts of groups and sections, and of nodes and elements, that the rest of the file or
// a pool cannot hold are refused at their card with the count.
TEST(ElementGroups, CountsBeyondTheFileOrThePoolsAreInputErrorsAtTheCard) {
  const std::string hex = test::hexBody(2, 1, 1);
  const struct {
    const char* from;
    const char* to;
    const char* text;
  } cases[] = {
      {"ELEMENT GROUPS, 1", "ELEMENT GROUPS, 2000000000", "NBLOCK= 2000000000"},
      {"CROSS SECTION, 0", "CROSS SECTION, 2000000000", "NBLOCK= 2000000000"},
      {"COORDINATES\n   12", "COORDINATES\n2000000000,", "2000000000 : more than the integer and real pools"},
      {"COORDINATES\n   12", "COORDINATES\n 9000", "9000 : more entries than the file holds"},
      {"CONNECTIVITIES\n    2", "CONNECTIVITIES\n2000000000,", "2000000000 : more than the integer and real pools"},
  };
  for (const auto& c : cases) {
    BodyFileInput in("t51count");
    std::string file = bodyFile({hex}, {{"BLANK", "    4"}});
    ASSERT_NE(file.find(c.from), std::string::npos) << c.from << file;
    file.replace(file.find(c.from), std::string(c.from).size(), c.to);
    test::StopCapture capture;
    EXPECT_EQ(test::stopStatusOf([&] { in.read(file); }), 6) << c.to;
    const std::string msg = in.messages();
    EXPECT_TRUE(contains(msg, c.text)) << c.to << "\n" << msg;
    EXPECT_TRUE(contains(msg, "ERROR NUMBER --->")) << c.to << "\n" << msg;
    EXPECT_FALSE(contains(msg, "AM-SYSTEM")) << c.to;
  }
}

TEST(ElementGroups, IdenticalCornerNodesStop) {
  BodyFileInput in("t51zero");
  test::StopCapture capture;
  EXPECT_EQ(test::stopStatusOf([&] { in.read(bodyFile({faceNodeShell(0.0, 1.0, 1.0)}, {{"SHELL", "    4"}})); }), 6);
  const std::string msg = in.messages();
  EXPECT_TRUE(contains(msg, " Element Set SHELL: Schoop shell element        1\n")) << msg;
  EXPECT_TRUE(contains(msg, " has two nodes with identical coordinates.")) << msg;
}

}  // namespace
}  // namespace kovran
