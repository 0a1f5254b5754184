// Kernels of the derived results: directions and normals, element triads, tensor
// rotations and push-forwards, and the deformation gradient of the eight-node element.
#include "Output/derived/result_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "datamanagement/startup_variables.h"
#include "startup/variable_blocks.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr int32_t NV = 128, NEL = 5;

// HS1S2: weight of corner k at point g in 4(k - 1) + g.
std::vector<double> hs1s2() {
  std::vector<double> h(16);
  for (int k = 0; k < 4; ++k)
    for (int g = 0; g < 4; ++g)
      h[size_t(4 * k + g)] = k == g ? 0.6220084679281462
                             : (k - g + 4) % 4 == 2 ? 0.044658198738520435
                                                    : 0.16666666666666663;
  return h;
}

struct Cols {
  std::vector<double> v;
  explicit Cols(int32_t c, double fill = 0.0) : v(size_t(NV) * c, fill) {}
  double& operator()(int32_t e, int32_t c) { return v[size_t(e - 1) + size_t(NV) * size_t(c - 1)]; }
  double* data() { return v.data(); }
};

// Nodes of the unit cube (nodes 1-4 counter-clockwise at z = 0, 5-8 above).
const double kCube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

void putNodes(Cols& x, int32_t e, const double (*p)[3], int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    for (int32_t c = 0; c < 3; ++c) x(e, k + 1 + n * c) = p[k][c];
}

void expectTriple(Cols& b, int32_t e, int32_t first, double x, double y, double z, double tol = 1e-15) {
  EXPECT_NEAR(b(e, first), x, tol);
  EXPECT_NEAR(b(e, first + 1), y, tol);
  EXPECT_NEAR(b(e, first + 2), z, tol);
}

TEST(ResultKernels, UnitCubeDirectionsOfTheLinearBrick) {
  const auto hs = hs1s2();
  Cols x(24), u(24), dirs(24, 9.0), edges(6), upper(12), geom(24, 9.0);
  for (int32_t e = 1; e <= NEL; ++e) putNodes(x, e, kCube, 8);
  EXPECT_EQ(POSNO7(NEL, 1, x.data(), NV, u.data(), dirs.data(), edges.data(), upper.data(), geom.data(), hs.data()), 0);
  for (int32_t e = 1; e <= NEL; ++e) {
    for (int32_t g = 1; g <= 8; ++g) expectTriple(dirs, e, 3 * g - 2, 0, 0, 1);
    for (int32_t g = 1; g <= 4; ++g) expectTriple(upper, e, 3 * g - 2, 0, 0, 1);
    expectTriple(edges, e, 1, 1, 0, 0);
    expectTriple(edges, e, 4, 1, 0, 0);
    for (int32_t g = 1; g <= 4; ++g) EXPECT_NEAR(geom(e, g), 1.0, 1e-15);
  }
  EXPECT_EQ(dirs(NEL + 1, 1), 9.0);  // rows past the block untouched
  EXPECT_EQ(geom(NEL + 1, 1), 9.0);
}

