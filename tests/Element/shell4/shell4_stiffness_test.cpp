// The four-node shell's stiffness phase: the steps in their order, the gathered states, the
// storage the solver reads, and the matrix as the Jacobian of the residual's face-node
// forces (central differences) on distorted, pre-stressed elements, elastic and plastic.
#include "Element/shell4/shell4_stiffness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Element/common/convergence_factor.h"
#include "Element/shell4/shell4_components.h"
#include "Element/shell4/shell4_element.h"
#include "Element/shell4/shell4_layout.h"
#include "Element/shell4/shell4_tangents.h"
#include "datamanagement/kernel_isa.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "support/shell_mesh.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::shell4;
using test::ShellBlock;

namespace {

constexpr double E = 210000.0, NU = 0.3;

class Shell4Stiffness : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    vars::realVar("STOFFGB:HOOKE1") = E;
    vars::realVar("STOFFGB:HOOKE2") = NU;
    vars::realVar("STOFFGB:SKALD1") = 1.0;
    vars::realVar("STOFFGB:SKALD2") = 5.0;
    vars::realVar("STOFFGB:FTOL") = 1e-12;
    vars::intVar("INCITER:ITEI") = 1;
    vars::intVar("KONTAKT:ITEIK") = 2;
    vars::intVar("GLSTEUR:LSSODU") = 2;
    vars::intVar("STOFFGB:SYMFLA") = 0;
    setIstop(false);
  }
};

// Isotropic Hill form over Y = 200 with k = (1 + 10 eps)^-0.4 (models 1 and 2).
void hill(ShellBlock& b) {
  const double h[7] = {1, -0.5, -0.5, 1, -0.5, 1, 1.5};
  for (auto* p : {&b.mst14, &b.mzste}) {
    for (int k = 0; k < 7; ++k) (*p)[size_t(k)] = h[k] / 200.0;
    (*p)[9] = 1.0, (*p)[10] = 10.0, (*p)[11] = -0.4, (*p)[15] = 200.0;
  }
  b.mzste[20] = 2000.0;
}

// NB distorted elements of different sizes and thicknesses, moved rigidly, stretched by
// STRETCH along a skew direction and shaken by NOISE (fractions of the size).
ShellBlock distorted(int32_t ld, int32_t nb, int32_t nlage, int32_t model, double stretch, double noise,
                     uint32_t seed, int32_t rule = 0) {
  std::mt19937 rng(seed);
  ShellBlock b(ld, nb, nlage, rule, model);
  for (int32_t e = 1; e <= nb; ++e)
    test::flatElement(b, e, test::convexQuad(rng, 1.0 + 0.5 * e, 2.0 * e, -e), 0.05 + 0.03 * e, 0.4 * e);
  hill(b);
  EXPECT_FALSE(b.init().failed());
  const test::Mat3 q = test::rotation(0.3, {1, -2, 0.5});
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int32_t e = 1; e <= nb; ++e) {
    const double size = 1.0 + 0.5 * e;
    for (int k = 1; k <= 8; ++k) {
      const double x[3] = {b.ref(e, k, 1) * (1 + stretch), b.ref(e, k, 2) * (1 - 0.3 * stretch),
                           b.ref(e, k, 3) * (1 - 0.2 * stretch)};
      for (int i = 0; i < 3; ++i)
        b.cur(e, k, i + 1) =
            q[size_t(i)][0] * x[0] + q[size_t(i)][1] * x[1] + q[size_t(i)][2] * x[2] + 0.1 * i;
    }
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 3; ++c) {
        const double d = noise * size * u(rng);
        b.cur(e, n, c) += d;
        b.cur(e, n + 4, c) += d + 0.02 * noise * size * u(rng);
      }
  }
  return b;
}

// Face-node unknown j = 3(k - 1) + c of element e in the current coordinates.
double& faceDof(ShellBlock& b, int32_t e, int32_t j) { return b.cur(e, (j - 1) / 3 + 1, (j - 1) % 3 + 1); }

std::string sci(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2e", v);
  return buf;
}

struct Gate {
  double worst = 0.0;  // max |K - K_fd| / max |K| over the elements
};

