#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/tool_sets_fixture.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar WSELKN = vars::intVar(":WSELKN");
constexpr LogVar ELEAUS = vars::logVar("SETINFO:ELEAUS");
constexpr LogVar KNOAUS = vars::logVar("SETINFO:KNOAUS");
constexpr IntVar NELAUS = vars::intVar("SETINFO:NELAUS");
constexpr IntVar INKEAU = vars::intVar("SETINFO:INKEAU");
constexpr IntVar FNKEAU = vars::intVar("SETINFO:FNKEAU");
constexpr RealVar RNKEAU = vars::realVar("SETINFO:RNKEAU");
constexpr IntVar AKKNVA = vars::intVar("SETINFO:AKKNVA");
constexpr arrays::IntArray kElementFlags{arrays::arrayAt("SETINFO:ELVAUS")};
constexpr arrays::IntArray kNodeFlags{arrays::arrayAt("SETINFO:KNVAUS")};
constexpr arrays::IntArray kElementSets{arrays::arrayAt("SETINFO:NSETEA")};
constexpr arrays::TextArray kElementLists{arrays::arrayAt("SETINFO:ELLIST")};
constexpr arrays::TextArray kNodeLists{arrays::arrayAt("SETINFO:KNLIST")};
constexpr arrays::TextArray kLayers{arrays::arrayAt("SETINFO:LAGEN")};

