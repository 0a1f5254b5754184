// The layer steps of the Mindlin shell on blocks built here: rigid motions and stretches
// in the frame, the transverse shears of the interpolations, the log-strain map against
// central differences, the plane-stress law, the element stiffness against central
// differences of the forces at rest and of a stretched and bent element beyond yield,
// degenerate elements.
#include "Element/layered/mindlin_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Element/layered/kirchhoff_block.h"
#include "Element/layered/solid_shell_geometry.h"
#include "Element/layered/anisotropic_layer_laws.h"
#include "Element/layered/layered_material.h"

using namespace kovran;
using namespace kovran::layered;
using kovran::test::R3;
using kovran::test::rotation;
using kovran::test::turnCorner;
using kovran::test::turned;
using kovran::test::V3;

namespace {

// One sampling point per layer; the Mindlin steps and Hooke's law in the layer loop.
struct MindlinBlock : test::KirchhoffBlock {
  MindlinBlock(int nelIn, int layersIn) : KirchhoffBlock(nelIn, layersIn) {
    blk.nPlanePt = 1, blk.LayerStride = kPt, blk.ElemStride = kPt * layers;
    for (int L = 1; L <= layers; ++L) blk.LayerOfPt[L - 1] = L, blk.PlaneOfPt[L - 1] = 1;
  }
  bool plastic = false;  // Hill48 (HILL48_2DS) instead of Hooke's law
  int run(int mode) {
    blk.Mode = mode;
    clearWork();
    shearSetup(blk);
    if (int f = ELGEO_2DS(blk)) return f;
    for (int L = 1; L <= layers; ++L) {
      if (int f = STRN_2DS(blk, L)) return f;
      if (plastic)
        HILL48_2DS(blk, L);
      else
        HOOKE_2DS(blk, L);
      FINT_2DS(blk, L);
      if (mode == 0) KMAT_2DS(blk, L);
    }
    return ELFIN_2DS(blk);
  }
};

const R3 kTriangle = {{{0.2, -0.1, 0.3}, {1.3, 0.2, 0.1}, {0.5, 1.1, 0.4}}};
const R3 kFlat = {{{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.3, 0.8, 0.0}}};

// Every node, director and nodal vector of element e moved by x -> r x + t.
void move(MindlinBlock& k, int e, const R3& r, const V3& t) {
  for (int n = 1; n <= 3; ++n) {
    const V3 p = turned(r, k.node(e, n));
    k.setNode(e, n, {p[0] + t[0], p[1] + t[1], p[2] + t[2]});
    k.setDirector(e, n, turned(r, k.dir(e, n)));
    const V3 a = turned(r, k.vecA(e, n)), b = turned(r, k.vecB(e, n));
    for (int i = 1; i <= 3; ++i) k.W(e, nodeMatA(i, n)) = a[size_t(i - 1)], k.W(e, nodeMatB(i, n)) = b[size_t(i - 1)];
  }
}

TEST(MindlinSteps, RigidMotionGivesNoStrainAndTheMapIsTheMaterialRotation) {
  const double angle = 0.35;
  MindlinBlock k(2, 3);
  k.place(1, kTriangle, 0.1, angle);
  k.place(2, kFlat, 0.05, angle);
  move(k, 1, rotation({0.3, -1.0, 0.6}, 1.1), {0.4, -2.0, 0.7});
  move(k, 2, rotation({0.0, 0.0, 1.0}, -2.5), {1.0, 1.0, 1.0});
  shearSetup(k.blk);
  ASSERT_EQ(ELGEO_2DS(k.blk), 0);
  const double c = std::cos(angle), s = std::sin(angle), c2 = c * c, s2 = s * s, cs = c * s;
  const double Q[5][5] = {{c2, s2, cs, 0, 0}, {s2, c2, -cs, 0, 0}, {-2 * cs, 2 * cs, c2 - s2, 0, 0}, {0, 0, 0, c, s},
                          {0, 0, 0, -s, c}};
  for (int e = 1; e <= 2; ++e) {
    for (int j = 1; j <= 6; ++j) {
      EXPECT_NEAR(k.W(e, geo9A(j)), 0.0, 1e-14) << e << " A" << j;
      EXPECT_NEAR(k.W(e, geo9B(j)), 0.0, 1e-13) << e << " B" << j;
    }
    for (int L = 1; L <= 3; ++L) {
      ASSERT_EQ(STRN_2DS(k.blk, L), 0);
      for (int r = 1; r <= 6; ++r) EXPECT_NEAR(k.W(e, layerEps(r)), 0.0, 1e-14);
      for (int r = 1; r <= 5; ++r)
        for (int cc = 1; cc <= 5; ++cc) EXPECT_NEAR(k.W(e, layerOp6(r, cc)), Q[r - 1][cc - 1], 1e-13) << r << cc;
    }
  }
}

TEST(MindlinSteps, StretchWithATurnLeavesTheRightStretchInTheGradient) {
  MindlinBlock k(1, 1);
  k.place(1, kFlat, 0.1);
  const double U[2][2] = {{1.1, 0.05}, {0.05, 0.95}};
  for (int n = 1; n <= 3; ++n) {
    const V3 x = k.node(1, n);
    k.setNode(1, n, {U[0][0] * x[0] + U[0][1] * x[1], U[1][0] * x[0] + U[1][1] * x[1], 0.0});
  }
  move(k, 1, rotation({0.0, 0.0, 1.0}, 0.7), {0.0, 0.0, 0.0});
  move(k, 1, rotation({1.0, 0.4, 0.2}, 0.3), {0.1, 0.2, 0.3});
  shearSetup(k.blk);
  ASSERT_EQ(ELGEO_2DS(k.blk), 0);
  EXPECT_NEAR(k.W(1, geo9A(1)), 0.1, 1e-13);
  EXPECT_NEAR(k.W(1, geo9A(2)), 0.05, 1e-13);
  EXPECT_NEAR(k.W(1, geo9A(4)), 0.05, 1e-13);
  EXPECT_NEAR(k.W(1, geo9A(5)), -0.05, 1e-13);
}

// A director change p1 = 0.01 along e1 at every corner: the shear of the interpolations.
TEST(MindlinSteps, UniformDirectorChangeGivesTheInterpolatedShear) {
  struct Case {
    int ishear;
    double f, expected;
  };
  const double p = 0.01;
  for (const Case c : {Case{0, 0.0, p}, Case{2, 0.3, 0.65 * p}}) {
    MindlinBlock k(1, 1);
    k.place(1, kFlat, 0.1);
    k.blk.iShear = c.ishear, k.blk.FShear = c.f;
    for (int n = 1; n <= 3; ++n) k.setDirector(1, n, {p, 0.0, std::sqrt(1.0 - p * p)});
    shearSetup(k.blk);
    ASSERT_EQ(ELGEO_2DS(k.blk), 0);
    EXPECT_NEAR(k.W(1, geo9A(3)), c.expected, 1e-15) << c.ishear;
    EXPECT_NEAR(k.W(1, geo9A(6)), 0.0, 1e-15) << c.ishear;
    for (int j : {1, 2, 4, 5}) EXPECT_NEAR(k.W(1, geo9B(j)), 0.0, 1e-15);
  }
}

// The map J against central differences of the log strain over (G11, G22, 2 G12,
// 2 G13, 2 G23), also where two eigenvalues are equal.
TEST(MindlinSteps, LogStrainMapIsTheDifferencesOfTheLogStrain) {
  const std::vector<std::array<double, 5>> cases = {
      {1.0, 1.0, 0.0, 0.0, 0.0},     {1.21, 1.21, 0.0, 0.0, 0.0},  {1.21, 0.81, 0.0, 0.0, 0.0},
      {1.1, 0.9, 0.05, 0.02, -0.03}, {1.3, 1.3, 0.0, 0.1, 0.0},    {0.7, 1.4, -0.2, 0.05, 0.15},
      {1.0, 1.0 + 1e-13, 0.0, 0.0, 0.0}};
  const double h = 1e-6;
  for (const auto& C : cases) {
    double E[5], J[5][5];
    ASSERT_TRUE(ShellLogStrain(C.data(), E, J));
    for (int c = 0; c < 5; ++c) {
      double Cp[5], Cm[5], Ep[5], Em[5], Jx[5][5];
      std::copy(C.begin(), C.end(), Cp), std::copy(C.begin(), C.end(), Cm);
      const double step = c < 2 ? 2.0 * h : h;  // C = I + 2 G
      Cp[c] += step, Cm[c] -= step;
      ASSERT_TRUE(ShellLogStrain(Cp, Ep, Jx));
      ASSERT_TRUE(ShellLogStrain(Cm, Em, Jx));
      for (int r = 0; r < 5; ++r) EXPECT_NEAR((Ep[r] - Em[r]) / (2 * h), J[r][c], 1e-7) << C[0] << " " << r << c;
    }
  }
  // At C = 1.21 I in the plane the log strain is ln(1.1), its map 1/1.21 in-plane.
  double E[5], J[5][5];
  const double C[5] = {1.21, 1.21, 0.0, 0.0, 0.0};
  ASSERT_TRUE(ShellLogStrain(C, E, J));
  EXPECT_NEAR(E[0], std::log(1.1), 1e-15);
  EXPECT_NEAR(J[2][2], 1.0 / 1.21, 1e-15);
  const double bad[5] = {1.0, -0.5, 0.0, 0.0, 0.0};
  EXPECT_FALSE(ShellLogStrain(bad, E, J));
}

TEST(MindlinSteps, PlaneStressLawWithTransverseShear) {
  MindlinBlock k(1, 2);
  k.place(1, kFlat, 0.1);
  k.blk.Mat.E = 1000.0, k.blk.Mat.Nu = 0.25;
  const double eps[5] = {0.01, -0.004, 0.002, 0.003, -0.001};
  for (int r = 1; r <= 5; ++r) k.W(1, layerEps(r)) = eps[r - 1];
  k.W(1, layerEps(6)) = 0.0;
  const int64_t s = k.blk.pointBase(1, 2);
  k.state[size_t(s + 2)] = 7.0, k.state[size_t(s + 6 + 2)] = 9.0;  // value 3 kept
  k.blk.Mode = 0;
  HOOKE_2DS(k.blk, 2);
  const double D = 1000.0 / (1 - 0.0625), G = 0.375 * D, wt = k.in(1).Vol0() * k.blk.WLayer[1];
  const double sig[5] = {D * (0.01 - 0.25 * 0.004), D * (0.25 * 0.01 - 0.004), G * 0.002, G * 0.003, -G * 0.001};
  const int slot[5] = {0, 1, 3, 4, 5};
  for (int r = 0; r < 5; ++r) {
    EXPECT_NEAR(k.W(1, layerSig(r + 1)), wt * sig[r], 1e-12);
    EXPECT_NEAR(k.inc[size_t(s + slot[r])], sig[r], 1e-12);
    EXPECT_EQ(k.inc[size_t(s + 6 + slot[r])], eps[r]);
  }
  EXPECT_EQ(k.W(1, layerSig(6)), 0.0);
  EXPECT_EQ(k.inc[size_t(s + 2)], 0.0);
  EXPECT_EQ(k.inc[size_t(s + 8)], 0.0);
  EXPECT_NEAR(k.W(1, layerTan(1, 2)), wt * 0.25 * D, 1e-9);
  EXPECT_NEAR(k.W(1, layerTan(5, 5)), wt * G, 1e-9);
  EXPECT_EQ(k.W(1, layerTan(3, 4)), 0.0);
}

// At zero stress the element matrix is symmetric to the bit and the central differences
// of the element forces, for a thick and a very thin element: the director rows carry
// no scaling by the thickness.
TEST(MindlinSteps, ElementStiffnessIsTheDifferencesOfTheForcesAtRest) {
  for (const double t : {1.0, 0.001}) {
    MindlinBlock k(1, 3);
    k.place(1, kTriangle, t, 0.2);
    k.blk.Mat.E = 1000.0, k.blk.Mat.Nu = 0.3;
    k.blk.iShear = 0;
    ASSERT_EQ(k.run(0), 0);
    double K[15][15];
    for (int a = 0; a < 15; ++a)
      for (int b = 0; b < 15; ++b) K[a][b] = k.blk.Elem(1, elemMat(a + 1, b + 1));
    double kmax = 0.0;
    for (int a = 0; a < 15; ++a)
      for (int b = 0; b < 15; ++b) {
        EXPECT_EQ(K[a][b], K[b][a]);
        kmax = std::max(kmax, std::fabs(K[a][b]));
      }
    ASSERT_GT(kmax, 0.0);
    const double h = t < 0.01 ? 1e-5 : 1e-7;
    double fd[15][15];
    ASSERT_TRUE(test::forceDifferences(k, fd, h));
    for (int b = 0; b < 15; ++b)
      for (int a = 0; a < 15; ++a) {
        const double tol = 1e-4 * std::sqrt(std::fabs(K[a][a] * K[b][b])) + 1e-8 * kmax;
        EXPECT_NEAR(fd[a][b], K[a][b], tol) << t << ": " << a << "," << b;
      }
  }
}

// After ELGEO_2DS: element 1's directors changed by the part of VQ (p1, p2 of each
// corner along the frame's e1, e2) without transverse shear, q = v - S^T (S S^T)^-1 S v,
// their node vectors turned with them.
void setShearFreeDirectors(MindlinBlock& k, const double vq[6]) {
  double S[2][6], q[6];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 6; ++j) S[i][j] = k.W(1, shearInt(i + 1, j + 1));
  double A[2][2] = {}, r[2] = {};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 6; ++j) r[i] += S[i][j] * vq[j];
    for (int m = 0; m < 2; ++m)
      for (int j = 0; j < 6; ++j) A[i][m] += S[i][j] * S[m][j];
  }
  const double det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
  const double y[2] = {(A[1][1] * r[0] - A[0][1] * r[1]) / det, (A[0][0] * r[1] - A[1][0] * r[0]) / det};
  for (int j = 0; j < 6; ++j) q[j] = vq[j] - S[0][j] * y[0] - S[1][j] * y[1];
  V3 a1, a2, e3;
  for (int i = 0; i < 3; ++i)
    a1[size_t(i)] = k.W(1, frame(1, i + 1)), a2[size_t(i)] = k.W(1, frame(2, i + 1)), e3[size_t(i)] = k.W(1, frame(3, i + 1));
  for (int n = 1; n <= 3; ++n) {
    const double q1 = q[2 * n - 2], q2 = q[2 * n - 1], q3 = std::sqrt(1.0 - q1 * q1 - q2 * q2);
    V3 d, t1;
    for (int i = 0; i < 3; ++i) d[size_t(i)] = q1 * a1[size_t(i)] + q2 * a2[size_t(i)] + q3 * e3[size_t(i)];
    const double c = test::dotV(a1, d);
    for (int i = 0; i < 3; ++i) t1[size_t(i)] = a1[size_t(i)] - c * d[size_t(i)];
    t1 = test::unitV(t1);
    const V3 t2 = test::crossV(d, t1);
    k.setDirector(1, n, d);
    for (int i = 1; i <= 3; ++i) k.W(1, nodeMatA(i, n)) = t1[size_t(i - 1)], k.W(1, nodeMatB(i, n)) = t2[size_t(i - 1)];
  }
}