// ELMAQ4 against central differences of ELMRQ4's forces with LAW.
Gate gate(ShellBlock& b, const ShellLaw& law) {
  ShellBlock base = b;
  EXPECT_FALSE(ELMRQ4(b.call(), law));
  EXPECT_FALSE(ELMAQ4(b.call()));
  Gate g;
  std::vector<double> fd(size_t(b.nb) * 576);
  for (int32_t j = 1; j <= 24; ++j) {
    std::vector<double> fp, fm;
    for (int sgn : {1, -1}) {
      ShellBlock p = base;
      for (int32_t e = 1; e <= b.nb; ++e) faceDof(p, e, j) += sgn * 1e-6 * (1.0 + 0.5 * e);
      EXPECT_FALSE(ELMRQ4(p.call(), law));
      (sgn > 0 ? fp : fm) = p.re;
    }
    for (int32_t e = 1; e <= b.nb; ++e)
      for (int32_t i = 1; i <= 24; ++i) {
        const size_t q = size_t(e - 1) + size_t(b.ld) * size_t(i - 1);
        fd[size_t(e - 1) * 576 + size_t(i - 1) + 24 * size_t(j - 1)] =
            (fp[q] - fm[q]) / (2e-6 * (1.0 + 0.5 * e));
      }
  }
  for (int32_t e = 1; e <= b.nb; ++e) {
    double top = 0.0, diff = 0.0;
    for (int32_t i = 1; i <= 24; ++i)
      for (int32_t j = 1; j <= 24; ++j) {
        top = std::max(top, std::fabs(b.row(e, i, j)));
        diff = std::max(
            diff, std::fabs(b.row(e, i, j) - fd[size_t(e - 1) * 576 + size_t(i - 1) + 24 * size_t(j - 1)]));
      }
    g.worst = std::max(g.worst, diff / top);
  }
  return g;
}

// Elastic: the law S = lambda tr(E) I + 2 mu E is the elastic part of model 1's tangent;
// stretched by 5 % the stresses weigh in the matrix. Measured: 9e-11 of max |K| at 1 to 11
// thickness points. Second derivatives that take the corner terms from the point's own
// corner and drop the twist term miss by 6e-7 (3 and 5 points) to 1.6e-6 (11) here.
TEST_F(Shell4Stiffness, ElasticMatrixIsTheJacobianOfTheForces) {
  vars::intVar("INCITER:ITEI") = 2;      // FAK = SKALFK(1, 5) = 1
  for (int32_t nlage : {1, 3, 5, 11}) {  // 11: Simpson's rule (past the Gauss rules' 10)
    ShellBlock b = distorted(5, 3, nlage, 1, 0.05, 0.01, 11 + uint32_t(nlage), nlage == 11 ? 1 : 0);
    const Gate g = gate(b, test::elasticStandIn(E, NU));
    EXPECT_LT(g.worst, 1e-6) << nlage;
    RecordProperty("elasticMismatch" + std::to_string(nlage), sci(g.worst));
  }
}

TEST_F(Shell4Stiffness, PlasticMatrixOfModelOneIsTheJacobianOfTheForces) {
  vars::intVar("INCITER:ITEI") = 2;
  ShellBlock b = distorted(4, 3, 3, 1, 0.01, 0.001, 5);
  const Gate g = gate(b, shellLaw());
  for (int32_t e = 1; e <= 3; ++e)
    for (int k = 1; k <= 3; ++k)
      for (int p = 1; p <= 4; ++p) ASSERT_GT(b.change(e, k, p, kRecHistory + 5), 0.0);  // plastic
  EXPECT_LT(g.worst, 1e-4);  // measured 7e-6: the law's tangent against its update
  RecordProperty("plasticMismatch", sci(g.worst));
}

std::vector<double> faceMatrix(ShellBlock& b, int32_t e) {
  std::vector<double> k(576);
  for (int32_t i = 1; i <= 24; ++i)
    for (int32_t j = 1; j <= 24; ++j) k[size_t(i - 1) * 24 + size_t(j - 1)] = b.row(e, i, j);
  return k;
}

