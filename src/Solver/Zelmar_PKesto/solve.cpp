// KMPKTS: forward and backward solution with the supernodal factor.
#include "Solver/Zelmar_PKesto/solve.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include <omp.h>

#include "Solver/Zelmar_PKesto/kernel_targets.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/supernode_kernels.h"

namespace kovran::lk {

namespace {

// The column passes in the update kernels' instruction sets (kernel_targets.h), chosen
// with their set (kernelIsa); the same operations in the same order in every set.

struct Sn {
  const double* blk;   // the supernode's factor block, position 1
  const int32_t* tab;  // TAB(1..k)
  const int32_t* rows; // row list, position 1
  int32_t f, m, k;     // first column, rows, columns
  // Value i (1-based) of column c (0-based).
  const double* col(int32_t c) const { return blk + (tab[c] - 1); }
};

LK_INLINE void fillTab(int32_t m, int32_t k, int32_t* tab) {
  tab[0] = 1;
  for (int32_t c = 1; c < k; ++c) tab[c] = tab[c - 1] + m - c + 1;
}

// The updates of rows outside a subtree that its forward pass makes, in the order it makes
// them: row (1-based) and the value subtracted from it.
struct Kept {
  int32_t row;
  double value;
};
// Where the forward pass subtracts a group's sum: from the row itself, or, in a subtree's
// pass (inside set), from its own rows (inside, by column) and into kept for every other row.
struct FwdSink {
  const uint8_t* inside = nullptr;
  std::vector<Kept>* kept = nullptr;
};

// Rows below: WORK(q_i) -= sum_c value(i, c) WORK(f + c), columns c0 .. c0 + K - 1; with
// Keep through the subtree's sink.
template <int K, bool Keep>
LK_INLINE void fwdGroup(const Sn& s, int32_t c0, double* x, const FwdSink& sink) {
  const double* v[K];
  double y[K];
  for (int q = 0; q < K; ++q) {
    v[q] = s.col(c0 + q);
    y[q] = x[s.f + c0 + q - 1];
  }
  const int32_t below = s.m - s.k;
  for (int32_t i = 0; i < below; ++i) {
    double acc = 0.0;
    for (int q = 0; q < K; ++q) acc += v[q][i] * y[q];
    const int32_t row = s.rows[i];
    if (!Keep || sink.inside[row - 1])
      x[row - 1] -= acc;
    else
      sink.kept->push_back({row, acc});
  }
}

template <int K>
LK_INLINE void bwdGroup(const Sn& s, int32_t c0, double* x) {
  const double* v[K];
  double acc[K];
  for (int q = 0; q < K; ++q) {
    v[q] = s.col(c0 + q);
    acc[q] = 0.0;
  }
  const int32_t below = s.m - s.k;
  for (int32_t i = 0; i < below; ++i) {
    const double xi = x[s.rows[i] - 1];
    for (int q = 0; q < K; ++q) acc[q] += v[q][i] * xi;
  }
  for (int q = 0; q < K; ++q) x[s.f + c0 + q - 1] -= acc[q];
}

template <bool Fwd>
LK_INLINE void groupOf(const Sn& s, int32_t c0, int32_t cnt, double* x, const FwdSink& sink) {
  switch (cnt) {
#define LK_CASE(K)                                                               \
  case K:                                                                        \
    if (!Fwd) bwdGroup<K>(s, c0, x);                                             \
    else if (sink.inside) fwdGroup<K, true>(s, c0, x, sink);                     \
    else fwdGroup<K, false>(s, c0, x, sink);                                     \
    break;
    LK_CASE(1) LK_CASE(2) LK_CASE(3) LK_CASE(4) LK_CASE(5) LK_CASE(6) LK_CASE(7) LK_CASE(8)
#undef LK_CASE
    default: break;
  }
}

template <bool Fwd>
LK_INLINE void groups(const Sn& s, double* x, const FwdSink& sink = {}) {
  const int32_t lead = s.k % 8;
  if (lead) groupOf<Fwd>(s, 0, lead, x, sink);
  for (int32_t c0 = lead; c0 < s.k; c0 += 8) groupOf<Fwd>(s, c0, 8, x, sink);
}

// The factor as the passes read it.
struct Factor {
  const double* rwork;
  const int32_t *post, *xsuper, *nfront, *npiv, *snptr, *xlindx, *lindx;
  int32_t nsup;
  // Supernode s with its column-start table built in tab (the caller's MAXPIV words).
  Sn node(int32_t s, int32_t* tab) const {
    Sn z;
    z.blk = rwork + (snptr[s - 1] - 1);
    z.rows = lindx + (xlindx[s - 1] - 1);
    z.f = xsuper[s - 1];
    z.m = nfront[s - 1];
    z.k = npiv[s - 1];
    fillTab(z.m, z.k, tab);
    z.tab = tab;
    return z;
  }
};

// A supernode of many factor words on a team of its own (teamNode), with the operations
// of the plain pass in the same order for every value (same bits).
struct Team {
  int32_t nt = 1;
  int64_t words = 0;  // factor words from which a supernode takes the team
  bool takes(const Sn& s) const {
    return nt >= 2 && (int64_t)s.k * (2 * (int64_t)s.m - s.k + 1) / 2 >= words;
  }
};
void forwardNode(const Sn& s, double* x, int32_t nt);
void backwardNode(const Sn& s, double* x, int32_t nt);

// Forward pass: L y = b, the supernodes at postorder positions lo to hi. A subtree's
// pass (sink with inside) subtracts from its own rows and keeps the updates of the others
// (its ancestors); the pass of the rest (skip: the subtrees' positions) subtracts, where
// a subtree begins (kept[start[p]] for start[p] >= 0), what that subtree kept, in its
// order: so every row takes its updates in the order of the pass over all supernodes.
LK_INLINE void forwardBody(const Factor& a, double* x, int32_t lo, int32_t hi,
                           const uint8_t* skip, const int32_t* start,
                           const std::vector<Kept>* kept, int32_t* tab, const Team& team,
                           const FwdSink& sink) {
  for (int32_t p = lo; p <= hi; ++p) {
    if (start && start[p - 1] >= 0)
      for (const Kept& u : kept[start[p - 1]]) x[u.row - 1] -= u.value;
    if (skip && skip[p - 1]) continue;
    const Sn s = a.node(a.post[p - 1], tab);
    if (team.takes(s)) {
      forwardNode(s, x, team.nt);
      continue;
    }
    for (int32_t j = 0; j + 1 < s.k; ++j) {
      const double xj = x[s.f + j - 1];
      const double* c = s.col(j);
      const int32_t diag = s.m - j;  // 1-based value index of the diagonal
      for (int32_t r = 1; r <= s.k - 1 - j; ++r) x[s.f + j + r - 1] -= c[diag - r - 1] * xj;
    }
    if (s.m > s.k) groups<true>(s, x, sink);
  }
}

// Backward pass: L^T x = y, the supernodes at postorder positions hi down to lo, those
// marked in skip (if given) left out. A supernode reads x only at its own columns and
// its rows (ancestors), so disjoint subtrees may run at once once their ancestors are done.
LK_INLINE void backwardBody(const Factor& a, double* x, int32_t lo, int32_t hi,
                            const uint8_t* skip, int32_t* tab, const Team& team) {
  for (int32_t p = hi; p >= lo; --p) {
    if (skip && skip[p - 1]) continue;
    const Sn s = a.node(a.post[p - 1], tab);
    if (team.takes(s)) {
      backwardNode(s, x, team.nt);
      continue;
    }
    if (s.m > s.k) groups<false>(s, x);
    for (int32_t j = s.k - 1; j >= 1; --j) {
      const double xj = x[s.f + j - 1];
      for (int32_t c = 0; c < j; ++c) x[s.f + c - 1] -= s.col(c)[s.m - j - 1] * xj;
    }
  }
}

#define LK_SOLVE_VARIANT(NAME, ATTR)                                                      \
  ATTR void forward##NAME(const Factor& a, double* x, int32_t lo, int32_t hi,             \
                          const uint8_t* skip, const int32_t* start,                      \
                          const std::vector<Kept>* kept, int32_t* tab, const Team& team,  \
                          const FwdSink& sink) {                                          \
    forwardBody(a, x, lo, hi, skip, start, kept, tab, team, sink);                        \
  }                                                                                       \
  ATTR void backward##NAME(const Factor& a, double* x, int32_t lo, int32_t hi,            \
                           const uint8_t* skip, int32_t* tab, const Team& team) {         \
    backwardBody(a, x, lo, hi, skip, tab, team);                                          \
  }
