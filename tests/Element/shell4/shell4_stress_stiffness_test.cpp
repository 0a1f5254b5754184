// GSTIF4: the stress stiffness of a thickness point from the stresses and the second strain
// derivatives; every 3 x 3 node block a multiple of the identity.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Element/shell4/shell4_geometry.h"
#include "Element/shell4/shell4_stiffness_kernels.h"
#include "datamanagement/startup_variables.h"
#include "support/shell_mesh.h"

using namespace kovran;
using namespace kovran::shell4;
using test::ShellBlock;

namespace {

constexpr int32_t LD = 6, NB = 4;
constexpr double kWLayer = 0.25;

class Shell4StressStiffness : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    tb = shell4Tables();
    setIstop(false);
  }
  // Random second derivatives, weights, z and thickness; stresses by STRESS(g, k).
  template <class F>
  void fill(ShellBlock& b, std::mt19937& rng, F stress) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int32_t e = 1; e <= LD; ++e) {
      for (int32_t c = kWorkStrainSecondMid.first; c <= kWorkStrainSecondBend.last(); ++c) b.work(e, c) = u(rng);
      b.work(e, kWorkLayerZ.first) = 0.1 * u(rng);
      for (int g = 1; g <= 4; ++g)
        for (int k = 1; k <= 4; ++k) b.work(e, kWorkPointStress.first + 4 * (g - 1) + k - 1) = stress(g, k) * (1 + u(rng));
    }
    for (int32_t e = 1; e <= NB; ++e) {
      b.output(e, kOutRefThickness.first) = 0.8 + 0.1 * e;
      for (int g = 0; g < 4; ++g) b.output(e, kOutPointWeights.first + g) = 0.3 + 0.05 * g * e;
    }
  }
  void run(ShellBlock& b) {
    GSTIF4(MatrixView{b.ke.data(), LD, 24}, OutputView{b.out.data(), NB}, NB, WorkView{b.wk.data(), LD},
           kStiffnessStress, kWLayer, tb);
  }
  Tables tb;
};

double D(ShellBlock& b, int32_t e, bool bend, int g, int s, int a, int bb) {
  return b.work(e, (bend ? kWorkStrainSecondBend.first : kWorkStrainSecondMid.first) - 1 + pairColumn(g, s, a, bb));
}

TEST_F(Shell4StressStiffness, FirstComponentsCopiesAndUntouchedEntries) {
  std::mt19937 rng(103);
  ShellBlock b(LD, NB);
  fill(b, rng, [](int, int) { return 50.0; });
  for (double& v : b.ke) v = 7.0;
  run(b);
  for (int32_t e = 1; e <= NB; ++e) {
    const double t = b.output(e, kOutRefThickness.first), z = b.work(e, kWorkLayerZ.first);
    auto s = [&](int g, int k) { return b.work(e, kWorkPointStress.first + 4 * (g - 1) + k - 1); };
    for (int a = 1; a <= 4; ++a)
      for (int bb = 1; bb <= 4; ++bb) {
        double mem = 0, ben = 0, tns = 0;
        for (int g = 1; g <= 4; ++g) {
          const double dV = t * kWLayer * b.output(e, kOutPointWeights.first + g - 1);
          for (int bend = 0; bend < 2; ++bend) {
            const double P = s(g, 1) * D(b, e, bend, g, 1, a, bb) + s(g, 2) * D(b, e, bend, g, 2, a, bb) +
                             2 * s(g, 4) * D(b, e, bend, g, 3, a, bb);
            (bend ? ben : mem) += dV * P;
          }
          tns += tb.hs1s2[bb - 1 + 4 * (g - 1)] * tb.hs1s2[a - 1 + 4 * (g - 1)] * dV * s(g, 3);
        }
        const int32_t ra = cornerForce(a, 1, false), rb = cornerForce(bb, 1, false);
        const int32_t da = cornerForce(a, 1, true), db = cornerForce(bb, 1, true);
        EXPECT_NEAR(b.stiff(e, ra, rb) - 7.0, mem, 1e-12) << a << bb;
        EXPECT_NEAR(b.stiff(e, ra, db) - 7.0, z * ben, 1e-12) << a << bb;
        EXPECT_NEAR(b.stiff(e, da, db) - 7.0, tns, 1e-12) << a << bb;
        EXPECT_EQ(b.stiff(e, ra, db), b.stiff(e, db, ra)) << a << bb;
      }
    // Copies along the diagonals of the node blocks; nothing else written.
    for (int32_t r = 1; r <= 24; ++r)
      for (int32_t c = 1; c <= 24; ++c) {
        const int32_t pr = (r - 1) % 3, pc = (c - 1) % 3;
        if (pr != pc)
          ASSERT_EQ(b.stiff(e, r, c), 7.0) << r << " " << c;
        else if (pr > 0)
          ASSERT_EQ(b.stiff(e, r, c), b.stiff(e, r - pr, c - pr)) << r << " " << c;
      }
    EXPECT_EQ(b.stiff(e, 2, 2), b.stiff(e, 1, 1));
    EXPECT_EQ(b.stiff(e, 3, 3), b.stiff(e, 1, 1));
  }
  for (int32_t r = 1; r <= 24; ++r)
    for (int32_t c = 1; c <= 24; ++c) ASSERT_EQ(b.stiff(NB + 1, r, c), 7.0);
  for (int g = 0; g < 4; ++g) EXPECT_EQ(b.work(NB + 1, kWorkPointVolume.first + g), 0.0);
}

TEST_F(Shell4StressStiffness, ThicknessStressAloneChangesOnlyTheFibreBlock) {
  std::mt19937 rng(33);
  ShellBlock b(LD, NB);
  fill(b, rng, [](int, int k) { return k == 3 ? 80.0 : 0.0; });
  run(b);
  for (int32_t e = 1; e <= NB; ++e)
    for (int32_t r = 1; r <= 24; ++r)
      for (int32_t c = 1; c <= 24; ++c) {
        const bool fibres = (r - 1) % 6 >= 3 && (c - 1) % 6 >= 3 && (r - 1) % 3 == (c - 1) % 3;
        if (fibres)
          EXPECT_GT(std::fabs(b.stiff(e, r, c)), 0.0) << r << " " << c;
        else
          ASSERT_EQ(b.stiff(e, r, c), 0.0) << r << " " << c;
      }
}

TEST_F(Shell4StressStiffness, MidSurfacePointAddsNoBendingTerm) {
  std::mt19937 rng(5);
  ShellBlock b(LD, NB);
  fill(b, rng, [](int, int k) { return k == 3 ? 0.0 : 30.0; });
  for (int32_t e = 1; e <= LD; ++e) b.work(e, kWorkLayerZ.first) = 0.0;
  run(b);
  for (int32_t e = 1; e <= NB; ++e)
    for (int32_t r = 1; r <= 24; ++r)
      for (int32_t c = 1; c <= 24; ++c)
        if ((r - 1) % 6 >= 3 || (c - 1) % 6 >= 3) ASSERT_EQ(b.stiff(e, r, c), 0.0) << r << " " << c;
}

}  // namespace
