#include "messages/warning_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "support/run_binary.h"

using namespace kovran;

namespace {

constexpr int kMsg = 7, kList = 96;
const std::string kBox = " " + std::string(71, '*');

class Wrnmld : public ::testing::Test {
 protected:
  void SetUp() override {
    rio::close(kMsg);
    rio::close(kList);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({kList, (dir / "run.out").string(), rio::Status::Replace}), 0);
  }
  void TearDown() override {
    rio::close(kMsg);
    rio::close(kList);
  }
  std::string messages() {  // without a flush of its own: tests see what is on disk
    return dir.read("msg.inf");
  }
  std::string listing() {
    rio::flush(kList);
    return dir.read("run.out");
  }
  test::TempDir dir{"wrnmld"};
};

std::string warnHead(const std::string& name) { return "\n WARNUNG AUS DER SUBROUTINE " + name + "\n"; }
std::string noteHead(const std::string& name) { return "\n MELDUNG AUS DER SUBROUTINE " + name + "\n"; }

TEST_F(Wrnmld, TextAloneAndThePiecesOfTheText) {
  WRNMLD(6, "MATLES", "MAT_TYPECALGRP01STEEL-A");
  WRNMLD(1, "MATLES", "  1.000E+00  2.500E+02");
  WRNMLD(7, "SCHALE", "     3");
  WRNMLD(2, "DICKE", "0.1000000E-01SET0001 BLECH");
  rio::flush(kMsg);
  EXPECT_EQ(messages(),
            warnHead("MATLES") +
                " FOR MATERIAL  : STEEL-A\n"
                " MATERIAL TYPE : MAT_TYPECALIBRATION GROUP :CALGRP01\n"
                " THE POLYGON OF THE YIELD CURVE HAS BEEN LINEAR APPROXIMATED.\n"
                "  1.000E+00  2.500E+02\n" +
                warnHead("SCHALE") +
                " THE GIVEN NUMBER OF LAYERS (     3 ) IS INCORRECT.\n"
                " THE NUMBER OF LAYERS IS NOW SET AT .\n" +
                noteHead("DICKE") +
                " IN SET : \"BLECH\",SET0001 \n"
                " SHELL ELEMENTS WITH A VARIABLE THICKNESS HAVE BEEN DETECTED.\n"
                " THE DIFFERENCE IN THICKNESS AT THE NODES IS > 0.1000000E-01\n");
  EXPECT_EQ(listing(), "");
}

// 21..25 go to both files in the order head, head, lines, lines, and the message file
// is on disk when the routine returns.
TEST_F(Wrnmld, ListingNumbersAndTheFlush) {
  WRNMLD(24, "ASSEMB", "");
  std::string want = warnHead("ASSEMB") + kBox + "\n NOT ENOUGH MEMORY FOR ASSEMBLY OF ELEMENTS IN THE SAME ORDER!\n" +
                     kBox + "\n";
  EXPECT_EQ(messages(), want);
  EXPECT_EQ(listing(), want);
  WRNMLD(22, "REZONE", "RE");
  EXPECT_NE(messages().find(" MESH REFINEMENT WILL BE SWITCHED OFF DURING\n"), std::string::npos);
  WRNMLD(21, "REZONE", "   12000   10000");
  EXPECT_NE(listing().find(" THE ACTUAL NUMBER OF NODES    12000 EXCEEDS THE MAXIMUM\n"
                           " ADMISSIBLE NUMBER OF NODES    10000!.\n"),
            std::string::npos);
  WRNMLD(25, "MATINI", "");
  EXPECT_TRUE(listing().ends_with(" (INITIATES A PARAMETER FITIING) SHOULD BE USED!\n\n"));
}

TEST_F(Wrnmld, UnknownNumbersReturn) {
  for (int nr : {0, 28, -3}) {
    WRNMLD(nr, "XYZ", "ignored");
    rio::flush(kMsg);
    EXPECT_TRUE(messages().ends_with(warnHead("XYZ") + " WARNING NUMBER" + fmt::listInt(nr) + " NOT DEFINED\n")) << nr;
  }
  EXPECT_EQ(listing(), "");
}

TEST(WarningMessage, EveryNumberHasItsHeadAndLines) {
  struct Row {
    int nr;
    WarningHead head;
    size_t lines;
  } rows[] = {{1, WarningHead::None, 1},     {3, WarningHead::Warning, 4},  {4, WarningHead::Warning, 2},
              {5, WarningHead::Warning, 3},  {8, WarningHead::Warning, 2},  {9, WarningHead::Warning, 3},
              {10, WarningHead::Warning, 3}, {11, WarningHead::Warning, 6}, {12, WarningHead::None, 4},
              {13, WarningHead::None, 3},    {14, WarningHead::None, 3},    {15, WarningHead::None, 3},
              {16, WarningHead::None, 3},    {17, WarningHead::Note, 2},    {18, WarningHead::Note, 1},
              {19, WarningHead::Note, 2},    {20, WarningHead::Note, 4},    {23, WarningHead::Warning, 4}, {26, WarningHead::Warning, 2}};
  for (const auto& r : rows) {
    auto m = warningMessage(r.nr, "abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_EQ(m.head, r.head) << r.nr;
    EXPECT_EQ(m.lines.size(), r.lines) << r.nr;
    EXPECT_EQ(m.toListing, r.nr >= 21 && r.nr <= 25) << r.nr;
  }
  EXPECT_EQ(warningMessage(10, "       3    1001    1002  2.5").lines[1],
            " the node     1001 and the node     1002 is   2.5.");
  EXPECT_EQ(warningMessage(17, "3    4711SET_A").lines[1], " in element     4711 of set SET_A.");
  const WarningMessage deep = warningMessage(26, "HOLDER" + std::string(18, ' ') + "    4711 5.000000E-01");
  EXPECT_EQ(deep.lines[0], " Tool HOLDER penetrates the blank at the start of the block:");
  EXPECT_EQ(deep.lines[1], " node    4711 lies 5.000000E-01 deep inside the tool.");
}

}  // namespace
