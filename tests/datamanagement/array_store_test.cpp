#include "datamanagement/array_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datamanagement/stop_routine.h"
#include "startup/variable_blocks.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {
class ArrayStore : public ::testing::Test {
 protected:
  void SetUp() override { startupDataBase(); }
  StoreRef s = dmsStore();
  word_t c(int i) const { return s.c(i); }
};

// Output of fn on the message channel (standard error while unit 7 is not open).
template <class F>
std::string messagesOf(F fn, int* status = nullptr) {
  testing::internal::CaptureStderr();
  int st = test::stopStatusOf(fn);
  if (status) *status = st;
  return testing::internal::GetCapturedStderr();
}
}  // namespace

TEST_F(ArrayStore, DefaultLayoutAfterStartup) {
  EXPECT_EQ(c(hdr::IDATA), 72265);
  EXPECT_EQ(c(hdr::NEXT), 72265);
  EXPECT_EQ(c(hdr::IDIR), 273841);
  EXPECT_EQ(c(hdr::IDIRS), 273841);
  EXPECT_EQ(c(hdr::ILAST), 273831);
  EXPECT_EQ(c(hdr::LENDIR), 10);
  EXPECT_EQ(c(hdr::ParallelSwitch), 1);
  EXPECT_EQ(c(hdr::RESERVE), 64);
  EXPECT_EQ(c(hdr::LENINT), 4);
}

struct LengthCase {
  const char* type;
  word_t rows, cols;
  word_t storedRows;
  int64_t total;
};

TEST_F(ArrayStore, LengthRule) {
  const LengthCase cases[] = {
      {"I", 1, 1, 1, 6},  {"R", 1, 1, 1, 6},  {"C", 5, 3, 8, 10}, {"I", 5, 1, 5, 10},
      {"R", 5, 1, 5, 14}, {"L", 3, 1, 3, 8},  {"S", 4, 1, 4, 8},  {"C", 4096, 1, 4096, 1028},
  };
  for (const auto& t : cases) {
    ArrayLength l = AMLENG("TEST", "X", t.rows, t.cols, t.type, s);
    EXPECT_EQ(l.total, t.total) << t.type << t.rows << "x" << t.cols;
    EXPECT_EQ(l.rows, t.storedRows);
    EXPECT_NE(l.code, 0);
  }
}

TEST_F(ArrayStore, DefinitionPlacesKeysAroundTheData) {
  int64_t a = 0;
  AMDEF("ARR1", a, 5, 1, "I");
  EXPECT_EQ(a, 72267);
  EXPECT_EQ(s.key(72265), Name8("ARR1"));
  EXPECT_EQ(s.key(72265 + 10 - 2), Name8("ARR1"));
  EXPECT_EQ(c(hdr::NEXT), 72275);
  EXPECT_EQ(c(hdr::IDIR), 273831);
  int64_t e = AMLOOK("ARR1");
  EXPECT_EQ(e, 273831);
  EXPECT_EQ(s.e(e, ent::SIZE), 6);
  EXPECT_EQ(s.e(e, ent::TYPE), tcode::INT);
  EXPECT_EQ(s.e(e, ent::NUSE), 1);
  int64_t b = 0;
  AMDEF("ARR2", b, 1, 1, "R");
  EXPECT_EQ(b % 2, 1) << "double data start at odd words";
}

TEST_F(ArrayStore, AddressModeEightReturnsTheAddressWord) {
  AMSSET("DIR_ADR", s);
  int64_t a = 0;
  AMDEF("ARR1", a, 2, 2, "I");
  EXPECT_EQ(a, c(hdr::IDIR) + 7);
  EXPECT_EQ(s.w(a), 72267);
}

