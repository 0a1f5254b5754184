#include "messages/card_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datamanagement/record_io.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr int kInput = 30, kMsg = 7;

// A message file on unit 7 and an input file on unit 30, selected in the card reader.
class CardFile : public ::testing::Test {
 protected:
  void SetUp() override {
    rio::close(kMsg);
    rio::close(kInput);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
  }
  void TearDown() override {
    rio::close(kInput);
    rio::close(kMsg);
  }
  void input(const std::string& text) {
    ASSERT_EQ(test::openInputText(dir, kInput, "in.dat", text), 0);
    REAINI(kInput);
    cardState().lineCount[kInput] = 0;
  }
  std::string messages() {
    rio::flush(kMsg);
    return dir.read("msg.inf");
  }
  test::TempDir dir{"cardreader"};
};

// Parses CARD by DESC without a file.
int32_t parse(const std::string& desc, const std::string& card) {
  REAINI(1);
  cardState().setCard(card);
  int32_t ierr = 99;
  LINPRF(ierr, desc);
  return ierr;
}

std::string text() {
  std::string t(cardState().text());
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

}  // namespace

TEST(CardParse, FixedColumnsAndFreeForm) {
  ASSERT_EQ(parse("I5    I5    I5    ", "   12    7"), 0);
  EXPECT_EQ(INTFLD(1, -1), 12);
  EXPECT_EQ(INTFLD(2, -1), 7);
  EXPECT_FALSE(FLDGIV(3, 1));
  EXPECT_EQ(INTFLD(3, -5), -5);
  EXPECT_EQ(cardState().intFields[3], 0);

  ASSERT_EQ(parse("I5    I5    I5    ", "12,,7"), 0);
  EXPECT_EQ(INTFLD(1, -1), 12);
  EXPECT_FALSE(FLDGIV(2, 1));
  EXPECT_EQ(INTFLD(3, -1), 7);

  ASSERT_EQ(parse("E10.0 E10.0 ", "1.5,2"), 0);
  EXPECT_EQ(REAFLD(1, -1.0), 1.5);
  EXPECT_EQ(REAFLD(2, -1.0), 2.0);
  EXPECT_EQ(REAFLD(3, -7.0), -7.0);

  // 53 characters, the last item without its blank.
  ASSERT_EQ(parse("I5    I5    E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0",
                  "1,2,3.,4.,5.,6.,7.,8.,9."), 0);
  EXPECT_EQ(INTFLD(2, 0), 2);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(REAFLD(i, 0.0), double(i + 2)) << i;

  // A blank rest of a free-form card leaves the later fields not given.
  ASSERT_EQ(parse("I5    I5    I5    ", "4,"), 0);
  EXPECT_EQ(INTFLD(1, 0), 4);
  EXPECT_FALSE(FLDGIV(2, 1));
}

TEST(CardParse, TextItemsAndCase) {
  ASSERT_EQ(parse("A0    I5    ", "word 5"), 0);
  EXPECT_EQ(text(), "WORD 5");
  EXPECT_FALSE(FLDGIV(1, 1));

  ASSERT_EQ(parse("A0    I5    ", "word,5"), 0);
  EXPECT_EQ(text(), "WORD");
  EXPECT_EQ(INTFLD(1, 0), 5);

  ASSERT_EQ(parse("A0    ", "Dir/File.dat"), 0);
  EXPECT_EQ(text(), "Dir/File.dat");
  ASSERT_EQ(parse("A78   ", "Dir/File.dat"), 0);
  EXPECT_EQ(text(), "DIR/FILE.DAT");
  EXPECT_EQ(std::string(cardState().card().substr(0, 12)), "DIR/FILE.DAT");  // the card itself

  ASSERT_EQ(parse("a     ", "Ab, c,1"), 0);
  EXPECT_EQ(text(), "Ab, c,1");

  // "A0" behind a numeric first item keeps the case.
  ASSERT_EQ(parse("I5    A0    ", "3,name"), 0);
  EXPECT_EQ(INTFLD(1, 0), 3);
  EXPECT_EQ(text(), "name");

  // A last "A0" field written after a blank runs to the blank behind its text.
  ASSERT_EQ(parse("I5    A0    E10.0 ", "1, NO_MBL_1"), 0);
  EXPECT_EQ(text(), " NO_MBL_1");
  EXPECT_FALSE(FLDGIV(1, 2));
  ASSERT_EQ(parse("I5    A0    E10.0 ", "1, name rest"), -1);  // "rest" is no number
  ASSERT_EQ(parse("I5    A0    E10.0 ", "1, name 2.5"), 0);
  EXPECT_EQ(text(), " name");
  EXPECT_EQ(REAFLD(1, 0.0), 2.5);
}

