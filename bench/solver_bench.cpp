// Benchmark of the own sparse solver against CHOLMOD (supernodal) and MUMPS (sequential,
// given the same METIS ordering). Per solver, case and thread count: the analysis split
// (ordering, symbolic analysis, mapping, allocation), the first factorisation of the
// structure (page faults of fresh memory included for every solver), a refactorisation
// of the same structure with new values (what a Newton iteration pays), the solve, the
// relative residual, the process's peak resident memory while the solver ran, and one
// flop count for all (exact column counts of L under the common ordering). CSV.
//
//   bench_solver_bench [options] [file.mtx ...]
//     --cube K[,K...]     3D hexahedral elasticity, K^3 elements, 3 (K+1)^3 unknowns
//     --plate N[,N...]    thin plate of N x N x 1 hexahedra, 6 (N+1)^2 unknowns
//     --shell N[,N...]    shell mesh of N x N quadrilaterals, 6 unknowns per node
//     --irregular K[,K...] K^3 hexahedra graded 1:100 along x, an eighth removed at
//                         random, shuffled node numbers
//     --mult M            multiplier rows per generated system (quasi-definite), default 0
//     --mdiag R           multiplier diagonal -R times the mean diagonal (default: -0.5)
//     --mcoup C           multiplier coupling C times the mean diagonal (default: 1)
//     --mlast 0|1         name the multiplier equations to the analysis, as the solver
//                         interface does (ordered behind their unknowns), default 1
//     --threads 1,2,4,8   thread counts
//     --reps R            repetitions (median), default 3
//     --solvers own,cholmod,mumps,layer
//     --spd yes|no        Matrix Market files: SPD or not (default: the signs of the own D)
//     --pieces 0          own: no front posts its dense steps in pieces for free threads
//                         (the teams and column ranges of the shared top only)
//     --stacks            own analysis only: stack length and RWORK per case and thread count
//     --mapping           own thread mapping only: per thread the model load after the first
//                         assignment, after idle threads were given work, at the end; the
//                         level-0 flops and supernodes, the flops of the shared top, how every
//                         balancing attempt ended
//     --solves S          own: S solves after each refactorisation, solve_s their median
//                         (default 1)
//     --team-words W[,W...] own: factor words from which a supernode's solve runs on the
//                         team (default the solver's own); with several, the --solves solves
//                         go through them in turn and a line "solve,case,threads,W,median s"
//                         follows for each
//     --team-step S       own: columns per step of such a supernode's triangle (default 256;
//                         give it before --team-words)
//     --levels            own: after each row, one line per level of the tree (0: the threads'
//                         subtrees, 1: the shared top, 2: the roots) with its Gflop, seconds
//                         and rate in the first refactorisation; per solve a line
//                         "solve-phases,threads,team words,region threads,kept updates,s" with the
//                         seconds from its start to the end of the subtrees' forward pass,
//                         the rest's forward pass, the diagonal, the rest's backward pass, all,
//                         then the factor words of the subtrees, of the rest's supernodes on
//                         the team and of those on one thread
//     --fronts N          own: the N largest fronts (by flops) of a one-thread analysis, each
//                         timed on one thread (lkldsq, lkcbup; values of its own, --reps best),
//                         then the rate of all N together
//     --partition         the supernode partition of the own one-thread analysis and of
//                         CHOLMOD's analysis under the same ordering: supernodes, factor
//                         entries and flops (zeros of amalgamation included), then per class
//                         of pivot columns the supernodes, columns, mean rows and Gflop
//     --classes           own, one thread: the refactorisation's seconds per class of pivot
//                         columns, split into extend-add, pivot columns, block (with the
//                         spills) and copy down, with their GFLOP/s (best of --reps)
//     --alternate R       own (and CHOLMOD when named in --solvers): refactorisations of the
//                         same values in turn, R rounds, all in one process; per entry the
//                         median seconds and its ratio to the first entry round by round;
//                         dgemm in --solvers adds OpenBLAS's DGEMM of order 4000 as the
//                         seconds of the case's flops at its rate of that round
//     --sets a,b          with --alternate: the own solver once per kernel set (avx2,
//                         narrow, avx512, baseline), each checked for the first set's bits
//   layer: the vendor-solver layer of the solver interface (its own METPAR ordering,
//   phases 11, 22, 33; library threads set as the interface sets them).
// Matrix Market files: coordinate real symmetric.
// Run the peers with OMP_WAIT_POLICY=passive (idle OpenMP threads of their BLAS slow
// them down several-fold otherwise).
#include <dlfcn.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Solver/Zelmar_PKesto/fe_systems.h"
#include "Solver/Zelmar_PKesto/numeric_factorisation.h"
#include "Solver/Zelmar_PKesto/shared_blocks.h"
#include "Solver/Zelmar_PKesto/solve.h"
#include "Solver/Zelmar_PKesto/symbolic_analysis.h"
#include "Solver/Zelmar_PKesto/tree_mapping.h"
#include "Solver/Zelmar_PKesto/vendor_layer.h"
#include "SystemArrays/solver_memory.h"
#include "datamanagement/kernel_isa.h"
#include "dense_reference.h"
#include "single_front.h"

#ifdef KOVRAN_BENCH_CHOLMOD
#include <cholmod.h>
#endif
#ifdef KOVRAN_BENCH_MUMPS
#include <dmumps_c.h>
#endif

using namespace kovran;
using namespace kovran::lk;
using test::System;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Peak resident memory of the process: reset to the current size, read in MB.
void resetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}
double peakMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0.0;
}

// Elasticity-like system on a mesh: one fixed element matrix G G^T (24 x 28 random) for
// elements of 24 unknowns, scaled per element; every unknown of the first `fixedNodes`
// nodes prescribed (unit rows); optional multiplier rows tied to spread unknowns
// (coupling 1, diagonal -0.5, or -mdiag times the mean diagonal).
double g_mcoup = 0;  // multiplier coupling relative to the mean diagonal (0: 1.0)

// FIXED (when given) names the prescribed nodes instead of the first FIXEDNODES; SCALE
// (when given) the factor of each element instead of the gentle default spread.
System meshSystem(int32_t nn, const std::vector<std::vector<int32_t>>& el, int32_t dpn,
                  int32_t fixedNodes, int32_t mult, double mdiag, const std::vector<int32_t>* fixedList = nullptr,
                  const std::vector<double>* elemScale = nullptr) {
  System s;
  s.m = test::assemble(nn, el, std::vector<int32_t>(nn, dpn), mult);
  s.a.assign(s.m.ja.size(), 0.0);
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> u(-1, 1);
  double ke[24][24];
  {
    double g[24][28];
    for (auto& r : g)
      for (double& v : r) v = u(gen);
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) {
        double v = 0;
        for (int k = 0; k < 28; ++k) v += g[i][k] * g[j][k];
        ke[i][j] = v;
      }
  }
  std::vector<int32_t> eq(24);
  int64_t e = 0;
  for (const auto& nodes : el) {
    const double scale = elemScale ? (*elemScale)[size_t(e++)] : 1.0 + 0.5 * std::sin(0.37 * (double)e++);
    const int q = (int)nodes.size();
    for (int a = 0; a < q; ++a)
      for (int d = 0; d < dpn; ++d) eq[a * dpn + d] = (nodes[a] - 1) * dpn + d + 1;
    for (int x = 0; x < 24; ++x)
      for (int y = 0; y < 24; ++y)
        if (eq[x] <= eq[y]) s.at(eq[x], eq[y]) += scale * ke[x][y];
  }
  const int32_t neq = nn * dpn;
  std::vector<char> fixed(s.m.n + 1, 0);
  std::vector<int32_t> first;
  if (!fixedList)
    for (int32_t k = 1; k <= fixedNodes; ++k) first.push_back(k);
  for (int32_t k : fixedList ? *fixedList : first)
    for (int d = 0; d < dpn; ++d) fixed[(k - 1) * dpn + d + 1] = 1;
  double diagSum = 0;
  for (int32_t i = 1; i <= s.m.n; ++i)
    for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k) {
      const int32_t j = s.m.ja[k - 1];
      if (j > neq) s.a[k - 1] = 1.0;
      if (fixed[i] || fixed[j]) s.a[k - 1] = (i == j) ? 1.0 : 0.0;
      if (i == j && i <= neq) diagSum += s.a[k - 1];
    }
  const double md = mdiag > 0 ? -mdiag * diagSum / neq : -0.5;
  if (g_mcoup > 0)
    for (int32_t i = 1; i <= neq; ++i)
      for (int32_t k = s.m.ia[i - 1] + 1; k < s.m.ia[i]; ++k)
        if (s.m.ja[k - 1] > neq) s.a[k - 1] = g_mcoup * diagSum / neq;
  for (int32_t m = 0; m < mult; ++m) s.at(neq + m + 1, neq + m + 1) = md;
  s.b.resize(s.m.n);
  for (double& v : s.b) v = u(gen);
  return s;
}