// A stretched, turned and bent element under tension in every layer (the bending in the
// directions of no transverse shear, so that the initial stress is the whole stress): the
// element matrix is the central differences of the element forces, the turn unknowns
// moving the node frames as the Newton update turns them. The transfer's change with the
// unknowns is part of it.
TEST(MindlinSteps, ElementStiffnessIsTheDifferencesOfTheForcesAtAFiniteTurnAndStretch) {
  MindlinBlock k(1, 3);
  k.place(1, kTriangle, 0.05, 0.2);
  k.blk.Mat.E = 1000.0, k.blk.Mat.Nu = 0.3;
  k.blk.iShear = 0;
  // The stretch in the initial plane, then a finite turn of the whole element.
  const V3 p0 = k.node(1, 1), u = k.vecA(1, 1), v = k.vecB(1, 1);
  const double U[2][2] = {{1.08, 0.02}, {0.02, 1.04}};
  for (int n = 1; n <= 3; ++n) {
    const V3 x = k.node(1, n), dx = {x[0] - p0[0], x[1] - p0[1], x[2] - p0[2]};
    const double a = test::dotV(dx, u), b = test::dotV(dx, v);
    const double a2 = U[0][0] * a + U[0][1] * b, b2 = U[1][0] * a + U[1][1] * b;
    k.setNode(1, n, {p0[0] + a2 * u[0] + b2 * v[0], p0[1] + a2 * u[1] + b2 * v[1], p0[2] + a2 * u[2] + b2 * v[2]});
  }
  move(k, 1, rotation({0.2, 0.5, -0.4}, 1.1), {0.3, -0.2, 0.5});
  shearSetup(k.blk);
  ASSERT_EQ(ELGEO_2DS(k.blk), 0);
  const double vq[6] = {0.02, -0.01, -0.015, 0.025, 0.01, 0.005};
  setShearFreeDirectors(k, vq);
  ASSERT_EQ(k.run(0), 0);
  EXPECT_NEAR(k.W(1, geo9A(3)), 0.0, 1e-15);
  EXPECT_NEAR(k.W(1, geo9A(6)), 0.0, 1e-15);
  EXPECT_GT(std::fabs(k.W(1, geo9B(1))) + std::fabs(k.W(1, geo9B(5))), 0.01);
  double K[15][15], kmax = 0.0;
  for (int a = 0; a < 15; ++a)
    for (int b = 0; b < 15; ++b) K[a][b] = k.blk.Elem(1, elemMat(a + 1, b + 1)), kmax = std::max(kmax, std::fabs(K[a][b]));
  for (int a = 0; a < 15; ++a)
    for (int b = 0; b < 15; ++b) EXPECT_EQ(K[a][b], K[b][a]);
  double fd[15][15] = {};
  ASSERT_TRUE(test::forceDifferences(k, fd));
  double worst = 0.0;
  for (int b = 0; b < 15; ++b)
    for (int a = 0; a < 15; ++a) {
      worst = std::max(worst, std::fabs(fd[a][b] - K[a][b]) / kmax);
      EXPECT_NEAR(fd[a][b], K[a][b], 1e-7 * kmax) << a << "," << b;
    }
  RecordProperty("mismatch", std::to_string(worst));
}

