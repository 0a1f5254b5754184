// D2EPS4: the second derivatives of the shell's strains are the derivatives of BOPER4's
// operators (exact: the operators are linear in the unknowns), with the tabulated values
// of a natural-coordinate element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Element/shell4/shell4_geometry.h"
#include "Element/shell4/shell4_operators.h"
#include "Element/shell4/shell4_stiffness_kernels.h"
#include "datamanagement/startup_variables.h"
#include "support/shell_mesh.h"

using namespace kovran;
using namespace kovran::shell4;
using test::ShellBlock;

namespace {

class Shell4SecondStrains : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    tb = shell4Tables();
    setIstop(false);
  }
  void second(ShellBlock& b) {
    D2EPS4(OutputView{b.out.data(), b.nb}, b.nb, WorkView{b.wk.data(), b.ld}, kWorkCornerInverseJacobian.first,
           kWorkStrainSecondMid.first, kWorkStrainSecondBend.first, tb);
  }
  // GEOME4 and BOPER4 at z for element 1: the mid-surface and fibre operators (288 values).
  std::vector<double> operators(ShellBlock& b, double z) {
    const WorkView wk{b.wk.data(), b.ld};
    const OutputView out{b.out.data(), b.nb};
    EXPECT_FALSE(
        isTrue(GEOME4(FaceView{b.xe.data(), b.ld}, FaceView{b.u.data(), b.ld}, out, b.nb, 1, wk, kResidualGeometry, tb)));
    b.work(1, kWorkLayerZ.first) = z;
    BOPER4(out, 1, wk, kResidualOperators, tb, kWorkLayerZ.first);
    std::vector<double> v;
    for (int32_t c = kWorkPointBOpMid.first; c <= kWorkPointBOpFibre.last(); ++c) v.push_back(b.work(1, c));
    return v;
  }
  Tables tb;
};

TEST_F(Shell4SecondStrains, NaturalCoordinatesGiveTheTabulatedProducts) {
  ShellBlock b(4, 2);
  for (int32_t e = 1; e <= 2; ++e)
    for (int g = 0; g < 4; ++g) {
      const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
      b.output(e, pj) = 1, b.output(e, pj + 3) = 1;
    }
  second(b);
  const int32_t m = kWorkStrainSecondMid.first - 1;
  EXPECT_DOUBLE_EQ(b.work(2, m + pairColumn(1, 1, 1, 1)), 0.15550211698203656);
  EXPECT_DOUBLE_EQ(b.work(2, m + pairColumn(1, 1, 1, 2)), -0.15550211698203656);
  EXPECT_DOUBLE_EQ(b.work(2, m + pairColumn(1, 1, 1, 3)), -0.041666666666666664);
  // Every column sums to zero over the first node of the pair (a constant field).
  for (int32_t base : {kWorkStrainSecondMid.first, kWorkStrainSecondBend.first})
    for (int g = 1; g <= 4; ++g)
      for (int s = 1; s <= 3; ++s)
        for (int bn = 1; bn <= 4; ++bn) {
          double sum = 0.0;
          for (int a = 1; a <= 4; ++a) sum += b.work(1, base - 1 + pairColumn(g, s, a, bn));
          EXPECT_NEAR(sum, 0.0, 1e-15) << base << " " << g << " " << s << " " << bn;
        }
  // Rows past the block stay clear.
  for (int32_t c = kWorkStrainSecondMid.first; c <= kWorkStrainSecondBend.last(); ++c) ASSERT_EQ(b.work(3, c), 0.0);
}

TEST_F(Shell4SecondStrains, AreTheDerivativesOfTheOperators) {
  std::mt19937 rng(102);
  for (int trial = 0; trial < 4; ++trial) {
    ShellBlock b(3, 1, 3);
    test::flatElement(b, 1, test::convexQuad(rng, 1.3, 0.4, -0.2), 0.12, 0.3);
    ASSERT_FALSE(b.init().failed());
    std::uniform_real_distribution<double> u(-0.05, 0.05);
    for (int k = 1; k <= 8; ++k)
      for (int c = 1; c <= 3; ++c) b.cur(1, k, c) += u(rng);
    const double z = 0.04;
    operators(b, z);
    second(b);
    std::vector<double> mid, bend;
    for (int32_t c = 1; c <= 192; ++c) {
      mid.push_back(b.work(1, kWorkStrainSecondMid.first + c - 1));
      bend.push_back(b.work(1, kWorkStrainSecondBend.first + c - 1));
    }
    double scale = 0.0;
    for (double v : mid) scale = std::max(scale, std::fabs(v));
    for (double v : bend) scale = std::max(scale, std::fabs(z * v));
    const test::Unknowns x0 = test::unknowns(b);
    const double h = 1e-6;
    for (int i = 0; i < 24; ++i) {
      test::Unknowns xp = x0, xm = x0;
      xp[size_t(i)] += h;
      xm[size_t(i)] -= h;
      test::place(b, xp);
      const std::vector<double> bp = operators(b, z);
      test::place(b, xm);
      const std::vector<double> bm = operators(b, z);
      const bool byFibre = i >= 12;
      const int32_t nb = (i % 12) / 3 + 1, cb = i % 3 + 1;
      for (int fib = 0; fib < 2; ++fib)
        for (int g = 1; g <= 4; ++g)
          for (int s = 1; s <= 3; ++s)
            for (int na = 1; na <= 4; ++na)
              for (int ca = 1; ca <= 3; ++ca) {
                const size_t k = size_t(144 * fib + opColumn(triple(na, ca), g, s) - 1);
                const double fd = (bp[k] - bm[k]) / (2 * h);
                double want = 0.0;
                if (ca == cb) {
                  if (!fib && !byFibre) want = mid[size_t(pairColumn(g, s, na, nb) - 1)];
                  if (!fib && byFibre) want = z * bend[size_t(pairColumn(g, s, na, nb) - 1)];
                  if (fib && !byFibre) want = z * bend[size_t(pairColumn(g, s, nb, na) - 1)];
                }
                ASSERT_NEAR(fd, want, 1e-8 * scale) << trial << " " << fib << " " << g << " " << s << " " << na
                                                    << ca << " by " << i;
              }
    }
  }
}

}  // namespace
