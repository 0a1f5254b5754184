// The solid shell's element routine: geometry and shear interpolations, the layer steps,
// Hooke's law, the finishing step and the whole block against central differences.
#include "Element/layered/solid_shell_element.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "Element/layered/layered_block.h"
#include "Element/layered/layered_material.h"
#include "Element/layered/layered_matrices.h"
#include "Element/layered/layered_results.h"
#include "Element/layered/solid_shell_adapters.h"
#include "Element/layered/solid_shell_geometry.h"
#include "Element/layered/solid_shell_init.h"
#include "Element/layered/solid_shell_layers.h"
#include "Element/shell3/shell3_orders.h"
#include "Model/element_group.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "solid_shell_block.h"
#include "support/shell_mesh.h"
#include "support/small_matrices.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Counts the allocations of this test program.
void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace kovran;
using namespace kovran::layered;
using kovran::test::SolidShellBlock;
using kovran::test::Vec3;
using M3 = kovran::test::Mat;

namespace {

constexpr arrays::RealArray kDir1{arrays::arrayAt("STOFFGB:DIR1")};

class SolidShellElement : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    test::freshDataFields(400000);
    test::triangleBodies({{"SHEET", 64, {1, 0, 0}}});
    setIstop(false);
    vars::realVar("STOFFGB:HOOKE1") = 1.0;
    vars::realVar("STOFFGB:HOOKE2") = 0.3;
    vars::realVar("STOFFGB:SKALD1") = 1.0;
    vars::realVar("STOFFGB:SKALD2") = 0.0;
    vars::intVar("STOFFGB:NWPAAR") = 0;
    vars::realVar("ELEMTYP:FSKF") = 1.0;
    vars::realVar("ELEMTYP:FSHEAR") = 0.0;
    vars::intVar("ELEMTYP:ISHEAR") = 0;
    vars::intVar("INCITER:ITEI") = 1;
    vars::intVar("KONTAKT:ITEIK") = 1;
    vars::intVar("GLSTEUR:LSSODU") = 1;
    kDir1.set(1, 1.0), kDir1.set(2, 0.0), kDir1.set(3, 0.0);
  }
  test::MessageFile msg;
  test::UnitFile out{96, "listing", "run.out"};
};

M3 rotation(double a, double b, double c) {
  const M3 rz = {{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
  const M3 ry = {{{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}}};
  const M3 rx = {{{1, 0, 0}, {0, std::cos(c), -std::sin(c)}, {0, std::sin(c), std::cos(c)}}};
  return test::mul(rz, test::mul(ry, rx));
}

Vec3 apply(const M3& q, const Vec3& v, const Vec3& c = {0, 0, 0}) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[size_t(i)] = q[size_t(i)][0] * v[0] + q[size_t(i)][1] * v[1] + q[size_t(i)][2] * v[2] + c[size_t(i)];
  return r;
}

// Element e: an irregular triangle with slanted fibres and three thicknesses about 1,
// scaled by T; its current coordinates the reference ones moved by Q and C.
void irregular(SolidShellBlock& b, int e, std::mt19937& rng, double t, const M3& q, const Vec3& c) {
  std::uniform_real_distribution<double> u(-0.15, 0.15);
  const std::array<Vec3, 3> p = {{{0 + u(rng), 0 + u(rng), u(rng)}, {1 + u(rng), u(rng), u(rng)}, {0.3 + u(rng), 0.9 + u(rng), u(rng)}}};
  std::array<Vec3, 3> d{};
  for (int n = 0; n < 3; ++n) {
    Vec3 f = {0.2 * u(rng), 0.2 * u(rng), 1.0};
    const double l = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& v : f) v /= l;
    d[size_t(n)] = f;
  }
  b.place(e, p, d, {t * (1 + u(rng)), t * (1 + u(rng)), t * (1 + u(rng))});
  for (int a = 1; a <= 6; ++a) {
    const Vec3 x = {b.x(e, a, 1), b.x(e, a, 2), b.x(e, a, 3)};
    const Vec3 y = apply(q, x, c);
    for (int i = 1; i <= 3; ++i) b.cur(e, a, i) = y[size_t(i - 1)];
  }
}

// The gather column of framework unknown I (1-based).
int gatherColumn(int i) { return kP21C[kP21[i - 1] - 1]; }

double packedK(SolidShellBlock& b, int e, int i, int j) {
  const int r = std::max(i, j), c = std::min(i, j);
  return b.at(b.ke, e, r * (r - 1) / 2 + c);
}

TEST_F(SolidShellElement, RigidPlacementsHaveNoGradients) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> ang(-3.0, 3.0);
  SolidShellBlock b(8, 6);
  for (int e = 1; e <= 6; ++e) irregular(b, e, rng, 1.0, rotation(ang(rng), ang(rng), ang(rng)), {ang(rng), 2, 3});
  crs_Init(b.call(1));
  ASSERT_FALSE(crs_Elem(b.call(), 1));
  for (int e = 1; e <= 6; ++e) {
    for (int k = 1; k <= 9; ++k) {
      EXPECT_NEAR(b.at(b.wk, e, geo9A(k)), 0.0, 1e-14) << e << " A" << k;
      if (k != 3 && k != 6) EXPECT_NEAR(b.at(b.wk, e, geo9B(k)), 0.0, 1e-14) << e << " B" << k;
    }
    for (int a = 1; a <= 21; ++a) EXPECT_NEAR(b.at(b.re, e, a), 0.0, 1e-14);
  }
}

