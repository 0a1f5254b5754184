// Strain of the four-node shell and its operators: BOPER4 is the derivative of the strain
// E = (C - I)/2 that CAUCH4 and the thickness-point tensor give, a pure twist strains the
// sheet, and a flat element at rest has exactly the six rigid-body modes.
#include "Element/shell4/shell4_operators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Element/common/shape_tables.h"
#include "Element/shell4/shell4_geometry.h"
#include "Element/shell4/shell4_strains.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/shell_mesh.h"

using namespace kovran;
using namespace kovran::shell4;
using test::ShellBlock;

namespace {

class Shell4Operators : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    tb = shell4Tables();
    setIstop(false);
  }
  Tables tb;
};

using test::Unknowns;
using test::place;
using test::unknowns;

// E11, E22, E12, E33 at the four points (index 4(g - 1) + s) for z.
std::array<double, 16> strain(ShellBlock& b, const Tables& tb, double z) {
  WorkView wk{b.wk.data(), b.ld};
  OutputView out{b.out.data(), b.nb};
  EXPECT_FALSE(isTrue(GEOME4(FaceView{b.xe.data(), b.ld}, FaceView{b.u.data(), b.ld}, out, 1, 1, wk,
                             kResidualGeometry, tb)));
  CAUCH4(out, 1, wk, kResidualStrains, tb);
  b.work(1, kWorkLayerZ.first) = z;
  layerCauchyGreen(1, wk, kResidualStrains, kWorkLayerZ.first, kWorkPointCauchyGreen.first);
  std::array<double, 16> e{};
  for (int g = 0; g < 4; ++g) {
    const int32_t c = kWorkPointCauchyGreen.first + 4 * g;
    e[size_t(4 * g)] = (b.work(1, c) - 1) / 2;
    e[size_t(4 * g + 1)] = (b.work(1, c + 1) - 1) / 2;
    e[size_t(4 * g + 2)] = b.work(1, c + 3) / 2;
    e[size_t(4 * g + 3)] = (b.work(1, c + 2) - 1) / 2;
  }
  return e;
}

// d E(4(g - 1) + s) / d x(i) from BOPER4.
std::vector<double> operators(ShellBlock& b, const Tables& tb, double z) {
  strain(b, tb, z);
  BOPER4(OutputView{b.out.data(), b.nb}, 1, WorkView{b.wk.data(), b.ld}, kResidualOperators, tb, kWorkLayerZ.first);
  std::vector<double> B(16 * 24);
  for (int g = 1; g <= 4; ++g)
    for (int j = 1; j <= 12; ++j) {
      for (int s = 1; s <= 3; ++s) {
        B[size_t(24 * (4 * (g - 1) + s - 1) + j - 1)] = b.work(1, kWorkPointBOpMid.first + opColumn(j, g, s) - 1);
        B[size_t(24 * (4 * (g - 1) + s - 1) + 12 + j - 1)] = b.work(1, kWorkPointBOpFibre.first + opColumn(j, g, s) - 1);
      }
      B[size_t(24 * (4 * (g - 1) + 3) + 12 + j - 1)] = b.work(1, kWorkPointBOpThick.first + thickColumn(j, g) - 1);
    }
  return B;
}

// The twist term of the strain alone (E11, E22, E12 at the four points, E33 none), from
// the unknowns: -z w tau, tau = r,xi,eta . f of the interpolated fibre.
std::array<double, 16> twistStrain(ShellBlock& b, const Tables& tb, const Unknowns& x, double z) {
  std::array<double, 16> e{};
  double rxe[3];
  for (int c = 0; c < 3; ++c) rxe[c] = (x[size_t(c)] - x[size_t(3 + c)] + x[size_t(6 + c)] - x[size_t(9 + c)]) / 4;
  for (int g = 0; g < 4; ++g) {
    double tau = 0;
    for (int c = 0; c < 3; ++c) {
      double f = 0;
      for (int n = 0; n < 4; ++n) f += tb.hs1s2[n + 4 * g] * x[size_t(12 + 3 * n + c)];
      tau += rxe[c] * f;
    }
    const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
    const double j1 = b.output(1, pj), j2 = b.output(1, pj + 1), j3 = b.output(1, pj + 2), j4 = b.output(1, pj + 3);
    e[size_t(4 * g)] = -z * 2 * j1 * j2 * tau;
    e[size_t(4 * g + 1)] = -z * 2 * j3 * j4 * tau;
    e[size_t(4 * g + 2)] = -z * (j1 * j4 + j3 * j2) * tau;
  }
  return e;
}

ShellBlock randomElement(std::mt19937& rng, double amount) {
  ShellBlock b(3, 1, 3);
  test::flatElement(b, 1, test::convexQuad(rng, 1.3, 0.4, -0.2), 0.12, 0.3);
  EXPECT_FALSE(b.init().failed());
  std::uniform_real_distribution<double> u(-amount, amount);
  for (int k = 1; k <= 8; ++k)
    for (int c = 1; c <= 3; ++c) b.cur(1, k, c) += u(rng);
  return b;
}

