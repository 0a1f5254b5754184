// Tangents of material models 1 and 2: the elastic tangent against closed forms and
// differences of the stress, the selection and scatter of the yielding points, the
// pull-back and the plastic parts against their matrix forms, the twin of the two laws
// and the points that keep their elastic tangent.
#include "Element/kinematic/kinematic_tangent.h"

#include <gtest/gtest.h>

#include "support/small_matrices.h"

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Element/kinematic/kinematic_plastic.h"
#include "Input/materials/material_store.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/stoffgb.h"
#include "startup/variable_blocks.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

using test::Mat;
using test::det;
using test::identity;
using test::mul;
using test::tr;
constexpr double kE = 210000.0, kNu = 0.3;
constexpr int kSI[6] = {0, 1, 2, 0, 0, 1}, kSJ[6] = {0, 1, 2, 1, 2, 2};
constexpr int kGI[9] = {0, 1, 2, 0, 0, 1, 1, 2, 2}, kGJ[9] = {0, 1, 2, 1, 2, 2, 0, 0, 1};

// A random tensor near I with determinant 1.
Mat nearIdentity(std::mt19937& rng, double size) {
  std::uniform_real_distribution<double> u(-size, size);
  Mat a = identity();
  for (auto& r : a)
    for (double& x : r) x += u(rng);
  const double s = std::cbrt(det(a));
  for (auto& r : a)
    for (double& x : r) x /= s;
  return a;
}
Mat symFrom(const std::array<double, 6>& s) {
  Mat m{};
  for (int c = 0; c < 6; ++c) m[kSI[c]][kSJ[c]] = m[kSJ[c]][kSI[c]] = s[c];
  return m;
}

// The Hill coefficients P1-P15 of a mildly anisotropic sheet (b = P(eta) close to eta).
void hill(std::vector<double>& p) {
  const double h[15] = {1.0, 0.05, -0.05, 1.1, 0.03, 0.0, 0.55, 0.6, 0.45, 0, 0, 0, 0.02, -0.01, 0.015};
  for (int k = 0; k < 15; ++k) p[size_t(k)] = h[k];
}

// One point of a block: Qp, A (Qp at the start), C, lambda0, d lambda, eps, d eps, and
// for model 2 the back stress and its start value.
struct PointData {
  Mat qp, a;
  std::array<double, 6> c;
  double lam0 = 0.01, dlam = 2e-4, eps = 0.02, deps = 2e-4;
  std::array<double, 6> alpha{}, alpha0{};
};

PointData randomPoint(std::mt19937& rng) {
  PointData p;
  p.a = nearIdentity(rng, 0.02);
  p.qp = mul(p.a, nearIdentity(rng, 2e-4));
  std::uniform_real_distribution<double> u(-1.5e-3, 1.5e-3);
  const Mat e = symFrom({u(rng) + 2e-3, u(rng) - 1e-3, u(rng) - 1e-3, u(rng), u(rng), u(rng)});
  // C so that Ce = I + 2e: C = Qp^-T Ce Qp^-1.
  Mat ce = identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ce[i][j] += 2 * e[i][j];
  Mat qi{};
  const double d = det(p.qp);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      qi[i][j] = (p.qp[i1][j1] * p.qp[i2][j2] - p.qp[i1][j2] * p.qp[i2][j1]) / d;
    }
  const Mat c = mul(tr(qi), mul(ce, qi));
  for (int s = 0; s < 6; ++s) p.c[s] = c[kSI[s]][kSJ[s]];
  std::uniform_real_distribution<double> al(-20, 20);
  for (int s = 0; s < 6; ++s) p.alpha[s] = al(rng);
  p.alpha[2] = -(p.alpha[0] + p.alpha[1]);
  for (int s = 0; s < 6; ++s) p.alpha0[s] = 0.9 * p.alpha[s];
  return p;
}

