// The four-node shell's initialisation and residual phase on blocks of their own storage.
#include "Element/shell4/shell4_element.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Element/common/shape_tables.h"
#include "Element/shell4/shell4_forces.h"
#include "Element/shell4/shell4_layout.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "datamanagement/named_arrays.h"
#include "support/shell_mesh.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::shell4;
using test::ShellBlock;

namespace {

constexpr double E = 210000.0, NU = 0.3;

class Shell4Element : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    vars::realVar("STOFFGB:HOOKE1") = E;
    vars::realVar("STOFFGB:HOOKE2") = NU;
    setIstop(false);
  }
};

// The square of side L, corners (+-L/2, +-L/2) in element order, face 2 at height t.
void square(ShellBlock& b, int32_t e, double L, double t) {
  test::flatElement(b, e, {{{L / 2, L / 2}, {-L / 2, L / 2}, {-L / 2, -L / 2}, {L / 2, -L / 2}}}, t, t / 2);
}

TEST_F(Shell4Element, SquareRecordVolumeAndInitialStates) {
  const double L = 2.5, t = 0.8;
  ShellBlock b(4, 2, 3);
  square(b, 1, L, t);
  square(b, 2, L, t);
  ASSERT_FALSE(b.init().failed());
  for (int e = 1; e <= 2; ++e) {
    const double edges[8] = {-1 / L, 0, 0, -1 / L, 1 / L, 0, 0, 1 / L};
    for (int c = 1; c <= 8; ++c) EXPECT_NEAR(b.output(e, c), edges[c - 1], 1e-15) << c;
    for (int g = 0; g < 5; ++g) {  // four points and the centre
      const int32_t c0 = g < 4 ? kOutPointInverseJacobian.first + 4 * g : kOutCentreInverseJacobian.first;
      const double inv[4] = {2 / L, 0, 0, 2 / L};
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(b.output(e, c0 + k), inv[k], 1e-15) << g << " " << k;
      if (g < 4) EXPECT_NEAR(b.output(e, kOutPointWeights.first + g), L * L / 4, 1e-14);
    }
    EXPECT_EQ(b.output(e, kOutRefThickness.first), t);
    EXPECT_NEAR(b.vol[size_t(e - 1)], L * L * t, 1e-13);
    for (int k = 1; k <= 3; ++k)
      for (int g = 1; g <= 4; ++g)
        for (int i = 1; i <= int(b.npv()); ++i) {
          const double want = (i >= 5 && i <= 7) || (i >= 9 && i <= 11) ? 1.0 : 0.0;
          EXPECT_EQ(b.state(e, k, g, i), want) << e << k << g << i;
        }
  }
  // Mode 0 leaves record and volume, mode 1 the states.
  std::vector<double> out = b.out, vol = b.vol;
  ELMIQ4(b.call(0));
  EXPECT_EQ(b.out, out);
  EXPECT_EQ(b.vol, vol);
  std::fill(b.se.begin(), b.se.end(), 7.0);
  ELMIQ4(b.call(1));
  for (double v : b.se) ASSERT_EQ(v, 7.0);
  // No elements: nothing written.
  ShellBlock z(4, 0);
  std::fill(z.se.begin(), z.se.end(), 3.0);
  std::fill(z.out.begin(), z.out.end(), 3.0);
  ELMIQ4(z.call(2));
  for (double v : z.out) EXPECT_EQ(v, 3.0);
  EXPECT_EQ(z.vol[0], -1.0);
}