System hexahedra(int32_t nx, int32_t ny, int32_t nz, int32_t mult, double mdiag) {
  int32_t nn = 0;
  const auto el = test::hexElements(nx, ny, nz, nn);
  return meshSystem(nn, el, 3, (nx + 1) * (ny + 1), mult, mdiag);
}

// An irregular solid part: K^3 hexahedra whose sizes grow by a factor of 100 along x
// (geometrically), about an eighth of them removed at random (nodes left without an
// element dropped), the nodes numbered in a shuffled order; the element factors follow
// the sizes (stiffness of a solid element grows with its length); the remaining nodes of
// the face z = 0 prescribed.
System irregular(int32_t k, int32_t mult, double mdiag) {
  int32_t nn = 0;
  const auto all = test::hexElements(k, k, k, nn);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::vector<int32_t>> kept;
  std::vector<double> scale;
  for (size_t e = 0; e < all.size(); ++e) {
    // Keep the bottom layer whole so the part stays held.
    const int32_t ez = int32_t(e / (size_t(k) * k));
    if (ez > 0 && u(gen) < 0.125) continue;
    kept.push_back(all[e]);
    const double ex = double(e % size_t(k)) / std::max(1, k - 1);
    scale.push_back(std::pow(100.0, ex) * (0.75 + 0.5 * u(gen)));
  }
  std::vector<int32_t> used(size_t(nn) + 1, 0);
  for (const auto& el : kept)
    for (int32_t n : el) used[size_t(n)] = 1;
  std::vector<int32_t> order;
  for (int32_t n = 1; n <= nn; ++n)
    if (used[size_t(n)]) order.push_back(n);
  std::shuffle(order.begin(), order.end(), gen);
  std::vector<int32_t> number(size_t(nn) + 1, 0);
  for (size_t i = 0; i < order.size(); ++i) number[size_t(order[i])] = int32_t(i) + 1;
  for (auto& el : kept)
    for (int32_t& n : el) n = number[size_t(n)];
  std::vector<int32_t> fixed;
  for (int32_t n = 1; n <= (k + 1) * (k + 1); ++n)
    if (number[size_t(n)] > 0) fixed.push_back(number[size_t(n)]);
  return meshSystem(int32_t(order.size()), kept, 3, 0, mult, mdiag, &fixed, &scale);
}

// N x N four-node shell elements, 6 unknowns per node; the edge y = 0 clamped.
System shell(int32_t nq, int32_t mult, double mdiag) {
  const int32_t nn = (nq + 1) * (nq + 1);
  std::vector<std::vector<int32_t>> el;
  el.reserve((size_t)nq * nq);
  for (int32_t j = 0; j < nq; ++j)
    for (int32_t i = 0; i < nq; ++i) {
      const int32_t a = j * (nq + 1) + i + 1;
      el.push_back({a, a + 1, a + nq + 2, a + nq + 1});
    }
  return meshSystem(nn, el, 6, nq + 1, mult, mdiag);
}

// Matrix Market, coordinate real symmetric, into the upper triangle with the diagonal first.
bool readMatrixMarket(const std::string& path, System& s) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return false;
  std::string lower = line;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  if (lower.find("coordinate") == std::string::npos || lower.find("symmetric") == std::string::npos ||
      (lower.find("real") == std::string::npos && lower.find("integer") == std::string::npos)) {
    std::fprintf(stderr, "%s: not a coordinate real symmetric Matrix Market file\n", path.c_str());
    return false;
  }
  while (std::getline(in, line) && (line.empty() || line[0] == '%')) {
  }
  int64_t nr = 0, nc = 0, nz = 0;
  std::istringstream(line) >> nr >> nc >> nz;
  if (nr != nc || nr <= 0 || nr > 2000000000) return false;
  const int32_t n = (int32_t)nr;
  std::vector<std::map<int32_t, double>> rows(n);
  for (int32_t i = 0; i < n; ++i) rows[i][i + 1] = 0.0;
  for (int64_t k = 0; k < nz; ++k) {
    int64_t i = 0, j = 0;
    double v = 0;
    if (!(in >> i >> j >> v) || i < 1 || j < 1 || i > n || j > n) return false;
    if (i > j) std::swap(i, j);
    rows[i - 1][(int32_t)j] += v;
  }
  s.m.n = n;
  s.m.ia.assign(1, 1);
  for (int32_t i = 0; i < n; ++i) {
    for (auto& [j, v] : rows[i]) {
      s.m.ja.push_back(j);
      s.a.push_back(v);
    }
    s.m.ia.push_back((int32_t)s.m.ja.size() + 1);
  }
  s.b.assign(n, 1.0);
  return true;
}

// The new values of a refactorisation: every value times 2 (exact, and back with 0.5).
void scaleValues(System& s, double f) {
  for (double& v : s.a) v *= f;
}

std::string hex(uint64_t v) {
  char b[20];
  std::snprintf(b, sizeof b, "%016llx", (unsigned long long)v);
  return b;
}

struct Result {
  double order = 0, analysis = 0, symbolic = 0, mapping = 0, alloc = 0;
  double factor = 0, refactor = 0, solve = 0, entries = 0, residual = 0, peak = 0;
  double stack = -1;    // own: update-stack words behind the factor (IWORK(18))
  double inFactor = -1; // own: stack words in the roots' columns of the factor (IWORK(50))
  uint64_t bits = 0;  // own: hash of the factor words of both factorisations and the solution
  bool ok = true;
  std::string levels;  // own with --levels: the refactorisation's time and rate per level
};

bool g_levels = false;  // --levels
int g_solves = 1;       // --solves
std::vector<int64_t> g_teamWords;  // --team-words
int32_t g_teamStep = 256;          // --team-step