TEST_F(Shell4Operators, OperatorsAreTheDerivativesOfTheStrain) {
  std::mt19937 rng(17);
  for (int trial = 0; trial < 6; ++trial) {
    ShellBlock b = randomElement(rng, 0.04);
    const double z = (trial % 3 - 1) * 0.05;
    const std::vector<double> B = operators(b, tb, z);
    const Unknowns x0 = unknowns(b);
    double scale = 0;
    for (double v : B) scale = std::max(scale, std::fabs(v));
    const double h = 1e-6;
    double partial = 0;  // the derivatives of the strain without its twist term
    for (int i = 0; i < 24; ++i) {
      Unknowns xp = x0, xm = x0;
      xp[size_t(i)] += h;
      xm[size_t(i)] -= h;
      place(b, xp);
      const auto ep = strain(b, tb, z);
      const auto tp = twistStrain(b, tb, xp, z);
      place(b, xm);
      const auto em = strain(b, tb, z);
      const auto tm = twistStrain(b, tb, xm, z);
      for (int r = 0; r < 16; ++r) {
        const double fd = (ep[size_t(r)] - em[size_t(r)]) / (2 * h);
        EXPECT_NEAR(B[size_t(24 * r + i)], fd, 1e-8 * scale) << trial << " row " << r << " unknown " << i;
        const double fdPart = fd - (tp[size_t(r)] - tm[size_t(r)]) / (2 * h);
        partial = std::max(partial, std::fabs(B[size_t(24 * r + i)] - fdPart) / scale);
      }
    }
    // Without the twist term the strain's derivatives miss the operators by 3 to 5 % of
    // their largest entry at z = +-0.05 (measured 0.034 to 0.051 on these elements); at
    // z = 0 the term vanishes.
    if (z != 0.0) EXPECT_GT(partial, 1e-4) << trial;
    RecordProperty("uncompletedStrainMismatch" + std::to_string(trial), std::to_string(partial));
  }
}

// u_z = k x y with fibres along the normals: the strain as the corner and edge values give
// it vanishes, the twist term gives E12 = -k z (exact for the bilinear field).
TEST_F(Shell4Operators, PureTwistStrainsTheSheet) {
  const double L = 2.0, t = 0.1, k = 0.01, z = 0.03;
  ShellBlock b(2, 1, 3);
  test::flatElement(b, 1, {{{L / 2, L / 2}, {-L / 2, L / 2}, {-L / 2, -L / 2}, {L / 2, -L / 2}}}, t);
  ASSERT_FALSE(b.init().failed());
  for (int n = 1; n <= 4; ++n) {
    const double x = kCornerXi[n - 1] * L / 2, y = kCornerEta[n - 1] * L / 2;
    const double r[3] = {x, y, k * x * y}, nrm[3] = {-k * y, -k * x, 1.0};
    const double l = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + 1.0);
    const double d[3] = {nrm[0] / l, nrm[1] / l, nrm[2] / l};
    test::setCorner(b, false, 1, n, r, d, t);
  }
  const auto e = strain(b, tb, z), e0 = strain(b, tb, 0.0);
  for (int g = 0; g < 4; ++g) {
    EXPECT_NEAR(e[size_t(4 * g + 2)] - e0[size_t(4 * g + 2)], -k * z, 1e-3 * k * z) << g;
    EXPECT_NEAR(e[size_t(4 * g)] - e0[size_t(4 * g)], 0.0, 1e-12);
    EXPECT_NEAR(e[size_t(4 * g + 1)] - e0[size_t(4 * g + 1)], 0.0, 1e-12);
  }
}

using test::eigenvalues;

// The rest tangent sum_points B^T D B (no stress): six zero eigenvalues, the rigid modes.
TEST_F(Shell4Operators, FlatElementHasSixZeroEnergyModes) {
  std::mt19937 rng(2);
  for (int shape = 0; shape < 3; ++shape) {
    ShellBlock b(2, 1, 2);
    const auto q = shape == 0 ? std::array<std::array<double, 2>, 4>{{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}}
                              : test::convexQuad(rng, 2.0);
    test::flatElement(b, 1, q, 0.1);
    ASSERT_FALSE(b.init().failed());
    const double lam = 1.0, mu = 1.0;
    const double D[4][4] = {{lam + 2 * mu, lam, 0, lam}, {lam, lam + 2 * mu, 0, lam}, {0, 0, 4 * mu, 0},
                            {lam, lam, 0, lam + 2 * mu}};  // rows E11, E22, E12 (tensor), E33
    std::vector<double> K(24 * 24, 0.0);
    for (double z : {-0.05 / std::sqrt(3.0), 0.05 / std::sqrt(3.0)}) {
      const std::vector<double> B = operators(b, tb, z);
      for (int g = 0; g < 4; ++g)
        for (int i = 0; i < 24; ++i)
          for (int j = 0; j < 24; ++j)
            for (int r = 0; r < 4; ++r)
              for (int s = 0; s < 4; ++s)
                K[size_t(24 * i + j)] += B[size_t(24 * (4 * g + r) + i)] * D[r][s] * B[size_t(24 * (4 * g + s) + j)];
    }
    std::vector<double> ev = eigenvalues(K, 24);
    std::sort(ev.begin(), ev.end());
    const double top = ev.back();
    int zero = 0;
    for (double v : ev) zero += std::fabs(v) < 1e-10 * top;
    EXPECT_EQ(zero, 6) << shape << " seventh: " << ev[6] / top;
  }
}

}  // namespace