// The arrays of one driver call for NPT points in a block of N.
struct Block {
  int model, n, width;
  std::vector<double> tan, C, H, dH, T, P, V, pack, start, kinv, S, qp, lam, eps, D, M, param;
  std::vector<int32_t> list;
  Block(int model_, int n_, const std::vector<PointData>& pts)
      : model(model_),
        n(n_),
        width(model_ == 1 ? 17 : 23),
        tan(size_t(36 * n_), -9.0),
        C(size_t(6 * n_), 0.0),
        H(size_t(width * n_), 0.0),
        dH(H),
        T(size_t(36 * n_)),
        P(size_t(9 * n_)),
        V(size_t(9 * n_)),
        pack(H),
        start(H),
        kinv(size_t(36 * n_)),
        S(size_t(6 * n_)),
        qp(size_t(9 * n_)),
        lam(size_t(n_)),
        eps(size_t(n_)),
        D(size_t(36 * n_)),
        M(size_t(36 * n_)),
        param(size_t(model_ == 1 ? 20 : 30), 0.0),
        list(size_t(n_), -5) {
    for (size_t i = 0; i < pts.size(); ++i) set(int(i), pts[i]);
    hill(param);
    if (model == 1) {
      param[9] = 0.8, param[10] = 55000, param[11] = -0.38, param[15] = 40000;
      param[16] = 5, param[17] = 10, param[18] = -4, param[19] = -6;  // X12 X11 X22 X33
    } else {
      param[9] = 0.8, param[10] = 55000, param[11] = -0.38, param[15] = 40000;
      param[20] = 372.6, param[21] = 239;
    }
  }
  double& h(int i, int k) { return H[size_t((k - 1) * n + i)]; }
  double& dh(int i, int k) { return dH[size_t((k - 1) * n + i)]; }
  void set(int i, const PointData& p) {
    for (int s = 0; s < 6; ++s) C[size_t(s * n + i)] = p.c[s];
    for (int g = 0; g < 9; ++g) {
      h(i, 7 + g) = p.qp[kGI[g]][kGJ[g]];
      dh(i, 7 + g) = p.qp[kGI[g]][kGJ[g]] - p.a[kGI[g]][kGJ[g]];
    }
    h(i, 16) = p.eps, dh(i, 16) = p.deps;
    h(i, width) = p.lam0 + p.dlam, dh(i, width) = p.dlam;
    if (model == 2)
      for (int s = 0; s < 6; ++s) h(i, 17 + s) = p.alpha[s], dh(i, 17 + s) = p.alpha[s] - p.alpha0[s];
  }
  // The driver on copies of H and dH (it overwrites them); the tangents of point I.
  void run(int npt, double phi, double E = kE, double nu = kNu) {
    std::vector<double> h0 = H, d0 = dH;
    auto f = model == 1 ? VEP14A : VEP34A;
    f(n, npt, E, nu, phi, tan.data(), C.data(), h0.data(), d0.data(), list.data(), nullptr, T.data(),
      P.data(), V.data(), pack.data(), start.data(), kinv.data(), S.data(), qp.data(), lam.data(), eps.data(),
      D.data(), M.data(), param.data());
  }
  double t(int i, int r, int c) const { return tan[size_t((r + 6 * c) * n + i)]; }
};

// BIST14 (model 1) and BIZ340 (model 2) of a symmetric positive matrix; NOISE in the
// entries the laws do not read.
void setMatrices(double noise) {
  const double b[4][4] = {
      {1.2, -0.5, -0.6, 0.03}, {-0.5, 1.1, -0.55, -0.02}, {-0.6, -0.55, 1.3, 0.01}, {0.03, -0.02, 0.01, 0.9}};
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 6; ++c) {
      double v = r <= 4 && c <= 4 ? b[r - 1][c - 1] : r == c ? (r == 5 ? 0.85 : 0.95) : noise * (r + 2 * c);
      if (r > c && r <= 4) v = noise * (r - c);  // model 1 reads the upper triangle only
      mat::BIST14.set(r, c, v);
      mat::BIZ340.set(r, c,
                      r <= 4 && c <= 4 ? b[r - 1][c - 1]
                      : r == c         ? (r == 5 ? 0.85 : 0.95)
                                       : noise * (c - r));
    }
}

