// Springs and damping against rigid-body motion: the spring matrices, add and take back,
// the degenerate helper vectors, the damping along the main direction, the switches.
#include "Driver/assembly/nodal_damping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Driver/assembly/assembly_driver.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

// Four nodes of three unknowns; node 4 straight above node 1.
struct RigidBody : ::testing::Test {
  std::vector<double> x = {0, 1, 0, 0, /*y*/ 0, 0, 1, 0, /*z*/ 0, 0, 0, 2};
  std::vector<int32_t> start = {0, 3, 6, 9};
  std::vector<double> w = std::vector<double>(12, 1.0);
  std::vector<double> du = {1, 2, 3, -1, 0.5, 2, 0, 0, 1, 4, -2, 1};
  std::vector<double> duPrev = {0.5, 1, 1, 0, 0, 1, 1, 1, 1, 2, 2, 2};
  std::vector<double> f = std::vector<double>(12, 0.0), scratch = std::vector<double>(12, 0.0);
  int32_t knots[2] = {1, 2};
  double n[3] = {0, 0, 1};

  void SetUp() override {
    startupDataBase();
    vars::intVar("NAKKN").set(4);
    vars::intVar("SPFLAG").set(1);
    vars::logVar("LAFLAG").set(true);
    vars::logVar("FHFLAG").set(true);
    vars::realVar("DZEIT").set(0.5);
    vars::realVar("DZEITA").set(0.25);
    for (int i = 0; i < 12; ++i) w[size_t(i)] = 1.0 + 0.1 * i;
  }
  void run(int32_t mode) {
    STBKRA(x.data(), 4, 3, start.data(), 4, w.data(), 12, duPrev.data(), du.data(), f.data(), scratch.data(), knots, n,
           mode);
  }
};

}  // namespace

TEST_F(RigidBody, AddingAndTakingBackLeavesTheForces) {
  const double dirs[][3] = {{0, 0, 1}, {0.6, 0, 0.8}, {0, 1, 0}};
  for (const auto& d : dirs) {
    n[0] = d[0], n[1] = d[1], n[2] = d[2];
    for (int i = 0; i < 12; ++i) f[size_t(i)] = 0.3 * i - 1;
    const auto before = f;
    run(1);
    EXPECT_NE(f, before);
    run(2);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(f[size_t(i)], before[size_t(i)], 1e-9);  // terms of 1e4
    for (double v : scratch) EXPECT_EQ(v, 0.0);  // the work vector is clear again
  }
}

TEST_F(RigidBody, FirstNodeIsHeldInThePlanePerpendicularToTheMainDirection) {
  for (bool shells : {true, false}) {
    double K[9];
    ASSERT_TRUE(springOfFirstNode(n, shells ? 500.0 : 10000.0, K));
    const double k = shells ? 500.0 : 10000.0;
    const double want[9] = {k, 0, 0, 0, k, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(K[i], want[i], 1e-12 * k);
    // Through STBKRA: only node 1's spring (no second node, no damping change).
    vars::logVar("ELEMTYP:SHELLS").set(shells);
    knots[1] = 0;
    duPrev = du;
    vars::realVar("DZEITA").set(0.5);  // rho 1: no change of velocity
    std::fill(f.begin(), f.end(), 0.0);
    run(1);
    EXPECT_NEAR(f[0], k * du[0], 1e-9);
    EXPECT_NEAR(f[1], k * du[1], 1e-9);
    EXPECT_NEAR(f[2], 0.0, 1e-9);
    for (int i = 3; i < 12; ++i) EXPECT_NEAR(f[size_t(i)], 0.0, 1e-12) << i;
  }
}

TEST_F(RigidBody, SecondNodeHoldsTheRotationAboutTheMainDirection) {
  double K[9];
  const double x1[3] = {0, 0, 0}, x2[3] = {1, 0, 0};
  ASSERT_TRUE(springOfSecondNode(x1, x2, n, K));  // g = e x n = (0, -1, 0)
  const double want[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(K[i], want[i], 1e-15);
}

TEST_F(RigidBody, DegenerateHelperVectorsEndTheCallBeforeTheDamping) {
  // Node 4 lies on the line through node 1 along n: the spring of node 1 only.
  knots[1] = 4;
  run(1);
  std::vector<double> firstOnly(12, 0.0);
  double K[9];
  ASSERT_TRUE(springOfFirstNode(n, 10000.0, K));
  for (int j = 0; j < 3; ++j)
    for (int l = 0; l < 3; ++l) firstOnly[size_t(j)] += K[3 * j + l] * du[size_t(l)];
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(f[size_t(i)], firstOnly[size_t(i)], 1e-9) << i;
  // Two spring nodes at one place.
  double K2[9];
  const double p[3] = {1, 1, 1}, q[3] = {1, 1, 1 + 5e-5};
  EXPECT_FALSE(springOfSecondNode(p, q, n, K2));
}

TEST_F(RigidBody, DampingAlongTheMainDirectionOfTheChangeOfVelocity) {
  vars::logVar("LAFLAG").set(false);
  n[0] = 0.6, n[1] = 0.0, n[2] = 0.8;
  run(1);
  const double c = 0.001 / 0.5, rho = 0.5 / 0.25;
  for (int m = 0; m < 4; ++m) {
    double dot = 0;
    for (int l = 0; l < 3; ++l) dot += n[l] * (du[size_t(3 * m + l)] - rho * duPrev[size_t(3 * m + l)]);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(f[size_t(3 * m + j)], n[j] * dot * c * w[size_t(3 * m)], 1e-15);
  }
  // A vanishing previous time step damps the full velocity.
  std::fill(f.begin(), f.end(), 0.0);
  vars::realVar("DZEITA").set(1e-6);
  run(1);
  double dot = 0;
  for (int l = 0; l < 3; ++l) dot += n[l] * du[size_t(l)];
  EXPECT_NEAR(f[2], n[2] * dot * c * w[0], 1e-15);
}

TEST_F(RigidBody, SwitchesAndAZeroTimeStep) {
  // SPFLAG 0: nothing, whatever the flags.
  vars::intVar("SPFLAG").set(0);
  run(1);
  for (double v : f) EXPECT_EQ(v, 0.0);
  // Neither springs nor main direction: nothing.
  vars::intVar("SPFLAG").set(1);
  vars::logVar("LAFLAG").set(false), vars::logVar("FHFLAG").set(false);
  run(1);
  for (double v : f) EXPECT_EQ(v, 0.0);
  // DZEIT 0: the damping is skipped, the springs stay, nothing is infinite.
  vars::logVar("LAFLAG").set(true), vars::logVar("FHFLAG").set(true);
  vars::realVar("DZEIT").set(0.0);
  knots[1] = 0;
  run(1);
  EXPECT_NEAR(f[0], 10000.0 * du[0], 1e-9);
  for (int i = 3; i < 12; ++i) EXPECT_EQ(f[size_t(i)], 0.0);
  std::vector<double> d(12, 1.0), g(12, 5.0);
  V3PADD(d.data(), g.data(), du.data(), w.data(), 12, 1);
  for (double v : g) EXPECT_EQ(v, 5.0);
}
