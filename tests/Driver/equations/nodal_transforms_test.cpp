// Nodal transformations: forward and transposed turns are inverse, only flagged nodes
// (node frames) or referencing nodes (boundary-condition frames) turn, the copy form
// leaves its source alone.
#include "Driver/equations/nodal_transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

namespace kovran::test {
namespace {

class NodalTransforms : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    freshDataFields(20000);
    vars::intVar("GLSTEUR:NAKKN").set(3);
    IDAFL(2, ifld::NodeDofStart, 4, 1);
    for (int32_t t = 1; t <= 4; ++t) intField(ifld::NodeDofStart)(t) = 3 * (t - 1);
    IDAFL(2, ifld::NodeI50, 3, 1);
    IDAFL(2, ifld::NodeI49, 3, 1);
    RDAFL(2, rfld::NodeFrames, 3, 9);
    RDAFL(2, rfld::FieldR49, 2, 9);
    // A turn by 30 degrees about z: axes (c, s, 0), (-s, c, 0), (0, 0, 1).
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    const double axes[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    for (int k = 1; k <= 9; ++k) {
      realField(rfld::NodeFrames)(2, k) = axes[k - 1];
      realField(rfld::FieldR49)(2, k) = axes[k - 1];
    }
  }
  std::vector<double> v{1, 2, 3, 1, 0, 5, 7, 8, 9};
};

TEST_F(NodalTransforms, NodeFramesTurnFlaggedNodesOnlyAndTurnBack) {
  intField(ifld::NodeI50)(2) = 1;
  std::vector<double> w = v;
  KTRAF2(w.data(), 9);
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  EXPECT_NEAR(w[3], c, 1e-15);
  EXPECT_NEAR(w[4], -s, 1e-15);
  EXPECT_EQ(w[5], 5.0);
  for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(w[i], v[i]);
  KTRAT2(w.data(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(w[i], v[i], 1e-15);
  // The copy form turns the copy.
  std::vector<double> d(9, 0.0);
  KTRAF1(v.data(), 9, d.data());
  EXPECT_NEAR(d[4], -s, 1e-15);
  EXPECT_EQ(v[4], 0.0);
}

TEST_F(NodalTransforms, BoundaryConditionFramesFollowTheNodeReference) {
  intField(ifld::NodeI49)(3) = 2;  // node 3 uses transformation 2
  std::vector<double> w = v;
  KTRAF3(w.data(), 9);
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  EXPECT_NEAR(w[6], c * 7 + s * 8, 1e-14);
  EXPECT_NEAR(w[7], -s * 7 + c * 8, 1e-14);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w[i], v[i]);
  KTRAT3(w.data(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(w[i], v[i], 1e-14);
}

}  // namespace
}  // namespace kovran::test
