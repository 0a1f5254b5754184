// The membrane's stiffness and residual phases with stand-in laws: the tangent against
// the residual's differences, the stabilisation and modified elastic modes, the storages,
// the damping penalty of MEMTYP 0 and the failure paths.
#include "Element/membrane/membrane_phases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Element/membrane/membrane_kernels.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "support/membrane_block.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::membrane;
using test::MembraneBlock;

namespace {

constexpr double kE = 210000.0, kNu = 0.3, kEp = kE / (1 - kNu * kNu);
constexpr int kNs = 6;

class MembranePhases : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    vars::intVar("ELEMTYP:REFMEM") = 0;
    vars::realVar("MACHZAHL:RECHGN") = 1e-18;
    vars::realVar("STOFFGB:HOOKE1") = kE;
    vars::realVar("STOFFGB:HOOKE2") = kNu;
    vars::intVar("STOFFGB:SYMFLA") = 1;
    vars::intVar("GLSTEUR:LSSODU") = 2;
    vars::intVar("MEMBRAN:MEMTYP") = 1;
    vars::intVar("INCITER:ITEI") = 1;
    vars::intVar("KONTAKT:ITEIK") = 1;
    vars::logVar("MEMBRAN:BMFLAG") = false;
    vars::logVar("MEMBRAN:BMSTBV") = false;
    vars::logVar("MEMBRAN:BMSWCH") = false;
    vars::logVar("MEMBRAN:BMSMOD") = false;
    setIstop(false);
  }
};

// Plane-stress Hooke with modulus x, over (E11, E22, 2 E12).
void hooke(double x, double D[9]) {
  const double d[9] = {x, kNu * x, 0, kNu * x, x, 0, 0, 0, x * (1 - kNu) * 0.5};
  std::copy(d, d + 9, D);
}

struct Laws {
  int tangentCalls = 0, updateCalls = 0;
  double lastF = -1;
  bool failTangent = false, failUpdate = false;
  MembraneLaw tangent() {
    return [this](const MembraneLawCall& c) {
      ++tangentCalls;
      lastF = c.f;
      double D[9];
      hooke(kEp, D);
      for (int e = 1; e <= c.NEL; ++e)
        for (int k = 0; k < 9; ++k) c.W(e, 22 + k) = D[k];
      return failTangent;
    };
  }
  // sigma = D E of the current C; the history changes 0.01 k.
  MembraneLaw update() {
    return [this](const MembraneLawCall& c) {
      ++updateCalls;
      double D[9];
      hooke(kEp, D);
      for (int e = 1; e <= c.NEL; ++e) {
        const double E[3] = {(c.W(e, 5) - 1) / 2, (c.W(e, 6) - 1) / 2, c.W(e, 8)};
        c.W(e, 1) = D[0] * E[0] + D[3] * E[1] + D[6] * E[2];
        c.W(e, 2) = D[1] * E[0] + D[4] * E[1] + D[7] * E[2];
        c.W(e, 4) = D[2] * E[0] + D[5] * E[1] + D[8] * E[2];
        c.W(e, 7) = 1.0;
        for (int h = 1; h <= 7; ++h) c.W(e, 25 + h) = 0.01 * h;
      }
      return failUpdate;
    };
  }
};

MembraneBlock randomBlock(int ld, int nel, uint32_t seed) {
  MembraneBlock b(ld, nel);
  std::mt19937 rng(seed);
  for (int e = 1; e <= nel; ++e) test::fillRandom(b, e, rng);
  EXPECT_FALSE(b.init().failed());
  std::uniform_real_distribution<double> u(-0.05, 0.05);
  for (int e = 1; e <= nel; ++e)
    for (int j = 1; j <= 9; ++j) b.dof(e, j) = u(rng);
  return b;
}

// Entry (i, j) of element e in the scatter's full rows.
double K(MembraneBlock& b, int e, int i, int j) { return b.matrix(e, (i - 1) * b.mxelfr + j); }