TEST(ResultKernels, WarpedFaceWeighsTheNearestCorner) {
  const auto hs = hs1s2();
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> d(-0.2, 0.2);
  Cols x(24), u(24), dirs(24), edges(6), upper(12), geom(24), dirs3(24), edges3(6), upper3(12), geom3(24);
  for (int32_t e = 1; e <= NEL; ++e) {
    double p[8][3];
    for (int k = 0; k < 8; ++k)
      for (int c = 0; c < 3; ++c) p[k][c] = kCube[k][c] + d(rng);
    putNodes(x, e, p, 8);
  }
  POSNO7(NEL, 1, x.data(), NV, u.data(), dirs.data(), edges.data(), upper.data(), geom.data(), hs.data());
  // Mode 3 with zero displacements is mode 1.
  POSNO7(NEL, 3, x.data(), NV, u.data(), dirs3.data(), edges3.data(), upper3.data(), geom3.data(), hs.data());
  EXPECT_EQ(dirs.v, dirs3.v);
  EXPECT_EQ(geom.v, geom3.v);
  for (int32_t e = 1; e <= NEL; ++e) {
    // Lower corner normals by hand, the weighted sum at point 1.
    double n[4][3];
    for (int k = 0; k < 4; ++k) {
      const int pk = (k + 3) % 4, sk = (k + 1) % 4;
      double a[3], b[3];
      for (int c = 0; c < 3; ++c) {
        a[c] = x(e, k + 1 + 8 * c) - x(e, pk + 1 + 8 * c);
        b[c] = x(e, sk + 1 + 8 * c) - x(e, k + 1 + 8 * c);
      }
      const double cr[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      const double l = std::sqrt(cr[0] * cr[0] + cr[1] * cr[1] + cr[2] * cr[2]);
      for (int c = 0; c < 3; ++c) n[k][c] = cr[c] / l;
    }
    for (int g = 0; g < 4; ++g) {
      double v[3] = {};
      for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) v[c] += hs[size_t(4 * k + g)] * n[k][c];
      EXPECT_EQ(hs[size_t(5 * g)], 0.6220084679281462);
      const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      expectTriple(dirs, e, 3 * g + 1, v[0] / l, v[1] / l, v[2] / l, 1e-14);
    }
    EXPECT_NE(dirs(e, 1), dirs(e, 4));
  }
}

TEST(ResultKernels, FlatCounterClockwiseElementsHaveTheUpwardNormal) {
  const auto hs = hs1s2();
  Cols x(24), u(24), normals(12), edge(3), work(12), mid(12);
  const double c = 2.5;
  for (int32_t e = 1; e <= NEL; ++e) {
    double p[8][3];
    for (int k = 0; k < 8; ++k) {
      p[k][0] = kCube[k][0] * (1 + e);
      p[k][1] = kCube[k][1];
      p[k][2] = c + kCube[k][2] * 0.1;
    }
    putNodes(x, e, p, 8);
  }
  std::vector<int32_t> flags(20, 0);
  EXPECT_EQ(HWCVNK(NEL, 1, 1, x.data(), NV, u.data(), flags.data(), 20, normals.data(), edge.data(), work.data(),
                   mid.data(), hs.data()),
            0);
  for (int32_t e = 1; e <= NEL; ++e)
    for (int g = 1; g <= 4; ++g) expectTriple(normals, e, 3 * g - 2, 0, 0, 1);
  // Mode 3 with zero displacements is mode 1; an unknown flag is flag 0.
  Cols n3(12), e3(3), w3(12), m3(12);
  std::vector<int32_t> odd(20, 7);
  HWCVNK(NEL, 1, 3, x.data(), NV, u.data(), odd.data(), 20, n3.data(), e3.data(), w3.data(), m3.data(), hs.data());
  EXPECT_EQ(normals.v, n3.v);
  EXPECT_EQ(mid.v, m3.v);

  // The continuum quadrilateral and the triangular shell in the same plane.
  Cols q(12), qu(12), qn(12), qe(3), qw(9), qg(12);
  const double quad[4][3] = {{0, 0, c}, {2, 0, c}, {2, 1, c}, {0, 1, c}};
  for (int32_t e = 1; e <= NEL; ++e) putNodes(q, e, quad, 4);
  EXPECT_EQ(HWCRSK(NEL, 3, q.data(), NV, qu.data(), 12, qn.data(), qe.data(), qw.data(), qg.data()), 0);
  Cols t(18), triad(9), inv(1);
  const double tri[6][3] = {{0, 0, c}, {2, 0, c}, {0, 1, c}, {0, 0, c + 0.1}, {2, 0, c + 0.1}, {0, 1, c + 0.1}};
  for (int32_t e = 1; e <= NEL; ++e) putNodes(t, e, tri, 6);
  EXPECT_EQ(HWCD3K(t.data(), NV, NEL, 1, 2, 3, triad.data(), inv.data()), 0);
  for (int32_t e = 1; e <= NEL; ++e) {
    for (int k = 1; k <= 4; ++k) expectTriple(qn, e, 3 * k - 2, 0, 0, 1);
    expectTriple(qe, e, 1, 2, 0, 0);
    expectTriple(triad, e, 7, 0, 0, 1);
    expectTriple(triad, e, 4, 1, 0, 0);  // s along the first edges
    expectTriple(triad, e, 1, 0, -1, 0);
    EXPECT_NEAR(inv(e, 1), 1.0, 1e-15);
  }
}