// Number forms of the card format: good fields and their values, bad fields.
TEST(CardParse, NumberForms) {
  struct Real { const char* field; double value; };
  const Real goodReals[] = {
      {"1.5-3", 0.0015}, {"1.5E-3", 0.0015}, {"1.5E3", 1500.0}, {"1.5+3", 1500.0},
      {"15", 15.0},      {"-.5", -0.5},      {"1 5.2", 15.2},   {"+2.", 2.0},
      {"0.1", 0.1},      {"1E-999", 0.0},    {"", 0.0},         {"12345678901234567890", 12345678901234567890.0},
  };
  for (const Real& r : goodReals) {
    ASSERT_EQ(parse("E20.4 ", r.field), 0) << r.field;
    EXPECT_EQ(REAFLD(1, -99.0), r.field[0] ? r.value : -99.0) << r.field;
  }
  struct Int { const char* field; int32_t value; };
  const Int goodInts[] = {{"12", 12}, {"-7", -7}, {"+ 4 2", 42}, {"2147483647", 2147483647},
                          {"-2147483648", -2147483647 - 1}, {"0000000000000000000012", 12}};
  for (const Int& i : goodInts) {
    ASSERT_EQ(parse("I30   ", i.field), 0) << i.field;
    EXPECT_EQ(INTFLD(1, -99), i.value) << i.field;
  }
  const char* badReals[] = {"1.5E", "1.5-", "inf", "nan", "0x10", "1.5D3", "--1", "1.2.3",
                            "1E5E3", "1E2-3", "E5", ".-5", "1E999", "1.5E3."};
  for (const char* f : badReals) EXPECT_EQ(parse("E20.0 ", f), -1) << f;
  const char* badInts[] = {"1.5", "1e5", "1E5", "2147483648", "-2147483649", "99999999999999999999",
                           "1-", "+-1", "0x1", "12a"};
  for (const char* f : badInts) EXPECT_EQ(parse("I30   ", f), -1) << f;
  // A card kept in its case: a lower-case exponent letter is bad, the upper-case one not.
  EXPECT_EQ(parse("I5    A0    E10.0 ", "1,x,1e5"), -1);
  EXPECT_EQ(parse("I5    A0    E10.0 ", "1,x,1E5"), 0);
  EXPECT_EQ(REAFLD(1, 0.0), 1e5);
}

TEST(CardParse, BadFieldKeepsEarlierFields) {
  ASSERT_EQ(parse("I5    I5    I5    ", "1,x,3"), -1);
  EXPECT_EQ(INTFLD(1, 0), 1);
  EXPECT_FALSE(FLDGIV(2, 1));
  EXPECT_FALSE(FLDGIV(3, 1));
  LINPRS("I5    I5    I5    ");  // silent
  EXPECT_EQ(INTFLD(1, 0), 1);
}

TEST_F(CardFile, SkipsCommentsBlankCardsAndCarriageReturns) {
  input("$ comment\n\n   \r\n $5\n12,3\r\n");
  int32_t ieof = 5;
  INTLIN(ieof, "A0    ");
  EXPECT_EQ(ieof, 0);
  EXPECT_EQ(text(), " $5");
  EXPECT_EQ(cardState().lineCount[kInput], 4);
  INTLIN(ieof, "I5    I5    ");
  EXPECT_EQ(INTFLD(1, 0), 12);
  EXPECT_EQ(INTFLD(2, 0), 3);
  EXPECT_EQ(cardState().lineCount[kInput], 5);

  // End of file: IEOF -1, fields of the last card kept, the attempt counted.
  INTLIN(ieof, "I5    ");
  EXPECT_EQ(ieof, -1);
  EXPECT_EQ(INTFLD(2, 0), 3);
  EXPECT_EQ(cardState().lineCount[kInput], 6);
  EXPECT_EQ(LINUNT(), kInput);
}

