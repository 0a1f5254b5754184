// The residual phase of ITSHL1: point weights, the internal forces against a dense
// product, the face-node forces, equilibrium, rigid motion, a stretch, failures of the
// law, block layouts and a patch of distorted elements under an affine field.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "Element/common/element_warnings.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_points.h"
#include "Element/shell3/shell3_residual.h"
#include "Element/shell_common/thickness_points.h"
#include "datamanagement/startup_variables.h"
#include "support/shell_mesh.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

using namespace kovran::shell3;

constexpr double kE = 210000.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Shell3Residual : public ::testing::Test {
 protected:
  void SetUp() override {
    shellDataBase();
    freshDataFields(400000);
    triangleBodies({{"SHEET", 64, {1, 0, 0}}});
    triangleMaterial();
    setIstop(false);
  }
  int32_t itshl1() const { return vars::intVar("ELEMTYP:ITSHL1").get(); }
  MessageFile msg;
  UnitFile out{96, "listing", "run.out"};
};


// Element e: the triangle P (mid-surface at z0) of thickness t, flat.
const std::array<std::array<double, 2>, 3> kUnit = {{{0, 0}, {1, 0}, {0, 1}}};

TEST_F(Shell3Residual, PointWeightsSumToAreaTimesThickness) {
  struct Case {
    int32_t ngaus;
    double etad2;
  };
  const int32_t ld = 8, nel = 3;
  std::vector<double> re(size_t(ld) * 21), ops(size_t(ld) * 117, 0.0), s(size_t(ld) * 6, 0.0), w(static_cast<size_t>(ld));
  const double area[3] = {0.5, 1.25, 0.01}, th[3] = {0.1, 0.7, 2.0};
  const TriangleOperators op{ops.data(), ops.data() + 45 * ld, ops.data() + 90 * ld, ops.data() + 105 * ld,
                             ops.data() + 114 * ld};
  const ThicknessPoints tp = thicknessPoints(5, false);
  for (const Case& c : {Case{1, 0.5}, Case{3, 0.5}, Case{4, 0.5}, Case{4, 0.25}, Case{4, 1.0}}) {
    double sum[3] = {};
    for (int32_t k = 1; k <= tp.n; ++k)
      for (int32_t p = 1; p <= c.ngaus; ++p) {
        IFOR32(re.data(), ld, c.ngaus, p, area, nel, tp.w[k - 1], th, c.etad2, op, s.data(), w.data());
        for (int e = 0; e < 3; ++e) sum[e] += w[size_t(e)];
        if (c.ngaus == 4 && c.etad2 == 1.0 && p < 4)
          for (int e = 0; e < 3; ++e) EXPECT_EQ(w[size_t(e)], 0.0);
        if (c.ngaus == 4 && c.etad2 == 0.25)
          for (int e = 0; e < 3; ++e) EXPECT_DOUBLE_EQ(w[size_t(e)], 0.25 * area[e] * tp.w[k - 1] * th[e]);
      }
    for (int e = 0; e < 3; ++e) EXPECT_NEAR(sum[e], area[e] * th[e], 1e-15 * area[e] * th[e]) << c.ngaus << " " << c.etad2;
  }
}