TEST(ResultKernels, TriadAxisOrderRotatesTheStoredComponents) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> d(-1, 1);
  Cols t(18), a(9), b(9), ia(1), ib(1);
  for (int32_t e = 1; e <= NEL; ++e) {
    double p[6][3] = {{0, 0, 0}, {2, 0.1, 0.3}, {0.2, 1.5, -0.1}, {0, 0, 0.5}, {2, 0.1, 0.8}, {0.2, 1.5, 0.4}};
    for (auto& n : p)
      for (double& v : n) v += 0.05 * d(rng);
    putNodes(t, e, p, 6);
  }
  HWCD3K(t.data(), NV, NEL, 1, 2, 3, a.data(), ia.data());
  HWCD3K(t.data(), NV, NEL, 2, 3, 1, b.data(), ib.data());
  for (int32_t e = 1; e <= NEL; ++e)
    for (int v = 0; v < 3; ++v)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(b(e, 3 * v + 1 + c), a(e, 3 * v + 1 + (c + 1) % 3), 1e-15);
}

TEST(ResultKernels, ZeroCrossProductsGiveZeroNotNaN) {
  const auto hs = hs1s2();
  Cols x(24), u(24), normals(12), edge(3), work(12), mid(12);
  // Nodes 4 and 8 on nodes 1 and 5 (a wedge): finite with flag 1, zero corners with flag 0.
  double p[8][3];
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 3; ++c) p[k][c] = kCube[k][c];
  for (int c = 0; c < 3; ++c) {
    p[3][c] = p[0][c];
    p[7][c] = p[4][c];
  }
  putNodes(x, 1, p, 8);
  putNodes(x, 2, p, 8);
  std::vector<int32_t> flags = {1, 0};
  EXPECT_EQ(HWCVNK(2, 1, 1, x.data(), NV, u.data(), flags.data(), 2, normals.data(), edge.data(), work.data(),
                   mid.data(), hs.data()),
            1);
  for (int g = 1; g <= 4; ++g) expectTriple(normals, 1, 3 * g - 2, 0, 0, 1);
  for (int c = 1; c <= 12; ++c) EXPECT_TRUE(std::isfinite(normals(2, c))) << c;
  // Every node on one point: every direction 0.
  Cols z(24), d(24), ed(6), up(12), ge(24), q(12), qn(12), qe(3), qw(9), qg(12), t(18), tr(9), inv(1);
  EXPECT_EQ(POSNO7(1, 1, z.data(), NV, u.data(), d.data(), ed.data(), up.data(), ge.data(), hs.data()), 1);
  EXPECT_EQ(HWCRSK(1, 1, q.data(), NV, q.data(), 12, qn.data(), qe.data(), qw.data(), qg.data()), 1);
  EXPECT_EQ(HWCD3K(t.data(), NV, 1, 1, 2, 3, tr.data(), inv.data()), 1);
  for (double v : d.v) EXPECT_EQ(v, 0.0);
  for (double v : qn.v) EXPECT_EQ(v, 0.0);
  for (double v : tr.v) EXPECT_EQ(v, 0.0);
  for (double v : ge.v) EXPECT_EQ(v, 0.0);
}

