// Hinge geometry, matrix and forces of the stabilisation elements, and their bending
// stiffness (elastic, elastic-plastic in closed form against a quadrature).
#include "Driver/equations/stabilisation_hinges.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/equations/equation_setup.h"
#include "datamanagement/named_arrays.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"

using namespace kovran;

namespace {

using P3 = std::array<double, 3>;

struct Geometry {
  double w[4], n[3], area, kappa;
  bool skip;
};

// AUFST1 on one hinge a, b, c, d.
Geometry hinge(const P3& a, const P3& b, const P3& c, const P3& d) {
  double x[12];
  const P3* p[4] = {&a, &b, &c, &d};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 4; ++j) x[k * 4 + j] = (*p[j])[size_t(k)];
  Geometry g{};
  double work[18];
  unsigned char skip = 0;
  AUFST1(x, g.w, g.n, &g.area, 1, 1, work, &g.kappa, 1, &skip);
  g.skip = skip != 0;
  return g;
}

P3 rotate(const P3& v) {  // a fixed rotation and shift out of the axes
  const double c1 = std::cos(0.7), s1 = std::sin(0.7), c2 = std::cos(-0.4), s2 = std::sin(-0.4);
  const P3 r1 = {c1 * v[0] - s1 * v[1], s1 * v[0] + c1 * v[1], v[2]};
  return {r1[0] + 0.3, c2 * r1[1] - s2 * r1[2] - 1.2, s2 * r1[1] + c2 * r1[2] + 0.5};
}

// Two triangles 1 2 3 and 2 4 3 sharing the edge 2-3 with node 4 lifted by LIFT.
test::AssemblyModelSpec pair(double lift) {
  test::AssemblyModelSpec s;
  s.elements = {{1, 2, 3}, {2, 4, 3}};
  s.coords = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, lift};
  s.groups = {test::GroupSpec{2, 8, 4}};
  return s;
}

void membraneModel(const test::AssemblyModelSpec& s) {
  test::buildAssemblyModel(s);
  IDAFL(0, ifld::ElemTypeCode, int32_t(s.elements.size()), 1);
  for (int32_t e = 1; e <= int32_t(s.elements.size()); ++e) intField(ifld::ElemTypeCode)(e) = 8;
  vars::intVar("ELEMTYP:MEMBRN").set(1);
  vars::logVar("BMFLAG").set(false);
  INTSTA();
  for (int32_t e = 1; e <= int32_t(s.elements.size()); ++e) realField(rfld::ElemThickness)(e) = 1.0;
  vars::realVar("BMSIGF").set(140.0);
  vars::realVar("BMZUGF").set(300.0);
  vars::realVar("EPS30").set(0.3);
  vars::realVar("CPSTAB").set(0.1);
  vars::intVar("ELGOOC").set(0);
  const arrays::IntArray typstd{arrays::arrayAt("ELEMTYP:TYPSTD")};
  typstd(8, 2) = 1, typstd(8, 3) = 4, typstd(8, 4) = 0;  // four state values, strain last
}

// The block kernel on all hinges; K packed (78 x len), F (12 x len), map (4 x len).
struct Block {
  int32_t len;
  std::vector<double> rw, fab, fcd;
  std::vector<int32_t> iw, map;
  int32_t skipped;
  double K(int32_t i, int32_t p, int32_t q) const { return rw[size_t(i + len * (stabPacked(p, q) - 1))]; }
  double F(int32_t i, int32_t p) const {
    const int32_t node = (p - 1) / 3, j = (p - 1) % 3;
    return node < 2 ? fab[size_t(i + len * (3 * node + j))] : fcd[size_t(i + len * (3 * (node - 2) + j))];
  }
};
Block runBlock() {
  Block b;
  b.len = vars::intVar("NSTAEL").get() - vars::intVar("NSTDEG").get();
  b.rw.assign(size_t(100 * b.len), 0.0);
  b.fab.assign(size_t(6 * b.len), 0.0);
  b.fcd.assign(size_t(6 * b.len), 0.0);
  b.iw.assign(size_t(b.len), 0);
  b.map.assign(size_t(4 * b.len), 0);
  b.skipped = STBBLK(b.rw.data(), b.len, 100, b.iw.data(), 1, b.map.data(), b.fab.data(), b.fcd.data(), 1, b.len);
  return b;
}

}  // namespace

