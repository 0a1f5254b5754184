// Face and edge keys: single keys, twins across shared faces (eight- and twenty-node
// hexahedra), independence of the local numbering, heap sorts.
#include "Driver/equations/face_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <vector>

#include "startup/variable_blocks.h"
#include "support/hex_mesh.h"

using namespace kovran;

namespace {

using Key = std::array<int32_t, 5>;

// The keys a builder writes for one element, read back as rows.
std::vector<Key> keysOf(FaceBuilder build, int32_t elem, const std::vector<int32_t>& nodes) {
  const int32_t ld = 40;
  std::vector<int32_t> t(size_t(ld) * 5, 0);
  int32_t nf = 0;
  build(nf, ld, elem, t.data(), nodes.data());
  std::vector<Key> out;
  for (int32_t r = 0; r < nf; ++r)
    out.push_back({t[r], t[ld + r], t[2 * ld + r], t[3 * ld + r], t[4 * ld + r]});
  return out;
}

bool twins(const Key& a, const Key& b) { return a[0] == b[0] && a[1] == b[2] && a[2] == b[1]; }

// Pairs (i, j) of twin keys between two elements' key lists.
std::vector<std::pair<int, int>> twinPairs(const std::vector<Key>& a, const std::vector<Key>& b) {
  std::vector<std::pair<int, int>> p;
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j)
      if (twins(a[i], b[j])) p.push_back({int(i), int(j)});
  return p;
}

// Twenty-node brick of lattice cell (i, j, k) in a (2nx+1) x (2ny+1) x (2nz+1) lattice
// whose points carry the numbers LABEL.
std::vector<int32_t> brick20(int i, int j, int k, int nx, int ny, const std::vector<int32_t>& label) {
  static constexpr int kOffsets[20][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2},
                                          {2, 0, 2}, {2, 2, 2}, {0, 2, 2}, {1, 0, 0}, {2, 1, 0},
                                          {1, 2, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1},
                                          {0, 2, 1}, {1, 0, 2}, {2, 1, 2}, {1, 2, 2}, {0, 1, 2}};
  std::vector<int32_t> n;
  for (const auto& o : kOffsets) {
    const int x = 2 * i + o[0], y = 2 * j + o[1], z = 2 * k + o[2];
    n.push_back(label[size_t(x + (2 * nx + 1) * (y + (2 * ny + 1) * z))]);
  }
  return n;
}

class FaceKeys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { startupDataBase(); }
};

TEST_F(FaceKeys, SingleKeysOfTriangleQuadrilateralAndEdges) {
  EXPECT_EQ(keysOf(FLTRI3, 9, {7, 3, 5}), (std::vector<Key>{{3, 5, 7, 0, 9}}));
  EXPECT_EQ(keysOf(FLQUA4, 4, {5, 2, 7, 9}), (std::vector<Key>{{2, 5, 9, 7, 4}, {2, 9, 7, -1, 4}}));

  const int32_t ld = 8;
  std::vector<int32_t> t(size_t(ld) * 3, 0);
  int32_t nk = 0;
  const int32_t nodes[4] = {1, 2, 3, 4};
  KAQUA4(nk, ld, 6, t.data(), nodes);
  ASSERT_EQ(nk, 4);
  const int32_t expect[4][3] = {{1, 2, 6}, {2, 3, 6}, {3, 4, 6}, {1, 4, -6}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t[size_t(c * ld + r)], expect[r][c]) << "edge " << r + 1;
}

TEST_F(FaceKeys, BuildersAndRowCountsPerTypeCode) {
  struct Case {
    const char* type;
    int32_t code;
    FaceBuilder builder;
    int32_t rows;
  };
  for (const Case& c :
       {Case{"IQSHL1", 1, FLHEX8, 12}, Case{"IHEXA1", 6, FLHEX8, 12}, Case{"ITSHL1", 4, FLPEN6, 8},
        Case{"ITETA1", 31, FLTET4, 4}, Case{"ITETA3", 33, FLTE10, 16}, Case{"IHEXA3", 43, FLHX20, 36},
        Case{"ITRIA1", 8, FLTRI3, 1}, Case{"IQUAD1", 5, FLQUA4, 2}, Case{"none", 99, nullptr, 0}}) {
    EXPECT_EQ(faceBuilderOfType(c.code), c.builder) << c.type;
    EXPECT_EQ(faceRowsOfType(c.code), c.rows) << c.type;
    if (c.builder) {
      std::vector<int32_t> nodes(20);
      std::iota(nodes.begin(), nodes.end(), 1);
      EXPECT_EQ(int32_t(keysOf(c.builder, 1, nodes).size()), c.rows) << c.type;
    }
  }
}

