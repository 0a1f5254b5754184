// LSTIF4: K gains sum_g dV B^T F C F B at a thickness point, F = diag(1, 1, 1, 2), with
// dV = w_g W t of each element; symmetry is not assumed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "Element/shell4/shell4_components.h"
#include "Element/shell4/shell4_stiffness_kernels.h"
#include "support/shell_mesh.h"

using namespace kovran;
using namespace kovran::shell4;
using test::ShellBlock;

namespace {

constexpr int32_t LD = 7, NB = 3;

// B_g(p, j) of element e from the operator columns (unknown j in mid-surface numbering).
double B(ShellBlock& b, int32_t e, int32_t g, int32_t p, int32_t j) {
  const int32_t n = (j - 1) / 6 + 1, k = (j - 1) % 6, c = k % 3 + 1;
  const bool fibre = k >= 3;
  const int32_t dof = triple(n, c);
  if (p == 3) return fibre ? b.work(e, kWorkPointBOpThick.first + thickColumn(dof, g) - 1) : 0.0;
  const int32_t s = p == 4 ? 3 : p;
  return b.work(e, (fibre ? kWorkPointBOpFibre.first : kWorkPointBOpMid.first) + opColumn(dof, g, s) - 1);
}

struct Case {
  const char* name;
  std::function<double(int32_t g, int32_t p, int32_t q, std::mt19937&)> C;
};

TEST(Shell4MaterialStiffness, AddsTheWeightedProductOfEachTangent) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const Case cases[] = {
      {"C(1, 1) only", [](int32_t, int32_t p, int32_t q, std::mt19937&) { return p == 1 && q == 1 ? 1.0 : 0.0; }},
      {"C(4, 4) only", [](int32_t, int32_t p, int32_t q, std::mt19937&) { return p == 4 && q == 4 ? 1.0 : 0.0; }},
      {"C(1, 4) only", [](int32_t, int32_t p, int32_t q, std::mt19937&) { return p == 1 && q == 4 ? 1.0 : 0.0; }},
      {"C(3, 3) only", [](int32_t g, int32_t p, int32_t q, std::mt19937&) { return p == 3 && q == 3 ? g : 0.0; }},
      {"random", [u](int32_t, int32_t, int32_t, std::mt19937& r) mutable { return u(r); }},
  };
  for (const Case& cs : cases) {
    std::mt19937 rng(104);
    ShellBlock b(LD, NB);
    const double wLayer = 0.3;
    for (int32_t e = 1; e <= NB; ++e) {
      b.output(e, kOutRefThickness.first) = 0.5 + e;
      for (int g = 0; g < 4; ++g) b.output(e, kOutPointWeights.first + g) = 0.2 + 0.1 * g + 0.05 * e;
    }
    for (int32_t c = kWorkPointBOpMid.first; c <= kWorkPointBOpThick.last(); ++c)
      for (int32_t e = 1; e <= LD; ++e) b.work(e, c) = u(rng);
    std::vector<double> C(size_t(NB) * 64);
    for (int32_t e = 1; e <= NB; ++e)
      for (int32_t g = 1; g <= 4; ++g)
        for (int32_t p = 1; p <= 4; ++p)
          for (int32_t q = 1; q <= 4; ++q)
            C[size_t(e - 1) * 64 + size_t(16 * (g - 1) + mat4(p, q) - 1)] =
                b.work(e, kWorkPointTangent.first + 16 * (g - 1) + mat4(p, q) - 1) = cs.C(g, p, q, rng);
    for (int32_t e = 1; e <= LD; ++e)
      for (int32_t r = 1; r <= 24; ++r)
        for (int32_t c = 1; c <= 24; ++c) b.stiff(e, r, c) = 0.125 * r - 0.25 * c;
    LSTIF4(MatrixView{b.ke.data(), LD, 24}, OutputView{b.out.data(), NB}, NB, WorkView{b.wk.data(), LD},
           kStiffnessMaterial, wLayer);
    bool unsymmetric = false;
    for (int32_t e = 1; e <= NB; ++e) {
      const double t = b.output(e, kOutRefThickness.first);
      for (int32_t i = 1; i <= 24; ++i)
        for (int32_t j = 1; j <= 24; ++j) {
          double add = 0.0, scale = 0.0;
          for (int32_t g = 1; g <= 4; ++g) {
            const double dV = b.output(e, kOutPointWeights.first + g - 1) * wLayer * t;
            for (int32_t p = 1; p <= 4; ++p)
              for (int32_t q = 1; q <= 4; ++q) {
                const double f = (p == 4 ? 2.0 : 1.0) * (q == 4 ? 2.0 : 1.0);
                const double v = B(b, e, g, p, i) * f * C[size_t(e - 1) * 64 + size_t(16 * (g - 1) + mat4(p, q) - 1)] *
                                 dV * B(b, e, g, q, j);
                add += v;
                scale += std::fabs(v);
              }
          }
          const double got = b.stiff(e, i, j) - (0.125 * i - 0.25 * j);
          ASSERT_NEAR(got, add, 1e-14 * (scale + 1)) << cs.name << " " << e << " " << i << " " << j;
          if (std::string(cs.name) == "C(3, 3) only" && ((i - 1) % 6 < 3 || (j - 1) % 6 < 3))
            ASSERT_EQ(got, 0.0) << i << " " << j;
          if (std::fabs(got - (b.stiff(e, j, i) - (0.125 * j - 0.25 * i))) > 1e-8) unsymmetric = true;
        }
    }
    if (std::string(cs.name) == "C(1, 4) only" || std::string(cs.name) == "random") EXPECT_TRUE(unsymmetric) << cs.name;
    for (int32_t r = 1; r <= 24; ++r) ASSERT_EQ(b.stiff(LD, r, r), 0.125 * r - 0.25 * r);
  }
}

TEST(Shell4MaterialStiffness, ZeroLayerWeightAddsNothingAndZeroesTheTangent) {
  ShellBlock b(LD, NB);
  for (int32_t e = 1; e <= NB; ++e) {
    b.output(e, kOutRefThickness.first) = 1.0;
    for (int g = 0; g < 4; ++g) b.output(e, kOutPointWeights.first + g) = 1.0;
  }
  for (int32_t c = kWorkPointBOpMid.first; c <= kWorkPointTangent.last(); ++c)
    for (int32_t e = 1; e <= LD; ++e) b.work(e, c) = 0.5 + 0.01 * c;
  for (double& v : b.ke) v = 2.0;
  LSTIF4(MatrixView{b.ke.data(), LD, 24}, OutputView{b.out.data(), NB}, NB, WorkView{b.wk.data(), LD},
         kStiffnessMaterial, 0.0);
  for (double v : b.ke) ASSERT_EQ(v, 2.0);
  for (int32_t c = kWorkPointTangent.first; c <= kWorkPointTangent.last(); ++c)
    for (int32_t e = 1; e <= NB; ++e) ASSERT_EQ(b.work(e, c), 0.0) << c;
}

}  // namespace
