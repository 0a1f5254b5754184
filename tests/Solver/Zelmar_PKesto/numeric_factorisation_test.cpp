// Numeric factorisation and solution of the own solver on generated FE systems: residuals,
// the same solution for every thread count, the serial stand-in for a short team, zero
// and non-finite pivots in every level, reuse of the entry map, length checks.
#include "Solver/Zelmar_PKesto/numeric_factorisation.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "Solver/Zelmar_PKesto/fe_systems.h"
#include "Solver/Zelmar_PKesto/shared_blocks.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/supernode_kernels.h"
#include "Solver/Zelmar_PKesto/symbolic_analysis.h"
#include "Solver/Zelmar_PKesto/work_lists.h"
#include "datamanagement/fortran_format.h"
#include "support/stop_capture.h"

using namespace kovran;
using namespace kovran::test;
namespace iw = kovran::lk::iw;

namespace {

struct Case {
  const char* name;
  System sys;
  double tol;
};

std::vector<Case>& cases() {
  static std::vector<Case> c = [] {
    std::vector<Case> v;
    v.push_back({"hex SPD", hexSystem(9, 9, 9, 0), 1e-12});
    v.push_back({"hex quasi-definite", hexSystem(8, 8, 8, 60), 1e-10});
    int32_t nn = 0;
    auto plate = hexElements(40, 30, 1, nn);
    v.push_back({"thin plate SPD", elementSystem(nn, plate, 3, 0, 13, 3), 1e-12});
    v.push_back({"thin plate quasi-definite", elementSystem(nn, plate, 3, 45, 13, 5), 1e-10});
    return v;
  }();
  return c;
}

std::vector<double> solveWith(const System& s, int32_t nt, lk::FactorStats* stats = nullptr) {
  Factorised f = analyse(s.m, nt);
  EXPECT_EQ(f.rc, 0);
  EXPECT_EQ(factorise(f, s), 0);
  if (stats) *stats = lk::factorStats();
  int32_t rc = -1;
  auto x = solve(f, s, &rc);
  EXPECT_EQ(rc, 0);
  return x;
}

// The first column (new numbering) of a supernode of the given level, as an equation.
int32_t equationInLevel(const Factorised& f, int32_t level) {
  const Analysis& a = f.an;
  const int32_t nt = a.word(iw::NT);
  for (int32_t t = 1; t <= nt; ++t)
    for (int32_t k = a.at(iw::PTRS, level * nt + t); k < a.at(iw::PTRS, level * nt + t + 1); ++k) {
      const int32_t s = std::abs(a.at(iw::LISTS, k));
      return a.at(iw::PERM, a.at(iw::XSUPER, s));
    }
  return 0;
}

// An irregular mesh: a hexahedral block without every third element whose nodes all keep
// another element, the nodes numbered at random.
System irregularSystem() {
  int32_t nn = 0;
  std::vector<std::vector<int32_t>> el = hexElements(11, 9, 7, nn), kept;
  std::vector<int32_t> uses(nn + 1, 0), number(nn);
  for (const auto& e : el)
    for (int32_t v : e) ++uses[v];
  for (size_t k = 0; k < el.size(); ++k) {
    bool removable = k % 3 == 1;
    for (int32_t v : el[k]) removable = removable && uses[v] > 1;
    if (!removable) {
      kept.push_back(el[k]);
      continue;
    }
    for (int32_t v : el[k]) --uses[v];
  }
  for (int32_t i = 0; i < nn; ++i) number[i] = i + 1;
  std::shuffle(number.begin(), number.end(), std::mt19937(11));
  for (auto& e : kept)
    for (int32_t& v : e) v = number[v - 1];
  return elementSystem(nn, kept, 3, 0, 19, 5);
}

// Every stored value of row and column e to v (the diagonal to d).
void isolate(System& s, int32_t e, double d) {
  for (int32_t i = 1; i <= s.m.n; ++i)
    for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k)
      if (i == e || s.m.ja[k - 1] == e) s.a[k - 1] = 0.0;
  s.at(e, e) = d;
}

}  // namespace

