#include "Element/common/matrix_storage.h"

#include <gtest/gtest.h>

using namespace kovran;

// The pair (r, c), (c, r) = (X, Y) as the tangents symmetrise it.
TEST(SymmetrisedEntry, MeanSmallerEntryAndTies) {
  struct Case {
    int32_t sym;
    double x, y, upper, lower;  // the entries (r, c), r < c, and (c, r) after it
  };
  const Case cases[] = {
      {0, 3.0, -1.0, 3.0, -1.0},   // kept as they are
      {1, 3.0, -1.0, 1.0, 1.0},    // the mean
      {2, 3.0, -1.0, -1.0, -1.0},  // the smaller magnitude
      {2, -0.5, 2.0, -0.5, -0.5},
      {2, 2.0, -2.0, 2.0, 2.0},  // a tie of opposite signs: the upper entry for both
      {2, -2.0, 2.0, -2.0, -2.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(symmetrisedEntry(c.sym, c.x, c.y, true), c.upper) << c.sym << " " << c.x;
    EXPECT_EQ(symmetrisedEntry(c.sym, c.y, c.x, false), c.lower) << c.sym << " " << c.x;
  }
}