TEST_F(ArrayStore, FitTestCountsOneWordPerEntryPlusOne) {
  int64_t a = 0;
  AMDEF("A", a, 1, 1, "I");  // one entry now
  auto placeWithGap = [&](int64_t gap) {
    s.c(hdr::NEXT) = (word_t)(c(hdr::IDIR) - gap);
    int64_t x = 0;
    AMDEF("B", x, 1, 1, "I");
  };
  int64_t need = 6 + 10 + c(hdr::NENTRY) + 1;
  EXPECT_EQ(test::stopStatusOf([&] { placeWithGap(need); }), -1);
  startupDataBase();
  AMDEF("A", a, 1, 1, "I");
  int st = 0;
  std::string out = messagesOf([&] { placeWithGap(need - 1); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find(">>> AM-SYSTEM : ERROR NUMBER  6   PROGRAM UNIT AMFDEF"), std::string::npos) << out;
  EXPECT_NE(out.find(" STORAGE EXCEEDED DEFINING ARRAY B"), std::string::npos);
  EXPECT_NE(out.find(">> AM-SYSTEM STATUS REPORT : LIST OF ARRAYS AFTER AT ERROR NO.  6"), std::string::npos);
}

TEST_F(ArrayStore, BadDimensionsAndTypes) {
  int st = 0;
  std::string out = messagesOf([] { int64_t a; AMDEF("BAD", a, 5, 0, "I"); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find(" ILLEGAL DIMENSIONS GIVEN FOR ARRAY BAD"), std::string::npos) << out;
  EXPECT_NE(out.find(" NR=       5  NC=       0"), std::string::npos) << out;
  out = messagesOf([] { int64_t a; AMDEF("BAD", a, 1, 1, "X"); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find(" TYP: only I, L, S, R, C possible !"), std::string::npos);
}

TEST_F(ArrayStore, SizesBeyondAWordIndexAreStorageErrors) {
  // 100,000 x 100,000 reals: the product and the total need 64 bits.
  ArrayLength l = AMLENG("TEST", "BIG", 100000, 100000, "R", s);
  EXPECT_TRUE(l.tooLarge);
  EXPECT_EQ(l.code, 0);
  int st = 0;
  std::string out = messagesOf([] { int64_t a; AMDEF("BIG", a, 100000, 100000, "R"); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find("STORAGE EXCEEDED DEFINING ARRAY BIG"), std::string::npos);
  EXPECT_EQ(c(hdr::NEXT), 72265) << "nothing placed";
}

TEST_F(ArrayStore, BlockStatesAndErrors) {
  AMBLOK("BLK1", 2);
  AMBLOK("BLK1", 1);
  int64_t a;
  AMDEF("M1", a, 1, 1, "I");
  AMDEF("M2", a, 1, 1, "I");
  EXPECT_EQ(test::stopStatusOf([] { AMBLOK("BLK2", 2); }), 6);  // define while open: 23
  EXPECT_EQ(test::stopStatusOf([] { AMBLOK("BLK1", 1); }), 6);  // open twice: 15
  AMBLOK("BLK1", 0);
  EXPECT_EQ(test::stopStatusOf([] { AMBLOK("BLK1", 0); }), 6);  // close twice: 22
  int64_t b = AMBLKF("BLK1");
  ASSERT_NE(b, 0);
  EXPECT_EQ(s.e(b, ent::SIZE), 2);
  EXPECT_EQ(s.e(b, ent::ROWS), 0);
  int64_t m2 = AMINBL("M2", b);
  EXPECT_EQ(m2, b - 20);
  EXPECT_EQ(s.e(m2, ent::NUMSUB), s.e(b, ent::NUMBER));
  EXPECT_EQ(AMINBL("NONE", b), 0);
}

TEST_F(ArrayStore, BlockErrorTexts) {
  AMBLOK("BLK1", 2);
  AMBLOK("BLK1", 1);
  struct {
    std::function<void()> fn;
    const char* text;
  } cases[] = {
      {[] { AMBLOK("BLK2", 2); }, "DEFINE OF BLOCK >BLK2    < FAILED"},
      {[] { AMBLOK("BLK1", 1); }, "OPEN OF BLOCK >BLK1    < FAILED"},
      {[] { AMBLOK("OTHER", 0); }, "CLOSE OF ARRAY >OTHER   < FAILED"},
      {[] { AMBLOK("BLK1", 5); }, "UNDEFINED OPERATION - OP :        5"},
  };
  for (auto& t : cases) {
    int st = 0;
    std::string out = messagesOf(t.fn, &st);
    EXPECT_EQ(st, 6);
    EXPECT_NE(out.find(t.text), std::string::npos) << out;
  }
}

TEST_F(ArrayStore, BlockSearchSkipsForeignBlocksWithTheirMembers) {
  AMBLOK("B1", 2);
  AMBLOK("B1", 1);
  int64_t a;
  // A member named like the block searched for later is passed over with its block.
  AMDEF("B2", a, 1, 1, "I");
  AMBLOK("B1", 0);
  AMSSET("CHECK_OFF", s);  // a block of the member's name
  AMBLOK("B2", 2);
  int64_t b2 = AMBLKF("B2");
  EXPECT_EQ(s.e(b2, ent::TYPE), 0);
  EXPECT_EQ(s.key(b2), Name8("B2"));
  EXPECT_EQ(AMBLKF("NOPE"), 0);
}

TEST_F(ArrayStore, DuplicateNamesFollowTheCheckSwitch) {
  int64_t a;
  AMDEF("DUP", a, 1, 1, "I");
  EXPECT_EQ(test::stopStatusOf([] { int64_t x; AMDEF("DUP", x, 1, 1, "I"); }), 6);
  AMSSET("CHECK_OFF", s);
  int64_t second = 0;
  AMDEF("DUP", second, 1, 1, "I");
  int64_t e = AMLOOK("DUP");
  EXPECT_EQ(s.e(e, ent::ADDRESS), second) << "the newest of equal names";
}

TEST_F(ArrayStore, OptionsAndUnknownKeyword) {
  AMSSET("CLEAR", s);
  EXPECT_EQ(c(hdr::ICHECK), 0);
  EXPECT_EQ(c(hdr::INAMCK), 0);
  AMSSET("CHECK_ON  ", s);
  EXPECT_EQ(c(hdr::ICHECK), 1);
  AMSSET("HYLOAD", s);
  EXPECT_EQ(c(hdr::IHYLOD), 1);
  EXPECT_EQ(test::stopStatusOf([&] { AMSSET("BOGUS", s); }), 6);
}

TEST_F(ArrayStore, ClearedDefinitionAndClearByBlockPath) {
  AMBLOK("BLK", 2);
  AMBLOK("BLK", 1);
  int64_t a, t;
  Dms::word(72267) = 99;
  AMDEFZ("NUM", a, 2, 1, "I");
  EXPECT_EQ(Dms::word(a), 0);
  AMDEFZ("TXT", t, 8, 1, "C");
  EXPECT_EQ(Dms::chars(t, 8), "        ");
  AMBLOK("BLK", 0);
  Dms::word(a) = 5;
  AMZERO("BLK:NUM");
  EXPECT_EQ(Dms::word(a), 0);
  EXPECT_EQ(test::stopStatusOf([] { AMZERO("BLK:NONE"); }), 6);
  EXPECT_EQ(test::stopStatusOf([] { AMZERO("NOBLK:NUM"); }), 6);
  EXPECT_EQ(test::stopStatusOf([] { AMZERO("BLK"); }), 6);  // a block: error 31
}

TEST_F(ArrayStore, StatisticsOfTheArea) {
  int64_t used, mx, size;
  AMSTAT(0, used, mx, size);
  EXPECT_EQ(size, 280000);
  EXPECT_EQ(used, 280000 - 273841 + 72265);
  int64_t a;
  AMDEF("X", a, 10, 1, "I");
  AMSTAT(0, used, mx, size);
  EXPECT_EQ(used, 280000 - 273831 + 72265 + 14 + 1);
  EXPECT_EQ(mx, used);
  used = mx = -7;
  AMSTAT(77, used, mx, size);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(used, -7);
}

TEST_F(ArrayStore, ListingLayout) {
  AMBLOK("BLK", 2);
  AMBLOK("BLK", 1);
  int64_t a;
  AMDEF("ARR", a, 3, 2, "R");
  AMBLOK("BLK", 0);
  testing::internal::CaptureStderr();
  ADIRPR("TEST");
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find(">> AM-SYSTEM STATUS REPORT : LIST OF ARRAYS AFTER TEST\n"), std::string::npos);
  EXPECT_NE(out.find("   NUM    NAME  NUMSUB  ROWS    COLUMNS   TYPE       SIZE    ADDRESS   INDEX\n"),
            std::string::npos);
  // Block line: number, name, members, dashes, INDEX, address, GL, use count, entry word.
  EXPECT_NE(out.find("     1  BLK       1 -------------------  INDEX -----------     72267     GL   "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("     2  ARR                3          2   DOUB         12      72267         1"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" IDIR  =     273821" + std::string(31, ' ') + " NEXT =      72281"), std::string::npos);
}