// The result services on a flat element: the principal values of a layer with the stored
// normal value as the third; the layer stresses pushed forward by the layer's F (stretches
// 1.05 along x and 1.1 through the thickness), value 33 kept.
TEST_F(SolidShellElement, ResultServicesOfALayer) {
  SolidShellBlock b(2, 1, 2);
  const std::array<Vec3, 3> p = {{{0.1, 0.2, 0}, {1.3, 0.2, 0}, {0.4, 1.1, 0}}};
  const std::array<Vec3, 3> up = {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
  b.place(1, p, up, {1, 1, 1});
  crs_Init(b.call(1));
  std::vector<double> work(size_t(b.nv) * 962);
  auto chunk = [&] {
    LayeredBlock l;
    l.U = b.u.data(), l.NV = b.nv, l.MXELFR = b.mxelfr, l.SE = b.se.data(), l.stateLength = int64_t(b.se.size());
    l.OUT = b.out.data(), l.outputLength = int64_t(b.out.size()), l.WK = work.data(), l.MXRWOK = 962;
    l.first = 1, l.NEL = 1, l.model = b.model, l.GR = GroupRecord(b.gr.data());
    return l;
  };
  double* layer2 = b.se.data() + SolidShellBlock::kLp;
  const double stored[6] = {100.0, 0.0, 10.0, 0.0, 0.0, 0.0};
  std::copy(stored, stored + 6, layer2);
  std::vector<double> values(b.nv * 15, 7.0), first(b.nv * 9, 7.0), second(b.nv * 9, 7.0);
  crs_Princ(chunk(), values.data(), first.data(), second.data(), 2, 1);
  const double expected[5] = {100.0, 0.0, 10.0, 0.0, 0.0};
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(values[size_t(b.nv * j)], expected[j], 1e-12) << j;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(first[size_t(b.nv * i)], i == 0 ? 1.0 : 0.0, 1e-14);
    EXPECT_NEAR(second[size_t(b.nv * i)], i == 1 ? 1.0 : 0.0, 1e-14);
  }
  for (int a = 1; a <= 6; ++a) {
    b.cur(1, a, 1) = 0.1 + 1.05 * (b.x(1, a, 1) - 0.1);
    b.cur(1, a, 3) = 1.1 * b.x(1, a, 3);
  }
  ASSERT_FALSE(crs_Stress(chunk()));
  const double pushed[6] = {1.05 * 1.05 * 100.0, 0.0, 10.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(layer2[k], pushed[k], 1e-11) << k;
}

TEST_F(SolidShellElement, StretchWithTurnAboutTheNormalAndThicknessGrowth) {
  // In the x-y plane: x -> R(theta) U x with U symmetric; the frame takes out R.
  const double u11 = 1.02, u12 = 0.013, u22 = 0.97;
  SolidShellBlock b(4, 2);
  const std::array<Vec3, 3> p = {{{0.1, 0.2, 0}, {1.3, 0.2, 0}, {0.4, 1.1, 0}}};  // edge 1-2 along x
  const std::array<Vec3, 3> up = {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
  b.place(1, p, up, {1, 1, 1});
  b.place(2, p, up, {0.9, 1.1, 1.0});
  crs_Init(b.call(1));
  const double th = 0.7, c = std::cos(th), s = std::sin(th);
  for (int a = 1; a <= 6; ++a) {
    const double x = b.x(1, a, 1), y = b.x(1, a, 2);
    const double ux = u11 * x + u12 * y, uy = u12 * x + u22 * y;
    b.cur(1, a, 1) = c * ux - s * uy + 5.0, b.cur(1, a, 2) = s * ux + c * uy - 1.0;
  }
  // Element 2: every thickness grown by 0.04.
  for (int n = 1; n <= 3; ++n) b.cur(2, n, 3) -= 0.02, b.cur(2, n + 3, 3) += 0.02;
  ASSERT_FALSE(crs_Elem(b.call(), 1));
  EXPECT_NEAR(b.at(b.wk, 1, geo9A(1)), u11 - 1.0, 1e-14);
  EXPECT_NEAR(b.at(b.wk, 1, geo9A(2)), u12, 1e-14);
  EXPECT_NEAR(b.at(b.wk, 1, geo9A(4)), u12, 1e-14);
  EXPECT_NEAR(b.at(b.wk, 1, geo9A(5)), u22 - 1.0, 1e-14);
  EXPECT_NEAR(b.at(b.wk, 2, geo9A(7)), 0.0, 1e-15);
  EXPECT_NEAR(b.at(b.wk, 2, geo9A(8)), 0.0, 1e-15);
  EXPECT_NEAR(b.at(b.wk, 2, geo9A(9)), 0.02, 1e-15);
}

// A record of NEL triangles (X2, X3, Y3) for the shear set-ups.
struct ShearRecords {
  std::vector<double> w, init;
  CrBlock blk;
  ShearRecords(int nv, const std::vector<std::array<double, 3>>& tri, double f) : w(size_t(nv) * 450, 7.0), init(tri.size() * 22) {
    blk.nElem = int32_t(tri.size());
    blk.W = {w.data(), nv, 450};
    blk.InitBase = init.data();
    blk.InitCount = blk.nElem;
    blk.FShear = f;
    for (int e = 1; e <= blk.nElem; ++e) {
      const CrInit in = blk.Init(e);
      in.X2() = tri[size_t(e - 1)][0], in.X3() = tri[size_t(e - 1)][1], in.Y3() = tri[size_t(e - 1)][2];
    }
  }
  // (Geo9A(3), Geo9A(6)) of the same change p1 = 1 at every corner.
  std::array<double, 2> uniform(int e) const {
    std::array<double, 2> r{};
    for (int i = 1; i <= 2; ++i)
      for (int j : {1, 3, 5}) r[size_t(i - 1)] += blk.W(e, shearInt(i, j));
    return r;
  }
};

TEST_F(SolidShellElement, ShearInterpolationsOfAUniformDirectorChange) {
  const std::array<double, 3> eq = {1.0, 0.5, std::sqrt(3.0) / 2.0}, right = {1.0, 0.0, 1.0};
  const struct {
    void (*setup)(CrBlock&);
    double eq1, eq2, r1, r2;
  } cases[] = {{SHLOCK_3D, 1, 0, 1, 0},
               {SHKBL_3D, 0.5, 0, 0.5, 0},
               {SHBD_3D, 0.5, 0, 0.5, -1.0 / 6.0},
               {SHCBS_3D, 1.0 / 3.0, 0, 4.0 / 9.0, 0}};
  for (const auto& c : cases) {
    ShearRecords r(5, {eq, right}, 0.0);
    c.setup(r.blk);
    EXPECT_NEAR(r.uniform(1)[0], c.eq1, 1e-15);
    EXPECT_NEAR(r.uniform(1)[1], c.eq2, 1e-15);
    EXPECT_NEAR(r.uniform(2)[0], c.r1, 1e-15);
    EXPECT_NEAR(r.uniform(2)[1], c.r2, 1e-15);
    for (int e = 3; e <= 5; ++e)
      for (int k = 0; k < 12; ++k) EXPECT_EQ(r.blk.W(e, kShearInt + k), 0.0);
  }
  // Blend f: KBL gives (1 + f)/2 p1; f = 1 makes every set-up the plain mean.
  ShearRecords kbl(2, {right}, 0.4);
  SHKBL_3D(kbl.blk);
  EXPECT_NEAR(kbl.uniform(1)[0], 0.7, 1e-15);
  ShearRecords lock(2, {right}, 1.0);
  SHLOCK_3D(lock.blk);
  for (auto setup : {SHBD_3D, SHKBL_3D, SHCBS_3D}) {
    ShearRecords r(2, {right}, 1.0);
    setup(r.blk);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(r.blk.W(1, kShearInt + k), lock.blk.W(1, kShearInt + k), 1e-15);
  }
}

// A record of one element with a given layer and gradient terms (model 6 or a material
// angle PHI), for the layer steps.
struct LayerRecord {
  std::vector<double> w = std::vector<double>(2 * 450, 0.0), init = std::vector<double>(22, 0.0),
                      elem = std::vector<double>(2 * 697, 0.0), state = std::vector<double>(23, 0.0),
                      inc = std::vector<double>(23, 0.0);
  CrBlock blk;
  LayerRecord(double zeta, double t0, double phi, std::mt19937& rng, double scale) {
    blk.nElem = 1;
    blk.W = {w.data(), 2, 450};
    blk.Elem = {elem.data(), 2, 697};
    blk.InitBase = init.data();
    blk.InitCount = 1;
    blk.ZLayer[0] = zeta;
    blk.WLayer[0] = 1.0;
    blk.nLayer = 1;
    blk.LayerOfPt[0] = blk.PlaneOfPt[0] = 1;
    blk.PtStride = blk.LayerStride = blk.ElemStride = 23;
    blk.State = state.data(), blk.StateInc = inc.data(), blk.StateLength = 23;
    const CrInit in = blk.Init(1);
    in.X2() = 1.1, in.X3() = 0.3, in.Y3() = 0.9, in.ThickM0() = t0, in.Vol0() = 0.5 * 1.1 * 0.9 * t0;
    in.X2_Det() = 1.0 / 0.9, in.X3_Det() = 0.3 / 0.99, in.Y3_Det() = 1.0 / 1.1;
    in.CosM() = std::cos(phi), in.SinM() = std::sin(phi), in.Cos2M() = in.CosM() * in.CosM();
    in.Sin2M() = in.SinM() * in.SinM(), in.CosSinM() = in.CosM() * in.SinM();
    std::uniform_real_distribution<double> u(-scale, scale);
    for (int k = 1; k <= 9; ++k) blk.W(1, geo9A(k)) = u(rng), blk.W(1, geo9B(k)) = u(rng);
    for (int j = 1; j <= 6; ++j) blk.W(1, shearInt(1, j)) = u(rng) + 0.2, blk.W(1, shearInt(2, j)) = u(rng) - 0.1;
    blk.Mat.E = 1.0, blk.Mat.Nu = 0.3;
  }
  // F of the layer, written out from its definition.
  M3 F() const {
    const CrInit in = blk.Init(1);
    const double z = blk.ZLayer[0], t0 = in.ThickM0(), zz = 0.5 * t0 * z, q = 1 - z * z;
    auto A = [&](int k) { return blk.W(1, geo9A(k)); };
    auto B = [&](int k) { return blk.W(1, geo9B(k)); };
    return {{{1 + A(1) + zz * B(1), A(2) + zz * B(2), A(3)},
             {A(4) + zz * B(4), 1 + A(5) + zz * B(5), A(6)},
             {z * A(7) + q * B(7), z * A(8) + q * B(8), 1 + (2 / t0) * (A(9) - 2 * z * B(9))}}};
  }
  // The material frame R (columns m, n, e3).
  M3 R() const {
    const CrInit in = blk.Init(1);
    return {{{in.CosM(), -in.SinM(), 0}, {in.SinM(), in.CosM(), 0}, {0, 0, 1}}};
  }
};

M3 expm(const M3& a) {
  M3 r = test::identity(), term = test::identity();
  for (int n = 1; n < 40; ++n) {
    term = test::mul(term, a);
    for (auto& row : term)
      for (double& v : row) v /= n;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[size_t(i)][size_t(j)] += term[size_t(i)][size_t(j)];
  }
  return r;
}

M3 fromVector(const double* v, bool engineering) {
  const double h = engineering ? 0.5 : 1.0;
  return {{{v[0], h * v[3], h * v[4]}, {h * v[3], v[1], h * v[5]}, {h * v[4], h * v[5], v[2]}}};
}

TEST_F(SolidShellElement, LogarithmicStrainAndItsStrainMap) {
  std::mt19937 rng(5);
  for (double phi : {0.0, 0.6}) {
    for (int t = 0; t < 10; ++t) {
      LayerRecord r(t % 2 ? 0.5 : -0.9, t % 3 ? 1.0 : 0.5, phi, rng, 0.08);
      ASSERT_EQ(STRN_3D(r.blk, 1), 0);
      const M3 F = r.F(), C = test::mul(test::tr(F), F), Q = r.R();
      double eps[6];
      for (int k = 0; k < 6; ++k) eps[k] = r.blk.W(1, layerEps(k + 1));
      // Back to the element frame: L = R eps R^T; exp(2 L) = C.
      const M3 L = test::mul(Q, test::mul(fromVector(eps, true), test::tr(Q)));
      M3 L2 = L;
      for (auto& row : L2)
        for (double& v : row) v *= 2.0;
      const M3 C2 = expm(L2);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(C2[size_t(i)][size_t(j)], C[size_t(i)][size_t(j)], 1e-12) << t;
      // LayerOp6 maps changes of the Green strain onto those of LayerEps: central
      // differences over each gradient term.
      const double h = 1e-6;
      for (int k = 1; k <= 9; ++k) {
        double ep[2][6], gp[2][6];
        for (int side = 0; side < 2; ++side) {
          const double x0 = r.blk.W(1, geo9A(k));
          r.blk.W(1, geo9A(k)) = x0 + (side == 0 ? h : -h);
          ASSERT_EQ(STRN_3D(r.blk, 1), 0);
          for (int c = 0; c < 6; ++c) ep[side][c] = r.blk.W(1, layerEps(c + 1));
          const M3 Fs = r.F(), Cs = test::mul(test::tr(Fs), Fs);
          const double g6[6] = {0.5 * (Cs[0][0] - 1), 0.5 * (Cs[1][1] - 1), 0.5 * (Cs[2][2] - 1), Cs[0][1], Cs[0][2], Cs[1][2]};
          for (int c = 0; c < 6; ++c) gp[side][c] = g6[c];
          r.blk.W(1, geo9A(k)) = x0;
        }
        ASSERT_EQ(STRN_3D(r.blk, 1), 0);
        for (int rr = 1; rr <= 6; ++rr) {
          double v = 0.0;
          for (int cc = 1; cc <= 6; ++cc) v += r.blk.W(1, layerOp6(rr, cc)) * (gp[0][cc - 1] - gp[1][cc - 1]);
          EXPECT_NEAR(v / (2 * h), (ep[0][rr - 1] - ep[1][rr - 1]) / (2 * h), 1e-8) << k << " " << rr;
        }
      }
    }
  }
}

// The Green-Lagrange strain (engineering shears) of H.
std::array<double, 6> green(const double H[3][3]) {
  M3 f{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) f[size_t(i)][size_t(j)] = (i == j) + H[i][j];
  const M3 c = test::mul(test::tr(f), f);
  return {0.5 * (c[0][0] - 1), 0.5 * (c[1][1] - 1), 0.5 * (c[2][2] - 1), c[0][1], c[0][2], c[1][2]};
}

TEST_F(SolidShellElement, StrainOperatorIsTheDerivativeOfTheGreenStrain) {
  std::mt19937 rng(9);
  for (int t = 0; t < 6; ++t) {
    LayerRecord r(t % 2 ? 0.77 : -0.3, 0.8, 0.0, rng, 0.1);
    const LayerKinematics k(r.blk, 1, 1);
    const double h = 1e-6;
    for (int q = 0; q < kLocal; ++q) {
      double Hp[3][3], Hm[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Hp[i][j] = k.H[i][j] + h * k.dH[q][i][j], Hm[i][j] = k.H[i][j] - h * k.dH[q][i][j];
      const auto ep = green(Hp), em = green(Hm);
      for (int c = 0; c < 6; ++c) {
        const double fd = (ep[size_t(c)] - em[size_t(c)]) / (2 * h);
        if (q < 4 && c >= 4)
          EXPECT_EQ(k.B[q][c], 0.0);
        else
          EXPECT_NEAR(k.B[q][c], fd, 1e-9) << q << " " << c;
      }
    }
  }
}

// The initial-stress step adds the positive part of the pulled-back stress over the
// gradients and the stress over the curvature of the log strain, B M B^T (material angle
// 0: the stress is that of the element frame).
TEST_F(SolidShellElement, InitialStressStiffnessOfThePositivePartAndTheCurvature) {
  std::mt19937 rng(3);
  LayerRecord r(0.3, 1.0, 0.0, rng, 0.05);
  r.blk.ModelCode = 6;
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) r.blk.W(1, layerOp6(i, j)) = i == j;
  const LayerKinematics k(r.blk, 1, 1);
  const M3 F = r.F(), C = test::mul(test::tr(F), F);
  const double c6[6] = {C[0][0], C[1][1], C[2][2], C[0][1], C[0][2], C[1][2]};
  double E[6], J[6][6], D[3], V[9];
  ASSERT_TRUE(LogStrain(c6, E, J, D, V));
  auto curvature = [&](const double* sig, int q, int m) {
    double M[6][6], v = 0.0;
    LogStrainCurvature(D, V, sig, M);
    for (int a = 0; a < 6; ++a)
      for (int b = 0; b < 6; ++b) v += k.B[q - 1][a] * M[a][b] * k.B[m - 1][b];
    return v;
  };
  const double compressive[6] = {-1, -2, -3, 0.1, 0, 0.2}, uniaxial[6] = {2.5, 0, 0, 0, 0, 0};
  for (const double* sig : {compressive, uniaxial}) {
    std::fill(r.elem.begin(), r.elem.end(), 0.0);
    for (int i = 0; i < 6; ++i) r.blk.W(1, layerSig(i + 1)) = sig[i];
    KMAT_3D(r.blk, 1);
    for (int m = 1; m <= kLocal; ++m)
      for (int q = 1; q <= m; ++q) {
        double want = curvature(sig, q, m);
        if (sig == uniaxial)
          for (int i = 0; i < 3; ++i) want += 2.5 * k.dH[q - 1][i][0] * k.dH[m - 1][i][0];
        EXPECT_NEAR(r.blk.Elem(1, intMat(q, m)), want, 1e-13) << q << " " << m;
      }
  }
}

TEST_F(SolidShellElement, HookeLawAtALayer) {
  std::mt19937 rng(1);
  for (int mode : {0, 1}) {
    LayerRecord r(0.0, 1.0, 0.0, rng, 0.0);
    r.blk.Mode = mode;
    r.blk.WLayer[0] = 0.25;
    for (double& v : r.state) v = 0.5;
    const double eps1 = 1e-3;
    r.blk.W(1, layerEps(1)) = eps1;
    for (int k = 2; k <= 6; ++k) r.blk.W(1, layerEps(k)) = 0.0;
    r.blk.W(1, layerTan(2, 2)) = -9.0;
    HOOKE_3D(r.blk, 1);
    CrMat m;
    SetElastic3D(m, 1.0, 0.3, 1.0);
    const double w = r.blk.Init(1).Vol0() * 0.25;
    EXPECT_NEAR(r.blk.W(1, layerSig(1)), w * m.C11 * eps1, 1e-18);
    EXPECT_NEAR(r.blk.W(1, layerSig(2)), w * m.C12 * eps1, 1e-18);
    EXPECT_NEAR(r.blk.W(1, layerSig(3)), w * m.C12 * eps1, 1e-18);
    for (int k = 4; k <= 6; ++k) EXPECT_EQ(r.blk.W(1, layerSig(k)), 0.0);
    // State changes of the unweighted values; the history untouched.
    EXPECT_NEAR(r.inc[0], m.C11 * eps1 - 0.5, 1e-15);
    EXPECT_NEAR(r.inc[1], m.C12 * eps1 - 0.5, 1e-15);
    EXPECT_NEAR(r.inc[6], eps1 - 0.5, 1e-15);
    for (int k = 12; k < 23; ++k) EXPECT_EQ(r.inc[size_t(k)], 0.0);
    EXPECT_EQ(r.blk.W(1, layerTan(2, 2)), mode == 0 ? w * m.C11 : -9.0);
  }
}

// Runs element E's forces at its current coordinates and returns them (framework order).
std::array<double, 21> forces(SolidShellBlock& b, int e) {
  EXPECT_FALSE(crs_Elem(b.call(), 1));
  std::array<double, 21> f{};
  for (int i = 1; i <= 21; ++i) f[size_t(i - 1)] = b.at(b.re, e, i);
  return f;
}

// The packed stiffness of the block's elements 1..NEL against central differences of
// their forces by steps H of the current values, within TOL of the largest entry.
void expectStiffnessIsTheDifferences(SolidShellBlock& b, int nel, double h, double tol) {
  ASSERT_FALSE(crs_Elem(b.call(), 0));
  const std::vector<double> ke = b.ke;
  for (int e = 1; e <= nel; ++e) {
    double big = 0.0;
    for (int k = 1; k <= 231; ++k) big = std::max(big, std::fabs(b.at(b.ke, e, k)));
    for (int j = 1; j <= 21; ++j) {
      const int g = gatherColumn(j);
      const double x0 = b.at(b.u, e, g);
      b.at(b.u, e, g) = x0 + h;
      const auto fp = forces(b, e);
      b.at(b.u, e, g) = x0 - h;
      const auto fm = forces(b, e);
      b.at(b.u, e, g) = x0;
      b.ke = ke;
      for (int i = 1; i <= 21; ++i)
        EXPECT_NEAR(packedK(b, e, i, j), (fp[size_t(i - 1)] - fm[size_t(i - 1)]) / (2 * h), tol * big)
            << e << " " << i << " " << j;
    }
  }
}

TEST_F(SolidShellElement, StiffnessIsTheDerivativeOfTheForcesAtRigidPlacements) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> ang(-3.0, 3.0);
  for (int ishear = 0; ishear <= 3; ++ishear)
    for (double t : {1.0, 0.001}) {
      SCOPED_TRACE(testing::Message() << "ISHEAR " << ishear << " t " << t);
      vars::intVar("ELEMTYP:ISHEAR") = ishear;
      SolidShellBlock b(5, 3, 3);
      for (int e = 1; e <= 3; ++e) irregular(b, e, rng, t, rotation(ang(rng), ang(rng), ang(rng)), {1, 2, 3});
      crs_Init(b.call(1));
      expectStiffnessIsTheDifferences(b, 3, 1e-6 * t, 1e-6);
    }
}

// Flat elements with normal fibres under a finite in-plane stretch with shear, turned
// and moved: every principal stress is tensile, so the positive part of the initial
// stress is all of it and the stiffness is the exact derivative of the forces.
TEST_F(SolidShellElement, StiffnessIsTheDerivativeOfTheForcesAtAFiniteStretch) {
  const M3 U = {{{1.08, 0.03, 0.0}, {0.03, 1.02, 0.0}, {0.0, 0.0, 1.0}}};
  for (int ishear = 0; ishear <= 3; ++ishear)
    for (double phi : {0.0, 0.5}) {
      SCOPED_TRACE(testing::Message() << "ISHEAR " << ishear << " angle " << phi);
      vars::intVar("ELEMTYP:ISHEAR") = ishear;
      kDir1.set(1, std::cos(phi)), kDir1.set(2, std::sin(phi));
      SolidShellBlock b(3, 2, 3);
      const std::array<Vec3, 3> p[2] = {{{{0, 0, 0}, {1, 0.1, 0}, {0.3, 0.9, 0}}}, {{{0, 0, 0}, {0.8, -0.2, 0}, {0.5, 1.1, 0}}}};
      for (int e = 1; e <= 2; ++e) {
        b.place(e, p[e - 1], {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}}, {0.1, 0.1, 0.1});
        const M3 F = test::mul(rotation(0.3 * e, 0.2, -0.4), U);
        for (int a = 1; a <= 6; ++a) {
          const Vec3 y = apply(F, {b.x(e, a, 1), b.x(e, a, 2), b.x(e, a, 3)}, {1, -2, 0.5});
          for (int i = 1; i <= 3; ++i) b.cur(e, a, i) = y[size_t(i - 1)];
        }
      }
      crs_Init(b.call(1));
      expectStiffnessIsTheDifferences(b, 2, 1e-7, 1e-6);
    }
}