TEST_F(CardFile, ReselectingAUnitKeepsItsLineCount) {
  input("1\n2\n3\n");
  LININT("I5    ");
  REAINI(1);
  REAINI(kInput);
  LININT("I5    ");
  EXPECT_EQ(INTFLD(1, 0), 2);
  EXPECT_EQ(cardState().lineCount[kInput], 2);
  LINBCK();
  EXPECT_EQ(cardState().lineCount[kInput], 1);
  LININT("I5    ");
  EXPECT_EQ(INTFLD(1, 0), 2);
  LINRWD();
  EXPECT_EQ(cardState().lineCount[kInput], 0);
  LININT("I5    ");
  EXPECT_EQ(INTFLD(1, 0), 1);
}

TEST_F(CardFile, EndOfFileAndBadFieldAreInputErrors) {
  input("7\n");
  EXPECT_EQ(test::stopStatusOf([] {
              LININT("I5    ");
              LININT("I5    I5    ");
            }),
            6);
  std::string m = messages();
  EXPECT_NE(m.find(" ERROR REPORTED BY SUBROUTINE LININT\n"), std::string::npos) << m;
  EXPECT_NE(m.find(" End of file is reached, even though further data still required.\n"
                   " Expected Format : I5    I5    \n"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find(" Current line    :        2\n"), std::string::npos) << m;
  EXPECT_NE(m.find("ERROR NUMBER --->         1"), std::string::npos) << m;

  input("5,1.5E\n");
  EXPECT_EQ(test::stopStatusOf([] { LININT("I5    E10.0 "); }), 6);
  m = messages();
  EXPECT_NE(m.find(" The current input line could not be interpreted.\n\n"
                   " Expected Format : I5    E10.0 \n"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find(" Current text    : 5,1.5E\n"), std::string::npos) << m;

  // An integer beyond 32 bits is a bad field, not a wrapped value.
  input("4294967301\n");
  EXPECT_EQ(test::stopStatusOf([] { LININT("I12   "); }), 6);
  EXPECT_NE(messages().find(" Expected Format : I12   \n"), std::string::npos);

  // A re-parse with a descriptor that does not fit reports under INTLIN.
  input("abc\n");
  LININT("A0    ");
  EXPECT_EQ(test::stopStatusOf([] { LINREP("I5    "); }), 6);
  EXPECT_NE(messages().find(" ERROR REPORTED BY SUBROUTINE INTLIN\n"), std::string::npos);
}

// A line beyond the read's bound is input error 2 of the reading routine; the read
// takes no more than the bound, so an endless line ends as well.
TEST_F(CardFile, OverlongLineIsInputErrorTwo) {
  const std::string huge = "12345" + std::string(10 << 20, 'x') + "\n7\n";
  input(huge);
  EXPECT_EQ(test::stopStatusOf([] { LININT("I5    "); }), 6);
  std::string m = messages();
  EXPECT_NE(m.find(" unit 30: line longer than 65536 characters\n"), std::string::npos) << m;
  EXPECT_NE(m.find(" ERROR REPORTED BY SUBROUTINE LININT\n The current input line could not be interpreted.\n\n"
                   " Expected Format : I5    \n"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find(" Current text    : 12345" + std::string(47, 'x') + "\n Current line    :        1\n"),
            std::string::npos)
      << m;

  input(huge);
  int32_t ieof = 9;
  EXPECT_EQ(test::stopStatusOf([&] { LINRED(ieof); }), 6);
  EXPECT_NE(messages().find(" ERROR REPORTED BY SUBROUTINE LINRED\n"), std::string::npos);
  input(huge);
  EXPECT_EQ(test::stopStatusOf([&] { INTLIN(ieof, "I5    "); }), 6);
  EXPECT_NE(messages().find(" ERROR REPORTED BY SUBROUTINE INTLIN\n"), std::string::npos);

  // A line of exactly the bound is an ordinary card (columns beyond 80 dropped).
  input("12345" + std::string(rio::kMaxLineLength - 5, ' ') + "\n");
  LININT("I5    ");
  EXPECT_EQ(INTFLD(1, 0), 12345);
}

// Fixed fields are cut by their columns: full fields that abut are read as they stand,
// as preprocessors write them. A letter other than A, I and E takes nothing.
TEST_F(CardFile, AbuttingFullFieldsAreCutByColumns) {
  struct Case {
    const char* desc;
    const char* card;
    std::vector<int32_t> ints;
    std::vector<double> reals;
    const char* text;
  };
  const Case cases[] = {
      {"I5    E10.0 E10.0 E10.0 ", "    10.000000000.000000000.00000000", {1}, {0.0, 0.0, 0.0}, ""},
      {"I5    E10.0 E10.0 E10.0 ", "12345-1.2345678123456.789-0.0000001", {12345}, {-1.2345678, 123456.789, -1e-7}, ""},
      {"I3    I3    I3    ", "123-45678", {123, -45, 678}, {}, ""},
      {"E8.0  E8.0  E8.0  ", "1.50E+03-2.5E-0112345678", {}, {1500.0, -0.25, 12345678.0}, ""},
      {"I5    A8    I5    ", "   12sheet001   34", {12, 34}, {}, "SHEET001"},
      {"I5    F10.0 E10.0 ", "    10.50000000", {1}, {0.5}, ""},
  };
  for (const Case& c : cases) {
    input(std::string(c.card) + "\n");
    LININT(c.desc);
    for (size_t k = 0; k < c.ints.size(); ++k) {
      EXPECT_TRUE(FLDGIV((int32_t)k + 1, 1)) << c.card;
      EXPECT_EQ(INTFLD((int32_t)k + 1, -99), c.ints[k]) << c.card << " integer " << k + 1;
    }
    for (size_t k = 0; k < c.reals.size(); ++k)
      EXPECT_DOUBLE_EQ(REAFLD((int32_t)k + 1, -99.0), c.reals[k]) << c.card << " real " << k + 1;
    EXPECT_EQ(text(), c.text) << c.card;
  }
}

// A tab in the card is named in the context.
TEST_F(CardFile, TabsAreNamed) {
  input("   12\t   7\n");
  EXPECT_EQ(test::stopStatusOf([] { LININT("I5    I5    "); }), 6);
  const std::string m = messages();
  EXPECT_NE(m.find(" Column 6 holds a tab where blanks are expected.\n"), std::string::npos) << m;
}

// A byte-order mark opening the file is skipped; a carriage return alone ends a line.
TEST_F(CardFile, ByteOrderMarkAndLoneCarriageReturns) {
  input("\xEF\xBB\xBFTITLE\r   12\r\n$ c\r   34\r");
  LININT("A0    ");
  EXPECT_EQ(text(), "TITLE");
  LININT("I5    ");
  EXPECT_EQ(INTFLD(1, 0), 12);
  LININT("I5    ");
  EXPECT_EQ(INTFLD(1, 0), 34);
  EXPECT_EQ(cardState().lineCount[kInput], 4);
  LINBCK();
  LINBCK();
  LINBCK();
  LININT("I5    ");
  EXPECT_EQ(INTFLD(1, 0), 12);
  LINRWD();
  LININT("A0    ");
  EXPECT_EQ(text(), "TITLE");
}

TEST_F(CardFile, DblvecNeedsEveryField) {
  input("1.,2.,3.\n1.,,3.\n");
  LININT("E10.0 E10.0 E10.0 ");
  double v[3] = {};
  DBLVEC(3, v);
  EXPECT_EQ(v[2], 3.0);
  LININT("E10.0 E10.0 E10.0 ");
  EXPECT_EQ(test::stopStatusOf([&] { DBLVEC(3, v); }), 6);
  std::string m = messages();
  EXPECT_NE(m.find(" ERROR REPORTED BY SUBROUTINE DBLVEC\n An incomplete input line occured. 2 items are expected.\n"),
            std::string::npos)
      << m;
}

TEST_F(CardFile, UnitOutsideTheTableStops) {
  EXPECT_EQ(test::stopStatusOf([] { REAINI(101); }), 6);
  EXPECT_NE(messages().find("NINP>100 in REAINI"), std::string::npos);
  EXPECT_EQ(test::stopStatusOf([] { REAINI(0); }), 6);
}

TEST_F(CardFile, ContextLines) {
  input(std::string(70, 'x') + "\n");
  LININT("A0    ");
  LINCTX(kMsg);
  std::string m = messages();
  EXPECT_NE(m.find("\n Current text    : " + std::string(52, 'x') + "\n Current line    :        1\n"
                   " Current File    : "),
            std::string::npos)
      << m;
  EXPECT_NE(m.find(", File Unit-Nr. : 30\n"), std::string::npos);
}

TEST(CardCase, Cascnv) {
  std::string s = "abcXYZ-1";
  CASCNV(s, 4, 1);
  EXPECT_EQ(s, "ABCXYZ-1");
  CASCNV(s, 100, 2);
  EXPECT_EQ(s, "abcxyz-1");
}
