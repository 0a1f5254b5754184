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
#include "SystemArrays/solver_memory.h"

namespace kovran::lk {

namespace {

// The column passes in the update kernels' instruction sets (kernel_targets.h), chosen
// with their set (kernelIsa); the same operations in the same order in every set, every
// product with its sum in one fused multiply-add (kernel_targets.h; std::fma in the baseline).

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
// pass (inside set), from its own rows (inside, by column) and into next, one after the
// other, for every other row.
struct FwdSink {
  const uint8_t* inside = nullptr;
  Kept* next = nullptr;
};
// What the subtrees kept: part k's updates at all[at[k]] .. all[at[k + 1] - 1].
struct KeptLists {
  const Kept* all = nullptr;
  const int64_t* at = nullptr;
};

// Rows i0 .. i1 - 1 below: WORK(q_i) -= sum_c value(i, c) WORK(f + c), columns c0 .. c0 + K - 1;
// with Keep through the subtree's sink. Four rows at a time, each row's sum in column order.
template <int K, bool Keep>
LK_INLINE void fwdGroup(const Sn& s, int32_t c0, int32_t i0, int32_t i1, double* x,
                        FwdSink& sink) {
  const double* v[K];
  double y[K];
  for (int q = 0; q < K; ++q) {
    v[q] = s.col(c0 + q);
    y[q] = x[s.f + c0 + q - 1];
  }
  auto take = [&](int32_t i, double acc) {
    const int32_t row = s.rows[i];
    if (!Keep || sink.inside[row - 1])
      x[row - 1] -= acc;
    else
      *sink.next++ = {row, acc};
  };
  int32_t i = i0;
  for (; i + 4 <= i1; i += 4) {
    v4 acc = {0.0, 0.0, 0.0, 0.0};
    for (int q = 0; q < K; ++q) {
      v4 a;
      loadv(a, v[q] + i);
      fmaddTo(acc, a, y[q]);
    }
    for (int l = 0; l < 4; ++l) take(i + l, acc[l]);
  }
  for (; i < i1; ++i) {
    double acc = 0.0;
    for (int q = 0; q < K; ++q) acc = fmadd(v[q][i], y[q], acc);
    take(i, acc);
  }
}

// Columns c0 .. c0 + K - 1 minus their rows below times WORK there, each column's sum in row
// order; eight columns as two vectors of sums.
template <int K>
LK_INLINE void bwdGroup(const Sn& s, int32_t c0, double* x) {
  const double* v[K];
  for (int q = 0; q < K; ++q) v[q] = s.col(c0 + q);
  const int32_t below = s.m - s.k;
  double acc[K];
  if constexpr (K == 8) {
    v4 a0 = {0.0, 0.0, 0.0, 0.0}, a1 = a0;
    for (int32_t i = 0; i < below; ++i) {
      const double xi = x[s.rows[i] - 1];
      const v4 l0 = {v[0][i], v[1][i], v[2][i], v[3][i]};
      const v4 l1 = {v[4][i], v[5][i], v[6][i], v[7][i]};
      fmaddTo(a0, l0, xi);
      fmaddTo(a1, l1, xi);
    }
    for (int q = 0; q < 4; ++q) {
      acc[q] = a0[q];
      acc[q + 4] = a1[q];
    }
  } else {
    for (int q = 0; q < K; ++q) acc[q] = 0.0;
    for (int32_t i = 0; i < below; ++i) {
      const double xi = x[s.rows[i] - 1];
      for (int q = 0; q < K; ++q) acc[q] = fmadd(v[q][i], xi, acc[q]);
    }
  }
  for (int q = 0; q < K; ++q) x[s.f + c0 + q - 1] -= acc[q];
}

// The groups of the rows below: the first k mod 8 columns, then eight at a time.
LK_INLINE int32_t groupCount(int32_t k) { return (k % 8 ? 1 : 0) + k / 8; }
LK_INLINE int32_t groupStart(const Sn& s, int32_t g) {
  const int32_t lead = s.k % 8;
  return lead ? (g == 0 ? 0 : lead + 8 * (g - 1)) : 8 * g;
}
LK_INLINE int32_t groupWidth(const Sn& s, int32_t g) { return s.k % 8 && g == 0 ? s.k % 8 : 8; }

// Forward: the rows i0 .. i1 - 1 below, group after group.
LK_INLINE void fwdGroups(const Sn& s, int32_t i0, int32_t i1, double* x, FwdSink& sink) {
  for (int32_t g = 0, ng = groupCount(s.k); g < ng; ++g) {
    const int32_t c0 = groupStart(s, g);
    switch (groupWidth(s, g)) {
#define LK_CASE(K)                                                    \
  case K:                                                             \
    if (sink.inside) fwdGroup<K, true>(s, c0, i0, i1, x, sink);       \
    else fwdGroup<K, false>(s, c0, i0, i1, x, sink);                  \
    break;
      LK_CASE(1) LK_CASE(2) LK_CASE(3) LK_CASE(4) LK_CASE(5) LK_CASE(6) LK_CASE(7) LK_CASE(8)
#undef LK_CASE
      default: break;
    }
  }
}

// Backward: group g of the columns.
LK_INLINE void bwdGroupAt(const Sn& s, int32_t g, double* x) {
  const int32_t c0 = groupStart(s, g);
  switch (groupWidth(s, g)) {
#define LK_CASE(K)              \
  case K:                       \
    bwdGroup<K>(s, c0, x);      \
    break;
    LK_CASE(1) LK_CASE(2) LK_CASE(3) LK_CASE(4) LK_CASE(5) LK_CASE(6) LK_CASE(7) LK_CASE(8)
#undef LK_CASE
    default: break;
  }
}

// Forward, the triangle: x(t) -= L(t, j) x(j) for the columns j0 .. j1 - 1 in order and the
// rows t0 .. t1 - 1 after each column. A column's rows lie in memory the other way round.
LK_INLINE void fwdColumns(const Sn& s, int32_t j0, int32_t j1, int32_t t0, int32_t t1, double* x) {
  double* xs = x + (s.f - 1);
  for (int32_t j = j0; j < j1; ++j) {
    const int32_t lo = std::max(j + 1, t0);
    if (lo >= t1) continue;
    const double xj = xs[j];
    const double* __restrict c = s.col(j) + (s.m - 1 - lo);  // row lo + r at c[-r]
    double* __restrict xt = xs + lo;
    const int32_t len = t1 - lo;
#pragma omp simd
    for (int32_t r = 0; r < len; ++r) xt[r] = fmadd(-c[-r], xj, xt[r]);
  }
}

// Backward: the columns c0 .. c1 - 1 minus L(j, c) x(j) for the rows j = jhi - 1 down to jlo
// (their x final), in that order per column; eight columns at a time, a chain each, every
// column read along its values.
LK_INLINE void bwdRows(const Sn& s, int32_t c0, int32_t c1, int32_t jlo, int32_t jhi, double* x) {
  double* xs = x + (s.f - 1);
  const int32_t m = s.m;
  int32_t c = c0;
  for (; c + 8 <= c1; c += 8) {
    double v[8];
    const double* cl[8];
    for (int b = 0; b < 8; ++b) {
      v[b] = xs[c + b];
      cl[b] = s.col(c + b) + (m - 1);  // row j at cl[b][-j]
    }
    for (int32_t j = jhi - 1; j >= jlo; --j) {
      const double xj = xs[j];
      for (int b = 0; b < 8; ++b) v[b] = fmadd(-cl[b][-j], xj, v[b]);
    }
    for (int b = 0; b < 8; ++b) xs[c + b] = v[b];
  }
  for (; c < c1; ++c) {
    double v = xs[c];
    const double* cl = s.col(c) + (m - 1);
    for (int32_t j = jhi - 1; j >= jlo; --j) v = fmadd(-cl[-j], xs[j], v);
    xs[c] = v;
  }
}

// Backward, the triangle of the columns lo .. hi - 1: x(c) -= L(j, c) x(j) for j = hi - 1
// down to c + 1, in that order per column (the rows from hi on already taken). Blocks of
// eight columns from the last: the rows after the block first, then the block's own
// triangle row after row.
LK_INLINE void bwdTriangle(const Sn& s, int32_t lo, int32_t hi, double* x) {
  double* xs = x + (s.f - 1);
  for (int32_t c1 = hi; c1 > lo; c1 -= 8) {
    const int32_t c0 = std::max(lo, c1 - 8);
    bwdRows(s, c0, c1, c1, hi, x);
    for (int32_t j = c1 - 1; j > c0; --j) {
      const double xj = xs[j];
      for (int32_t c = c0; c < j; ++c) xs[c] = fmadd(-s.col(c)[s.m - j - 1], xj, xs[c]);
    }
  }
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
// a subtree begins (part start[p] of kept for start[p] >= 0), what that subtree kept, in its
// order: so every row takes its updates in the order of the pass over all supernodes.
LK_INLINE void forwardBody(const Factor& a, double* x, int32_t lo, int32_t hi,
                           const uint8_t* skip, const int32_t* start,
                           const KeptLists& kept, int32_t* tab, const Team& team,
                           FwdSink sink) {
  for (int32_t p = lo; p <= hi; ++p) {
    if (start && start[p - 1] >= 0)
      for (int64_t q = kept.at[start[p - 1]]; q < kept.at[start[p - 1] + 1]; ++q)
        x[kept.all[q].row - 1] -= kept.all[q].value;
    if (skip && skip[p - 1]) continue;
    const Sn s = a.node(a.post[p - 1], tab);
    if (team.takes(s)) {
      forwardNode(s, x, team.nt);
      continue;
    }
    fwdColumns(s, 0, s.k, 0, s.k, x);
    if (s.m > s.k) fwdGroups(s, 0, s.m - s.k, x, sink);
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
    if (s.m > s.k)
      for (int32_t g = 0, ng = groupCount(s.k); g < ng; ++g) bwdGroupAt(s, g, x);
    bwdTriangle(s, 0, s.k, x);
  }
}

#define LK_SOLVE_VARIANT(NAME, ATTR)                                                      \
  ATTR void forward##NAME(const Factor& a, double* x, int32_t lo, int32_t hi,             \
                          const uint8_t* skip, const int32_t* start,                      \
                          const KeptLists& kept, int32_t* tab, const Team& team,          \
                          const FwdSink& sink) {                                          \
    forwardBody(a, x, lo, hi, skip, start, kept, tab, team, sink);                        \
  }                                                                                       \
  ATTR void backward##NAME(const Factor& a, double* x, int32_t lo, int32_t hi,            \
                           const uint8_t* skip, int32_t* tab, const Team& team) {         \
    backwardBody(a, x, lo, hi, skip, tab, team);                                          \
  }                                                                                       \
  ATTR void teamFwdColumns##NAME(const Sn& s, int32_t j0, int32_t j1, int32_t t0,         \
                                 int32_t t1, double* x) {                                 \
    fwdColumns(s, j0, j1, t0, t1, x);                                                     \
  }                                                                                       \
  ATTR void teamFwdRows##NAME(const Sn& s, int32_t i0, int32_t i1, double* x) {           \
    FwdSink none;                                                                         \
    fwdGroups(s, i0, i1, x, none);                                                        \
  }                                                                                       \
  ATTR void teamBwdGroup##NAME(const Sn& s, int32_t g, double* x) { bwdGroupAt(s, g, x); } \
  ATTR void teamBwdTriangle##NAME(const Sn& s, int32_t lo, int32_t hi, double* x) {       \
    bwdTriangle(s, lo, hi, x);                                                            \
  }                                                                                       \
  ATTR void teamBwdRows##NAME(const Sn& s, int32_t c0, int32_t c1, int32_t jlo,           \
                              int32_t jhi, double* x) {                                   \
    bwdRows(s, c0, c1, jlo, jhi, x);                                                      \
  }
