// The face-node triangles' layouts and views: block stride, ElemOutputData stride NEL,
// packed and full matrices, point records and the work area's geometry ranges.
#include <gtest/gtest.h>

#include <vector>

#include "Element/shell3/shell3_layout.h"

namespace kovran::shell3 {
namespace {

TEST(Shell3Layout, ViewsAddressTheirLayouts) {
  std::vector<double> a(5 * 128 * 8);
  const BlockArray<double> blk{a.data(), 128};
  EXPECT_EQ(&blk(5, 3) - a.data(), 4 + 128 * 2);
  EXPECT_EQ(blk.col(2), a.data() + 128);
  // The block's output section has the stride NEL, also in a block of MXVREL 128.
  const OutputArray<double> out{a.data(), 5};
  EXPECT_EQ(&out(5, 3) - a.data(), 4 + 5 * 2);
  EXPECT_EQ(&out(1, kOutThickness.first) - a.data(), 5 * 7);
  EXPECT_EQ(shapeDeriv(3, 2), 6);
  std::vector<double> m(128 * 24 * 24);
  const PackedMatrices<double> pk{m.data(), 128};
  EXPECT_EQ(&pk(1, 1, 1) - m.data(), 0);
  EXPECT_EQ(&pk(2, 1, 2) - m.data(), 128 * 1 + 1);
  EXPECT_EQ(&pk(1, 2, 1), &pk(1, 1, 2));
  EXPECT_EQ(&pk(1, 21, 21) - m.data(), 128 * 230);
  EXPECT_EQ(packed(1, 21), 211);
  const FullMatrices<double> fm{m.data(), 128, 24};
  EXPECT_EQ(&fm(3, 2, 5) - m.data(), 2 + 128 * (1 + 24 * 4));
}

TEST(Shell3Layout, OrdersOfTheUnknowns) {
  EXPECT_EQ(nodal(4, 1), 4);
  EXPECT_EQ(nodal(3, 3), 15);
  EXPECT_EQ(nodalExtra(2), 20);
  EXPECT_EQ(midUnknown(2, 1), 7);
  EXPECT_EQ(directorUnknown(3, 3), 18);
  EXPECT_EQ(extraUnknown(1), 19);
  EXPECT_EQ(firstFaceUnknown(2, 1), 5);
  EXPECT_EQ(faceExtraUnknown(3), 12);
  EXPECT_EQ(secondFaceUnknown(1, 1), 13);
  EXPECT_EQ(secondFaceUnknown(3, 3), 21);
}

TEST(Shell3Layout, PointRecordsFollowThePointLoop) {
  // NGAUS 3, NLAGE 5: point (K = 2, P = 1) of element 1 at 3 LP; element 2 after 15 LP.
  const int64_t lp = 22;
  EXPECT_EQ(pointRecord(1, 2, 1, 3, 5, lp), 3 * lp);
  EXPECT_EQ(pointRecord(1, 1, 3, 3, 5, lp), 2 * lp);
  EXPECT_EQ(pointRecord(2, 1, 1, 3, 5, lp), 15 * lp);
  EXPECT_EQ(pointRecord(2, 5, 3, 3, 5, lp), 29 * lp);
}

TEST(Shell3Layout, GeometryRangesAreDisjointInsideTheWorkArea) {
  for (const Range& r : kWorkGeometry) {
    EXPECT_GE(r.first, 1) << r.name;
    EXPECT_LE(r.last(), kWorkColumns) << r.name;
    for (const Range& s : kWorkGeometry)
      if (&r != &s) EXPECT_TRUE(r.last() < s.first || s.last() < r.first) << r.name << " " << s.name;
  }
  EXPECT_LE(kWorkTang.last(), kWorkColumns);
}

}  // namespace
}  // namespace kovran::shell3