TEST(StabHinge, FlatSymmetricFoldedAndTranslatedGeometry) {
  const double h = 0.4;
  // Flat, c and d on opposite sides at the same distance, foot points at mid-edge.
  const Geometry flat = hinge(rotate({0, 0, 0}), rotate({2, 0, 0}), rotate({1, h, 0}), rotate({1, -h, 0}));
  EXPECT_NEAR(flat.kappa, 0.0, 1e-13);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(flat.w[j], j < 2 ? -1 / (h * h) : 1 / (h * h), 1e-12) << j;
  EXPECT_NEAR(flat.area, 2 * h, 1e-14);
  EXPECT_FALSE(flat.skip);
  // A bent hinge keeps its curvature under a translation (the weights sum to zero).
  const P3 a = {0, 0, 0}, b = {1.5, 0.1, 0}, c = {0.6, 0.8, 0.3}, d = {0.9, -0.5, 0.2};
  const Geometry bent = hinge(a, b, c, d);
  EXPECT_GT(std::fabs(bent.kappa), 0.1);
  EXPECT_NEAR(bent.w[0] + bent.w[1] + bent.w[2] + bent.w[3], 0.0, 1e-12);
  auto shift = [](P3 p) { return P3{p[0] + 3.25, p[1] - 7.5, p[2] + 1.125}; };
  EXPECT_NEAR(hinge(shift(a), shift(b), shift(c), shift(d)).kappa, bent.kappa, 1e-12);
  // Folded flat onto each other: the normal lies along n_abc x e.
  const Geometry folded = hinge({0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0.5, 0.7, 0});
  EXPECT_NEAR(folded.n[0], 0.0, 1e-15);
  EXPECT_NEAR(folded.n[1], 1.0, 1e-15);
  EXPECT_NEAR(folded.n[2], 0.0, 1e-15);
  // An edge of no length, a triangle of no height: marked for skipping.
  EXPECT_TRUE(hinge({1, 1, 1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}).skip);
  EXPECT_TRUE(hinge({0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, -1, 0}).skip);
}

TEST(StabHinge, CurvatureGradientMatchesDifferencesAtAFlatHinge) {
  const P3 p[4] = {rotate({0, 0, 0}), rotate({1.3, 0.1, 0}), rotate({0.4, 0.9, 0}), rotate({0.8, -0.6, 0})};
  const Geometry g = hinge(p[0], p[1], p[2], p[3]);
  const double step = 1e-6;
  for (int node = 0; node < 4; ++node)
    for (int k = 0; k < 3; ++k) {
      P3 q[4] = {p[0], p[1], p[2], p[3]};
      q[node][size_t(k)] += step;
      const double up = hinge(q[0], q[1], q[2], q[3]).kappa;
      q[node][size_t(k)] -= 2 * step;
      const double down = hinge(q[0], q[1], q[2], q[3]).kappa;
      EXPECT_NEAR((up - down) / (2 * step), g.w[node] * g.n[k], 1e-6) << node << " " << k;
    }
}