// Input faults at initialisation: the first failing element's error with its corner.
TEST_F(Shell4Element, InputErrorsOfTheInitialisation) {
  struct Case {
    const char* what;
    void (*spoil)(ShellBlock&);
    int32_t nr, element, corner;
  };
  const Case cases[] = {
      {"no thickness", [](ShellBlock& b) { b.ref(2, 5, 3) = b.ref(2, 1, 3); }, 171, 2, 0},
      {"tilted fibre", [](ShellBlock& b) { b.ref(3, 7, 2) += 1e-3; }, 170, 3, 0},
      {"corner off the plane",
       [](ShellBlock& b) {
         b.ref(2, 3, 3) += 1e-4;
         b.ref(2, 7, 3) += 1e-4;
       },
       170, 2, 0},
      {"faces swapped at corner 3",
       [](ShellBlock& b) {
         for (int c = 1; c <= 3; ++c) std::swap(b.ref(2, 3, c), b.ref(2, 7, c));
       },
       45, 2, 3},
      {"clockwise corners",
       [](ShellBlock& b) {
         for (int k : {1, 5})
           for (int c = 1; c <= 3; ++c) std::swap(b.ref(3, k, c), b.ref(3, k + 1, c));
       },
       45, 3, 1},
      {"dart", [](ShellBlock& b) {
         b.ref(2, 4, 1) = b.ref(2, 8, 1) = -0.3;
         b.ref(2, 4, 2) = b.ref(2, 8, 2) = 0.3;
       }, 45, 2, 4},
      {"not a number", [](ShellBlock& b) { b.ref(3, 6, 1) = std::nan(""); }, 170, 3, 0},
  };
  for (const Case& c : cases) {
    ShellBlock b(4, 3);
    for (int e = 1; e <= 3; ++e) square(b, e, 1.0, 0.1);
    c.spoil(b);
    const InitFailure f = b.init();
    EXPECT_EQ(f.nr, c.nr) << c.what;
    EXPECT_EQ(f.element, c.element) << c.what;
    EXPECT_EQ(f.routine, "ELMIQ4");
    if (c.nr == 45) EXPECT_EQ(f.text.substr(0, 8), fmt::I(c.corner, 8)) << c.what << f.text;
  }
}

// Group set-up: the layout the element relies on and the layer count of its rule.
TEST_F(Shell4Element, GroupSetUpChecksLayoutAndLayers) {
  struct Case {
    const char* what;
    int32_t model, mxrwok, mxelfr, outputs, npt, layers, rule, nr, lenelm = 576;
  };
  const Case cases[] = {
      {"sound, Gauss", 1, 770, 24, 34, 4, 10, 0, 0},     {"sound, Simpson", 2, 760, 24, 34, 4, 21, 1, 0},
      {"work columns", 1, 759, 24, 34, 4, 5, 0, 112},    {"force columns", 1, 770, 23, 34, 4, 5, 0, 112},
      {"output values", 1, 770, 24, 33, 4, 5, 0, 112},   {"stress components", 1, 770, 24, 34, 6, 5, 0, 112},
      {"Gauss layers", 1, 770, 24, 34, 4, 11, 0, 112},   {"even Simpson", 1, 770, 24, 34, 4, 4, 1, 112},
      {"Simpson layers", 1, 770, 24, 34, 4, 23, 1, 112}, {"material model 3", 3, 770, 24, 34, 4, 5, 0, 41},
      {"material model 0", 0, 770, 24, 34, 4, 5, 0, 41},
      {"matrix columns", 1, 770, 24, 34, 4, 5, 0, 112, 575},
      {"matrix columns of MXELFR 30", 1, 770, 30, 34, 4, 5, 0, 112, 713},
      {"sound, MXELFR 30", 1, 770, 30, 34, 4, 5, 0, 0, 714},
  };
  const arrays::IntArray blkinf{arrays::arrayAt("ELEMTYP:BLKINF")};
  for (const Case& c : cases) {
    vars::intVar("GLSTEUR:LENELM") = c.lenelm;
    vars::intVar("GLSTEUR:MXRWOK") = c.mxrwok;
    vars::intVar("GLSTEUR:MXELFR") = c.mxelfr;
    blkinf(3) = 4, blkinf(5) = c.npt, blkinf(13) = c.layers, blkinf(14) = c.outputs, blkinf(16) = c.rule;
    test::MessageFile msg;
    test::StopCapture cap;
    const int status = test::stopStatusOf([&] { checkShell4Group(1, c.model); });
    EXPECT_EQ(status, c.nr ? 6 : -1) << c.what;
    if (c.nr) EXPECT_NE(msg.text().find("ERROR MESSAGE --->" + fmt::I(c.nr, 10)), std::string::npos) << c.what;
  }
}

