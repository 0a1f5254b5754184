// Membrane hinges: the moment law, the strip geometry, the forces of both routines and
// their agreement with the stiffness of the edge strips (central differences).
#include "Driver/assembly/membrane_hinges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Driver/assembly/hinge_strips.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

constexpr double kE = 210000.0;

// One triangle A (0,0,0), B (1,0,0), C (0.3,0.8,0); nodes 1-3, unknowns 0..8. The edge
// A-B lies on a symmetry plane and stands on a wall face with normal (0, 1, 0).
struct Hinges : ::testing::Test {
  std::vector<double> x = {0, 1, 0.3, 0, 0, 0.8, 0, 0, 0};
  std::vector<int32_t> en = {1, 2, 3};
  std::vector<int32_t> start = {0, 3, 6};
  std::vector<double> t = {0.8}, state = std::vector<double>(19, 0.0);
  std::vector<double> u = std::vector<double>(9, 0.0), du = std::vector<double>(9, 0.0);
  std::vector<double> f = std::vector<double>(9, 0.0), scratch = std::vector<double>(9, 7.0);
  std::vector<int32_t> sym = {1, 1, 1, 2, 0, 0};
  std::vector<double> faces = {0, 1, 0};  // one face, 1 x 3
  std::vector<int32_t> nodeFaces = {1, 1, 0};

  void SetUp() override {
    startupDataBase();
    vars::intVar("NAKKN").set(3), vars::intVar("NAKEL").set(1), vars::intVar("NAKSY").set(1);
    vars::intVar("MEMTYP").set(0), vars::logVar("MITSYM").set(true);
    vars::intVar("MOOKO").set(1), vars::logVar("KNTSWC").set(true);
  }
  void hinge1(int32_t mode) {
    NLAHB1(x.data(), 3, 3, en.data(), 1, 3, start.data(), 3, t.data(), state.data(), 19, du.data(), 9, u.data(),
           f.data(), sym.data(), 1, 6, scratch.data(), mode);
  }
  void hinge2(int32_t mode) {
    NLAHB2(x.data(), 3, 3, en.data(), 1, 3, start.data(), 3, t.data(), du.data(), 9, u.data(), f.data(),
           faces.data(), 1, 3, nodeFaces.data(), 3, 1, scratch.data(), mode);
  }
  Vec3 X(int n) const { return {x[size_t(n)], x[size_t(3 + n)], x[size_t(6 + n)]}; }
  Vec3 Y(int n) const { return {X(n)[0] + u[size_t(3 * n)], X(n)[1] + u[size_t(3 * n + 1)], X(n)[2] + u[size_t(3 * n + 2)]}; }
};

}  // namespace

TEST(MomentLaw, ElasticBelowTheThresholdAndNeverBelowATenth) {
  const double area = 0.4, t = 0.8, el = area * kE * t * t * t / 12;
  EXPECT_DOUBLE_EQ(stripStiffness(area, t, 0.0, 0.1), el);
  EXPECT_DOUBLE_EQ(stripStiffness(area, t, -0.001, 0.1), el);  // at the threshold: elastic
  double previous = el;
  for (double k = 0.002; k < 1e4; k *= 1.7) {
    const double s = stripStiffness(area, 0.05, k, 0.2), e = area * kE * 0.05 * 0.05 * 0.05 / 12;
    EXPECT_GE(s, e / 10) << k;
    EXPECT_LE(s, previous * (1 + 1e-12) + e) << k;
    previous = s;
  }
  // A very large curvature with a thin sheet hits the floor.
  const double thin = area * kE * 0.01 * 0.01 * 0.01 / 12;
  EXPECT_DOUBLE_EQ(stripStiffness(area, 0.01, 1e6, 0.0), thin / 10);
  // Compression (phi < 0): the strain counts as 0, the result stays finite.
  const double c = stripStiffness(area, 0.05, 5.0, -0.3);
  EXPECT_TRUE(std::isfinite(c));
  EXPECT_DOUBLE_EQ(c, stripStiffness(area, 0.05, 5.0, 0.0));
}