TEST_F(Shell4Stiffness, TranslationsStoreNoForceAndRestHasSixRigidModes) {
  vars::intVar("INCITER:ITEI") = 2;
  vars::intVar("GLSTEUR:LSSODU") = 3;
  {
    ShellBlock b = distorted(4, 3, 3, 1, 0.01, 0.001, 8);
    ASSERT_FALSE(ELMRQ4(b.call()));
    ASSERT_FALSE(ELMAQ4(b.call()));
    for (int32_t e = 1; e <= 3; ++e) {
      const std::vector<double> k = faceMatrix(b, e);
      double top = 0.0;
      for (double v : k) top = std::max(top, std::fabs(v));
      for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 24; ++i) {
          double s = 0.0;
          for (int32_t j = c; j < 24; j += 3) s += k[size_t(i) * 24 + size_t(j)];
          EXPECT_LT(std::fabs(s), 1e-12 * top) << e << " " << i << " " << c;
        }
    }
  }
  ShellBlock b = distorted(4, 3, 2, 1, 0.0, 0.0, 9);
  for (int32_t e = 1; e <= 3; ++e)  // undeformed: cur is the reference
    for (int k = 1; k <= 8; ++k)
      for (int c = 1; c <= 3; ++c) b.cur(e, k, c) = b.ref(e, k, c);
  ASSERT_FALSE(ELMRQ4(b.call()));
  ASSERT_FALSE(ELMAQ4(b.call()));
  for (int32_t e = 1; e <= 3; ++e) {
    std::vector<double> k = faceMatrix(b, e);
    for (int32_t i = 0; i < 24; ++i)
      for (int32_t j = 0; j < i; ++j)
        k[size_t(i) * 24 + size_t(j)] = k[size_t(j) * 24 + size_t(i)] =
            0.5 * (k[size_t(i) * 24 + size_t(j)] + k[size_t(j) * 24 + size_t(i)]);
    std::vector<double> ev = test::eigenvalues(k, 24);
    std::sort(ev.begin(), ev.end());
    int zero = 0;
    for (double v : ev) zero += std::fabs(v) <= 1e-10 * ev.back();
    EXPECT_EQ(zero, 6) << e << " seventh " << ev[6] / ev.back();
    EXPECT_GT(ev[0], -1e-10 * ev.back());
  }
}

// A spy of the tangent: the real one, and what it was handed.
struct TangentSpy {
  std::vector<ShellTangentCall> calls;
  std::vector<std::vector<double>> C, HIS, DLAM;
  ShellTangent tangent() {
    return [this](const ShellTangentCall& c) {
      calls.push_back(c);
      std::vector<double> cc, hh, dd;
      for (int32_t e = 0; e < c.NB; ++e) {
        for (int k = 0; k < 4; ++k) cc.push_back(c.C[e + c.LD * k]);
        for (int k = 5; k <= 14; ++k) hh.push_back(c.HIS[e + c.LD * (k - 1)]);
        dd.push_back(c.DLAM[e]);
      }
      C.push_back(cc), HIS.push_back(hh), DLAM.push_back(dd);
      shellTangent()(c);
    };
  }
};

TEST_F(Shell4Stiffness, StepsInOrderAndTheStatesGathered) {
  struct Case {
    const char* name;
    int32_t model, nlage, rule, itei, iteik;
    bool factor;
  };
  const Case cases[] = {{"first iterations", 1, 3, 0, 1, 1, false},
                        {"second contact iteration", 2, 2, 0, 1, 2, true},
                        {"Simpson, later iteration", 1, 3, 1, 3, 1, true}};
  for (const Case& cs : cases) {
    vars::intVar("INCITER:ITEI") = cs.itei;
    vars::intVar("KONTAKT:ITEIK") = cs.iteik;
    vars::realVar("STOFFGB:SKALD1") = 0.5;
    ShellBlock b = distorted(4, 2, cs.nlage, cs.model, 0.01, 0.001, 3, cs.rule);
    ASSERT_FALSE(ELMRQ4(b.call()));
    // Distinct values in the state and its change (the law's results are in SD).
    for (size_t i = 0; i < b.se.size(); ++i) b.se[i] += 0.001 * double(i % 7);
    TangentSpy spy;
    std::vector<std::string> steps;
    ASSERT_FALSE(ELMAQ4(b.call(), spy.tangent(), &steps));
    std::vector<std::string> want = {cs.rule ? "SIMINT" : "GAUINT", "GEOME4", "RSETZ"};
    if (cs.factor) want.push_back("SKALFK");
    want.push_back("D2EPS4");
    for (int k = 0; k < cs.nlage; ++k) want.push_back("GSTIF4");
    for (int k = 0; k < cs.nlage; ++k) {
      for (int g = 0; g < 4; ++g) want.push_back(cs.model == 2 ? "VEP34B" : "VEP14B");
      want.push_back("BOPER4");
      want.push_back("LSTIF4");
    }
    want.push_back("ATTRA4");
    EXPECT_EQ(steps, want) << cs.name;
    ASSERT_EQ(spy.calls.size(), size_t(4 * cs.nlage)) << cs.name;
    const int32_t nhist = cs.model == 2 ? 10 : 6;
    for (size_t i = 0; i < spy.calls.size(); ++i) {
      const ShellTangentCall& c = spy.calls[i];
      const int32_t k = int32_t(i / 4) + 1, g = int32_t(i % 4) + 1;
      EXPECT_EQ(c.g, g);
      EXPECT_EQ(c.model, cs.model);
      EXPECT_EQ(c.FAK, cs.factor ? SKALFK(0.5, 5.0) : 0.0) << cs.name;
      EXPECT_EQ(c.E, E);
      EXPECT_EQ(c.nu, NU);
      EXPECT_EQ(c.NB, 2);
      EXPECT_EQ(c.params, cs.model == 2 ? b.mzste.data() : b.mst14.data());
      for (int32_t e = 1; e <= 2; ++e) {
        for (int q = 0; q < 4; ++q)
          EXPECT_EQ(spy.C[i][size_t(4 * (e - 1) + q)],
                    b.state(e, k, g, kRecCauchyGreen + q) + b.change(e, k, g, kRecCauchyGreen + q));
        for (int h = 0; h < nhist; ++h)
          EXPECT_EQ(spy.HIS[i][size_t(10 * (e - 1) + h)],
                    b.state(e, k, g, kRecHistory + h) + b.change(e, k, g, kRecHistory + h));
        EXPECT_EQ(spy.DLAM[i][size_t(e - 1)], b.change(e, k, g, kRecHistory + 5));
      }
    }
  }
}

