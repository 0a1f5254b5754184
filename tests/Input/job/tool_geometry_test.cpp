// Tool facets: reading of the facet lines and their checks, the split of the
// quadrilaterals, the unsplit facet table and the comparison with earlier tools.
#include "Input/job/tool_geometry.h"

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

constexpr IntVar NASSET = vars::intVar("SETINFO:NASSET");
constexpr IntVar NAPAT = vars::intVar("GLSTEUR:NAPAT");
constexpr IntVar NAPATV = vars::intVar("GLSTEUR:NAPATV");
const arrays::IntArray TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")};
const arrays::IntArray TOLOIN{arrays::arrayAt("SETINFO:TOLOIN")};

// Points 1-4 a unit square, 5-8 a quadrilateral whose diagonal 6-8 is the longer one.
const double kPoints[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {2, 0, 0}, {5, 0, 0}, {4, 1, 0}, {2, 1, 0}};

class ToolGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshDataFields(40000);
    RDAFL(1, rfld::ToolPointCoords, 8, 3);
    for (int p = 0; p < 8; ++p)
      for (int c = 0; c < 3; ++c) realField(rfld::ToolPointCoords)(p + 1, c + 1) = kPoints[p][c];
  }
  // Facets as read into ToolFacetI60, split, then the unsplit table of one tool.
  void splitOneTool(const std::vector<std::vector<int>>& facets, int extra) {
    const int ne = int(facets.size());
    IDAFL(0, ifld::ToolFacetI60, ne, 4);
    for (int j = 0; j < ne; ++j)
      for (int k = 0; k < 4; ++k) intField(ifld::ToolFacetI60)(j + 1, k + 1) = facets[size_t(j)][size_t(k)];
    std::vector<int32_t> numbers(static_cast<size_t>(ne));
    for (int j = 0; j < ne; ++j) numbers[size_t(j)] = j + 1;
    NAPAT = 0;
    if (extra == 0)
      KOPRIG(ne, numbers);
    else
      VINIRIG(ne, extra, numbers);
    NASSET = 1;
    NAPAT = ne + extra;
    NAPATV = extra;
    TOSOLO(1, 1) = 1;
    TOSOLO(1, 2) = 8;
    TOSOLO(1, 3) = 1;
    TOSOLO(1, 4) = ne + extra;
    SETI61();
  }
  std::vector<int> row(int r) const {
    const FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
    return {f(r, 1), f(r, 2), f(r, 3), intField(ifld::FieldI101)(r)};
  }
  CardInput in{"t52"};
};

TEST_F(ToolGeometry, QuadrilateralsSplitAlongTheShorterDiagonal) {
  splitOneTool({{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 5, 0}}, 2);
  EXPECT_EQ(row(1), (std::vector<int>{2, 3, 4, 2}));  // equal diagonals: along P2-P4
  EXPECT_EQ(row(2), (std::vector<int>{4, 1, 2, -4}));
  EXPECT_EQ(row(3), (std::vector<int>{5, 6, 7, 1}));
  EXPECT_EQ(row(4), (std::vector<int>{7, 8, 5, -3}));
  EXPECT_EQ(row(5), (std::vector<int>{1, 2, 5, 0}));
  EXPECT_EQ(intField(ifld::FieldI110)(2), 1);  // both halves carry the facet's number
  EXPECT_EQ(TOLOIN(1, 1), 1);
  EXPECT_EQ(TOLOIN(1, 2), 3);
  const FieldView<int32_t> unsplit = intField(ifld::ToolFacetI60);
  ASSERT_EQ(unsplit.rows(), 3);
  const int expected[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 5, 0}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(unsplit(r + 1, k + 1), expected[r][k]) << r << k;
}

TEST_F(ToolGeometry, TrianglesOnlyReleaseTheUnsplitTable) {
  splitOneTool({{1, 2, 3, 0}, {1, 3, 4, 0}}, 0);
  EXPECT_EQ(row(2), (std::vector<int>{1, 3, 4, 0}));
  EXPECT_EQ(intField(ifld::ToolFacetI60).size(), 1);
  EXPECT_EQ(intField(ifld::TrimI106)(2, 1), 2);
  EXPECT_EQ(intField(ifld::TrimI106)(2, 2), 2);
}

