#include "messages/input_error_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "datamanagement/record_io.h"
#include "messages/card_reader.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

constexpr int kMsg = 7;
const std::string kStars = " " + std::string(78, '*');

class Einfeh : public ::testing::Test {
 protected:
  void SetUp() override {
    rio::close(kMsg);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    REAINI(31);
    cardState().setCard("THE CARD");
    cardState().lineCount[31] = 12;
  }
  void TearDown() override { rio::close(kMsg); }
  std::string messages() {
    rio::flush(kMsg);
    return dir.read("msg.inf");
  }
  test::TempDir dir{"einfeh"};
};

const std::string kContext =
    "\n Current text    : THE CARD\n Current line    :       12\n Current File    : ";

}  // namespace

TEST_F(Einfeh, WarningThreeReturns) {
  EXPECT_EQ(test::stopStatusOf([] { inputWarning("INPCTR", "I5    "); }), -1);
  std::string m = messages();
  EXPECT_EQ(m.substr(0, m.find(kContext)),
            "\n\n" + kStars + "\n WARNING REPORTED BY SUBROUTINE INPCTR\n"
            " The current input line could not be interpreted.\n\n Expected Format :I5    \n");
  EXPECT_EQ(m.substr(m.size() - kStars.size() - 1), kStars + "\n");
  EXPECT_EQ(m.find("ERROR NUMBER --->"), std::string::npos);
}

// Whole reports: head, message lines cut from TEXT, context, star line, stop text.
TEST_F(Einfeh, MessagesCutTheirPiecesFromText) {
  struct Case {
    int nr;
    std::string text;
    std::string lines;
  };
  const Case cases[] = {
      {67, "     123", " Two different values for thickness are assigned to the same element.\n"
                       " ---> ELEMENT =      123 SETNAME = \n"},
      {67, "     123BLECH", " Two different values for thickness are assigned to the same element.\n"
                            " ---> ELEMENT =      123 SETNAME = BLECH\n"},
      {60, "      10      20", " Internal error : the list to be interpreted is too long!\n"
                               " Available dimension =       10, required dimension =       20\n"},
      {4, "TOOLS", " The option <TOOLS> is missing! Please check syntax.\n"},
      {188, "ignored", ""},
      {251, "", " Negative volume encountered for Hexa20 Element. Please check Element Connectivities.\n"},
      {0, "x", " ERROR NUMBER           0 NOT DEFINED\n"},
      {252, "  1.000000E+300", " The time step is not a finite number of a plausible size.\n ---> DZEIT =   1.000000E+300\n"},
      {254, "  3.700000E+03", " The bound of the rezoning criterion along a polygon (REZKRI=10)\n must be smaller than 1000.\n"
                          " ADMKRI=  3.700000E+03\n"},
      {255, "", " Axisymmetric elements (type 2) and plane-strain elements (type 5)\n cannot be used in one analysis.\n"},
      {256, "  3", " The distortional hardening (material model 3) takes the exponent NALU = 4 only.\n --->   3\n"},
      {257, "x", " ERROR NUMBER         257 NOT DEFINED\n"},
  };
  for (const Case& c : cases) {
    rio::close(kMsg);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    EXPECT_EQ(test::stopStatusOf([&] { EINFEH(c.nr, "RDTEST", c.text); }), 6) << c.nr;
    std::string m = messages();
    std::string head = "\n\n" + kStars + "\n ERROR REPORTED BY SUBROUTINE RDTEST\n";
    EXPECT_EQ(m.substr(0, m.find(kContext)), head + c.lines) << c.nr;
    std::string stop = "ERROR NUMBER --->" + std::string(10 - std::to_string(c.nr).size(), ' ') +
                       std::to_string(c.nr);
    EXPECT_NE(m.find(kStars + "\n " + stop), std::string::npos) << c.nr << m;
  }
}

TEST(InputErrorTable, EveryNumberHasItsMessage) {
  for (int nr = 1; nr <= kInputErrorCount; ++nr) {
    auto lines = inputErrorLines(nr, "");
    if (nr == 188)
      EXPECT_TRUE(lines.empty());
    else
      ASSERT_FALSE(lines.empty()) << nr;
  }
  EXPECT_TRUE(inputErrorLines(0, "x").empty());
  auto l = inputErrorLines(79, "       1       2KEY");
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[1], " material type   :        1");
  EXPECT_EQ(l[2], " calibration set :        2");
  EXPECT_EQ(l[4], " ---> <KEY>");
  // A piece of a text shorter than its range is cut at the text's end.
  l = inputErrorLines(118, "12");
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[2], " MINITE=12");
  EXPECT_EQ(l[3], " MAXITE=");
}