LK_SOLVE_VARIANT(Baseline, )
#ifdef LK_WIDE
LK_SOLVE_VARIANT(Avx2, LK_AVX2)
LK_SOLVE_VARIANT(Avx512, LK_AVX512)
#endif
#undef LK_SOLVE_VARIANT

// The passes, and the steps of a supernode on a team (teamNode) in the same set.
struct PassSet {
  decltype(&forwardBaseline) forward;
  decltype(&backwardBaseline) backward;
  decltype(&teamFwdColumnsBaseline) fwdColumns;
  decltype(&teamFwdRowsBaseline) fwdRows;
  decltype(&teamBwdGroupBaseline) bwdGroup;
  decltype(&teamBwdTriangleBaseline) bwdTriangle;
  decltype(&teamBwdRowsBaseline) bwdRows;
};
#define LK_PASS_SET(NAME)                                                                 \
  {forward##NAME, backward##NAME, teamFwdColumns##NAME, teamFwdRows##NAME,               \
   teamBwdGroup##NAME, teamBwdTriangle##NAME, teamBwdRows##NAME}
constexpr PassSet kPasses[] = {
    LK_PASS_SET(Baseline),
#ifdef LK_WIDE
    LK_PASS_SET(Avx2),
    LK_PASS_SET(Avx512),
#endif
};
#undef LK_PASS_SET
const PassSet& passes();

// Columns per step of the team's triangular part: within a step the plain pass on the
// calling thread, then the rows after the step on the team.
int32_t g_teamColumns = 256;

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
  // Row t takes its updates in the order of j.
  const PassSet& ps = passes();
  for (int32_t j0 = 0; j0 + 1 < s.k; j0 += g_teamColumns) {
    const int32_t j1 = std::min(j0 + g_teamColumns, s.k);
    ps.fwdColumns(s, j0, j1, 0, j1, x);
    const int32_t rows = s.k - j1;
    if (rows <= 0) continue;
    teamRegion(nt, [&] {
      const int32_t t = omp_get_thread_num(), n = omp_get_num_threads();
      ps.fwdColumns(s, j0, j1, j1 + (int32_t)((int64_t)rows * t / n),
                    j1 + (int32_t)((int64_t)rows * (t + 1) / n), x);
    });
  }
  const int32_t below = s.m - s.k;
  if (below <= 0) return;
  teamRegion(nt, [&] {
    const int32_t t = omp_get_thread_num(), n = omp_get_num_threads();
    ps.fwdRows(s, (int32_t)((int64_t)below * t / n), (int32_t)((int64_t)below * (t + 1) / n), x);
  });
}

