// Material model 1 of the membrane: the stress update of a block of points.
#include "Element/membrane/membrane_model1.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "support/same_bits.h"
#include "support/shell_mesh.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::membrane;

namespace {

constexpr double kE = 210000.0, kNu = 0.3;

// Swift's curve 550 (0.01 + eps)^0.22 with von Mises' yield condition, no back stress.
Model1 vonMises(double sa1 = 0.01, double sa2 = 1.0, double sa3 = -0.44) {
  Model1 m{};
  m.P11 = 1, m.P12 = -0.5, m.P22 = 1, m.P33 = 0.75, m.P13 = 0, m.P23 = 0;
  m.SA1 = sa1, m.SA2 = sa2, m.SA3 = sa3, m.Z = 550.0 * 550.0;
  // BIM14 = d inv(P) d with d = (1, 1, 1/2) over 11, 22, 12.
  const double det = m.P11 * m.P22 - m.P12 * m.P12;
  m.Q11 = m.P22 / det, m.Q22 = m.P11 / det, m.Q12 = -m.P12 / det, m.Q33 = 0.25 / m.P33, m.Q13 = 0, m.Q23 = 0;
  return m;
}

struct Points {
  int n;
  std::vector<double> stress, C, state, incr, work, ptTrial, ptIncr, ptNew, ptExp, ptTrialCG;
  std::vector<int32_t> list;
  explicit Points(int nIn)
      : n(nIn), stress(size_t(n) * 4), C(size_t(n) * 4), state(size_t(n) * 11), incr(size_t(n) * 11),
        work(size_t(n) * 40), ptTrial(size_t(n) * 11, -3.0), ptIncr(size_t(n) * 11), ptNew(size_t(n) * 11),
        ptExp(size_t(n) * 4), ptTrialCG(size_t(n) * 4), list(size_t(n), 0) {
    for (int i = 1; i <= n; ++i) st(i, 5) = st(i, 6) = st(i, 7) = 1.0;  // X = I
  }
  double& st(int i, int c) { return state[size_t(i - 1) + size_t(n) * size_t(c - 1)]; }
  double& in(int i, int c) { return incr[size_t(i - 1) + size_t(n) * size_t(c - 1)]; }
  double& T(int i, int c) { return stress[size_t(i - 1) + size_t(n) * size_t(c - 1)]; }
  double& c(int i, int k) { return C[size_t(i - 1) + size_t(n) * size_t(k - 1)]; }
  void stretch(int i, double l1, double l2, double g = 0.0) { c(i, 1) = l1 * l1, c(i, 2) = l2 * l2, c(i, 4) = g; }
  Model1Update arrays() {
    auto v = [this](std::vector<double>& a) { return WorkRows<double>{a.data(), n}; };
    return {v(stress), v(C), v(state), v(incr), v(work), v(ptTrial), v(ptIncr), v(ptNew), v(ptExp), v(ptTrialCG)};
  }
  bool run(const Model1& m, double ftol = 1e-10, KeptPowers* kept = nullptr) {
    return VST14M(n, n, 1, kE, kNu, list.data(), arrays(), m, ftol, kept);
  }
};

class MembraneModel1 : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    setIstop(false);
  }
};

// A fresh point with C = I stays stress-free; small strains stay elastic with the plane-
// stress Hooke stress, an unchanged history and no return mapping.
TEST_F(MembraneModel1, FreshAndElasticPoints) {
  Points p(3);
  p.stretch(1, 1.0, 1.0);
  p.stretch(2, 1.0005, 1.0);
  p.stretch(3, 1.0, 0.9998, 0.0004);
  ASSERT_FALSE(p.run(vonMises()));
  for (int k : {1, 2, 4}) EXPECT_NEAR(p.T(1, k), 0.0, 1e-9);
  EXPECT_NEAR(p.c(1, 3), 1.0, 1e-15);
  const double ep = kE / (1 - kNu * kNu);
  const double e11 = (p.c(2, 1) - 1) / 2;
  EXPECT_NEAR(p.T(2, 1), ep * e11, 1e-6 * ep * e11);
  EXPECT_NEAR(p.T(2, 2), ep * kNu * e11, 1e-6 * ep * e11);
  EXPECT_NEAR(p.T(3, 4), kE / (2 * (1 + kNu)) * 0.0004, 1e-6);
  // Plane stress: the thickness strain -nu/(1 - nu) (E11 + E22).
  EXPECT_NEAR((p.c(2, 3) - 1) / 2, -kNu / (1 - kNu) * e11, 1e-9);
  for (int i = 1; i <= 3; ++i)
    for (int k = 5; k <= 11; ++k) EXPECT_EQ(p.in(i, k), 0.0);
  for (double v : p.ptTrial) EXPECT_EQ(v, -3.0);  // nothing gathered
}