// Rest: any convex shape, also after a rigid motion, gives the identity C at every point,
// no increment and no force.
TEST_F(Shell4Element, RestGivesIdentityAndNoForce) {
  std::mt19937 rng(7);
  const test::Mat3 q = test::rotation(M_PI / 2, {1, 2, 3});
  for (int motion = 0; motion < 2; ++motion) {
    ShellBlock b(8, 6, 5);
    for (int e = 1; e <= 6; ++e) test::flatElement(b, e, test::convexQuad(rng, 1.0 + e, 3.0 * e, -e), 0.05 * e, 0.7);
    ASSERT_FALSE(b.init().failed());
    if (motion)
      for (int e = 1; e <= 6; ++e) test::mapElement(b, e, q, {1.5, -2.0, 0.25});
    ASSERT_FALSE(ELMRQ4(b.call(), test::elasticStandIn(E, NU)));
    for (int e = 1; e <= 6; ++e) {
      for (int k = 1; k <= 5; ++k)
        for (int g = 1; g <= 4; ++g) {
          const double want[4] = {1, 1, 1, 0};
          for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(b.state(e, k, g, kRecCauchyGreen + c) + b.change(e, k, g, kRecCauchyGreen + c), want[c], 1e-14);
            EXPECT_NEAR(b.change(e, k, g, kRecCauchyGreen + c), 0.0, 1e-14) << motion << e << k << g << c;
            EXPECT_NEAR(b.change(e, k, g, kRecStress + c), 0.0, 1e-8);
          }
        }
      // Round-off of C (1e-16) times E and the element's area.
      for (int q2 = 1; q2 <= 24; ++q2)
        EXPECT_NEAR(b.force(e, q2), 0.0, 1e-13 * E * (1 + e) * (1 + e)) << motion << " " << e << " " << q2;
    }
  }
}

// Random deformation of one element of random shape; returns the block.
ShellBlock deformed(std::mt19937& rng, int32_t nb, int32_t nlage, int32_t rule, double amount) {
  ShellBlock b(nb + 2, nb, nlage, rule);
  for (int e = 1; e <= nb; ++e) test::flatElement(b, e, test::convexQuad(rng, 1.0, e, 0), 0.1);
  b.init();
  std::uniform_real_distribution<double> u(-amount, amount);
  for (double& v : b.u) v += u(rng);
  return b;
}

TEST_F(Shell4Element, ForcesAreInEquilibriumForAnyPointStresses) {
  std::mt19937 rng(3);
  ShellBlock b = deformed(rng, 5, 3, 0, 0.02);
  std::mt19937 srng(11);
  std::uniform_real_distribution<double> s(-100.0, 100.0);
  auto randomLaw = [&](const ShellLawCall& c) {
    for (int32_t e = 0; e < c.NB; ++e)
      for (int k = 0; k < 4; ++k) c.stress[e + k * c.LD] = s(srng);
    return false;
  };
  ASSERT_FALSE(ELMRQ4(b.call(), randomLaw));
  for (int e = 1; e <= 5; ++e) {
    double f[3] = {}, m[3] = {}, scale = 0;
    for (int k = 1; k <= 8; ++k) {
      double x[3], p[3];
      for (int c = 0; c < 3; ++c) {
        x[c] = b.cur(e, k, c + 1);
        p[c] = b.force(e, triple(k, c + 1));
        f[c] += p[c];
        scale = std::max(scale, std::fabs(p[c]) * (1 + std::fabs(x[c])));
      }
      m[0] += x[1] * p[2] - x[2] * p[1];
      m[1] += x[2] * p[0] - x[0] * p[2];
      m[2] += x[0] * p[1] - x[1] * p[0];
    }
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(f[c], 0.0, 1e-10 * scale) << e;
      EXPECT_NEAR(m[c], 0.0, 1e-10 * scale) << e;
    }
  }
}

