#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/load_step_readers.h"

namespace kovran {
namespace {

TEST(NumberRule, NumbersAndNames) {
  struct Case {
    const char* text;
    int32_t flag;  // 0 number, 1 name
  };
  const Case cases[] = {
      {"1.5E-3", 0},  {"-5", 0},        {"5-", 0},        {"+1-2", 0},      {"  STEMPEL", 0},
      {"3.0, 0, 4", 0}, {"12  ", 0},    {"1.5E-3X", 1},   {"+1-2E3", 1},    {"", 1},
      {"    ", 1},    {"STEMPEL", 1},   {"1.2.3", 1},     {"1E2E3", 1},     {"1E.5", 1},
      {"1--2-3", 1},  {"#1", 1},        {"1_2", 1},       {"--", 1},        {"-.", 1},
      {"--1E2", 1},   {"-1E2", 0},      {"1+-2", 0},      {"7,X", 0},
  };
  for (const Case& c : cases) {
    int32_t flag = -1;
    ZAHTST(c.text, flag);
    EXPECT_EQ(flag, c.flag) << "<" << c.text << ">";
  }
}

}  // namespace
}  // namespace kovran
