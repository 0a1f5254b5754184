#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/node_fields_fixture.h"

namespace kovran::test {
namespace {

constexpr LogVar SHELLM = vars::logVar("ELEMTYP:SHELLM");

class DampingCard : public NodeFieldsTest {
 protected:
  void SetUp() override {
    NodeFieldsTest::SetUp();
    mesh({3, 3, 2, 5});
    RDAFL(0, rfld::DofDamping, 13, 1);
    for (int32_t k = 1; k <= 13; ++k) realField(rfld::DofDamping)(k) = 9.0;
  }
  int read(const std::string& cards, int32_t given = 1) {
    job(cards);
    return stopStatusOf([given] { DAMPFP(96, given); });
  }
  static double damping(int32_t node, int32_t i) { return realField(rfld::DofDamping)(dof(node, i)); }
};

TEST_F(DampingCard, PatternDampsTheMarkedUnknownsAndReplacesTheRest) {
  struct Case {
    const char* pattern;
    const char* values;
    double value[3];
  };
  const Case cases[] = {
      {"D,D", "1.5,2.5", {1.5, 2.5, 0}},
      {"*,,D", "0,0,3.0", {0, 0, 3.0}},
      {"D", "-4.0", {-4.0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    SetUp();
    ASSERT_EQ(read(std::string("DAMPING, 1\n1 2\n") + c.pattern + "\n" + c.values + "\n"), -1) << messages();
    for (int32_t n : {1, 2})
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(damping(n, i), c.value[i - 1]) << n << " " << i;
    EXPECT_EQ(damping(3, 1), 0.0);  // not listed: cleared
  }
  EXPECT_TRUE(contains(listing(), std::string("\n\n DAEMPFUNG\n ---------\n\n") +
                                      " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION\n" +
                                      " DER DAEMPFUNG" + std::string(43, ' ') + ":             1\n" +
                                      "\n FUER DIE FOLGENDEN KNOTEN:\n 1 2\n\n" +
                                      " WURDEN FOLGENDE DAEMPFUNGSWERTE VORGEGEBEN :\n\n" +
                                      " FREIHEITSGRAD           VORGESCHRIEBENER WERT\n"))
      << listing();
}

TEST_F(DampingCard, FifthPositionWithFiveUnknownsPerNode) {
  SHELLM = true;
  ASSERT_EQ(read("DAMPING, 1\n4\n,,,,D\n0,0,0,0,7.0\n"), -1) << messages();
  EXPECT_EQ(damping(4, 5), 7.0);
  EXPECT_EQ(damping(4, 4), 0.0);
}

TEST_F(DampingCard, KeepAndDelete) {
  cardState().intGiven[1] = true;
  cardState().intFields[1] = -1;
  ASSERT_EQ(read("", 0), -1) << messages();  // no keyword: NGR 0 whatever the card reader holds
  EXPECT_EQ(damping(2, 2), 9.0);
  EXPECT_TRUE(contains(listing(), " DIE WERTE FUER \"DAEMPFUNG\" WERDEN NICHT MODIFIZIERT.\n"));

  SetUp();
  ASSERT_EQ(read("DAMPING, 0\n"), -1) << messages();
  EXPECT_EQ(damping(3, 2), 9.0);

  SetUp();
  ASSERT_EQ(read("DAMPING, -1\nNOT A CARD OF THIS KEYWORD\n"), -1) << messages();
  for (int32_t k = 1; k <= 13; ++k) EXPECT_EQ(realField(rfld::DofDamping)(k), 0.0) << k;
  EXPECT_TRUE(contains(listing(), " DIE WERTE FUER \"DAEMPFUNG\" WERDEN GELOESCHT.\n"));
  LININT("A40   ");  // the next card is still unread
  EXPECT_EQ(std::string(cardState().card()).substr(0, 10), "NOT A CARD");
}

TEST_F(DampingCard, Errors) {
  struct Case {
    const char* cards;
    const char* routine;
    const char* line;
    const char* number;  // the input catalogue's line, or the general one's
  };
  const Case cases[] = {
      {"DAMPING, -2\n", "DAMPFP", "<DAMPING> is not correct.", "ERROR NUMBER --->       129"},
      {"DAMPING, 1\n1\n,,,D\n0,0,0,1\n", "DAMPF1", " is not correct.", "ERROR NUMBER --->       180"},
      {"DAMPING, 1\n1\nD,X\n1\n", "DAMPF1", " is not correct.", "ERROR NUMBER --->       180"},
      {"DAMPING, 1\n3\n,,D\n0,0,1\n", "DAMPF1", " The modified degree of freedom for node      103 is", "ERROR MESSAGE --->        67"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    EXPECT_EQ(read(c.cards), 6);
    EXPECT_TRUE(contains(messages(), std::string(" ERROR REPORTED BY SUBROUTINE ")) && contains(messages(), c.routine))
        << messages();
    EXPECT_TRUE(contains(messages(), c.line)) << messages();
    EXPECT_TRUE(contains(messages(), c.number)) << messages();
  }
}

}  // namespace
}  // namespace kovran::test