// Per level of the last factorisation (IWORK after phase 3): Gflop of its supernodes
// (each once, c^2 + 2c per pivot column), seconds (level 0: the region's start to the
// last thread leaving the barrier behind it, clearing and scatter included; levels 1 and
// 2: to the last thread's end of the level from the end of the one before), the rate,
// and for level 0 when the threads' own subtrees were done (first, last).
std::string levelReport(const std::string& name, int32_t nt, const int32_t* iw) {
  const FactorStats& st = factorStats();
  if (st.levelTimes.size() < 4 * (size_t)nt) return name + "," + std::to_string(nt) + ",serial\n";
  auto array = [&](int k) { return iw + (iw[k - 1] - 1); };
  const int32_t *ptrs = array(iw::PTRS), *lists = array(iw::LISTS), *nfront = array(iw::NFRONT),
                *npiv = array(iw::NPIV);
  double ends[4] = {0, 0, 0, 0}, firstDone = 1e300;
  for (int32_t t = 0; t < nt; ++t) {
    for (int k = 0; k < 4; ++k) ends[k] = std::max(ends[k], st.levelTimes[4 * (size_t)t + k]);
    firstDone = std::min(firstDone, st.levelTimes[4 * (size_t)t]);
  }
  std::string out;
  double prev = 0;
  for (int32_t l = 0; l < 3; ++l) {
    std::map<int32_t, bool> seen;
    double flops = 0;
    for (int32_t t = 0; t < nt; ++t)
      for (int32_t k = ptrs[l * nt + t]; k < ptrs[l * nt + t + 1]; ++k) {
        const int32_t sn = std::abs(lists[k - 1]);
        if (sn == 0 || seen[sn]) continue;
        seen[sn] = true;
        for (int32_t i = 0; i < npiv[sn - 1]; ++i) {
          const double c = nfront[sn - 1] - 1.0 - i;
          flops += c * c + 2 * c;
        }
      }
    const double end = ends[1 + l], sec = end - prev;
    prev = end;
    char b[256];
    const int len = std::snprintf(b, sizeof b, "%s,%d,%d,%.2f,%.4f,%.2f,", name.c_str(), nt, l,
                                  flops * 1e-9, sec, sec > 0 ? flops / sec * 1e-9 : 0.0);
    if (l == 0) std::snprintf(b + len, sizeof b - len, "%.4f-%.4f", firstDone, ends[0]);
    out += b;
    out += '\n';
  }
  return out;
}

// FNV-1a style hash over the 64-bit words of v[0..n) (a word at a time).
uint64_t hashWords(const double* v, int64_t n, uint64_t h = 1469598103934665603ull) {
  for (int64_t i = 0; i < n; ++i) {
    uint64_t w;
    std::memcpy(&w, v + i, sizeof w);
    h = (h ^ w) * 1099511628211ull;
    h ^= h >> 29;
  }
  return h;
}

// Own solver, as the frame drives it: phases 1 and 2 on IWORK, then IWORK grown for
// phase 3 and RWORK allocated (as SDAFL does: values kept, nothing cleared), then phase 3
// on the system's values as often as asked (the entry map is reused after the first).
struct OwnSolver {
  test::Analysis an;
  int64_t n = 0, liw = 0, lrw = 0;
  std::unique_ptr<int32_t[]> iw;
  std::unique_ptr<double, void (*)(double*)> rw{nullptr, [](double* p) { solverRelease(p); }};

  bool analyse(const System& s, int32_t nt) {
    an = test::runAnalysis(s.m, nt);
    if (an.rc != 0) return false;
    n = s.m.n;
    const int64_t liw3 =
        lk::phase3IworkLength(n, an.nsup, an.nlindx, s.m.nnz(), nt, an.maxpiv, an.stklen, an.maxrow,
                              an.word(lk::iw::FREE2));
    liw = std::max<int64_t>(liw3, (int64_t)an.iw.size());
    lrw = lk::realWorkLength(an.nnzl, an.stklen, n, an.maxrow, an.maxpiv2, nt);
    return true;
  }
  // RWORK from the solver's own allocator, as the program takes it.
  void allocate() {
    iw.reset(new int32_t[liw]);
    std::copy(an.iw.begin(), an.iw.end(), iw.get());
    std::vector<int32_t>().swap(an.iw);
    rw.reset(static_cast<double*>(solverAllocate((size_t)lrw * sizeof(double))));
  }
  int32_t factorise(System& s) {
    int32_t* w = iw.get();
    w[lk::iw::PHASE - 1] = 3;
    w[lk::iw::FREE - 1] = w[lk::iw::MAXNEED - 1] = w[lk::iw::FREE2 - 1];
    return lk::lkfdrv(1, rw.get(), lrw, w, liw, s.m.ia.data(), s.m.n, s.m.ja.data(), s.a.data(), s.m.nnz());
  }
  // The factor: N + IWORK(11) words at the start of RWORK.
  uint64_t factorHash(uint64_t h = 1469598103934665603ull) const { return hashWords(rw.get(), n + iw[10], h); }
};

Result runOwn(System& s, int32_t nt, int reps) {
  Result r;
  std::vector<double> tord, tan, tsym, tmap, tal, tf, trf, ts;
  std::vector<double> x;
  resetPeak();
  for (int rep = 0; rep < reps; ++rep) {
    const double t0 = now();
    OwnSolver own;
    if (!own.analyse(s, nt)) {
      r.ok = false;
      return r;
    }
    const double t1 = now();
    own.allocate();
    const double t2 = now();
    const test::Analysis& an = own.an;
    const AnalysisTimes& at = analysisTimes();
    tord.push_back(at.ordering);
    tsym.push_back(at.symbolic);
    tmap.push_back(at.mapping);
    tal.push_back(t2 - t1);
    tan.push_back(t2 - t0 - at.ordering);
    double t3 = now();
    if (own.factorise(s) != 0) {
      r.ok = false;
      return r;
    }
    tf.push_back(now() - t3);
    uint64_t h = own.factorHash();
    scaleValues(s, 2.0);
    t3 = now();
    const int32_t rc = own.factorise(s);
    trf.push_back(now() - t3);
    if (rc == 0 && g_levels && rep == 0) r.levels = levelReport("", nt, own.iw.get());
    if (rc == 0) {
      h = own.factorHash(h);
      std::vector<double> work(s.m.n);
      const size_t ways = std::max<size_t>(1, g_teamWords.size());
      std::vector<std::vector<double>> byWay(ways);
      for (int q = 0; q < g_solves; ++q)
        for (size_t v = 0; v < ways; ++v) {
          if (!g_teamWords.empty()) lk::setTeamNodeWords(g_teamWords[v], g_teamStep);
          x = s.b;
          t3 = now();
          if (lk::KMPKTS(own.rw.get(), own.lrw, own.iw.get(), own.liw, work.data(),
                         (int64_t)work.size(), x.data(), s.m.n) != 0)
            r.ok = false;
          byWay[v].push_back(now() - t3);
          if (g_levels) {
            const lk::SolveStats& st = lk::solveStats();
            std::printf("solve-phases,%d,%lld,%d,%lld,%.4f,%.4f,%.4f,%.4f,%.4f,%lld,%lld,%lld\n",
                        (int)nt, g_teamWords.empty() ? -1LL : (long long)g_teamWords[v],
                        st.threads, (long long)st.kept, st.seconds[0], st.seconds[1],
                        st.seconds[2], st.seconds[3], st.seconds[4], (long long)st.subtreeWords,
                        (long long)st.teamWords, (long long)st.aloneWords);
          }
          ts.push_back(byWay[v].back());
        }
      if (ways > 1)
        for (size_t v = 0; v < ways; ++v)
          std::printf("solve,%d,%lld,%.4f\n", (int)nt, (long long)g_teamWords[v], median(byWay[v]));
      if (rep == 0) {
        r.residual = test::residual(s, x);
        r.bits = hashWords(x.data(), s.m.n, h);
      }
    }
    scaleValues(s, 0.5);
    if (rc != 0) {
      r.ok = false;
      return r;
    }
    r.entries = (double)an.nnzl;
    r.stack = an.stklen;
    r.inFactor = own.iw[lk::iw::STKOVL - 1];
  }
  r.peak = peakMb();
  r.order = median(tord);
  r.analysis = median(tan);
  r.symbolic = median(tsym);
  r.mapping = median(tmap);
  r.alloc = median(tal);
  r.factor = median(tf);
  r.refactor = median(trf);
  r.solve = median(ts);
  return r;
}

