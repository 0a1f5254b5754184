// Pressure loads of nodes on the tools: along the normal of one patch, across the edge
// of two, unchanged for parallel normals or no patch, the blank-holder patch.
#include "Driver/constraints/pressure_direction.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

namespace kovran::test {
namespace {

using Vec = std::array<double, 3>;

constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN");
constexpr IntVar IFKB = vars::intVar("WERKZEUG:IFKB");

class PressureDirection : public ::testing::Test {
 protected:
  static constexpr int32_t kNodes = 6;
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(20000);
    NAKKN = kNodes;
    IFKB = 0;
    IDAFL(0, ifld::NodeDofStart, kNodes + 1, 1);
    IDAFL(0, ifld::NodeContactFaces, kNodes, 2);
    IDAFL(0, ifld::NodeI69, kNodes, 1);
    RDAFL(0, rfld::DofPressureLoad, 3 * kNodes, 1);
    RDAFL(0, rfld::FieldR62, 4 * 4, 4);
    for (int32_t n = 1; n <= kNodes + 1; ++n) intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
    for (int32_t& v : intField(ifld::NodeContactFaces).span()) v = 0;
    for (int32_t& v : intField(ifld::NodeI69).span()) v = 0;
    for (double& v : realField(rfld::FieldR62).span()) v = 0.0;
    // Patch normals: 1 up, 2 tilted by 60 degrees about x, 3 parallel to 1, 4 along x.
    const double s = std::sqrt(3.0) / 2.0;
    normal(1, {0, 0, 1});
    normal(2, {0, s, 0.5});
    normal(3, {0, 0, 1});
    normal(4, {1, 0, 0});
    for (int32_t n = 1; n <= kNodes; ++n) load(n, {1.0, 2.0, 3.0});
  }
  static void normal(int32_t p, const Vec& n) {
    for (int c = 1; c <= 3; ++c) realField(rfld::FieldR62)(p, c) = n[size_t(c - 1)];
  }
  static void load(int32_t n, const Vec& p) {
    for (int c = 0; c < 3; ++c) realField(rfld::DofPressureLoad)(3 * (n - 1) + 1 + c) = p[size_t(c)];
  }
  static Vec load(int32_t n) {
    Vec p{};
    for (int c = 0; c < 3; ++c) p[size_t(c)] = realField(rfld::DofPressureLoad)(3 * (n - 1) + 1 + c);
    return p;
  }
  static void patches(int32_t n, int32_t f1, int32_t f2) {
    intField(ifld::NodeContactFaces)(n, 1) = f1;
    intField(ifld::NodeContactFaces)(n, 2) = f2;
  }
};

TEST_F(PressureDirection, OnePatchKeepsThePartAlongItsNormal) {
  patches(1, 1, 0);
  patches(2, 2, 0);
  DRKPRO();
  EXPECT_EQ(load(1), (Vec{0.0, 0.0, 3.0}));
  const double s = std::sqrt(3.0) / 2.0, pn = 2.0 * s + 1.5;
  const Vec p = load(2);
  EXPECT_NEAR(p[0], 0.0, 1e-15);
  EXPECT_NEAR(p[1], pn * s, 1e-15);
  EXPECT_NEAR(p[2], pn * 0.5, 1e-15);
  EXPECT_EQ(load(3), (Vec{1.0, 2.0, 3.0}));  // no patch
}

TEST_F(PressureDirection, TwoPatchesRemoveThePartAlongTheirEdge) {
  patches(1, 1, 2);  // edge along x
  patches(2, 1, 3);  // parallel normals
  patches(3, 1, 4);  // edge along y
  DRKPRO();
  const Vec a = load(1);
  EXPECT_NEAR(a[0], 0.0, 1e-15);
  EXPECT_EQ(a[1], 2.0);
  EXPECT_EQ(a[2], 3.0);
  EXPECT_EQ(load(2), (Vec{1.0, 2.0, 3.0}));
  const Vec c = load(3);
  EXPECT_EQ(c[0], 1.0);
  EXPECT_NEAR(c[1], 0.0, 1e-15);
  EXPECT_EQ(c[2], 3.0);
}

TEST_F(PressureDirection, TheBlankHolderPatchGivesTheDirection) {
  patches(1, 0, 0);
  patches(2, 4, 2);
  patches(3, 0, 0);
  intField(ifld::NodeI69)(1) = 4;
  intField(ifld::NodeI69)(2) = 1;
  // Without the blank holder the patch number of NodeI69 is not read.
  DRKPRO();
  EXPECT_EQ(load(1), (Vec{1.0, 2.0, 3.0}));
  for (int32_t n = 1; n <= kNodes; ++n) load(n, {1.0, 2.0, 3.0});
  IFKB = 1;
  DRKPRO();
  EXPECT_EQ(load(1), (Vec{1.0, 0.0, 0.0}));  // on no patch: the holder patch 4
  EXPECT_EQ(load(2), (Vec{1.0, 0.0, 0.0}));  // held on two: the first patch, 4
  EXPECT_EQ(load(3), (Vec{1.0, 2.0, 3.0}));
}

}  // namespace
}  // namespace kovran::test
