// Thickness points of a shell block: z(k, t) of each element's thickness is what GAUINT or
// SIMINT give for that thickness, bit for bit, so a block of one thickness keeps its rule.
#include "Element/shell_common/thickness_points.h"

#include <gtest/gtest.h>

#include "Element/shell_common/face_nodes.h"
#include "Model/through_thickness.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"

using namespace kovran;

TEST(ThicknessPoints, EveryThicknessGetsTheBitsOfItsRule) {
  DataBaseSetup s;
  startupDataBase(s);
  for (int simpson = 0; simpson <= 1; ++simpson)
    for (int32_t n = simpson ? 3 : 1; n <= (simpson ? 21 : 10); n += simpson ? 2 : 1) {
      EXPECT_EQ(layerRuleFault(n, simpson), 0);
      const ThicknessPoints p = thicknessPoints(n, simpson);
      ASSERT_EQ(p.n, n);
      for (double t : {1.0, 0.1, 0.7345, 3e-3}) {
        double z[kMaxShellLayers], w[kMaxShellLayers];
        int32_t m = n;
        if (simpson)
          SIMINT(n, t, z, w);
        else
          GAUINT(m, t, z, w);
        for (int32_t k = 1; k <= n; ++k) {
          EXPECT_EQ(p.z(k, t), z[k - 1]) << simpson << " " << n << " " << k << " " << t;
          EXPECT_EQ(p.w[k - 1], w[k - 1]);
        }
      }
    }
  for (auto [n, simpson] : {std::pair{0, 0}, {11, 0}, {2, 1}, {4, 1}, {23, 1}}) EXPECT_EQ(layerRuleFault(n, simpson), n);
}

// The face-node pair and its transpose: the forces are the derivatives of the split.
TEST(FaceNodes, PairForcesAreTheTransposeOfTheSplit) {
  const double low[3] = {1, 2, 3}, high[3] = {1.5, 2.25, 3.5}, invT = 1 / 0.5;
  double r[3], d[3];
  splitPair(low, high, invT, r, d);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(r[c], (low[c] + high[c]) / 2);
    EXPECT_EQ(d[c], (high[c] - low[c]) * 2);
  }
  const double F[3] = {4, -2, 1}, G[3] = {0.5, 0.25, -1};
  double fl[3], fh[3];
  pairForces(F, G, invT, fl, fh);
  // F . dr + G . dd = fl . dlow + fh . dhigh for any face-node motion.
  const double dl[3] = {0.3, -0.7, 0.2}, dh[3] = {-0.1, 0.4, 0.9};
  double lhs = 0, rhs = 0;
  for (int c = 0; c < 3; ++c) {
    lhs += F[c] * (dl[c] + dh[c]) / 2 + G[c] * (dh[c] - dl[c]) * invT;
    rhs += fl[c] * dl[c] + fh[c] * dh[c];
  }
  EXPECT_NEAR(lhs, rhs, 1e-14);
}