// The common ordering (INVP: new position of every equation), its time, and the flops
// of L D L^T from the exact column counts of L in that order: sum over the columns of
// c^2 + 2c, c = entries below the diagonal.
struct Ordering {
  std::vector<int32_t> invp;
  double seconds = 0, flops = 0;
};
Ordering commonOrdering(const System& s) {
  Ordering o;
  test::Analysis a = test::runPhase1(s.m);
  o.seconds = analysisTimes().ordering;
  const int32_t n = s.m.n;
  o.invp.resize(n);
  for (int32_t i = 1; i <= n; ++i) o.invp[i - 1] = a.at(iw::INVP, i);
  std::vector<int32_t> parent(n), count(n);
  lkColumnCounts(n, a.ptr(iw::XADJ), a.ptr(iw::ADJNCY), a.ptr(iw::PERM), a.ptr(iw::INVP),
                 parent.data(), count.data());
  for (int32_t j = 0; j < n; ++j) {
    const double c = count[j] - 1.0;
    o.flops += c * c + 2 * c;
  }
  return o;
}

// SPD when the own L D L^T (1 thread) has a positive D throughout.
bool ownDiagonalPositive(const System& s) {
  test::Factorised f = test::analyse(s.m, 1);
  if (f.rc != 0 || test::factorise(f, s) != 0) return false;
  const test::Analysis& a = f.an;
  for (int32_t sn = 1; sn <= a.word(iw::NSUP); ++sn) {
    const int64_t nf = a.at(iw::NFRONT, sn), np = a.at(iw::NPIV, sn), p = a.at(iw::SNPTR, sn);
    int64_t off = 0;  // column j starts at off within the block and has nf - j entries
    for (int64_t j = 0; j < np; ++j) {
      if (!(f.rwork[p - 1 + off + (nf - j) - 1] > 0.0)) return false;
      off += nf - j;
    }
  }
  return true;
}

void setPeerThreads(int32_t nt) {
  omp_set_num_threads(nt);
  using SetFn = void (*)(int);
  if (auto f = (SetFn)dlsym(RTLD_DEFAULT, "openblas_set_num_threads")) f(nt);
}

#ifdef KOVRAN_BENCH_CHOLMOD
// CHOLMOD's supernodal L L^T of the system's upper triangle (CSC of the lower one) in
// the given order.
struct CholmodSolver {
  cholmod_common c;
  cholmod_sparse* a = nullptr;
  cholmod_factor* l = nullptr;
  explicit CholmodSolver(const System& s) {
    cholmod_start(&c);
    c.nmethods = 1;
    c.method[0].ordering = CHOLMOD_GIVEN;
    c.postorder = 1;
    const int32_t n = s.m.n;
    a = cholmod_allocate_sparse(n, n, s.m.nnz(), 1, 1, -1, CHOLMOD_REAL, &c);
    for (int32_t k = 0; k <= n; ++k) static_cast<int*>(a->p)[k] = s.m.ia[k] - 1;
    for (int64_t k = 0; k < s.m.nnz(); ++k) {
      static_cast<int*>(a->i)[k] = s.m.ja[k] - 1;
      static_cast<double*>(a->x)[k] = s.a[k];
    }
  }
  ~CholmodSolver() {
    if (l) cholmod_free_factor(&l, &c);
    cholmod_free_sparse(&a, &c);
    cholmod_finish(&c);
  }
  CholmodSolver(const CholmodSolver&) = delete;
  CholmodSolver& operator=(const CholmodSolver&) = delete;
  void analyse(const Ordering& ord) {
    std::vector<int> perm(a->nrow);
    for (size_t i = 0; i < perm.size(); ++i) perm[ord.invp[i] - 1] = (int)i;
    l = cholmod_analyze_p(a, perm.data(), nullptr, 0, &c);
  }
  bool factorise() {
    cholmod_factorize(a, l, &c);
    return c.status == CHOLMOD_OK;
  }
};

Result runCholmod(System& s, const Ordering& ord, int32_t nt, int reps) {
  Result r;
  setPeerThreads(nt);
  std::vector<double> ta, tf, trf, ts, x;
  const int32_t n = s.m.n;
  resetPeak();
  for (int rep = 0; rep < reps && r.ok; ++rep) {
    CholmodSolver ch(s);
    cholmod_common& c = ch.c;
    cholmod_sparse* a = ch.a;
    cholmod_dense* b = cholmod_allocate_dense(n, 1, n, CHOLMOD_REAL, &c);
    std::copy(s.b.begin(), s.b.end(), static_cast<double*>(b->x));
    double t0 = now();
    ch.analyse(ord);
    cholmod_factor* l = ch.l;
    ta.push_back(now() - t0);
    t0 = now();
    r.ok = ch.factorise();
    tf.push_back(now() - t0);
    double* ax = static_cast<double*>(a->x);
    for (int64_t k = 0; k < s.m.nnz(); ++k) ax[k] *= 2.0;
    scaleValues(s, 2.0);
    if (r.ok) {
      t0 = now();
      r.ok = ch.factorise();
      trf.push_back(now() - t0);
    }
    if (r.ok) {
      t0 = now();
      cholmod_dense* xs = cholmod_solve(CHOLMOD_A, l, b, &c);
      ts.push_back(now() - t0);
      x.assign(static_cast<double*>(xs->x), static_cast<double*>(xs->x) + n);
      if (rep == 0) r.residual = test::residual(s, x);
      cholmod_free_dense(&xs, &c);
    }
    scaleValues(s, 0.5);
    r.entries = c.lnz;
    cholmod_free_dense(&b, &c);
  }
  r.peak = peakMb();
  r.order = ord.seconds;
  r.analysis = median(ta);
  r.factor = median(tf);
  r.refactor = median(trf);
  r.solve = median(ts);
  return r;
}
#endif

#ifdef KOVRAN_BENCH_MUMPS
Result runMumps(System& s, const Ordering& ord, bool spd, int32_t nt, int reps) {
  Result r;
  setPeerThreads(nt);
  std::vector<double> ta, tf, trf, ts, x;
  const int32_t n = s.m.n;
  std::vector<int> irn(s.m.nnz()), jcn(s.m.nnz());
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k) {
      irn[k - 1] = i;
      jcn[k - 1] = s.m.ja[k - 1];
    }
  std::vector<int32_t> invp(ord.invp);
  resetPeak();
  for (int rep = 0; rep < reps && r.ok; ++rep) {
    std::vector<double> a(s.a);
    DMUMPS_STRUC_C id;
    std::memset(&id, 0, sizeof id);
    id.comm_fortran = -987654;
    id.par = 1;
    id.sym = spd ? 1 : 2;  // 1: symmetric positive definite, 2: general symmetric
    id.job = -1;
    dmumps_c(&id);
    id.icntl[0] = -1;
    id.icntl[1] = -1;
    id.icntl[2] = -1;
    id.icntl[3] = 0;
    id.icntl[6] = 1;  // the given ordering
    id.n = n;
    id.nnz = s.m.nnz();
    id.irn = irn.data();
    id.jcn = jcn.data();
    id.a = a.data();
    id.perm_in = invp.data();
    double t0 = now();
    id.job = 1;
    dmumps_c(&id);
    ta.push_back(now() - t0);
    if (id.infog[0] < 0) r.ok = false;
    if (r.ok) {
      t0 = now();
      id.job = 2;
      dmumps_c(&id);
      tf.push_back(now() - t0);
      if (id.infog[0] < 0) r.ok = false;
    }
    scaleValues(s, 2.0);
    for (double& v : a) v *= 2.0;
    if (r.ok) {
      t0 = now();
      id.job = 2;
      dmumps_c(&id);
      trf.push_back(now() - t0);
      if (id.infog[0] < 0) r.ok = false;
    }
    if (r.ok) {
      x = s.b;
      id.rhs = x.data();
      t0 = now();
      id.job = 3;
      dmumps_c(&id);
      ts.push_back(now() - t0);
      if (id.infog[0] < 0) r.ok = false;
      if (rep == 0 && r.ok) r.residual = test::residual(s, x);
    }
    scaleValues(s, 0.5);
    r.entries = id.infog[8] >= 0 ? id.infog[8] : -1e6 * id.infog[8];  // INFOG(9): real entries of the factors
    id.job = -2;
    dmumps_c(&id);
  }
  r.peak = peakMb();
  r.order = ord.seconds;
  r.analysis = median(ta);
  r.factor = median(tf);
  r.refactor = median(trf);
  r.solve = median(ts);
  return r;
}
#endif

