// MATERIAL LIBRARY block: card groups, inline data and their checks, the default
// assignment, the early scan of the .t51 file and the material-name check.
#include "Input/materials/library_block.h"

#include <gtest/gtest.h>

#include <string>

#include "Input/materials/material_name.h"
#include "messages/card_reader.h"
#include "startup/variable_blocks.h"
#include "support/card_input.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;
using test::contains;

constexpr LogVar MATLES = vars::logVar("MATLIB:MATLES");
constexpr LogVar MATSTD = vars::logVar("MATLIB:MATSTD");
constexpr LogVar MATDOC = vars::logVar("MATLIB:MATDOC");
constexpr IntVar NAKGRP = vars::intVar("MATLIB:NAKGRP");

const arrays::TextArray MATNAM{arrays::arrayAt("MATLIB:MATNAM")};
const arrays::IntArray MATGRP{arrays::arrayAt("MATLIB:MATGRP")};
const arrays::RealArray MDIR{arrays::arrayAt("MATLIB:MDIR")};

std::string matnam(int g) {
  std::string s = MATNAM.get(g);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(LibraryBlock, CardGroups) {
  CardInput in("mbl");
  in.read(
      "MATERIAL LIBRARY, 5\n"
      "3, DC04_steel\n"
      "7, STANDARD1\n"
      "99, NO_MBL_1, 45.\n"
      "210000., 0.3, 1.8, 1.4, 2.1, 150., 24., 300.\n"
      "12, OHNE_MBL_4\n"
      "210000., 0.3, 0.2, 500.\n"
      "13, NO_MBL_6\n"
      "70000., 0.33\n");
  INPLIB(2, CardInput::kListing);
  EXPECT_EQ(NAKGRP.get(), 5);
  EXPECT_FALSE(MATSTD.get());
  EXPECT_TRUE(MATDOC.get());  // EINLES -1 with groups
  const int groups[5] = {3, 7, 99, 12, 13};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(MATGRP(k + 1), groups[k]);
  EXPECT_EQ(matnam(3), "DC04_steel");
  EXPECT_EQ(matnam(7), "STANDARD1");
  EXPECT_EQ(matnam(99), "NO_MBL_1");
  EXPECT_EQ(MDIR.get(99, 3), 1.8);
  EXPECT_EQ(MDIR.get(99, 9), 0.0);  // optional n-value
  EXPECT_EQ(MDIR.get(99, 10), 45.0);
  EXPECT_EQ(MDIR.get(12, 4), 500.0);
  EXPECT_EQ(MDIR.get(12, 5), 1.0);  // RP02 default
  EXPECT_EQ(MDIR.get(13, 2), 0.33);
  EXPECT_EQ(MDIR.get(3, 10), 0.0);  // library files keep their own angle
  const std::string out = in.listing();
  EXPECT_TRUE(contains(out, " MATERIALBIBLIOTHEK (AUS dat-DATEI)\n " + std::string(34, '-') + "\n")) << out;
  EXPECT_TRUE(contains(out, " ABGLEICHNUMMER :    3\n MATERIAL-DATEI : DC04_steel.mbl\n")) << out;
  EXPECT_TRUE(contains(out, " \"STANDARD\": ES WIRD EIN DEFAULT MATERIAL-ABGLEICH VERWENDET.\n")) << out;
  EXPECT_TRUE(contains(out, " ABGLEICHNUMMER :    4\n \"OHNE-MBL\": WERKSTOFFKENNWERTE WERDEN DIREKT EIGELESEN.\n"))
      << out;
  std::string count = " DER MATERIALBIBLIOTHEK";
  count.resize(57, ' ');
  EXPECT_TRUE(contains(out, count + ":             5\n")) << out;
  EXPECT_TRUE(contains(in.messages(), "MATNEUL"));  // warning 25 for the angle 45
}

TEST(LibraryBlock, DefaultAssignment) {
  CardInput in("mblstd");
  in.read("MATERIALBIBLIOTHEK, 0, 1\n");
  INPLIB(1, CardInput::kListing);
  EXPECT_TRUE(MATSTD.get());
  EXPECT_TRUE(MATDOC.get());
  EXPECT_EQ(NAKGRP.get(), 6);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(matnam(i), "STANDARD");
    EXPECT_EQ(MATGRP(i), i);
  }
  EXPECT_EQ(matnam(11), "");
  const std::string out = in.listing();
  EXPECT_TRUE(contains(out, " MATERIALBIBLIOTHEK (AUS t51-DATEI)\n")) << out;
  EXPECT_TRUE(contains(out, "  2: HILL MIT VARIABLER  KINEMATISCHER VERFESTIGUNG (ZStE340)\n")) << out;
  EXPECT_TRUE(contains(out, " EINER EXTERNEN .mbl MATERIALDATEI EINGELESEN!\n")) << out;

  CardInput in2("mblstd2");
  in2.read("MATERIAL LIBRARY\n");
  INPLIB(2, CardInput::kListing);
  EXPECT_FALSE(MATDOC.get());
}