class KinTangent : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    var::SYMFLA = 0;
    var::LSSODU = 1;
    setMatrices(0.0);
  }
};

double maxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::fmax(m, std::fabs(x));
  return m;
}

// S(C) = Qp Sbar(Qp^T C Qp) Qp^T, Sbar = G (Ce - I) + G c_nu tr(Ce - I) I.
std::array<double, 6> stress(const Mat& qp, const std::array<double, 6>& c6) {
  const double G = kE / (2 * (1 + kNu)), cnu = kNu / (1 - 2 * kNu);
  Mat ce = mul(tr(qp), mul(symFrom(c6), qp));
  double t = ce[0][0] + ce[1][1] + ce[2][2] - 3;
  Mat s{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s[i][j] = G * (ce[i][j] - (i == j)) + (i == j ? G * cnu * t : 0.0);
  const Mat S = mul(qp, mul(s, tr(qp)));
  std::array<double, 6> o{};
  for (int k = 0; k < 6; ++k) o[k] = S[kSI[k]][kSJ[k]];
  return o;
}

TEST_F(KinTangent, ElasticTangentClosedFormAndDifferences) {
  std::mt19937 rng(5);
  PointData virgin = randomPoint(rng);
  virgin.qp = virgin.a = identity();
  std::vector<PointData> pts = {virgin};
  for (int k = 0; k < 4; ++k) pts.push_back(randomPoint(rng));
  for (int model : {1, 2}) {
    Block b(model, 8, pts);
    b.run(int(pts.size()), 0.0);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) {
        const double want = r == c           ? (r < 3 ? 282692.30769230769 : 80769.230769230769)
                            : r < 3 && c < 3 ? 121153.84615384615
                                             : 0.0;
        EXPECT_NEAR(b.t(0, r, c), want, 1e-9 * 282692.3) << r << " " << c;
      }
    for (int i = 1; i < int(pts.size()); ++i) {
      const double h = 1e-6;
      for (int c = 0; c < 6; ++c) {
        std::array<double, 6> up = pts[size_t(i)].c, dn = up;
        const double dc = c < 3 ? 2 * h : h;  // C = I + 2E, engineering shear steps
        up[c] += dc, dn[c] -= dc;
        const auto su = stress(pts[size_t(i)].qp, up), sd = stress(pts[size_t(i)].qp, dn);
        for (int r = 0; r < 6; ++r)
          EXPECT_NEAR(b.t(i, r, c), (su[r] - sd[r]) / (2 * h), 1e-9 * 282692.3) << i << " " << r << " " << c;
      }
    }
    for (int k = 0; k < 36; ++k) EXPECT_EQ(b.tan[size_t(k * 8 + 6)], -9.0);  // rows past the points
  }
}

TEST_F(KinTangent, FactorThresholdAndEmptyBlock) {
  std::mt19937 rng(6);
  std::vector<PointData> pts = {randomPoint(rng)};
  Block b(1, 2, pts), e(1, 2, pts);
  b.run(1, 9.99e-11);
  e.run(1, 0.0);
  EXPECT_EQ(b.tan, e.tan);
  EXPECT_EQ(b.list[0], -5);  // LIST untouched
  b.run(1, 1e-10);
  EXPECT_EQ(b.list[0], 1);
  EXPECT_NE(b.t(0, 0, 0), e.t(0, 0, 0));
  Block z(1, 2, pts);
  z.run(0, 1.0);
  for (double x : z.tan) EXPECT_EQ(x, -9.0);
}

