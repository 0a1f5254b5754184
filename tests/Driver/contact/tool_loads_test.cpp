// Tool loads from the nodal forces: the masked out-of-balance force of a node in contact
// goes to its facet's tool, the part along a second facet's normal to that facet's tool,
// a rotating tool of kind 9 sums its moment; the pressure sums divide by the node area.
#include "Driver/contact/tool_loads.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Dafeld/data_fields.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

namespace kovran::test {
namespace {

using namespace kovran::tools;

class ToolLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(20000);
    vars::intVar("GLSTEUR:NAKKN").set(3);
    vars::intVar("GLSTEUR:NSYSFR").set(9);
    vars::intVar("SETINFO:NASSET").set(2);
    IDAFL(0, ifld::NodeDofStart, 4, 1);
    IDAFL(0, ifld::NodeI5, 3, 1);
    IDAFL(0, ifld::DofI18, 9, 1);
    IDAFL(0, ifld::NodeContactFaces, 3, 2);
    IDAFL(0, ifld::PatchI67, 2, 1);
    RDAFL(0, rfld::DofR41, 9, 1);
    RDAFL(0, rfld::DofR42, 9, 1);
    RDAFL(0, rfld::FieldR62, 2, 3);
    RDAFL(0, rfld::NodeR7, 3, 1);
    RDAFL(0, rfld::NodeCoords, 3, 3);
    for (int32_t f : {ifld::NodeContactFaces, ifld::PatchI67})
      for (int32_t& v : intField(f).span()) v = 0;
    for (int32_t f : {rfld::DofR41, rfld::DofR42, rfld::FieldR62, rfld::NodeCoords})
      for (double& v : realField(f).span()) v = 0.0;
    for (int32_t n = 1; n <= 3; ++n) {
      intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
      intField(ifld::NodeI5)(n) = 3;
      realField(rfld::NodeR7)(n) = 2.0;
    }
    intField(ifld::NodeDofStart)(4) = 9;
    for (int32_t& v : intField(ifld::DofI18).span()) v = 1;
    intField(ifld::PatchI67)(1) = 1;
    intField(ifld::PatchI67)(2) = 2;
    realField(rfld::FieldR62)(1, 3) = 1.0;  // facet 1 of tool 1 faces z
    realField(rfld::FieldR62)(2, 1) = 1.0;  // facet 2 of tool 2 faces x
    const double r41[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int k = 1; k <= 9; ++k) realField(rfld::DofR41)(k) = r41[k - 1];
    realField(rfld::DofR42)(3) = 1.0;
  }
};

TEST_F(ToolLoads, NodeForcesGoToTheirTools) {
  FSTAR.set(2, 1, 99.0);  // stale values are cleared
  intField(ifld::NodeContactFaces)(1, 1) = 1;
  intField(ifld::NodeContactFaces)(2, 1) = 1;
  intField(ifld::NodeContactFaces)(2, 2) = 2;  // node 2 also on facet 2: its x part to tool 2
  intField(ifld::DofI18)(2) = 0;               // a prescribed component drops out
  WKZKRF();
  EXPECT_EQ(FSTAR.get(1, 1), 1.0 + 0.0);
  EXPECT_EQ(FSTAR.get(1, 2), 0.0 + 5.0);
  EXPECT_EQ(FSTAR.get(1, 3), 2.0 + 6.0);
  EXPECT_EQ(FSTAR.get(2, 1), 4.0);
  EXPECT_EQ(FSTAR.get(2, 2), 0.0);
  EXPECT_EQ(PSTAR.get(1, 4), 0.5);
  EXPECT_EQ(PSTAR.get(1, 7), 4.0) << "the normal parts over the node areas";
  // Node 3 is in no contact: its force belongs to no tool.
  EXPECT_EQ(FSTAR.get(1, 1) + FSTAR.get(2, 1), 5.0);
}

TEST_F(ToolLoads, AMomentToolSumsAboutItsAxis) {
  BSTAR(1) = 9;
  VSTAR.set(1, 3, 1.0);  // axis z through (1, 0, 0)
  VSTAR.set(1, 4, 1.0);
  intField(ifld::NodeContactFaces)(3, 1) = 1;
  realField(rfld::NodeCoords)(3, 1) = 3.0;  // lever (2, 0, 0); force (7, 8, 9): moment 16
  WKZKRF();
  EXPECT_EQ(FSTAR.get(1, 1), 16.0);
  EXPECT_EQ(FSTAR.get(1, 2), 0.0);
}

TEST_F(ToolLoads, PointsOfOneToolAreCopied) {
  RDAFL(0, rfld::ToolPointCoords, 4, 3);
  RDAFL(0, rfld::PointR65, 4, 3);
  for (double& v : realField(rfld::PointR65).span()) v = 0.0;
  TOSOLO(2, 1) = 3;
  TOSOLO(2, 2) = 2;
  for (int32_t r = 1; r <= 4; ++r)
    for (int c = 1; c <= 3; ++c) realField(rfld::ToolPointCoords)(r, c) = 10.0 * r + c;
  KOOUEB(realField(rfld::ToolPointCoords), realField(rfld::PointR65), 2);
  EXPECT_EQ(realField(rfld::PointR65)(2, 1), 0.0);
  EXPECT_EQ(realField(rfld::PointR65)(3, 2), 32.0);
  EXPECT_EQ(realField(rfld::PointR65)(4, 3), 43.0);
}

}  // namespace
}  // namespace kovran::test
