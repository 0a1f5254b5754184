// Tool geometry written for inspection: the normal segments, the patch classes and the
// row map of a table.
#include "Driver/constraints/tool_exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

// Three points (0,0,0) (3,0,0) (0,3,0), column-major, and two patches over them.
const std::vector<double> kPoints = {0, 3, 0, 0, 0, 3, 0, 0, 0};
const std::vector<int32_t> kCorners = {1, 1, 2, 3, 3, 2};  // (1,2,3) and (1,3,2)

class ToolExports : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override {
    std::filesystem::current_path(here);
    Dms::word(hdr::AbortFlag) = 0;
  }
  TempDir dir{"smo"};
  MessageFile msg;
  std::filesystem::path here;
};

TEST_F(ToolExports, NormalSegmentsOfPointsWithAVectorAndOfEveryPatch) {
  const std::vector<double> normals = {0, 0, 0, 0, 1, -1};  // patch normals (0,0,1), (0,0,-1)
  const std::vector<double> first = {0, 0.1, 0, 0, 0, 0, 0, 0, 0}, second(9, 0.0);
  WKZNRM(normals, kCorners, 2, kPoints, 3, first, second);
  const std::string t = dir.read("smo_pnorm.t53");
  EXPECT_EQ(t.rfind("GEOMETRY OF PROJECTED LINES\nBEGIN NORMAL\nCOORDINATES\n       2\nLISTED\n", 0), 0u) << t;
  EXPECT_NE(t.find("       2  4.00000000E+00  0.00000000E+00  0.00000000E+00\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("NUNDER"), std::string::npos) << "no nonzero vector";
  EXPECT_NE(t.find("BEGIN NPATCH\nCOORDINATES\n       4\n"), std::string::npos);
  EXPECT_NE(t.find("       4  1.00000000E+00  1.00000000E+00 -1.00000000E+01\n"), std::string::npos) << t;
  EXPECT_NE(t.find("       2      39       3       4\nEND NPATCH\n"), std::string::npos) << t;
}

TEST_F(ToolExports, PatchClassesWithoutPatchesGiveNoBody) {
  WKZPKL(kCorners, 2, kPoints, 3, std::vector<int32_t>{-1, 1});
  const std::string t = dir.read("smo_patch.t52");
  EXPECT_NE(t.find("BEGIN PUNDER"), std::string::npos);
  EXPECT_EQ(t.find("PSONST"), std::string::npos);
  EXPECT_NE(t.find("BEGIN PPLANE\nCOORDINATES\n       3\n"), std::string::npos);
  EXPECT_NE(t.find("CONNECTIVITIES\n       1\nLISTED\n       1       1       1       3       2\nEND PPLANE\n"),
            std::string::npos)
      << t;
  WKZPKL({}, 0, kPoints, 3, {});
  EXPECT_EQ(dir.read("smo_patch.t52"), "GEOMETRY OF RIGID BODIES\n");
}

TEST_F(ToolExports, RefinedPatchesOfEveryToolAndNoQuadrilateralFileWithoutQuadrilaterals) {
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  const arrays::TextArray names{arrays::arrayAt("SETINFO:SESNAM")};
  names.set(1, "PUNCH");
  names.set(2, "ABCDEFGHIJKLMNOPQRSTUVWX");
  // Tool 1: points 1-3, patch 1; tool 2: points 1-3 again, patch 2. Straight edges: the
  // tangents run along the edges, so the Hermite midpoints are the edge midpoints.
  const std::vector<int32_t> tools = {1, 1, 3, 3, 1, 2, 1, 1};
  const std::vector<double> lengths = {3, 3, 3 * std::sqrt(2.0), 3 * std::sqrt(2.0), 3, 3};
  std::vector<double> tangents(36, 0.0);  // 12 rows x 3
  const double r = 1.0 / std::sqrt(2.0);
  // V1, V3 along 1-2 = +x; V2, V5 along 1-3 = +y; V4, V6 along 2-3 = (-r, r).
  const double v[6][3] = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-r, r, 0}, {0, 1, 0}, {-r, r, 0}};
  for (int32_t p = 1; p <= 2; ++p)
    for (int k = 0; k < 6; ++k)
      for (int j = 0; j < 3; ++j) tangents[size_t(j * 12 + p - 1 + 2 * k)] = v[k][j];
  const std::vector<int32_t> corners = {1, 1, 2, 2, 3, 3};
  WKZSMO(tools, 2, corners, 2, kPoints, 3, lengths, tangents, std::vector<int32_t>{0, 0});
  const std::string t = dir.read("smo_3to4.t52");
  EXPECT_EQ(t.rfind("GEOMETRY OF RIGID BODIES\nBEGIN SUB_PUNCH\nCOORDINATES\n       7\nLISTED\n", 0), 0u) << t;
  EXPECT_NE(t.find("       4  1.50000000E+00  1.50000000E+00  0.00000000E+00\n"), std::string::npos) << "m23" << t;
  EXPECT_NE(t.find("       7  1.00000000E+00  1.00000000E+00  0.00000000E+00\n"), std::string::npos) << "the centre";
  EXPECT_NE(t.find("       1       2       5       1       6       7\n"), std::string::npos) << "(m13, P1, m12, c)";
  EXPECT_NE(t.find("END SUB_PUNCH\nBEGIN SUB_\n"), std::string::npos) << "a name without a blank";
  const std::string c = dir.read("smo_ctrp.t52");
  EXPECT_NE(c.find("BEGIN SUB_PUNCH\nCOORDINATES\n       9\nLISTED\n"), std::string::npos) << c;
  EXPECT_FALSE(dir.has("smo_4to4.t52"));
}

TEST(RowMap, MappedRowsComeFromTheCopyOthersKeepTheFill) {
  // A: 3 rows x 2 columns; rows 1 <- 3, 2 not mapped, 3 <- row 7 (no such row).
  std::vector<double> a = {1, 2, 3, 10, 20, 30}, b(6, 0.0);
  const std::vector<int32_t> map = {0, 1, 0, 3, 1, 7};
  RCPMAP(a, b, 2, -1.0, map, 3, 3);
  EXPECT_EQ(b, (std::vector<double>{1, 2, 3, 10, 20, 30}));
  EXPECT_EQ(a, (std::vector<double>{3, -1, -1, 30, -1, -1}));
}

}  // namespace
}  // namespace kovran::test
