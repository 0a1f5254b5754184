// Stored list texts: set names with ALL, ranges, steps and exceptions, the errors of
// the list syntax, lists that would not fit, and the selection by a projected line.
#include "Input/job/stored_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"
#include "support/card_input.h"
#include "support/data_base.h"
#include "support/material_fixture.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;

constexpr IntVar NAKSET = vars::intVar("SETINFO:NAKSET");
constexpr IntVar NASISE = vars::intVar("SETINFO:NASISE");
const arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
const arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
const arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};
const arrays::TextArray SIKNAM{arrays::arrayAt("SETINFO:SIKNAM")};

constexpr double kDown[4] = {0.0, 0.0, 1.0, 10.0};

// Bodies BLANK (nodes 1-9, elements 1-4) and RING (nodes 10-14, elements 5-6).
class StoredLists : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshDataFields(40000);
    NAKSET = 2;
    SETNAM.set(1, "BLANK");
    SETNAM.set(2, "RING");
    const int rows[2][4] = {{1, 9, 1, 4}, {10, 5, 5, 2}};
    for (int s = 0; s < 2; ++s)
      for (int c = 0; c < 4; ++c) TOPOLO(s + 1, c + 1) = rows[s][c];
  }
  std::vector<int32_t> get(const std::string& text, const std::string& kind = "KNOTEN", size_t capacity = 20) {
    std::vector<int32_t> list(capacity);
    int32_t count = 0, set = 0, byLine = 0;
    GETLIS(text, kind, list, count, set, kDown, byLine);
    list.resize(size_t(count));
    return list;
  }
  CardInput in{"lis"};
};

using V = std::vector<int32_t>;

TEST_F(StoredLists, Members) {
  EXPECT_EQ(get("BLANK(1 TO 9 BY 4)"), (V{1, 5, 9}));
  EXPECT_EQ(get("  BLANK"), (V{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(get("RING(ALL)", "KNOTEN-LOCAL"), (V{1, 2, 3, 4, 5}));
  EXPECT_EQ(get("RING(ALL)"), (V{10, 11, 12, 13, 14}));
  EXPECT_EQ(get("BLANK(3 TO 1)"), (V{3, 2, 1}));
  EXPECT_EQ(get("BLANK(1 TO 5 BY 0)"), (V{1, 2, 3, 4, 5}));
  EXPECT_EQ(get("BLANK(9 TO 1 BY 3)"), (V{9, 6, 3}));
  EXPECT_EQ(get("BLANK(1 to 9 ex 4, 7 4)"), (V{1, 2, 3, 5, 6, 8, 9}));
  EXPECT_EQ(get("BLANK(2, 4 3)"), (V{2, 4, 3}));
  EXPECT_EQ(get("RING(1 TO 2)", "ELEMENTE"), (V{5, 6}));
  EXPECT_EQ(get("RING(2)", "ELEMENTE-LOCAL"), (V{2}));
}

TEST_F(StoredLists, Errors) {
  struct Case {
    const char* text;
    int error;
    size_t capacity;
  };
  const Case cases[] = {
      {"   ", 95, 20},
      {"NOSUCH(1)", 96, 20},
      {"BLANK(1", 98, 20},
      {"BLANK(1 TO 20)", 100, 20},  // beyond the set's nodes
      {"BLANK", 99, 5},             // the list cannot hold the set
      {"BLANK(0)", 100, 20},
      {"BLANK(10)", 100, 20},
      {"BLANK(2, 4 EX)", 104, 20},  // EX only behind a range
      {"BLANK(3 5 TO 9)", 104, 20},
      {"BLANK()", 104, 20},
      {"BLANK(1 TO)", 102, 20},
      {"BLANK(1 TO X)", 102, 20},
      {"BLANK(1 TO 5 BY)", 101, 20},
      {"BLANK(1 TO 5 EX)", 103, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::stopStatusOf([&] { get(c.text, "KNOTEN", c.capacity); }), 6) << c.text;
    EXPECT_EQ(test::errorNumber(in.messages()), c.error) << c.text << in.messages();
  }
}

TEST_F(StoredLists, ListIntoAShortListStopsBeforeItIsFull) {
  std::vector<int32_t> list(4, -7);
  list.resize(3);
  int32_t count = 0;
  EXPECT_EQ(test::stopStatusOf([&] { LISINT("1 TO 9", 1, 6, list, count); }), 6);
  EXPECT_EQ(test::errorNumber(in.messages()), 100);
  EXPECT_EQ(test::stopStatusOf([&] { LISINT("(1 2 3 4)", 2, 8, list, count); }), 6);
  EXPECT_EQ(test::errorNumber(in.messages()), 100);
  LISINT("(1 2 3)", 2, 6, list, count);
  EXPECT_EQ(count, 3);
}

TEST_F(StoredLists, SelectionByAProjectedLine) {
  NASISE = 1;
  SIKNAM.set(1, "CUT");
  TOPSIK(1, 1) = 1;
  TOPSIK(1, 2) = 4;
  TOPSIK(1, 3) = 1;
  TOPSIK(1, 4) = 4;
  RDAFL(1, rfld::LinePointCoords, 4, 3);
  IDAFL(1, ifld::LineSegNodes, 4, 2);
  const double square[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  for (int p = 0; p < 4; ++p) {
    for (int c = 0; c < 3; ++c) realField(rfld::LinePointCoords)(p + 1, c + 1) = square[p][c];
    intField(ifld::LineSegNodes)(p + 1, 1) = p + 1;
    intField(ifld::LineSegNodes)(p + 1, 2) = p == 3 ? 1 : p + 2;
  }
  // Element 1 inside, 2 outside, 3 inside but 5 above the line, 4 inside.
  IDAFL(0, ifld::RezI81, 4, 3);
  RDAFL(0, rfld::RezR81, 12, 3);
  const double nodes[12][3] = {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1, 1.5, 0}, {5, 5, 0},   {6, 5, 0},   {5, 6, 0},
                               {0.5, 0.5, 5}, {1.5, 0.5, 5}, {1, 1.5, 5}, {1.5, 1.5, 0}, {1.8, 1.5, 0}, {1.5, 1.8, 0}};
  for (int n = 0; n < 12; ++n)
    for (int c = 0; c < 3; ++c) realField(rfld::RezR81)(n + 1, c + 1) = nodes[n][c];
  for (int e = 0; e < 4; ++e)
    for (int k = 0; k < 3; ++k) intField(ifld::RezI81)(e + 1, k + 1) = 3 * e + k + 1;
  std::vector<int32_t> list(10);
  int32_t count = 0, set = 0, byLine = 0;
  GETLIS("BLANK(CUT)", "ELEMENTE", list, count, set, kDown, byLine);
  EXPECT_EQ(byLine, 1);
  EXPECT_EQ(set, 1);
  list.resize(size_t(count));
  EXPECT_EQ(list, (V{1, 3, 4}));
  const double near[4] = {0.0, 0.0, 1.0, 1.0};
  list.assign(10, 0);
  GETLIS("BLANK(CUT)", "ELEMENTE", list, count, set, near, byLine);
  list.resize(size_t(count));
  EXPECT_EQ(list, (V{1, 4}));
}

}  // namespace
}  // namespace kovran
