// The increment body on spring models: the listing of a linear step, quadratic and
// linear convergence of the full and the modified method, the routing of failing
// phases to the error reaction, the nesting of the counters, the forward mode and
// the contact criterion without contact.
#include "Driver/increment/increment_iterations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

#include "Driver/increment/contact_iteration.h"
#include "Driver/increment/newton_fixture.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/zustand.h"

namespace kovran::test {
namespace {

using namespace itv;

class IncrementBody : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    INKI = 7;
    DZEIT = 1.0;
    MINITE = 1;
    MAXITE = 30;
    ITVERF = 1;
    IABKR1 = 1;
    IABKR2 = 1;
    RABKR = 1e-10;
    ITLIN = 0;
    MAXITK = 1;
    igste.fill(1);
  }
  void run(int32_t inkcod = 0) {
    int32_t code = inkcod;
    CPS02(igste.data(), 15, code);
    EXPECT_EQ(code, inkcod);
  }
  // One spring of stiffness K and cubic term C under the load rate F (unknown 1).
  void spring(double k, double c, double f) {
    model(1, k, c);
    prescribe(2, 0.0);
    prescribe(3, 0.0);
    loadRate(1, f);
  }
  std::vector<double> residualsPerIteration() {
    std::vector<double> r;
    onIteration = [this, &r] { r.push_back(RESMAX.get()); };
    run();
    onIteration = nullptr;
    return r;
  }
  std::array<int32_t, 15> igste{};
};

TEST_F(IncrementBody, ALinearStepConvergesInTheFirstIteration) {
  spring(2.0, 0.0, 1.0);
  run();
  const std::string l = listing();
  std::string head = " ZEITSCHRITT IM INKREMENT";
  head.resize(48, ' ');
  EXPECT_EQ(l.substr(0, 74), "\n" + head + "       7 :" + fmt::PE(1.0, 14, 6) + "\n") << l;
  EXPECT_EQ(l.substr(l.size() - 36), " DAS ABBRUCHKRITERIUM IST ERFUELLT.\n");
  std::string res = " MAXIMALER ABSOLUTWERT DER RESTKRAEFTE";
  res.resize(59, ' ');
  EXPECT_TRUE(contains(l, res + fmt::PE(0.0, 13, 6) + "\n")) << l;
  EXPECT_EQ(ITEI.get(), 1);
  EXPECT_EQ(ITEIS.get(), 1);
  EXPECT_EQ(ITEI1.get(), 1);
  EXPECT_EQ(ITEIK.get(), 1);
  EXPECT_TRUE(handed.empty());
  EXPECT_FALSE(SKIPRZ.get());
  EXPECT_DOUBLE_EQ(values(rfld::DofIncrDisp)[0], 0.5);
}

TEST_F(IncrementBody, TheExactTangentConvergesQuadratically) {
  spring(1.0, 1.0, 10.0);
  const std::vector<double> r = residualsPerIteration();
  ASSERT_GE(r.size(), 4u);
  EXPECT_LE(r.back(), 1e-10);
  int checked = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    if (r[i] < 0.5 && r[i + 1] > 1e-13) {
      EXPECT_LT(r[i + 1], 2.0 * r[i] * r[i]) << i;
      ++checked;
    }
  }
  EXPECT_GE(checked, 1);
  const double u = values(rfld::DofIncrDisp)[0];
  EXPECT_NEAR(u + u * u * u, 10.0, 1e-9);
}

TEST_F(IncrementBody, TheModifiedMethodConvergesLinearlyAtTheTangentRatio) {
  spring(1.0, 0.1, 1.0);
  ITVERF = 2;
  igste.fill(0);
  igste[0] = 1;
  RABKR = 1e-12;
  const std::vector<double> r = residualsPerIteration();
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(assemblies, int(r.size()));
  const double u = values(rfld::DofIncrDisp)[0];
  EXPECT_NEAR(u + 0.1 * u * u * u, 1.0, 1e-11);
  // The error falls by |1 - K(u*) / K(0)| per iteration.
  const double ratio = std::fabs(1.0 - (1.0 + 0.3 * u * u) / 1.0);
  ASSERT_GE(r.size(), 6u);
  EXPECT_NEAR(r[r.size() - 2] / r[r.size() - 3], ratio, 1e-3);
}

