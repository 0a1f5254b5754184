// Material set-up and the small matrix routines of the layered shells.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "Element/layered/layered_material.h"
#include "Element/layered/layered_matrices.h"

using namespace kovran::layered;

namespace {

TEST(LayeredMaterial, ElasticConstantsIn3DAndPlaneStress) {
  CrMat m;
  SetElastic3D(m, 1.0, 0.25, 1.0);
  EXPECT_NEAR(m.C11, 1.2, 1e-15);
  EXPECT_NEAR(m.C12, 0.4, 1e-15);
  EXPECT_NEAR(m.G, 0.4, 1e-15);
  EXPECT_EQ(m.Gs, m.G);
  EXPECT_NEAR(m.InvG, 2.5, 1e-15);
  EXPECT_NEAR(m.MNuE, -0.25, 1e-15);
  SetElasticPS(m, 1.0, 0.25, 1.0);
  EXPECT_NEAR(m.C11, 1.0 / 0.9375, 1e-15);
  EXPECT_NEAR(m.C11, 1.0666667, 1e-7);
  EXPECT_NEAR(m.C12, 0.2666667, 1e-7);
  EXPECT_NEAR(m.G, 0.4, 1e-15);
  for (bool plane : {false, true}) {
    plane ? SetElasticPS(m, 1.0, 0.25, 0.5) : SetElastic3D(m, 1.0, 0.25, 0.5);
    EXPECT_NEAR(m.Gs, 0.2, 1e-15) << plane;
    EXPECT_EQ(m.InvGs, 2.0 * m.InvG) << plane;
  }
  // nu 0: C11 = E, C12 = 0, G = E/2.
  SetElastic3D(m, 7.0, 0.0, 1.0);
  EXPECT_EQ(m.C11, 7.0);
  EXPECT_EQ(m.C12, 0.0);
  EXPECT_EQ(m.G, 3.5);
}

TEST(LayeredMaterial, FlowStressOnAPolygonAndBeyondItsEnds) {
  CrMat m;
  const double sig[3] = {200, 300, 400}, eps[3] = {0, 0.1, 0.3};
  SetFlowCurve(m, sig, eps, 3);
  EXPECT_EQ(m.nFlow, 3);
  EXPECT_NEAR(m.FlowSlope[0], 1000.0, 1e-9);
  EXPECT_NEAR(m.FlowSlope[1], 500.0, 1e-9);
  const struct {
    double x, y, h;
  } cases[] = {{0.05, 250, 1000}, {0.1, 300, 500}, {0.3, 400, 500}, {0.5, 500, 500}, {-0.01, 190, 1000}};
  for (const auto& c : cases) {
    m.PtScal[6] = c.x;
    FlowStress(m);
    EXPECT_NEAR(m.FlowY, c.y, 1e-9) << c.x;
    EXPECT_NEAR(m.FlowH, c.h, 1e-9) << c.x;
  }
  // Two points: one segment everywhere.
  SetFlowCurve(m, sig, eps, 2);
  for (double x : {-1.0, 0.05, 2.0}) {
    m.PtScal[6] = x;
    FlowStress(m);
    EXPECT_NEAR(m.FlowY, 200.0 + 1000.0 * x, 1e-9);
    EXPECT_NEAR(m.FlowH, 1000.0, 1e-9);
  }
  // One point: constant flow stress, no slope (no unwritten slope is read).
  CrMat one;
  one.FlowSlope[0] = std::nan("");
  SetFlowCurve(one, sig, eps, 1);
  one.PtScal[6] = 0.7;
  FlowStress(one);
  EXPECT_EQ(one.FlowY, 200.0);
  EXPECT_EQ(one.FlowH, 0.0);
}

TEST(LayeredMaterial, HillCoefficientsStoredAndConvertedFromModel1) {
  CrMat m;
  double mst14[20] = {};
  mst14[0] = 1, mst14[1] = -0.5, mst14[3] = 1, mst14[6] = mst14[7] = mst14[8] = 0.75;
  SetHillCoef(1, m, mst14);
  const double want[6] = {0.5, 0.5, 0.5, 3, 3, 3};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m.HillCoef[k], want[k]) << k;
  double mhil[20];
  for (int k = 0; k < 20; ++k) mhil[k] = k + 1;
  SetHillCoef(0, m, mhil);
  const double stored[6] = {5, 6, 4, 9, 8, 7};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m.HillCoef[k], stored[k]) << k;
  SetBarCoef(m, mhil);
  SetBbcCoef(m, mhil);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(m.BarCoef[k], k + 4);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(m.BbcCoef[k], k + 9);
}

TEST(LayeredMaterial, MaterialDirectionIsUnitOrX) {
  const struct {
    double in[3], out[3];
  } cases[] = {{{0, 0, 0}, {1, 0, 0}}, {{0, 2, 0}, {0, 1, 0}}, {{3, 0, 4}, {0.6, 0, 0.8}}, {{1e-7, 0, 0}, {1, 0, 0}}};
  for (const auto& c : cases) {
    double m[3];
    MaterialDirection(c.in, m);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[i], c.out[i], 1e-15);
  }
}

// A random symmetric positive definite N x N matrix (by columns).
template <int N>
std::array<double, N * N> randomSpd(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  double m[N][N];
  for (auto& r : m)
    for (double& v : r) v = u(rng);
  std::array<double, N * N> a{};
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      double s = i == j ? N : 0.0;
      for (int k = 0; k < N; ++k) s += m[i][k] * m[j][k];
      a[size_t(i + N * j)] = s;
    }
  return a;
}

