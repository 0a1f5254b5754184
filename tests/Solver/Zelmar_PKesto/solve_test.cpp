// Forward and backward solution against a dense reference: dense matrices of orders
// 1 to 20 (one supernode with 8, 9, 15 columns: leading groups of 0, 1, 7 columns), an
// arrowhead with rows below a dense block, a diagonal matrix.
#include "Solver/Zelmar_PKesto/solve.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "Solver/Zelmar_PKesto/fe_systems.h"
#include "Solver/Zelmar_PKesto/supernode_kernels.h"
#include "SystemArrays/solver_memory.h"

using namespace kovran;
using namespace kovran::test;

namespace {

// Dense solution by Gaussian elimination with partial pivoting.
std::vector<double> denseSolve(const System& s) {
  const int32_t n = s.m.n;
  std::vector<double> a((size_t)n * n, 0.0), b(s.b);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k) {
      const int32_t j = s.m.ja[k - 1];
      a[(i - 1) * n + j - 1] = a[(j - 1) * n + i - 1] = s.a[k - 1];
    }
  for (int32_t c = 0; c < n; ++c) {
    int32_t p = c;
    for (int32_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
    for (int32_t k = 0; k < n; ++k) std::swap(a[c * n + k], a[p * n + k]);
    std::swap(b[c], b[p]);
    for (int32_t r = c + 1; r < n; ++r) {
      const double f = a[r * n + c] / a[c * n + c];
      for (int32_t k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
      b[r] -= f * b[c];
    }
  }
  for (int32_t c = n - 1; c >= 0; --c) {
    for (int32_t k = c + 1; k < n; ++k) b[c] -= a[c * n + k] * b[k];
    b[c] /= a[c * n + c];
  }
  return b;
}

// Random symmetric matrix on the given rows (upper), indefinite when `shift` < 0.
System randomSystem(std::vector<std::vector<int32_t>> rows, double shift, uint32_t seed) {
  System s;
  s.m = fromRows(std::move(rows));
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  s.a.resize(s.m.ja.size());
  for (int32_t i = 1; i <= s.m.n; ++i)
    for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k)
      s.a[k - 1] = s.m.ja[k - 1] == i ? shift * (s.m.n + 2.0) + u(g) * 0.1 : u(g);
  s.b.resize(s.m.n);
  for (double& v : s.b) v = u(g);
  return s;
}

std::vector<std::vector<int32_t>> dense(int32_t n) {
  std::vector<std::vector<int32_t>> r(n);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = i + 1; j <= n; ++j) r[i - 1].push_back(j);
  return r;
}

void expectAgrees(const System& s, int32_t nt, const char* what) {
  Factorised f = analyse(s.m, nt);
  ASSERT_EQ(f.rc, 0) << what;
  ASSERT_EQ(factorise(f, s), 0) << what;
  int32_t rc = -1;
  const auto x = solve(f, s, &rc);
  ASSERT_EQ(rc, 0);
  const auto ref = denseSolve(s);
  double xm = 0, dm = 0;
  for (int32_t i = 0; i < s.m.n; ++i) {
    xm = std::max(xm, std::fabs(ref[i]));
    dm = std::max(dm, std::fabs(ref[i] - x[i]));
  }
  EXPECT_LE(dm, 1e-11 * std::max(1.0, xm)) << what << " n=" << s.m.n << " nt=" << nt;
}

}  // namespace

TEST(Solve, DenseMatricesOfOrdersOneToTwenty) {
  omp_set_dynamic(0);
  for (int32_t n = 1; n <= 20; ++n)
    for (double shift : {1.0, -1.0})
      for (int32_t nt : {1, 3})
        expectAgrees(randomSystem(dense(n), shift, 11 + n), nt, shift > 0 ? "SPD" : "indefinite");
}