TEST_F(SolidShellElement, FullStorageHoldsTheMirroredMatrixBitwise) {
  std::mt19937 rng(4);
  SolidShellBlock b(4, 2);
  b.lenelm = 24 * 24, b.mxelfr = 24;
  b.ke.assign(size_t(4) * 576, 0.0);
  b.re.assign(size_t(4) * 24, 0.0);
  for (int e = 1; e <= 2; ++e) irregular(b, e, rng, 1.0, rotation(0.3, 0.2, 0.1), {0, 0, 0});
  // A deformed state (stretch and a bend of the fibres) with stress.
  for (int a = 1; a <= 6; ++a) b.cur(1, a, 1) *= 1.01, b.cur(2, a, 2) += 0.01 * b.cur(2, a, 1) * b.cur(2, a, 1);
  crs_Init(b.call(1));
  vars::intVar("GLSTEUR:LSSODU") = 0;
  ASSERT_FALSE(crs_Elem(b.call(), 0));
  const std::vector<double> full = b.ke;
  vars::intVar("GLSTEUR:LSSODU") = 1;
  b.ke.assign(b.ke.size(), 0.0);
  ASSERT_FALSE(crs_Elem(b.call(), 0));
  for (int e = 1; e <= 2; ++e) {
    auto kf = [&](int i, int j) { return full[size_t(e - 1) + 4 * size_t((i - 1) * 24 + j - 1)]; };
    for (int i = 1; i <= 21; ++i)
      for (int j = 1; j <= 21; ++j) {
        EXPECT_EQ(kf(i, j), kf(j, i));
        EXPECT_EQ(kf(i, j), packedK(b, e, i, j));
      }
    // 231 values packed, nothing behind them; 21 forces.
    for (int k = 232; k <= 576; ++k) EXPECT_EQ(b.at(b.ke, e, k), 0.0);
  }
  ASSERT_FALSE(crs_Elem(b.call(), 1));
  for (int e = 1; e <= 2; ++e)
    for (int k = 22; k <= 24; ++k) EXPECT_EQ(b.at(b.re, e, k), 0.0);
}