// The vendor layer exactly as KOMLOS calls it (phase 22 twice: first and new values).
Result runLayer(System& s, int32_t nt, int reps) {
  Result r;
  std::vector<double> ta, tf, trf, ts, x(s.m.n);
  const int32_t n = s.m.n, one = 1, mtype = -2, zero = 0;
  resetPeak();
  for (int rep = 0; rep < reps && r.ok; ++rep) {
    void* pt[64] = {};
    int32_t iparm[64] = {1, 2, nt};
    int32_t perm = 0, error = 0, phase = 11;
    vendor::setVendorThreads(nt);
    auto call = [&](int32_t ph, double* b, double* xx) {
      phase = ph;
      vendor::pardiso(pt, &one, &one, &mtype, &phase, &n, s.a.data(), s.m.ia.data(), s.m.ja.data(),
                      &perm, &one, iparm, &zero, b, xx, &error);
      if (error != 0) r.ok = false;
    };
    double t0 = now();
    call(11, nullptr, nullptr);
    ta.push_back(now() - t0);
    t0 = now();
    call(22, nullptr, nullptr);
    tf.push_back(now() - t0);
    scaleValues(s, 2.0);
    t0 = now();
    call(22, nullptr, nullptr);
    trf.push_back(now() - t0);
    std::vector<double> b(s.b);
    t0 = now();
    call(33, b.data(), x.data());
    ts.push_back(now() - t0);
    if (rep == 0 && r.ok) r.residual = test::residual(s, x);
    scaleValues(s, 0.5);
    r.entries = iparm[17];
    call(-1, nullptr, nullptr);
  }
  r.peak = peakMb();
  r.analysis = median(ta);
  r.factor = median(tf);
  r.refactor = median(trf);
  r.solve = median(ts);
  return r;
}

std::vector<int32_t> intList(const char* s) {
  std::vector<int32_t> v;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) v.push_back(std::atoi(item.c_str()));
  return v;
}

}  // namespace

// The own thread mapping of one system for every thread count: the tree of a one-thread
// analysis, mapped again with the model's record. Loads in model units (the supernode
// weights) and in flops (c^2 + 2c per column, c = entries below the diagonal).
void mappingReport(const std::string& name, const test::UpperCsr& m, const std::vector<int32_t>& threads) {
  static const char* const kEnd[] = {"balanced", "nothing-to-move", "zero-load", "few-left", "kept", "gave-up"};
  const test::Analysis an = test::runAnalysis(m, 1);
  if (an.rc != 0) {
    std::printf("%s: analysis failed\n", name.c_str());
    return;
  }
  const int32_t ns = an.nsup;
  std::vector<int32_t> parent(ns), npiv(ns), nfront(ns);
  std::vector<double> flops(ns);
  for (int32_t s = 1; s <= ns; ++s) {
    parent[s - 1] = an.at(iw::PARENT, s);
    npiv[s - 1] = an.at(iw::NPIV, s);
    nfront[s - 1] = an.at(iw::NFRONT, s);
    for (int32_t i = 0; i < npiv[s - 1]; ++i) {
      const double c = nfront[s - 1] - 1.0 - i;
      flops[s - 1] += c * c + 2 * c;
    }
  }
  std::printf("%s: n %d, %d supernodes\n", name.c_str(), m.n, ns);
  for (int32_t nt : threads) {
    if (nt < 2) continue;
    std::vector<int32_t> firstch(ns), nextsib(ns), depth(ns), post(ns), owner(ns), lists(ns),
        ptrs(3 * nt + 1), dep(2 * nt * nt);
    lktlev(ns, parent.data(), nextsib.data(), firstch.data(), depth.data());
    lkpost(ns, parent.data(), firstch.data(), nextsib.data(), post.data());
    int32_t maxpiv2 = 0, a = 0;
    MappingStats st;
    if (lkmapt(m.n, ns, parent.data(), firstch.data(), nextsib.data(), post.data(), depth.data(),
               nfront.data(), npiv.data(), owner.data(), lists.data(), ptrs.data(), dep.data(), maxpiv2,
               a, nt, &st) != 0) {
      std::printf("  threads %d: mapping failed\n", nt);
      continue;
    }
    std::vector<double> priv(nt, 0.0);
    std::vector<int32_t> count(nt, 0);
    double shared = 0, roots = 0, total = 0;
    for (int32_t s = 1; s <= ns; ++s) {
      const int32_t t = st.thmark[s - 1];
      total += flops[s - 1];
      if (t > 0) {
        priv[t - 1] += flops[s - 1];
        ++count[t - 1];
      } else if (t < 0) {
        shared += flops[s - 1];
      } else {
        roots += flops[s - 1];
      }
    }
    double level0 = 0, heaviest = 0;
    for (double f : priv) {
      level0 += f;
      heaviest = std::max(heaviest, f);
    }
    auto list = [&](const std::vector<double>& v, double scale, const char* fmt) {
      std::string out;
      char b[32];
      for (size_t t = 0; t < v.size(); ++t) {
        std::snprintf(b, sizeof b, fmt, v[t] * scale);
        if (t) out += ' ';
        out += b;
      }
      return out;
    };
    std::string ends;
    for (BalanceStep e : st.ends) {
      if (!ends.empty()) ends += ' ';
      ends += kEnd[(int)e];
    }
    std::vector<double> cnt(count.begin(), count.end());
    std::printf("  threads %d\n    model load first  %s\n    model load start  %s (%d filled)\n"
                "    model load final  %s\n"
                "    level-0 Gflop     %s\n    level-0 supernodes %s\n"
                "    level 0 %.1f Gflop (heaviest thread %.0f %%), shared top %.1f, roots %.1f, of %.1f\n"
                "    balancing: %s; %d moves%s\n",
                nt, list(st.firstLoad, 1e-9, "%.3g").c_str(), list(st.startLoad, 1e-9, "%.3g").c_str(),
                st.filled, list(st.finalLoad, 1e-9, "%.3g").c_str(),
                list(priv, 1e-9, "%.1f").c_str(), list(cnt, 1, "%.0f").c_str(), level0 * 1e-9,
                level0 > 0 ? 100 * heaviest / level0 : 0.0, shared * 1e-9, roots * 1e-9, total * 1e-9,
                ends.c_str(), st.moves, st.fellBack ? ", fell back to the first assignment" : "");
    std::fflush(stdout);
  }
}

