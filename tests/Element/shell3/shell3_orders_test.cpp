// PRMV21, PRMK21, PRMI21 and CPYD36: where each value goes, rows past the block kept.
#include <gtest/gtest.h>

#include <vector>

#include "Element/shell3/shell3_orders.h"

namespace kovran {
namespace {

constexpr int32_t kLd = 4;
double at(const std::vector<double>& a, int32_t e, int32_t c) { return a[size_t(e - 1) + kLd * size_t(c - 1)]; }
// Value c of element e: 1000 e + c.
std::vector<double> numbered(int32_t cols) {
  std::vector<double> a(size_t(kLd) * size_t(cols));
  for (int32_t c = 1; c <= cols; ++c)
    for (int32_t e = 1; e <= kLd; ++e) a[size_t(e - 1) + kLd * size_t(c - 1)] = 1000.0 * e + c;
  return a;
}

TEST(Shell3Orders, ElementVectors) {
  const std::vector<double> fc = numbered(21);
  std::vector<double> fe(size_t(kLd) * 21, -1.0);
  PRMV21(fc.data(), fe.data(), kLd, 3);
  // Extra values (corner positions 7, 14, 21) to 4, 8, 12; corner 1's upper point to 13-15.
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{7, 4}, {14, 8}, {21, 12}, {4, 13}, {5, 14}, {6, 15}, {1, 1}, {20, 21}})
    EXPECT_EQ(at(fe, 2, to), 2000.0 + from) << from;
  for (int32_t j = 1; j <= 21; ++j) {
    EXPECT_EQ(at(fe, 3, j), 3000.0 + kP21[j - 1]);
    EXPECT_EQ(at(fe, 4, j), -1.0);
  }
}

TEST(Shell3Orders, ElementMatricesPacked) {
  // KC entry (r, s) of element e (column r + 21(s - 1)) holds 1000 e + r + 21(s - 1).
  const std::vector<double> kc = numbered(441);
  std::vector<double> ke(size_t(kLd) * 231, -1.0);
  PRMK21(kc.data(), ke.data(), kLd, 2);
  auto entry = [](int r, int s) { return 1000.0 + r + 21 * (s - 1); };
  EXPECT_EQ(at(ke, 1, 1), entry(1, 1));
  EXPECT_EQ(at(ke, 1, 2), entry(1, 2));
  EXPECT_EQ(at(ke, 1, 3), entry(2, 2));
  EXPECT_EQ(at(ke, 1, 7), entry(1, 7));
  EXPECT_EQ(at(ke, 1, 10), entry(7, 7));
  EXPECT_EQ(at(ke, 1, 231), entry(20, 20));
  for (int32_t m = 1; m <= 231; ++m) EXPECT_EQ(at(ke, 3, m), -1.0);
}

TEST(Shell3Orders, CoordinatesToCornerOrderAndTangentCopies) {
  const std::vector<double> coord = numbered(18), curv = numbered(21);
  std::vector<double> xr(size_t(kLd) * 18, -1.0), xc(size_t(kLd) * 21, -1.0);
  PRMI21(xr.data(), coord.data(), kLd, xc.data(), curv.data(), 0);
  for (double v : xr) EXPECT_EQ(v, -1.0);
  PRMI21(xr.data(), coord.data(), kLd, xc.data(), curv.data(), 2);
  // Corner 2: lower point x, y, z = nodes 2's columns 2, 8, 14; its extra value slot 20.
  EXPECT_EQ(at(xr, 1, 7), 1002.0);
  EXPECT_EQ(at(xr, 1, 8), 1008.0);
  EXPECT_EQ(at(xc, 2, 14), 2020.0);
  EXPECT_EQ(at(xc, 2, 7), 2019.0);
  EXPECT_EQ(at(xc, 3, 1), -1.0);
  const std::vector<double> src = numbered(108);
  std::vector<double> dst(size_t(kLd) * 108, -1.0);
  CPYD36(dst.data(), src.data(), kLd, 3, 2);
  for (int32_t c = 1; c <= 108; ++c) {
    EXPECT_EQ(at(dst, 3, c), c <= 72 ? 3000.0 + c : -1.0) << c;
    EXPECT_EQ(at(dst, 4, c), -1.0);
  }
  CPYD36(dst.data(), src.data(), kLd, 3, 0);
}

}  // namespace
}  // namespace kovran
