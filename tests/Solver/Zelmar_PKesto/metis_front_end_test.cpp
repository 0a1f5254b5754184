#include "Solver/Zelmar_PKesto/metis_front_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace kovran {
namespace {

// Grid graph nx * ny, 1-based, both directions of every edge.
struct Graph {
  int64_t n = 0;
  std::vector<int64_t> xadj, adj;
};

Graph grid(int nx, int ny) {
  Graph g;
  g.n = static_cast<int64_t>(nx) * ny;
  g.xadj.push_back(1);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      auto add = [&](int a, int b) { g.adj.push_back(1 + a + static_cast<int64_t>(b) * nx); };
      if (i > 0) add(i - 1, j);
      if (i + 1 < nx) add(i + 1, j);
      if (j > 0) add(i, j - 1);
      if (j + 1 < ny) add(i, j + 1);
      g.xadj.push_back(static_cast<int64_t>(g.adj.size()) + 1);
    }
  return g;
}

TEST(MetparTest, PartitionModesLeaveTheGraphUnchangedAndNumberPartsFromOne) {
  for (int64_t mode : {0, 1}) {
    Graph g = grid(12, 9);
    const Graph before = g;
    std::vector<int64_t> part(g.n, 0), w(g.n, 1);
    int64_t dummy = 0;
    ASSERT_EQ(METPAR(g.n, g.xadj.data(), g.adj.data(), w.data(), 1, 4, part.data(), &dummy, &dummy, mode),
              kMetparOk);
    EXPECT_EQ(g.xadj, before.xadj) << "mode " << mode;
    EXPECT_EQ(g.adj, before.adj) << "mode " << mode;
    std::vector<int> size(5, 0);
    for (int64_t p : part) {
      ASSERT_GE(p, 1);
      ASSERT_LE(p, 4);
      ++size[p];
    }
    for (int p = 1; p <= 4; ++p) EXPECT_GT(size[p], 0) << "mode " << mode;
  }
}

// A path of four vertices, the last one heavy, in four parts: METIS prints "***Cannot bisect
// a graph with 0 vertices!" on standard output and still returns a partition. The run's
// standard output stays clean; the program's own pending line is not lost.
TEST(MetparTest, AlmostAsManyPartsAsVerticesLeaveStandardOutputClean) {
  Graph g;
  g.n = 4;
  g.xadj = {1, 2, 4, 6, 7};
  g.adj = {2, 1, 3, 2, 4, 3};
  std::vector<int64_t> part(4, 0), w = {1, 1, 1, 1000};
  int64_t dummy = 0;
  testing::internal::CaptureStdout();
  std::fputs("before", stdout);  // buffered, not yet written
  const int32_t rc = METPAR(g.n, g.xadj.data(), g.adj.data(), w.data(), 1, 4, part.data(), &dummy, &dummy, 1);
  std::fputs(" after", stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, kMetparOk);
  EXPECT_EQ(out, "before after");
  for (int64_t p : part) {
    EXPECT_GE(p, 1);
    EXPECT_LE(p, 4);
  }
}

TEST(MetparTest, NestedDissectionGivesInversePermutationsAndLeavesGraphZeroBased) {
  Graph g = grid(10, 10);
  const Graph before = g;
  std::vector<int64_t> perm(g.n), iperm(g.n), junk(g.n, -5);  // weights must be ignored
  int64_t dummy = 0;
  ASSERT_EQ(METPAR(g.n, g.xadj.data(), g.adj.data(), junk.data(), 1, 1, &dummy, perm.data(), iperm.data(), 2),
            kMetparOk);
  std::vector<char> seen(g.n + 1, 0);
  for (int64_t k = 1; k <= g.n; ++k) {
    ASSERT_GE(perm[k - 1], 1);
    ASSERT_LE(perm[k - 1], g.n);
    EXPECT_FALSE(seen[perm[k - 1]]);
    seen[perm[k - 1]] = 1;
    EXPECT_EQ(iperm[perm[k - 1] - 1], k);
  }
  for (size_t v = 0; v < g.xadj.size(); ++v) EXPECT_EQ(g.xadj[v], before.xadj[v] - 1);
  for (size_t k = 0; k < g.adj.size(); ++k) EXPECT_EQ(g.adj[k], before.adj[k] - 1);
}