TEST_F(Shell4Stiffness, StressesAreTheSumOfStateAndChange) {
  vars::intVar("INCITER:ITEI") = 2;
  ShellBlock b = distorted(4, 3, 3, 1, 0.0004, 0.002, 21);
  ASSERT_FALSE(ELMRQ4(b.call()));
  ShellBlock split = b;
  // Stresses of exact halves: the sums are the same bits.
  for (int32_t e = 1; e <= 3; ++e)
    for (int k = 1; k <= 3; ++k)
      for (int g = 1; g <= 4; ++g)
        for (int c = 0; c < 4; ++c) {
          const double s =
              std::ldexp(std::round(std::ldexp(
                             b.state(e, k, g, kRecStress + c) + b.change(e, k, g, kRecStress + c), 20)),
                         -20);
          b.state(e, k, g, kRecStress + c) = s, b.change(e, k, g, kRecStress + c) = 0.0;
          split.state(e, k, g, kRecStress + c) = 0.5 * s, split.change(e, k, g, kRecStress + c) = 0.5 * s;
        }
  ASSERT_FALSE(ELMAQ4(b.call()));
  ASSERT_FALSE(ELMAQ4(split.call()));
  EXPECT_EQ(b.ke, split.ke);
}

TEST_F(Shell4Stiffness, FailedGeometryLeavesTheMatricesAlone) {
  test::MessageFile msg;
  ShellBlock b = distorted(4, 3, 3, 1, 0.0, 0.0, 4);
  for (int c = 1; c <= 3; ++c) std::swap(b.cur(2, 3, c), b.cur(2, 7, c));  // a fibre turned over
  for (double& v : b.ke) v = 3.5;
  std::vector<std::string> steps;
  EXPECT_TRUE(ELMAQ4(b.call(), shellTangent(), &steps));
  EXPECT_TRUE(istop());
  for (double v : b.ke) ASSERT_EQ(v, 3.5);
  EXPECT_EQ(steps, (std::vector<std::string>{"GAUINT", "GEOME4"}));
}

// The Gauss rule of a count it cannot give takes MAXLAG: the states are sized by the
// group's count, so the block fails before it touches the matrices.
TEST_F(Shell4Stiffness, ReplacedLayerCountFailsTheBlock) {
  test::MessageFile msg;
  vars::intVar("ELEMTYP:MAXLAG") = 5;
  ShellBlock b = distorted(4, 2, 11, 1, 0.0, 0.0, 4);
  for (double& v : b.ke) v = 2.5;
  std::vector<std::string> steps;
  EXPECT_TRUE(ELMAQ4(b.call(), shellTangent(), &steps));
  EXPECT_TRUE(istop());
  for (double v : b.ke) ASSERT_EQ(v, 2.5);
  EXPECT_EQ(steps, (std::vector<std::string>{"GAUINT"}));
}