TEST_F(Shell3Residual, InternalForcesAreTheDenseVirtualWork) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> u(-1, 1);
  const int32_t ld = 16, nel = 5;
  std::vector<double> ops(size_t(ld) * 117), s(size_t(ld) * 6), w(static_cast<size_t>(ld)), re(size_t(ld) * 21), re0;
  for (double& v : ops) v = u(rng);
  for (double& v : s) v = 100 * u(rng);
  for (double& v : re) v = u(rng);
  re0 = re;
  const double area[5] = {0.5, 0.2, 0.9, 1.1, 0.3}, th[5] = {0.1, 0.2, 0.3, 0.4, 0.5};
  const TriangleOperators op{ops.data(), ops.data() + 45 * ld, ops.data() + 90 * ld, ops.data() + 105 * ld,
                             ops.data() + 114 * ld};
  IFOR32(re.data(), ld, 3, 2, area, nel, 0.25, th, 0.5, op, s.data(), w.data());
  auto O = [&](int32_t off, int32_t e, int32_t c) { return ops[size_t(e - 1) + size_t(ld) * size_t(off + c - 1)]; };
  for (int32_t e = 1; e <= nel; ++e) {
    // B in the stress order 11, 22, 33, 12, 13, 23 over the 21 unknowns.
    double B[6][21] = {};
    static constexpr int32_t kRow[6] = {1, 2, 0, 3, 4, 5};
    for (int32_t sc = 0; sc < 6; ++sc) {
      for (int32_t n = 1; n <= 3; ++n) {
        for (int32_t i = 1; i <= 3; ++i) {
          const int32_t j = 3 * (n - 1) + i;
          B[sc][6 * (n - 1) + i - 1] = kRow[sc] ? O(0, e, 9 * (kRow[sc] - 1) + j) : 0.0;
          B[sc][6 * (n - 1) + 2 + i] = kRow[sc] ? O(45, e, 9 * (kRow[sc] - 1) + j) : O(105, e, j);
        }
        B[sc][17 + n] = kRow[sc] ? O(90, e, 3 * (kRow[sc] - 1) + n) : O(114, e, n);
      }
    }
    const double W = kC13 * area[e - 1] * 0.25 * th[e - 1];
    EXPECT_DOUBLE_EQ(w[size_t(e - 1)], W);
    for (int32_t q = 0; q < 21; ++q) {
      double f = 0;
      for (int32_t sc = 0; sc < 6; ++sc) f += B[sc][q] * (sc < 3 ? 1.0 : 2.0) * s[size_t(e - 1) + size_t(ld) * size_t(sc)] * W;
      const double got = re[size_t(e - 1) + size_t(ld) * size_t(q)] - re0[size_t(e - 1) + size_t(ld) * size_t(q)];
      EXPECT_NEAR(got, f, 1e-13 * 100) << e << " " << q;
    }
  }
  for (int32_t e = nel + 1; e <= ld; ++e)
    for (int32_t q = 0; q < 21; ++q) EXPECT_EQ(re[size_t(e - 1) + size_t(ld) * size_t(q)], re0[size_t(e - 1) + size_t(ld) * size_t(q)]);
  // The thickness stress alone moves no mid-surface unknown.
  std::fill(s.begin(), s.end(), 0.0);
  for (int32_t e = 0; e < nel; ++e) s[size_t(e) + 2 * size_t(ld)] = 50.0;
  const std::vector<double> before = re;
  IFOR32(re.data(), ld, 1, 1, area, nel, 1.0, th, 0.5, op, s.data(), w.data());
  for (int32_t e = 0; e < nel; ++e)
    for (int32_t q : {1, 2, 3, 7, 8, 9, 13, 14, 15}) EXPECT_EQ(re[size_t(e) + size_t(ld) * size_t(q - 1)], before[size_t(e) + size_t(ld) * size_t(q - 1)]);
}