// A patch of five distorted elements under x -> F x + a (membrane F with a rigid rotation,
// sigma33 = 0): C = F^T F at every point and the interior nodes carry no force.
TEST_F(Shell4Element, MembranePatch) {
  const double P[8][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.3, 0.25}, {0.7, 0.3}, {0.75, 0.7}, {0.25, 0.65}};
  const int el[5][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
  const double t = 0.05;
  // Membrane part and the thickness stretch that leaves sigma33 = 0 for the stand-in.
  const double fm[2][2] = {{1.1, 0.2}, {-0.1, 0.95}};
  const double c11 = fm[0][0] * fm[0][0] + fm[1][0] * fm[1][0], c22 = fm[0][1] * fm[0][1] + fm[1][1] * fm[1][1];
  const double c12 = fm[0][0] * fm[0][1] + fm[1][0] * fm[1][1];
  const double lambda = NU * E / ((1 + NU) * (1 - 2 * NU)), mu = E / (2 * (1 + NU));
  const double e33 = -lambda * ((c11 - 1) / 2 + (c22 - 1) / 2) / (lambda + 2 * mu), f33 = std::sqrt(1 + 2 * e33);
  const test::Mat3 q = test::rotation(0.7, {0.3, -1, 2});
  test::Mat3 F{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double m[3] = {j < 2 ? fm[0][j] : 0.0, j < 2 ? fm[1][j] : 0.0, j == 2 ? f33 : 0.0};
      F[size_t(i)][size_t(j)] = q[size_t(i)][0] * m[0] + q[size_t(i)][1] * m[1] + q[size_t(i)][2] * m[2];
    }
  for (int nlage : {1, 2, 5}) {
    ShellBlock b(5, 5, nlage);
    for (int e = 1; e <= 5; ++e) {
      std::array<std::array<double, 2>, 4> quad{};
      for (int n = 0; n < 4; ++n) quad[size_t(n)] = {P[el[e - 1][n]][0], P[el[e - 1][n]][1]};
      test::flatElement(b, e, quad, t, 0.2);
    }
    ASSERT_FALSE(b.init().failed());
    for (int e = 1; e <= 5; ++e) test::mapElement(b, e, F, {0.1, 0.2, -0.3});
    ASSERT_FALSE(ELMRQ4(b.call(), test::elasticStandIn(E, NU)));
    const double want[4] = {c11, c22, f33 * f33, c12};
    for (int e = 1; e <= 5; ++e)
      for (int k = 1; k <= nlage; ++k)
        for (int g = 1; g <= 4; ++g)
          for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(b.state(e, k, g, kRecCauchyGreen + c) + b.change(e, k, g, kRecCauchyGreen + c),
                        want[c], 1e-12)
                << nlage << e << k << g << c;
    // Interior nodes 4..7 (both faces): the sum of the elements' forces.
    double scale = 0;
    for (double v : b.re) scale = std::max(scale, std::fabs(v));
    for (int node = 4; node < 8; ++node)
      for (int face = 0; face < 2; ++face)
        for (int c = 1; c <= 3; ++c) {
          double sum = 0;
          for (int e = 1; e <= 5; ++e)
            for (int n = 0; n < 4; ++n)
              if (el[e - 1][n] == node) sum += b.force(e, triple(n + 1 + 4 * face, c));
          EXPECT_NEAR(sum, 0.0, 1e-10 * scale) << nlage << " " << node << " " << face << " " << c;
        }
  }
}

// For an elastic state the integrand is quadratic in z: every rule gives the same forces.
TEST_F(Shell4Element, ThicknessRulesAgreeForAnElasticState) {
  std::vector<double> first;
  for (int rule = 0; rule <= 1; ++rule)
    for (int n = rule ? 3 : 2; n <= (rule ? 11 : 10); n += rule ? 2 : 1) {
      std::mt19937 rng(5);
      ShellBlock b = deformed(rng, 3, n, rule, 0.01);
      ASSERT_FALSE(ELMRQ4(b.call(), test::elasticStandIn(E, NU)));
      std::vector<double> f(b.re.begin(), b.re.end());
      if (first.empty()) {
        first = f;
        continue;
      }
      double scale = 0;
      for (double v : first) scale = std::max(scale, std::fabs(v));
      for (size_t i = 0; i < f.size(); ++i) ASSERT_NEAR(f[i], first[i], 1e-12 * scale) << rule << " " << n << " " << i;
    }
}

