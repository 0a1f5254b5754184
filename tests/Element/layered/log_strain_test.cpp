// The logarithmic strain of the layered shells: its map over the Green-Lagrange strain
// and the curvature under a stress against central differences, also where eigenvalues
// are equal or nearly so.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Element/layered/layered_matrices.h"

using namespace kovran::layered;

namespace {

using C6 = std::array<double, 6>;

const std::vector<C6> kCases = {
    {1.0, 1.0, 1.0, 0.0, 0.0, 0.0},        {1.21, 1.21, 1.21, 0.0, 0.0, 0.0},   {1.21, 0.81, 1.0, 0.0, 0.0, 0.0},
    {1.1, 0.9, 1.05, 0.05, 0.02, -0.03},   {1.3, 1.3, 0.8, 0.0, 0.1, 0.0},      {0.7, 1.4, 1.1, -0.2, 0.05, 0.15},
    {1.0, 1.0 + 1e-13, 1.0, 0.0, 0.0, 0.0}, {1.2, 1.2 + 3e-7, 0.9, 1e-7, 0.0, 0.0}, {1.17, 1.04, 0.85, 0.0, 0.0, 0.0}};

// G -> C = I + 2 G: the step of C for a step H of the engineering component P.
C6 stepped(const C6& C, int p, double h) {
  C6 c = C;
  c[size_t(p)] += p < 3 ? 2.0 * h : h;
  return c;
}

TEST(LogStrain, MapIsTheDifferencesOfTheLogStrain) {
  const double h = 1e-6;
  for (const C6& C : kCases) {
    double E[6], J[6][6], D[3], V[9];
    ASSERT_TRUE(LogStrain(C.data(), E, J, D, V));
    for (int p = 0; p < 6; ++p) {
      double Ep[6], Em[6], Jx[6][6], Dx[3], Vx[9];
      ASSERT_TRUE(LogStrain(stepped(C, p, h).data(), Ep, Jx, Dx, Vx));
      ASSERT_TRUE(LogStrain(stepped(C, p, -h).data(), Em, Jx, Dx, Vx));
      for (int r = 0; r < 6; ++r) EXPECT_NEAR((Ep[r] - Em[r]) / (2 * h), J[r][p], 1e-7) << C[1] << " " << r << p;
    }
  }
  // 1.21 I: ln(1.1) on the diagonal, the map 1/1.21.
  double E[6], J[6][6], D[3], V[9];
  const double C[6] = {1.21, 1.21, 1.21, 0.0, 0.0, 0.0};
  ASSERT_TRUE(LogStrain(C, E, J, D, V));
  EXPECT_NEAR(E[2], std::log(1.1), 1e-15);
  EXPECT_NEAR(J[3][3], 1.0 / 1.21, 1e-15);
  const double bad[6] = {1.0, -0.5, 1.0, 0.0, 0.0, 0.0};
  EXPECT_FALSE(LogStrain(bad, E, J, D, V));
}

// M(p, q) is the derivative over G_q of sum_r s_r J(r, p) (engineering s: the shears count
// twice in s : dE); M symmetric to the bit.
TEST(LogStrain, CurvatureIsTheDifferencesOfTheStressedMap) {
  const double s[6] = {0.7, -0.3, 0.4, 0.25, -0.15, 0.1};
  const double h = 1e-6;
  for (const C6& C : kCases) {
    double E[6], J[6][6], D[3], V[9], M[6][6];
    ASSERT_TRUE(LogStrain(C.data(), E, J, D, V));
    LogStrainCurvature(D, V, s, M);
    auto work = [&](const C6& c, int p) {
      double e[6], j[6][6], d[3], v[9];
      EXPECT_TRUE(LogStrain(c.data(), e, j, d, v));
      double w = 0.0;
      for (int r = 0; r < 6; ++r) w += s[r] * j[r][p];
      return w;
    };
    double big = 0.0;
    for (auto& row : M)
      for (double v : row) big = std::max(big, std::fabs(v));
    for (int p = 0; p < 6; ++p)
      for (int q = 0; q < 6; ++q) {
        EXPECT_EQ(M[p][q], M[q][p]);
        const double fd = (work(stepped(C, q, h), p) - work(stepped(C, q, -h), p)) / (2 * h);
        EXPECT_NEAR(M[p][q], fd, 2e-7 * big) << C[0] << " " << C[1] << ": " << p << q;
      }
  }
  // One dimension: E = ln(1 + 2 G) / 2, d2E / dG2 = -2 / C^2.
  const double C[6] = {1.44, 1.0, 1.0, 0.0, 0.0, 0.0}, s1[6] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  double E[6], J[6][6], D[3], V[9], M[6][6];
  ASSERT_TRUE(LogStrain(C, E, J, D, V));
  LogStrainCurvature(D, V, s1, M);
  EXPECT_NEAR(M[0][0], -2.0 / (1.44 * 1.44), 1e-14);
}

}  // namespace