TEST_F(SolidShellElement, TransferRowsOfTranslationsAndThicknessChanges) {
  std::mt19937 rng(8);
  SolidShellBlock b(2, 1);
  irregular(b, 1, rng, 1.0, rotation(1.0, -0.5, 2.0), {1, 1, 1});
  for (int a = 1; a <= 6; ++a) b.cur(1, a, 1) *= 1.002;
  crs_Init(b.call(1));
  ASSERT_FALSE(crs_Elem(b.call(), 1));
  // G column by column: ELFIN_3D of unit local vectors.
  CrBlock blk;
  blk.nElem = 1, blk.Mode = 1;
  blk.W = {b.wk.data(), 2, 450};
  blk.Elem = {b.tw.data(), 2, 37};
  blk.InitBase = b.init(1), blk.InitCount = 1;
  double G[21][16];
  for (int k = 1; k <= 16; ++k) {
    for (int l = 1; l <= 16; ++l) blk.Elem(1, intVec(l)) = l == k;
    ASSERT_EQ(ELFIN_3D(blk), 0);
    for (int a = 1; a <= 21; ++a) G[a - 1][k - 1] = blk.Elem(1, elemVec(a));
  }
  // A translation changes nothing: per axis the six face-node rows sum to 0.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 16; ++k) {
      double s = 0.0;
      for (int n = 0; n < 3; ++n) s += G[7 * n + i][k] + G[7 * n + 3 + i][k];
      EXPECT_NEAR(s, 0.0, 1e-12) << i << " " << k;
    }
  // Upper face node + delta d_n, lower - delta d_n: h_n alone changes, by delta.
  for (int n = 0; n < 3; ++n) {
    for (int k = 0; k < 16; ++k) {
      double s = 0.0;
      for (int i = 0; i < 3; ++i) s += b.at(b.wk, 1, director(i + 1, n + 1)) * (G[7 * n + 3 + i][k] - G[7 * n + i][k]);
      EXPECT_NEAR(s, k == 10 + n ? 1.0 : 0.0, 1e-12) << n << " " << k;
    }
    const CrInit in{b.init(1)};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(G[7 * n + 6][k], k == 13 + n ? in.Thick0(n + 1) : 0.0);
  }
}