// A plastic equibiaxial stretch: after the update the point is on the yield surface, a
// rerun from its new state is elastic, the stress is equibiaxial and the thickness follows
// plastic incompressibility.
TEST_F(MembraneModel1, PlasticPointReturnsToTheYieldSurface) {
  const Model1 m = vonMises();
  Points p(1);
  p.stretch(1, 1.05, 1.05);
  ASSERT_FALSE(p.run(m));
  EXPECT_GT(p.in(1, 10), 0.0);
  EXPECT_NEAR(p.T(1, 1), p.T(1, 2), 1e-9 * std::fabs(p.T(1, 1)));
  EXPECT_NEAR(p.T(1, 4), 0.0, 1e-9 * std::fabs(p.T(1, 1)));
  // The stress of the intermediate configuration S (state 1, 2, 4) is at the flow stress.
  const double s = p.st(1, 1), eps = p.st(1, 10);
  EXPECT_NEAR(s, 550.0 * std::pow(0.01 + eps, 0.22), 1e-6 * s);
  // A rerun from the new state: the trial yield function at most FTOL, no plastic point.
  Points q = p;
  std::fill(q.ptTrial.begin(), q.ptTrial.end(), -3.0);
  ASSERT_FALSE(q.run(m));
  for (int k = 5; k <= 11; ++k) EXPECT_EQ(q.in(1, k), 0.0) << k;
  EXPECT_LE(q.ptExp[2], 1e-9);
  for (double v : q.ptTrial) EXPECT_EQ(v, -3.0);
  // Thickness: C33 = (1 + 2 Ee33) (det X)^2, close to 1 / lambda^4 for a large plastic part.
  EXPECT_NEAR(std::sqrt(p.c(1, 3)), 1.0 / (1.05 * 1.05), 5e-3);
}

// The elastic points of a block with a plastic one get exactly an all-elastic call's bits.
TEST_F(MembraneModel1, PlasticPointAmongElasticOnes) {
  const Model1 m = vonMises();
  Points mixed(3), elastic(3);
  for (Points* p : {&mixed, &elastic}) {
    p->stretch(1, 1.0005, 1.0001, 0.0002);
    p->stretch(3, 0.9997, 1.0002);
  }
  mixed.stretch(2, 1.04, 1.01, 0.01);
  elastic.stretch(2, 1.0, 1.0);
  ASSERT_FALSE(mixed.run(m));
  ASSERT_FALSE(elastic.run(m));
  EXPECT_GT(mixed.in(2, 10), 0.0);
  for (int i : {1, 3}) {
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(mixed.st(i, k), elastic.st(i, k)) << i << " " << k;
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(mixed.in(i, k), elastic.in(i, k)) << i << " " << k;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(mixed.T(i, k), elastic.T(i, k)) << i << " " << k;
  }
}

// Copies of one plastic point, computed in lane pairs and alone (odd counts), get the
// bits of the point alone, with a back stress and Hill's P13 and P23 as well.
TEST_F(MembraneModel1, CopiesOfAPointGetItsBitsInEveryLane) {
  Model1 m = vonMises();
  m.P13 = 0.02, m.P23 = -0.01, m.a11 = 3.0, m.a22 = -2.0, m.a12 = 1.5;
  Points one(1);
  one.stretch(1, 1.04, 1.01, 0.02);
  one.st(1, 10) = one.st(1, 11) = 0.05;
  ASSERT_FALSE(one.run(m));
  ASSERT_GT(one.in(1, 10), 0.0);
  for (int n = 2; n <= 5; ++n) {
    Points p(n);
    for (int i = 1; i <= n; ++i) {
      p.stretch(i, 1.04, 1.01, 0.02);
      p.st(i, 10) = p.st(i, 11) = 0.05;
    }
    ASSERT_FALSE(p.run(m));
    for (int i = 1; i <= n; ++i) {
      for (int k = 1; k <= 11; ++k) EXPECT_EQ(p.st(i, k), one.st(1, k)) << n << " " << i << " " << k;
      for (int k = 1; k <= 11; ++k) EXPECT_EQ(p.in(i, k), one.in(1, k)) << n << " " << i << " " << k;
      for (int k = 1; k <= 4; ++k) EXPECT_EQ(p.T(i, k), one.T(1, k)) << n << " " << i << " " << k;
    }
  }
}

// FTOL 1e-300 cannot be met: warning 2 after 50 iterations, failure, nothing scattered.
TEST_F(MembraneModel1, NoConvergenceIsAFailure) {
  test::MessageFile msg;
  vars::intVar("INCITER:INKI") = 4;
  Points p(2);
  p.stretch(1, 1.0, 1.0);
  p.stretch(2, 1.05, 1.02);
  EXPECT_TRUE(p.run(vonMises(), 1e-300));
  const std::string t = msg.text();
  EXPECT_NE(t.find(" WARNUNG: AUS DER SUBROUTINE VNE14M IM INKREMENT"), std::string::npos) << t;
  EXPECT_NE(t.find(" STOFFGESETZ-ITERATION NICHT KONVERGENT."), std::string::npos) << t;
  for (int i = 1; i <= 2; ++i) {
    for (int k = 5; k <= 11; ++k) EXPECT_EQ(p.in(i, k), 0.0);
    EXPECT_EQ(p.st(i, 10), 0.0);
  }
}