// The matrices in b.ke (full rows of 9) against central differences (step H) of the forces
// of ELMRDM with UPDATE, to TOL of each element's largest entry.
void expectForceDerivative(MembraneBlock& b, const MembraneLaw& update, double h, double tol) {
  const std::vector<double> k = b.ke;
  const size_t ld = size_t(b.ld);
  for (int e = 1; e <= b.nel; ++e) {
    double scale = 0;
    for (int p = 1; p <= 81; ++p) scale = std::max(scale, std::fabs(k[size_t(e - 1) + ld * size_t(p - 1)]));
    for (int j = 1; j <= 9; ++j) {
      const double u0 = b.dof(e, j);
      double r[2][9];
      for (int s = 0; s < 2; ++s) {
        b.dof(e, j) = u0 + (s ? -h : h);
        ASSERT_FALSE(ELMRDM(b.phase(), update));
        for (int i = 0; i < 9; ++i) r[s][i] = b.force(e, i + 1);
      }
      b.dof(e, j) = u0;
      for (int i = 1; i <= 9; ++i)
        EXPECT_NEAR((r[0][i - 1] - r[1][i - 1]) / (2 * h), k[size_t(e - 1) + ld * size_t((i - 1) * 9 + j - 1)],
                    tol * scale)
            << e << " " << i << " " << j;
    }
  }
}

// The normal mode's matrix is the derivative of its forces (the stand-in law's tangent is
// that of its update); with MEMTYP 0 also above h = 1, where the residual adds d dC11 and
// the tangent 2 d.
TEST_F(MembranePhases, TangentIsTheDerivativeOfTheResidual) {
  for (int memtyp : {1, 0}) {
    SCOPED_TRACE(memtyp);
    vars::intVar("MEMBRAN:MEMTYP") = memtyp;
    MembraneBlock b = randomBlock(6, 3, 3);
    b.state(1, 19) = 1.1, b.state(2, 19) = 0.9, b.state(3, 19) = 1.3;
    Laws laws;
    ASSERT_FALSE(ELMRDM(b.phase(), laws.update()));
    ASSERT_FALSE(ELMADM(b.phase(), laws.tangent()));
    expectForceDerivative(b, laws.update(), 1e-6, 2e-6);
  }
}

// With material model 1 itself (von Mises, Swift's curve) on plastic elements, the full
// plastic tangent (SYMFLA 0, damping 1) is the derivative of the forces.
TEST_F(MembranePhases, ModelOneTangentIsTheDerivativeOfTheResidual) {
  vars::intVar("STOFFGB:SYMFLA") = 0;
  vars::intVar("INCITER:ITEI") = 2;
  vars::realVar("STOFFGB:SKALD1") = 1.0;
  vars::realVar("STOFFGB:FTOL") = 1e-12;
  const arrays::RealArray bim{arrays::arrayAt("STOFFGB:BIM14")};
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) bim.set(i, j, 0.0);
  bim.set(1, 1, 4.0 / 3.0), bim.set(2, 2, 4.0 / 3.0), bim.set(1, 2, 2.0 / 3.0), bim.set(2, 1, 2.0 / 3.0);
  bim.set(4, 4, 1.0 / 3.0);
  MembraneBlock b = randomBlock(6, 3, 21);
  const double m[20] = {1, -0.5, 0, 1, 0, 0, 0.75, 0, 0, 0.01, 1.0, -0.44, 0, 0, 0, 302500.0, 0, 0, 0, 0};
  std::copy(m, m + 20, b.mst14.begin());
  // 3 % stretch of every element along x, 1 % along y, a little shear.
  for (int e = 1; e <= 3; ++e)
    for (int n = 1; n <= 3; ++n) {
      const double x = b.x(e, n, 1) - b.x(e, 1, 1), y = b.x(e, n, 2) - b.x(e, 1, 2);
      b.disp(e, n, 1) = 0.03 * x + 0.005 * y, b.disp(e, n, 2) = 0.01 * y, b.disp(e, n, 3) = 0.0;
    }
  ASSERT_FALSE(ELMRDM(b.phase(), membraneModel1Update()));
  for (int e = 1; e <= 3; ++e) EXPECT_GT(b.sd[size_t(e - 1) * 19 + 2 * kNs + 5], 0.0) << "plastic";
  ASSERT_FALSE(ELMADM(b.phase(), membraneModel1Tangent()));
  expectForceDerivative(b, membraneModel1Update(), 1e-7, 1e-5);
}

