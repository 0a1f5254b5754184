// The membrane's 3 x 3 block inversion and in-plane tensor exponential.
#include "Element/membrane/membrane_tensors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "support/shell_mesh.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::membrane;

namespace {

double& at(std::vector<double>& m, int nv, int i, int r, int c) {
  return m[size_t(i - 1) + size_t(nv) * size_t(3 * (c - 1) + r - 1)];
}

// Random general matrices: A B = I, A's first row kept, B zero outside the range.
TEST(BlockInverse3, InversesOfTheRangeAndZerosElsewhere) {
  const int nv = 12, i1 = 3, i2 = 10;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> A(size_t(nv) * 9), B(A.size(), 7.0);
  for (int i = 1; i <= nv; ++i)
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) at(A, nv, i, r, c) = u(rng) + (r == c ? 2.5 : 0.0) + (r == 1 && c == 3 ? 1.0 : 0.0);
  const std::vector<double> A0 = A;
  VSINV3(nv, i1, i2, A.data(), B.data());
  for (int i = 1; i <= nv; ++i) {
    const bool in = i >= i1 && i <= i2;
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(at(A, nv, i, 1, c), at(const_cast<std::vector<double>&>(A0), nv, i, 1, c));
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        if (!in) {
          EXPECT_EQ(at(B, nv, i, r, c), 0.0);
          EXPECT_EQ(at(A, nv, i, r, c), A0[size_t(i - 1) + size_t(nv) * size_t(3 * (c - 1) + r - 1)]);
          continue;
        }
        double s = 0;
        for (int k = 1; k <= 3; ++k) s += A0[size_t(i - 1) + size_t(nv) * size_t(3 * (k - 1) + r - 1)] * at(B, nv, i, k, c);
        EXPECT_NEAR(s, r == c ? 1.0 : 0.0, 1e-13) << i << " " << r << " " << c;
      }
  }
  // The factors: l21 = a21 / a11 in the place of a21.
  EXPECT_EQ(at(A, nv, 4, 2, 1), A0[3 + nv * 1] / A0[3]);
  // An empty range: B all zero, A unchanged.
  std::vector<double> A2 = A0, B2(A.size(), 7.0);
  VSINV3(nv, 5, 4, A2.data(), B2.data());
  EXPECT_EQ(A2, A0);
  for (double v : B2) EXPECT_EQ(v, 0.0);
}

class MembraneExponential : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    setIstop(false);
    for (int i = 0; i < n; ++i) list[size_t(i)] = i + 1;
  }
  static constexpr int n = 8;
  std::vector<double> a = std::vector<double>(size_t(n) * 4, 0.0), e = std::vector<double>(size_t(n) * 4, -2.0),
                      d = std::vector<double>(size_t(n) * 6, -2.0);
  std::vector<int32_t> list = std::vector<int32_t>(size_t(n), 0);
  double& A(int i, int c) { return a[size_t(i - 1) + size_t(n) * size_t(c - 1)]; }
  double& X(int i, int c) { return e[size_t(i - 1) + size_t(n) * size_t(c - 1)]; }
  double& D(int i, int c) { return d[size_t(i - 1) + size_t(n) * size_t(c - 1)]; }
  bool run(int ia, int ie) {
    return EXPDIM(ia, ie, 100, list.data(), {a.data(), n}, {e.data(), n}, {d.data(), n});
  }
  void set(int i, double a11, double a22, double a12) { A(i, 1) = a11, A(i, 2) = a22, A(i, 4) = a12; }
};

// exp of a symmetric 2 x 2 tensor by its series.
std::array<double, 3> series(double a11, double a22, double a12) {
  double t[2][2] = {{1, 0}, {0, 1}}, s[2][2] = {{1, 0}, {0, 1}};
  const double m[2][2] = {{a11, a12}, {a12, a22}};
  for (int k = 1; k < 60; ++k) {
    double u[2][2];
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) u[r][c] = (t[r][0] * m[0][c] + t[r][1] * m[1][c]) / k;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) t[r][c] = u[r][c], s[r][c] += u[r][c];
  }
  return {s[0][0], s[1][1], s[0][1]};
}

TEST_F(MembraneExponential, ZeroAndIsotropicTensors) {
  set(1, 0, 0, 0);
  for (int i = 2; i <= 4; ++i) set(i, 0.3 * (i - 2) - 0.4, 0.3 * (i - 2) - 0.4, 0.0);
  for (int i = 1; i <= 4; ++i) A(i, 3) = 99.0;
  ASSERT_FALSE(run(1, 4));
  for (int i = 1; i <= 4; ++i) {
    const double x = std::exp(A(i, 1));
    EXPECT_DOUBLE_EQ(X(i, 1), x) << i;
    EXPECT_DOUBLE_EQ(X(i, 2), x);
    EXPECT_EQ(X(i, 4), 0.0);
    EXPECT_EQ(X(i, 3), -2.0);  // the thickness slot is not written
    const double want[6] = {x, x, 0.5 * x, 0, 0, 0};
    for (int k = 1; k <= 6; ++k) EXPECT_DOUBLE_EQ(D(i, k), want[k - 1]) << i << " " << k;
  }
  EXPECT_EQ(X(1, 1), 1.0);
  EXPECT_EQ(D(1, 3), 0.5);
}