TEST(NumericFactorisation, ResidualsAndTheSameSolutionForEveryThreadCount) {
  omp_set_dynamic(0);
  for (Case& c : cases()) {
    const std::vector<double> x1 = solveWith(c.sys, 1);
    EXPECT_LE(residual(c.sys, x1), c.tol) << c.name;
    int64_t teams = 0, splits = 0, waits = 0;
    for (int32_t nt : {2, 3, 4, 8}) {
      lk::FactorStats st;
      const std::vector<double> x = solveWith(c.sys, nt, &st);
      EXPECT_EQ(st.threadsGranted, nt);
      EXPECT_FALSE(st.serialStandIn);
      // Every thread's clock: own subtrees, barrier, levels 1 and 2, in that order.
      ASSERT_EQ(st.levelTimes.size(), 4 * (size_t)nt);
      for (int32_t t = 0; t < nt; ++t) {
        const double* clock = st.levelTimes.data() + 4 * t;
        EXPECT_GT(clock[0], 0.0);
        EXPECT_TRUE(clock[0] <= clock[1] && clock[1] <= clock[2] && clock[2] <= clock[3]) << c.name;
      }
      teams += st.teamJobs;
      splits += st.splitBlocks;
      waits += st.childWaits;
      double diff = 0;
      for (size_t i = 0; i < x.size(); ++i) diff = std::max(diff, std::fabs(x[i] - x1[i]));
      EXPECT_EQ(diff, 0.0) << c.name << " with " << nt << " threads";
      EXPECT_LE(residual(c.sys, x), c.tol) << c.name << " " << nt;
    }
    RecordProperty(std::string(c.name) + " teams", (int)teams);
    RecordProperty(std::string(c.name) + " splits", (int)splits);
    RecordProperty(std::string(c.name) + " waits", (int)waits);
  }
}

// The shared-top machinery is exercised: teams, split blocks and waits for children.
TEST(NumericFactorisation, SharedTopRecruitsTeamsAndSplitsBlocks) {
  omp_set_dynamic(0);
  int64_t teams = 0, splits = 0;
  for (int rep = 0; rep < 3; ++rep)
    for (int32_t nt : {4, 8}) {
      lk::FactorStats st;
      solveWith(cases()[0].sys, nt, &st);
      teams += st.teamJobs;
      splits += st.splitBlocks;
    }
  EXPECT_GT(teams + splits, 0);
}

// More threads than cores (8 on any machine): repeated runs finish and agree bit for bit.
TEST(NumericFactorisation, RepeatedRunsWithEightThreadsAgree) {
  omp_set_dynamic(0);
  const System& s = cases()[1].sys;
  Factorised f = analyse(s.m, 8);
  ASSERT_EQ(factorise(f, s), 0);
  const std::vector<double> first(f.rwork.begin(), f.rwork.begin() + f.an.nnzl);
  for (int rep = 0; rep < 15; ++rep) {
    ASSERT_EQ(factorise(f, s), 0);
    ASSERT_EQ(0, std::memcmp(first.data(), f.rwork.data(), first.size() * sizeof(double)))
        << "run " << rep;
  }
}

// A team smaller than the mapping (a thread limit, a nested region): the schedule runs
// on the calling thread and gives the same factor; no list is skipped.
TEST(NumericFactorisation, FewerThreadsThanMappedRunTheWholeSchedule) {
  omp_set_dynamic(0);
  const System& s = cases()[2].sys;
  Factorised f = analyse(s.m, 4);
  ASSERT_EQ(factorise(f, s), 0);
  const std::vector<double> full(f.rwork.begin(), f.rwork.begin() + f.an.nnzl);
  lk::setGrantLimitForTest(2);
  ASSERT_EQ(factorise(f, s), 0);
  lk::setGrantLimitForTest(0);
  EXPECT_TRUE(lk::factorStats().serialStandIn);
  EXPECT_EQ(lk::factorStats().threadsGranted, 2);
  EXPECT_TRUE(lk::factorStats().levelTimes.empty());
  EXPECT_EQ(0, std::memcmp(full.data(), f.rwork.data(), full.size() * sizeof(double)));
  // Inside a parallel region without nesting the region gets one thread.
  omp_set_max_active_levels(1);
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    {
      EXPECT_EQ(factorise(f, s), 0);
      EXPECT_TRUE(lk::factorStats().serialStandIn);
      EXPECT_EQ(0, std::memcmp(full.data(), f.rwork.data(), full.size() * sizeof(double)));
    }
  }
  EXPECT_LE(residual(s, solve(f, s)), 1e-12);
}

