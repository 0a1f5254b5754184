// TRIGEO: mid-surface corners, directors over each element's own thickness, gradients,
// the normal and the director-normal products; rows past the block untouched.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Element/shell3/shell3_geometry.h"
#include "Element/shell3/shell3_layout.h"

namespace kovran {
namespace {

using namespace kovran::shell3;

struct GeometryBlock {
  int32_t ld, nel;
  std::vector<double> curv, th, sgrad, mid, dir, ext, dmid, ddir, dext, nrm;
  GeometryBlock(int32_t l, int32_t n)
      : ld(l), nel(n), curv(size_t(l) * 21), th(size_t(n), 1.0), sgrad(size_t(n) * 6), mid(size_t(l) * 9, -5.0),
        dir(size_t(l) * 9, -5.0), ext(size_t(l) * 3, -5.0), dmid(size_t(l) * 6, -5.0), ddir(size_t(l) * 6, -5.0),
        dext(size_t(l) * 2, -5.0), nrm(size_t(l) * 6, -5.0) {}
  double& x(int32_t e, int32_t slot) { return curv[size_t(e - 1) + size_t(ld) * size_t(slot - 1)]; }
  double& g(int32_t e, int32_t c, int32_t a) { return sgrad[size_t(e - 1) + size_t(nel) * size_t(shapeDeriv(c, a) - 1)]; }
  static double at(const std::vector<double>& v, int32_t ld, int32_t e, int32_t c) {
    return v[size_t(e - 1) + size_t(ld) * size_t(c - 1)];
  }
  // Corner c at mid-surface point m with director d: nodes c, c + 3 at m -+ d t/2.
  void corner(int32_t e, int32_t c, const std::array<double, 3>& m, const std::array<double, 3>& d) {
    const double t = th[size_t(e - 1)];
    for (int k = 1; k <= 3; ++k) {
      x(e, nodal(c, k)) = m[size_t(k - 1)] - d[size_t(k - 1)] * t / 2;
      x(e, nodal(c + 3, k)) = m[size_t(k - 1)] + d[size_t(k - 1)] * t / 2;
    }
  }
  void run() {
    TRIGEO(curv.data(), ld, th.data(), sgrad.data(), nel,
           {mid.data(), dir.data(), ext.data(), dmid.data(), ddir.data(), dext.data(), nrm.data()});
  }
};

TEST(Shell3Geometry, FlatTriangleWithUnitDirectors) {
  GeometryBlock b(8, 1);
  const std::array<double, 3> m[3] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
  for (int c = 1; c <= 3; ++c) b.corner(1, c, m[c - 1], {0, 0, 1});
  for (int c = 1; c <= 3; ++c) b.x(1, nodalExtra(c)) = 10.0 * c;
  b.g(1, 1, 1) = 1.0;  // g(1, .) = (1, 0, 0), g(2, .) = 0
  b.run();
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(GeometryBlock::at(b.nrm, 8, 1, k), k == 3 ? 1.0 : 0.0);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(GeometryBlock::at(b.nrm, 8, 1, 3 + c), 1.0);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(GeometryBlock::at(b.dmid, 8, 1, k), m[0][size_t(k - 1)]);
    EXPECT_EQ(GeometryBlock::at(b.dmid, 8, 1, 3 + k), 0.0);
    EXPECT_EQ(GeometryBlock::at(b.ddir, 8, 1, k), k == 3 ? 1.0 : 0.0);
  }
  EXPECT_EQ(GeometryBlock::at(b.dext, 8, 1, 1), 10.0);
  EXPECT_EQ(GeometryBlock::at(b.dext, 8, 1, 2), 0.0);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(GeometryBlock::at(b.ext, 8, 1, c), 10.0 * c);
  // Rows past the block keep their contents.
  for (const std::vector<double>* v : {&b.mid, &b.dir, &b.ext, &b.dmid, &b.ddir, &b.dext, &b.nrm})
    for (size_t i = 0; i < v->size(); ++i)
      if (i % 8 != 0) EXPECT_EQ((*v)[i], -5.0);
}

TEST(Shell3Geometry, EachElementItsOwnThicknessAndGradientsAreLinear) {
  // Two elements of thickness 1 and 1.2 in one block: unit directors for both. Random
  // corner fields: the gradients are the sums of the shape derivatives with them.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  GeometryBlock b(16, 2);
  b.th = {1.0, 1.2};
  std::array<double, 3> m[2][3], d[2][3];
  for (int e = 1; e <= 2; ++e)
    for (int c = 1; c <= 3; ++c) {
      m[e - 1][c - 1] = {u(rng), u(rng), u(rng)};
      std::array<double, 3> v = {u(rng) * 0.3, u(rng) * 0.3, 1.0};
      const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      for (double& s : v) s /= l;
      d[e - 1][c - 1] = v;
      b.corner(e, c, m[e - 1][c - 1], v);
      for (int a = 1; a <= 2; ++a) b.g(e, c, a) = u(rng);
    }
  b.run();
  for (int e = 1; e <= 2; ++e)
    for (int c = 1; c <= 3; ++c) {
      double l2 = 0;
      for (int k = 1; k <= 3; ++k) l2 += std::pow(GeometryBlock::at(b.dir, 16, e, 3 * (c - 1) + k), 2);
      EXPECT_NEAR(std::sqrt(l2), 1.0, 1e-14) << "element " << e << " corner " << c;
      for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(GeometryBlock::at(b.mid, 16, e, 3 * (c - 1) + k), m[e - 1][c - 1][size_t(k - 1)], 1e-15);
    }
  for (int e = 1; e <= 2; ++e)
    for (int a = 1; a <= 2; ++a)
      for (int k = 1; k <= 3; ++k) {
        double sm = 0, sd = 0;
        for (int c = 1; c <= 3; ++c) {
          sm += b.g(e, c, a) * m[e - 1][c - 1][size_t(k - 1)];
          sd += b.g(e, c, a) * d[e - 1][c - 1][size_t(k - 1)];
        }
        EXPECT_NEAR(GeometryBlock::at(b.dmid, 16, e, 3 * (a - 1) + k), sm, 1e-14);
        EXPECT_NEAR(GeometryBlock::at(b.ddir, 16, e, 3 * (a - 1) + k), sd, 1e-14);
      }
  // The normal: unit, orthogonal to both edges, on the side of (M2 - M1) x (M3 - M1).
  for (int e = 1; e <= 2; ++e) {
    const auto& q = m[e - 1];
    const std::array<double, 3> p1 = {q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
    const std::array<double, 3> p2 = {q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
    const std::array<double, 3> w = {p1[1] * p2[2] - p1[2] * p2[1], p1[2] * p2[0] - p1[0] * p2[2],
                                     p1[0] * p2[1] - p1[1] * p2[0]};
    const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(GeometryBlock::at(b.nrm, 16, e, k), w[size_t(k - 1)] / lw, 1e-14);
    for (int c = 1; c <= 3; ++c) {
      double dn = 0;
      for (int k = 1; k <= 3; ++k) dn += d[e - 1][c - 1][size_t(k - 1)] * w[size_t(k - 1)] / lw;
      EXPECT_NEAR(GeometryBlock::at(b.nrm, 16, e, 3 + c), dn, 1e-14);
    }
  }
}

TEST(Shell3Geometry, UniformBlockGivesTheBitsOfOneReciprocal) {
  GeometryBlock b(4, 3);
  b.th = {0.7, 0.7, 0.7};
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  for (double& v : b.curv) v = u(rng);
  b.run();
  const double r = 1.0 / 0.7;
  for (int e = 1; e <= 3; ++e)
    for (int c = 1; c <= 3; ++c)
      for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(GeometryBlock::at(b.dir, 4, e, 3 * (c - 1) + k), (b.x(e, nodal(c + 3, k)) - b.x(e, nodal(c, k))) * r);
}

}  // namespace
}  // namespace kovran