TEST(Solve, ArrowheadWithRowsBelowTheDenseBlock) {
  omp_set_dynamic(0);
  for (int32_t k : {8, 9, 15, 16, 17}) {
    // k coupled unknowns, each also coupled to 5 later unknowns, plus a chain.
    const int32_t n = k + 12;
    std::vector<std::vector<int32_t>> r(n);
    for (int32_t i = 1; i <= k; ++i) {
      for (int32_t j = i + 1; j <= k; ++j) r[i - 1].push_back(j);
      for (int32_t j = k + 1; j <= k + 5; ++j) r[i - 1].push_back(j);
    }
    for (int32_t i = k + 1; i < n; ++i) r[i - 1].push_back(i + 1);
    for (int32_t nt : {1, 2, 4}) expectAgrees(randomSystem(r, 1.0, 5 + k), nt, "arrowhead");
  }
}

TEST(Solve, DiagonalMatrix) {
  System s = randomSystem(std::vector<std::vector<int32_t>>(30), 1.0, 3);
  for (int32_t nt : {1, 4}) {
    Factorised f = analyse(s.m, nt);
    ASSERT_EQ(factorise(f, s), 0);
    const auto x = solve(f, s);
    for (int32_t i = 0; i < 30; ++i) EXPECT_DOUBLE_EQ(x[i], s.b[i] / s.a[s.m.ia[i] - 1]);
  }
}

// The forward and backward passes of every instruction set the processor has give the
// solution of the baseline set bit for bit (one factor, solved once per set), also with the
// supernodes on the team (their steps in the set of the passes).
TEST(Solve, EveryInstructionSetGivesTheSameSolution) {
  omp_set_dynamic(0);
  const lk::KernelIsa start = lk::kernelIsa();
  const int64_t oldTeam = lk::setTeamNodeWords(std::numeric_limits<int64_t>::max());
  int32_t nn = 0;
  const auto plate = hexElements(20, 16, 1, nn);
  for (const System& s : {hexSystem(7, 6, 5, 9), elementSystem(nn, plate, 3, 7, 11, 2)})
    for (int32_t nt : {1, 4}) {
      Factorised f = analyse(s.m, nt);
      ASSERT_EQ(factorise(f, s), 0);
      ASSERT_TRUE(lk::setKernelIsa(lk::KernelIsa::Baseline));
      lk::setTeamNodeWords(std::numeric_limits<int64_t>::max());
      const std::vector<double> base = solve(f, s);
      EXPECT_LE(residual(s, base), 1e-10);
      for (int64_t team : {std::numeric_limits<int64_t>::max(), int64_t(2000)})
        for (lk::KernelIsa isa : {lk::KernelIsa::Baseline, lk::KernelIsa::Avx2, lk::KernelIsa::Avx512}) {
          if (!lk::setKernelIsa(isa)) continue;
          lk::setTeamNodeWords(team, 7, 1);
          const std::vector<double> x = solve(f, s);
          EXPECT_EQ(0, std::memcmp(base.data(), x.data(), base.size() * sizeof(double)))
              << "set " << (int)isa << " with " << nt << " threads, team from " << team << " words";
        }
    }
  lk::setTeamNodeWords(oldTeam);
  lk::setKernelIsa(start);
}

// Both passes on several threads (the forward pass: disjoint subtrees at once, each keeping
// its updates of the rows above it, then the rest; the backward pass: the top, then the
// subtrees) give the solution of the serial passes bit for bit.
TEST(Solve, BothPassesOnSeveralThreadsGiveTheSerialBits) {
  omp_set_dynamic(0);
  int32_t nn = 0, nw = 0;
  const auto plate = hexElements(24, 18, 1, nn);
  const auto sheet = hexElements(60, 50, 1, nw);  // little of it kept by the forward pass
  for (const System& s : {hexSystem(9, 8, 7, 5), elementSystem(nn, plate, 3, 7, 11, 2),
                          elementSystem(nw, sheet, 3, 0, 0, 3)})
    for (int32_t nt : {2, 3, 8}) {
      Factorised f = analyse(s.m, nt);
      ASSERT_EQ(factorise(f, s), 0);
      const int64_t old = lk::setParallelSolveWords(std::numeric_limits<int64_t>::max());
      const std::vector<double> serial = solve(f, s);
      lk::setParallelSolveWords(0);
      const std::vector<double> x = solve(f, s);
      lk::setParallelSolveWords(old);
      EXPECT_LE(residual(s, x), 1e-10);
      EXPECT_EQ(0, std::memcmp(serial.data(), x.data(), serial.size() * sizeof(double)))
          << nt << " threads";
    }
}