template <int N>
void checkInverse(void (*inv)(const double*, double*)) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const auto a = randomSpd<N>(seed);
    std::array<double, N * N> b{};
    inv(a.data(), b.data());
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j) {
        double s = 0.0;
        for (int k = 0; k < N; ++k) s += b[size_t(i + N * k)] * a[size_t(k + N * j)];
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << seed << " " << i << j;
        EXPECT_EQ(b[size_t(i + N * j)], b[size_t(j + N * i)]) << seed << " " << i << j;
      }
    // In place.
    auto c = a;
    inv(c.data(), c.data());
    for (int k = 0; k < N * N; ++k) EXPECT_EQ(c[size_t(k)], b[size_t(k)]);
  }
  std::array<double, N * N> id{}, out{};
  for (int i = 0; i < N; ++i) id[size_t(i * (N + 1))] = 1.0;
  inv(id.data(), out.data());
  for (int k = 0; k < N * N; ++k) EXPECT_EQ(out[size_t(k)], id[size_t(k)]);
  // A zero leading block: no finite inverse, and no message or stop.
  std::array<double, N * N> z{};
  z[size_t(N * N - 1)] = 1.0;
  inv(z.data(), out.data());
  EXPECT_FALSE(std::isfinite(out[0]));
}

TEST(LayeredMatrices, InvMat6AndInvMat5InvertSymmetricMatricesExactlySymmetric) {
  checkInverse<6>(InvMat6);
  checkInverse<5>(InvMat5);
}

using M3 = std::array<double, 9>;

// V diag(D) V^T.
M3 rebuild(const M3& v, const double d[3]) {
  M3 a{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) a[size_t(i + 3 * j)] += v[size_t(i + 3 * k)] * d[k] * v[size_t(j + 3 * k)];
  return a;
}

TEST(LayeredMatrices, Jacobi3DiagonalisesSymmetricMatrices) {
  // A diagonal matrix: no sweep, D in the order of the diagonal, V = I.
  {
    M3 a = {3, 0, 0, 0, 1, 0, 0, 0, 2}, v{};
    const M3 a0 = a;
    double d[3];
    EXPECT_EQ(Jacobi3(a.data(), d, v.data()), 0);
    EXPECT_EQ(d[0], 3.0);
    EXPECT_EQ(d[1], 1.0);
    EXPECT_EQ(d[2], 2.0);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(v, (M3{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  }
  // Random symmetric matrices: V D V^T = A, V orthonormal.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int t = 0; t < 50; ++t) {
    M3 a{};
    for (int i = 0; i < 3; ++i)
      for (int j = i; j < 3; ++j) a[size_t(i + 3 * j)] = a[size_t(j + 3 * i)] = u(rng);
    const M3 a0 = a;
    M3 v{};
    double d[3];
    EXPECT_LE(Jacobi3(a.data(), d, v.data()), 100);
    const M3 r = rebuild(v, d);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[size_t(k)], a0[size_t(k)], 1e-12) << t << " " << k;
  }
  // A(1,1) = A(2,2) with A(1,2) = 0 and A(1,3) != 0: the pair (1, 2) is still rotated
  // by the equal-diagonal constant, which mixes columns 1 and 2 of V.
  {
    M3 a = {1, 0, 0.5, 0, 1, 0, 0.5, 0, 3}, v{};
    double d[3];
    Jacobi3(a.data(), d, v.data());
    EXPECT_NE(v[1], 0.0);
    EXPECT_NE(v[3], 0.0);
  }
  // A zero diagonal: 0/0 counts as diagonal; a few sweeps, not the limit.
  for (const M3& z : {M3{0, 1, 0, 1, 0, 0, 0, 0, 0}, M3{0, 0, 0, 0, 2, 1e-3, 0, 1e-3, 0}, M3{0, 0, 0, 0, 0, 0, 0, 0, 0}}) {
    M3 a = z, v{};
    double d[3];
    EXPECT_LE(Jacobi3(a.data(), d, v.data()), 6);
    const M3 r = rebuild(v, d);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[size_t(k)], z[size_t(k)], 1e-12) << k;
  }
}

TEST(LayeredMatrices, Jacobi3FirstRotationOfEqualDiagonals) {
  // Equal diagonal entries, A(1,2) = 1: the first rotation is by c = s = sqrt(1/2), which
  // keeps V orthonormal and the eigenvalues exact (the decimal 0.707106781 would scale
  // them by 1 - 4e-10, a stress noise of 4e-10 E that stalls Newton's iteration).
  M3 a = {2, 1, 0, 1, 2, 0, 0, 0, 5}, v{};
  double d[3];
  Jacobi3(a.data(), d, v.data());
  EXPECT_EQ(v[0], M_SQRT1_2);
  EXPECT_EQ(v[1], M_SQRT1_2);
  EXPECT_EQ(v[3], -M_SQRT1_2);
  EXPECT_EQ(v[4], M_SQRT1_2);
  EXPECT_NEAR(d[0], 3.0, 1e-15);
  EXPECT_NEAR(d[1], 1.0, 1e-15);
  EXPECT_EQ(d[2], 5.0);
}

}  // namespace