// The dense steps of large fronts and the extend-adds of large children, posted in pieces
// for free threads (here every front that has two pieces, in pieces of 8 columns or rows,
// and every child, so that the small systems post many): the factor and the second factorisation equal those of one thread without
// sharing, for every thread count, every instruction set and the serial stand-in.
TEST(NumericFactorisation, SharedPiecesGiveTheSameFactor) {
  omp_set_dynamic(0);
  const lk::KernelIsa start = lk::kernelIsa();
  int64_t helped = 0;
  for (int32_t c : {0, 1, 3}) {
    System s = cases()[c].sys;
    Factorised ref = analyse(s.m, 1);
    ASSERT_EQ(factorise(ref, s), 0);
    const std::vector<double> first(ref.rwork.begin(), ref.rwork.begin() + ref.an.nnzl);
    System s2 = s;
    for (double& v : s2.a) v *= 2.0;
    ASSERT_EQ(factorise(ref, s2), 0);
    const std::vector<double> second(ref.rwork.begin(), ref.rwork.begin() + ref.an.nnzl);
    lk::setPieceSizesForTest(lk::PieceSizes::Small);
    for (int32_t nt : {2, 3, 5, 8})
      for (lk::KernelIsa isa : {lk::KernelIsa::Baseline, lk::KernelIsa::Avx2, lk::KernelIsa::Avx512}) {
        if (!lk::setKernelIsa(isa)) continue;
        Factorised f = analyse(s.m, nt);
        ASSERT_EQ(factorise(f, s), 0);
        const lk::FactorStats st = lk::factorStats();
        EXPECT_GT(st.sharedBlocks, 0) << cases()[c].name << " " << nt;
        EXPECT_GT(st.sharedPivots, 0) << cases()[c].name << " " << nt;
        EXPECT_GT(st.sharedAdds, 0) << cases()[c].name << " " << nt;
        helped += st.helpedStrips;
        EXPECT_EQ(0, std::memcmp(first.data(), f.rwork.data(), first.size() * sizeof(double)))
            << cases()[c].name << " with " << nt << " threads, set " << (int)isa;
        ASSERT_EQ(factorise(f, s2), 0);
        EXPECT_EQ(0, std::memcmp(second.data(), f.rwork.data(), second.size() * sizeof(double)))
            << cases()[c].name << " second, " << nt << " threads, set " << (int)isa;
        if (nt == 8 && isa == start) {
          lk::setGrantLimitForTest(3);
          ASSERT_EQ(factorise(f, s), 0);
          lk::setGrantLimitForTest(0);
          EXPECT_TRUE(lk::factorStats().serialStandIn);
          EXPECT_EQ(0, std::memcmp(first.data(), f.rwork.data(), first.size() * sizeof(double)))
              << cases()[c].name << " serial stand-in";
        }
      }
    lk::setPieceSizesForTest(lk::PieceSizes::Production);
    lk::setKernelIsa(start);
  }
  RecordProperty("pieces formed by helpers", (int)helped);
}

// A zero, NaN or infinite pivot in level 0, 1 or 2: -40301, the level line before levels
// 1 and 2, every thread leaves (the call returns).
TEST(NumericFactorisation, BadPivotInEveryLevelFailsWithoutHanging) {
  omp_set_dynamic(0);
  lk::setPivotReport([](int32_t, double) {});
  const double inf = std::numeric_limits<double>::infinity();
  // Also with the steps of the fronts shared in small pieces.
  for (bool small : {false, true})
  for (int32_t nt : {1, 2, 4, 8})
    for (int32_t level : {0, 1, 2})
      for (double d : {0.0, std::nan(""), inf}) {
        lk::setPieceSizesForTest(small ? lk::PieceSizes::Small : lk::PieceSizes::Production);
        System s = cases()[0].sys;
        Factorised f = analyse(s.m, nt);
        const int32_t e = equationInLevel(f, level);
        if (e == 0) continue;  // level empty for this mapping
        isolate(s, e, d);
        testing::internal::CaptureStdout();
        const int32_t rc = factorise(f, s);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, lk::code::ZeroPivot) << nt << " threads, level " << level << ", pivot " << d;
        const bool line = out.find("ERROR DURING NUMERICAL FACTORIZATION") != std::string::npos;
        EXPECT_EQ(line, level < 2) << out;
        if (level < 2)  // the check before the next level names that level
          EXPECT_NE(out.find(" ERROR DURING NUMERICAL FACTORIZATION" + fmt::listInt(level + 1) + "\n"),
                    std::string::npos) << out;
      }
  lk::setPieceSizesForTest(lk::PieceSizes::Production);
  lk::setPivotReport(nullptr);
}

// Through KMPKTF with IDO = 3: the box with its texts and the error stop (status 6).
TEST(NumericFactorisation, ZeroPivotEndsInTheBoxWithStatusSix) {
  omp_set_dynamic(0);
  System s = cases()[0].sys;
  Factorised f = analyse(s.m, 4);
  isolate(s, equationInLevel(f, 1), 0.0);
  f.an.iw[iw::PHASE - 1] = 2;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int32_t ierr = 0;
  const int st = stopStatusOf([&] {
    KMPKTF3(s.m.ia.data(), s.m.ja.data(), s.a.data(), f.an.iw.data(), f.liw(), f.rwork.data(),
            (int64_t)f.rwork.size(), 96, ierr, 1);
  });
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find(" E R R O R:"), std::string::npos) << out;
  EXPECT_NE(out.find("-40301"), std::string::npos) << out;
  const std::string box = out + err;
  EXPECT_NE(box.find("      FATALER FEHLER  IN PHASE 3 NUM. FAKTORISIERUNG"), std::string::npos) << box;
  EXPECT_NE(box.find("        DIE MATRIX IST SINGULAER"), std::string::npos) << box;
}