void backwardNode(const Sn& s, double* x, int32_t nt) {
  // The groups read only the rows below and write their own columns: any split of them.
  const PassSet& ps = passes();
  if (s.m > s.k) {
    const int32_t ngroups = groupCount(s.k);
    teamRegion(nt, [&] {
#pragma omp for schedule(static)
      for (int32_t g = 0; g < ngroups; ++g) ps.bwdGroup(s, g, x);
    });
  }
  // Column c takes its updates in the order of falling j: per step the step's triangle,
  // then the columns before it, eight to a piece.
  for (int32_t j1 = s.k; j1 > 1; j1 -= g_teamColumns) {
    const int32_t j0 = std::max(0, j1 - g_teamColumns);
    ps.bwdTriangle(s, j0, j1, x);
    const int32_t pieces = (j0 + 7) / 8;
    if (pieces == 0) continue;
    teamRegion(nt, [&] {
#pragma omp for schedule(static)
      for (int32_t p = 0; p < pieces; ++p) ps.bwdRows(s, 8 * p, std::min(j0, 8 * p + 8), j0, j1, x);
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
  const bool subtrees = split.lo.size() >= 2 && split.share >= 0.1;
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
        count[k] += outside * groupCount(kc);
      }
      total += count[k];
    }
    keepFits = (double)total * sizeof(Kept) <= (double)words * sizeof(double) / 8;
  }
  // The kept updates behind the factor, in RWORK's stack and scratch (idle between
  // factorisations, each of which writes them anew before it reads them), where they fit;
  // else in one block of the solver's memory (a large one on huge pages); without either
  // the pass stays on one thread.
  std::vector<int64_t> at;
  Kept* keptAll = nullptr;
  bool keptBlock = false;
  if (keepFits) {
    at.assign(parts + 1, 0);
    for (int32_t k = 0; k < parts; ++k) at[k + 1] = at[k] + count[k];
    const int64_t nfac = (int64_t)n + w(iw::NOFF);
    const int64_t keptWords = (at[parts] * (int64_t)sizeof(Kept) + 7) / 8;
    static_assert(alignof(Kept) <= alignof(double));
    if (lrw - nfac >= keptWords) {
      keptAll = reinterpret_cast<Kept*>(const_cast<double*>(rwork) + nfac);
    } else {
      keptAll = static_cast<Kept*>(solverAllocate((size_t)std::max<int64_t>(1, at[parts]) * sizeof(Kept)));
      keptBlock = true;
    }
  }
  if (keptAll != nullptr) {
    std::vector<int32_t> start(nsup, -1);
    for (int32_t k = 0; k < parts; ++k) start[split.lo[k] - 1] = k;
    eachSubtree([&](int32_t k, int32_t* own) {
      // Each outside row of a group takes one place: exactly count[k] of them.
      set.forward(fac, x, split.lo[k], split.hi[k], nullptr, nullptr, KeptLists{}, own, Team{},
                  FwdSink{inside.data(), keptAll + at[k]});
    });
    set.forward(fac, x, 1, nsup, split.covered.data(), start.data(), KeptLists{keptAll, at.data()},
                tab, team, FwdSink{});
    if (keptBlock) solverRelease(keptAll);
  } else {
    set.forward(fac, x, 1, nsup, nullptr, nullptr, KeptLists{}, tab, team, FwdSink{});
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