TEST(ResultKernels, QuadrilateralModeStepAlsoWithoutElements) {
  Cols x(12, 1.0), u(12, 2.0), n(12, 5.0), e(3), w(9), g(12);
  HWCRSK(0, 3, x.data(), NV, u.data(), 12, n.data(), e.data(), w.data(), g.data());
  for (double v : g.v) EXPECT_EQ(v, 3.0);
  for (double v : n.v) EXPECT_EQ(v, 5.0);
  HWCRSK(0, 2, x.data(), NV, u.data(), 12, n.data(), e.data(), w.data(), g.data());
  for (double v : g.v) EXPECT_EQ(v, 2.0);
}

TEST(ResultKernels, MembraneTriadAndRotations) {
  Cols x(9), u(9), triad(9), e12(3), e13(3), len(2);
  const double tri[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
  putNodes(x, 1, tri, 3);
  ORTHDM(x.data(), NV, u.data(), 1, triad.data(), e12.data(), e13.data(), len.data(), 1);
  expectTriple(triad, 1, 1, 1, 0, 0);
  expectTriple(triad, 1, 4, 0, 1, 0);
  expectTriple(triad, 1, 7, 0, 0, 1);
  EXPECT_EQ(len(1, 1), 2.0);
  EXPECT_EQ(len(1, 2), 2.0);
  // Tensor 12 = 1 in the identity triad, both ways.
  std::vector<double> rec = {0, 0, 0, 1, 0, 0};
  for (int32_t w : {1, 2}) {
    Cols m(9), r(6);
    ORTHDV(triad.data(), 1, m.data(), NV, w);
    ORTHDT(rec.data(), 0, 6, 1, r.data(), NV, m.data(), 1);
    for (int c = 1; c <= 6; ++c) EXPECT_NEAR(r(1, c), c == 4 ? 1.0 : 0.0, 1e-15) << w << " " << c;
  }
  // A triad turned 90 degrees about z turns 11 into 22 and back.
  Cols q(9);
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int c = 1; c <= 9; ++c) q(1, c) = turned[c - 1];
  std::vector<double> s = {1, 0, 0, 0, 0, 0};
  Cols m(9), r(6), back(9), r2(6);
  ORTHDV(q.data(), 1, m.data(), NV, 1);
  ORTHDT(s.data(), 0, 6, 1, r.data(), NV, m.data(), 1);
  for (int c = 1; c <= 6; ++c) EXPECT_NEAR(r(1, c), c == 2 ? 1.0 : 0.0, 1e-15) << c;
  std::vector<double> s2(6);
  for (int c = 1; c <= 6; ++c) s2[size_t(c - 1)] = r(1, c);
  ORTHDV(q.data(), 1, back.data(), NV, 2);
  ORTHDT(s2.data(), 0, 6, 1, r2.data(), NV, back.data(), 1);
  for (int c = 1; c <= 6; ++c) EXPECT_NEAR(r2(1, c), c == 1 ? 1.0 : 0.0, 1e-15) << c;
  // ORTHDU reads a source of leading dimension NEL.
  std::vector<double> src(9);
  for (int c = 0; c < 9; ++c) src[size_t(c)] = turned[c];
  Cols mu(9);
  ORTHDU(src.data(), 1, mu.data(), NV, 3);
  EXPECT_EQ(std::vector<double>(mu.v.begin(), mu.v.begin() + 1), std::vector<double>{m(1, 1)});
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(mu(1, c), m(1, c));
}

