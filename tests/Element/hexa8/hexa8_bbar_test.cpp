// B-bar kernels: correction, push-forward of tangent and stresses, strain pull-back.
#include "Element/hexa8/hexa8_bbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Element/hexa8/hexa8_layout.h"

using namespace kovran;

namespace {

constexpr int NV = 3;  // row 3 is a slot beyond NEL = 2
constexpr int NEL = 2;

using Mat = std::array<std::array<double, 3>, 3>;
constexpr int kPair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
int voigt(int i, int j) {
  static constexpr int v[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
  return v[i][j];
}

Mat rotation(double a, double b) {  // about z by a, then about x by b
  const Mat rz = {{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
  const Mat rx = {{{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}}};
  Mat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += rx[i][k] * rz[k][j];
  return r;
}
double det(const Mat& F) {
  return F[0][0] * (F[1][1] * F[2][2] - F[1][2] * F[2][1]) - F[0][1] * (F[1][0] * F[2][2] - F[1][2] * F[2][0]) +
         F[0][2] * (F[1][0] * F[2][1] - F[1][1] * F[2][0]);
}

struct Block {
  std::vector<double> fg = std::vector<double>(NV * 9), detf = std::vector<double>(NV), d = std::vector<double>(NV * 36),
                      cs = std::vector<double>(NV * 81, 7.0), cm = std::vector<double>(NV * 81),
                      s = std::vector<double>(NV * 6), sig = std::vector<double>(NV * 6, -3.0),
                      sw = std::vector<double>(NV * 9), tw = std::vector<double>(NV * 9, 7.0);
  void setF(int e, const Mat& F) {
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) fg[size_t(e + NV * (hexa8::defgrad(i + 1, k + 1) - 1))] = F[i][k];
    detf[size_t(e)] = det(F);
  }
  double& D(int e, int r, int c) { return d[size_t(e + NV * (hexa8::tangentColumnWise(r + 1, c + 1) - 1))]; }
  double& S(int e, int r) { return s[size_t(e + NV * r)]; }
  double SIG(int e, int r) const { return sig[size_t(e + NV * r)]; }
  void push() {
    VUPDMA(NV, NEL, fg.data(), detf.data(), d.data(), cs.data(), cm.data());
    VPI2CA(NV, NEL, detf.data(), fg.data(), s.data(), sig.data(), sw.data(), tw.data());
  }
};

// An unsymmetric tangent with the minor symmetries of the Voigt form, and a stress.
void fill(Block& b, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int e = 0; e < NV; ++e) {
    for (int r = 0; r < 6; ++r) {
      b.S(e, r) = 100 * u(rng);
      for (int c = 0; c < 6; ++c) b.D(e, r, c) = 1000 * u(rng) + (r == c ? 5000 : 0);
    }
  }
}

// The literal fourfold sum (1/J) F F F F C.
double pushedEntry(const Block& in, int e, const Mat& F, int r, int c) {
  auto C = [&](int I, int J, int K, int L) {
    return in.d[size_t(e + NV * (hexa8::tangentColumnWise(voigt(I, J) + 1, voigt(K, L) + 1) - 1))];
  };
  const int i = kPair[r][0], j = kPair[r][1], k = kPair[c][0], l = kPair[c][1];
  double s = 0;
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J)
      for (int K = 0; K < 3; ++K)
        for (int L = 0; L < 3; ++L) s += F[i][I] * F[j][J] * F[k][K] * F[l][L] * C(I, J, K, L);
  return s / det(F);
}

TEST(Hexa8Bbar, PushForwardOfIdentityStretchAndRotation) {
  const double al = 1.3;
  const Mat I = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const Mat A = {{{al, 0, 0}, {0, al, 0}, {0, 0, al}}};
  const Mat R = rotation(0.7, -0.4);
  Mat G = R;  // a general F: rotation times stretch
  for (int i = 0; i < 3; ++i) G[i][0] *= 1.2, G[i][1] *= 0.9, G[i][2] += 0.1 * i;
  const Mat* const cases[] = {&I, &A, &R, &G};
  for (const Mat* F : cases) {
    Block b;
    fill(b, 11);
    for (int e = 0; e < NEL; ++e) b.setF(e, *F);
    const Block in = b;
    b.push();
    for (int e = 0; e < NEL; ++e)
      for (int r = 0; r < 6; ++r) {
        // Cauchy stress (1/J) F S F^T.
        const int i = kPair[r][0], j = kPair[r][1];
        double t = 0;
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l)
            t += (*F)[i][k] * in.s[size_t(e + NV * voigt(k, l))] * (*F)[j][l];
        EXPECT_NEAR(b.SIG(e, r), t / det(*F), 1e-12 * 300);
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(b.D(e, r, c), pushedEntry(in, e, *F, r, c), 1e-9 * 8000);
      }
    if (F == &I) {
      for (int e = 0; e < NEL; ++e)
        for (int r = 0; r < 6; ++r) {
          EXPECT_EQ(b.SIG(e, r), in.s[size_t(e + NV * r)]);
          for (int c = 0; c < 6; ++c) EXPECT_EQ(b.D(e, r, c), in.d[size_t(e + NV * (r + 6 * c))]);
        }
    }
    if (F == &A) {  // D alpha^4 / alpha^3, S alpha^2 / alpha^3
      for (int e = 0; e < NEL; ++e)
        for (int r = 0; r < 6; ++r) {
          EXPECT_NEAR(b.SIG(e, r), in.s[size_t(e + NV * r)] / al, 1e-12 * 300);
          for (int c = 0; c < 6; ++c) EXPECT_NEAR(b.D(e, r, c), al * in.d[size_t(e + NV * (r + 6 * c))], 1e-10 * 8000);
        }
    }
    // The slot beyond NEL is neither read into the result nor written; the sums were cleared.
    for (int c = 0; c < 36; ++c) EXPECT_EQ(b.d[size_t(2 + NV * c)], in.d[size_t(2 + NV * c)]);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(b.SIG(2, r), -3.0);
    for (int c = 0; c < 81; ++c) EXPECT_EQ(b.cs[size_t(2 + NV * c)], 0.0);
    for (int c = 0; c < 9; ++c) EXPECT_EQ(b.tw[size_t(2 + NV * c)], 0.0);
  }
}