// A second factorisation of the same structure reuses the entry map and gives the same
// factor; new values give the factor of the new values.
TEST(NumericFactorisation, SecondFactorisationReusesTheEntryMap) {
  omp_set_dynamic(0);
  System s = cases()[1].sys;
  Factorised f = analyse(s.m, 3);
  const int64_t builds = lk::factorStats().entryMapBuilds;
  ASSERT_EQ(factorise(f, s), 0);
  const int32_t freeAfter = f.an.iw[iw::FREE - 1];
  EXPECT_EQ(freeAfter, f.an.iw[iw::FREE2 - 1] + s.m.nnz()) << "ENTMAP stays reserved";
  const std::vector<double> first(f.rwork.begin(), f.rwork.begin() + f.an.nnzl);
  ASSERT_EQ(factorise(f, s), 0);
  EXPECT_EQ(lk::factorStats().entryMapBuilds, builds + 1);
  EXPECT_EQ(0, std::memcmp(first.data(), f.rwork.data(), first.size() * sizeof(double)));
  // Another matrix of the same structure.
  for (double& v : s.a) v *= 3.0;
  ASSERT_EQ(factorise(f, s), 0);
  EXPECT_EQ(lk::factorStats().entryMapBuilds, builds + 1);
  EXPECT_LE(residual(s, solve(f, s)), 1e-10);
  // Selector 2 has a mark of its own: one more build, the same map.
  ASSERT_EQ(factorise(f, s, 2), 0);
  EXPECT_EQ(lk::factorStats().entryMapBuilds, builds + 2);
}

// The timers of the level-0 steps (the benchmark's split by front classes) leave the factor
// as it is; at one thread every supernode is timed, and their sum stays within the call.
TEST(NumericFactorisation, FrontTimersLeaveTheFactorAlone) {
  omp_set_dynamic(0);
  const System& s = cases()[0].sys;
  for (int32_t nt : {1, 3}) {
    Factorised f = analyse(s.m, nt);
    ASSERT_EQ(factorise(f, s), 0);
    const std::vector<double> plain(f.rwork.begin(), f.rwork.begin() + f.an.nnzl);
    EXPECT_TRUE(lk::factorStats().frontSeconds.empty());
    lk::setFrontTimes(true);
    const double t0 = omp_get_wtime();
    const int32_t rc = factorise(f, s);
    const double wall = omp_get_wtime() - t0;
    lk::setFrontTimes(false);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(0, std::memcmp(plain.data(), f.rwork.data(), plain.size() * sizeof(double))) << nt;
    const std::vector<double>& t = lk::factorStats().frontSeconds;
    ASSERT_EQ(t.size(), 4 * (size_t)f.an.nsup);
    double sum = 0;
    int32_t timed = 0;
    for (int32_t sn = 0; sn < f.an.nsup; ++sn) {
      double own = 0;
      for (int i = 0; i < 4; ++i) {
        EXPECT_GE(t[4 * sn + i], 0.0);
        own += t[4 * sn + i];
      }
      sum += own;
      timed += own > 0;
    }
    EXPECT_GT(sum, 0.0);
    EXPECT_LE(sum, wall * nt);
    if (nt == 1) EXPECT_GE(timed, f.an.nsup * 9 / 10) << "one thread: every supernode is level 0";
  }
}

// Nothing is read from the workspace before the factorisation writes it: RWORK full of
// NaN and the phase-3 part of IWORK full of garbage give the factor of cleared arrays,
// bit for bit, with the stacks of every thread count.
TEST(NumericFactorisation, WorkspaceNeedsNoClearing) {
  omp_set_dynamic(0);
  for (int32_t c : {1, 3})
    for (int32_t nt : {1, 4, 8}) {
      const System& s = cases()[c].sys;
      Factorised clean = analyse(s.m, nt);
      ASSERT_EQ(factorise(clean, s), 0);
      Factorised f = analyse(s.m, nt);
      std::fill(f.rwork.begin(), f.rwork.end(), std::numeric_limits<double>::quiet_NaN());
      std::fill(f.an.iw.begin() + f.an.iw[iw::FREE2 - 1] - 1, f.an.iw.end(), -123456789);
      ASSERT_EQ(factorise(f, s), 0) << cases()[c].name << " " << nt;
      EXPECT_EQ(0, std::memcmp(clean.rwork.data(), f.rwork.data(), clean.an.nnzl * sizeof(double)))
          << cases()[c].name << " with " << nt << " threads";
      EXPECT_LE(residual(s, solve(f, s)), cases()[c].tol);
    }
}