// A tangent with an unsymmetric part, so that every storage mode shows.
void unsymmetricTangent(const ShellTangentCall& c) {
  shellTangent()(c);
  for (int32_t e = 0; e < c.NB; ++e) c.CTAN[e + c.LD * (mat4(1, 4) - 1)] += 0.2 * E;
}

// Packed storage takes the symmetric part whatever SYMFLA; full storage keeps the whole
// tangent (the unsymmetric solve takes it), SYMFLA 1 and 2 included.
TEST_F(Shell4Stiffness, StorageFollowsTheSolverSettings) {
  struct Case {
    int32_t lssodu, symfla;
    bool packed;
  };
  const Case cases[] = {{1, 0, true},  {1, 1, true},  {1, 2, true},  {2, 0, false},
                        {2, 1, false}, {2, 2, false}, {3, 0, false}, {3, 1, false}};
  ShellBlock base = distorted(4, 3, 3, 1, 0.0004, 0.002, 6);
  ASSERT_FALSE(ELMRQ4(base.call(), test::elasticStandIn(E, NU)));  // no plastic part for SYMFLA
  vars::intVar("GLSTEUR:LSSODU") = 3;
  ShellBlock plain = base;
  ASSERT_FALSE(ELMAQ4(plain.call(), unsymmetricTangent));
  vars::intVar("GLSTEUR:LSSODU") = 1;
  vars::intVar("STOFFGB:SYMFLA") = 1;
  ShellBlock sym = base;
  ASSERT_FALSE(ELMAQ4(sym.call(), unsymmetricTangent));
  for (const Case& cs : cases) {
    vars::intVar("GLSTEUR:LSSODU") = cs.lssodu;
    vars::intVar("STOFFGB:SYMFLA") = cs.symfla;
    ShellBlock b = base;
    ASSERT_FALSE(ELMAQ4(b.call(), unsymmetricTangent));
    for (int32_t e = 1; e <= 3; ++e) {
      double top = 0.0, asym = 0.0;
      for (int32_t c = 1; c <= 24; ++c)
        for (int32_t r = 1; r <= 24; ++r) {
          if (cs.packed) {
            if (r <= c)
              ASSERT_EQ(b.packed(e, int32_t(packedEntry(r, c))), sym.packed(e, int32_t(packedEntry(r, c))))
                  << cs.symfla << " " << r << " " << c;
            continue;
          }
          top = std::max(top, std::fabs(b.row(e, r, c)));
          asym = std::max(asym, std::fabs(b.row(e, r, c) - b.row(e, c, r)));
          ASSERT_EQ(b.row(e, r, c), plain.row(e, r, c))
              << cs.lssodu << " " << cs.symfla << " " << r << " " << c;
        }
      if (!cs.packed) EXPECT_GT(asym, 1e-5 * top) << cs.lssodu << " " << cs.symfla;
    }
  }
  // The packed matrix is the symmetric part of the whole one: (K + K^T) / 2 of the
  // transformed matrices to round-off.
  for (int32_t e = 1; e <= 3; ++e)
    for (int32_t c = 1; c <= 24; ++c)
      for (int32_t r = 1; r <= c; ++r) {
        const double half = 0.5 * (plain.row(e, r, c) + plain.row(e, c, r));
        EXPECT_NEAR(sym.packed(e, int32_t(packedEntry(r, c))), half, 1e-9 * (1.0 + std::fabs(half)))
            << r << " " << c;
      }
}

// Element e of B alone in a block of LD rows.
ShellBlock single(ShellBlock& b, int32_t e, int32_t ld) {
  ShellBlock s(ld, 1, b.nlage, b.simpson, b.model);
  s.mst14 = b.mst14, s.mzste = b.mzste;
  for (int c = 1; c <= 24; ++c) {
    s.xe[size_t(ld) * size_t(c - 1)] = b.xe[size_t(e - 1) + size_t(b.ld) * size_t(c - 1)];
    s.u[size_t(ld) * size_t(c - 1)] = b.u[size_t(e - 1) + size_t(b.ld) * size_t(c - 1)];
  }
  for (int c = 1; c <= kOutputValues; ++c) s.output(1, c) = b.output(e, c);
  const size_t n = size_t(b.stateLength());
  std::copy_n(b.se.begin() + ptrdiff_t(size_t(e - 1) * n), n, s.se.begin());
  std::copy_n(b.sd.begin() + ptrdiff_t(size_t(e - 1) * n), n, s.sd.begin());
  return s;
}