TEST(MindlinSteps, DegenerateElementFailsTheBlockWithoutNaN) {
  MindlinBlock k(2, 1);
  k.place(1, kFlat, 0.1);
  k.place(2, kFlat, 0.1);
  k.setNode(2, 3, {0.5, 0.0, 0.0});  // collinear corners
  shearSetup(k.blk);
  EXPECT_EQ(ELGEO_2DS(k.blk), 2);
  for (int j = 1; j <= 9; ++j) EXPECT_TRUE(std::isfinite(k.W(2, geo9B(j))));
  for (int j = 1; j <= 6; ++j) EXPECT_TRUE(std::isfinite(k.W(2, geo9A(j))));
}

// Element 1 stretched along x by STRETCH, then bent without transverse shear: director
// changes KAP1 x, KAP2 y along the frame's e1, e2 (TWIST their cross terms).
void stretchAndBend(MindlinBlock& k, double kap1, double kap2, double twist, double stretch) {
  for (int n = 1; n <= 3; ++n) {
    const V3 x = k.node(1, n);
    k.setNode(1, n, {x[0] * (1 + stretch), x[1], x[2]});
  }
  shearSetup(k.blk);
  ASSERT_EQ(ELGEO_2DS(k.blk), 0);
  double vq[6];
  for (int n = 1; n <= 3; ++n) {
    const V3 x = k.node(1, n);
    vq[2 * n - 2] = kap1 * x[0] + twist * x[1];
    vq[2 * n - 1] = kap2 * x[1] + twist * x[0];
  }
  setShearFreeDirectors(k, vq);
}