// Refactorisations of one system in turn, all kept alive in one process: the own solver
// once per kernel set of SETS ("avx2", "narrow" for the AVX2 set on 128-bit units,
// "avx512", "baseline"; empty: the program's set) and CHOLMOD, ROUNDS rounds, the order
// turned by one each round. A host whose speed drifts over minutes moves every entry of a
// round alike, so the per-round ratios to the first entry resolve what separate runs do
// not. One line per entry: median seconds, median and range of its ratio, GFLOP/s of the
// median; the own sets must give the factor's bits of the first, else the line says so.
void alternateReport(const std::string& name, System& s, const Ordering& ord, int32_t nt, int32_t rounds,
                     const std::vector<std::string>& sets, bool withCholmod, bool withDgemm) {
  struct Entry {
    std::string label;
    std::function<double()> refactor;
    std::vector<double> seconds;
    bool sameBits = true;
  };
  std::vector<Entry> entries;
  // Own: analysis, RWORK and the first factorisation once.
  OwnSolver own;
  if (!own.analyse(s, nt)) {
    std::printf("alternate,%s,%d,analysis failed\n", name.c_str(), nt);
    return;
  }
  own.allocate();
  if (own.factorise(s) != 0) {
    std::printf("alternate,%s,%d,own factorisation failed\n", name.c_str(), nt);
    return;
  }
  const KernelIsa isa0 = kernelIsa();
  const bool narrow0 = kernelNarrowUnits();
  uint64_t bits0 = 0;
  bool haveBits = false;
  for (const std::string& set : sets.empty() ? std::vector<std::string>{""} : sets) {
    // "narrow": the AVX2 set on 128-bit units; else a name of KOVRAN_SOLVER_ISA.
    const bool narrow = set.empty() ? narrow0 : set == "narrow";
    const std::optional<KernelIsa> named = narrow && !set.empty() ? KernelIsa::Avx2 : kernelIsaNamed(set);
    if (!set.empty() && !named) {
      std::printf("alternate,%s,%d,unknown kernel set %s\n", name.c_str(), nt, set.c_str());
      continue;
    }
    const KernelIsa isa = set.empty() ? isa0 : *named;
    if (!kernelIsaSupported(isa)) {
      std::printf("alternate,%s,%d,kernel set %s not on this host\n", name.c_str(), nt, set.c_str());
      continue;
    }
    entries.push_back({"own" + (set.empty() ? std::string() : ":" + set), {}, {}, true});
    entries.back().refactor = [&, isa, narrow, idx = entries.size() - 1]() {
      setKernelIsa(isa);
      setKernelNarrowUnits(narrow);
      const double t0 = now();
      const int32_t rc = own.factorise(s);
      const double t = now() - t0;
      setKernelIsa(isa0);
      setKernelNarrowUnits(narrow0);
      const uint64_t h = own.factorHash();
      if (rc != 0) entries[idx].sameBits = false;
      if (!haveBits) bits0 = h, haveBits = true;
      else if (h != bits0) entries[idx].sameBits = false;
      return t;
    };
  }
#ifdef KOVRAN_BENCH_CHOLMOD
  std::unique_ptr<CholmodSolver> ch;
  if (withCholmod) {
    setPeerThreads(nt);
    ch = std::make_unique<CholmodSolver>(s);
    ch->analyse(ord);
    if (ch->factorise())
      entries.push_back({"cholmod",
                         [&, idx = entries.size()]() {
                           setPeerThreads(nt);
                           const double t0 = now();
                           if (!ch->factorise()) entries[idx].sameBits = false;  // failed
                           return now() - t0;
                         },
                         {}, true});
  }
#else
  (void)withCholmod;
#endif
  // OpenBLAS's DGEMM of order 4000 on nt threads, as the seconds the case's flops would
  // take at its rate: its ratio to the own entry is the own rate's share of the dense rate.
  std::unique_ptr<bench::DenseReference> dense;
  if (withDgemm) {
    dense = std::make_unique<bench::DenseReference>(4000);
    if (dense->available())
      entries.push_back({"dgemm4000",
                         [&]() {
                           setPeerThreads(nt);
                           return dense->seconds(nt) * ord.flops / dense->flops();
                         },
                         {}, true});
    else
      std::printf("alternate,%s,%d,no cblas_dgemm linked\n", name.c_str(), nt);
  }
  const size_t m = entries.size();
  for (int32_t r = 0; r < rounds && m > 0; ++r)
    for (size_t k = 0; k < m; ++k) {
      Entry& e = entries[(k + (size_t)r) % m];
      e.seconds.push_back(e.refactor());
    }
  for (const Entry& e : entries) {
    std::vector<double> ratio;
    for (size_t r = 0; r < e.seconds.size(); ++r) ratio.push_back(e.seconds[r] / entries[0].seconds[r]);
    const double med = median(e.seconds);
    std::printf("alternate,%s,%d,%s,%d,%.4f,%.4f,%.4f,%.4f,%.2f,%s\n", name.c_str(), nt, e.label.c_str(),
                (int)e.seconds.size(), med, median(ratio), *std::min_element(ratio.begin(), ratio.end()),
                *std::max_element(ratio.begin(), ratio.end()), med > 0 ? ord.flops / med * 1e-9 : 0.0,
                e.sameBits ? "same bits" : "OTHER BITS");
  }
  std::fflush(stdout);
}

// The count largest fronts (by flops) of a one-thread analysis, each timed on one thread
// with the kernels of the refactorisation (lkldsq, lkcbup) on values of its own: per front
// its order, pivots, Gflop and rates; then the rate of all of them together.
void frontsReport(const std::string& name, const test::UpperCsr& m, int32_t count, int reps) {
  const test::Analysis an = test::runAnalysis(m, 1);
  if (an.rc != 0) {
    std::printf("%s,analysis failed\n", name.c_str());
    return;
  }
  struct Front {
    int32_t sn, n, npiv;
    bench::FrontWork flops;
  };
  std::vector<Front> fronts;
  for (int32_t sn = 1; sn <= an.nsup; ++sn) {
    const int32_t n = an.at(iw::NFRONT, sn), np = an.at(iw::NPIV, sn);
    fronts.push_back({sn, n, np, bench::frontFlops(n, np)});
  }
  auto total = [](const bench::FrontWork& w) { return w.pivots + w.block; };
  std::sort(fronts.begin(), fronts.end(),
            [&](const Front& a, const Front& b) { return total(a.flops) > total(b.flops); });
  fronts.resize(std::min<size_t>(fronts.size(), (size_t)std::max(0, count)));
  double flops = 0, seconds = 0;
  for (size_t k = 0; k < fronts.size(); ++k) {
    const Front& f = fronts[k];
    const bench::FrontWork t = bench::oneThreadFront(f.n, f.npiv, reps);
    const double tb = f.npiv < f.n ? t.block : 0.0;
    flops += total(f.flops);
    seconds += t.pivots + tb;
    std::printf("%s,%zu,%d,%d,%d,%.2f,%.4f,%.4f,%.2f,%.2f,%.2f\n", name.c_str(), k + 1, f.sn, f.n, f.npiv,
                total(f.flops) * 1e-9, t.pivots, tb, f.flops.pivots / t.pivots * 1e-9,
                tb > 0 ? f.flops.block / tb * 1e-9 : 0.0, total(f.flops) / (t.pivots + tb) * 1e-9);
    std::fflush(stdout);
  }
  if (seconds > 0)
    std::printf("%s,all,,,,%.2f,,,,,%.2f\n", name.c_str(), flops * 1e-9, flops / seconds * 1e-9);
}

// Classes of pivot columns of a supernode: 1, 2-3, 4-7, ..., 512-1023, 1024 and more.
constexpr int kClasses = 11;
int columnClass(int64_t cols) {
  int c = 0;
  while (c + 1 < kClasses && (int64_t(1) << (c + 1)) <= cols) ++c;
  return c;
}
std::string classLabel(int c) {
  const int64_t lo = int64_t(1) << c, hi = (int64_t(1) << (c + 1)) - 1;
  if (c + 1 == kClasses) return std::to_string(lo) + "+";
  return lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi);
}

// Supernodes as (columns, rows of the front with the diagonal block).
struct Partition {
  std::vector<int64_t> cols, rows;
  double entries() const {
    double e = 0;
    for (size_t k = 0; k < cols.size(); ++k) e += (double)cols[k] * (2.0 * rows[k] - cols[k] + 1) / 2;
    return e;
  }
};

// Sums over the supernodes of a class of pivot columns (and over all).
struct ClassSum {
  int64_t count = 0, cols = 0, rows = 0;
  double flops = 0, pivotFlops = 0, sec[4] = {0, 0, 0, 0};
};
struct ClassSums {
  std::vector<ClassSum> cl = std::vector<ClassSum>(kClasses);
  ClassSum all;
  // A supernode of np pivot columns in a front of nf rows; sec: its four step times, if any.
  void add(int64_t np, int64_t nf, const double* sec = nullptr) {
    const bench::FrontWork f = bench::frontFlops((int32_t)nf, (int32_t)np);
    for (ClassSum* x : {&cl[columnClass(np)], &all}) {
      ++x->count;
      x->cols += np;
      x->rows += nf;
      x->flops += f.pivots + f.block;
      x->pivotFlops += f.pivots;
      if (sec != nullptr)
        for (int i = 0; i < 4; ++i) x->sec[i] += sec[i];
    }
  }
};