TEST_F(Shell4Element, ThicknessStressReachesOnlyTheFibres) {
  ShellBlock b(3, 2);
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-1, 1);
  for (double& v : b.wk) v = u(rng);
  for (int e = 1; e <= 2; ++e) {
    b.output(e, kOutRefThickness.first) = 0.3;
    for (int g = 0; g < 4; ++g) {
      b.output(e, kOutPointWeights.first + g) = 0.25 + g;
      for (int c = 0; c < 4; ++c) b.work(e, kWorkPointStress.first + 4 * g + c) = c == 2 ? 5.0 + g : 0.0;
    }
  }
  std::fill(b.re.begin(), b.re.end(), 0.0);
  INFOR4(WorkView{b.re.data(), b.ld}, OutputView{b.out.data(), b.nb}, 2, WorkView{b.wk.data(), b.ld},
         kResidualForces, 0.5);
  for (int e = 1; e <= 2; ++e)
    for (int q = 1; q <= 24; ++q) {
      const bool fibre = ((q - 1) / 3) % 2 == 1;
      if (fibre)
        EXPECT_NE(b.force(e, q), 0.0) << q;
      else
        EXPECT_EQ(b.force(e, q), 0.0) << q;
    }
  for (int q = 1; q <= 24; ++q) EXPECT_EQ(b.force(3, q), 0.0);  // row NB + 1
}

TEST_F(Shell4Element, FaceNodeForces) {
  ShellBlock b(2, 1);
  b.output(1, kOutRefThickness.first) = 0.25;
  for (int half = 0; half < 2; ++half) {
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 3; ++c) {
        b.force(1, cornerForce(n, c, false)) = half ? 0.0 : 10.0 * n + c;
        b.force(1, cornerForce(n, c, true)) = half ? 10.0 * n + c : 0.0;
      }
    FACES4(WorkView{b.re.data(), b.ld}, OutputView{b.out.data(), 1}, 1);
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 3; ++c) {
        const double v = 10.0 * n + c;
        EXPECT_EQ(b.force(1, triple(n, c)), half ? -v / 0.25 : v / 2) << n << c;
        EXPECT_EQ(b.force(1, triple(n + 4, c)), half ? v / 0.25 : v / 2) << n << c;
      }
  }
}

// Blocks of any size and any thread give the same bits; rows past the block stay as they are.
TEST_F(Shell4Element, BlocksAndThreadsGiveTheSameBits) {
  std::mt19937 rng(21);
  const int32_t n = 130;
  ShellBlock whole(128, 128, 3), tail(128, 2, 3);
  std::vector<ShellBlock> single(size_t(n), ShellBlock(1, 1, 3));
  std::uniform_real_distribution<double> u(-0.01, 0.01);
  for (int32_t i = 1; i <= n; ++i) {
    ShellBlock& s = single[size_t(i - 1)];
    test::flatElement(s, 1, test::convexQuad(rng, 1.0, i, 0), 0.1);
    s.init();
    for (double& v : s.u) v += u(rng);
    for (int g = 1; g <= 4; ++g) s.state(1, 2, g, kRecStress) = 3.0 * i;  // a start stress
  }
  // Gather the singles into a block of 128 and one of 2 (LD 128), NaN beyond the rows.
  auto gather = [&](ShellBlock& b, int32_t first) {
    std::fill(b.wk.begin(), b.wk.end(), std::numeric_limits<double>::quiet_NaN());
    std::fill(b.re.begin(), b.re.end(), std::numeric_limits<double>::quiet_NaN());
    for (int32_t e = 1; e <= b.nb; ++e) {
      ShellBlock& s = single[size_t(first + e - 2)];
      for (int c = 1; c <= 24; ++c) {
        b.xe[size_t(e - 1) + size_t(b.ld) * size_t(c - 1)] = s.xe[size_t(c - 1)];
        b.u[size_t(e - 1) + size_t(b.ld) * size_t(c - 1)] = s.u[size_t(c - 1)];
      }
      for (size_t k = 0; k < size_t(s.stateLength()); ++k) b.se[size_t(e - 1) * size_t(b.stateLength()) + k] = s.se[k];
    }
    b.init();
    b.u.assign(b.u.size(), 0.0);
    for (int32_t e = 1; e <= b.nb; ++e)
      for (int c = 1; c <= 24; ++c)
        b.u[size_t(e - 1) + size_t(b.ld) * size_t(c - 1)] = single[size_t(first + e - 2)].u[size_t(c - 1)];
  };
  gather(whole, 1);
  gather(tail, 129);
  for (ShellBlock* b : {&whole, &tail}) {
    for (int32_t e = 1; e <= b->nb; ++e)
      for (int g = 1; g <= 4; ++g) b->state(e, 2, g, kRecStress) = 3.0 * (e + (b == &tail ? 128 : 0));
    ASSERT_FALSE(ELMRQ4(b->call(), test::elasticStandIn(E, NU)));
  }
  for (int32_t e = tail.nb + 1; e <= tail.ld; ++e) {
    for (int c = 1; c <= 770; ++c) ASSERT_TRUE(std::isnan(tail.work(e, c))) << c << " " << e;
    for (int q = 1; q <= 24; ++q) ASSERT_TRUE(std::isnan(tail.force(e, q))) << q << " " << e;
  }
  // Singles on eight threads.
  std::vector<int> failed(size_t(n), 0);
  const ShellLaw law = test::elasticStandIn(E, NU);
#pragma omp parallel for num_threads(8) schedule(static, 3)
  for (int32_t i = 0; i < n; ++i) failed[size_t(i)] = ELMRQ4(single[size_t(i)].call(), law);
  for (int32_t i = 1; i <= n; ++i) {
    ASSERT_EQ(failed[size_t(i - 1)], 0);
    const ShellBlock& b = i <= 128 ? whole : tail;
    const int32_t e = i <= 128 ? i : i - 128;
    const ShellBlock& s = single[size_t(i - 1)];
    for (int q = 1; q <= 24; ++q)
      ASSERT_EQ(b.re[size_t(e - 1) + size_t(b.ld) * size_t(q - 1)], s.re[size_t(q - 1)]) << i << " " << q;
    for (size_t k = 0; k < size_t(s.stateLength()); ++k)
      ASSERT_EQ(b.sd[size_t(e - 1) * size_t(b.stateLength()) + k], s.sd[k]) << i << " " << k;
  }
}

}  // namespace