TEST_F(SolidShellElement, ForcesOfAPrestressedElementTurnWithIt) {
  std::mt19937 rng(12);
  SolidShellBlock b(2, 2);
  irregular(b, 1, rng, 1.0, test::identity(), {0, 0, 0});
  for (int a = 1; a <= 6; ++a) b.cur(1, a, 1) *= 1.003, b.cur(1, a, 3) += 0.002 * b.cur(1, a, 1);
  for (int n = 1; n <= 3; ++n) b.stretch(1, n) = 0.001 * n;
  const M3 q = rotation(0.4, 1.1, -0.7);
  for (int a = 1; a <= 6; ++a)
    for (int i = 1; i <= 3; ++i) b.x(2, a, i) = b.x(1, a, i);
  for (int a = 1; a <= 6; ++a) {
    const Vec3 y = apply(q, {b.cur(1, a, 1), b.cur(1, a, 2), b.cur(1, a, 3)}, {3, -2, 1});
    for (int i = 1; i <= 3; ++i) b.cur(2, a, i) = y[size_t(i - 1)];
  }
  for (int n = 1; n <= 3; ++n) b.stretch(2, n) = b.stretch(1, n);
  crs_Init(b.call(1));
  const auto f1 = forces(b, 1), f2 = forces(b, 2);
  double big = 0.0;
  for (double v : f1) big = std::max(big, std::fabs(v));
  EXPECT_GT(big, 1e-5);
  // Framework order: nodes 1-3 with x, y, z and the stretch, nodes 4-6 with x, y, z.
  for (int node = 0; node < 6; ++node) {
    const int at = node < 3 ? 4 * node : 12 + 3 * (node - 3);
    const Vec3 turned = apply(q, {f1[size_t(at)], f1[size_t(at + 1)], f1[size_t(at + 2)]});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f2[size_t(at + i)], turned[size_t(i)], 1e-12 * big) << node;
    if (node < 3) EXPECT_NEAR(f2[size_t(at + 3)], f1[size_t(at + 3)], 1e-12 * big);
  }
}