TEST_F(KinTangent, SelectionAndScatterOfTheYieldingPoints) {
  std::mt19937 rng(7);
  std::vector<PointData> pts = {randomPoint(rng), randomPoint(rng), randomPoint(rng), randomPoint(rng)};
  pts[1].deps = 0.0;
  pts[3].deps = -1e-4;
  for (int model : {1, 2}) {
    Block el(model, 4, pts), b0(model, 4, pts);
    el.run(4, 0.0);
    var::SYMFLA = 0;
    b0.run(4, 0.7);
    EXPECT_EQ(b0.list[0], 1);
    EXPECT_EQ(b0.list[1], 3);
    for (int k = 0; k < 36; ++k) {
      EXPECT_EQ(b0.tan[size_t(k * 4 + 1)], el.tan[size_t(k * 4 + 1)]);  // Δε = 0: elastic
      EXPECT_EQ(b0.tan[size_t(k * 4 + 3)], el.tan[size_t(k * 4 + 3)]);  // Δε < 0: elastic
    }
    // Point 3 alone gives the same tangent as among the others.
    Block one(model, 1, {pts[2]});
    one.run(1, 0.7);
    for (int k = 0; k < 36; ++k) EXPECT_EQ(one.tan[size_t(k)], b0.tan[size_t(k * 4 + 2)]);
    double unsym = 0.0, scale = 0.0;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) {
        unsym = std::fmax(unsym, std::fabs(b0.t(0, r, c) - b0.t(0, c, r)));
        scale = std::fmax(scale, std::fabs(b0.t(0, r, c) - el.t(0, r, c)));
      }
    EXPECT_GT(unsym, 1e-6 * scale) << model;  // SYMFLA 0: the correction as it is
    Block b1(model, 4, pts), b2(model, 4, pts);
    var::SYMFLA = 1;
    b1.run(4, 0.7);
    var::SYMFLA = 2;
    b2.run(4, 0.7);
    for (int i : {0, 2})
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
          const double x = b0.t(i, r, c) - el.t(i, r, c), y = b0.t(i, c, r) - el.t(i, c, r);
          EXPECT_NEAR(b1.t(i, r, c), el.t(i, r, c) + 0.5 * (x + y), 1e-9 * scale);
          EXPECT_EQ(b1.t(i, r, c), b1.t(i, c, r));
          EXPECT_NEAR(b2.t(i, r, c), el.t(i, r, c) + (std::fabs(y) < std::fabs(x) ? y : x), 1e-9 * scale);
          EXPECT_EQ(b2.t(i, r, c), b2.t(i, c, r));
        }
  }
}

// The point that keeps its elastic tangent: multiplier increment not positive, zero
// Hill gradient, a non-finite correction; its neighbours are not affected.
TEST_F(KinTangent, UnusableCorrectionsKeepTheElasticTangent) {
  std::mt19937 rng(8);
  std::vector<PointData> pts = {randomPoint(rng), randomPoint(rng), randomPoint(rng), randomPoint(rng)};
  pts[0].dlam = 0.0;
  pts[2].c[3] = NAN;
  for (int model : {1, 2}) {
    Block el(model, 4, pts), b(model, 4, pts), alone(model, 1, {pts[1]});
    el.run(4, 0.0);
    const int64_t before = kinematicElasticFallbacks();
    b.run(4, 1.0);
    alone.run(1, 1.0);
    EXPECT_EQ(kinematicElasticFallbacks() - before, 2);
    for (int k = 0; k < 36; ++k) {
      EXPECT_EQ(b.tan[size_t(k * 4)], el.tan[size_t(k * 4)]);
      EXPECT_EQ(b.tan[size_t(k * 4 + 1)], alone.tan[size_t(k)]);
      EXPECT_EQ(b.tan[size_t(k * 4 + 2)], el.tan[size_t(k * 4 + 2)]);
      EXPECT_TRUE(std::isfinite(b.tan[size_t(k * 4 + 3)]));
    }
    EXPECT_NE(b.tan[3], el.tan[3]);
    // A Hill form of zero: w = 0 at every point.
    Block z(model, 4, pts);
    for (int k = 0; k < 15; ++k) z.param[size_t(k)] = 0.0;
    z.param[0] = 1e-300;  // f_x of model 1 stays finite
    const int64_t b2 = kinematicElasticFallbacks();
    z.run(4, 1.0);
    EXPECT_EQ(kinematicElasticFallbacks() - b2, 4);
    for (int k = 0; k < 36; ++k) EXPECT_EQ(z.tan[size_t(k * 4 + 1)], el.tan[size_t(k * 4 + 1)]);
  }
}

