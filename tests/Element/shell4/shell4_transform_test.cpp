// ATTRA4: the element matrix in the face nodes' unknowns is T^T K T, formed in two sparse
// passes, for each element with its own thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Element/shell4/shell4_stiffness_kernels.h"
#include "support/shell_mesh.h"

using namespace kovran;
using namespace kovran::shell4;
using test::ShellBlock;

namespace {

constexpr int32_t LD = 8, NB = 5;

MatrixView matrix(ShellBlock& b) { return MatrixView{b.ke.data(), b.ld, b.mxelfr}; }

void transform(ShellBlock& b) {
  ATTRA4(matrix(b), OutputView{b.out.data(), b.nb}, b.nb, WorkView{b.wk.data(), b.ld}, kWorkMatrixRows.first,
         kWorkInverseThickness.first);
}

// T (mid-surface row, face column) for thickness t.
double T(int32_t row, int32_t col, double t) {
  const int32_t face = col > 12 ? 1 : 0, k = (col - 1) % 12, n = k / 3 + 1, c = k % 3 + 1;
  if (row == cornerForce(n, c, false)) return 0.5;
  if (row == cornerForce(n, c, true)) return face ? 1 / t : -1 / t;
  return 0.0;
}

struct Single {
  const char* name;
  bool rowFibre, colFibre;
  double t, ll, lu, ul, uu;  // lower/upper row x lower/upper column
};

TEST(Shell4Transform, SingleEntriesGoToTheirFourFaceEntries) {
  const Single cases[] = {
      {"K(u, u) = 1", false, false, 1.0, 0.25, 0.25, 0.25, 0.25},
      {"K(d, d) = 1, t = 0.5", true, true, 0.5, 4, -4, -4, 4},
      {"K(u, d) = 1, t = 2", false, true, 2.0, -0.25, 0.25, -0.25, 0.25},
  };
  for (const Single& s : cases) {
    ShellBlock b(LD, NB);
    b.matrix(26);
    const int32_t ni = 2, ci = 3, nj = 4, cj = 1, e = 3;
    for (int32_t k = 1; k <= NB; ++k) b.output(k, kOutRefThickness.first) = s.t;
    b.stiff(e, cornerForce(ni, ci, s.rowFibre), cornerForce(nj, cj, s.colFibre)) = 1.0;
    // Entries past row and column 24 keep their values.
    for (int32_t k = 1; k <= 26; ++k) b.stiff(e, 25, k) = b.stiff(e, k, 26) = 9.0;
    transform(b);
    const int32_t il = triple(ni, ci), iu = 12 + il, jl = triple(nj, cj), ju = 12 + jl;
    for (int32_t r = 1; r <= 24; ++r)
      for (int32_t c = 1; c <= 24; ++c) {
        double want = 0.0;
        if (r == il && c == jl) want = s.ll;
        if (r == il && c == ju) want = s.lu;
        if (r == iu && c == jl) want = s.ul;
        if (r == iu && c == ju) want = s.uu;
        ASSERT_EQ(b.stiff(e, r, c), want) << s.name << " " << r << " " << c;
      }
    for (int32_t k = 1; k <= 26; ++k) EXPECT_EQ(b.stiff(e, 25, k), 9.0);
    for (int32_t k = 1; k <= 24; ++k) EXPECT_EQ(b.stiff(e, k, 26), 9.0);
    for (int32_t k = 1; k <= NB; ++k)
      if (k != e)
        for (int32_t r = 1; r <= 24; ++r)
          for (int32_t c = 1; c <= 24; ++c) ASSERT_EQ(b.stiff(k, r, c), 0.0) << s.name;
  }
}

TEST(Shell4Transform, RandomMatricesEqualTheDenseProduct) {
  std::mt19937 rng(75);
  std::uniform_real_distribution<double> u(-1.0, 1.0), th(0.3, 3.0);
  ShellBlock b(LD, NB);
  std::vector<double> K(size_t(NB) * 576);
  for (int32_t e = 1; e <= NB; ++e) {
    b.output(e, kOutRefThickness.first) = th(rng);
    for (int32_t r = 1; r <= 24; ++r)
      for (int32_t c = 1; c <= 24; ++c) K[size_t(e - 1) * 576 + (r - 1) * 24 + (c - 1)] = b.stiff(e, r, c) = u(rng);
  }
  // Rows past the block keep their values.
  for (int32_t r = 1; r <= 24; ++r) b.stiff(LD, r, r) = 5.0;
  transform(b);
  for (int32_t e = 1; e <= NB; ++e) {
    const double t = b.output(e, kOutRefThickness.first);
    const double* k = &K[size_t(e - 1) * 576];
    double norm = 0.0;
    for (int i = 0; i < 576; ++i) norm = std::max(norm, std::fabs(k[i]));
    for (int32_t i = 1; i <= 24; ++i)
      for (int32_t j = 1; j <= 24; ++j) {
        double want = 0.0;
        for (int32_t r = 1; r <= 24; ++r)
          for (int32_t c = 1; c <= 24; ++c) want += T(r, i, t) * k[(r - 1) * 24 + (c - 1)] * T(c, j, t);
        EXPECT_NEAR(b.stiff(e, i, j), want, 1e-14 * norm * std::max(1.0, 1 / (t * t))) << e << " " << i << " " << j;
      }
  }
  for (int32_t r = 1; r <= 24; ++r) EXPECT_EQ(b.stiff(LD, r, r), 5.0);
}

TEST(Shell4Transform, NoElementsLeaveTheMatricesAlone) {
  ShellBlock b(LD, 0);
  for (double& v : b.ke) v = 3.0;
  transform(b);
  for (double v : b.ke) ASSERT_EQ(v, 3.0);
}

}  // namespace