TEST(StabHinge, MatrixIsRankOneAndForcesVanishAtTheBuildPositions) {
  membraneModel(pair(0.3));
  ASSERT_EQ(vars::intVar("NSTAEL").get(), 1);
  // Displacements that bend the hinge further.
  auto u = realField(rfld::DofR36);
  const auto start = intField(ifld::NodeDofStart);
  u(start(1) + 3) = -0.05, u(start(4) + 3) = 0.02;
  const Block b = runBlock();
  EXPECT_EQ(b.skipped, 0);
  // g from the deformed geometry.
  auto sn = intField(ifld::StabElemNodes);
  auto x = realField(rfld::NodeCoords);
  P3 pd[4], pr[4];
  double xd[12];
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 3; ++k) {
      pr[j][size_t(k)] = x(sn(1, j + 1), k + 1);
      pd[j][size_t(k)] = pr[j][size_t(k)] + u(start(sn(1, j + 1)) + k + 1);
      xd[3 * j + k] = pd[j][size_t(k)];
    }
  const Geometry gd = hinge(pd[0], pd[1], pd[2], pd[3]), g0 = hinge(pr[0], pr[1], pr[2], pr[3]);
  double grad[12];
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 3; ++k) grad[3 * j + k] = gd.w[j] * gd.n[k];
  // s from the largest diagonal entry of K = s g g^T.
  int pm = 1;
  for (int p = 2; p <= 12; ++p)
    if (std::fabs(grad[p - 1]) > std::fabs(grad[pm - 1])) pm = p;
  const double s11 = b.K(0, pm, pm) / (grad[pm - 1] * grad[pm - 1]);
  EXPECT_GT(s11, 0.0);
  for (int p = 1; p <= 12; ++p)
    for (int q = 1; q <= 12; ++q) EXPECT_NEAR(b.K(0, p, q), s11 * grad[p - 1] * grad[q - 1], 1e-9 * std::fabs(s11));
  // K x - F = s g (kappa - kappa0) at the deformed positions, 0 when kappa = kappa0.
  for (int p = 1; p <= 12; ++p) {
    double kx = 0;
    for (int q = 1; q <= 12; ++q) kx += b.K(0, p, q) * xd[q - 1];
    EXPECT_NEAR(kx - b.F(0, p), s11 * grad[p - 1] * (gd.kappa - g0.kappa), 1e-8 * std::fabs(s11)) << p;
  }
  for (int j = 0; j < 4; ++j) EXPECT_EQ(b.map[size_t(j)], start(sn(1, j + 1)));
  // Without displacements the forces balance at the reference positions.
  for (int32_t i = 1; i <= u.size(); ++i) u(i) = 0.0;
  const Block r = runBlock();
  double xr[12];
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 3; ++k) xr[3 * j + k] = pr[j][size_t(k)];
  for (int p = 1; p <= 12; ++p) {
    double kx = 0;
    for (int q = 1; q <= 12; ++q) kx += r.K(0, p, q) * xr[q - 1];
    EXPECT_NEAR(kx, r.F(0, p), 1e-10 * std::fabs(r.K(0, 1, 1))) << p;
  }
}

