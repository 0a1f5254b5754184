// The group walk of the stress transformation and of the thickness values: a block of
// material model 7 between two stays as it is and the next is transformed at its own
// records; the same bits for one and three threads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Output/derived/stress_transformation.h"
#include "Output/derived/thinning_values.h"
#include "Output/results/results_fixture.h"
#include "SystemArrays/solver_arrays.h"

namespace kovran {
namespace {

using test::ResultsTest;

constexpr double kLambda = 1.1;

// Four bricks in three groups (elements 1-2 in vector blocks of one, 3 of model 7, 4),
// stretched along x; the output copy holds the stresses and C = diag(l^2, 1, 1).
class StressWalk : public ResultsTest {
 protected:
  std::vector<double> walk(int32_t threads, bool thinning, bool collapsed = false);
};

std::vector<double> StressWalk::walk(int32_t threads, bool thinning, bool collapsed) {
  mesh(4, 1, 1);
  if (collapsed)  // element 4 flat: its corners on one line
    for (int32_t n = 1; n <= realField(rfld::NodeCoords).rows(); ++n)
      if (realField(rfld::NodeCoords)(n, 1) >= 4.0) realField(rfld::NodeCoords)(n, 2) = 0.0;
  const int32_t rows[3][2] = {{1, 2}, {3, 1}, {4, 1}};
  for (int32_t g = 1; g <= 3; ++g) {
    const int32_t row[] = {rows[g - 1][0], rows[g - 1][1], 4, 4, 6, 0, 1, 1, rows[g - 1][1], 0, 0, 0, 2, 0, 8};
    for (int c = 0; c < 15; ++c) test::TYPINF(g, c + 1) = row[c];
    test::GRPINF(g, 1) = 6, test::GRPINF(g, 2) = g == 2 ? 7 : 4;
  }
  vars::intVar("NAKBLK") = 3;
  brickWorkArrays(threads);
  VDAFL(vmem::OELGT, 4 * 128);
  VDAFL(vmem::VRTMP, 4 * 8);
  const auto x = realField(rfld::NodeCoords);
  const auto u = realField(rfld::DofR36);
  for (int32_t n = 1; n <= x.rows(); ++n) u(3 * (n - 1) + 1) = (kLambda - 1.0) * x(n, 1);
  auto o = vmemReals(vmem::OELGT);
  for (int32_t e = 0; e < 4; ++e)
    for (int32_t p = 0; p < 8; ++p) {
      double* r = o.data() + 128 * e + 16 * p;
      for (int c = 0; c < 6; ++c) r[c] = 10.0 * (c + 1) + e + 0.5 * p;
      r[6] = kLambda * kLambda, r[7] = r[8] = 1.0;
    }
  if (thinning) {
    POSDIC(4);
    auto v = vmemReals(vmem::VRTMP);
    return {v.begin(), v.end()};
  }
  TRASIG();
  return {o.begin(), o.end()};
}

TEST_F(StressWalk, ModelSevenBlockBetweenTwoStaysAsItIs) {
  const std::vector<double> one = walk(1, false);
  for (int32_t e = 0; e < 4; ++e)
    for (int32_t p = 0; p < 8; ++p) {
      const double* r = one.data() + 128 * e + 16 * p;
      const double s11 = 10.0 + e + 0.5 * p;
      if (e == 2) EXPECT_EQ(r[0], s11) << p;  // model 7: untouched, bit for bit
      else EXPECT_NEAR(r[0], kLambda * kLambda * s11, 1e-12 * s11) << e << " " << p;
      EXPECT_NEAR(r[1], 20.0 + e + 0.5 * p, 1e-12 * 20) << e << " " << p;
    }
  const std::vector<double> three = walk(3, false);
  EXPECT_EQ(one, three);
}

TEST_F(StressWalk, ThicknessValuesOfEveryGroupWhateverItsModel) {
  const std::vector<double> one = walk(1, true);
  // C = diag(l^2, 1, 1): no change across the thickness (the mesh's z).
  for (int32_t e = 0; e < 4; ++e)
    for (int32_t c = 0; c < 4; ++c) EXPECT_NEAR(one[size_t(e + 4 * c)], 0.0, 1e-12) << e << " " << c;
  EXPECT_EQ(one, walk(3, true));
}

TEST_F(StressWalk, ZeroNormalsGiveFiniteValuesAndOneWarning) {
  const std::vector<double> v = walk(1, true, true);
  for (double x : v) EXPECT_TRUE(std::isfinite(x));
  const std::string m = messages();
  const size_t at = m.find("NORMALE DER LAENGE 0");
  EXPECT_NE(at, std::string::npos) << m;
  EXPECT_EQ(m.find("NORMALE DER LAENGE 0", at + 1), std::string::npos) << m;
}

}  // namespace
}  // namespace kovran