// MEMTYP 0 at h = 1.1 adds 625 = 2 (0.1)^2 31250 to D11 and D22; h <= 1 nothing.
TEST_F(MembranePhases, DampingPenaltyOfMemtypZero) {
  MembraneBlock b = randomBlock(4, 2, 5);
  b.state(1, 19) = 1.1, b.state(2, 19) = 1.0;
  Laws laws;
  vars::intVar("MEMBRAN:MEMTYP") = 1;
  ASSERT_FALSE(ELMADM(b.phase(), laws.tangent()));
  const std::vector<double> plain = b.ke;
  vars::intVar("MEMBRAN:MEMTYP") = 0;
  ASSERT_FALSE(ELMADM(b.phase(), laws.tangent()));
  for (int e = 1; e <= 2; ++e) {
    // d = 2 (1.1 - 1)^2 31250: the penalty of the stretched element 1, none for element 2.
    const double w = 0.5 * b.data(e, kDataVolFactor.first), d = e == 1 ? 625.0 : 0.0;
    for (int i = 1; i <= 9; ++i)
      for (int j = 1; j <= 9; ++j) {
        const double add = d * (b.work(e, 61 + strainValue(1, i)) * b.work(e, 61 + strainValue(1, j)) +
                                b.work(e, 61 + strainValue(2, i)) * b.work(e, 61 + strainValue(2, j)));
        EXPECT_NEAR(K(b, e, i, j) - plain[size_t(e - 1) + 4 * size_t((i - 1) * 9 + j - 1)], w * add,
                    1e-9 * (1 + std::fabs(w * add)))
            << e << " " << i << " " << j;
      }
  }
}

// Stabilisation: K = 0.5 W K_geo(BMSIG), R = 0.5 W B^T (BMSIG, BMSIG, 0); no law, no change
// of state; BMSIG 0 gives zeros.
TEST_F(MembranePhases, StabilisationMode) {
  vars::logVar("MEMBRAN:BMFLAG") = true;
  vars::logVar("MEMBRAN:BMSTBV") = true;
  vars::logVar("MEMBRAN:BMSWCH") = true;
  for (double sig : {50.0, 0.0}) {
    SCOPED_TRACE(sig);
    vars::realVar("MEMBRAN:BMSIG") = sig;
    MembraneBlock b = randomBlock(4, 3, 7);
    std::fill(b.sd.begin(), b.sd.end(), -4.0);
    Laws laws;
    ASSERT_FALSE(ELMADM(b.phase(), laws.tangent()));
    ASSERT_FALSE(ELMRDM(b.phase(), laws.update()));
    EXPECT_EQ(laws.tangentCalls + laws.updateCalls, 0);
    for (double v : b.sd) EXPECT_EQ(v, -4.0);
    MembraneBlock r = b;
    for (int e = 1; e <= 3; ++e) r.work(e, 1) = sig, r.work(e, 2) = sig, r.work(e, 3) = 0, r.work(e, 4) = 0;
    std::vector<double> kg(size_t(4) * 81);
    GSTFDM({kg.data(), 4}, 3, r.operators().grad, kFullEntryPos, r.workAt(1), r.workAt(10));
    IFORDM(r.forces(), r.disps(), r.dataRows(), 3, r.operators(), r.gradients(), r.workAt(62), r.workAt(1));
    for (int e = 1; e <= 3; ++e) {
      for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(b.force(e, i), r.force(e, i));
        if (sig == 0.0) EXPECT_EQ(b.force(e, i), 0.0);
        for (int j = 1; j <= 9; ++j) {
          EXPECT_EQ(K(b, e, i, j), kg[size_t(e - 1) + 4 * size_t(kFullEntryPos(i, j) - 1)] * b.data(e, kDataVolFactor.first) * 0.5);
          if (sig == 0.0) EXPECT_EQ(K(b, e, i, j), 0.0);
        }
      }
    }
  }
}