TEST_F(ToolGeometry, FacetLines) {
  in.read(
      "    1    2    1    2    3    4\n"
      "    2    2    5    6    7    5\n"  // fourth point on the first: a triangle
      "1, 2, 1, 2\n3, 4\n");           // a listed facet may run over two lines
  IDAFL(0, ifld::ToolFacetI60, 2, 4);
  int32_t extra = -1;
  std::vector<int32_t> numbers;
  RINZRIG(2, extra, 10, 8, true, "PUNCH", numbers);
  EXPECT_EQ(extra, 1);
  const FieldView<int32_t> f = intField(ifld::ToolFacetI60);
  EXPECT_EQ(f(1, 1), 11);  // local point + points of the earlier tools
  EXPECT_EQ(f(1, 4), 14);
  EXPECT_EQ(f(2, 3), 17);
  EXPECT_EQ(f(2, 4), 0);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2}));
  RINZRIG(1, extra, 0, 8, false, "PUNCH", numbers);
  EXPECT_EQ(extra, 1);
  EXPECT_EQ(f(1, 4), 4);
}

TEST_F(ToolGeometry, FacetLineErrors) {
  struct Case {
    const char* lines;
    bool formatted;
    int error;
  };
  const Case cases[] = {
      {"    1    3    1    2    3    4\n", true, 39},   // no such facet type
      {"1, 5, 1, 2, 3\n", false, 39},
      {"    2    1    1    2    3\n", true, 38},        // numbers run 1, 2, 3 ...
      {"    1    1    1    2    3    4\n", true, 39},   // a triangle with a fourth point
      {"    1    1    1    2    9\n", true, 16},        // point 9 of a tool of 8 points
      {"    1    2    1    2    3    0\n", true, 16},
      {"", false, 1},
  };
  for (const Case& c : cases) {
    CardInput input("t52err");
    test::freshDataFields(40000);
    input.read(c.lines);
    IDAFL(0, ifld::ToolFacetI60, 1, 4);
    EXPECT_EQ(test::stopStatusOf([&] {
                int32_t extra = 0;
                std::vector<int32_t> numbers;
                RINZRIG(1, extra, 0, 8, c.formatted, "PUNCH", numbers);
              }),
              6)
        << c.lines;
    EXPECT_EQ(test::errorNumber(input.messages()), c.error) << c.lines << input.messages();
  }
}

TEST_F(ToolGeometry, ComparisonWithEarlierTools) {
  splitOneTool({{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 5, 0}}, 2);
  RDAFL(1, rfld::PointR65, 8, 3);
  SavedTools old;
  old.sets = 1;
  old.tosolo.assign(750, 0);
  for (int c = 1; c <= 5; ++c) old.tosolo[size_t((c - 1) * 150)] = TOSOLO(1, c);
  old.facetRows = 5;
  old.points = 8;
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 5; ++r) old.facets.push_back(intField(ifld::ToolFacetNodes)(r, c));
  for (int c = 0; c < 3; ++c)
    for (int p = 0; p < 8; ++p) {
      old.asRead.push_back(kPoints[p][c]);
      realField(rfld::PointR65)(p + 1, c + 1) = kPoints[p][c];
    }
  EXPECT_EQ(VGLRIG(1, old), 1);
  realField(rfld::PointR65)(7, 2) += 0.9e-6;
  EXPECT_EQ(VGLRIG(1, old), 1);
  realField(rfld::PointR65)(7, 2) += 1.1e-6;  // 2e-6 off
  EXPECT_EQ(VGLRIG(1, old), 0);
  realField(rfld::PointR65)(7, 2) = kPoints[6][1];
  intField(ifld::ToolFacetNodes)(5, 3) = 6;  // another facet
  EXPECT_EQ(VGLRIG(1, old), 0);
}

}  // namespace
}  // namespace kovran