TEST_F(Shell3Residual, FaceNodeForces) {
  const int32_t ld = 4;
  struct Case {
    const char* what;
    int32_t q;  // element unknown with force 1
    std::vector<std::pair<int32_t, double>> want;  // face-node positions
  };
  const double t = 0.25;
  const Case cases[] = {
      {"director x of corner 2", directorUnknown(2, 1), {{firstFaceUnknown(2, 1), -4.0}, {secondFaceUnknown(2, 1), 4.0}}},
      {"mid-surface z of corner 3", midUnknown(3, 3), {{firstFaceUnknown(3, 3), 0.5}, {secondFaceUnknown(3, 3), 0.5}}},
      {"extra value of corner 1", extraUnknown(1), {{4, 1.0}}},
      {"extra value of corner 3", extraUnknown(3), {{12, 1.0}}},
  };
  for (const Case& c : cases) {
    std::vector<double> re(size_t(ld) * 21, 0.0), face(size_t(ld) * 18, kNaN);
    re[size_t(ld) * size_t(c.q - 1)] = 1.0;
    for (int q = 0; q < 21; ++q) re[1 + size_t(ld) * size_t(q)] = kNaN;  // element 2 is past the block
    const double th[1] = {t};
    FTRA32(re.data(), ld, 1, face.data(), th);
    for (int32_t q = 1; q <= 21; ++q) {
      double want = 0.0;
      for (const auto& [pos, v] : c.want)
        if (pos == q) want = v;
      EXPECT_EQ(re[size_t(ld) * size_t(q - 1)], want) << c.what << " " << q;
      EXPECT_TRUE(std::isnan(re[1 + size_t(ld) * size_t(q - 1)]));
    }
    for (int32_t m = 1; m <= 6; ++m)
      for (int32_t i = 1; i <= 3; ++i) {
        const int32_t pos = m <= 3 ? firstFaceUnknown(m, i) : secondFaceUnknown(m - 3, i);
        EXPECT_EQ(face[size_t(ld) * size_t(3 * (m - 1) + i - 1)], re[size_t(ld) * size_t(pos - 1)]);
      }
  }
}

TEST_F(Shell3Residual, ElementForcesBalanceForAnyState) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> u(-1, 1);
  TriangleShellBlock b(16, 7, itshl1(), 4, 3, 3);
  deformedBlock(
      b, 3,
      [&](std::array<double, 3> x) {
        return std::array<double, 3>{x[0] + 0.02 * u(rng), x[1] + 0.02 * u(rng), x[2] + 0.002 * u(rng)};
      },
      0.5);
  ASSERT_FALSE(ELMRD2(b.call(), triangleElasticLaw()));
  for (int32_t e = 1; e <= b.nel; ++e) {
    double F[3] = {}, M[3] = {}, scale = 0;
    for (int32_t m = 1; m <= 6; ++m) {
      double f[3], x[3];
      for (int i = 1; i <= 3; ++i) {
        f[i - 1] = b.force(e, m <= 3 ? firstFaceUnknown(m, i) : secondFaceUnknown(m - 3, i));
        x[i - 1] = b.cur(e, m, i);
        F[i - 1] += f[i - 1];
        scale = std::max(scale, std::fabs(f[i - 1]));
      }
      M[0] += x[1] * f[2] - x[2] * f[1], M[1] += x[2] * f[0] - x[0] * f[2], M[2] += x[0] * f[1] - x[1] * f[0];
    }
    ASSERT_GT(scale, 0.0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_LT(std::fabs(F[i]), 1e-12 * scale) << e;
      EXPECT_LT(std::fabs(M[i]), 1e-12 * scale) << e;
    }
  }
}

TEST_F(Shell3Residual, RigidMotionOfTheRestStateStrainsNothing) {
  for (int32_t model : {4, 5}) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-1, 1);
    const Mat3 q = rotation(M_PI / 2, {u(rng), u(rng), u(rng)});
    const std::array<double, 3> shift = {1.5, -2.0, 0.25};
    TriangleShellBlock b(16, 6, itshl1(), model, 4, 5);
    deformedBlock(b, 5, [&](std::array<double, 3> x) {
      std::array<double, 3> y{};
      for (size_t i = 0; i < 3; ++i) y[i] = q[i][0] * x[0] + q[i][1] * x[1] + q[i][2] * x[2] + shift[i];
      return y;
    });
    ASSERT_FALSE(ELMRD2(b.call())) << model;
    // Metric and history unchanged to 1e-12, stresses to 1e-12 E (the metric's rounding).
    for (int32_t e = 1; e <= b.nel; ++e)
      for (int32_t k = 1; k <= 5; ++k)
        for (int32_t p = 1; p <= 4; ++p)
          for (int32_t v = 1; v <= b.lp; ++v)
            EXPECT_LE(std::fabs(b.change(e, k, p, v)), v <= 6 ? 1e-12 * kE : 1e-12) << model << " " << v;
    for (int32_t e = 1; e <= b.nel; ++e)
      for (int32_t k = 1; k <= 21; ++k)
        EXPECT_LE(std::fabs(b.force(e, k)), 1e-12 * kE * b.th[size_t(e - 1)] * b.th[size_t(e - 1)]) << model;
  }
}