TEST(Hexa8Bbar, TransposedTangentGivesTransposedResultAndEmptyBlockOnlyClears) {
  Block b;
  fill(b, 5);
  Mat G = rotation(0.3, 1.1);
  G[0][1] += 0.2, G[2][2] *= 1.1;
  for (int e = 0; e < NEL; ++e) b.setF(e, G);
  Block t = b;
  for (int e = 0; e < NEL; ++e)
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) t.D(e, r, c) = b.D(e, c, r);
  b.push();
  t.push();
  for (int e = 0; e < NEL; ++e)
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) EXPECT_NEAR(t.D(e, r, c), b.D(e, c, r), 1e-9 * 8000);
  Block z;
  fill(z, 6);
  const Block z0 = z;
  VUPDMA(NV, 0, z.fg.data(), z.detf.data(), z.d.data(), z.cs.data(), z.cm.data());
  VPI2CA(NV, 0, z.detf.data(), z.fg.data(), z.s.data(), z.sig.data(), z.sw.data(), z.tw.data());
  EXPECT_EQ(z.d, z0.d);
  EXPECT_EQ(z.sig, z0.sig);
  EXPECT_EQ(z.cs, std::vector<double>(NV * 81, 0.0));
  EXPECT_EQ(z.tw, std::vector<double>(NV * 9, 0.0));
}