// With a debug level the listing counts them per call.
TEST_F(KinTangent, DebugListingCountsTheElasticPoints) {
  test::UnitFile out{96, "listing", "run.out"};
  std::mt19937 rng(14);
  std::vector<PointData> pts = {randomPoint(rng), randomPoint(rng)};
  pts[1].dlam = -1e-6;
  Block b(2, 2, pts);
  b.run(2, 1.0);
  EXPECT_EQ(out.text(), "");
  Dms::setHdr(hdr::DEBUG, 1);
  b.run(2, 1.0);
  Dms::setHdr(hdr::DEBUG, 0);
  EXPECT_EQ(out.text(), " VEP34A:       1 POINTS WITH ELASTIC TANGENT\n");
}

// The pull-back against its closed forms.
struct PullBack {
  int n, m;
  std::vector<double> kinv, qp, pack, V, S, D, W, P, M, T;
  PullBack(int n_, int m_)
      : n(n_),
        m(m_),
        kinv(size_t(36 * n_), 0.0),
        qp(size_t(9 * n_), 0.0),
        pack(size_t(15 * n_), 0.0),
        V(size_t(9 * n_), 0.0),
        S(size_t(6 * n_), 0.0),
        D(size_t(36 * n_), 0.0),
        W(size_t(9 * n_)),
        P(size_t(9 * n_)),
        M(size_t(36 * n_)),
        T(size_t(36 * n_)) {}
  void run(double G, double lambdaL) {
    PullBackArrays a;
    a.n = n, a.m = m, a.kinv = kinv.data(), a.qp = qp.data(), a.pack = pack.data(), a.V = V.data(),
    a.S = S.data(), a.D = D.data(), a.W = W.data(), a.P = P.data(), a.M = M.data(), a.T = T.data();
    VEPTRF(a, G, lambdaL);
  }
  void setGeneral(std::vector<double>& v, int j, const Mat& a, int off = 0) {
    for (int g = 0; g < 9; ++g) v[size_t((off + g) * n + j)] = a[kGI[g]][kGJ[g]];
  }
  double& at(std::vector<double>& v, int j, int r, int c) { return v[size_t((r + 6 * c) * n + j)]; }
};

