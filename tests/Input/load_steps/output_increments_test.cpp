#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/load_step_fixture.h"
#include "Input/load_steps/load_step_readers.h"

namespace kovran::test {
namespace {

constexpr IntVar NINKAK = vars::intVar("DATPOST:NINKAK");
constexpr RealVar RINKAK = vars::realVar("DATPOST:RINKAK");
constexpr RealVar FINKAK = vars::realVar("DATPOST:FINKAK");
constexpr IntVar NINKPO = vars::intVar("DATPOST:NINKPO");
constexpr RealVar RINKPO = vars::realVar("DATPOST:RINKPO");
constexpr RealVar FINKPO = vars::realVar("DATPOST:FINKPO");
constexpr IntVar NINKRB = vars::intVar("RESTART:NINKRB");
constexpr RealVar RINKRB = vars::realVar("RESTART:RINKRB");
constexpr IntVar FINKRB = vars::intVar("RESTART:FINKRB");
constexpr IntVar NINKRE = vars::intVar("RESTART:NINKRE");
constexpr RealVar RINKRE = vars::realVar("RESTART:RINKRE");
constexpr IntVar FINKRE = vars::intVar("RESTART:FINKRE");

std::string label(const std::string& text) {
  std::string s = text;
  s.resize(57, ' ');
  return s + ": ";
}

class OutputIncrements : public LoadStepTest {
 protected:
  int post(const std::string& card) {
    job(card + "\n");
    return stopStatusOf([] { POSTID(96, 1); });
  }
  int restart(const std::string& card) {
    job(card + "\n");
    return stopStatusOf([] { RESTID(96, 1); });
  }
  // Stale values and given-flags of an earlier card.
  void staleCard() {
    NINKAK = NINKPO = NINKRB = NINKRE = 7;
    RINKAK = RINKPO = FINKAK = FINKPO = RINKRB = RINKRE = 3.0;
    FINKRE = 1;
    FINKRB = 0;
    for (int i = 1; i <= 4; ++i) {
      cardState().intGiven[i] = cardState().realGiven[i] = true;
      cardState().intFields[i] = 5;
      cardState().realFields[i] = 5.0;
    }
  }
};

TEST_F(OutputIncrements, DefaultCallsResetEverything) {
  staleCard();
  ASSERT_EQ(stopStatusOf([] { POSTID(96, 0); }), -1);
  EXPECT_EQ(NINKAK.get(), 0);
  EXPECT_EQ(NINKPO.get(), 0);
  EXPECT_EQ(RINKAK.get(), 0.0);
  EXPECT_EQ(RINKPO.get(), 0.0);
  EXPECT_EQ(FINKAK.get(), 1.0);
  EXPECT_EQ(FINKPO.get(), 1.0);
  const std::string block = label(" INKREMENT-SCHRITTWEITE") + "            0\n" + label(" ZEIT-SCHRITTWEITE") +
                            " 0.000000E+00\n" + label(" AUSGABE AM ENDE DES INKREMENTELLEN BLOCKS (JA=1)") +
                            "            1\n";
  EXPECT_EQ(listing(), "\n\n POST INKREMENT\n " + std::string(14, '-') + "\n\n" +
                           " AUSGABE-FREQUENZ FUER DIE AKTUALISIERTE POST-DATEI:\n" + block + "\n" +
                           " AUSGABE-FREQUENZ FUER DIE FORTLAUFENDEN POST-DATEIEN:\n" + block);

  SetUp();
  staleCard();
  ASSERT_EQ(stopStatusOf([] { RESTID(96, 0); }), -1);
  EXPECT_EQ(NINKRB.get(), 0);
  EXPECT_EQ(NINKRE.get(), 0);
  EXPECT_EQ(RINKRB.get(), 0.0);
  EXPECT_EQ(RINKRE.get(), 0.0);
  EXPECT_EQ(FINKRB.get(), 1);
  EXPECT_EQ(FINKRE.get(), 0);
  const std::string out = listing();
  EXPECT_TRUE(out.starts_with("\n\n RESTART INKREMENT\n " + std::string(17, '-') + "\n\n" +
                              " AUSGABE-FREQUENZ FUER DIE BACK-RESTART DATEIEN:\n"))
      << out;
  EXPECT_TRUE(contains(out, "\n\n AUSGABE-FREQUENZ FUER DIE USER-RESTART DATEI:\n")) << out;
}

TEST_F(OutputIncrements, PostCardFieldsAndEndOfBlockCodes) {
  ASSERT_EQ(post("POST INCREMENT, 2, 0.5, 0, 3, 0.25, 10.05"), -1) << messages();
  EXPECT_EQ(NINKAK.get(), 2);
  EXPECT_EQ(RINKAK.get(), 0.5);
  EXPECT_EQ(FINKAK.get(), 0.0);
  EXPECT_EQ(NINKPO.get(), 3);
  EXPECT_EQ(RINKPO.get(), 0.25);
  EXPECT_EQ(FINKPO.get(), 10.05);
  const std::string out = listing();
  EXPECT_TRUE(contains(out, label(" AUSGABE AM ENDE DES INKREMENTELLEN BLOCKS (JA=1)") + "            0\n")) << out;
  EXPECT_TRUE(contains(out, " AUSGABE-FREQUENZ FUER DIE FORTLAUFENDEN POST-DATEIEN:\n" +
                                label(" INKREMENT-SCHRITTWEITE") + "            3\n" + label(" ZEIT-SCHRITTWEITE") +
                                " 2.500000E-01\n" + label(" ZEIT-SCHRITTWEITE ZUM BLOCKENDE") + " 5.000000E+00\n" +
                                label(" ZEITBLOCK MIT OBIGER SCHRITTWEITE") + " 1.000000E+01\n"))
      << out;

  struct Code {
    const char* card;
    const char* s;
    const char* b;
  };
  const Code codes[] = {
      {"POST INCREMENT, , , , , , 125.10", " 1.000000E+01", " 2.500000E+01"},
      {"POST INCREMENT, , , 2.0", " 0.000000E+00", " 2.000000E+00"},
  };
  for (const Code& c : codes) {
    SCOPED_TRACE(c.card);
    SetUp();
    ASSERT_EQ(post(c.card), -1) << messages();
    EXPECT_TRUE(contains(listing(), label(" ZEIT-SCHRITTWEITE ZUM BLOCKENDE") + c.s + "\n" +
                                        label(" ZEITBLOCK MIT OBIGER SCHRITTWEITE") + c.b + "\n"))
        << listing();
  }
}

TEST_F(OutputIncrements, RestartCardFields) {
  ASSERT_EQ(restart("RESTART INCREMENT, 4, 0.5, 0, 6, 1.5, 1"), -1) << messages();
  EXPECT_EQ(NINKRB.get(), 4);
  EXPECT_EQ(RINKRB.get(), 0.5);
  EXPECT_EQ(FINKRB.get(), 0);
  EXPECT_EQ(NINKRE.get(), 6);
  EXPECT_EQ(RINKRE.get(), 1.5);
  EXPECT_EQ(FINKRE.get(), 1);
}

TEST_F(OutputIncrements, Errors) {
  struct Case {
    bool restart;
    const char* card;
    int number;
    const char* line;
  };
  const Case cases[] = {
      {false, "POST INCREMENT, -1, -1.0", 196, " NINKAK=      -1"},  // before the time interval
      {false, "POST INCREMENT, , , , -2", 196, " NINKPO=      -2"},
      {false, "POST INCREMENT, , -1.0", 197, " RINKAK=-1.000000E+00"},
      {false, "POST INCREMENT, , , , , -0.5", 197, " RINKPO=-5.000000E-01"},
      {false, "POST INCREMENT, , , -1.0", 197, " FINKAK=-1.000000E+00"},
      {false, "POST INCREMENT, , , , , , -3.0", 197, " FINKPO=-3.000000E+00"},
      {true, "RESTART INCREMENT, -1", 231, " NINKRB=      -1"},
      {true, "RESTART INCREMENT, , , 2", 232, " FINKRB=       2"},
      {true, "RESTART INCREMENT, , -1.0", 233, " RINKRB=-1.000000E+00"},
      {true, "RESTART INCREMENT, , , , -4", 234, " NINKRE=      -4"},
      {true, "RESTART INCREMENT, , , , , , 2", 235, " FINKRE=       2"},
      {true, "RESTART INCREMENT, , , , , -2.0", 236, " RINKRE=-2.000000E+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    EXPECT_EQ(c.restart ? restart(c.card) : post(c.card), 6);
    EXPECT_TRUE(contains(messages(), c.line)) << messages();
    EXPECT_TRUE(contains(messages(), "ERROR NUMBER --->       " + std::to_string(c.number))) << messages();
  }
}

}  // namespace
}  // namespace kovran::test