TEST(MetparTest, EdgelessGraphIsOrdered) {
  std::vector<int64_t> xadj(6, 1), perm(5), iperm(5);
  int64_t dummy = 0;
  ASSERT_EQ(METPAR(5, xadj.data(), &dummy, &dummy, 0, 1, &dummy, perm.data(), iperm.data(), 2), kMetparOk);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(iperm[perm[k] - 1], k + 1);
}

TEST(MetparTest, WeightsArePassedOnlyWhenAsked) {
  Graph g = grid(8, 8);
  std::vector<int64_t> part(g.n), w(g.n, -1);  // invalid weights: harmless without the flag
  int64_t dummy = 0;
  EXPECT_EQ(METPAR(g.n, g.xadj.data(), g.adj.data(), w.data(), 0, 2, part.data(), &dummy, &dummy, 1), kMetparOk);
  EXPECT_EQ(METPAR(g.n, g.xadj.data(), g.adj.data(), w.data(), 1, 2, part.data(), &dummy, &dummy, 1),
            kMetparBadArgument);
  // One heavy vertex: with weights its part holds few vertices.
  std::vector<int64_t> heavy(g.n, 1);
  heavy[0] = g.n;
  ASSERT_EQ(METPAR(g.n, g.xadj.data(), g.adj.data(), heavy.data(), 1, 2, part.data(), &dummy, &dummy, 1), kMetparOk);
  int64_t withHeavy = 0;
  for (int64_t p : part) withHeavy += (p == part[0]);
  EXPECT_LT(withHeavy, g.n / 4);
}

TEST(MetparTest, ValuesOutsideTheIndexTypeAreRefused) {
  const int64_t big = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  Graph g = grid(4, 4);
  std::vector<int64_t> part(g.n, 7), w(g.n, 1);
  int64_t dummy = 0;
  struct Case {
    const char* what;
    int64_t nvtxs, nparts;
    int64_t weight0, adj0;
    int64_t mode;
  } cases[] = {
      {"vertex count", big, 2, 1, 2, 1},
      {"part count", 16, big, 1, 2, 1},
      {"no part", 16, 0, 1, 2, 0},
      {"weight", 16, 2, big, 2, 1},
      {"neighbour zero", 16, 2, 1, 0, 1},
      {"neighbour above n", 16, 2, 1, 17, 2},
  };
  for (const Case& c : cases) {
    Graph h = g;
    std::vector<int64_t> wt = w;
    wt[0] = c.weight0;
    h.adj[0] = c.adj0;
    std::vector<int64_t> perm(16), iperm(16);
    EXPECT_EQ(METPAR(c.nvtxs, h.xadj.data(), h.adj.data(), wt.data(), 1, c.nparts, part.data(), perm.data(),
                     iperm.data(), c.mode),
              kMetparBadArgument)
        << c.what;
  }
  // Other modes call nothing.
  EXPECT_EQ(METPAR(g.n, g.xadj.data(), g.adj.data(), w.data(), 0, 2, part.data(), &dummy, &dummy, 3), kMetparOk);
}

TEST(MetparTest, MetisStatusIsReported) {
  Graph g = grid(5, 5);
  std::vector<int64_t> part(g.n), perm(g.n), iperm(g.n);
  int64_t dummy = 0;
  auto old = setMetparFailureHook([](int64_t) { return -3; });  // METIS_ERROR_MEMORY
  EXPECT_EQ(METPAR(g.n, g.xadj.data(), g.adj.data(), &dummy, 0, 3, part.data(), &dummy, &dummy, 1),
            kMetparMemoryError);
  EXPECT_EQ(METPAR(g.n, g.xadj.data(), g.adj.data(), &dummy, 0, 1, &dummy, perm.data(), iperm.data(), 2),
            kMetparMemoryError);
  setMetparFailureHook([](int64_t) { return -4; });
  EXPECT_EQ(METPAR(g.n, g.xadj.data(), g.adj.data(), &dummy, 0, 3, part.data(), &dummy, &dummy, 0),
            kMetparMetisError);
  setMetparFailureHook(old);
}

}  // namespace
}  // namespace kovran
