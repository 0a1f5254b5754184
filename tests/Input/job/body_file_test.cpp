// Deformable-body file: two passes over the head blocks around the bodies, the tables
// the bodies fill, the input check's degrees of freedom, and the input errors.
#include "Input/job/body_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/run_state.h"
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
using test::hexBody;
using test::shellBody;

constexpr IntVar NAKSET = vars::intVar("SETINFO:NAKSET");
constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN"), NAKEL = vars::intVar("GLSTEUR:NAKEL"),
                 NSYSFR = vars::intVar("GLSTEUR:NSYSFR");
constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
constexpr RealVar MBDICK = vars::realVar("KONTAKT:MBDICK");
const arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
const arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
const arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};
const arrays::RealArray DEFAXI{arrays::arrayAt("SETINFO:DEFAXI")};

std::string name(int s) {
  std::string n = SETNAM.get(s);
  return n.substr(0, n.find_last_not_of(' ') + 1);
}

// "DIE MITTLERE BLECHDICKE BETRAEGT" with its value label from column 51.
std::string meanThicknessLine() {
  std::string s = " DIE MITTLERE BLECHDICKE BETRAEGT ";
  s.resize(50, ' ');
  return s + "MBDICK : ";
}

TEST(BodyFile, HexahedronBody) {
  BodyFileInput in("t51hex");
  in.read(bodyFile({hexBody(2, 2, 1)}));
  EXPECT_EQ(NAKSET.get(), 1);
  EXPECT_EQ(NAKKN.get(), 18);
  EXPECT_EQ(NAKEL.get(), 4);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(TOPOLO(1, c), (std::vector<int>{1, 18, 1, 4}[c - 1]));
  EXPECT_EQ(name(1), "BLANK");
  EXPECT_EQ(DEFAXI.get(1, 1), 1.0);  // count line without an axis
  EXPECT_EQ(DEFAXI.get(1, 2), 0.0);
  const FieldView<int32_t> dofs = intField(ifld::NodeI5), start = intField(ifld::NodeDofStart);
  for (int n = 1; n <= 18; ++n) {
    EXPECT_EQ(dofs(n), 3) << n;
    EXPECT_EQ(start(n), 3 * (n - 1)) << n;
  }
  EXPECT_EQ(start(19), 54);
  EXPECT_EQ(NSYSFR.get(), 54);
  ASSERT_EQ(NAKBLK.get(), 1);
  EXPECT_EQ(TYPINF(1, 1), 1);
  EXPECT_EQ(TYPINF(1, 2), 4);
  EXPECT_EQ(GRPINF(1, 1), 6);
  EXPECT_EQ(GRPINF(1, 2), 4);
  EXPECT_EQ(GRPINF(1, 3), 4);  // GTYP blank: the model number
  const FieldView<int32_t> conn = intField(ifld::ElemNodes), type = intField(ifld::ElemTypeCode);
  const int last[8] = {5, 6, 9, 8, 14, 15, 18, 17};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(conn(4, k), last[k - 1]) << k;
  for (int e = 1; e <= 4; ++e) {
    EXPECT_EQ(type(e), 6);
    EXPECT_EQ(intField(ifld::TrimI4)(e), 4);
    EXPECT_EQ(intField(ifld::TrimI9)(e), 4);
    EXPECT_EQ(intField(ifld::TrimI105)(e, 2), e);
    EXPECT_EQ(intField(ifld::TrimI109)(e), e);
    EXPECT_EQ(intField(ifld::ElemNumMapA)(e), e);
  }
  EXPECT_EQ(realField(rfld::NodeCoords)(18, 3), 1.0);
  EXPECT_EQ(intField(ifld::NodeI102)(7, 2), 7);
  EXPECT_EQ(MBDICK.get(), 1.0);
  const std::string out = in.listing();
  EXPECT_TRUE(contains(out, " ELEMENTGRUPPEN (AUS t51-DATEI)\n " + std::string(30, '-') + "\n")) << out;
  EXPECT_TRUE(contains(out, "\n ELEMENTGRUPPE   : BLANK (ALL)\n MATERIAL-MODELL :     4\n ABGLEICH-NUMMER :     4\n"))
      << out;
  EXPECT_TRUE(contains(out, " QUERSCHNITT (AUS t51-DATEI)\n")) << out;
  EXPECT_TRUE(contains(out, " ES LIEGEN KEINE SCHALEN- ODER MEMBRANELEMENTE VOR.\n")) << out;
}