TEST(LibraryBlock, InputErrors) {
  struct Case {
    int mode;
    std::string cards;
    int number;
    const char* routine;
    const char* text;
  };
  const Case cases[] = {
      {1, "MATERIAL\n", 4, "INPLIB", "<MATERIAL LIBRARY>"},
      {2, "TOOLS, 3\n", 51, "INPLIB", "<TOOLS"},
      {2, "MATERIAL LIBRARY, -1\n", 42, "INPLIB", " ---> NBLOCK =       -1"},
      {2, "MATERIAL LIBRARY, 100\n", 43, "INPLIB", "must be <=      99"},
      {2, "MATERIAL LIBRARY, 1, 2\n", 45, "INPLIB", "<EINLES>"},
      {2, "MATERIAL LIBRARY, 1\n5,\n", 44, "MATNEUL", "is missing."},
      {2, "MATERIAL LIBRARY, 1\n0, A\n", 46, "MATNEUL", " --->  GTYP         0                             1        99"},
      {2, "MATERIAL LIBRARY, 1\n100, A\n", 46, "MATNEUL", " --->  GTYP       100"},
      {2, "MATERIAL LIBRARY, 2\n4, A\n4, B\n", 47, "MATNEUL", " The calibration file number     4 is already linked"},
      {2, "MATERIAL LIBRARY, 1\n1, NO_MBL_5\n", 49, "MATNEUL", "material model: NO_MBL_xx is not possible!"},
      {2, "MATERIAL LIBRARY, 1\n1, NO_MBL_1X\n", 49, "MATNEUL", "NO_MBL_xx"},
      {2, "MATERIAL LIBRARY, 1\n1, OHNE_MBL_X\n", 49, "MATNEUL", "NO_MBL_xx"},
      {2, "MATERIAL LIBRARY, 1\n1, NO_MBL_1\n210000., 0.3, 1.8, 6.0, 2.1, 150., 24., 300.\n", 48, "MATCHK 1",
       " --->   1:  The R-values have to be within range [0.1 - 5.0]."},
      {2, "MATERIAL LIBRARY, 1\n1, NO_MBL_1\n210000., 0.3, 1.8, 1.0, 2.1, 350., 24., 300.\n", 48, "MATCHK 1",
       "<RP02> is always less than the tensile strength <RM>"},
      {2, "MATERIAL LIBRARY, 1\n2, NO_MBL_4\n210000., 0.6, 0.2, 500.\n", 48, "MATCHK 4", " The Poisson Ratio"},
      {2, "MATERIAL LIBRARY, 1\n2, NO_MBL_4\n210000., 0.3, 1.2, 500.\n", 48, "MATCHK 4", "<NEXPO>"},
      {2, "MATERIAL LIBRARY, 1\n2, NO_MBL_4\n210000., 0.3, 0.2, 500., 600.\n", 48, "MATCHK 4",
       "<RP02> is always less than the forming strength <FLIES1>"},
      {2, "MATERIAL LIBRARY, 1\n3, NO_MBL_6\n-1., 0.3\n", 48, "MATCHK 6", " The Young Modulus"},
      {2, "MATERIAL LIBRARY, 1\n3, NO_MBL_6\n70000.\n", 36, "DBLVEC", " 2 items are expected."},
      {2, "MATERIAL LIBRARY, 1\n3, ../secret\n", 52, "MATNEUL", "MATERIAL NAME <../secret>"},
  };
  for (const Case& c : cases) {
    CardInput in("mblerr");
    in.read(c.cards);
    EXPECT_EQ(test::stopStatusOf([&] { INPLIB(c.mode, CardInput::kListing); }), 6) << c.cards;
    const std::string m = in.messages();
    EXPECT_TRUE(contains(m, c.text)) << c.cards << m;
    EXPECT_TRUE(contains(m, std::string(" ERROR REPORTED BY SUBROUTINE ") + c.routine)) << m;
    const std::string nr = std::to_string(c.number);
    EXPECT_TRUE(contains(m, "ERROR NUMBER --->" + std::string(10 - nr.size(), ' ') + nr)) << c.cards << m;
  }
}