// The kernels of every instruction set the processor has (KOVRAN_SOLVER_ISA selects one
// for a run) give the factor of the baseline set word for word, for 1 and 8 threads.
TEST(NumericFactorisation, EveryInstructionSetGivesTheSameFactor) {
  omp_set_dynamic(0);
  const lk::KernelIsa start = lk::kernelIsa();
  for (int32_t c : {0, 1})
    for (int32_t nt : {1, 8}) {
      const System& s = cases()[c].sys;
      ASSERT_TRUE(lk::setKernelIsa(lk::KernelIsa::Baseline));
      Factorised base = analyse(s.m, nt);
      ASSERT_EQ(factorise(base, s), 0);
      for (lk::KernelIsa isa : {lk::KernelIsa::Avx2, lk::KernelIsa::Avx512}) {
        if (!lk::setKernelIsa(isa)) continue;
        Factorised f = analyse(s.m, nt);
        ASSERT_EQ(factorise(f, s), 0);
        EXPECT_EQ(0, std::memcmp(base.rwork.data(), f.rwork.data(), base.an.nnzl * sizeof(double)))
            << cases()[c].name << " set " << (int)isa << " with " << nt << " threads";
      }
    }
  lk::setKernelIsa(start);
}

// The stack length of the analysis is what the factorisation uses, for every thread
// count: every thread's level-0 blocks reach the end of its segment, the highest
// position any block takes (the shared top's included) is STKOVL + STKLEN (the first
// STKOVL positions in the roots' columns at the end of the factor), and the serial stand-in
// (which follows the space waits) takes the same places. The lengths are recorded; they
// are not monotone in the thread count on systems this small, since the level-0 part is
// the sum of the peaks of the subtrees the mapping gives each thread.
TEST(NumericFactorisation, StackLengthIsWhatTheFactorisationUses) {
  omp_set_dynamic(0);
  int32_t nn = 0;
  const auto plate = hexElements(60, 40, 1, nn);
  const std::vector<std::pair<const char*, System>> systems = {
      {"cube", hexSystem(10, 10, 10, 0)},
      {"plate", elementSystem(nn, plate, 3, 0, 13, 3)},
      {"irregular", irregularSystem()}};
  for (const auto& [name, sys] : systems) {
    std::vector<double> x1;
    for (int32_t nt = 1; nt <= 8; ++nt) {
      SCOPED_TRACE(std::string(name) + " with " + std::to_string(nt) + " threads");
      Factorised f = analyse(sys.m, nt);
      ASSERT_EQ(f.rc, 0);
      ASSERT_EQ(factorise(f, sys), 0);
      const lk::FactorStats st = lk::factorStats();
      const Analysis& a = f.an;
      const int32_t stklen = a.word(iw::STKLEN) + a.word(iw::STKOVL);
      EXPECT_EQ(st.stackUsed, stklen);
      if (nt > 1) EXPECT_GT(a.word(iw::STKOVL), 0) << "the stack begins in the roots' columns";
      ASSERT_EQ((int32_t)st.levelZeroUsed.size(), nt);
      for (int32_t t = 1; t < nt; ++t) {
        const int32_t first = a.at(iw::BASE, t), end = a.at(iw::BASE, t + 1);
        EXPECT_EQ(st.levelZeroUsed[t - 1], end > first ? end - 1 : 0) << "thread " << t;
      }
      EXPECT_LE(st.levelZeroUsed[nt - 1], stklen);
      const std::vector<double> x = solve(f, sys);
      if (nt == 1) x1 = x;
      EXPECT_EQ(x, x1);
      if (nt == 4) {
        lk::setGrantLimitForTest(1);
        ASSERT_EQ(factorise(f, sys), 0);
        lk::setGrantLimitForTest(0);
        EXPECT_TRUE(lk::factorStats().serialStandIn);
        EXPECT_EQ(lk::factorStats().stackUsed, stklen);
        EXPECT_EQ(solve(f, sys), x1);
      }
      RecordProperty(std::string(name) + " stack " + std::to_string(nt), stklen);
    }
  }
}

