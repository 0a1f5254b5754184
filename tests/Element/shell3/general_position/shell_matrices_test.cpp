// Strains, forces and element matrix of the general-position triangle: the strain profile
// through the thickness, the derivative chain (C by the unknowns = 2B / B, the matrix =
// the derivative of the forces with and without prestress), bit symmetry, rigid motions.
#include "Element/shell3/general_position/shell_matrices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Element/shell3/general_position/setup_arrays.h"
#include "support/shell_mesh.h"

namespace kovran::test {
namespace {

const double kDir[3] = {1, 0.3, 0.1};
const std::vector<double> kZeta = {-0.7745966692414834, 0.0, 0.7745966692414834}, kW = {5.0 / 18, 8.0 / 18, 5.0 / 18};

ThicknessRule rule(const std::vector<double>& z = kZeta, const std::vector<double>& w = kW) {
  return {int32_t(z.size()), z.data(), w.data()};
}

// Face degree of freedom q (1..21, corner order) of element e moved by H.
void moveDof(std::vector<Sheet>& sh, const std::vector<double>& thick, int32_t e, int q, double h) {
  Sheet& s = sh[size_t(e)];
  const int n = (q - 1) / 7, k = (q - 1) % 7;
  if (k == 6) {
    s.extra[size_t(n)] += h;
    return;
  }
  // lower = m - f t/2, upper = m + f t/2: moving one face node moves m by h/2 and f by -+h/t.
  const int c = k % 3;
  const double t = thick[size_t(e)];
  s.cm[size_t(n)][size_t(c)] += h / 2;
  s.cf[size_t(n)][size_t(c)] += (k < 3 ? -h : h) / t;
}

struct Block3 {
  SetupArrays s;
  std::vector<double> C;
  Block3(const std::vector<Sheet>& sh, const std::vector<double>& thick, int32_t nb)
      : s(nb), C(size_t(nb) * 6 * kZeta.size(), kNaN) {
    for (size_t e = 0; e < sh.size(); ++e) put(s, int32_t(e), sh[e], thick[e]);
    EXPECT_EQ(s.run(44, int32_t(sh.size()), kDir).status, 0);
    SHECAU(rule(), s.thick.data(), C.data(), s.a, nb, int32_t(sh.size()));
  }
  double c(int32_t e, int r, int l) { return C[size_t(r - 1 + 6 * l) * size_t(s.nb) + size_t(e)]; }
};

// Strains of a point (engineering shears) from C.
std::array<double, 6> strains(Block3& b, int32_t e, int l) {
  return {(b.c(e, 1, l) - 1) / 2, (b.c(e, 2, l) - 1) / 2, (b.c(e, 3, l) - 1) / 2, b.c(e, 4, l), b.c(e, 5, l),
          b.c(e, 6, l)};
}

// An isotropic elastic tangent on engineering strains (E 1000, nu 0.3), stored column by
// column; a non-symmetric part when SKEW.
std::array<double, 36> tangent(double skew = 0.0) {
  const double E = 1000, nu = 0.3, lam = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
  std::array<double, 36> d{};
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 3; ++s) d[size_t(r + 6 * s)] = lam + (r == s ? 2 * mu : 0.0);
  for (int r = 3; r < 6; ++r) d[size_t(r + 6 * r)] = mu;
  d[size_t(0 + 6 * 4)] += skew;
  return d;
}

struct PointData {
  std::vector<double> S, D;
};

// S = S0 + D eps at every point of every element.
PointData stresses(Block3& b, int32_t nel, const std::array<double, 36>& d, const std::array<double, 6>& s0) {
  const int32_t nb = b.s.nb, nl = int32_t(kZeta.size());
  PointData p{std::vector<double>(size_t(nb) * 6 * size_t(nl), 0.0), std::vector<double>(size_t(nb) * 36 * size_t(nl))};
  for (int32_t e = 0; e < nel; ++e)
    for (int l = 0; l < nl; ++l) {
      const std::array<double, 6> eps = strains(b, e, l);
      for (int r = 0; r < 6; ++r) {
        double v = s0[size_t(r)];
        for (int q = 0; q < 6; ++q) v += d[size_t(r + 6 * q)] * eps[size_t(q)];
        p.S[size_t(r + 6 * l) * size_t(nb) + size_t(e)] = v;
      }
      for (int k = 0; k < 36; ++k) p.D[size_t(k + 36 * l) * size_t(nb) + size_t(e)] = d[size_t(k)];
    }
  return p;
}

std::vector<double> forces(Block3& b, int32_t nel, const PointData& p) {
  const int32_t nb = b.s.nb;
  std::vector<double> F(size_t(nb) * 21, 0.0), BW(size_t(nb) * 126), VW(size_t(nb), 0.0);
  SHEFOR(rule(), b.s.thick.data(), p.S.data(), b.s.a, BW.data(), VW.data(), F.data(), nb, nel);
  return F;
}

std::vector<double> matrix(Block3& b, int32_t nel, const PointData& p) {
  const int32_t nb = b.s.nb;
  std::vector<double> K(size_t(nb) * 441, 0.0);
  SHESTI(rule(), b.s.thick.data(), p.S.data(), p.D.data(), b.s.a, K.data(), nb, nel);
  return K;
}

TEST(TriangleStrains, TheProfileThroughTheThickness) {
  std::mt19937 rng(8);
  const std::vector<double> thick = {1.1};
  std::vector<Sheet> sh = {randomSheet(rng)};
  SetupArrays s(2);
  put(s, 0, sh[0], thick[0]);
  ASSERT_EQ(s.run(11, 1, kDir).status, 0);
  const std::vector<double> zeta = {0.0, 0.6, -0.6}, w = {0.2, 0.4, 0.4};
  std::vector<double> C(2 * 18, kNaN);
  SHECAU(rule(zeta, w), s.thick.data(), C.data(), s.a, 2, 1);
  auto c = [&](int r, int l) { return C[size_t(r - 1 + 6 * l) * 2]; };
  const double t = thick[0], q0 = -t * t / 12.0;
  EXPECT_EQ(c(1, 0), s.at("MetricCur", 0, 1));
  EXPECT_EQ(c(3, 0), s.at("StretchCur", 0, 1));
  EXPECT_EQ(c(5, 0), s.at("ShearChange", 0, 1) + q0 * s.at("ShearQuadCur", 0, 1));
  const double z = 0.6 * t / 2;
  EXPECT_NEAR(c(1, 1) - c(1, 2), 4 * z * s.at("CurvChange", 0, 1), 1e-14);
  EXPECT_NEAR(c(3, 1) - c(3, 2), 4 * z * s.at("StretchLin", 0, 1), 1e-14);
  EXPECT_NEAR(c(4, 1) - c(4, 2), 2 * z * s.at("CurvChange", 0, 3), 1e-14);
  EXPECT_NEAR(c(6, 1) - c(6, 2), 2 * z * s.at("ShearLinCur", 0, 2), 1e-14);
  for (int col = 1; col <= 18; ++col) EXPECT_TRUE(std::isnan(C[size_t(col - 1) * 2 + 1]));  // row 2 untouched
}

// On a curved, distorted reference and a random current state: dC/dq = 2B (11, 22, 33) and
// B (12, 13, 23), B read from the forces of unit stresses at one point; the matrix with a
// constant symmetric tangent is the derivative of the forces, with and without prestress.
TEST(TriangleMatrices, TheDerivativeChain) {
  std::mt19937 rng(21);
  const int32_t nb = 3, nel = 2;
  const std::vector<double> thick = {0.9, 1.25};
  std::vector<Sheet> sh;
  for (int32_t e = 0; e < nel; ++e) sh.push_back(randomSheet(rng));
  Block3 base(sh, thick, nb);
  const double h = 1e-6;
  // B of point l: the forces of S = e_r at that point alone, over t A.
  for (int l = 0; l < 3; ++l)
    for (int r = 1; r <= 6; ++r) {
      std::vector<double> S(size_t(nb) * 6, 0.0), F(size_t(nb) * 21, 0.0), BW(size_t(nb) * 126), VW(size_t(nb), 0.0);
      for (int32_t e = 0; e < nel; ++e) S[size_t(r - 1) * nb + size_t(e)] = 1.0;
      const std::vector<double> z1 = {kZeta[size_t(l)]}, w1 = {1.0};
      SHEFOR(rule(z1, w1), base.s.thick.data(), S.data(), base.s.a, BW.data(), VW.data(), F.data(), nb, nel);
      for (int32_t e = 0; e < nel; ++e)
        for (int q = 1; q <= 21; ++q) {
          std::vector<Sheet> plus = sh, minus = sh;
          moveDof(plus, thick, e, q, h);
          moveDof(minus, thick, e, q, -h);
          Block3 bp(plus, thick, nb), bm(minus, thick, nb);
          const double dC = (bp.c(e, r, l) - bm.c(e, r, l)) / (2 * h);
          const double B = F[size_t(q - 1) * nb + size_t(e)] / (thick[size_t(e)] * base.s.at("ElemArea", e, 1));
          EXPECT_NEAR(dC, (r <= 3 ? 2.0 : 1.0) * B, 2e-7 * (1.0 + std::abs(dC))) << l << " " << r << " " << e << " " << q;
        }
    }
  const std::array<double, 36> d = tangent();
  for (const std::array<double, 6>& s0 : {std::array<double, 6>{}, std::array<double, 6>{50, -30, 10, 20, -15, 5}}) {
    SCOPED_TRACE(s0[0]);
    const PointData p = stresses(base, nel, d, s0);
    const std::vector<double> K = matrix(base, nel, p);
    double largest = 0;
    for (double v : K) largest = std::max(largest, std::abs(v));
    for (int32_t e = 0; e < nel; ++e)
      for (int q = 1; q <= 21; ++q) {
        std::vector<Sheet> plus = sh, minus = sh;
        moveDof(plus, thick, e, q, h);
        moveDof(minus, thick, e, q, -h);
        Block3 bp(plus, thick, nb), bm(minus, thick, nb);
        const std::vector<double> fp = forces(bp, nel, stresses(bp, nel, d, s0)),
                                  fm = forces(bm, nel, stresses(bm, nel, d, s0));
        for (int i = 1; i <= 21; ++i) {
          const double fd = (fp[size_t(i - 1) * nb + size_t(e)] - fm[size_t(i - 1) * nb + size_t(e)]) / (2 * h);
          EXPECT_NEAR(K[size_t(i - 1 + 21 * (q - 1)) * nb + size_t(e)], fd, 1e-6 * largest) << e << " " << i << " " << q;
        }
      }
    for (int32_t e = 0; e < nel; ++e)
      for (int i = 1; i <= 21; ++i)
        for (int j = 1; j <= 21; ++j)
          EXPECT_EQ(K[size_t(i - 1 + 21 * (j - 1)) * nb + size_t(e)], K[size_t(j - 1 + 21 * (i - 1)) * nb + size_t(e)]);
    for (int c = 1; c <= 441; ++c) EXPECT_EQ(K[size_t(c - 1) * nb + size_t(nel)], 0.0);  // row beyond NEL
  }
  // A tangent that is not symmetric still gives a bit-symmetric matrix.
  const std::vector<double> K = matrix(base, nel, stresses(base, nel, tangent(200.0), {}));
  for (int i = 1; i <= 21; ++i)
    for (int j = 1; j <= 21; ++j) EXPECT_EQ(K[size_t(i - 1 + 21 * (j - 1)) * nb], K[size_t(j - 1 + 21 * (i - 1)) * nb]);
}

// The block is worked through in chunks of elements: an element's matrix (both forms, with
// stresses and a tangent that is not symmetric) has the same bits at every place of a block
// of 37, across the chunk edges, as alone; rows beyond NEL stay untouched.
TEST(TriangleMatrices, AnElementsMatrixDoesNotDependOnItsPlaceInTheBlock) {
  std::mt19937 rng(44);
  std::uniform_real_distribution<double> u(-1, 1);
  const int32_t nb = 40, nel = 37, nl = int32_t(kZeta.size());
  std::vector<Sheet> sh;
  std::vector<double> thick, S(size_t(nb) * 6 * size_t(nl), 0.0), D(size_t(nb) * 36 * size_t(nl), 0.0);
  for (int32_t e = 0; e < nel; ++e) {
    sh.push_back(randomSheet(rng));
    thick.push_back(0.8 + 0.4 * (u(rng) + 1));
    for (int l = 0; l < nl; ++l) {
      for (int r = 0; r < 6; ++r) S[size_t(r + 6 * l) * nb + size_t(e)] = 100 * u(rng);
      for (int k = 0; k < 36; ++k) D[size_t(k + 36 * l) * nb + size_t(e)] = (k % 7 == 0 ? 1000 : 0) + 100 * u(rng);
    }
  }
  Block3 all(sh, thick, nb);
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole);
    std::vector<double> K(size_t(nb) * 441, 0.0);
    SHESTI(rule(), all.s.thick.data(), S.data(), D.data(), all.s.a, K.data(), nb, nel, whole);
    for (int32_t e : {0, 1, 15, 16, 17, 31, 32, 36}) {
      Block3 one({sh[size_t(e)]}, {thick[size_t(e)]}, 1);
      std::vector<double> s1(6 * size_t(nl)), d1(36 * size_t(nl)), k1(441, 0.0);
      for (size_t c = 0; c < s1.size(); ++c) s1[c] = S[c * nb + size_t(e)];
      for (size_t c = 0; c < d1.size(); ++c) d1[c] = D[c * nb + size_t(e)];
      SHESTI(rule(), one.s.thick.data(), s1.data(), d1.data(), one.s.a, k1.data(), 1, 1, whole);
      for (size_t c = 0; c < 441; ++c) ASSERT_EQ(K[c * nb + size_t(e)], k1[c]) << e << " " << c + 1;
    }
    for (size_t c = 0; c < 441; ++c)
      for (int32_t e = nel; e < nb; ++e) EXPECT_EQ(K[c * nb + size_t(e)], 0.0);
  }
}