TEST_F(KinTangent, PullBackClosedForms) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-1, 1);
  const double G = 80769.23, lL = 121153.8;
  PullBack pb(3, 3);
  for (int j = 0; j < 3; ++j) {
    pb.setGeneral(pb.qp, j, j == 0 ? identity() : nearIdentity(rng, 0.1));
    pb.setGeneral(pb.pack, j, j == 0 ? identity() : nearIdentity(rng, 0.1), 6);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c)
        pb.at(pb.D, j, r, c) = u(rng), pb.at(pb.kinv, j, r, c) = r < 5 && c < 5 ? u(rng) : 0;
  }
  // Point 1: Qp = A = I, S = V = 0: F = 0 whatever D and K^-1 hold. Point 2, 3 random.
  for (int j = 1; j < 3; ++j) {
    for (int k = 0; k < 9; ++k) pb.V[size_t(k * 3 + j)] = u(rng);
    for (int k = 0; k < 6; ++k) pb.S[size_t(k * 3 + j)] = 100 * u(rng);
    Mat q{};
    for (int g = 0; g < 9; ++g) q[kGI[g]][kGJ[g]] = pb.qp[size_t(g * 3 + j)];
    const Mat b = mul(q, tr(q));
    for (int k = 0; k < 6; ++k) pb.pack[size_t(k * 3 + j)] = b[kSI[k]][kSJ[k]];
  }
  PullBack in = pb;
  pb.run(G, lL);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_EQ(pb.at(pb.kinv, 0, r, c), 0.0);
  for (int j = 0; j < 3; ++j)
    for (int c = 0; c < 6; ++c)
      EXPECT_NEAR(pb.at(pb.M, j, 0, c) + pb.at(pb.M, j, 1, c) + pb.at(pb.M, j, 2, c), 0.0, 1e-14);
  // 2F by the matrix form of every column.
  for (int j = 1; j < 3; ++j) {
    Mat q{}, a{}, v{}, s{};
    for (int g = 0; g < 9; ++g) {
      q[kGI[g]][kGJ[g]] = in.qp[size_t(g * 3 + j)];
      a[kGI[g]][kGJ[g]] = in.pack[size_t((6 + g) * 3 + j)];
      v[kGI[g]][kGJ[g]] = in.V[size_t(g * 3 + j)];
    }
    for (int k = 0; k < 6; ++k) s[kSI[k]][kSJ[k]] = s[kSJ[k]][kSI[k]] = in.S[size_t(k * 3 + j)];
    const Mat bp = mul(q, tr(q)), w = mul(q, v), p = mul(q, s);
    double mm[6][6];
    const int rho[5] = {0, 1, 3, 4, 5};
    for (int r = 0; r < 5; ++r) {
      auto K = [&](int c) { return in.at(in.kinv, j, r, c) * (c >= 2 ? 0.5 : 1.0); };
      const Mat y = {{{K(0), K(2), K(3)}, {K(2), K(1), K(4)}, {K(3), K(4), -(K(0) + K(1))}}};
      const Mat x = mul(q, mul(y, tr(q)));
      for (int c = 0; c < 6; ++c) mm[rho[r]][c] = x[kSI[c]][kSJ[c]];
    }
    for (int c = 0; c < 6; ++c) mm[2][c] = -(mm[0][c] + mm[1][c]);
    for (int c = 0; c < 6; ++c) {
      std::array<double, 6> t6{};
      for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 6; ++k) t6[r] += in.at(in.D, j, r, k) * mm[k][c];
      const Mat tau = symFrom(t6);
      const Mat x = mul(w, mul(tau, tr(q))), y = mul(p, mul(tau, tr(a)));
      double vt = 0.0;
      for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 3; ++l) vt += v[i][l] * tau[i][l];
      for (int r = 0; r < 6; ++r) {
        const int i = kSI[r], l = kSJ[r];
        const double f = -G * G * (x[i][l] + x[l][i]) - G * (y[i][l] + y[l][i]) - lL * G * vt * bp[i][l];
        EXPECT_NEAR(pb.at(pb.kinv, j, r, c), 2 * f, 1e-9 * std::fabs(2 * G * G)) << j << " " << r << " " << c;
      }
    }
  }
  // K^-1 with only column 3, value 2: every Y_a the pure shear (Y_a)12 = 1.
  PullBack sh(1, 1);
  sh.setGeneral(sh.qp, 0, identity());
  sh.setGeneral(sh.pack, 0, identity(), 6);
  for (int r = 0; r < 5; ++r) sh.at(sh.kinv, 0, r, 2) = 2.0;
  sh.run(G, lL);
  const int rho[5] = {0, 1, 3, 4, 5};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_EQ(sh.at(sh.M, 0, rho[r], c), c == 3 ? 1.0 : 0.0);
}