TEST_F(SolidShellElement, BadCurrentGeometryFailsTheBlockWithoutNaN) {
  const struct {
    const char* what;
    int corner;
    bool collapse;
  } cases[] = {{"zero thickness", 2, false}, {"corners collinear", 3, true}};
  for (const auto& c : cases) {
    setIstop(false);
    std::mt19937 rng(2);
    SolidShellBlock b(3, 3);
    for (int e = 1; e <= 3; ++e) irregular(b, e, rng, 1.0, test::identity(), {0, 0, 0});
    crs_Init(b.call(1));
    if (c.collapse) {
      for (int i = 1; i <= 3; ++i) {
        b.cur(2, 3, i) = 0.5 * (b.cur(2, 1, i) + b.cur(2, 2, i));
        b.cur(2, 6, i) = 0.5 * (b.cur(2, 4, i) + b.cur(2, 5, i));
      }
    } else {
      for (int i = 1; i <= 3; ++i) b.cur(2, c.corner + 3, i) = b.cur(2, c.corner, i);
    }
    for (int mode : {0, 1}) {
      EXPECT_TRUE(crs_Elem(b.call(), mode)) << c.what;
      for (double v : mode == 0 ? b.ke : b.re) EXPECT_EQ(v, 0.0) << c.what;
    }
    EXPECT_TRUE(istop());
    EXPECT_NE(msg.text().find("SHEET"), std::string::npos) << msg.text();
  }
}