TEST_F(Shell4Stiffness, EveryKernelSetGivesTheSameBits) {
  vars::intVar("INCITER:ITEI") = 2;
  const KernelIsa start = kernelIsa();
  for (int32_t model : {1, 2}) {
    SCOPED_TRACE(model);
    std::vector<double> ref, forces;
    for (KernelIsa isa : {KernelIsa::Baseline, KernelIsa::Avx2, KernelIsa::Avx512}) {
      if (!setKernelIsa(isa)) continue;
      ShellBlock b = distorted(13, 11, 3, model, 0.01, 0.002, 21);
      ASSERT_FALSE(ELMRQ4(b.call()));
      ASSERT_FALSE(ELMAQ4(b.call()));
      if (ref.empty()) {
        ref = b.ke, forces = b.re;
        continue;
      }
      EXPECT_EQ(b.ke, ref) << int(isa);
      EXPECT_EQ(b.re, forces) << int(isa);
    }
  }
  setKernelIsa(start);
}

TEST_F(Shell4Stiffness, BlocksAndThreadsGiveTheSameBits) {
  vars::intVar("INCITER:ITEI") = 2;
  ShellBlock b = distorted(8, 5, 3, 1, 0.01, 0.002, 12);
  ASSERT_FALSE(ELMRQ4(b.call()));
  ASSERT_FALSE(ELMAQ4(b.call()));
  std::vector<ShellBlock> one;
  for (int32_t e = 1; e <= 5; ++e) one.push_back(single(b, e, 3));
  std::vector<int> failed(5, 0);
#pragma omp parallel for num_threads(4) schedule(static, 1)
  for (int32_t i = 0; i < 5; ++i) failed[size_t(i)] = ELMAQ4(one[size_t(i)].call());
  for (int32_t e = 1; e <= 5; ++e) {
    ASSERT_EQ(failed[size_t(e - 1)], 0);
    for (int32_t r = 1; r <= 24; ++r)
      for (int32_t c = 1; c <= 24; ++c)
        ASSERT_EQ(one[size_t(e - 1)].row(1, r, c), b.row(e, r, c)) << e << r << c;
  }
}

}  // namespace

namespace {

// Element e of a block alone in a block of its own (the same LD): its rows of every array.
ShellBlock alone(const ShellBlock& b, int32_t e) {
  ShellBlock s(b.ld, 1, b.nlage, b.simpson, b.model);
  s.mst14 = b.mst14, s.mzste = b.mzste;
  for (int c = 1; c <= 24; ++c) {
    s.xe[size_t(b.ld) * size_t(c - 1)] = b.xe[size_t(e - 1) + size_t(b.ld) * size_t(c - 1)];
    s.u[size_t(b.ld) * size_t(c - 1)] = b.u[size_t(e - 1) + size_t(b.ld) * size_t(c - 1)];
  }
  for (int c = 1; c <= 34; ++c) s.out[size_t(c - 1)] = b.out[size_t(e - 1) + size_t(b.nb) * size_t(c - 1)];
  s.vol[0] = b.vol[size_t(e - 1)];
  const size_t n = size_t(b.stateLength());
  std::copy_n(b.se.begin() + ptrdiff_t(size_t(e - 1) * n), n, s.se.begin());
  std::copy_n(b.sd.begin() + ptrdiff_t(size_t(e - 1) * n), n, s.sd.begin());
  return s;
}

}  // namespace

// An element's matrix does not depend on the other elements of its block.
TEST_F(Shell4Stiffness, BlockCompositionLeavesTheMatricesAlone) {
  for (int32_t model : {1, 2}) {
    ShellBlock b = distorted(8, 5, 3, model, 0.0004, 0.002, 33);
    ASSERT_FALSE(ELMRQ4(b.call()));
    std::vector<ShellBlock> single;
    for (int32_t e = 1; e <= b.nb; ++e) single.push_back(alone(b, e));
    ASSERT_FALSE(ELMAQ4(b.call()));
    for (int32_t e = 1; e <= b.nb; ++e) {
      ShellBlock& s = single[size_t(e - 1)];
      std::fill(s.wk.begin(), s.wk.end(), 1e30 * e);
      std::fill(s.ke.begin(), s.ke.end(), -7e29 * e);
      ASSERT_FALSE(ELMAQ4(s.call()));
      for (int32_t p = 1; p <= s.lenelm(); ++p)
        ASSERT_EQ(s.packed(1, p), b.packed(e, p)) << model << " " << e << " " << p;
    }
  }
}