LK_SOLVE_VARIANT(Baseline, )
#ifdef LK_WIDE
LK_SOLVE_VARIANT(Avx2, LK_AVX2)
LK_SOLVE_VARIANT(Avx512, LK_AVX512)
#endif
#undef LK_SOLVE_VARIANT

struct PassSet {
  decltype(&forwardBaseline) forward;
  decltype(&backwardBaseline) backward;
};
constexpr PassSet kPasses[] = {
    {forwardBaseline, backwardBaseline},
#ifdef LK_WIDE
    {forwardAvx2, backwardAvx2},
    {forwardAvx512, backwardAvx512},
#endif
};

// Columns per step of the team's triangular part: within a step the plain pass on the
// calling thread, then the rows after the step on the team.
int32_t g_teamColumns = 256;

// Rows i0 .. i1 - 1 below the diagonal block (the groups of the plain pass, in its order).
void fwdRows(const Sn& s, int32_t i0, int32_t i1, double* x) {
  auto group = [&](int32_t c0, int32_t cnt) {
    for (int32_t i = i0; i < i1; ++i) {
      double acc = 0.0;
      for (int32_t q = 0; q < cnt; ++q) acc += s.col(c0 + q)[i] * x[s.f + c0 + q - 1];
      x[s.rows[i] - 1] -= acc;
    }
  };
  const int32_t lead = s.k % 8;
  if (lead) group(0, lead);
  for (int32_t c0 = lead; c0 < s.k; c0 += 8) group(c0, 8);
}