TEST_F(SolidShellElement, ElementWorkAllocatesNothing) {
  std::mt19937 rng(6);
  SolidShellBlock b(8, 8);
  for (int e = 1; e <= 8; ++e) irregular(b, e, rng, 1.0, rotation(0.1 * e, 0.2, 0.3), {0, 0, 0});
  crs_Init(b.call(1));
  ElementBlock k = b.call(), r = b.call();
  const long before = gAllocations.load();
  const bool fk = crs_Elem(k, 0), fr = crs_Elem(r, 1);
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_FALSE(fk || fr);
}

// The block law of model 4 at layer 2 of a block of two elements (the law area behind
// the layer arrays): residual mode hands the law C = I + 2 G and stores its change, the
// stress weighted by Vol0 WLayer; stiffness mode the current stress and the law's upper
// triangle mirrored, weighted once.
TEST_F(SolidShellElement, BlockLawOfModel4AtALayer) {
  // The example's STEEL4 (yield stress 153) with E 1000: the strains stay elastic.
  vars::intVar("ISOMST") = 1;
  vars::realVar("MATLIB:A1") = 3.981e9, vars::realVar("MATLIB:A2") = 8.101e11, vars::realVar("MATLIB:A3") = 0.227572209;
  vars::realVar("FTOL") = 1e-5;
  vars::realVar("STOFFGB:HOOKE1") = 1000.0;
  SolidShellBlock sb(3, 2, 3);
  sb.wk.assign(size_t(sb.nv) * 962, 0.0);
  sb.model = 4;
  ElementBlock eb = sb.call(1);
  eb.MXRWOK = 962;
  CrBlock blk;
  setUpLayeredCall(blk, eb, 1);
  blk.ModelCode = 4;
  LayerPoints3D(blk);
  for (int e = 1; e <= 2; ++e) {
    blk.Init(e).Vol0() = 2.0 * e;
    const int64_t r = blk.pointBase(e, 2);
    // C = I and the law's G = I (history values 1-3) at the start.
    for (int k = 0; k < 3; ++k) sb.se[size_t(r + 6 + k)] = sb.se[size_t(r + 12 + k)] = 1.0;
  }
  const double g[6] = {0.01, -0.02, 0.03, 0.04, 0.05, 0.06}, c[6] = {1.02, 0.96, 1.06, 0.04, 0.05, 0.06};
  for (int e = 1; e <= 2; ++e)
    for (int k = 0; k < 6; ++k) blk.W(e, layerEps(k + 1)) = g[k];
  ASSERT_FALSE(blockLaw3D(blk, 2));
  for (int e = 1; e <= 2; ++e) {
    const int64_t r = blk.pointBase(e, 2);
    const double w = 2.0 * e * blk.WLayer[1];
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(blk.W(e, layerEps(k + 1)), c[k]);
      EXPECT_NEAR(sb.se[size_t(r + 6 + k)] + sb.sd[size_t(r + 6 + k)], c[k], 1e-15);
      EXPECT_NEAR(blk.W(e, layerSig(k + 1)), w * (sb.se[size_t(r + k)] + sb.sd[size_t(r + k)]), 1e-12);
    }
    EXPECT_GT(blk.W(e, layerSig(1)), 0.0);
  }
  // Stiffness: the current stress (start plus change) and the mirrored law tangent.
  ElementBlock ek = sb.call(0);
  ek.MXRWOK = 962;
  setUpLayeredCall(blk, ek, 0);
  blk.ModelCode = 4;
  LayerPoints3D(blk);
  for (int e = 1; e <= 2; ++e) {
    const int64_t r = blk.pointBase(e, 2);
    for (int k = 0; k < 6; ++k) sb.se[size_t(r + k)] = 10.0 * (k + 1);
  }
  ASSERT_FALSE(blockLaw3D(blk, 2));
  const double* law = sb.wk.data() + size_t(kLawArea - 1) * size_t(sb.nv);
  for (int e = 1; e <= 2; ++e) {
    const int64_t r = blk.pointBase(e, 2);
    const double w = 2.0 * e * blk.WLayer[1];
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(blk.W(e, layerSig(k + 1)), w * (sb.se[size_t(r + k)] + sb.sd[size_t(r + k)]));
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 6; ++j) {
        const int a = std::min(i, j), b = std::max(i, j);
        EXPECT_EQ(blk.W(e, layerTan(i, j)), w * law[size_t(e - 1) + size_t(sb.nv) * size_t((a - 1) + 6 * (b - 1))]);
      }
    EXPECT_GT(blk.W(e, layerTan(1, 1)), 0.0);
  }
}

