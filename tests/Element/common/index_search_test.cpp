#include "Element/common/index_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kovran;

namespace {

TEST(IndexSearch, TableOfCases) {
  const double nan = NAN;
  struct Case {
    std::vector<double> a;
    int n, inc;
    double x;
    std::vector<int> list;
    int first;
  } cases[] = {
      {{5, 5}, 0, 1, 0.0, {}, 1},
      {{5, 5}, -3, 1, 0.0, {}, 1},
      {{1, 2, 3}, 3, 1, 3.0, {}, 4},
      {{4, 0, 0}, 3, 1, 3.0, {1}, 1},
      {{1, 2, 2.5, 2, nan, 3}, 6, 1, 2.0, {3, 6}, 3},
      {{0, 9, 0, 9, 0}, 5, 2, 1.0, {}, 7},
      {{0, 9, 2, 9, 3}, 5, 2, 1.0, {3, 5}, 3},
      {{0, 9, 9, 2}, 4, 3, 1.0, {4}, 4},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> list(8, -5);
    int32_t nl = -1;
    GRLIST(c.n, c.a.data(), c.inc, c.x, list.data(), nl);
    ASSERT_EQ(nl, int(c.list.size()));
    for (size_t k = 0; k < c.list.size(); ++k) EXPECT_EQ(list[k], c.list[k]);
    EXPECT_EQ(list[c.list.size()], -5);
    EXPECT_EQ(GRFIRS(c.n, c.a.data(), c.inc, c.x), c.first);
  }
}

}  // namespace
