// The map of the four-node shell's work columns: primary ranges disjoint and inside the
// 760 columns; each reused range lies within ranges that are dead when it is used.
#include "Element/shell4/shell4_layout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kovran::shell4;

TEST(Shell4Layout, WorkMapIsDisjointAndInside) {
  std::vector<const char*> owner(kWorkColumns + 1, nullptr);
  for (const Range& r : kWorkMap) {
    EXPECT_GE(r.first, 1) << r.name;
    EXPECT_LE(r.last(), kWorkColumns) << r.name;
    for (int32_t c = r.first; c <= r.last(); ++c) {
      EXPECT_EQ(owner[size_t(c)], nullptr) << r.name << " overlaps " << owner[size_t(c)] << " at " << c;
      owner[size_t(c)] = r.name;
    }
  }
  const std::pair<Range, Range> reuse[] = {{kWorkCentreTangentXi, kWorkPointBOpMid},
                                           {kWorkCentreTangentEta, kWorkPointBOpMid},
                                           {kWorkNodeFibreCheck, kWorkPointBOpMid},
                                           {kWorkCauchyScratch, kWorkPointCauchyGreen},
                                           {kWorkLawWorkCleared, kWorkLawWork}};
  for (const auto& [r, host] : reuse) {
    EXPECT_GE(r.first, host.first) << r.name;
    EXPECT_LE(r.last(), host.last()) << r.name;
  }
  for (int32_t c : kLawWorkColumns) {
    EXPECT_GE(c, kWorkLawWork.first);
    EXPECT_LE(c, kWorkLawWork.last());
  }
  EXPECT_EQ(kOutCentreJacobianDet.last(), kOutputValues);
  EXPECT_EQ(opColumn(12, 4, 3), 144);
  EXPECT_EQ(thickColumn(12, 4), 48);
}
