// The map of the four-node shell's work columns: primary ranges disjoint and inside the
// 760 columns; each reused range lies within ranges that are dead when it is used; the
// ranges live together in each stage of the stiffness phase are disjoint and inside.
#include "Element/shell4/shell4_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kovran::shell4;

template <size_t N>
void expectDisjoint(const Range (&map)[N], const char* stage) {
  std::vector<const char*> owner(kWorkColumns + 1, nullptr);
  for (const Range& r : map) {
    EXPECT_GE(r.first, 1) << stage << " " << r.name;
    EXPECT_LE(r.last(), kWorkColumns) << stage << " " << r.name;
    for (int32_t c = std::max(r.first, 1); c <= std::min(r.last(), kWorkColumns); ++c) {
      EXPECT_EQ(owner[size_t(c)], nullptr) << stage << " " << r.name << " overlaps " << owner[size_t(c)] << " at " << c;
      owner[size_t(c)] = r.name;
    }
  }
}

TEST(Shell4Layout, StiffnessStagesAreDisjointAndInside) {
  expectDisjoint(kStiffnessStressStage, "stress stiffness");
  expectDisjoint(kStiffnessMaterialStage, "material stiffness");
  expectDisjoint(kStiffnessTransformStage, "transformation");
  // The operators of BOPER4 come over the second derivatives, the matrix rows over all.
  EXPECT_EQ(kWorkStrainSecondMid.first, kWorkPointBOpMid.first);
  EXPECT_EQ(kWorkMatrixRows.first, 1);
  EXPECT_EQ(pairColumn(4, 3, 4, 4), kWorkStrainSecondMid.width);
  EXPECT_EQ(packedEntry(24, 24), 300);
  EXPECT_EQ(fullEntry(24, 24, 24), 576);
}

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