// Kept powers give the bits of fresh ones: a block of elastic and plastic points with a
// prior history, updated without kept powers, then with them (filled, used at the next
// Newton iteration's strains, used again after a change of the flow curve's exponent).
TEST_F(MembraneModel1, KeptPowersGiveTheBitsOfFreshOnes) {
  constexpr int kN = 37;
  std::mt19937_64 rng(73);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Points start(kN);
  for (int i = 1; i <= kN; ++i) {
    const bool plastic = i % 3 != 0;
    const double s = plastic ? 0.03 : 0.0002;
    start.stretch(i, 1.0 + s * (1.0 + 0.5 * u(rng)), 1.0 + s * 0.4 * u(rng), s * 0.3 * u(rng));
    if (i % 5 != 1) start.st(i, 10) = start.st(i, 11) = 0.02 + 0.01 * u(rng);
  }
  start.st(kN, 10) = start.st(kN - 1, 10);  // neighbours of one hardening
  Model1 hill = vonMises();
  hill.P13 = 0.02, hill.P23 = -0.01, hill.a11 = 3.0, hill.a22 = -2.0, hill.a12 = 1.5;
  const Model1 laws[] = {vonMises(), hill, vonMises(1.0, 0.0, -0.44), vonMises(0.01, 1.0, -2.0),
                         vonMises(0.01, 1.0, -0.30)};
  std::vector<KeptPowers> kept(kN);
  for (int iteration = 0; iteration < 3; ++iteration)
    for (const Model1& m : laws) {
      SCOPED_TRACE(testing::Message() << "iteration " << iteration << ", SA3 " << m.SA3);
      Points fresh = start, withKept = start;
      for (Points* p : {&fresh, &withKept})
        for (int i = 1; i <= kN; ++i) p->c(i, 1) *= 1.0 + 1e-4 * iteration;
      ASSERT_FALSE(fresh.run(m));
      ASSERT_FALSE(withKept.run(m, 1e-10, kept.data()));
      EXPECT_TRUE(test::sameBits(fresh.stress, withKept.stress));
      EXPECT_TRUE(test::sameBits(fresh.state, withKept.state));
      EXPECT_TRUE(test::sameBits(fresh.incr, withKept.incr));
      EXPECT_TRUE(test::sameBits(fresh.C, withKept.C));
      int plastic = 0;
      for (int i = 1; i <= kN; ++i) {
        const KeptPowers& k = kept[size_t(i - 1)];
        EXPECT_EQ(k.startPower[KeptPowers::kSA3], std::pow(m.SA1 + m.SA2 * start.st(i, 10), m.SA3));
        if (withKept.in(i, 10) > 0.0) {
          ++plastic;
          const double base = m.SA1 + m.SA2 * withKept.st(i, 10);
          EXPECT_EQ(k.endPower, std::pow(base, -m.SA3 / 2.0));
          EXPECT_EQ(k.end, std::bit_cast<uint64_t>(base));
        }
      }
      EXPECT_GT(plastic, kN / 2);
    }
}

struct CurveCase {
  const char* what;
  double sa1, sa2, sa3;
  bool fails;
};

// The flow curve's limits: SA2 = 0 and SA3 = -2 update finitely; a non-positive base and a
// strain that is not a number fail with warning 2.
TEST_F(MembraneModel1, FlowCurveLimitsAndBadValues) {
  const CurveCase cases[] = {
      {"SA2 = 0", 1.0, 0.0, -0.44, false},
      {"SA3 = -2", 0.01, 1.0, -2.0, false},
      {"base not positive", -0.5, 1.0, -0.44, true},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::MessageFile msg;
    Points p(1);
    p.stretch(1, 1.03, 1.0);
    EXPECT_EQ(p.run(vonMises(c.sa1, c.sa2, c.sa3)), c.fails);
    if (!c.fails) {
      EXPECT_GT(p.in(1, 10), 0.0);
      for (double v : p.stress) EXPECT_TRUE(std::isfinite(v));
      Points q = p;
      ASSERT_FALSE(q.run(vonMises(c.sa1, c.sa2, c.sa3)));
      EXPECT_EQ(q.in(1, 10), 0.0);
    } else {
      EXPECT_NE(msg.text().find(" STOFFGESETZ-ITERATION NICHT KONVERGENT."), std::string::npos);
    }
  }
  test::MessageFile msg;
  Points p(1);
  p.stretch(1, NAN, 1.0);
  EXPECT_TRUE(p.run(vonMises()));
  EXPECT_NE(msg.text().find(" STOFFGESETZ-ITERATION NICHT KONVERGENT."), std::string::npos);
}

}  // namespace
