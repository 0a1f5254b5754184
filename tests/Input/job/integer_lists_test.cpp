// Integer list texts and set names of keyword cards.
#include "Input/job/integer_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/card_reader.h"
#include "support/body_file.h"
#include "support/card_input.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::contains;

// A card on unit 30 of the fixture, read with "A78".
void card(const test::BodyFileInput& in, const std::string& text) {
  ASSERT_EQ(test::openInputText(in.dir(), 30, "card.dat", text + "\n"), 0);
  REAINI(30);
  LININT("A78");
}

std::vector<int32_t> listOf(const test::BodyFileInput& in, const std::string& text, bool& all, int32_t capacity = 200,
                            int32_t from = 1) {
  card(in, text);
  std::vector<int32_t> list(size_t(capacity), -7);
  int32_t pos = from, count = -1;
  RDINTL(pos, list, capacity, count, all);
  list.resize(size_t(count));
  return list;
}

std::vector<int32_t> range(int32_t from, int32_t to, int32_t step) {
  std::vector<int32_t> v;
  for (int32_t i = from; step > 0 ? i <= to : i >= to; i += step) v.push_back(i);
  return v;
}

class Lists : public ::testing::Test {
 protected:
  void SetUp() override { in_.read(test::bodyFile({test::hexBody(1, 1, 1, "TOP_BLANK")}, {{"TOP_BLANK", "    4"}})); }
  test::BodyFileInput in_{"lists"};
};

TEST_F(Lists, Expansions) {
  std::vector<int32_t> every = range(1, 100, 3);
  std::erase_if(every, [](int32_t v) { return v == 7 || v == 10 || v == 13; });
  struct Case {
    std::string text;
    std::vector<int32_t> list;
  };
  const Case cases[] = {
      {"1 TO 100 BY 3 EX 7 TO 13 50", every},
      {"5", {5}},
      {"5 TO 5", {5}},
      {"10 TO 1", range(10, 1, -1)},
      {"10 TO 1 BY 3", {10, 7, 4, 1}},
      {"1 TO 10 BY -2", {1, 3, 5, 7, 9}},
      {"1 to 10 by 0", range(1, 10, 1)},
      {"1TO3", {1, 2, 3}},
      {"5 EX 3", {5}},
      {"4, 2 ALL", {4, 2}},
      {"-3 +4)", {-3, 4}},
      {"1 TO 6 EX 2 TO 3, 5 7", {1, 4, 6}},
  };
  for (const Case& c : cases) {
    bool all = true;
    EXPECT_EQ(listOf(in_, c.text, all), c.list) << c.text;
    EXPECT_FALSE(all) << c.text;
  }
  for (const char* text : {"ALL", "VAR", "all)"}) {
    bool all = false;
    EXPECT_TRUE(listOf(in_, text, all).empty()) << text;
    EXPECT_TRUE(all) << text;
  }
  bool all = false;  // a blank remainder of the card
  EXPECT_TRUE(listOf(in_, "TOP_BLANK", all, 10, 10).empty());
  EXPECT_TRUE(all);
}

TEST_F(Lists, ErrorsStop) {
  struct Case {
    std::string text;
    int32_t capacity;
    std::string message;
  };
  const Case cases[] = {
      {"3 TO", 10, "The end value of a list could not be interpreted."},
      {"3 TO X", 10, " Start value <N1> =        3"},
      {"1 TO 5 EX", 10, "The <EXCEPT> values of a list could not be interpreted."},
      {"1 TO 5 BY", 10, "The step size of a list could not be interpreted."},
      {"1 TO 5 BY X", 10, "N1/N2="},
      {"1 TO 20", 10, " Available dimension =       10, required dimension =       20"},
      {", ,", 10, "could not be interpreted as a list"},
      {"X", 10, "could not be interpreted as a list"},
      {"99999999999", 10, "could not be interpreted as a list"},
  };
  for (const Case& c : cases) {
    test::StopCapture capture;
    bool all = false;
    EXPECT_EQ(test::stopStatusOf([&] { listOf(in_, c.text, all, c.capacity); }), 6) << c.text;
    EXPECT_TRUE(contains(in_.messages(), c.message)) << c.text << "\n" << in_.messages();
  }
}

TEST_F(Lists, SetNames) {
  struct Case {
    std::string text;
    int32_t kind, pos;
  };
  const Case cases[] = {{"TOP_BLANK(1 TO 3)", 1, 10}, {"  TOP_BLANK 1 2", 2, 12}, {"TOP_BLANK_3", 3, 10}};
  for (const Case& c : cases) {
    card(in_, c.text);
    int32_t pos = 1, set = 0;
    INTLST(pos, set, 1, c.kind);
    EXPECT_EQ(set, 1) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
  for (const char* text : {"   TOP", "   (1 2)"}) {
    card(in_, text);
    test::StopCapture capture;
    int32_t pos = 1, set = 0;
    EXPECT_EQ(test::stopStatusOf([&] { INTLST(pos, set, 1, 3); }), 6) << text;
    EXPECT_TRUE(contains(in_.messages(), "A setname is missing in the current line.")) << in_.messages();
  }
  card(in_, "OTHER(1)");
  test::StopCapture capture;
  int32_t pos = 1, set = 0;
  EXPECT_EQ(test::stopStatusOf([&] { INTLST(pos, set, 1, 1); }), 6);
  EXPECT_TRUE(contains(in_.messages(), "The setname <OTHER> does not exist.")) << in_.messages();
}

}  // namespace
}  // namespace kovran
