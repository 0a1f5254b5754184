// The tool opposite the blank holder: found along the working direction, its facing
// patches coded -1, the listing lines; no tool when the die is not searched.
#include "Model/tools/opposite_tool.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

constexpr IntVar NAPAT = vars::intVar("GLSTEUR:NAPAT");
constexpr IntVar NAPNT = vars::intVar("GLSTEUR:NAPNT");
constexpr IntVar NASSET = vars::intVar("SETINFO:NASSET");
const arrays::TextArray SESNAM{arrays::arrayAt("SETINFO:SESNAM")};

// Set 1: the blank holder, a square at z = 1 facing -z, moving -z; set 2: the die, a
// square at z = 0 facing +z, fixed; set 3: a wall beside them facing +x.
class OppositeTool : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(20000);
    const std::vector<std::array<double, 3>> pts = {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1},  // holder
                                                    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},  // die
                                                    {5, 0, 0}, {5, 1, 0}, {5, 1, 1}};            // wall
    const std::vector<std::array<int32_t, 3>> tris = {{1, 2, 3}, {1, 3, 4}, {5, 6, 7}, {5, 7, 8}, {9, 10, 11}};
    NAPNT = int32_t(pts.size());
    NAPAT = int32_t(tris.size());
    NASSET = 3;
    RDAFL(0, rfld::ToolPointCoords, NAPNT.get(), 3);
    IDAFL(0, ifld::ToolFacetNodes, NAPAT.get(), 3);
    RDAFL(0, rfld::FieldR62, 4 * NAPAT.get(), 4);
    IDAFL(1, ifld::PatchI100, NAPAT.get(), 1);
    for (int32_t i = 1; i <= NAPNT.get(); ++i)
      for (int c = 1; c <= 3; ++c) realField(rfld::ToolPointCoords)(i, c) = pts[size_t(i - 1)][size_t(c - 1)];
    for (int32_t f = 1; f <= NAPAT.get(); ++f)
      for (int c = 1; c <= 3; ++c) intField(ifld::ToolFacetNodes)(f, c) = tris[size_t(f - 1)][size_t(c - 1)];
    const int32_t ranges[3][4] = {{1, 4, 1, 2}, {5, 4, 3, 2}, {9, 3, 5, 1}};
    for (int32_t s = 1; s <= 3; ++s)
      for (int32_t c = 1; c <= 4; ++c) tools::TOSOLO(s, c) = ranges[s - 1][c - 1];
    SESNAM.set(1, "HOLDER ONE");
    SESNAM.set(2, "DIE");
    SESNAM.set(3, "WALL");
    PRISMA();
    for (int32_t s = 1; s <= 3; ++s) tools::TSTAR(s) = 0;
    tools::WEGTYP(1) = 2;
    tools::VNULL.set(1, 3, -1.0);
  }
  static std::vector<int32_t> codes() {
    std::vector<int32_t> c;
    for (int32_t p = 1; p <= NAPAT.get(); ++p) c.push_back(intField(ifld::PatchI100)(p));
    return c;
  }
};

TEST_F(OppositeTool, TheDieBelowTheHolderIsFoundAndItsFacingPatchesMarked) {
  UnitFile listing(96, "list", "t.out");
  EXPECT_EQ(NHWSUC(), 2);
  EXPECT_EQ(tools::WEGTYP(2), 3);
  EXPECT_EQ(tools::WEGTYP(3), 0);
  EXPECT_EQ(codes(), (std::vector<int32_t>{0, 0, -1, -1, 0}));
  EXPECT_EQ(listing.text(),
            "\n DAS WERKZEUG : DIE\n WURDE ENTLANG DER ARBEITSRICHTUNG DES BLECHHALTERS :\n HOLDER GEFUNDEN.\n");
}

TEST_F(OppositeTool, ADieNotSearchedGivesNoTool) {
  tools::TSTAR(2) = -1;
  UnitFile listing(96, "list", "t.out");
  EXPECT_EQ(NHWSUC(), 0);
  EXPECT_EQ(tools::WEGTYP(2), 0);
  EXPECT_EQ(codes(), (std::vector<int32_t>(5, 0)));
  EXPECT_EQ(listing.text(), "\n KEIN WERKZEUG ENTLANG DER ARBEITSRICHTUNG DES BLECHHALTERS :\n HOLDER GEFUNDEN.\n");
}

TEST_F(OppositeTool, AKnownOppositeToolIsMarkedWithoutASearch) {
  tools::TSTAR(2) = -1;
  tools::WEGTYP(3) = 3;  // the wall faces no holder patch
  UnitFile listing(96, "list", "t.out");
  EXPECT_EQ(NHWSUC(), 3);
  EXPECT_EQ(codes(), (std::vector<int32_t>(5, 0)));
  tools::WEGTYP(3) = 0;
  tools::WEGTYP(2) = 3;
  EXPECT_EQ(NHWSUC(), 2);
  EXPECT_EQ(codes(), (std::vector<int32_t>{0, 0, -1, -1, 0}));
}

TEST_F(OppositeTool, AHolderNotSearchedMarksNothing) {
  tools::TSTAR(1) = -1;
  UnitFile listing(96, "list", "t.out");
  EXPECT_EQ(NHWSUC(), 2);
  EXPECT_EQ(codes(), (std::vector<int32_t>(5, 0)));
}

}  // namespace
}  // namespace kovran::test
