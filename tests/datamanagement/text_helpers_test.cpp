#include "datamanagement/text_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kovran {
namespace {

TEST(Chrcpy, ThreeDirections) {
  int32_t words[4];
  std::memcpy(words, "ABCDEFGHIJKLMNOP", 16);
  std::string s(8, '?');
  CHRCPY(-3, s, words);
  EXPECT_EQ(s, "ABC     ");
  CHRCPY(-20, s, words);
  EXPECT_EQ(s, "ABCDEFGH");
  std::string t(5, '?');
  CHRCPY(0, t, words);
  EXPECT_EQ(t, "ABCDE");

  std::string src = "12345678";
  CHRCPY(10, src, words);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(words), 16), "12345678  KLMNOP");
  CHRCPY(3, src, words);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(words), 16), "12345678  KLMNOP");
  std::string shortSrc = "xy";
  CHRCPY(5, shortSrc, words);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(words), 16), "xy   678  KLMNOP");
}

TEST(TextHelpers, BlanksAndLength) {
  char buf[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  BLKFIL(4, buf);
  EXPECT_EQ(std::string(buf, 6), "    ef");
  BLKFIL(-1, buf);
  BLKFIL(0, buf);
  EXPECT_EQ(buf[4], 'e');

  EXPECT_EQ(LENSTR("AB   \t"), 2);
  EXPECT_EQ(LENSTR(std::string_view("A B\0\n ", 6)), 3);
  EXPECT_EQ(LENSTR(""), 0);
  EXPECT_EQ(LENSTR("    "), 0);
  EXPECT_EQ(LENSTR(" X"), 2);
}

}  // namespace
}  // namespace kovran