// Node lines whose fields are all full and abut, as preprocessors write them, are cut
// by columns.
TEST(BodyFile, NodeLinesWithAbuttingFullFields) {
  std::string body = hexBody(2, 2, 1), full;
  for (size_t at = 0; at < body.size();) {
    const size_t end = body.find('\n', at);
    std::string line = body.substr(at, end - at);
    int n = 0;
    double x = 0, y = 0, z = 0;
    char rest = 0;
    if (line.size() == 35 && std::sscanf(line.c_str(), "%5d%10lf%10lf%10lf%c", &n, &x, &y, &z, &rest) == 4) {
      char b[64];
      std::snprintf(b, sizeof b, "%5d%10.8f%10.8f%10.8f", n, x, y, z);
      line = b;
    }
    full += line + "\n";
    at = end + 1;
  }
  ASSERT_NE(full.find("    10.000000000.000000000.00000000\n"), std::string::npos) << full;
  BodyFileInput in("t51full");
  in.read(bodyFile({full}));
  EXPECT_EQ(NAKKN.get(), 18);
  EXPECT_EQ(realField(rfld::NodeCoords)(18, 1), 2.0);
  EXPECT_EQ(realField(rfld::NodeCoords)(18, 2), 2.0);
  EXPECT_EQ(realField(rfld::NodeCoords)(18, 3), 1.0);
  EXPECT_EQ(realField(rfld::NodeCoords)(5, 1), 1.0);
}

TEST(BodyFile, ShellBlank) {
  BodyFileInput in("t51shell");
  in.read(bodyFile({shellBody(2, 2)}, {{"BLANK", "    1    1"}}));
  EXPECT_EQ(NAKKN.get(), 18);
  EXPECT_EQ(NAKEL.get(), 4);
  EXPECT_EQ(NSYSFR.get(), 54);
  EXPECT_EQ(NAKBLK.get(), 1);
  EXPECT_EQ(GRPINF(1, 1), 1);
  for (int n = 1; n <= 18; ++n) EXPECT_EQ(intField(ifld::NodeI5)(n), 3) << n;
  EXPECT_DOUBLE_EQ(MBDICK.get(), 1.0);
  const std::string out = in.listing();
  EXPECT_TRUE(contains(out, meanThicknessLine() + " 1.000000E+00\n")) << out;
}

TEST(BodyFile, BodiesAppendAndRepeatedNames) {
  BodyFileInput in("t51two");
  std::string second =
      "BEGINN  Plane\nKNOTENGEOMETRIE\n    4       0.0       1.0       0.0\nCONTINUOUS\nLISTED\n"
      "1, 0., 0., 5.\n2 1. 0.\n  5.\n3, 1., 1., 5.\n4, 0., 1., 5.\n"
      "INZIDENZTAFEL\n    1\nLISTENGESTEUERT\n1 5 1 4 3 2\nENDE\n";
  std::string third = hexBody(1, 1, 1, "BLECH");
  in.read(bodyFile({hexBody(1, 1, 1, "Blech"), second, third},
                   {{"#BLECH", "    4"}, {"PLANE", "    4"}, {"BLECH", "    4"}}, {{"Plane", "1.5"}}));
  ASSERT_EQ(NAKSET.get(), 3);
  EXPECT_EQ(name(1), "#BLECH");
  EXPECT_EQ(name(2), "Plane");
  EXPECT_EQ(name(3), "BLECH");
  int32_t set = 0;
  GNAMSET("blech", set, 1);
  EXPECT_EQ(set, 3);  // the name finds the last body
  EXPECT_EQ(TOPOLO(2, 1), 9);
  EXPECT_EQ(TOPOLO(2, 3), 2);
  EXPECT_EQ(TOPOLO(3, 1), 13);
  EXPECT_EQ(DEFAXI.get(2, 1), 0.0);
  EXPECT_EQ(DEFAXI.get(2, 2), 1.0);
  // The listed quadrilateral's nodes are offset by the first body's 8 nodes.
  const FieldView<int32_t> conn = intField(ifld::ElemNodes);
  const int quad[4] = {9, 12, 11, 10};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(conn(2, k), quad[k - 1]) << k;
  EXPECT_EQ(realField(rfld::NodeCoords)(10, 3), 5.0);  // entry over two lines
  EXPECT_EQ(conn(3, 1), 13);
  EXPECT_EQ(NAKBLK.get(), 3);
  EXPECT_EQ(realField(rfld::ElemThickness)(2), 1.5);
}

struct ErrorCase {
  const char* what;
  std::string file;
  int status;
  std::vector<std::string> texts;
};

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const size_t p = s.find(from);
  return p == std::string::npos ? s : s.replace(p, from.size(), to);
}