TEST_F(Hinges, FlatMembraneWithoutDisplacementGetsNoForce) {
  hinge1(1);
  for (double v : f) EXPECT_NEAR(v, 0.0, 1e-9);
  for (double v : scratch) EXPECT_EQ(v, 0.0);
  StripTerm s;
  ASSERT_TRUE(symmetryStrip(X(0), X(1), X(2), X(0), X(1), X(2), 0.8, 0.0, 1e-12, s));
  EXPECT_NEAR(s.kappa, 0.0, 1e-12);
  EXPECT_NEAR(s.a[0] + s.a[1] + s.a[2], 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(s.S, s.area * kE * 0.8 * 0.8 * 0.8 / 12);  // area: both triangles
  EXPECT_NEAR(s.area, 0.8, 1e-12);
}

TEST_F(Hinges, SmallCurvatureChangeUsesTheElasticStiffnessAndATranslationChangesNothing) {
  u[8] = 2e-4;  // C lifted a little: |kappa| below the threshold
  StripTerm s;
  ASSERT_TRUE(symmetryStrip(X(0), X(1), X(2), Y(0), Y(1), Y(2), 0.8, 0.0, 1e-12, s));
  EXPECT_GT(std::fabs(s.kappa), 0.0);
  EXPECT_LE(std::fabs(s.kappa), 0.001);
  EXPECT_DOUBLE_EQ(s.S, s.area * kE * 0.8 * 0.8 * 0.8 / 12);
  // Moving the whole element along d leaves kappa as it was.
  StripTerm moved;
  auto shift = [&](Vec3 p) { return Vec3{p[0] + 0.3 * s.d[0], p[1] + 0.3 * s.d[1], p[2] + 0.3 * s.d[2]}; };
  ASSERT_TRUE(symmetryStrip(X(0), X(1), X(2), shift(Y(0)), shift(Y(1)), shift(Y(2)), 0.8, 0.0, 1e-12, moved));
  EXPECT_NEAR(moved.kappa, s.kappa, 1e-12);
  // The force is S a_i d times the bracket; mode 2 adds nothing but clears the work vector.
  hinge1(1);
  double bracket = 0;
  for (int j = 0; j < 3; ++j) {
    Vec3 c = Y(j);
    bracket += s.a[j] * dot3(s.d, c) - s.a0[j] * dot3(s.d0, X(j));
  }
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(f[size_t(3 * i + r)], s.S * s.a[i] * s.d[size_t(r)] * bracket, 1e-6);
  const auto before = f;
  scratch.assign(9, 3.0);
  hinge1(2);
  EXPECT_EQ(f, before);
  for (double v : scratch) EXPECT_EQ(v, 0.0);
}

TEST_F(Hinges, ContactHingeForceIsLinearWithTheStripStiffness) {
  u = {0.01, 0.0, 0.02, 0.0, 0.01, -0.01, 0.03, 0.0, 0.05};
  StripTerm s;
  ASSERT_TRUE(wallStrip(Y(0), Y(1), Y(2), Vec3{0, 1, 0}, 0.8, 1e-12, s));
  EXPECT_NEAR(s.a[0] + s.a[1] + s.a[2], 0.0, 1e-9);
  EXPECT_NEAR(std::sqrt(dot3(s.d, s.d)), 1.0, 1e-15);
  // Central differences of the force over dU give S a_i a_j d d^T.
  const double h = 1e-4;
  for (int j = 0; j < 9; ++j) {
    std::vector<double> fp(9, 0.0), fm(9, 0.0);
    du.assign(9, 0.0);
    du[size_t(j)] = h;
    f.assign(9, 0.0), hinge2(1), fp = f;
    du[size_t(j)] = -h;
    f.assign(9, 0.0), hinge2(1), fm = f;
    for (int i = 0; i < 9; ++i) {
      const double k = s.S * s.a[i / 3] * s.a[j / 3] * s.d[size_t(i % 3)] * s.d[size_t(j % 3)];
      EXPECT_NEAR((fp[size_t(i)] - fm[size_t(i)]) / (2 * h), k, 1e-7 * std::fabs(s.S)) << i << " " << j;
    }
  }
  // Mode 2 and a single node on a face: nothing.
  f.assign(9, 0.0);
  hinge2(2);
  for (double v : f) EXPECT_EQ(v, 0.0);
  nodeFaces = {1, 0, 0};
  du.assign(9, 0.1);
  hinge2(1);
  for (double v : f) EXPECT_EQ(v, 0.0);
}

TEST_F(Hinges, DegenerateHingesAreSkipped) {
  // C on the edge line: no height.
  x = {0, 1, 0.5, 0, 0, 0, 0, 0, 0};
  du.assign(9, 0.01);
  hinge1(1);
  hinge2(1);
  for (double v : f) EXPECT_EQ(v, 0.0);
  // Two nodes at one place.
  x = {0, 0, 0.3, 0, 0, 0.8, 0, 0, 0};
  hinge1(1);
  hinge2(1);
  for (double v : f) EXPECT_EQ(v, 0.0);
}