void partitionReport(const std::string& name, const char* who, const Partition& p) {
  ClassSums sums;
  for (size_t k = 0; k < p.cols.size(); ++k) sums.add(p.cols[k], p.rows[k]);
  const std::vector<ClassSum>& cl = sums.cl;
  const ClassSum& all = sums.all;
  std::printf("partition,%s,%s,all,%lld,%lld,%.1f,%.0f,%.4g\n", name.c_str(), who, (long long)all.count,
              (long long)all.cols, all.count ? (double)all.rows / all.count : 0.0, p.entries(), all.flops * 1e-9);
  for (int c = 0; c < kClasses; ++c)
    if (cl[c].count > 0)
      std::printf("partition,%s,%s,%s,%lld,%lld,%.1f,,%.4g\n", name.c_str(), who, classLabel(c).c_str(),
                  (long long)cl[c].count, (long long)cl[c].cols, (double)cl[c].rows / cl[c].count,
                  cl[c].flops * 1e-9);
  std::fflush(stdout);
}

void partitionsReport(const std::string& name, System& s, const Ordering& ord, bool withCholmod) {
  const test::Analysis an = test::runAnalysis(s.m, 1);
  if (an.rc != 0) {
    std::printf("partition,%s,own,analysis failed\n", name.c_str());
    return;
  }
  Partition own;
  for (int32_t sn = 1; sn <= an.nsup; ++sn) {
    own.cols.push_back(an.at(iw::NPIV, sn));
    own.rows.push_back(an.at(iw::NFRONT, sn));
  }
  partitionReport(name, "own", own);
#ifdef KOVRAN_BENCH_CHOLMOD
  if (withCholmod) {
    CholmodSolver ch(s);
    ch.analyse(ord);
    if (ch.l == nullptr || !ch.l->is_super) {
      std::printf("partition,%s,cholmod,no supernodal analysis\n", name.c_str());
      return;
    }
    Partition p;
    const auto* super = static_cast<const int*>(ch.l->super);
    const auto* pi = static_cast<const int*>(ch.l->pi);
    for (size_t k = 0; k < ch.l->nsuper; ++k) {
      p.cols.push_back(super[k + 1] - super[k]);
      p.rows.push_back(pi[k + 1] - pi[k]);
    }
    partitionReport(name, "cholmod", p);
  }
#else
  (void)ord;
  (void)withCholmod;
#endif
}