// Where the level-0 blocks that the shared top consumes, left on their segments, would cut
// the space of the shared top into gaps too short for its large blocks, the analysis puts
// them behind the segments in the order the shared top takes them: never more stack words
// than with them on their segments, fewer where it does so (the irregular system at 4
// threads: 188,040 against 215,691), what the factorisation and its serial stand-in use,
// and the same bits.
TEST(NumericFactorisation, KeptBlocksBehindTheSegmentsShortenTheStack) {
  omp_set_dynamic(0);
  const System sys = irregularSystem();
  Factorised one = analyse(sys.m, 1);
  ASSERT_EQ(one.rc, 0);
  ASSERT_EQ(factorise(one, sys), 0);
  const std::vector<double> x1 = solve(one, sys);
  int32_t behind = 0;
  for (int32_t nt = 2; nt <= 8; ++nt) {
    SCOPED_TRACE(std::to_string(nt) + " threads");
    lk::setStackOnSegmentsForTest(true);
    Factorised on = analyse(sys.m, nt);
    lk::setStackOnSegmentsForTest(false);
    ASSERT_EQ(on.rc, 0);
    EXPECT_EQ(on.an.word(iw::STKKEPT), 0);
    Factorised f = analyse(sys.m, nt);
    ASSERT_EQ(f.rc, 0);
    EXPECT_LE(f.an.stklen, on.an.stklen);
    ASSERT_EQ(factorise(f, sys), 0);
    EXPECT_EQ(lk::factorStats().stackUsed, f.an.stklen + f.an.word(iw::STKOVL));
    EXPECT_EQ(0, std::memcmp(one.rwork.data(), f.rwork.data(), one.an.nnzl * sizeof(double)));
    EXPECT_EQ(solve(f, sys), x1);
    if (f.an.word(iw::STKKEPT) > 0) {
      ++behind;
      EXPECT_LT(f.an.stklen, on.an.stklen);
      // The serial stand-in of a short team takes the same places.
      lk::setGrantLimitForTest(1);
      ASSERT_EQ(factorise(f, sys), 0);
      lk::setGrantLimitForTest(0);
      EXPECT_TRUE(lk::factorStats().serialStandIn);
      EXPECT_EQ(lk::factorStats().stackUsed, f.an.stklen + f.an.word(iw::STKOVL));
      EXPECT_EQ(solve(f, sys), x1);
    }
    RecordProperty("stack " + std::to_string(nt) + " threads, on segments / chosen",
                   std::to_string(on.an.stklen) + " / " + std::to_string(f.an.stklen));
  }
  EXPECT_GE(behind, 1);
  RecordProperty("stack 1 thread", one.an.stklen);
}

// A quasi-definite system whose multipliers couple as strongly as the stiffness and
// have a small diagonal (-1e-3 of the mean): the nested dissection puts every
// multiplier (a leaf of the graph) before its unknown, whose pivot then grows by about
// coupling^2 / diagonal. With the multiplier equations named, the analysis orders them
// behind their unknowns: every thread count gives the same small residual.
TEST(NumericFactorisation, MultipliersBehindTheirUnknownsKeepTheResidualSmall) {
  omp_set_dynamic(0);
  const int32_t mult = 80;
  System s = hexSystem(9, 9, 9, mult);
  const int32_t neq = s.m.n - mult;
  double mean = 0;
  for (int32_t i = 1; i <= neq; ++i) mean += s.at(i, i) / neq;
  std::vector<int32_t> tied(mult + 1, 0);
  for (int32_t i = 1; i <= neq; ++i)
    for (int32_t k = s.m.ia[i - 1] + 1; k < s.m.ia[i]; ++k)
      if (s.m.ja[k - 1] > neq) {
        s.a[k - 1] = mean;
        tied[s.m.ja[k - 1] - neq] = i;
      }
  for (int32_t m = 1; m <= mult; ++m) s.at(neq + m, neq + m) = -1e-3 * mean;
  const double unordered = residual(s, solveWith(s, 1));
  lk::setMultiplierStart(neq + 1);
  Factorised f = analyse(s.m, 1);
  for (int32_t m = 1; m <= mult; ++m)
    EXPECT_GT(f.an.at(iw::INVP, neq + m), f.an.at(iw::INVP, tied[m])) << "multiplier " << m;
  const std::vector<double> x1 = solveWith(s, 1);
  EXPECT_LE(residual(s, x1), 2e-16);
  EXPECT_LT(residual(s, x1), unordered);
  for (int32_t nt : {3, 8}) EXPECT_EQ(solveWith(s, nt), x1) << nt << " threads";
  lk::setMultiplierStart(0);
  char text[32];
  std::snprintf(text, sizeof text, "%.2e", unordered);
  RecordProperty("residual without the order", text);
}