// Stretched and bent beyond yield, every layer flowing in tension (so that the positive
// part of the initial stress is the whole stress): the element matrix with Hill48 in
// plane stress, perfectly plastic and with a small slope, is the central differences of
// the forces, in bending, in the across-width (anticlastic) mode and in twist.
TEST(MindlinSteps, PlasticElementStiffnessIsTheDifferencesOfTheForces) {
  struct Case {
    const char* name;
    double k1, k2, twist, slope;
  };
  for (const Case c : {Case{"bending", 0.1, 0.0, 0.0, 0.0}, Case{"across the width", 0.1, -0.05, 0.0, 0.0},
                       Case{"twist", 0.1, 0.0, 0.05, 0.0}, Case{"bending, slope 1000", 0.1, 0.0, 0.0, 1000.0}}) {
    MindlinBlock k(1, 7);
    k.place(1, kFlat, 0.1, 0.0);
    layered::SetElasticPS(k.blk.Mat, 200000.0, 0.3, 5.0 / 6.0);
    const double sig[2] = {200.0, 200.0 + c.slope}, eps[2] = {0.0, 1.0};
    layered::SetFlowCurve(k.blk.Mat, sig, eps, 2);
    k.plastic = true;
    k.blk.iShear = 0;
    stretchAndBend(k, c.k1, c.k2, c.twist, 0.01);
    ASSERT_EQ(k.run(0), 0);
    double K[15][15], kmax = 0.0;
    for (int a = 0; a < 15; ++a)
      for (int b = 0; b < 15; ++b) K[a][b] = k.blk.Elem(1, elemMat(a + 1, b + 1)), kmax = std::max(kmax, std::fabs(K[a][b]));
    double fd[15][15] = {};
    ASSERT_TRUE(test::forceDifferences(k, fd));
    for (int b = 0; b < 15; ++b)
      for (int a = 0; a < 15; ++a) EXPECT_NEAR(fd[a][b], K[a][b], 1e-6 * kmax) << c.name << ": " << a << "," << b;
    // Every layer has flowed.
    MindlinBlock m = k;
    ASSERT_EQ(m.run(1), 0);
    for (int L = 1; L <= 7; ++L) EXPECT_GT(m.inc[size_t(m.blk.pointBase(1, L) + 12 + 10)], 0.0) << c.name << " " << L;
  }
}

}  // namespace