TEST(LibraryBlock, InlineBoundsPass) {
  // Strict comparisons: the bounds themselves pass; four values of model 4 give RP02 1.0.
  MATCHK(1, std::vector<double>{0.0, 0.49999999, 0.1, 5.0, 5.0, 0.0, 0.0, 0.0, 0.0}, 1);
  MATCHK(4, std::vector<double>{1.0, 0.0, 0.001, 1.0, 1.0}, 1);
  MATCHK(6, std::vector<double>{0.0, 0.0}, 1);
  EXPECT_EQ(inlineModel("OHNE_MBL_6"), 6);
  EXPECT_EQ(inlineModel("NO_MBL_4"), 4);
  EXPECT_EQ(inlineModel("NO_MBL_1X"), 0);
  EXPECT_EQ(inlineModel("STANDARD"), 0);
}

TEST(LibraryBlock, EarlyScan) {
  CardInput in("mbl0");
  in.read("MATERIAL LIBRARY, 3\n1, A\n2, NO_MBL_6\n70000., 0.3\n3, OHNE_MBL_4\n1., 0.3, 0.2, 5.\nNEXT CARD\n");
  MATLIB0();
  EXPECT_TRUE(MATLES.get());
  LININT("A0    ");
  EXPECT_EQ(std::string(cardState().text()).substr(0, 9), "NEXT CARD");

  in.read("ELEMENT GROUPS\n");
  MATLIB0();
  EXPECT_FALSE(MATLES.get());
  LININT("A0    ");
  EXPECT_EQ(std::string(cardState().text()).substr(0, 14), "ELEMENT GROUPS");

  in.read("MATERIAL LIBRARY, 100\n");
  EXPECT_EQ(test::stopStatusOf([] { MATLIB0(); }), 6);
  EXPECT_TRUE(contains(in.messages(), "must be <=      99"));
  in.read("MATERIAL LIBRARY, 99\n");
  EXPECT_EQ(test::stopStatusOf([] { MATLIB0(); }), 6);  // 99 groups accepted, then the file ends
  EXPECT_TRUE(contains(in.messages(), "End of file"));
}

TEST(MaterialName, PlainNamesOnly) {
  struct Case {
    std::string name;
    bool plain;
  };
  const Case cases[] = {
      {"DC04", true},           {"dc04-1.5_mm", true},  {"a.b.c", true},    {std::string(72, 'x'), true},
      {std::string(73, 'x'), false}, {"", false},       {".hidden", false}, {"../x", false},
      {"dir/x", false},         {"dir\\x", false},      {"a b", false},     {"a\tb", false},
      {"x$y", false},           {"ü", false},           {"..", false},      {"/abs", false},
  };
  for (const Case& c : cases) EXPECT_EQ(plainMaterialName(c.name), c.plain) << c.name;
  CardInput in("matname");
  checkMaterialName("DC04", "MBLNEU");
  EXPECT_EQ(test::stopStatusOf([] { checkMaterialName("../../etc/passwd", "MBLNEU"); }), 6);
  const std::string m = in.messages();
  EXPECT_TRUE(contains(m, " ERROR REPORTED BY SUBROUTINE MBLNEU")) << m;
  EXPECT_TRUE(contains(m, "<../../etc/passwd>")) << m;
}

}  // namespace
}  // namespace kovran