TEST(NumericFactorisation, LengthChecksOfTheWorkArrays) {
  const System& s = cases()[2].sys;
  Factorised f = analyse(s.m, 2);
  // IWORK one word short.
  int32_t* w = f.an.iw.data();
  const int64_t need = (int64_t)w[iw::FREE2 - 1] + w[iw::NSUP - 1] + w[iw::STKLEN - 1] +
                       s.m.nnz() + 2 * (int64_t)w[iw::MAXPIV - 1] + 2 * (int64_t)w[iw::MAXROW - 1];
  w[iw::FREE - 1] = w[iw::FREE2 - 1];
  EXPECT_EQ(lk::lkfdrv(1, f.rwork.data(), (int64_t)f.rwork.size(), w, need - 1, s.m.ia.data(),
                       s.m.n, s.m.ja.data(), s.a.data(), s.m.nnz()),
            lk::code::ShortPhase3);
  EXPECT_EQ(w[iw::NEED - 1], need);
  // RWORK shorter than factor, stack and scratch: refused, nothing written behind it.
  const int64_t needR = s.m.n + (int64_t)w[iw::NOFF - 1] + w[iw::STKLEN - 1] +
                        2 * ((int64_t)w[iw::MAXFRONT - 1] + w[iw::MAXNPIV - 1]);
  std::vector<double> shortR(needR + 1, 7.0);
  EXPECT_EQ(lk::lkfdrv(1, shortR.data(), needR - 1, w, f.liw(), s.m.ia.data(), s.m.n,
                       s.m.ja.data(), s.a.data(), s.m.nnz()),
            lk::code::ShortReal);
  EXPECT_EQ(w[iw::NEED - 1], needR);
  EXPECT_EQ(shortR[needR - 1], 7.0);
  std::string first, second;
  lkerrbLines(w, f.liw(), lk::code::ShortReal, needR - 1, first, second);
  EXPECT_EQ(first, " FATALER FEHLER  IN PHASE 3 NUM. FAKTORISIERUNG");
  EXPECT_NE(second.find("REAL-HILFSFELD"), std::string::npos);
  // The exact length passes.
  ASSERT_EQ(factorise(f, s), 0);
  // The solution: one word short gives -50001 and the length that passes.
  const int64_t needS = (int64_t)w[iw::FREE - 1] + s.m.n + w[iw::MAXPIV - 1];
  std::vector<double> x(s.b), work(s.m.n);
  EXPECT_EQ(lk::KMPKTS(f.rwork.data(), 0, w, needS - 1, work.data(), 0, x.data(), s.m.n),
            lk::code::ShortSolve);
  EXPECT_EQ(w[iw::NEED - 1], needS);
  EXPECT_EQ(w[iw::MAXNEED - 1], needS);
  EXPECT_EQ(x, s.b) << "nothing solved";
  EXPECT_EQ(lk::KMPKTS(f.rwork.data(), 0, w, needS, work.data(), 0, x.data(), s.m.n), 0);
  EXPECT_LE(residual(s, x), 1e-12);
}

// A matrix entry outside the structure of the analysis has no place: -40002.
TEST(NumericFactorisation, EntryWithoutPlaceIsRefused) {
  System s = cases()[2].sys;
  Factorised f = analyse(s.m, 2);
  System other = cases()[3].sys;  // more equations and entries than analysed
  UpperCsr m = s.m;
  // Column of the last entry of row 1 moved to an unknown far away.
  m.ja[m.ia[1] - 2] = s.m.n;
  std::sort(m.ja.begin() + m.ia[0], m.ja.begin() + m.ia[1] - 1);
  int32_t* w = f.an.iw.data();
  w[iw::FREE - 1] = w[iw::FREE2 - 1];
  const int32_t rc = lk::lkfdrv(1, f.rwork.data(), (int64_t)f.rwork.size(), w, f.liw(),
                                m.ia.data(), m.n, m.ja.data(), s.a.data(), m.nnz());
  EXPECT_EQ(rc, lk::code::NoPlace);
  EXPECT_EQ(w[iw::EMAPOK - 1] & 1, 0) << "the map stays invalid";
  (void)other;
}

// A small system for race checks (run under ThreadSanitizer, see bench/README.md): every
// level, teams and split blocks with 4 and 8 threads, the same factor as 1 thread.
TEST(NumericFactorisation, SmallSystemForRaceChecks) {
  omp_set_dynamic(0);
  const System s = hexSystem(6, 6, 6, 12, 17);
  Factorised f1 = analyse(s.m, 1);
  ASSERT_EQ(factorise(f1, s), 0);
  int64_t teams = 0;
  for (int32_t nt : {4, 8}) {
    Factorised f = analyse(s.m, nt);
    for (int rep = 0; rep < 4; ++rep) {
      ASSERT_EQ(factorise(f, s), 0);
      teams += lk::factorStats().teamJobs;
      ASSERT_EQ(0, std::memcmp(f1.rwork.data(), f.rwork.data(), f1.an.nnzl * sizeof(double)))
          << nt << " threads, run " << rep;
    }
  }
  EXPECT_GT(teams, 0);
}