struct ModulusCase {
  const char* what;
  bool marked;
  double s11, s22, s12, modulus;
};

// Modified elastic mode: the reduced modulus of the marked elements, the start stress plus
// the elastic update, the state left alone.
TEST_F(MembranePhases, ModifiedElasticModulusTable) {
  vars::logVar("MEMBRAN:BMSMOD") = true;
  vars::realVar("MEMBRAN:BMSIGF") = 100.0;
  vars::realVar("MEMBRAN:BMSIGP") = 200.0;
  vars::realVar("MEMBRAN:BMZUGF") = 10.0;
  const ModulusCase cases[] = {
      {"unmarked", false, 300.0, 0.0, 0.0, kEp},
      {"at BMSIGP under compression", true, -200.0, 0.0, 0.0, kEp / 10},
      {"at BMSIGF", true, 100.0, 0.0, 0.0, kEp},
      {"between", true, 150.0, 0.0, 0.0, kEp / 10},
      {"above BMSIGP in tension", true, 300.0, 0.0, 0.0, kEp / 100},
  };
  const int n = 5;
  MembraneBlock b = randomBlock(6, n, 9);
  for (int e = 1; e <= n; ++e) {
    const ModulusCase& c = cases[e - 1];
    b.state(e, 1) = c.s11, b.state(e, 2) = c.s22, b.state(e, 4) = c.s12;
    b.i185[size_t(e - 1)] = c.marked ? 1 : 0;
  }
  std::fill(b.sd.begin(), b.sd.end(), -4.0);
  Laws laws;
  ASSERT_FALSE(ELMADM(b.phase(), laws.tangent()));
  MembraneBlock r = b;
  for (int e = 1; e <= n; ++e)
    for (int k = 1; k <= 4; ++k) r.work(e, k) = b.state(e, k);
  GSTFDM(r.matrices(), n, r.operators().grad, kFullEntryPos, r.workAt(1), r.workAt(10));
  for (int e = 1; e <= n; ++e) {
    double D[9];
    hooke(cases[e - 1].modulus, D);
    for (int k = 0; k < 9; ++k) r.work(e, 22 + k) = D[k];
  }
  MSTFDM(r.matrices(), r.disps(), r.dataRows(), n, r.operators(), r.gradients(), r.workAt(62), r.workAt(89),
         r.workAt(22), kFullEntryPos, 1, false);
  for (int e = 1; e <= n; ++e) {
    double scale = 0;
    for (int p = 1; p <= 81; ++p) scale = std::max(scale, std::fabs(r.matrix(e, p)));
    for (int i = 1; i <= 9; ++i)
      for (int j = 1; j <= 9; ++j)
        EXPECT_NEAR(K(b, e, i, j), r.matrix(e, kFullEntryPos(i, j)), 1e-13 * scale) << cases[e - 1].what;
  }
  // The residual: with C at the start equal to the current one the stress is the start's.
  RCGTDM(b.disps(), n, b.operators().grad, b.workAt(5), b.workAt(100));
  for (int e = 1; e <= n; ++e) {
    b.state(e, 7) = b.work(e, 5), b.state(e, 8) = b.work(e, 6), b.state(e, 10) = b.work(e, 8);
  }
  b.state(5, 7) -= 2e-4;  // element 5: dE11 = 1e-4
  ASSERT_FALSE(ELMRDM(b.phase(), laws.update()));
  EXPECT_EQ(laws.updateCalls + laws.tangentCalls, 0);
  for (double v : b.sd) EXPECT_EQ(v, -4.0);
  for (int e = 1; e <= 4; ++e)
    for (int k : {1, 2, 4}) EXPECT_EQ(b.work(e, k), b.state(e, k)) << e;
  EXPECT_NEAR(b.work(5, 1), 300.0 + kEp / 100 * 1e-4, 1e-9);
  EXPECT_NEAR(b.work(5, 2), kNu * kEp / 100 * 1e-4, 1e-9);
}