TEST_F(IncrementBody, TheLastStiffnessSwitchServesForAllLaterIterations) {
  spring(1.0, 0.01, 1.0);  // converges with the start tangent
  ITVERF = 2;
  MINITE = 20;
  MAXITE = 20;
  igste.fill(0);
  igste[0] = 1;
  igste[14] = 1;
  run();
  ASSERT_EQ(aufflaAt.size(), 20u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(aufflaAt[i], i == 0 || i >= 14) << i + 1;
}

TEST_F(IncrementBody, AFailingPhaseReachesTheErrorReactionByName) {
  struct Case {
    const char* phase;
    const char* handed;
  };
  const Case cases[] = {{"AUFBAU", "AUFBAU:1"}, {"LOESER", "LOESER:1"}, {"ITSTEU", "ITSTEU:1"},
                        {"NEUTRA", "MEMORY:1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    SetUp();
    spring(2.0, 0.0, 1.0);
    failPhase = c.phase;
    failTimes = -1;
    run();
    EXPECT_EQ(handed, (std::vector<std::string>{c.handed}));
    EXPECT_TRUE(ISTOP.get());
    EXPECT_FALSE(WEITER.get());
  }
}

TEST_F(IncrementBody, ARestoredStartRepeatsTheAttempt) {
  spring(2.0, 0.0, 1.0);
  startLoads = values(rfld::DofR42);
  failPhase = "LOESER";
  failTimes = 2;
  answers = {2, 2};
  run();
  // The attempt number goes up with each repetition.
  EXPECT_EQ(handed, (std::vector<std::string>{"LOESER:1", "LOESER:2"}));
  EXPECT_FALSE(ISTOP.get());
  EXPECT_DOUBLE_EQ(values(rfld::DofIncrDisp)[0], 0.5);
  const std::string l = listing();
  size_t lines = 0;
  for (size_t at = l.find(" ZEITSCHRITT IM INKREMENT"); at != std::string::npos;
       at = l.find(" ZEITSCHRITT IM INKREMENT", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u);
}

TEST_F(IncrementBody, OneIterationAtMostEndsInMaxite) {
  spring(1.0, 1.0, 10.0);
  MINITE = 1;
  MAXITE = 1;
  run();
  EXPECT_EQ(handed, (std::vector<std::string>{"MAXITE:1"}));
  EXPECT_FALSE(ISTOP.get());
  EXPECT_EQ(ITEIS.get(), 1);
  // A linear spring converges within that one iteration.
  SetUp();
  spring(2.0, 0.0, 1.0);
  MINITE = 1;
  MAXITE = 1;
  run();
  EXPECT_TRUE(handed.empty());
}

// Divergence over the iterations of one loop: (residual, iterative displacement) per
// iteration, and the iteration (1-based) that diverges, 0 for none.
// The modified method with the start tangent of a hardening spring far out diverges: the
// loop ends long before MAXITE with its line and goes to the error reaction as "MAXITE".
TEST_F(IncrementBody, ADivergingLoopEndsInMaxiteWithItsLine) {
  spring(1.0, 1.0, 10.0);
  ITVERF = 2;
  MAXITE = 30;
  igste.fill(0);
  igste[0] = 1;
  run();
  EXPECT_EQ(handed, (std::vector<std::string>{"MAXITE:1"}));
  EXPECT_LT(ITEIS.get(), 5);
  EXPECT_FALSE(ISTOP.get());
  EXPECT_NE(listing().find("\n DIE ITERATION DIVERGIERT IM INKREMENT      7\n"), std::string::npos) << listing();
}

TEST(NewtonWatchTest, GrowthByOrdersOfMagnitudeOrANonFiniteNormDiverges) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> norms;
    int diverges;
  } cases[] = {
      {"converging", {{1, 1}, {1e-2, 1e-2}, {1e-5, 1e-4}, {1e-10, 1e-8}}, 0},
      {"residual grows past its first", {{1, 1}, {1e-3, 1e-2}, {0.5, 1e-2}, {20, 1e-2}}, 4},
      {"noise below the first value", {{1, 1}, {1e-12, 1e-10}, {1e-7, 1e-6}, {1e-8, 1e-7}}, 0},
      {"displacement grows", {{1, 1}, {1e-1, 1e-4}, {1e-1, 2.0}}, 3},
      {"a slow growth", {{1, 1}, {0.5, 0.5}, {2, 2}, {8, 8}, {30, 30}}, 0},
      {"not a number", {{1, 1}, {nan, 1e-3}}, 2},
      {"infinite", {{inf, 1}}, 1},
  };
  for (const Case& c : cases) {
    NewtonWatch w;
    int at = 0;
    for (size_t k = 0; k < c.norms.size() && at == 0; ++k)
      if (w.diverges(c.norms[k].first, c.norms[k].second, 1.0, 1.0)) at = int(k + 1);
    EXPECT_EQ(at, c.diverges) << c.what;
    EXPECT_EQ(w.finite, !std::isnan(c.norms[size_t(std::max(at, 1) - 1)].first) &&
                            !std::isinf(c.norms[size_t(std::max(at, 1) - 1)].first))
        << c.what;
  }
  NewtonWatch w;
  EXPECT_TRUE(w.diverges(1, 1, nan, 1));
  EXPECT_FALSE(w.finite);
}

TEST_F(IncrementBody, WithoutContactTheContactCriterionCountsAsMet) {
  spring(2.0, 0.0, 1.0);
  KRITEK = false;
  MOOKO = 0;
  run();
  EXPECT_TRUE(handed.empty());
  EXPECT_TRUE(KRITEK.get());
  EXPECT_FALSE(SKIPRZ.get());
}

TEST_F(IncrementBody, TheForwardModeNeitherAssemblesNorSolves) {
  spring(2.0, 0.0, 1.0);
  RDAFL(2, rfld::TrimR197, m.size(), 1);
  BLOTYP = 2;
  ITVERF = 0;
  MAXITE = 1;
  run();
  EXPECT_EQ(calls, (std::vector<std::string>{"NEUTRA", "NACHLA"}));
  EXPECT_TRUE(handed.empty());
}

TEST_F(IncrementBody, PrescribedMotionEntersTheFirstIteration) {
  model(2, 1.0, 0.0, 1.0);  // two nodes joined by a chain of springs
  prescribe(1, 0.2);
  DZEIT = 0.5;
  run();
  const std::vector<double> u = values(rfld::DofIncrDisp);
  EXPECT_DOUBLE_EQ(u[0], 0.1);
  EXPECT_TRUE(handed.empty());
  // The free unknowns are in balance.
  SpringModel s = m;
  const std::vector<double> f = s.force(s.total());
  for (int i = 1; i < 6; ++i) EXPECT_NEAR(f[i], 0.0, 1e-12) << i;
}

// Counters per Newton iteration: stabilisation run, contact iteration, Newton
// iteration, Newton iterations of the increment so far, contact iterations of earlier
// runs.
using Counters = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;

TEST_F(IncrementBody, CountersFollowTheNesting) {
  spring(2.0, 0.0, 1.0);
  MOOKO = 1;
  MAXITK = 3;
  MINITE = 2;
  MAXITE = 2;
  ITVERF = 0;
  FLGSFC = true;
  IAKSFC = 0;
  ITEIKS = 5;
  int runs = 0;
  std::vector<Counters> seen;
  IncrementPhases p = phases();
  p.inkpa = [this] { calls.push_back("INKPA"); };
  p.inkpes = [this] {
    calls.push_back("INKPES");
    KRITEK = ITEIK.get() >= 2;
  };
  p.bstend = [&runs](int32_t mode) {
    EXPECT_EQ(mode, 2);
    if (++runs == 2) FLGSFC = false;
  };
  p.itsteu = [&seen] {
    ITSTEU();
    seen.emplace_back(IAKSFC.get(), ITEIK.get(), ITEI.get(), ITEIS.get(), ITEIKP.get());
  };
  PhaseTableGuard g(p);
  run();
  const std::vector<Counters> expected = {{1, 1, 1, 0, 0}, {1, 1, 2, 0, 0}, {1, 2, 1, 2, 0}, {1, 2, 2, 2, 0},
                                          {2, 1, 1, 4, 2}, {2, 1, 2, 4, 2}, {2, 2, 1, 6, 2}, {2, 2, 2, 6, 2}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ITEIS.get(), 8);
  EXPECT_EQ(ITEI1.get(), 2);
  EXPECT_EQ(ITEIKS.get(), 7);
  EXPECT_TRUE(handed.empty());
  // The second run starts with a recovery; contact is prepared once per attempt.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "INKPA"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "INKPES"), 4);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "NEUTRA"), 4);
}

TEST_F(IncrementBody, TheFirstContactIterationOfEachStabilisationRunIsFlagged) {
  spring(2.0, 0.0, 1.0);
  MOOKO = 1;
  MAXITK = 3;
  MINITE = 2;
  MAXITE = 2;
  ITVERF = 0;
  FLGSFC = true;
  IAKSFC = 0;
  ERSTKI = false;
  int runs = 0;
  std::vector<std::pair<int32_t, bool>> seen;
  IncrementPhases p = phases();
  p.inkpa = [] {};
  p.inkpes = [] { KRITEK = ITEIK.get() >= 2; };
  p.bstend = [&runs](int32_t) {
    if (++runs == 2) FLGSFC = false;
  };
  p.itsteu = [&seen] {
    ITSTEU();
    seen.emplace_back(ITEIK.get(), ERSTKI.get());
  };
  PhaseTableGuard g(p);
  run();
  // Both Newton iterations of a contact iteration see the same flag; it is set again
  // when the second run starts its contact iterations afresh.
  const std::vector<std::pair<int32_t, bool>> expected = {{1, true}, {1, true}, {2, false}, {2, false},
                                                          {1, true}, {1, true}, {2, false}, {2, false}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(ERSTKI.get());
}

TEST_F(IncrementBody, ARepeatedAttemptStartsItsCountersAgain) {
  spring(2.0, 0.0, 1.0);
  MOOKO = 1;
  MAXITK = 3;
  MINITE = 2;
  MAXITE = 2;
  ITVERF = 0;
  std::vector<Counters> seen;
  IncrementPhases p = phases();
  p.inkpa = [] {};
  p.inkpes = [] { KRITEK = ITEIK.get() >= 2; };
  p.itsteu = [this, &seen] {
    ITSTEU();
    seen.emplace_back(IAKSFC.get(), ITEIK.get(), ITEI.get(), ITEIS.get(), ITEIKP.get());
    // The second contact iteration of the first attempt fails.
    if (handed.empty() && ITEIK.get() == 2) ISTOP = true;
  };
  PhaseTableGuard g(p);
  answers = {2};
  run();
  EXPECT_EQ(handed, (std::vector<std::string>{"ITSTEU:1"}));
  const std::vector<Counters> expected = {{0, 1, 1, 0, 0}, {0, 1, 2, 0, 0}, {0, 2, 1, 2, 0},
                                          {0, 1, 1, 0, 0}, {0, 1, 2, 0, 0}, {0, 2, 1, 2, 0}, {0, 2, 2, 2, 0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(IncrementBody, TheContactLimitEndsInMaxitkAndSkipsRezoning) {
  spring(2.0, 0.0, 1.0);
  MOOKO = 1;
  MAXITK = 2;
  IncrementPhases p = phases();
  p.inkpa = [] {};
  p.inkpes = [] {
    KRITEK = false;
    ANVEST = 0.25 * ITEIK.get();
  };
  PhaseTableGuard g(p);
  unsettledIncrements().clear();
  EXPECT_TRUE(unsettledSummary().empty());
  run();
  EXPECT_EQ(handed, (std::vector<std::string>{"MAXITK:1"}));
  EXPECT_TRUE(SKIPRZ.get());
  EXPECT_EQ(ITEIK.get(), 2);
  EXPECT_FALSE(ISTOP.get());
  // The increment is named with the penetration of its last contact iteration, once also
  // when it is computed again; the summary lists the run's increments in their order.
  run();
  INKI = 9;
  run();
  ASSERT_EQ(unsettledIncrements().size(), 2u);
  EXPECT_EQ(unsettledIncrements()[0].increment, 7);
  EXPECT_EQ(unsettledIncrements()[0].penetration, 0.5);
  EXPECT_EQ(unsettledSummary(),
            (std::vector<std::string>{
                "", " INKREMENTE MIT NICHT ERFUELLTEM KONTAKTKRITERIUM        :            2",
                " (NACH DER MAXIMALEN ANZAHL DER KONTAKT ITERATIONEN ANGENOMMEN)", "",
                " INKREMENT   MAXIMALE VERSCHNEIDUNG", "         7    5.000000E-01", "         9    5.000000E-01"}));
  unsettledIncrements().clear();
}

// The pass at the contact limit meets the criterion (nodes within the permitted penetration
// are fixed without another contact iteration): named when it fixed or released a node
// the last solve did not have, not when it changed no node's contact or only its patch.
TEST_F(IncrementBody, ALimitPassThatChangedTheContactSetIsNamedThoughItsCriterionHolds) {
  spring(2.0, 0.0, 1.0);
  MOOKO = 1;
  MAXITK = 2;
  IDAFL(2, ifld::NodeI66, NAKKN.get(), 2);
  struct Case {
    int32_t before, after;
    bool named;
  };
  for (const Case& c : {Case{0, 5, true}, Case{5, 0, true}, Case{5, 6, false}, Case{5, 5, false}}) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
    IncrementPhases p = phases();
    p.inkpa = [] {};
    p.inkpes = [&c] {
      KRITEK = ITEIK.get() == MAXITK.get();
      ANVEST = 0.004;
      auto h = intField(ifld::NodeI66);
      for (int32_t n = 1; n <= h.rows(); ++n) h(n, 1) = h(n, 2) = c.before;
      h(1, 2) = c.after;  // PERKON's columns after the update: the set before it, after it
    };
    PhaseTableGuard g(p);
    unsettledIncrements().clear();
    handed.clear();
    run();
    EXPECT_TRUE(handed.empty()) << "no MAXITK: the criterion holds";
    EXPECT_EQ(ITEIK.get(), 2);
    ASSERT_EQ(unsettledIncrements().size(), c.named ? 1u : 0u);
    if (c.named) EXPECT_EQ(unsettledIncrements()[0].penetration, 0.004);
  }
  unsettledIncrements().clear();
}

// A node released by tension and found in contact again in turn: every status update
// (the real INKPES over recording steps) asks for another contact iteration, and the
// contact limit ends the cycle as it ends any unsettled contact.
TEST_F(IncrementBody, AReleaseAndContactCycleEndsAtTheContactLimit) {
  spring(2.0, 0.0, 1.0);
  MOOKO = 1;
  MAXITK = 5;
  bool fixed = true;
  std::vector<std::string> events;
  ContactSteps s;
  for (auto* f : {&s.knonor, &s.wkzpos, &s.mfplag, &s.nullwk, &s.wkzstp, &s.konsor, &s.vorvec, &s.loedop, &s.verkrb,
                  &s.beadge, &s.loedef, &s.napavc, &s.patdec})
    *f = [] {};
  s.schlst = s.verdec = s.fldlm = [](int32_t) {};
  s.zuglos = [&](const double*) {
    if (!fixed) return;
    fixed = false;
    events.push_back("released");
    KRITEK = false;
  };
  s.naverc = [&](int32_t, bool, double) {
    if (fixed) return;
    fixed = true;
    events.push_back("fixed");
    KRITEK = false;
  };
  ContactStepsGuard steps(s);
  IncrementPhases p = phases();
  p.inkpa = [] {};
  p.inkpes = [this] {
    calls.push_back("INKPES");
    INKPES();
  };
  PhaseTableGuard g(p);
  run();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "INKPES"), 5);
  EXPECT_EQ(events, (std::vector<std::string>{"released", "fixed", "released", "fixed", "released", "fixed",
                                              "released", "fixed", "released", "fixed"}));
  EXPECT_EQ(handed, (std::vector<std::string>{"MAXITK:1"}));
  EXPECT_EQ(ITEIK.get(), 5);
  EXPECT_TRUE(SKIPRZ.get());
}

TEST_F(IncrementBody, ALookAheadPassOfTheRobustProcedureLeavesTheToolsAlone) {
  for (int32_t code : {1, 2, 0}) {
    SCOPED_TRACE(code);
    SetUp();
    spring(2.0, 0.0, 1.0);
    MOOKO = 1;
    IFKA = 1;
    int tools = 0;
    IncrementPhases p = phases();
    p.inkpa = [] {};
    p.inkpes = [] { KRITEK = true; };
    p.krawer = [&tools] { ++tools; };
    PhaseTableGuard g(p);
    run(code);
    EXPECT_EQ(tools, code == 1 ? 0 : 1);
  }
}

}  // namespace
}  // namespace kovran::test