// General tensors: exp against the series, D against central differences in (A11, A22, 2 A12).
TEST_F(MembraneExponential, GeneralTensorsAgainstSeriesAndDifferences) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-1.5, 1.5);
  for (int i = 1; i <= n; ++i) set(i, u(rng), u(rng), 0.5 * u(rng));
  ASSERT_FALSE(run(1, n));
  const std::vector<double> a0 = a, e0 = e, d0 = d;
  for (int i = 1; i <= n; ++i) {
    const auto s = series(A(i, 1), A(i, 2), A(i, 4));
    EXPECT_NEAR(e0[size_t(i - 1)], s[0], 1e-14 * std::fabs(s[0]) + 1e-15);
    EXPECT_NEAR(e0[size_t(i - 1 + n)], s[1], 1e-14 * std::fabs(s[1]) + 1e-15);
    EXPECT_NEAR(e0[size_t(i - 1 + 3 * n)], s[2], 1e-14 * std::fabs(s[0] + s[1]));
  }
  const double h = 1e-6;
  // Packed position of (row, column) over the components 11, 22, 12.
  const int pos[3][3] = {{1, 4, 5}, {4, 2, 6}, {5, 6, 3}};
  for (int col = 0; col < 3; ++col) {
    std::array<std::vector<double>, 2> out;
    for (int s = 0; s < 2; ++s) {
      a = a0;
      for (int i = 1; i <= n; ++i) {
        const double step = s ? -h : h;
        if (col == 0) A(i, 1) += step;
        if (col == 1) A(i, 2) += step;
        if (col == 2) A(i, 4) += step / 2;  // engineering shear on the input side
      }
      ASSERT_FALSE(run(1, n));
      out[size_t(s)] = e;
    }
    for (int i = 1; i <= n; ++i) {
      const int comp[3] = {1, 2, 4};
      for (int row = 0; row < 3; ++row) {
        const size_t k = size_t(i - 1 + n * (comp[row] - 1));
        const double fd = (out[0][k] - out[1][k]) / (2 * h);
        EXPECT_NEAR(d0[size_t(i - 1 + n * (pos[row][col] - 1))], fd, 1e-8) << i << " " << row << " " << col;
      }
    }
  }
}

// One near-equal point among many gets what it gets alone.
TEST_F(MembraneExponential, NearEqualPointAmongMany) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 1; i <= n; ++i) set(i, u(rng), u(rng), u(rng));
  set(5, 0.2 + 1e-8, 0.2, 1e-9);
  ASSERT_FALSE(run(1, n));
  const std::vector<double> e0 = e, d0 = d;
  const std::vector<double> a0 = a;
  for (int i = 1; i <= n; ++i) {
    std::fill(e.begin(), e.end(), -2.0);
    std::fill(d.begin(), d.end(), -2.0);
    a.assign(a.size(), 0.0);
    for (int c = 1; c <= 4; ++c) A(1, c) = a0[size_t(i - 1 + n * (c - 1))];
    ASSERT_FALSE(run(1, 1));
    for (int c : {1, 2, 4}) EXPECT_EQ(X(1, c), e0[size_t(i - 1 + n * (c - 1))]) << i;
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(D(1, c), d0[size_t(i - 1 + n * (c - 1))]) << i;
  }
  // The near-equal point is close to the isotropic closed form.
  EXPECT_NEAR(d0[size_t(4)], std::exp(0.2), 1e-7);
  EXPECT_NEAR(d0[size_t(4 + 2 * n)], 0.5 * std::exp(0.2), 1e-7);
}

struct GuardCase {
  const char* what;
  double a11, a22, a12;
  bool fires;
};

TEST_F(MembraneExponential, ExponentGuardTable) {
  const GuardCase cases[] = {
      {"split 20", 10.0, -10.0, 0.0, true},      {"split 19.98", 9.99, -9.99, 0.0, false},
      {"eigenvalue 20", 20.0, 20.0, 0.0, true},  {"eigenvalue 19.999", 19.999, 19.999, 0.0, false},
      {"not a number", NAN, 0.0, 0.0, true},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::MessageFile msg;
    vars::intVar("INCITER:INKI") = 7;
    setIstop(false);
    set(1, 0.1, 0.2, 0.0);
    set(2, c.a11, c.a22, c.a12);
    std::fill(e.begin(), e.end(), -2.0);
    std::fill(d.begin(), d.end(), -2.0);
    EXPECT_EQ(run(1, 2), c.fires);
    const std::string m = msg.text();
    EXPECT_EQ(m.find(" WARNUNG: AUS DER SUBROUTINE EXPDIM IM INKREMENT") != std::string::npos, c.fires) << m;
    if (c.fires) {
      EXPECT_NE(m.find(" WIEDERHOLUNG DES ZEITSCHRITTES DA STOFFGESETZ-ITERATION NICHT KONVERGENT."), std::string::npos)
          << m;
      for (double v : e) EXPECT_EQ(v, -2.0);
      for (double v : d) EXPECT_EQ(v, -2.0);
    }
  }
  // An empty range computes nothing.
  std::fill(e.begin(), e.end(), -2.0);
  EXPECT_FALSE(run(3, 2));
  for (double v : e) EXPECT_EQ(v, -2.0);
}

}  // namespace