// The first Newton and contact iteration hands the law the damping 0.
TEST_F(MembranePhases, FirstIterationIsElastic) {
  MembraneBlock b = randomBlock(4, 2, 11);
  Laws laws;
  ASSERT_FALSE(ELMADM(b.phase(), laws.tangent()));
  EXPECT_EQ(laws.tangentCalls, 1);
  EXPECT_EQ(laws.lastF, 0.0);
}

// Packed storage (LSSODU 1) holds the lower triangle of the full matrix; full storage goes
// in the scatter's rows of MXELFR; rebuilt operators (REFMEM 1) give the same bits.
TEST_F(MembranePhases, StoragesAndRebuiltOperators) {
  Laws laws;
  MembraneBlock full = randomBlock(4, 3, 13);
  ASSERT_FALSE(ELMRDM(full.phase(), laws.update()));
  ASSERT_FALSE(ELMADM(full.phase(), laws.tangent()));
  vars::intVar("GLSTEUR:LSSODU") = 1;
  MembraneBlock packed = randomBlock(4, 3, 13);
  std::fill(packed.ke.begin(), packed.ke.end(), -6.0);
  ASSERT_FALSE(ELMRDM(packed.phase(), laws.update()));
  ASSERT_FALSE(ELMADM(packed.phase(), laws.tangent()));
  for (int e = 1; e <= 3; ++e) {
    for (int i = 1; i <= 9; ++i)
      for (int j = 1; j <= i; ++j) EXPECT_EQ(packed.matrix(e, i * (i - 1) / 2 + j), K(full, e, i, j));
    for (int p = 46; p <= 81; ++p) EXPECT_EQ(packed.matrix(e, p), -6.0);
  }
  vars::intVar("GLSTEUR:LSSODU") = 2;
  MembraneBlock wide = randomBlock(4, 3, 13);
  wide.rows(12);
  ASSERT_FALSE(ELMRDM(wide.phase(), laws.update()));
  ASSERT_FALSE(ELMADM(wide.phase(), laws.tangent()));
  for (int e = 1; e <= 3; ++e)
    for (int i = 1; i <= 9; ++i)
      for (int j = 1; j <= 9; ++j) EXPECT_EQ(K(wide, e, i, j), K(full, e, i, j));
  vars::intVar("ELEMTYP:REFMEM") = 1;
  MembraneBlock rebuilt = randomBlock(4, 3, 13);
  ASSERT_FALSE(ELMRDM(rebuilt.phase(), laws.update()));
  ASSERT_FALSE(ELMADM(rebuilt.phase(), laws.tangent()));
  EXPECT_EQ(rebuilt.ke, full.ke);
  EXPECT_EQ(rebuilt.re, full.re);
  EXPECT_EQ(rebuilt.sd, full.sd);
}