// The one-thread refactorisation by classes of pivot columns, from the timers of every
// supernode's steps; the best of reps refactorisations (by their sum).
void classesReport(const std::string& name, System& s, int reps) {
  OwnSolver own;
  if (!own.analyse(s, 1)) {
    std::printf("classes,%s,analysis failed\n", name.c_str());
    return;
  }
  own.allocate();
  const int32_t* w = own.iw.get();
  auto word = [&](int k, int32_t i) { return w[w[k - 1] + i - 2]; };
  const int32_t ns = w[iw::NSUP - 1];
  if (own.factorise(s) != 0) {
    std::printf("classes,%s,factorisation failed\n", name.c_str());
    return;
  }
  lk::setFrontTimes(true);
  std::vector<double> best;
  double bestSum = 0, bestWall = 0;
  for (int r = 0; r < reps; ++r) {
    const double t0 = now();
    const int32_t rc = own.factorise(s);
    const double wall = now() - t0;
    if (rc != 0) break;
    const std::vector<double>& t = lk::factorStats().frontSeconds;
    double sum = 0;
    for (double x : t) sum += x;
    if (best.empty() || sum < bestSum) best = t, bestSum = sum, bestWall = wall;
  }
  lk::setFrontTimes(false);
  if (best.empty()) return;
  ClassSums sums;
  for (int32_t sn = 1; sn <= ns; ++sn)
    sums.add(word(iw::NPIV, sn), word(iw::NFRONT, sn), &best[4 * (size_t)(sn - 1)]);
  std::printf("classes,case,columns,supernodes,mean_rows,gflop,pivot_gflop,add_s,pivots_s,block_s,copy_s,all_s,share,"
              "pivot_gflops,block_gflops,gflops\n");
  auto line = [&](const std::string& label, const ClassSum& x) {
    const double t = x.sec[0] + x.sec[1] + x.sec[2] + x.sec[3];
    auto rate = [](double f, double sec) { return sec > 0 ? f / sec * 1e-9 : 0.0; };
    std::printf("classes,%s,%s,%lld,%.1f,%.3f,%.3f,%.4f,%.4f,%.4f,%.4f,%.4f,%.3f,%.2f,%.2f,%.2f\n", name.c_str(),
                label.c_str(), (long long)x.count, x.count ? (double)x.rows / x.count : 0.0, x.flops * 1e-9,
                x.pivotFlops * 1e-9, x.sec[0], x.sec[1], x.sec[2], x.sec[3], t, bestSum > 0 ? t / bestSum : 0.0,
                rate(x.pivotFlops, x.sec[1]), rate(x.flops - x.pivotFlops, x.sec[2]), rate(x.flops, t));
  };
  for (int c = 0; c < kClasses; ++c)
    if (sums.cl[c].count > 0) line(classLabel(c), sums.cl[c]);
  line("all", sums.all);
  std::printf("classes,%s,refactorisation wall %.4f s, timed steps %.4f s\n", name.c_str(), bestWall, bestSum);
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  std::vector<int32_t> cubes, plates, shells, irregulars, threads{1, 2, 4, 8};
  int32_t mult = 0, reps = 3;
  double mdiag = 0;
  bool mlast = true, stacksOnly = false, mappingOnly = false;
  int32_t frontCount = 0, alternateRounds = 0;
  bool partitionOnly = false, classesOnly = false;
  std::vector<std::string> kernelSets;
  std::string solvers = "own,cholmod,mumps,layer", spdOpt;
  std::vector<std::string> files;
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    auto next = [&]() -> const char* { return k + 1 < argc ? argv[++k] : ""; };
    if (a == "--cube") cubes = intList(next());
    else if (a == "--plate") plates = intList(next());
    else if (a == "--shell") shells = intList(next());
    else if (a == "--irregular") irregulars = intList(next());
    else if (a == "--mult") mult = std::atoi(next());
    else if (a == "--mdiag") mdiag = std::atof(next());
    else if (a == "--mcoup") g_mcoup = std::atof(next());
    else if (a == "--mlast") mlast = std::atoi(next()) != 0;
    else if (a == "--threads") threads = intList(next());
    else if (a == "--reps") reps = std::max(1, std::atoi(next()));
    else if (a == "--solvers") solvers = next();
    else if (a == "--spd") spdOpt = next();
    else if (a == "--stacks") stacksOnly = true;
    else if (a == "--mapping") mappingOnly = true;
    else if (a == "--levels") g_levels = true;
    else if (a == "--solves") g_solves = std::max(1, std::atoi(next()));
    else if (a == "--team-words") {
      std::istringstream in(next());
      for (std::string w; std::getline(in, w, ',');) g_teamWords.push_back(std::atoll(w.c_str()));
      if (g_teamWords.size() == 1) lk::setTeamNodeWords(g_teamWords[0], g_teamStep);
    }
    else if (a == "--team-step") g_teamStep = std::max(1, std::atoi(next()));
    else if (a == "--fronts") frontCount = std::max(1, std::atoi(next()));
    else if (a == "--partition") partitionOnly = true;
    else if (a == "--classes") classesOnly = true;
    else if (a == "--alternate") alternateRounds = std::max(1, std::atoi(next()));
    else if (a == "--sets") {
      std::istringstream in(next());
      for (std::string w; std::getline(in, w, ',');) kernelSets.push_back(w);
    }
    else if (a == "--pieces") {
      if (std::atoi(next()) == 0) lk::setPieceSizesForTest(lk::PieceSizes::None);
    }
    else files.push_back(a);
  }
  if (cubes.empty() && plates.empty() && shells.empty() && irregulars.empty() && files.empty()) cubes = {19};
  omp_set_dynamic(0);
  if (!stacksOnly && !mappingOnly && frontCount == 0 && alternateRounds == 0 && !partitionOnly && !classesOnly)
    std::printf(
      "case,n,solver,threads,order_s,analysis_s,factor_s,refactor_s,solve_s,residual,peak_mb,gflops,"
      "nnz,symbolic_s,mapping_s,alloc_s,factor_entries,flops,stack_words,status,bits,stack_in_factor\n");
  struct Named {
    std::string name;
    System sys;
    bool spd;
    int32_t mult = 0;  // multiplier rows at the end
  };
  std::vector<Named> list;
  const std::string suffix = mult ? "+m" + std::to_string(mult) : "";
  for (int32_t k : cubes)
    list.push_back({"cube" + std::to_string(k) + suffix, hexahedra(k, k, k, mult, mdiag), mult == 0, mult});
  for (int32_t k : plates)
    list.push_back({"plate" + std::to_string(k) + suffix, hexahedra(k, k, 1, mult, mdiag), mult == 0, mult});
  for (int32_t k : shells)
    list.push_back({"shell" + std::to_string(k) + suffix, shell(k, mult, mdiag), mult == 0, mult});
  for (int32_t k : irregulars)
    list.push_back({"irregular" + std::to_string(k) + suffix, irregular(k, mult, mdiag), mult == 0, mult});
  for (const auto& f : files) {
    Named nm{f, {}, false};
    if (!readMatrixMarket(f, nm.sys)) continue;
    nm.spd = spdOpt.empty() ? ownDiagonalPositive(nm.sys) : spdOpt == "yes";
    list.push_back(std::move(nm));
  }
  if (stacksOnly) {
    // The own analysis alone: the update stacks and the real work array it sizes.
    std::printf("case,n,threads,stack_words,factor_words,rwork_mb,stack_in_factor\n");
    for (Named& c : list) {
      setMultiplierStart(mlast && c.mult > 0 ? c.sys.m.n - c.mult + 1 : 0);
      for (int32_t nt : threads) {
        test::Analysis an = test::runAnalysis(c.sys.m, nt);
        if (an.rc != 0) {
          std::printf("%s,%d,%d,,,failed\n", c.name.c_str(), c.sys.m.n, nt);
          continue;
        }
        const int64_t lrw = lk::realWorkLength(an.nnzl, an.stklen, c.sys.m.n, an.maxrow, an.maxpiv2, nt);
        std::printf("%s,%d,%d,%d,%lld,%.0f,%d\n", c.name.c_str(), c.sys.m.n, nt, an.stklen,
                    (long long)an.nnzl, lrw * 8e-6, an.word(lk::iw::STKOVL));
        std::fflush(stdout);
      }
    }
    return 0;
  }
  if (frontCount > 0) {
    std::printf("case,rank,supernode,nfront,npiv,gflop,pivots_s,block_s,pivot_gflops,block_gflops,gflops\n");
    for (Named& c : list) {
      setMultiplierStart(mlast && c.mult > 0 ? c.sys.m.n - c.mult + 1 : 0);
      frontsReport(c.name, c.sys.m, frontCount, reps);
    }
    return 0;
  }
  if (partitionOnly || classesOnly) {
    if (partitionOnly) std::printf("partition,case,solver,columns,supernodes,pivots,mean_rows,factor_entries,gflop\n");
    for (Named& c : list) {
      setMultiplierStart(mlast && c.mult > 0 ? c.sys.m.n - c.mult + 1 : 0);
      if (partitionOnly) partitionsReport(c.name, c.sys, commonOrdering(c.sys), solvers.find("cholmod") != std::string::npos);
      if (classesOnly) classesReport(c.name, c.sys, reps);
    }
    return 0;
  }
  if (mappingOnly) {
    for (Named& c : list) {
      setMultiplierStart(mlast && c.mult > 0 ? c.sys.m.n - c.mult + 1 : 0);
      mappingReport(c.name, c.sys.m, threads);
    }
    return 0;
  }
  if (alternateRounds > 0) {
    std::printf("alternate,case,threads,entry,rounds,median_s,ratio_median,ratio_min,ratio_max,gflops,bits\n");
    for (Named& c : list) {
      setMultiplierStart(mlast && c.mult > 0 ? c.sys.m.n - c.mult + 1 : 0);
      const Ordering ord = commonOrdering(c.sys);
      for (int32_t nt : threads)
        alternateReport(c.name, c.sys, ord, nt, alternateRounds, kernelSets,
                        solvers.find("cholmod") != std::string::npos,
                        solvers.find("dgemm") != std::string::npos);
    }
    return 0;
  }
  for (Named& c : list) {
    System& s = c.sys;
    // The one ordering of all solvers (the peers get the own analysis' order).
    setMultiplierStart(mlast && c.mult > 0 ? s.m.n - c.mult + 1 : 0);
    const Ordering ord = commonOrdering(s);
    for (int32_t nt : threads) {
      auto row = [&](const char* who, const Result& r) {
        auto num = [&](double v, const char* f) {
          char b[64];
          std::snprintf(b, sizeof b, f, v);
          return std::string(b);
        };
        // A failed run gets no rate, residual or later times.
        const bool ok = r.ok;
        const std::string bits = ok && r.bits ? hex(r.bits) : "";
        std::printf("%s,%d,%s,%d,%s,%s,%s,%s,%s,%s,%s,%s,%lld,%s,%s,%s,%s,%.4g,%s,%s,%s,%s\n", c.name.c_str(),
                    s.m.n, who, nt, num(r.order, "%.4f").c_str(), num(r.analysis, "%.4f").c_str(),
                    ok ? num(r.factor, "%.4f").c_str() : "",
                    ok ? num(r.refactor, "%.4f").c_str() : "", ok ? num(r.solve, "%.4f").c_str() : "",
                    ok ? num(r.residual, "%.2e").c_str() : "", num(r.peak, "%.0f").c_str(),
                    ok && r.refactor > 0 ? num(ord.flops / r.refactor * 1e-9, "%.2f").c_str() : "",
                    (long long)s.m.nnz(), r.symbolic > 0 ? num(r.symbolic, "%.4f").c_str() : "",
                    r.mapping > 0 ? num(r.mapping, "%.4f").c_str() : "",
                    r.alloc > 0 ? num(r.alloc, "%.4f").c_str() : "", num(r.entries, "%.0f").c_str(),
                    ord.flops, r.stack >= 0 ? num(r.stack, "%.0f").c_str() : "",
                    ok ? "ok" : "failed", bits.c_str(),
                    r.inFactor >= 0 ? num(r.inFactor, "%.0f").c_str() : "");
        std::fflush(stdout);
      };
      if (solvers.find("own") != std::string::npos) {
        const Result r = runOwn(s, nt, reps);
        row("own", r);
        // One line per level: levels,case,threads,level,gflop,seconds,gflops,level-0 subtrees done.
        std::istringstream lines(r.levels);
        for (std::string line; std::getline(lines, line);) std::printf("levels,%s%s\n", c.name.c_str(), line.c_str());
      }
      if (solvers.find("layer") != std::string::npos) row("layer", runLayer(s, nt, reps));
#ifdef KOVRAN_BENCH_CHOLMOD
      if (solvers.find("cholmod") != std::string::npos) row("cholmod", runCholmod(s, ord, nt, reps));
#endif
#ifdef KOVRAN_BENCH_MUMPS
      if (solvers.find("mumps") != std::string::npos) row("mumps", runMumps(s, ord, c.spd, nt, reps));
#endif
    }
  }
  return 0;
}