class ListingSelection : public ToolSetsTest {
 protected:
  static std::string list(const arrays::TextArray& a, int k) {
    std::string t = a.get(k);
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
};

TEST_F(ListingSelection, DefaultCallSwitchesTheSelectionOffAndKeepsTheListings) {
  WSELKN = 4;
  ELEAUS = true;
  kElementFlags(3, 2) = 1;
  kElementLists.set(2, "1-5");
  kLayers.set(2, "1,2");
  cardState().intGiven[1] = true;
  cardState().intFields[1] = 3;
  ASSERT_EQ(read("", INTELO, 0), -1) << messages();
  EXPECT_FALSE(ELEAUS.get());
  EXPECT_EQ(NELAUS.get(), 0);
  EXPECT_EQ(kElementFlags(3, 2), 0);
  EXPECT_EQ(list(kElementLists, 2), "");
  EXPECT_EQ(list(kLayers, 2), "");
  EXPECT_EQ(WSELKN.get(), 4);
  EXPECT_EQ(listing(), "\n\n AUSGABE VON ELEMENTGROESSEN\n " + std::string(27, '-') +
                           "\n ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION\n DER AUSZUGEBENDEN ELEMENTGROESSEN" +
                           std::string(23, ' ') + ":             0\n");
}

TEST_F(ListingSelection, ElementGroupsWithQuantitiesAndLayers) {
  ASSERT_EQ(read("ELEMENT DATA, 2, 5, 0.25, 0\n"
                 "BLECH(1-100,200)\n3\nSIGMA-V\nEPSILON\nPRESSURE LOADS\nLAYER POINTS (1,3,5)\n"
                 "BLECH()\n1\nIVA\nSCHICHTPUNKTE()\n",
                 INTELO),
            -1)
      << messages();
  EXPECT_TRUE(ELEAUS.get());
  EXPECT_EQ(NELAUS.get(), 2);
  EXPECT_EQ(INKEAU.get(), 5);
  EXPECT_EQ(FNKEAU.get(), 0);
  EXPECT_EQ(RNKEAU.get(), 0.25);
  EXPECT_EQ(kElementSets(1), 1);
  EXPECT_EQ(list(kElementLists, 1), "1-100,200");
  EXPECT_EQ(list(kElementLists, 2), "");
  EXPECT_EQ(list(kLayers, 1), "1,3,5");
  EXPECT_EQ(list(kLayers, 2), "");
  const int expected[2][4] = {{1, 1, 0, 1}, {0, 0, 1, 0}};
  for (int k = 1; k <= 2; ++k)
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(kElementFlags(k, s), expected[k - 1][s - 1]) << k << " " << s;
  EXPECT_EQ(WSELKN.get(), 2);
  EXPECT_TRUE(contains(listing(), " FUER DIE FOLGENDEN ELEMENTE:\n BLECH(1-100,200)\n\n"
                                  " WERDEN DIE FOLGENDEN GROESSEN AUSGEGEBEN :\n SIGMA-V\n EPSILON\n"
                                  " PRESSURE LOADS\n\n IN SCHICHT (1,3,5)\n"))
      << listing();
}

TEST_F(ListingSelection, NodeQuantitiesAndTheListingSwitch) {
  struct Case {
    int32_t before;
    int32_t after;
  };
  for (const Case& c : {Case{0, 1}, Case{2, 4}, Case{4, 4}, Case{1, 1}}) {
    SetUp();
    WSELKN = c.before;
    ASSERT_EQ(read("NODE DATA, 1\nBLECH(1,2)\n3\nREAKTIONSKRAEFTE\nRR\nKONTAKTKRAFT\n", INTKNO), -1) << messages();
    EXPECT_EQ(WSELKN.get(), c.after) << c.before;
    EXPECT_TRUE(KNOAUS.get());
    EXPECT_EQ(AKKNVA.get(), 5);
    EXPECT_EQ(kNodeFlags(1, 3), 1);
    EXPECT_EQ(kNodeFlags(1, 5), 1);
    EXPECT_EQ(kNodeFlags(1, 1), 0);
    EXPECT_EQ(list(kNodeLists, 1), "1,2");
  }
  SetUp();
  WSELKN = 1;
  ASSERT_EQ(read("ELEMENT DATA, 1\nBLECH(1)\n1\nSTRESS\nLAYER POINTS (1)\n", INTELO), -1) << messages();
  EXPECT_EQ(WSELKN.get(), 4);
}

TEST_F(ListingSelection, Errors) {
  struct Case {
    const char* cards;
    void (*reader)(int32_t, int32_t);
    int number;
  };
  const Case cases[] = {
      {"ELEMENT DATA, 51, -1\n", INTELO, 198},  // before the intervals
      {"NODE DATA, 51\n", INTKNO, 198},
      {"ELEMENT DATA, 1, -1\n", INTELO, 199},
      {"NODE DATA, 1, -2\n", INTKNO, 199},
      {"ELEMENT DATA, 1, 0, 0.0, 2\n", INTELO, 200},
      {"NODE DATA, 1, 0, 0.0, 2\n", INTKNO, 206},
      {"ELEMENT DATA, 1, 0, -1.0\n", INTELO, 201},
      {"NODE DATA, 1, 0, -1.0\n", INTKNO, 207},
      {"ELEMENT DATA, 1\nBLECH(1-5\n", INTELO, 202},
      {"NODE DATA, 1\nBLECH(1-5\n", INTKNO, 208},
      {"ELEMENT DATA, 1\nBLECH(1)\n0\n", INTELO, 203},
      {"ELEMENT DATA, 1\nBLECH(1)\n5\n", INTELO, 203},
      {"NODE DATA, 1\nBLECH(1)\n6\n", INTKNO, 209},
      {"ELEMENT DATA, 1\nBLECH(1)\n1\nDEHNUNG\n", INTELO, 204},
      {"NODE DATA, 1\nBLECH(1)\n1\nSIGMA\n", INTKNO, 210},
      {"ELEMENT DATA, 1\nBLECH(1)\n1\nSIG\nLAYERS (1)\n", INTELO, 5},
      {"ELEMENT DATA, 1\nBLECH(1)\n1\nSIG\nLAYER POINTS (1,2\n", INTELO, 205},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    EXPECT_EQ(read(c.cards, c.reader), 6);
    EXPECT_EQ(number(), c.number) << messages();
  }
}

}  // namespace
}  // namespace kovran::test