// The changes of the normal mode; a failed tangent leaves the geometric stiffness per unit
// volume, a failed update the forces as they were and the stress changes unrecorded.
TEST_F(MembranePhases, StateChangesAndFailures) {
  Laws laws;
  MembraneBlock b = randomBlock(4, 2, 17);
  b.state(1, 8) = 1.01;  // C22 at the start
  ASSERT_FALSE(ELMRDM(b.phase(), laws.update()));
  for (int e = 1; e <= 2; ++e) {
    EXPECT_EQ(b.sd[size_t(e - 1) * 19 + 0], b.work(e, 1) - b.state(e, 1));
    EXPECT_EQ(b.sd[size_t(e - 1) * 19 + kNs + 1], b.work(e, 6) - b.state(e, kNs + 2));
    EXPECT_EQ(b.sd[size_t(e - 1) * 19 + kNs + 2], 1.0 - b.state(e, kNs + 3));
    for (int h = 1; h <= 7; ++h) EXPECT_EQ(b.sd[size_t(e - 1) * 19 + 2 * kNs + h - 1], 0.01 * h);
  }
  laws.failTangent = true;
  ASSERT_TRUE(ELMADM(b.phase(), laws.tangent()));
  MembraneBlock r = b;
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 4; ++k) r.work(e, k) = b.state(e, k) + b.sd[size_t(e - 1) * 19 + k - 1];
  std::vector<double> kg(size_t(4) * 81);
  GSTFDM({kg.data(), 4}, 2, r.operators().grad, kFullEntryPos, r.workAt(1), r.workAt(10));
  for (int e = 1; e <= 2; ++e)
    for (int p = 1; p <= 81; ++p) EXPECT_EQ(b.matrix(e, p), kg[size_t(e - 1) + 4 * size_t(p - 1)]);
  laws.failUpdate = true;
  std::fill(b.re.begin(), b.re.end(), -8.0);
  std::fill(b.sd.begin(), b.sd.end(), -4.0);
  ASSERT_TRUE(ELMRDM(b.phase(), laws.update()));
  for (double v : b.re) EXPECT_EQ(v, -8.0);
  for (int e = 1; e <= 2; ++e) {
    EXPECT_EQ(b.sd[size_t(e - 1) * 19], -4.0);                // stress change not recorded
    EXPECT_NE(b.sd[size_t(e - 1) * 19 + kNs], -4.0);          // C11's change recorded first
    EXPECT_EQ(b.sd[size_t(e - 1) * 19 + 2 * kNs + 6], -4.0);  // history not recorded
  }
}

// At group set-up: a model other than 1 (error 113), a scale ZSNULL that is not positive
// and a singular Hill matrix (error 26 naming them) stop before any region.
TEST_F(MembranePhases, GroupSetUpRefusals) {
  test::MessageFile msg;
  test::StopCapture stop;
  EXPECT_EQ(test::stopStatusOf([] { checkMembraneGroup(1, 2); }), 6);
  EXPECT_NE(msg.text().find(" The material typ MTYP =        2 is not correct."), std::string::npos) << msg.text();
  vars::intVar("GLSTEUR:MXRWOK") = 300;
  vars::intVar("GLSTEUR:MXELFR") = 9;
  vars::intVar("GLSTEUR:LENELM") = 81;
  const arrays::IntArray blkinf{arrays::arrayAt("ELEMTYP:BLKINF")};
  blkinf(14) = 97;
  const arrays::RealArray mst14{arrays::arrayAt("STOFFGB:MST14")};
  const double vm[20] = {1, -0.5, 0, 1, 0, 0, 0.75, 0, 0, 0.01, 1.0, -0.44, 0, 0, 0, 302500.0, 0, 0, 0, 0};
  for (int k = 1; k <= 20; ++k) mst14.set(k, vm[k - 1]);
  EXPECT_EQ(test::stopStatusOf([] { checkMembraneGroup(1, 1); }), -1) << msg.text();
  mst14.set(16, 0.0);
  EXPECT_EQ(test::stopStatusOf([] { checkMembraneGroup(1, 1); }), 6);
  EXPECT_NE(msg.text().find("ZSNULL not positive"), std::string::npos) << msg.text();
  mst14.set(16, 302500.0);
  mst14.set(2, -1.0);  // P11 P22 - P12^2 = 0
  EXPECT_EQ(test::stopStatusOf([] { checkMembraneGroup(1, 1); }), 6);
  EXPECT_NE(msg.text().find("singular Hill matrix"), std::string::npos) << msg.text();
}

}  // namespace
