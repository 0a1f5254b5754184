// ATRAUS and ATRASY against the dense product T^T K T, single entries, each element's
// own thickness, the packed result as the full one's upper triangle bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_transform.h"

namespace kovran {
namespace {

using namespace kovran::shell3;
using Dense = std::vector<double>;  // 21 x 21, (i, j) at 21 (i - 1) + j - 1

// T (row: element unknown, column: face-node position) for thickness t.
Dense transformation(double t) {
  Dense T(441, 0.0);
  auto set = [&](int i, int j, double v) { T[size_t(21 * (i - 1) + j - 1)] = v; };
  for (int a = 1; a <= 3; ++a) {
    for (int c = 1; c <= 3; ++c) {
      set(midUnknown(a, c), firstFaceUnknown(a, c), 0.5);
      set(midUnknown(a, c), secondFaceUnknown(a, c), 0.5);
      set(directorUnknown(a, c), firstFaceUnknown(a, c), -1.0 / t);
      set(directorUnknown(a, c), secondFaceUnknown(a, c), 1.0 / t);
    }
    set(extraUnknown(a), faceExtraUnknown(a), 1.0);
  }
  return T;
}

Dense product(const Dense& K, double t) {
  const Dense T = transformation(t);
  Dense R(441, 0.0);
  for (int I = 0; I < 21; ++I)
    for (int J = 0; J < 21; ++J) {
      double s = 0;
      for (int i = 0; i < 21; ++i)
        for (int j = 0; j < 21; ++j) s += T[size_t(21 * i + I)] * K[size_t(21 * i + j)] * T[size_t(21 * j + J)];
      R[size_t(21 * I + J)] = s;
    }
  return R;
}

Dense randomSymmetric(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1, 1);
  Dense K(441);
  for (int i = 0; i < 21; ++i)
    for (int j = 0; j <= i; ++j) K[size_t(21 * i + j)] = K[size_t(21 * j + i)] = u(rng);
  return K;
}

// A block of element matrices in both storages.
struct Matrices {
  int32_t ld, nel, n;
  std::vector<double> full, packedK, work, th;
  Matrices(int32_t l, int32_t e, int32_t order = 21)
      : ld(l), nel(e), n(order), full(size_t(l) * size_t(order * order), 0.0), packedK(size_t(l) * 231, 0.0),
        work(size_t(l) * size_t(order * order), 0.0), th(size_t(e), 1.0) {}
  double& f(int32_t e, int32_t i, int32_t j) { return FullMatrices<double>{full.data(), ld, n}(e, i, j); }
  double& p(int32_t e, int32_t i, int32_t j) { return PackedMatrices<double>{packedK.data(), ld}(e, i, j); }
  void put(int32_t e, const Dense& K) {
    for (int i = 1; i <= 21; ++i)
      for (int j = 1; j <= 21; ++j) {
        f(e, i, j) = K[size_t(21 * (i - 1) + j - 1)];
        if (i <= j) p(e, i, j) = K[size_t(21 * (i - 1) + j - 1)];
      }
  }
  void transform() {
    std::vector<double> w2(size_t(ld) * 231, 0.0);
    ATRAUS(full.data(), ld, n, nel, work.data(), th.data());
    ATRASY(packedK.data(), ld, nel, w2.data(), th.data());
  }
};

TEST(Shell3Transform, SingleEntries) {
  struct Case {
    const char* what;
    int i, j;
    double v;
    std::vector<std::tuple<int, int, double>> want;  // face-node entries (both triangles)
  };
  const int u11 = midUnknown(1, 1), d11 = directorUnknown(1, 1), u21 = midUnknown(2, 1);
  const Case cases[] = {
      {"u(1,1)", u11, u11, 1.0, {{1, 1, 0.25}, {1, 13, 0.25}, {13, 1, 0.25}, {13, 13, 0.25}}},
      {"d(1,1)", d11, d11, 1.0, {{1, 1, 64.0}, {13, 13, 64.0}, {1, 13, -64.0}, {13, 1, -64.0}}},
      {"x(2) x(3)", extraUnknown(2), extraUnknown(3), 5.0, {{8, 12, 5.0}, {12, 8, 5.0}}},
      {"u(2,1) x(1)", u21, extraUnknown(1), 1.0, {{5, 4, 0.5}, {16, 4, 0.5}, {4, 5, 0.5}, {4, 16, 0.5}}},
  };
  for (const Case& c : cases) {
    Matrices m(4, 1);
    m.th[0] = 0.125;
    Dense K(441, 0.0);
    K[size_t(21 * (c.i - 1) + c.j - 1)] = K[size_t(21 * (c.j - 1) + c.i - 1)] = c.v;
    m.put(1, K);
    m.transform();
    for (int I = 1; I <= 21; ++I)
      for (int J = 1; J <= 21; ++J) {
        double want = 0.0;
        for (const auto& [a, b, v] : c.want)
          if (a == I && b == J) want = v;
        EXPECT_EQ(m.f(1, I, J), want) << c.what << " (" << I << ", " << J << ")";
        if (I <= J) EXPECT_EQ(m.p(1, I, J), want) << c.what << " packed (" << I << ", " << J << ")";
      }
  }
  // The packed positions of the cases: (1, 1) 1, (1, 13) 79, (13, 13) 91, (8, 12) 74.
  EXPECT_EQ(packed(1, 13), 79);
  EXPECT_EQ(packed(13, 13), 91);
  EXPECT_EQ(packed(8, 12), 74);
  EXPECT_EQ(packed(20, 21), 230);
}

TEST(Shell3Transform, DenseProductAndBitwiseTwins) {
  std::mt19937 rng(11);
  Matrices m(8, 5);
  m.th = {0.125, 0.25, 1.0, 0.7, 2.0};
  Dense K[5];
  for (int e = 1; e <= 5; ++e) m.put(e, K[e - 1] = randomSymmetric(rng));
  std::fill(m.work.begin(), m.work.end(), std::numeric_limits<double>::quiet_NaN());
  m.transform();
  for (int e = 1; e <= 5; ++e) {
    const Dense R = product(K[e - 1], m.th[size_t(e - 1)]);
    double scale = 0;
    for (double v : R) scale = std::max(scale, std::fabs(v));
    for (int I = 1; I <= 21; ++I)
      for (int J = 1; J <= 21; ++J) {
        EXPECT_NEAR(m.f(e, I, J), R[size_t(21 * (I - 1) + J - 1)], 1e-13 * scale) << e << " " << I << " " << J;
        if (I <= J) EXPECT_EQ(m.p(e, I, J), m.f(e, I, J)) << e << " " << I << " " << J;
      }
  }
  // Rows past the block are neither read nor written.
  for (int I = 1; I <= 21; ++I)
    for (int J = 1; J <= 21; ++J) {
      EXPECT_EQ(m.f(6, I, J), 0.0);
      EXPECT_EQ(m.p(7, I, J), 0.0);
    }
}

TEST(Shell3Transform, EachElementItsOwnThickness) {
  // K(d(1,1), d(1,1)) = 1 in a block of t 0.125 and 0.25: 64 and 16 at (1, 1).
  Matrices m(4, 2);
  m.th = {0.125, 0.25};
  Dense K(441, 0.0);
  K[size_t(21 * (directorUnknown(1, 1) - 1) + directorUnknown(1, 1) - 1)] = 1.0;
  m.put(1, K), m.put(2, K);
  m.transform();
  EXPECT_EQ(m.p(1, 1, 1), 64.0);
  EXPECT_EQ(m.p(2, 1, 1), 16.0);
  EXPECT_EQ(m.f(1, 1, 1), 64.0);
  EXPECT_EQ(m.f(2, 13, 1), -16.0);
}

TEST(Shell3Transform, LargerLeadingOrderTransformsTheLeadingBlock) {
  std::mt19937 rng(2);
  const Dense K = randomSymmetric(rng);
  Matrices a(4, 3), b(4, 3, 24);
  a.th = b.th = {0.3, 0.5, 0.9};
  for (int e = 1; e <= 3; ++e) a.put(e, K), b.put(e, K);
  a.transform(), b.transform();
  for (int e = 1; e <= 3; ++e)
    for (int I = 1; I <= 21; ++I)
      for (int J = 1; J <= 21; ++J) EXPECT_EQ(b.f(e, I, J), a.f(e, I, J));
  Matrices z(4, 0);
  z.put(1, K);
  const std::vector<double> before = z.full;
  z.transform();
  EXPECT_EQ(z.full, before);
}

}  // namespace
}  // namespace kovran