namespace {

// Stiffness factor of hinges that all sit on the one triangle pair.
struct Case {
  double dkappa, area, thickness, strain;
};
std::vector<double> stiffness(const std::vector<Case>& cases, int32_t elgooc = 0, std::vector<double> xref = {}) {
  const int32_t n = int32_t(cases.size());
  IDAFL(0, ifld::StabI181, n, 2);
  auto sp = intField(ifld::StabI181);
  for (int32_t i = 1; i <= n; ++i) sp(i, 1) = 1, sp(i, 2) = 2;
  const size_t m = size_t(n);
  std::vector<double> s(m, 0.0), area(m, 0.0), dk(m, 0.0), c42(8 * m, 0.0), c50(4 * m, 0.0), c80(4 * m, 0.0);
  std::vector<int32_t> list(m, 0);
  if (xref.empty()) xref.assign(size_t(12 * n), 0.0);
  std::vector<double> out;
  for (int32_t i = 0; i < n; ++i) {
    area[size_t(i)] = cases[size_t(i)].area;
    dk[size_t(i)] = cases[size_t(i)].dkappa;
  }
  // Thickness and strain per case: one call per case.
  for (int32_t i = 0; i < n; ++i) {
    realField(rfld::ElemThickness)(1) = realField(rfld::ElemThickness)(2) = cases[size_t(i)].thickness;
    realField(rfld::ElemGroupState)(4) = realField(rfld::ElemGroupState)(8) = cases[size_t(i)].strain;
    vars::intVar("ELGOOC").set(elgooc);
    STBSTF(xref.data() + i, n, 1, i + 1, s.data() + i, area.data() + i, dk.data() + i, list.data(), c42.data(),
           c50.data(), c80.data());
    out.push_back(s[size_t(i)]);
  }
  return out;
}

// A M / dk with M = 2 int_0^h sigma(z) z dz by Gauss-Legendre on the elastic core and
// on the plastic zone.
double quadrature(double E, double t, double dk, double eps, double rp, double rm, double ag, double area) {
  const double e = std::exp(eps) - 1, N = (rm - rp) / std::sqrt(ag), sf = rp + N * std::sqrt(e);
  const double h = t / 2, ze = std::min(sf / (dk * E), h);
  const double xg[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
  const double wg[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                        0.2369268850561891};
  auto integrate = [&](double a, double b, auto f) {
    const int m = 400;
    double sum = 0;
    for (int k = 0; k < m; ++k) {
      const double lo = a + (b - a) * k / m, hi = a + (b - a) * (k + 1) / m;
      for (int g = 0; g < 5; ++g) {
        const double z = 0.5 * (lo + hi) + 0.5 * (hi - lo) * xg[g];
        sum += 0.5 * (hi - lo) * wg[g] * f(z);
      }
    }
    return sum;
  };
  const double M = 2 * (integrate(0, ze, [&](double z) { return E * dk * z * z; }) +
                        integrate(ze, h, [&](double z) { return (rp + N * std::sqrt(dk * z + e)) * z; }));
  return area * M / dk;
}

}  // namespace

TEST(StabHinge, BendingStiffnessElasticAndPlastic) {
  membraneModel(pair(0.0));
  const double E = 210000.0;
  vars::realVar("CPSTAB").set(0.0);
  const double elastic = E * 1.0 / 12.0 * 0.7;
  // Curvature change 0.001 stays elastic (strict test); a large one plastifies.
  auto s = stiffness({{0.001, 0.7, 1.0, 0.0}, {0.02, 0.7, 1.0, 0.05}, {0.5, 0.7, 1.0, 0.2}});
  EXPECT_DOUBLE_EQ(s[0], elastic);
  EXPECT_NEAR(s[1], quadrature(E, 1.0, 0.02, 0.05, 140, 300, 0.3, 0.7), 1e-8 * s[1]);
  EXPECT_NEAR(s[2], quadrature(E, 1.0, 0.5, 0.2, 140, 300, 0.3, 0.7), 1e-8 * s[2]);
  EXPECT_LT(s[1], elastic);
  // CPSTAB 1 keeps at least the elastic value.
  vars::realVar("CPSTAB").set(1.0);
  EXPECT_DOUBLE_EQ(stiffness({{0.5, 0.7, 1.0, 0.2}})[0], elastic);
  // z_e = h exactly stays elastic; a slightly thicker sheet yields.
  vars::realVar("CPSTAB").set(0.0);
  vars::realVar("BMSIGF").set(128.0);
  for (int32_t b = 1; b <= 1; ++b) realField(rfld::FieldR10)(arrays::IntArray{arrays::arrayAt("ELEMTYP:GRPINF")}(b, 5)) = 256000.0;
  const double dk = 1.0 / 512.0;
  const auto edge = stiffness({{dk, 1.0, 0.512, 0.0}, {dk, 1.0, 0.513, 0.0}});
  EXPECT_DOUBLE_EQ(edge[0], 256000.0 * 0.512 * 0.512 * 0.512 / 12.0);
  EXPECT_NE(edge[1], 256000.0 * 0.513 * 0.513 * 0.513 / 12.0);
  EXPECT_NEAR(edge[1], quadrature(256000.0, 0.513, dk, 0.0, 128, 300, 0.3, 1.0), 1e-8 * edge[1]);
  // A shrunk element (negative strain) hardens nothing instead of giving NaN.
  vars::realVar("BMSIGF").set(140.0);
  EXPECT_TRUE(std::isfinite(stiffness({{0.5, 0.7, 1.0, -0.1}})[0]));
}

TEST(StabHinge, OutOfCoreStrainFromTheAreaRatio) {
  membraneModel(pair(0.0));
  vars::realVar("CPSTAB").set(0.0);
  // Reference hinge: a(0,0,0) b(1,0,0) c(0,1,0) d(1,-1,0): area 1.
  std::vector<double> x = {0, 1, 0, 1, 0, 0, 1, -1, 0, 0, 0, 0};
  const double s1 = stiffness({{0.5, 1.0, 1.0, 0.0}}, 1, x)[0];
  const double s0 = stiffness({{0.5, 1.0, 1.0, 0.0}}, 0)[0];  // strain 0 in core
  EXPECT_DOUBLE_EQ(s1, s0);
  // Growth by a factor and shrinkage by its inverse give the same strain.
  const double grow = stiffness({{0.5, 1.5, 1.0, 0.0}}, 1, x)[0] / 1.5;
  const double shrink = stiffness({{0.5, 1.0 / 1.5, 1.0, 0.0}}, 1, x)[0] * 1.5;
  EXPECT_NEAR(grow, shrink, 1e-9 * grow);
  EXPECT_NEAR(grow, quadrature(210000.0, 1.0, 0.5, std::log(1.5), 140, 300, 0.3, 1.0), 1e-8 * grow);
}
