// Address tables of the element state.
#include "Output/derived/element_state_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "Output/results/results_fixture.h"

namespace kovran {
namespace {

using test::GRPINF;
using test::ResultsTest;
using test::TYPINF;

std::vector<int32_t> column(int32_t field, int32_t col = 1) {
  const auto f = intField(field);
  std::vector<int32_t> v;
  for (int32_t i = 1; i <= f.rows(); ++i) v.push_back(f(i, col));
  return v;
}

TEST_F(ResultsTest, StartsValencesBlocksAndMarks) {
  mesh(2, 1, 1);
  // Element 2 collapsed on both pairs of faces.
  const auto nodes = intField(ifld::ElemNodes);
  nodes(2, 4) = nodes(2, 1), nodes(2, 8) = nodes(2, 5);
  nodes(2, 3) = nodes(2, 4), nodes(2, 7) = nodes(2, 8);
  AKTABR(2);
  const int32_t len = (4 + 2 * 6) * 4 * 2;
  EXPECT_EQ(column(ifld::TrimI57), (std::vector<int32_t>{1, 1 + len}));
  EXPECT_EQ(column(ifld::ElemI58), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(column(ifld::ElemI59, 1), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(column(ifld::ElemI59, 2), (std::vector<int32_t>{4, 3}));
  // Valence: every slot counts, repeated ones too.
  const auto val = column(ifld::NodeI54);
  EXPECT_EQ(val[0], 1);
  EXPECT_EQ(val[1], 4);  // element 1 once, element 2 at slots 1, 3 and 4
  EXPECT_EQ(val[2], 1);
}

TEST_F(ResultsTest, EmptyBlockKeepsThePositionAndBlocksFollowTheOrder) {
  mesh(2, 1, 1);
  // Three blocks: element 1, an empty block, element 2 (another length).
  for (int c = 1; c <= 15; ++c) TYPINF(3, c) = TYPINF(1, c), TYPINF(2, c) = TYPINF(1, c);
  TYPINF(1, 2) = 1, TYPINF(2, 1) = 2, TYPINF(2, 2) = 0, TYPINF(3, 1) = 2, TYPINF(3, 2) = 1;
  TYPINF(3, 13) = 3;
  for (int c = 1; c <= 3; ++c) GRPINF(2, c) = GRPINF(1, c), GRPINF(3, c) = GRPINF(1, c);
  vars::intVar("NAKBLK") = 3;
  // Output order: element 2 first.
  intField(ifld::TrimI105)(1, 2) = 2;
  intField(ifld::TrimI105)(2, 2) = 1;
  AKTABR(2);
  EXPECT_EQ(column(ifld::TrimI57), (std::vector<int32_t>{1, 1 + (4 + 2 * 6) * 4 * 2}));
  EXPECT_EQ(column(ifld::ElemI58), (std::vector<int32_t>{3, 1}));
}

TEST_F(ResultsTest, PendingSwitchAndModeFour) {
  mesh(1, 1, 1);  // rebuilt in mode 2
  EXPECT_FALSE(elementTablesPending());
  intField(ifld::ElemI58)(1) = 99;
  AKTABR(1);  // nothing pending: nothing rebuilt
  EXPECT_EQ(intField(ifld::ElemI58)(1), 99);
  TYPINF(1, 4) = 10;
  AKTABR(4);  // only the starts
  EXPECT_EQ(intField(ifld::ElemI58)(1), 99);
  EXPECT_TRUE(elementTablesPending());
  AKTABR(1);
  EXPECT_EQ(intField(ifld::ElemI58)(1), 1);
  EXPECT_FALSE(elementTablesPending());
}

// Only the five triangular shells turn a shape code 4 into 3; a quadrilateral keeps it.
TEST_F(ResultsTest, ShapeCodesOfTheTriangularShellsOnly) {
  mesh(2, 1, 1);
  const arrays::IntArray typstd{arrays::arrayAt("ELEMTYP:TYPSTD")};
  const int32_t mxelty = vars::intVar("MXELTY").get();
  for (int32_t t : {4, 5}) typstd(t + mxelty * 3, 2) = 4;  // model 4
  intField(ifld::ElemTypeCode)(1) = 4;  // ITSHL1
  intField(ifld::ElemTypeCode)(2) = 5;  // IQUAD1
  AKTABR(2);
  EXPECT_EQ(column(ifld::ElemI59, 2), (std::vector<int32_t>{3, 4}));
}

// The element row of a wedge from its four point values 10, 20, 30, 40, in each copy: the
// thickness (Pair), the yield stress and principal values and vectors (Replace), the
// stress, strain and state items (Compact); a flag outside 1-2 is a regular element.
TEST(WedgeCopies, RowsOfEachCopyAndFlag) {
  struct Row {
    const char* what;
    WedgeCopy copy;
    int32_t flag;
    std::vector<double> want;
  };
  const std::vector<Row> rows = {
      {"replace, regular", WedgeCopy::Replace, 0, {10, 20, 30, 40}},
      {"replace, flag 1", WedgeCopy::Replace, 1, {20, 20, 30, 40}},
      {"replace, flag 2", WedgeCopy::Replace, 2, {10, 20, 35, 40}},
      {"replace, flag 7", WedgeCopy::Replace, 7, {10, 20, 30, 40}},
      {"pair, flag 1", WedgeCopy::Pair, 1, {20, 20, 20, 40}},
      {"pair, flag 2", WedgeCopy::Pair, 2, {10, 20, 35, 35}},
      {"compact, regular", WedgeCopy::Compact, 0, {10, 20, 30, 40}},
      {"compact, flag 1", WedgeCopy::Compact, 1, {20, 20, 40}},
      {"compact, flag 2", WedgeCopy::Compact, 2, {10, 20, 35}},
      {"compact, flag -1", WedgeCopy::Compact, -1, {10, 20, 30, 40}},
  };
  const double point[4] = {10, 20, 30, 40};
  for (const Row& r : rows) {
    std::vector<double> got;
    for (int32_t c = 1; c <= wedgeColumns(r.flag, r.copy); ++c)
      got.push_back(wedgeValue(wedgeSource(r.flag, c, r.copy),
                               [&](int32_t i) { return point[i - 1]; }));
    EXPECT_EQ(got, r.want) << r.what;
    EXPECT_EQ(wedgeSource(r.flag, 0, r.copy).a, 0) << r.what;
    EXPECT_EQ(wedgeSource(r.flag, wedgeColumns(r.flag, r.copy) + 1, r.copy).a, 0) << r.what;
  }
}

}  // namespace
}  // namespace kovran