// body() on a team of nt threads, the hand-over into and out of the region through atomics
// of its own (as in the factorisation), so that race checkers, which do not see libgomp's
// fork and join, see it.
template <class F>
void teamRegion(int32_t nt, F&& body) {
  std::atomic<int32_t> entered{0}, left{0};
  entered.store(1, std::memory_order_release);
#pragma omp parallel num_threads(nt)
  {
    (void)entered.load(std::memory_order_acquire);
    body();
    left.fetch_add(1, std::memory_order_release);
  }
  (void)left.load(std::memory_order_acquire);
}

void forwardNode(const Sn& s, double* x, int32_t nt) {
  // L(t, j) is s.col(j)[m - t - 1]; row t takes its updates in the order of j.
  for (int32_t j0 = 0; j0 + 1 < s.k; j0 += g_teamColumns) {
    const int32_t j1 = std::min(j0 + g_teamColumns, s.k);
    for (int32_t j = j0; j + 1 < j1; ++j) {
      const double xj = x[s.f + j - 1];
      const double* c = s.col(j);
      for (int32_t t = j + 1; t < j1; ++t) x[s.f + t - 1] -= c[s.m - t - 1] * xj;
    }
    const int32_t rows = s.k - j1;
    if (rows <= 0) continue;
    teamRegion(nt, [&] {
      const int32_t t = omp_get_thread_num(), n = omp_get_num_threads();
      const int32_t t0 = j1 + (int32_t)((int64_t)rows * t / n);
      const int32_t t1 = j1 + (int32_t)((int64_t)rows * (t + 1) / n);
      for (int32_t j = j0; j < j1; ++j) {
        const double xj = x[s.f + j - 1];
        const double* c = s.col(j);
        for (int32_t r = t0; r < t1; ++r) x[s.f + r - 1] -= c[s.m - r - 1] * xj;
      }
    });
  }
  const int32_t below = s.m - s.k;
  if (below <= 0) return;
  teamRegion(nt, [&] {
    const int32_t t = omp_get_thread_num(), n = omp_get_num_threads();
    fwdRows(s, (int32_t)((int64_t)below * t / n), (int32_t)((int64_t)below * (t + 1) / n), x);
  });
}