TEST_F(Shell3Residual, StretchAlongXAndRepeatedRecoveries) {
  for (int32_t model : {4, 5}) {
    TriangleShellBlock b(16, 5, itshl1(), model, 3, 3);
    deformedBlock(b, 6, [](std::array<double, 3> x) { return std::array<double, 3>{1.01 * x[0], x[1], x[2]}; });
    std::fill(b.sd.begin(), b.sd.end(), kNaN);
    ASSERT_FALSE(ELMRD2(b.call())) << model;
    for (double v : b.sd) ASSERT_TRUE(std::isfinite(v)) << model;  // every value of every record, 10 history values
    EXPECT_EQ(b.lp, 22);
    for (int32_t e = 1; e <= b.nel; ++e)
      for (int32_t k = 1; k <= 3; ++k)
        for (int32_t p = 1; p <= 3; ++p) {
          EXPECT_NEAR(b.state(e, k, p, 7) + b.change(e, k, p, 7), 1.0201, 1e-12);
          EXPECT_NEAR(b.state(e, k, p, 8) + b.change(e, k, p, 8), 1.0, 1e-12);
          EXPECT_NEAR(b.change(e, k, p, 10), 0.0, 1e-12);
          EXPECT_GT(b.change(e, k, p, 1), 0.0);
        }
    const std::vector<double> first = b.sd, forces = b.re;
    ASSERT_FALSE(ELMRD2(b.call()));
    EXPECT_EQ(b.sd, first);
    EXPECT_EQ(b.re, forces);
  }
}

TEST_F(Shell3Residual, FailingLawStoresThePointsBeforeIt) {
  TriangleShellBlock b(16, 3, itshl1(), 4, 3, 2);
  deformedBlock(b, 7, [](std::array<double, 3> x) { return std::array<double, 3>{1.001 * x[0], x[1], x[2]}; });
  std::fill(b.sd.begin(), b.sd.end(), kNaN);
  const TriangleLaw law = [&](const TriangleLawCall& c) {
    if (c.point == 2) {
      ELWARN(2, "TESTLAW", c.iel1);
      return true;
    }
    if (!triangleElasticLaw()(c)) {
      for (int32_t e = 0; e < c.nel; ++e)
        for (int32_t j = 0; j < 10; ++j) c.change[e + (6 + j) * c.nblk] = 0.125 * j;
    }
    return false;
  };
  EXPECT_TRUE(ELMRD2(b.call(), law));
  EXPECT_TRUE(istop());
  for (int32_t e = 1; e <= b.nel; ++e) {
    for (int32_t v = 1; v <= 22; ++v) EXPECT_TRUE(std::isfinite(b.change(e, 1, 1, v))) << v;
    EXPECT_EQ(b.change(e, 1, 1, 13 + 3), 0.375);
    for (int32_t v = 1; v <= 22; ++v) EXPECT_EQ(std::isfinite(b.change(e, 1, 2, v)), v >= 7 && v <= 12) << v;
    for (int32_t v = 1; v <= 22; ++v) EXPECT_TRUE(std::isnan(b.change(e, 1, 3, v))) << v;
  }
}