namespace {

// Isotropic Hill form over Y = 200 with k = (1 + 10 eps)^-0.4, into the block's records.
void hillMaterial(ShellBlock& b) {
  const double h[7] = {1, -0.5, -0.5, 1, -0.5, 1, 1.5};
  for (auto* p : {&b.mst14, &b.mzste}) {
    for (int k = 0; k < 7; ++k) (*p)[size_t(k)] = h[k] / 200.0;
    (*p)[9] = 1.0, (*p)[10] = 10.0, (*p)[11] = -0.4, (*p)[15] = 200.0;
  }
  b.mzste[20] = 2000.0;  // c
}

// Two unit squares stretched by 0.4 % along x.
ShellBlock strip(int32_t model) {
  ShellBlock b(4, 2, 3, 0, model);
  for (int e = 1; e <= 2; ++e)
    test::flatElement(b, e, {{{e + 0.5, 0.5}, {e - 0.5, 0.5}, {e - 0.5, -0.5}, {e + 0.5, -0.5}}}, 0.1, 0.05);
  hillMaterial(b);
  return b;
}

}  // namespace

TEST_F(Shell4Element, ModelTwoStartsFromTheMaterialBackStress) {
  ShellBlock b = strip(2);
  b.mzste[17] = 11.0, b.mzste[18] = 22.0, b.mzste[19] = 33.0, b.mzste[16] = 12.0;
  ASSERT_FALSE(b.init().failed());
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 3; ++k)
      for (int g = 1; g <= 4; ++g)
        for (int l = 0; l < 4; ++l) EXPECT_EQ(b.state(e, k, g, kRecHistory2 + l), (l < 3 ? 11.0 * (l + 1) : 12.0));
}