void backwardNode(const Sn& s, double* x, int32_t nt) {
  // The groups read only the rows below and write their own columns: any split of them.
  const int32_t below = s.m - s.k, lead = s.k % 8;
  if (below > 0) {
    const int32_t ngroups = (lead ? 1 : 0) + s.k / 8;
    teamRegion(nt, [&] {
#pragma omp for schedule(static)
      for (int32_t g = 0; g < ngroups; ++g) {
        const int32_t c0 = lead ? (g == 0 ? 0 : lead + 8 * (g - 1)) : 8 * g;
        const int32_t cnt = lead && g == 0 ? lead : 8;
        double acc[8] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        for (int32_t i = 0; i < below; ++i) {
          const double xi = x[s.rows[i] - 1];
          for (int32_t q = 0; q < cnt; ++q) acc[q] += s.col(c0 + q)[i] * xi;
        }
        for (int32_t q = 0; q < cnt; ++q) x[s.f + c0 + q - 1] -= acc[q];
      }
    });
  }
  // Column c takes its updates in the order of falling j.
  for (int32_t j1 = s.k; j1 > 1; j1 -= g_teamColumns) {
    const int32_t j0 = std::max(0, j1 - g_teamColumns);
    for (int32_t j = j1 - 1; j > j0; --j) {
      const double xj = x[s.f + j - 1];
      for (int32_t c = j0; c < j; ++c) x[s.f + c - 1] -= s.col(c)[s.m - j - 1] * xj;
    }
    teamRegion(nt, [&] {
#pragma omp for schedule(static)
      for (int32_t c = 0; c < j0; ++c) {
        double v = x[s.f + c - 1];
        const double* col = s.col(c);
        for (int32_t j = j1 - 1; j >= j0; --j) v -= col[s.m - j - 1] * x[s.f + j - 1];
        x[s.f + c - 1] = v;
      }
    });
  }
}

// The set of the update kernels (a set this build lacks falls back to the baseline).
const PassSet& passes() {
  const size_t k = (size_t)kernelIsa();
  return kPasses[k < sizeof kPasses / sizeof kPasses[0] ? k : 0];
}

// Disjoint subtrees for the parallel backward pass: postorder ranges [lo, hi], heaviest
// first, and the marks of the positions they cover. Starting from the roots, the heaviest
// subtree is opened (its top stays on the calling thread, its children become subtrees)
// while it weighs more than a quarter of a thread's share and fewer than 16 subtrees
// per thread exist. Weights are factor words.
struct Split {
  std::vector<int32_t> lo, hi;
  std::vector<uint8_t> covered;  // by postorder position
  double share = 0;              // weight share of the subtrees
};
// parent, firstch, nextsib: the tree of the analysis (1-based arrays, pointer to entry 1).
Split splitTree(const Factor& a, const int32_t* parent, const int32_t* firstch,
                const int32_t* nextsib, int32_t nt) {
  const int32_t ns = a.nsup;
  Split r;
  std::vector<int32_t> pos(ns + 1), size(ns + 1, 0);
  std::vector<double> wgt(ns + 1, 0.0);
  std::vector<int32_t> roots;
  for (int32_t p = 1; p <= ns; ++p) {
    const int32_t s = a.post[p - 1];
    pos[s] = p;
    size[s] += 1;
    wgt[s] += (double)(a.snptr[s] - a.snptr[s - 1]);
    const int32_t q = parent[s - 1];
    if (q > 0) {
      size[q] += size[s];
      wgt[q] += wgt[s];
    } else {
      roots.push_back(s);
    }
  }
  double total = 0;
  for (int32_t s : roots) total += wgt[s];
  auto heavier = [&](int32_t u, int32_t v) { return wgt[u] < wgt[v]; };
  std::vector<int32_t> heap(roots);
  std::make_heap(heap.begin(), heap.end(), heavier);
  const double limit = total / (4.0 * nt);
  while (!heap.empty() && (int64_t)heap.size() < 16 * (int64_t)nt) {
    const int32_t s = heap.front();
    if (wgt[s] <= limit || firstch[s - 1] == 0) break;
    std::pop_heap(heap.begin(), heap.end(), heavier);
    heap.pop_back();
    for (int32_t c = firstch[s - 1]; c != 0; c = nextsib[c - 1]) {
      heap.push_back(c);
      std::push_heap(heap.begin(), heap.end(), heavier);
    }
  }
  std::sort(heap.begin(), heap.end(), [&](int32_t u, int32_t v) { return wgt[u] > wgt[v]; });
  r.covered.assign(ns, 0);
  for (int32_t s : heap) {
    r.lo.push_back(pos[s] - size[s] + 1);
    r.hi.push_back(pos[s]);
    std::fill(r.covered.begin() + (pos[s] - size[s]), r.covered.begin() + pos[s], 1);
    r.share += wgt[s];
  }
  if (total > 0) r.share /= total;
  return r;
}

