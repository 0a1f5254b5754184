// The blank's data after a cut: the bodies' ranges, the pressure elements and their
// sets, the face list and the frames of shells.
#include "Driver/trimming/blank_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "Driver/trimming/mesh_update.h"
#include "Driver/trimming/trimming_fixture.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran::trim {
namespace {

using rez::CIntTable;
using rez::IntTable;

class BlankDataTest : public test::TrimmingTest {};

// Three bodies of 3, 2 and 4 nodes (elements 2, 2, 1); the second loses all.
TEST_F(BlankDataTest, BodiesKeepTheirOrderAndAnEmptyOneSitsBehindThoseBefore) {
  std::vector<int32_t> saved(150 * 5, 0);
  const IntTable t{saved.data(), 150, 5};
  const int32_t rows[3][4] = {{1, 3, 1, 2}, {4, 2, 3, 2}, {6, 4, 5, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) t(i + 1, j + 1) = rows[i][j];
  const std::vector<int32_t> nodeNew{1, 0, 2, 0, 0, 3, 4, 0, 5}, elemNew{1, 2, 0, 0, 3};
  renumberBodies(test::topolo(), t, 3, nodeNew, elemNew);
  const int32_t expect[3][4] = {{1, 2, 1, 2}, {2, 0, 2, 0}, {3, 3, 3, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(test::topolo()(i + 1, j + 1), expect[i][j]) << i << j;
  // The first body losing all: first 0.
  const std::vector<int32_t> none{0, 0, 0, 1, 2, 3, 4, 5, 6}, elems{0, 0, 1, 2, 3};
  renumberBodies(test::topolo(), t, 3, none, elems);
  EXPECT_EQ(test::topolo()(1, 1), 0);
  EXPECT_EQ(test::topolo()(1, 2), 0);
  EXPECT_EQ(test::topolo()(1, 3), 0);
  EXPECT_EQ(test::topolo()(2, 1), 1);
}

TEST_F(BlankDataTest, PressureElementsFollowTheirNodes) {
  // Set 1: elements 1-3, set 2: element 4, set 3: element 5. Node 3 is removed.
  const arrays::IntArray topdru{arrays::arrayAt("SETINFO:TOPDRU")};
  topdru(1, 3) = 1, topdru(1, 4) = 3, topdru(2, 3) = 4, topdru(2, 4) = 1, topdru(3, 3) = 5, topdru(3, 4) = 1;
  struct Row {
    std::array<int32_t, 4> nodes;
    const char* what;
  } rows[] = {
      {{1, 2, 4, 5}, "a quadrilateral kept"},
      {{1, 2, 3, 0}, "a triangle losing a node"},
      {{4, 5, 6, 0}, "a triangle into the quadrilateral's old row: fourth node 0"},
      {{5, 6, 4, 3}, "a quadrilateral losing its fourth node: the set loses all"},
      {{6, 5, 4, 2}, "kept in the last set"},
  };
  std::vector<int32_t> nodes(5 * 4), pairs(5 * 2, -1), inSet(5, -1);
  std::vector<double> a{1, 2, 3, 4, 5}, b{-1, -2, -3, -4, -5};
  const IntTable nt{nodes.data(), 5, 4};
  for (int p = 0; p < 5; ++p)
    for (int c = 0; c < 4; ++c) nt(p + 1, c + 1) = rows[p].nodes[size_t(c)];
  const std::vector<int32_t> nodeNew{1, 2, 0, 3, 4, 5};
  const int32_t n = AKCUTD({nt, IntTable{pairs.data(), 5, 2}, inSet, a, b}, nodeNew, topdru, 3);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(n, topdru(1, 4) + topdru(2, 4) + topdru(3, 4));
  const int32_t sets[3][2] = {{1, 2}, {3, 0}, {3, 1}};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(topdru(j + 1, 3), sets[j][0]) << j;
    EXPECT_EQ(topdru(j + 1, 4), sets[j][1]) << j;
  }
  const std::array<int32_t, 4> kept[3] = {{1, 2, 3, 4}, {3, 4, 5, 0}, {5, 4, 3, 2}};
  for (int p = 0; p < 3; ++p)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(nt(p + 1, c + 1), kept[p][size_t(c)]) << p << c;
  EXPECT_EQ((std::vector<double>{a[0], a[1], a[2]}), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ((std::vector<double>{b[0], b[1], b[2]}), (std::vector<double>{-1, -3, -5}));
  EXPECT_EQ((std::vector<int32_t>{inSet[0], inSet[1], inSet[2]}), (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ((std::vector<int32_t>{pairs[0], pairs[1], pairs[2], pairs[5], pairs[6], pairs[7]}),
            (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
}

TEST(FaceList, KeptNodesKeepTheirEntriesInOrder) {
  // Nodes 1..4 with entries (10, 11), (), (30), (40, 41, 42); nodes 1 and 3 removed.
  std::vector<int32_t> starts{1, 3, 3, 4, 7}, entries{10, 11, 30, 40, 41, 42};
  const std::vector<int32_t> old{2, 4};
  EXPECT_EQ(compactFaceList(starts, entries, old, 2), 3);
  EXPECT_EQ(starts[1], 1) << "node 1 (old 2) keeps an empty range";
  EXPECT_EQ(starts[2], 4);
  EXPECT_EQ((std::vector<int32_t>{entries[0], entries[1], entries[2]}), (std::vector<int32_t>{40, 41, 42}));
}

// Shells' frames and directors move with their nodes also without MKMITF.
TEST_F(BlankDataTest, ShellFramesMoveWithoutTheSheetNormals) {
  var::MKMITF = false;
  var::SHELLM = true;
  var::BMFLAG = false;
  const int32_t n = 4;
  RDAFL(0, rfld::NodeFrames, n, 9);
  RDAFL(0, rfld::NodeRotations, n, 9);
  RDAFL(0, rfld::NodeDirectors, n, 3);
  IDAFL(0, ifld::NodeI49, n, 1);
  IDAFL(0, ifld::NodeI50, n, 1);
  for (int32_t k = 1; k <= n; ++k) {
    for (int c = 1; c <= 9; ++c) realField(rfld::NodeRotations)(k, c) = 10 * k + c;
    for (int c = 1; c <= 3; ++c) realField(rfld::NodeDirectors)(k, c) = -10 * k - c;
    intField(ifld::NodeI50)(k) = k;
  }
  const std::vector<int32_t> nodeNew{0, 1, 0, 2}, nodeOld{2, 4};
  AKCUTL(CutMaps{nodeNew, nodeOld, {}, {}, 2, 0});
  for (int32_t k = 1; k <= 2; ++k) {
    const int32_t o = nodeOld[size_t(k - 1)];
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(realField(rfld::NodeRotations)(k, c), 10 * o + c);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(realField(rfld::NodeDirectors)(k, c), -10 * o - c);
    EXPECT_EQ(intField(ifld::NodeI50)(k), o);
  }
  var::SHELLM = false;
}

}  // namespace
}  // namespace kovran::trim