// A done list one entry shorter than a thread of levels 1 and 2 needs: -40004, every thread
// leaves, and through KMPKTF with IDO = 3 the box and the error stop (status 6).
TEST(NumericFactorisation, FullDoneListIsAnErrorWithItsBox) {
  omp_set_dynamic(0);
  lk::setPivotReport([](int32_t, double) {});
  const System& s = cases()[0].sys;
  int tried = 0;
  for (int32_t nt : {2, 4, 8}) {
    Factorised f = analyse(s.m, nt);
    const Analysis& a = f.an;
    // Entries a thread publishes in one level: its supernodes with a parent on another thread.
    int32_t most = 0;
    for (int32_t level = 1; level <= 2; ++level)
      for (int32_t t = 1; t <= nt; ++t) {
        int32_t n = 0;
        for (int32_t k = a.at(iw::PTRS, level * nt + t); k < a.at(iw::PTRS, level * nt + t + 1); ++k) {
          const int32_t sn = std::abs(a.at(iw::LISTS, k));
          if (a.at(iw::OWNER, sn) < 0 && a.at(iw::PARENT, sn) != 0) ++n;
        }
        most = std::max(most, n);
      }
    if (most < 2) continue;
    ++tried;
    lk::setDoneListLimitForTest(most - 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(factorise(f, s), lk::code::DoneListFull) << nt << " threads";
    testing::internal::GetCapturedStdout();
    lk::setDoneListLimitForTest(most);
    EXPECT_EQ(factorise(f, s), 0) << nt << " threads, list just long enough";

    lk::setDoneListLimitForTest(most - 1);
    f.an.iw[iw::PHASE - 1] = 2;
    f.an.iw[iw::FREE - 1] = f.an.iw[iw::FREE2 - 1];  // the entry map where it was built
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int32_t ierr = 0;
    const int st = stopStatusOf([&] {
      KMPKTF3(s.m.ia.data(), s.m.ja.data(), s.a.data(), f.an.iw.data(), f.liw(), f.rwork.data(),
              (int64_t)f.rwork.size(), 96, ierr, 1);
    });
    const std::string box = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(st, 6);
    EXPECT_NE(box.find("-40004"), std::string::npos) << box;
    EXPECT_NE(box.find("      FATALER FEHLER  IN PHASE 3 NUM. FAKTORISIERUNG"), std::string::npos) << box;
    EXPECT_NE(box.find("        DIE LISTE DER FERTIGEN SUPERKNOTEN EINES THREADS IST VOLL"),
              std::string::npos) << box;
    lk::setDoneListLimitForTest(0);
  }
  lk::setPivotReport(nullptr);
  EXPECT_GT(tried, 0) << "no mapping publishes two entries from one thread";
}

// Many threads on small trees: the work arrays sized by the frame's rules hold what
// phases 2 and 3 ask for, and the factor is the one thread's, bit for bit.
TEST(NumericFactorisation, WorkArraysHoldWhatManyThreadsAskFor) {
  omp_set_dynamic(0);
  int32_t nn = 0;
  auto plate = hexElements(12, 10, 1, nn);
  const Case small[] = {{"hex SPD", hexSystem(5, 5, 5, 0), 1e-12},
                        {"hex quasi-definite", hexSystem(4, 4, 4, 20), 1e-10},
                        {"thin plate", elementSystem(nn, plate, 3, 0, 13, 3), 1e-12}};
  for (const Case& c : small) {
    const std::vector<double> x1 = solveWith(c.sys, 1);
    for (int32_t nt : {33, 64, 128}) {
      Factorised f = analyse(c.sys.m, nt);
      ASSERT_EQ(f.rc, 0) << c.name << " " << nt;
      ASSERT_EQ(factorise(f, c.sys), 0) << c.name << " " << nt << " threads, IWORK " << f.liw() << " of "
                                        << f.an.word(iw::NEED);
      EXPECT_LE(f.an.word(iw::MAXNEED), f.liw());
      int32_t rc = -1;
      const std::vector<double> x = solve(f, c.sys, &rc);
      ASSERT_EQ(rc, 0);
      EXPECT_EQ(x, x1) << c.name << " with " << nt << " threads";
    }
  }
}