TEST(ResultKernels, PushForwardHalvesWithTheDeterminant) {
  Cols f(9), j(1);
  std::vector<double> t(12 * NEL);
  for (int32_t e = 1; e <= NEL; ++e) {
    for (int c : {1, 5, 9}) f(e, c) = 1.0;
    j(e, 1) = 2.0;
    for (int c = 0; c < 6; ++c) t[size_t(12 * (e - 1) + c)] = c + 1.0 + e;
  }
  const std::vector<double> before = t;
  PI2CAP(NV, NEL, t.data(), 12, j.data(), f.data());
  for (int32_t e = 0; e < NEL; ++e)
    for (int c = 0; c < 12; ++c)
      EXPECT_EQ(t[size_t(12 * e + c)], c < 6 ? before[size_t(12 * e + c)] / 2 : before[size_t(12 * e + c)]);
}

TEST(ResultKernels, SelectorOutsideItsValuesIsAnInternalError) {
  kovran::test::StopCapture stop;
  kovran::test::MessageFile msg;
  Cols a(9), b(9);
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { ORTHDM(a.data(), NV, a.data(), 1, b.data(), b.data(), b.data(), b.data(), 5); },
           [&] { ORTHDV(a.data(), 1, b.data(), NV, 5); }, [&] { ORTHDU(a.data(), 1, b.data(), NV, 5); }}) {
    EXPECT_EQ(kovran::test::stopStatusOf(call), 6);
  }
  const std::string t = msg.text();
  EXPECT_NE(t.find(" Internal error : "), std::string::npos) << t;
  EXPECT_NE(t.find("IWOHIN"), std::string::npos) << t;
  EXPECT_NE(t.find("ORTHDU"), std::string::npos) << t;
}

TEST(ResultKernels, DeformationGradientOfAnAffineMap) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> d(-0.15, 0.15);
  const double A[3][3] = {{1.2, 0.1, -0.05}, {0.03, 0.9, 0.2}, {-0.1, 0.07, 1.1}};
  Cols x(24), xc(24), out(37, 4.0);
  for (int32_t e = 1; e <= NEL; ++e)
    for (int k = 0; k < 8; ++k) {
      double p[3];
      for (int c = 0; c < 3; ++c) p[c] = kCube[k][c] * (1 + 0.3 * e) + d(rng);
      for (int c = 0; c < 3; ++c) {
        x(e, k + 1 + 8 * c) = p[c];
        xc(e, k + 1 + 8 * c) = A[c][0] * p[0] + A[c][1] * p[1] + A[c][2] * p[2] + 0.5 * c;
      }
    }
  // A 2 x 2 x 2 shape table.
  std::vector<double> shape(32 * 8);
  const double g = 1.0 / std::sqrt(3.0), xi[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, et[8] = {-1, -1, 1, 1, -1, -1, 1, 1},
               ze[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  for (int p = 0; p < 8; ++p) {
    const double s = xi[p] * g, t = et[p] * g, u = ze[p] * g;
    for (int k = 0; k < 8; ++k) {
      shape[size_t(32 * p + k)] = xi[k] * (1 + t * et[k]) * (1 + u * ze[k]) / 8;
      shape[size_t(32 * p + 8 + k)] = et[k] * (1 + s * xi[k]) * (1 + u * ze[k]) / 8;
      shape[size_t(32 * p + 16 + k)] = ze[k] * (1 + s * xi[k]) * (1 + t * et[k]) / 8;
      shape[size_t(32 * p + 24 + k)] = (1 + s * xi[k]) * (1 + t * et[k]) * (1 + u * ze[k]) / 8;
    }
  }
  for (int32_t p = 1; p <= 8; ++p) {
    const DeformationGradient dg{&out(1, 1), &out(1, 2), &out(1, 11), &out(1, 20), &out(1, 29)};
    DEFGR6(x.data(), NV, NEL, p, dg, xc.data(), shape.data());
    for (int32_t e = 1; e <= NEL; ++e)
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) EXPECT_NEAR(out(e, 10 + a + 3 * (b - 1)), A[a - 1][b - 1], 1e-13);
  }
  for (int c = 1; c <= 37; ++c)
    for (int32_t e = NEL + 1; e <= NV; ++e) ASSERT_EQ(out(e, c), 4.0);
}

}  // namespace