std::vector<ErrorCase> errorCases() {
  const std::string hex = hexBody(2, 2, 1);
  std::string manyBodies;
  for (int s = 1; s <= 151; ++s) manyBodies += hexBody(1, 1, 1, "B" + std::to_string(s));
  std::string unused = replaced(hexBody(1, 1, 1), "    8\nFORMATTED", "    9\nFORMATTED");
  unused = replaced(unused, "CONNECTIVITIES", "    9    5.0000    5.0000    5.0000\nCONNECTIVITIES");
  return {
      {"node numbers 1, 2, 4", bodyFile({replaced(hex, "    3    2.0000", "    4    2.0000")}), 6,
       {"ERROR NUMBER --->        33", "Beginning at node number        2, the consecutivity"}},
      {"25-character set name", bodyFile({hexBody(1, 1, 1, std::string(25, 'N'))}), 6,
       {"The following setname is longer than 24 characters."}},
      {"open list", bodyFile({hex}, {{"BLANK(", "    4"}}), 6, {"A list definition started by a <(> was not terminated"}},
      {"151 bodies", bodyFile({manyBodies}), 6, {"The maximum possible number of sets has been reached.", "MAXSET =      150"}},
      {"element in two groups", bodyFile({hex}, {{"BLANK(1 TO 3)", "    4"}, {"BLANK(2 TO 4)", "    4"}}), 6,
       {"a multiple definition of material calibration and/or model", " Element =        2 Setname = BLANK",
        " Element =        3 Setname = BLANK"}},
      {"no groups", bodyFile({hex}, {}), 6,
       {"an appropriate entry is missing for the following elements:", " Element =        1 Setname = BLANK",
        " Element =        4 Setname = BLANK"}},
      {"model 11", bodyFile({hex}, {{"BLANK", "   11"}}), 6, {"The number <MTYP> of a material type must be within range [1 -   10]."}},
      {"calibration 100", bodyFile({hex}, {{"BLANK", "    4  100"}}), 6, {"The number <GTYP> of a calibration set must be"}},
      {"unused node", bodyFile({unused}), 6, {"The node number       9 of set BLANK", "do not appears in the connectivity list."}},
      {"side against the normal",
       bodyFile({replaced(hexBody(1, 1, 1), "    1    6    1    2    4    3", "    1    6    1    3    4    2")}), 6,
       {"Degenerated or misnumbered brick element encountered :", "Element =        1, at side = 1-5"}},
      {"formatted type 0", bodyFile({replaced(hex, "    1    6    1", "    1    0    1")}), 6, {"---> ETYP =        0"}},
      {"formatted type 51", bodyFile({replaced(hex, "    1    6    1", "    1   51    1")}), 6, {"---> ETYP =       51"}},
      {"formatted 20-node type", bodyFile({replaced(hex, "    1    6    1", "    1   43    1")}), 6, {"---> ETYP =       43"}},
      {"node outside the body", bodyFile({replaced(hex, "    4    6    5", "    4    6   19")}), 6,
       {"The element       4 of set BLANK", "has a node number that is out of the admissible range."}},
      {"no header", "GEOMETRY\n" + bodyFile({hex}).substr(30), 6, {"could not recognized as a header line."}},
      {"no END", replaced(bodyFile({hex}), "END\n", "FINISH\n"), 6, {"expected keyword <END>."}},
      {"end of file in a node block", bodyFile({hex.substr(0, 184)}), 6, {"End of file is reached"}},
      {"coordinate far beyond the body", bodyFile({replaced(hex, "    3    2.0000", "    3 2.000E+20")}), 6,
       {"Node        3: coordinate  0.20000E+21 lies beyond 1E12 times the body's extent",
        "ERROR NUMBER --->        34"}},
      {"node number running into the next field", bodyFile({replaced(hex, "    3    2.0000", "1234562.0000")}), 6,
       {"Beginning at node number        2, the consecutivity", "ERROR NUMBER --->        33"}},
  };
}

TEST(BodyFile, InputErrorsStopWithStatus6) {
  for (const ErrorCase& c : errorCases()) {
    BodyFileInput in("t51err");
    test::StopCapture capture;
    resetRunState();  // the list messages begin again
    EXPECT_EQ(test::stopStatusOf([&] { in.read(c.file); }), c.status) << c.what;
    const std::string msg = in.messages();
    for (const std::string& t : c.texts) EXPECT_TRUE(contains(msg, t)) << c.what << ": " << t << "\n" << msg;
  }
}

}  // namespace
}  // namespace kovran