// Hexahedra of one mesh: the shared face's two keys match crosswise, lateral faces carry
// the negative element number, no other key has a twin.
TEST_F(FaceKeys, TwoHexahedraSharingAFaceMatchCrosswise) {
  int32_t nn = 0;
  auto el = test::hexElements(2, 1, 1, nn);
  auto a = keysOf(FLHEX8, 1, el[0]), b = keysOf(FLHEX8, 2, el[1]);
  ASSERT_EQ(a.size(), 12u);
  auto p = twinPairs(a, b);
  ASSERT_EQ(p.size(), 2u);
  for (auto [i, j] : p) {
    EXPECT_EQ(a[size_t(i)][3] == -1, b[size_t(j)][3] != -1) << "a first row pairs with b second row";
    EXPECT_EQ(a[size_t(i)][4], -1);
    EXPECT_EQ(b[size_t(j)][4], -2);
  }
  for (int r = 0; r < 12; ++r) EXPECT_EQ(a[size_t(r)][4], r < 4 ? 1 : -1) << r;
  for (const Key& k : a) EXPECT_EQ(k[0], *std::min_element(k.begin(), k.begin() + (k[3] > 0 ? 4 : 3)));
}

// Twenty-node bricks under shuffled node numbers: the shared face gives six twin
// triangles, and turning an element's local numbering leaves its key set unchanged.
TEST_F(FaceKeys, TwentyNodeBricksSplitSharedFacesAlike) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<int32_t> label(size_t(5 * 3 * 3));
    std::iota(label.begin(), label.end(), 1);
    std::shuffle(label.begin(), label.end(), rng);
    auto e1 = brick20(0, 0, 0, 2, 1, label), e2 = brick20(1, 0, 0, 2, 1, label);
    auto a = keysOf(FLHX20, 1, e1), b = keysOf(FLHX20, 2, e2);
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(twinPairs(a, b).size(), 6u) << "trial " << trial;

    // The same brick numbered from its second corner (a turn about its vertical axis).
    static constexpr int kTurn[20] = {2, 3, 4, 1, 6, 7, 8, 5, 10, 11, 12, 9, 14, 15, 16, 13, 18, 19, 20, 17};
    std::vector<int32_t> turned(20);
    for (int k = 0; k < 20; ++k) turned[size_t(k)] = e1[size_t(kTurn[k] - 1)];
    auto c = keysOf(FLHX20, 1, turned);
    std::sort(a.begin(), a.end());
    std::sort(c.begin(), c.end());
    EXPECT_EQ(a, c) << "trial " << trial;
  }
}

TEST_F(FaceKeys, TetrahedraAndWedgesShareFacesWithTwins) {
  // Two tetrahedra on the triangle (2, 3, 4): apexes 1 and 5 on opposite sides.
  auto a = keysOf(FLTET4, 1, {1, 2, 3, 4}), b = keysOf(FLTET4, 2, {5, 2, 4, 3});
  EXPECT_EQ(twinPairs(a, b).size(), 1u);
  // Two ten-node tetrahedra on the same face: four twin triangles.
  auto c = keysOf(FLTE10, 1, {1, 2, 3, 4, 11, 12, 13, 14, 15, 16}),
       d = keysOf(FLTE10, 2, {5, 2, 4, 3, 21, 15, 22, 23, 12, 16});
  EXPECT_EQ(twinPairs(c, d).size(), 4u);
  // Two wedges stacked on their triangles.
  auto w1 = keysOf(FLPEN6, 1, {1, 2, 3, 4, 5, 6}), w2 = keysOf(FLPEN6, 2, {4, 5, 6, 7, 8, 9});
  EXPECT_EQ(twinPairs(w1, w2).size(), 1u);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(w1[size_t(r)][4], r < 2 ? 1 : -1);
}

TEST_F(FaceKeys, HeapSortsCarryTheirCompanions) {
  std::mt19937 rng(3);
  for (int64_t n : {0, 1, 2, 3, 17, 200}) {
    std::vector<int32_t> k(static_cast<size_t>(n)), c2(static_cast<size_t>(n)), c3(static_cast<size_t>(n)),
        c4(static_cast<size_t>(n)), c5(static_cast<size_t>(n));
    std::vector<std::array<int32_t, 5>> rows;
    for (int64_t i = 0; i < n; ++i) {
      k[size_t(i)] = int32_t(rng() % 10);
      c2[size_t(i)] = int32_t(i);
      c3[size_t(i)] = int32_t(2 * i);
      c4[size_t(i)] = int32_t(3 * i);
      c5[size_t(i)] = k[size_t(i)] * 1000 + int32_t(i);
      rows.push_back({k[size_t(i)], c2[size_t(i)], c3[size_t(i)], c4[size_t(i)], c5[size_t(i)]});
    }
    HSORT5(k.data(), c2.data(), c3.data(), c4.data(), c5.data(), n);
    EXPECT_TRUE(std::is_sorted(k.begin(), k.end())) << n;
    std::vector<std::array<int32_t, 5>> after;
    for (int64_t i = 0; i < n; ++i)
      after.push_back({k[size_t(i)], c2[size_t(i)], c3[size_t(i)], c4[size_t(i)], c5[size_t(i)]});
    std::sort(rows.begin(), rows.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(rows, after) << n;

    std::vector<int32_t> k3 = k, a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
    std::iota(a.begin(), a.end(), 0);
    HSORT3(k3.data(), a.data(), b.data(), n);
    EXPECT_TRUE(std::is_sorted(k3.begin(), k3.end())) << "ascending input stays ascending, n = " << n;
  }
}

}  // namespace