// The subtrees' kept updates: behind the factor in RWORK where they fit (no memory asked,
// the factor's words unchanged), else in a block of the solver's memory; without room
// behind the factor and without memory the forward pass stays on one thread. Every way
// ends with the serial bits.
TEST(Solve, KeptUpdatesBehindTheFactorInABlockOrNoneKeepTheSerialBits) {
  omp_set_dynamic(0);
  int32_t nn = 0;
  const auto plate = hexElements(24, 18, 1, nn);
  const System s = elementSystem(nn, plate, 3, 7, 11, 2);
  Factorised f = analyse(s.m, 4);
  ASSERT_EQ(factorise(f, s), 0);
  const int64_t old = lk::setParallelSolveWords(std::numeric_limits<int64_t>::max());
  const std::vector<double> serial = solve(f, s);
  lk::setParallelSolveWords(0);
  const int64_t nfac = (int64_t)s.m.n + f.an.iw[lk::iw::NOFF - 1];
  const std::vector<double> factor(f.rwork.begin(), f.rwork.begin() + nfac);
  static int asked;
  static bool give;
  const SolverMemory prev = setSolverMemory({[](size_t bytes) -> void* {
                                               ++asked;
                                               return give ? std::malloc(bytes) : nullptr;
                                             },
                                             [](void* p) {
                                               std::free(p);
                                               return true;
                                             }});
  struct Way {
    bool room, give;
    int asked;
  };
  for (const Way way : {Way{true, false, 0}, Way{false, true, 1}, Way{false, false, 1}}) {
    asked = 0;
    give = way.give;
    std::vector<double> x(s.b), work(s.m.n);
    const int64_t lrw = way.room ? (int64_t)f.rwork.size() : nfac;
    ASSERT_EQ(lk::KMPKTS(f.rwork.data(), lrw, f.an.iw.data(), f.liw(), work.data(),
                         (int64_t)work.size(), x.data(), s.m.n),
              0);
    const std::string what = std::string(way.room ? "behind the factor" : way.give ? "in a block" : "none");
    EXPECT_EQ(asked, way.asked) << what;
    EXPECT_EQ(0, std::memcmp(serial.data(), x.data(), serial.size() * sizeof(double))) << what;
    EXPECT_EQ(0, std::memcmp(factor.data(), f.rwork.data(), factor.size() * sizeof(double))) << what;
  }
  setSolverMemory(prev);
  lk::setParallelSolveWords(old);
  // The next factorisation writes its stack anew: the same factor.
  ASSERT_EQ(factorise(f, s), 0);
  EXPECT_EQ(0, std::memcmp(factor.data(), f.rwork.data(), factor.size() * sizeof(double)));
}