// Factors below this many words are solved on the calling thread alone.
int64_t g_parallelSolveWords = int64_t(1) << 22;
// Supernodes of at least this many factor words are solved on the team.
int64_t g_teamNodeWords = int64_t(1) << 19;

}  // namespace

int64_t setTeamNodeWords(int64_t words, int32_t stepColumns) {
  const int64_t old = g_teamNodeWords;
  g_teamNodeWords = words;
  g_teamColumns = std::max(1, stepColumns);
  return old;
}

int64_t setParallelSolveWords(int64_t words) {
  const int64_t old = g_parallelSolveWords;
  g_parallelSolveWords = words;
  return old;
}

int32_t KMPKTS(const double* rwork, int64_t lrw, int32_t* iwork, int64_t liw, double* work,
               int64_t lwork, double* b, int32_t n) {
  (void)lrw;
  (void)lwork;
  IWork w{iwork, liw};
  // 1. Length check.
  const int64_t need = (int64_t)w(iw::FREE) + n + w(iw::MAXPIV);
  w(iw::MAXNEED) = (int32_t)std::min<int64_t>(need, kMaxWord);
  if (need > liw) {
    w(iw::NEED) = (int32_t)std::min<int64_t>(need, kMaxWord);
    return code::ShortSolve;
  }
  const int32_t nsup = w(iw::NSUP);
  const int32_t* invp = w.array(iw::INVP);
  const int32_t* perm = w.array(iw::PERM);
  const int32_t* post = w.array(iw::POSTORD);
  const int32_t* xsuper = w.array(iw::XSUPER);
  const int32_t* nfront = w.array(iw::NFRONT);
  const int32_t* npiv = w.array(iw::NPIV);
  const int32_t* snptr = w.array(iw::SNPTR);
  const int32_t* xlindx = w.array(iw::XLINDX);
  const int32_t* lindx = w.array(iw::LINDX);
  int32_t* tab = w.at((int64_t)w(iw::FREE) + n);
  const Factor fac{rwork, post, xsuper, nfront, npiv, snptr, xlindx, lindx, nsup};
  const PassSet& set = passes();
  double* x = work;
  // 2. Permute.
  for (int32_t i = 1; i <= n; ++i) x[invp[i - 1] - 1] = b[i - 1];
  const int32_t nt = w(iw::NT);
  const Team team{omp_in_parallel() ? 1 : nt, g_teamNodeWords};
  // On several threads both passes take disjoint subtrees at once (the same operations
  // per entry as the one-thread passes).
  const int64_t words = (int64_t)snptr[nsup] - snptr[0];
  Split split;
  if (nt >= 2 && words >= g_parallelSolveWords)
    split = splitTree(fac, w.array(iw::PARENT), w.array(iw::FIRSTCH), w.array(iw::NEXTSIB), nt);
  const bool subtrees = split.lo.size() >= 2 && split.share >= 0.5;
  const int32_t parts = (int32_t)split.lo.size(), maxpiv = std::max(1, (int32_t)w(iw::MAXPIV));
  // Part k of the subtrees on the thread that takes it, with a column-start table of its
  // own.
  auto eachSubtree = [&](auto&& part) {
    teamRegion(nt, [&] {
      std::vector<int32_t> own(maxpiv);
#pragma omp for schedule(dynamic, 1) nowait
      for (int32_t k = 0; k < parts; ++k) part(k, own.data());
    });
  };
  // 3. Forward: the subtrees first, each keeping its updates of the rows above it; then
  // the rest, which subtracts them where the subtree stands in the postorder. What a
  // subtree keeps is one value per supernode, group of 8 columns and row outside the
  // subtree; where all of it would exceed an eighth of the factor's bytes, the pass stays
  // on one thread.
  std::vector<uint8_t> inside;
  std::vector<int64_t> count;
  bool keepFits = false;
  if (subtrees) {
    inside.assign(n, 0);
    count.assign(parts, 0);
    int64_t total = 0;
    for (int32_t k = 0; k < parts; ++k) {
      // The rows below a supernode are its ancestors: in its subtree or in the rest.
      for (int32_t p = split.lo[k]; p <= split.hi[k]; ++p) {
        const int32_t sn = post[p - 1];
        std::fill_n(inside.begin() + (xsuper[sn - 1] - 1), npiv[sn - 1], uint8_t(1));
      }
      for (int32_t p = split.lo[k]; p <= split.hi[k]; ++p) {
        const int32_t sn = post[p - 1], m = nfront[sn - 1], kc = npiv[sn - 1];
        const int32_t* rows = lindx + (xlindx[sn - 1] - 1);
        int64_t outside = 0;
        for (int32_t i = 0; i < m - kc; ++i) outside += inside[rows[i] - 1] ? 0 : 1;
        count[k] += outside * ((kc + 7) / 8);
      }
      total += count[k];
    }
    keepFits = (double)total * sizeof(Kept) <= (double)words * sizeof(double) / 8;
  }
  if (keepFits) {
    std::vector<int32_t> start(nsup, -1);
    for (int32_t k = 0; k < parts; ++k) start[split.lo[k] - 1] = k;
    std::vector<std::vector<Kept>> kept(parts);
    eachSubtree([&](int32_t k, int32_t* own) {
      kept[k].reserve((size_t)count[k]);
      set.forward(fac, x, split.lo[k], split.hi[k], nullptr, nullptr, nullptr, own, Team{},
                  FwdSink{inside.data(), &kept[k]});
    });
    set.forward(fac, x, 1, nsup, split.covered.data(), start.data(), kept.data(), tab, team,
                FwdSink{});
  } else {
    set.forward(fac, x, 1, nsup, nullptr, nullptr, nullptr, tab, team, FwdSink{});
  }
  // 4. Diagonal.
  for (int32_t s = 1; s <= nsup; ++s) {
    const double* blk = rwork + (snptr[s - 1] - 1);
    const int64_t m = nfront[s - 1];
    for (int32_t j = 0; j < npiv[s - 1]; ++j)
      x[xsuper[s - 1] + j - 1] /= blk[(2 * m - j) * (j + 1) / 2 - 1];
  }
  // 5. Backward: the top first, then the subtrees.
  if (!subtrees) {
    set.backward(fac, x, 1, nsup, nullptr, tab, team);
  } else {
    set.backward(fac, x, 1, nsup, split.covered.data(), tab, team);
    eachSubtree([&](int32_t k, int32_t* own) {
      set.backward(fac, x, split.lo[k], split.hi[k], nullptr, own, Team{});
    });
  }
  // 6. Unpermute.
  for (int32_t i = 1; i <= n; ++i) b[perm[i - 1] - 1] = x[i - 1];
  return 0;
}

}  // namespace kovran::lk