// The plastic parts on packed rows: K from its factors against T^T (G R + M W + p I) T.
struct Plastic {
  Block& b;
  int m;
  KinPlasticArrays a;
  std::vector<double> eta, flow, dlam, t, h, dh, v, w, kc, cb, K, R, alpha, alpha0, A;
  explicit Plastic(Block& blk, int m_)
      : b(blk),
        m(m_),
        eta(size_t(6 * blk.n)),
        flow(eta),
        dlam(size_t(blk.n)),
        t(dlam),
        h(dlam),
        dh(dlam),
        v(size_t(9 * blk.n)),
        w(dlam),
        kc(dlam),
        cb(dlam),
        K(size_t(36 * blk.n)),
        R(K),
        alpha(eta),
        alpha0(eta),
        A(size_t(9 * blk.n)) {
    const int n = b.n;
    for (int j = 0; j < m; ++j) {
      for (int g = 0; g < 9; ++g) {
        b.qp[size_t(g * n + j)] = b.h(j, 7 + g);
        A[size_t(g * n + j)] = b.h(j, 7 + g) - b.dh(j, 7 + g);
      }
      b.lam[size_t(j)] = b.h(j, b.width);
      b.pack[size_t(j)] = b.h(j, b.width) - b.dh(j, b.width);  // lambda0 in column 1 here
      b.eps[size_t(j)] = b.h(j, 16);
      if (b.model == 2)
        for (int s = 0; s < 6; ++s) {
          alpha[size_t(s * n + j)] = b.h(j, 17 + s);
          alpha0[size_t(s * n + j)] = b.h(j, 17 + s) - b.dh(j, 17 + s);
        }
    }
    a.n = n, a.m = m, a.A = A.data(), a.qp = b.qp.data(), a.eta = eta.data(), a.C = b.C.data(),
    a.flow = flow.data(), a.dlam = dlam.data(), a.S = b.S.data(), a.lam0 = b.pack.data(),
    a.lam = b.lam.data(), a.eps = b.eps.data(), a.V = b.V.data(), a.kinv = b.kinv.data(), a.R = R.data(),
    a.h = h.data(), a.t = t.data(), a.dh = dh.data(), a.v = v.data(), a.w = w.data(), a.kc = kc.data(),
    a.cb = cb.data(), a.K = K.data(), a.D = b.D.data(), a.alpha = alpha.data(), a.alpha0 = alpha0.data();
  }
  void run() {
    KinMaterial mt;
    mt.G = kE / (2 * (1 + kNu)), mt.nu = kNu, mt.P = b.param.data();
    mt.B = (b.model == 1 ? mat::BIST14 : mat::BIZ340).values().data();
    if (b.model == 1)
      VP14AA(a, mt);
    else
      VP34AA(a, mt);
  }
  double at(const std::vector<double>& x, int j, int r, int c) const {
    return x[size_t((r + 6 * c) * b.n + j)];
  }
};

TEST_F(KinTangent, PlasticPartsAgainstTheirMatrixForms) {
  std::mt19937 rng(10);
  std::vector<PointData> pts = {randomPoint(rng), randomPoint(rng), randomPoint(rng)};
  const double G = kE / (2 * (1 + kNu));
  for (int model : {1, 2}) {
    Block b(model, 4, pts);
    Plastic pl(b, 3);
    pl.run();
    const auto& B = model == 1 ? mat::BIST14 : mat::BIZ340;
    const double xmue = b.param[20], y1 = b.param[21], gam = model == 2 ? xmue / y1 : 0.0;
    double unsym = 0.0, mscale = 0.0;
    for (int j = 0; j < 3; ++j) {
      const int n = b.n;
      double eta[6], d[6], M[6][6];
      for (int c = 0; c < 6; ++c) {
        eta[c] = pl.eta[size_t(c * n + j)];
        d[c] = pl.flow[size_t(c * n + j)];
      }
      const double p = model == 2 ? pl.t[size_t(j)] : 0.0, dl = pl.dlam[size_t(j)];
      const double e = std::exp(-gam * dl);
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
          const int lo = std::min(r, c), hi = std::max(r, c);
          const double bb =
              hi < 4 || lo == hi ? (model == 1 ? B.get(lo + 1, hi + 1) : B.get(r + 1, c + 1)) : 0.0;
          M[r][c] = pl.cb[size_t(j)] * bb - pl.kc[size_t(j)] * eta[r] * eta[c];
          if (model == 2) M[r][c] += (e * gam * pl.alpha0[size_t(r * n + j)] + (e * xmue - p) * d[r]) * d[c];
          mscale = std::fmax(mscale, std::fabs(M[r][c]));
        }
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) unsym = std::fmax(unsym, std::fabs(M[r][c] - M[c][r]));
      // T^T (G R + M W + p I) T.
      const double Wd[6] = {1, 1, 1, 2, 2, 2};
      double X[6][6], T[6][5] = {}, Kw[5][5] = {};
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) X[r][c] = G * pl.at(pl.R, j, r, c) + M[r][c] * Wd[c] + (r == c ? p : 0.0);
      T[0][0] = T[1][1] = 1, T[2][0] = T[2][1] = -1, T[3][2] = T[4][3] = T[5][4] = 1;
      double scale = 0.0;
      for (int a = 0; a < 5; ++a)
        for (int c = 0; c < 5; ++c) {
          for (int r = 0; r < 6; ++r)
            for (int s = 0; s < 6; ++s) Kw[a][c] += T[r][a] * X[r][s] * T[s][c];
          scale = std::fmax(scale, std::fabs(Kw[a][c]));
        }
      // K from its LU factors.
      for (int a = 0; a < 5; ++a)
        for (int c = 0; c < 5; ++c) {
          double k = 0.0;
          for (int s = 0; s <= std::min(a, c); ++s)
            k += (s == a ? 1.0 : pl.at(pl.K, j, a, s)) * pl.at(pl.K, j, s, c);
          EXPECT_NEAR(k, Kw[a][c], 1e-13 * scale) << model << " " << j << " " << a << " " << c;
        }
      if (model == 1) {  // no 13 and 23 components of the back stress
        EXPECT_EQ(eta[4], b.S[size_t(4 * n + j)]);
        EXPECT_EQ(eta[5], b.S[size_t(5 * n + j)]);
      }
    }
    if (model == 1)
      EXPECT_LE(unsym, 1e-14 * mscale);
    else
      EXPECT_GT(unsym, 1e-6 * mscale);  // the back-stress term of a symmetric BIZ340
  }
}