// The group set-up admits models 1-9; the block laws of models 1-5 need the law area
// behind the layer arrays (962 reals), the others the work components behind the result
// services' columns (498), error 112 naming the element routine below it.
TEST_F(SolidShellElement, GroupSetUpAdmitsModels1To9) {
  const arrays::IntArray blkinf{arrays::arrayAt("ELEMTYP:BLKINF")};
  for (int k = 1; k <= kGroupRecordColumns; ++k) blkinf(k) = 0;
  blkinf(int32_t(GroupCol::Layers)) = 5;
  blkinf(int32_t(GroupCol::StressComponents)) = 6;
  blkinf(int32_t(GroupCol::OutputValues)) = kInitValues;
  vars::intVar("GLSTEUR:MXELFR") = kUnknowns;
  vars::intVar("GLSTEUR:LENELM") = kUnknowns * (kUnknowns + 1) / 2;
  test::StopCapture cap;
  const int32_t results = kResultWorkOffset + kWorkComponents;
  for (int32_t work : {results - 1, results, 962})
    for (int32_t model = 1; model <= 9; ++model) {
      vars::intVar("GLSTEUR:MXRWOK") = work;
      const bool admitted = work >= results && (model >= 6 || work == 962);
      const std::string before = msg.text();
      EXPECT_EQ(test::stopStatusOf([&] { checkSolidShellGroup(model); }), admitted ? -1 : 6) << model;
      const std::string said = msg.text().substr(before.size());
      if (admitted)
        EXPECT_EQ(said, "") << model;
      else
        EXPECT_NE(said.find("crs_Elem"), std::string::npos) << model << said;
    }
}

}  // namespace