TEST_F(Shell3Residual, NotFiniteStressFromTheLawIsAFailure) {
  TriangleShellBlock b(16, 3, itshl1(), 5, 1, 2);
  deformedBlock(b, 7, [](std::array<double, 3> x) { return x; });
  std::fill(b.sd.begin(), b.sd.end(), -5.0);
  const TriangleLaw law = [&](const TriangleLawCall& c) {
    triangleElasticLaw()(c);
    c.stress[1 + 3 * c.nblk] = kNaN;  // element 2, S12
    return false;
  };
  EXPECT_TRUE(ELMRD2(b.call(), law));
  EXPECT_TRUE(istop());
  for (int32_t e = 1; e <= b.nel; ++e)
    for (int32_t v : {1, 4, 13}) EXPECT_EQ(b.change(e, 1, 1, v), -5.0);
  const std::string m = msg.text();
  EXPECT_NE(m.find(" WARNUNG: AUS DER SUBROUTINE ELMRD2"), std::string::npos) << m;
  EXPECT_NE(m.find(" STOFFGESETZ-ITERATION NICHT KONVERGENT."), std::string::npos) << m;
}

TEST_F(Shell3Residual, SameBitsForEveryBlockLengthAndSentinelsSurvive) {
  std::vector<double> sd0, re0;
  for (int32_t ld : {16, 63, 128}) {
    TriangleShellBlock b(ld, 5, itshl1(), 4, 4, 3);
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-1, 1);
    deformedBlock(
        b, 11, [&](std::array<double, 3> x) { return std::array<double, 3>{x[0] + 0.01 * u(rng), x[1], x[2] + 0.001 * u(rng)}; },
        0.3);
    for (int32_t e = b.nel + 1; e <= ld; ++e) {
      for (int32_t c = 1; c <= kWorkColumns; ++c) b.work(e, c) = kNaN;
      for (int32_t q = 1; q <= 21; ++q) b.force(e, q) = kNaN;
    }
    ASSERT_FALSE(ELMRD2(b.call()));
    // The law clears its change block and the change of its plastic correction whole
    // (columns 218-233 and 262-277, all rows); every other column keeps its sentinels.
    auto lawCleared = [](int32_t c) { return (c >= 218 && c <= 233) || (c >= 262 && c <= 277); };
    for (int32_t e = b.nel + 1; e <= ld; ++e) {
      for (int32_t c = 1; c <= kWorkColumns; ++c)
        if (!lawCleared(c)) ASSERT_TRUE(std::isnan(b.work(e, c))) << ld << " " << c;
      for (int32_t q = 1; q <= 21; ++q) EXPECT_EQ(b.force(e, q), 0.0);
    }
    std::vector<double> re;
    for (int32_t q = 1; q <= 21; ++q)
      for (int32_t e = 1; e <= b.nel; ++e) re.push_back(b.force(e, q));
    if (sd0.empty()) {
      sd0 = b.sd, re0 = re;
    } else {
      EXPECT_EQ(b.sd, sd0) << ld;
      EXPECT_EQ(re, re0) << ld;
    }
  }
}

// Blocks recovered by a team, each thread on its own work and force arrays, as the
// framework's loop runs them: the bits of one thread.
TEST_F(Shell3Residual, SameBitsForOneAndEightThreads) {
  constexpr int kBlocks = 8;
  std::vector<TriangleShellBlock> blocks;
  for (int k = 0; k < kBlocks; ++k) {
    blocks.emplace_back(16, 9, itshl1(), 5, 3, 5);
    std::mt19937 rng(uint32_t(30 + k));
    std::uniform_real_distribution<double> u(-1, 1);
    deformedBlock(
        blocks.back(), uint32_t(40 + k),
        [&](std::array<double, 3> x) { return std::array<double, 3>{1.015 * x[0] + 0.01 * u(rng), x[1], x[2]}; }, 0.2);
  }
  std::vector<std::vector<double>> sd[2], re[2];
  for (int run = 0; run < 2; ++run) {
    const int threads = run ? 8 : 1;
    std::vector<char> failed(kBlocks, 0);
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int k = 0; k < kBlocks; ++k) failed[size_t(k)] = ELMRD2(blocks[size_t(k)].call()) ? 1 : 0;
    for (int k = 0; k < kBlocks; ++k) {
      EXPECT_EQ(failed[size_t(k)], 0);
      sd[run].push_back(blocks[size_t(k)].sd);
      re[run].push_back(blocks[size_t(k)].re);
    }
  }
  EXPECT_EQ(sd[0], sd[1]);
  EXPECT_EQ(re[0], re[1]);
}

