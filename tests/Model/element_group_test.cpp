// The element-group views: named columns at their words, 64-bit sizes, the record copy.
#include "Model/element_group.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "startup/variable_blocks.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
const arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
const arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};
constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");

class ElementGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
  }
};

// Every named read is its column of the record or the description.
TEST_F(ElementGroupTest, NamedColumnsReadTheirWords) {
  const int32_t g = 7;
  for (int32_t k = 1; k <= kGroupRecordColumns; ++k) TYPINF(g, k) = 100 + k;
  for (int32_t k = 1; k <= kGroupInfoColumns; ++k) GRPINF(g, k) = 200 + k;
  const ElementGroup grp(g);
  struct Case {
    int32_t value, column;
  };
  const Case record[] = {{grp.firstElement(), 1},    {grp.elementCount(), 2},     {grp.pointsPerLayer(), 3},
                         {grp.stateVariables(), 4},  {grp.stressComponents(), 5}, {grp.dofsPerElement(), 6},
                         {grp.vectorLength(), 7},    {grp.lastBlockCount(), 8},   {grp.blockCount(), 9},
                         {grp.realWork(), 10},       {grp.integerWork(), 11},     {grp.logicalWork(), 12},
                         {grp.layers(), 13},         {grp.outputValues(), 14},    {grp.nodes(), 15},
                         {grp.thicknessRule(), 16},  {grp.familyProperty(1), 18}, {grp.familyProperty(2), 19},
                         {grp.familyProperty(3), 20}};
  for (const Case& c : record) EXPECT_EQ(c.value, 100 + c.column) << c.column;
  const Case info[] = {{grp.type(), 1},
                       {grp.model(), 2},
                       {grp.materialSet(), 3},
                       {grp.materialClass(), 4},
                       {grp.parameterStart(), 5},
                       {grp.flowCurvePoints(), 6},
                       {grp.info(GroupInfo::FirstElementCopy), 7}};
  for (const Case& c : info) EXPECT_EQ(c.value, 200 + c.column) << c.column;
  // Writes land in the same words and nowhere else.
  grp.set(GroupCol::VectorLength, -5);
  grp.set(GroupInfo::FlowCurvePoints, -6);
  EXPECT_EQ(TYPINF(g, 7), -5);
  EXPECT_EQ(GRPINF(g, 6), -6);
  EXPECT_EQ(TYPINF(g - 1, 7), 0);
  EXPECT_EQ(TYPINF(g + 1, 7), 0);
  EXPECT_EQ(GRPINF(g + 1, 6), 0);
}

// Sizes in 64 bits, including records whose products leave the 32-bit range.
TEST_F(ElementGroupTest, SizesAndBlocks) {
  struct Case {
    int32_t points, states, components, layers, count, length;
    int64_t perElement, record, state;
    int32_t lastBlock, blocks;
  };
  constexpr int32_t big = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {4, 17, 6, 1, 100, 63, 4, 29, 116, 37, 2},  // nonlinear hexahedron, model 2
      {8, 1, 6, 1, 126, 63, 8, 13, 104, 63, 2},   // linear hexahedron, full last block
      {1, 11, 6, 5, 1, 63, 5, 23, 115, 1, 1},     // layered shell, one element
      {0, 11, 6, 5, 0, 63, 0, 23, 0, 0, 0},       // empty group
      {27, big, big, 10, 1, 1, 270, 3 * int64_t(big), 810 * int64_t(big), 1, 1},
  };
  for (const Case& c : cases) {
    const int32_t g = 3;
    TYPINF(g, 3) = c.points;
    TYPINF(g, 4) = c.states;
    TYPINF(g, 5) = c.components;
    TYPINF(g, 13) = c.layers;
    TYPINF(g, 2) = c.count;
    TYPINF(g, 7) = c.length;
    TYPINF(g, 8) = c.lastBlock;
    TYPINF(g, 9) = c.blocks;
    const ElementGroup grp(g);
    EXPECT_EQ(grp.pointsPerElement(), c.perElement);
    EXPECT_EQ(grp.pointRecordLength(), c.record);
    EXPECT_EQ(grp.stateLength(), c.state);
    EXPECT_EQ(grp.empty(), c.count == 0);
    int64_t elements = 0;
    for (int32_t b = 1; b <= grp.blockCount(); ++b) elements += grp.blockElements(b);
    EXPECT_EQ(elements, c.count);
    if (c.blocks > 0) EXPECT_EQ(grp.blockElements(c.blocks), c.lastBlock);
  }
}

// The copy the families get reads as the group it was taken from.
TEST_F(ElementGroupTest, RecordCopy) {
  for (int32_t k = 1; k <= kGroupRecordColumns; ++k) TYPINF(2, k) = 3 * k;
  const ElementGroup grp(2);
  grp.copyRecord(BLKINF);
  const GroupRecord rec(&BLKINF(1));
  for (int32_t k = 1; k <= kGroupRecordColumns; ++k) EXPECT_EQ(rec.word(k), grp.word(k)) << k;
  EXPECT_EQ(rec.stateLength(), grp.stateLength());
  EXPECT_TRUE(rec.present());
  EXPECT_FALSE(GroupRecord().present());
}

TEST_F(ElementGroupTest, GroupCountIsCut) {
  struct Case {
    int32_t nakblk, count;
  };
  for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{7, 7}, Case{100, 100}, Case{150, 100}}) {
    NAKBLK = c.nakblk;
    EXPECT_EQ(groupCount(), c.count) << c.nakblk;
  }
  EXPECT_EQ(ElementGroup::capacity(), 100);
}

TEST_F(ElementGroupTest, GroupOutsideTheTablesStops) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(test::stopStatusOf([] { ElementGroup(101).elementCount(); }), 6);
  EXPECT_EQ(test::stopStatusOf([] { ElementGroup(0).type(); }), 6);
  testing::internal::GetCapturedStdout();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("DMSAREA"), std::string::npos);
}

}  // namespace
}  // namespace kovran