TEST(Hexa8Bbar, CorrectionReplacesTheDilatationOfEveryColumn) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> bc(NV * 144), b(NV * 144), dx(NV * 8), dy(NV * 8), dz(NV * 8);
  for (auto& v : bc) v = u(rng);
  for (auto& v : b) v = u(rng);
  const auto b0 = b;
  VBBARC(NV, NEL, bc.data(), b.data(), dy.data(), dx.data(), dz.data());
  auto at = [](const std::vector<double>& m, int e, int r, int c) { return m[size_t(e + NV * (hexa8::bmat(r, c) - 1))]; };
  for (int e = 0; e < NV; ++e)
    for (int a = 1; a <= 8; ++a)
      for (int j = 1; j <= 3; ++j) {
        const int c = hexa8::dof(a, j);
        const double d = e < NEL ? (at(bc, e, j, c) - at(b0, e, j, c)) / 3 : 0.0;
        for (int r = 1; r <= 6; ++r) EXPECT_NEAR(at(b, e, r, c), at(b0, e, r, c) + (r <= 3 ? d : 0.0), 1e-15) << e << " " << r << " " << c;
        if (e < NEL) EXPECT_NEAR((j == 1 ? dx : j == 2 ? dy : dz)[size_t(e + NV * (a - 1))], d, 1e-15);
      }
  // The same matrix as reference: no change at all.
  auto same = b0;
  VBBARC(NV, NEL, b0.data(), same.data(), dy.data(), dx.data(), dz.data());
  EXPECT_EQ(same, b0);
}

TEST(Hexa8Bbar, StrainIncrementIsPulledBack) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> b(NV * 144), du(NV * 24), fg(NV * 9), e(NV * 9), r(NV * 9, 5.0), eps(NV * 6);
  for (auto& v : b) v = u(rng);
  for (auto& v : du) v = 0.01 * u(rng);
  const Mat Q = rotation(0.9, 0.5);
  // eps = B dU, then Q^T E Q with the shears halved in E and doubled back.
  for (int pass = 0; pass < 2; ++pass) {
    const bool identity = pass == 0;
    for (int ee = 0; ee < NV; ++ee)
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
          fg[size_t(ee + NV * (hexa8::defgrad(i + 1, k + 1) - 1))] = identity ? (i == k) : Q[i][k];
    std::fill(eps.begin(), eps.end(), 0.0);
    eps[0] = 1e-3;  // an incoming value is added before the pull-back
    VIN2GR(du.data(), NV, NEL, fg.data(), b.data(), e.data(), r.data(), eps.data());
    for (int ee = 0; ee < NEL; ++ee) {
      double lin[6];
      for (int rr = 0; rr < 6; ++rr) {
        double s = ee == 0 && rr == 0 ? 1e-3 : 0.0;
        for (int a = 1; a <= 8; ++a)
          for (int j = 1; j <= 3; ++j)
            s += b[size_t(ee + NV * (hexa8::bmat(rr + 1, hexa8::dof(a, j)) - 1))] * du[size_t(ee + NV * (hexa8::nodal(a, j) - 1))];
        lin[rr] = s;
      }
      Mat E{};
      for (int rr = 0; rr < 6; ++rr) {
        const double v = rr < 3 ? lin[rr] : 0.5 * lin[rr];
        E[kPair[rr][0]][kPair[rr][1]] = E[kPair[rr][1]][kPair[rr][0]] = v;
      }
      const Mat& F = identity ? Mat{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}} : Q;
      for (int rr = 0; rr < 6; ++rr) {
        const int p = kPair[rr][0], q = kPair[rr][1];
        double t = 0;
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) t += F[k][p] * E[k][l] * F[l][q];
        const double want = identity ? lin[rr] : (rr < 3 ? t : 2 * t);
        EXPECT_NEAR(eps[size_t(ee + NV * rr)], want, 1e-15) << pass << " " << rr;
      }
    }
    for (int c = 0; c < 6; ++c) EXPECT_EQ(eps[size_t(2 + NV * c)], 0.0);  // beyond NEL
    for (int c = 0; c < 9; ++c) EXPECT_EQ(r[size_t(2 + NV * c)], 0.0);
  }
}

}  // namespace