TEST_F(KinTangent, EntriesOfTheMatrixTheLawsDoNotReadChangeNothing) {
  std::mt19937 rng(11);
  std::vector<PointData> pts = {randomPoint(rng), randomPoint(rng)};
  for (int model : {1, 2}) {
    Block a(model, 2, pts), b(model, 2, pts);
    setMatrices(0.0);
    a.run(2, 1.0);
    setMatrices(0.37);
    b.run(2, 1.0);
    EXPECT_EQ(a.tan, b.tan) << model;
    EXPECT_EQ(b.list[1], 2);
  }
}

// Model 2 with XMUE 0, a constant back stress X and P2 = P3 = 0, BIZ340 the mirrored
// twelve entries of BIST14: the tangent of model 1.
TEST_F(KinTangent, ModelTwoWithoutBackStressEvolutionIsModelOne) {
  std::mt19937 rng(12);
  std::vector<PointData> pts = {randomPoint(rng), randomPoint(rng), randomPoint(rng)};
  const double x[6] = {10, -4, -6, 5, 0, 0};
  for (auto& p : pts)
    for (int s = 0; s < 6; ++s) p.alpha[s] = p.alpha0[s] = x[s];
  Block m1(1, 3, pts), m2(2, 3, pts);
  m1.param[1] = m1.param[2] = 0.0;
  m2.param[1] = m2.param[2] = 0.0;
  m2.param[20] = 0.0;
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 6; ++c) {
      const int lo = std::min(r, c), hi = std::max(r, c);
      mat::BIZ340.set(r, c, hi <= 4 || lo == hi ? mat::BIST14.get(lo, hi) : 0.0);
    }
  m1.run(3, 1.0);
  m2.run(3, 1.0);
  const double scale = maxAbs(m1.tan);
  for (size_t k = 0; k < m1.tan.size(); ++k) EXPECT_NEAR(m2.tan[k], m1.tan[k], 1e-13 * scale) << k;
  Block el(1, 3, pts);
  el.run(3, 0.0);
  EXPECT_GT(std::fabs(m1.tan[0] - el.tan[0]), 1e-6 * scale);
}

// p = (1 - e) Y1 / dl keeps its digits at a small dl.
TEST_F(KinTangent, BackStressFactorAtASmallMultiplierIncrement) {
  std::mt19937 rng(13);
  PointData p = randomPoint(rng);
  p.dlam = 1e-12;
  Block b(2, 1, {p});
  Plastic pl(b, 1);
  pl.run();
  const double xmue = 372.6, gam = xmue / 239.0, dl = pl.dlam[0];
  EXPECT_NEAR(pl.t[0], xmue * (1 - gam * dl / 2), 1e-15 * xmue);
}

}  // namespace
