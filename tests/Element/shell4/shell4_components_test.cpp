#include "Element/shell4/shell4_components.h"

#include <gtest/gtest.h>

#include <set>

using namespace kovran::shell4;

TEST(Shell4Components, OrdersAndSlots) {
  EXPECT_EQ(k11, 1);
  EXPECT_EQ(k22, 2);
  EXPECT_EQ(k33, 3);
  EXPECT_EQ(k12, 4);
  EXPECT_EQ(f11, 1);
  EXPECT_EQ(f22, 2);
  EXPECT_EQ(f33, 3);
  EXPECT_EQ(f12, 4);
  EXPECT_EQ(f21, 5);
  EXPECT_EQ(m11, 1);
  EXPECT_EQ(m21, 2);
  EXPECT_EQ(m12, 3);
  EXPECT_EQ(m22, 4);
  EXPECT_EQ(m33, 5);
  // 4x4 column by column, 5x5 column by column with the right-hand side after it: each
  // slot once.
  std::set<int> s4, s5;
  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 4; ++r) s4.insert(mat4(r, c));
  for (int c = 1; c <= 5; ++c)
    for (int r = 1; r <= 5; ++r) s5.insert(jac5(r, c));
  for (int r = 1; r <= 5; ++r) s5.insert(rhs5(r));
  EXPECT_EQ(s4.size(), 16u);
  EXPECT_EQ(*s4.begin(), 1);
  EXPECT_EQ(*s4.rbegin(), 16);
  EXPECT_EQ(s5.size(), 30u);
  EXPECT_EQ(*s5.begin(), 1);
  EXPECT_EQ(*s5.rbegin(), 30);
  EXPECT_EQ(mat4(2, 1), 2);
  EXPECT_EQ(mat4(1, 2), 5);
  EXPECT_EQ(jac5(5, 1), 5);
  EXPECT_EQ(jac5(1, 5), 21);
  EXPECT_EQ(rhs5(1), 26);
  EXPECT_EQ(kRecF, 5);
  EXPECT_EQ(kRecEps, 10);
  EXPECT_EQ(kRecAlpha, 11);
  EXPECT_EQ(kModel2Columns, 14);
}