TEST_F(Shell4Element, StretchedStripYieldsThroughTheLaws) {
  test::MessageFile msg;
  for (int model : {1, 2}) {
    SCOPED_TRACE(model);
    ShellBlock b = strip(model);
    ASSERT_FALSE(b.init().failed());
    for (int e = 1; e <= 2; ++e)
      for (int k = 1; k <= 8; ++k) b.cur(e, k, 1) = 1.004 * b.ref(e, k, 1);
    vars::realVar("STOFFGB:FTOL") = 1e-10;
    ASSERT_FALSE(ELMRQ4(b.call()));
    for (int e = 1; e <= 2; ++e)
      for (int k = 1; k <= 3; ++k)
        for (int g = 1; g <= 4; ++g) {
          EXPECT_GT(b.change(e, k, g, kRecHistory + 5), 5e-4);  // eps_p
          double f[5];
          for (int c = 0; c < 5; ++c) f[c] = b.state(e, k, g, kRecHistory + c) + b.change(e, k, g, kRecHistory + c);
          if (model == 1) EXPECT_NEAR((f[0] * f[1] - f[3] * f[4]) * f[2], 1.0, 1e-14);
          // The sheet cannot contract: a pressure on top of a von Mises stress near the
          // hardened yield stress (the back stress moves model 2's).
          double s[4];
          for (int c = 0; c < 4; ++c) s[c] = b.change(e, k, g, kRecStress + c);
          const double vm = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2] - s[0] * s[1] - s[1] * s[2] -
                                      s[0] * s[2] + 3 * s[3] * s[3]);
          EXPECT_GT(vm, 150.0);
          EXPECT_LT(vm, 300.0);
          EXPECT_GT(s[0], 500.0);
        }
    // The budget spent: the block fails with warning 2 of the law.
    setIstop(false);
    vars::realVar("STOFFGB:FTOL") = 1e-300;
    for (int e = 1; e <= 2; ++e)
      for (int k = 1; k <= 8; ++k) {
        b.cur(e, k, 1) = 1.03 * b.ref(e, k, 1) + 0.02 * b.ref(e, k, 2);
        b.cur(e, k, 2) = 0.998 * b.ref(e, k, 2);
      }
    EXPECT_TRUE(ELMRQ4(b.call()));
    EXPECT_TRUE(istop());
    EXPECT_NE(msg.text().find(model == 1 ? "AUS DER SUBROUTINE VST14B" : "AUS DER SUBROUTINE VZ340B"),
              std::string::npos);
  }
}

TEST_F(Shell4Element, GroupSetUpRefusesRolledAnisotropy) {
  struct Case {
    const char* what;
    int32_t model, entry;
    double value;
    bool refused;
  };
  const Case cases[] = {
      {"no coupling", 1, 13, 0.0, false},        {"rounding of 90 degrees", 1, 14, 3e-17, false},
      {"coupling 13", 1, 13, 0.05, true},        {"coupling 15", 2, 15, -0.02, true},
      {"model 1 shear back stress", 1, 17, 4.0, true}, {"model 2 shear back stress", 2, 17, 4.0, false},
  };
  const arrays::IntArray blkinf{arrays::arrayAt("ELEMTYP:BLKINF")};
  const arrays::RealArray mst14{arrays::arrayAt("STOFFGB:MST14")}, mzste{arrays::arrayAt("STOFFGB:MZSTE")};
  const arrays::TextArray matnam{arrays::arrayAt("MATLIB:MATNAM")};
  vars::intVar("GLSTEUR:MXRWOK") = 770;
  vars::intVar("GLSTEUR:MXELFR") = 24;
  vars::intVar("GLSTEUR:LENELM") = 576;
  blkinf(3) = 4, blkinf(5) = 4, blkinf(13) = 5, blkinf(14) = 34, blkinf(16) = 0;
  ElementGroup(1).set(GroupInfo::MaterialSet, 3);
  matnam.set(3, "DC04_ROLLED");
  for (const Case& c : cases) {
    const arrays::RealArray& rec = c.model == 1 ? mst14 : mzste;
    for (int k = 1; k <= 20; ++k) rec.set(k, 0.0);
    const double h[7] = {1, -0.5, -0.5, 1, -0.5, 1, 1.5};
    for (int k = 1; k <= 7; ++k) rec.set(k, h[k - 1]);
    rec.set(18, 10.0);
    rec.set(c.entry, c.value);
    test::MessageFile msg;
    test::StopCapture cap;
    const int status = test::stopStatusOf([&] { checkShell4Group(1, c.model); });
    EXPECT_EQ(status, c.refused ? 6 : -1) << c.what;
    if (c.refused) {
      EXPECT_NE(msg.text().find("ERROR MESSAGE --->" + fmt::I(26, 10)), std::string::npos) << c.what;
      EXPECT_NE(msg.text().find("DC04_ROLLED"), std::string::npos) << msg.text();
    }
  }
}