// Large supernodes on the team (the triangle in steps of columns, the rows after a step and
// below in pieces as small as they go), alone and with the parallel backward pass, give
// the serial bits.
TEST(Solve, LargeSupernodesOnTheTeamGiveTheSerialBits) {
  omp_set_dynamic(0);
  const int64_t maxWords = std::numeric_limits<int64_t>::max();
  for (const System& s : {hexSystem(9, 8, 7, 5), hexSystem(14, 3, 12, 0)})
    for (int32_t nt : {2, 3}) {
      Factorised f = analyse(s.m, nt);
      ASSERT_EQ(factorise(f, s), 0);
      const int64_t oldSplit = lk::setParallelSolveWords(maxWords);
      const int64_t oldTeam = lk::setTeamNodeWords(maxWords);
      const std::vector<double> serial = solve(f, s);
      for (int64_t split : {maxWords, int64_t(0)})
        for (int32_t step : {7, 256}) {
          lk::setParallelSolveWords(split);
          lk::setTeamNodeWords(3000, step, 1);
          const std::vector<double> x = solve(f, s);
          EXPECT_LE(residual(s, x), 1e-10);
          EXPECT_EQ(0, std::memcmp(serial.data(), x.data(), serial.size() * sizeof(double)))
              << nt << " threads, split " << split << ", steps of " << step << " columns";
        }
      lk::setParallelSolveWords(oldSplit);
      lk::setTeamNodeWords(oldTeam);
    }
}

// The rest of the tree on the team beside the subtrees (every supernode split among the
// threads, or those of 3000 words and more; the triangles in steps of 7 or 256 columns),
// the subtrees' kept updates applied bucket by bucket on the team: the serial bits at 2, 3
// and 8 threads.
TEST(Solve, TheTopOfTheTreeAndTheKeptUpdatesOnTheTeamGiveTheSerialBits) {
  omp_set_dynamic(0);
  const int64_t maxWords = std::numeric_limits<int64_t>::max();
  int32_t nn = 0;
  const auto plate = hexElements(24, 18, 1, nn);
  const System systems[] = {hexSystem(9, 8, 7, 5), elementSystem(nn, plate, 3, 7, 11, 2)};
  for (const System& s : systems)
    for (int32_t nt : {2, 3, 8}) {
      Factorised f = analyse(s.m, nt);
      ASSERT_EQ(factorise(f, s), 0);
      const int64_t oldSplit = lk::setParallelSolveWords(maxWords);
      const int64_t oldTeam = lk::setTeamNodeWords(maxWords);
      const std::vector<double> serial = solve(f, s);
      struct Way {
        int64_t team;
        int32_t step;
      };
      for (const Way way : {Way{0, 7}, Way{0, 256}, Way{3000, 7}}) {
        lk::setParallelSolveWords(0);
        lk::setTeamNodeWords(way.team, way.step, 1);
        const std::vector<double> x = solve(f, s);
        EXPECT_EQ(0, std::memcmp(serial.data(), x.data(), serial.size() * sizeof(double)))
            << nt << " threads, team from " << way.team << " words, steps of " << way.step;
        // It ran as meant: a region of nt threads, subtrees, supernodes on the team, and on the
        // plate kept updates.
        const lk::SolveStats& st = lk::solveStats();
        EXPECT_EQ(st.threads, nt);
        EXPECT_GT(st.subtreeWords, 0);
        EXPECT_GT(st.teamWords, 0);
        if (&s == &systems[1]) EXPECT_GT(st.kept, 0) << nt << " threads";
      }
      lk::setParallelSolveWords(oldSplit);
      lk::setTeamNodeWords(oldTeam);
    }
}

// A solve called by one thread inside a parallel region of the caller stays on that thread
// (no region of its own, no work shared with the caller's team): the serial bits.
TEST(Solve, InsideTheCallersParallelRegionOnOneThread) {
  omp_set_dynamic(0);
  const System s = hexSystem(9, 8, 7, 5);
  Factorised f = analyse(s.m, 4);
  ASSERT_EQ(factorise(f, s), 0);
  const int64_t old = lk::setParallelSolveWords(0);
  const int64_t oldTeam = lk::setTeamNodeWords(0, 7, 1);
  const std::vector<double> ref = solve(f, s);
  std::vector<double> x;
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    x = solve(f, s);
  }
  lk::setParallelSolveWords(old);
  lk::setTeamNodeWords(oldTeam);
  ASSERT_EQ(x.size(), ref.size());
  EXPECT_LE(residual(s, x), 1e-10);
  EXPECT_EQ(0, std::memcmp(ref.data(), x.data(), ref.size() * sizeof(double)));
}