// A rigid rotation of 37 degrees about (1, 2, 3)/sqrt 14 and a translation: C = I at every
// point; at the reference the six rigid modes lie in the null space of the elastic matrix.
TEST(TriangleMatrices, RigidMotions) {
  std::mt19937 rng(33);
  const int32_t nb = 2, nel = 2;
  const std::vector<double> thick = {1.0, 0.7};
  std::vector<Sheet> ref, turned;
  const Mat3 R = rotation(37.0 * std::acos(-1.0) / 180.0, {1, 2, 3});
  for (int32_t e = 0; e < nel; ++e) {
    Sheet s = randomSheet(rng);
    s.cm = s.m, s.cf = s.f, s.extra = {0, 0, 0};
    ref.push_back(s);
    for (auto* set : {&s.cm, &s.cf})
      for (auto& p : *set) {
        const Vec q = p;
        for (int i = 0; i < 3; ++i) p[size_t(i)] = R[size_t(i)][0] * q[0] + R[size_t(i)][1] * q[1] + R[size_t(i)][2] * q[2];
      }
    for (auto& p : s.cm) p[0] += 2.0, p[2] -= 1.0;
    turned.push_back(s);
  }
  Block3 b(turned, thick, nb);
  for (int32_t e = 0; e < nel; ++e)
    for (int l = 0; l < 3; ++l)
      for (int r = 1; r <= 6; ++r) EXPECT_NEAR(b.c(e, r, l), r <= 3 ? 1.0 : 0.0, 1e-12) << e << l << r;
  Block3 at(ref, thick, nb);
  const std::vector<double> K = matrix(at, nel, stresses(at, nel, tangent(), {}));
  for (int32_t e = 0; e < nel; ++e) {
    double largest = 0;
    for (int i = 0; i < 441; ++i) largest = std::max(largest, std::abs(K[size_t(i) * nb + size_t(e)]));
    // Face-node positions of the reference: lower = m - f t/2, upper = m + f t/2.
    std::array<double, 21> pos{};
    for (int n = 0; n < 3; ++n)
      for (int cc = 0; cc < 3; ++cc) {
        const double m = ref[size_t(e)].m[size_t(n)][size_t(cc)], f = ref[size_t(e)].f[size_t(n)][size_t(cc)];
        pos[size_t(7 * n + cc)] = m - f * thick[size_t(e)] / 2;
        pos[size_t(7 * n + 3 + cc)] = m + f * thick[size_t(e)] / 2;
      }
    for (int mode = 0; mode < 6; ++mode) {
      std::array<double, 21> v{};
      for (int n = 0; n < 3; ++n)
        for (int face = 0; face < 2; ++face) {
          const double* x = &pos[size_t(7 * n + 3 * face)];
          double u[3] = {0, 0, 0};
          if (mode < 3) {
            u[mode] = 1.0;
          } else {
            const double w[3] = {mode == 3 ? 1.0 : 0.0, mode == 4 ? 1.0 : 0.0, mode == 5 ? 1.0 : 0.0};
            u[0] = w[1] * x[2] - w[2] * x[1], u[1] = w[2] * x[0] - w[0] * x[2], u[2] = w[0] * x[1] - w[1] * x[0];
          }
          for (int cc = 0; cc < 3; ++cc) v[size_t(7 * n + 3 * face + cc)] = u[cc];
        }
      for (int i = 0; i < 21; ++i) {
        double kv = 0;
        for (int j = 0; j < 21; ++j) kv += K[size_t(i + 21 * j) * nb + size_t(e)] * v[size_t(j)];
        EXPECT_NEAR(kv, 0.0, 1e-10 * largest) << e << " mode " << mode << " row " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace kovran::test
