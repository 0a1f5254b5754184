#include "datamanagement/dms_area.h"

#include <gtest/gtest.h>

#include "datamanagement/stop_routine.h"
#include "support/stop_capture.h"

using namespace kovran;

TEST(Name8, KeysCompareExactlyAndIgnoreTrailingBlanks) {
  EXPECT_EQ(Name8("ABCDEFGH"), Name8("ABCDEFGH  "));
  EXPECT_EQ(Name8("ABC"), Name8("ABC     "));
  EXPECT_FALSE(Name8("ABC") == Name8(" ABC"));
  EXPECT_FALSE(Name8("abc") == Name8("ABC"));
  EXPECT_EQ(Name8("ABCDEFGHIJ"), Name8("ABCDEFGH"));
}

TEST(DmsArea, RealsKeysAndCharsLiveAtTheirWords) {
  Dms::clear();
  Dms::setReal(101, 3.25);
  EXPECT_DOUBLE_EQ(Dms::real(101), 3.25);
  Dms::setKey(21, Name8("LINUX"));
  EXPECT_EQ(Dms::key(21).trimmed(), "LINUX");
  EXPECT_EQ(Dms::chars(21, 8), "LINUX   ");
  Dms::setChars(200, 6, "AB");
  EXPECT_EQ(Dms::chars(200, 6), "AB    ");
  word_t k[2];
  NAMKEY("KOVRAN", k);
  EXPECT_EQ(KEYNAM(k, 10), "KOVRAN    ");
  EXPECT_EQ(KEYNAM(k, 3), "KOV");
}

TEST(DmsArea, OptionWords) {
  Dms::clear();
  DMOSET("DEBUG", 3);
  DMOSET("LEVEL", 10);
  word_t v = 77;
  DMOGET("DEBUG", v);
  EXPECT_EQ(v, 3);
  DMOGET("LEVEL", v);
  EXPECT_EQ(v, 10);
  v = 77;
  DMOGET("UNKNOWN", v);
  EXPECT_EQ(v, 77);
  DMOSET("NODEBUG", 5);
  DMOGET("DEBUG", v);
  EXPECT_EQ(v, 0);
  DMOSET("NOLEVEL", 0);  // there is no keyword that clears LEVEL
  DMOGET("LEVEL", v);
  EXPECT_EQ(v, 10);
}

TEST(StopRoutine, ErrorStopEndsWithStatusSixAndNormalEndWithExitStatus) {
  Dms::clear();
  EXPECT_EQ(test::stopStatusOf([] { PRGEND("AMINIT"); }), 6);
  EXPECT_EQ(test::stopStatusOf([] { PRGEND(""); }), 6);
}

TEST(StopRoutine, TraceBackIsQuietWithoutPendingError) {
  Dms::clear();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(TRCBCK("X"));
  Dms::word(hdr::AbortFlag) = -1;
  EXPECT_TRUE(TRCBCK("INNER"));
  EXPECT_TRUE(TRCBCK("OUTER"));
  Dms::word(hdr::AbortFlag) = 0;
  EXPECT_FALSE(TRCBCK("X"));
}

// A word outside the area is an error stop with status 6, never an abort.
TEST(DmsArea, AWordOutsideTheAreaIsAnErrorStop) {
  Dms::clear();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(test::stopStatusOf([] { Dms::word(kDmsWords + 1) = 1; }), 6);
  EXPECT_EQ(test::stopStatusOf([] { Dms::real(0); }), 6);
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("DMSAREA word " + std::to_string(kDmsWords + 1) + " (+1) outside 1.."), std::string::npos) << err;
  EXPECT_NE(err.find("DMSAREA word 0 (+2)"), std::string::npos) << err;
}