TEST_F(Shell3Residual, AffineFieldOnADistortedPatchLeavesInteriorNodesFree) {
  // 3 x 3 cells of size h, interior grid nodes moved, cut into 18 triangles; every face
  // node follows the in-plane field u = B x. At the interior nodes the elements' forces
  // vanish in the plane; across the sheet the two faces carry equal and opposite forces,
  // the thickness stress of the constrained thickness.
  const int n = 3;
  const double h = 1.0, t = 0.05;
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> u(-0.2, 0.2);
  std::vector<std::array<double, 2>> grid;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const bool inner = i > 0 && i < n && j > 0 && j < n;
      grid.push_back({h * i + (inner ? u(rng) * h : 0.0), h * j + (inner ? u(rng) * h : 0.0)});
    }
  const double B[3][3] = {{1.2e-4, -0.7e-4, 0.0}, {0.5e-4, -0.9e-4, 0.0}, {0.0, 0.0, 0.0}};
  TriangleShellBlock b(32, 2 * n * n, itshl1(), 4, 3, 3);
  std::vector<std::array<int, 3>> tri;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = i + (n + 1) * j;
      tri.push_back({a, a + 1, a + n + 2});
      tri.push_back({a, a + n + 2, a + n + 1});
    }
  for (int32_t e = 1; e <= b.nel; ++e) {
    const auto& c = tri[size_t(e - 1)];
    b.flat(e, {{grid[size_t(c[0])], grid[size_t(c[1])], grid[size_t(c[2])]}}, t);
  }
  ASSERT_FALSE(b.init().failed());
  for (int32_t e = 1; e <= b.nel; ++e)
    for (int32_t m = 1; m <= 6; ++m) {
      const double x[3] = {b.ref(e, m, 1), b.ref(e, m, 2), b.ref(e, m, 3)};
      for (int k = 0; k < 3; ++k) b.cur(e, m, k + 1) = x[k] + B[k][0] * x[0] + B[k][1] * x[1] + B[k][2] * x[2];
    }
  ASSERT_FALSE(ELMRD2(b.call()));
  std::map<std::pair<int, int>, std::array<double, 3>> sum;  // (grid node, face)
  double scale = 0;
  for (int32_t e = 1; e <= b.nel; ++e)
    for (int32_t m = 1; m <= 6; ++m) {
      const int node = tri[size_t(e - 1)][size_t((m - 1) % 3)], face = m <= 3 ? 0 : 1;
      for (int k = 1; k <= 3; ++k) {
        const double f = b.force(e, m <= 3 ? firstFaceUnknown(m, k) : secondFaceUnknown(m - 3, k));
        sum[{node, face}][size_t(k - 1)] += f;
        scale = std::max(scale, std::fabs(f));
      }
    }
  ASSERT_GT(scale, 1e-3);
  const double tol = 1e-10 * kE * t * h;
  for (int j = 1; j < n; ++j)
    for (int i = 1; i < n; ++i) {
      const int node = i + (n + 1) * j;
      for (int face = 0; face < 2; ++face)
        for (int k = 0; k < 2; ++k) EXPECT_LT(std::fabs(sum[{node, face}][size_t(k)]), tol) << i << " " << j << " " << face;
      EXPECT_LT(std::fabs(sum[{node, 0}][2] + sum[{node, 1}][2]), tol) << i << " " << j;
    }
}

}  // namespace
}  // namespace kovran::test
