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
#include "datamanagement/spin_wait.h"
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
// pass (where set), from its own rows (where kInside) and into the list of the row's
// bucket, one after the other, for every other row.
constexpr uint8_t kInside = 0xFF;
struct FwdSink {
  const uint8_t* where = nullptr;
  Kept** next = nullptr;  // the part's cursor of each bucket
};
// What the subtrees kept: part k's updates of bucket b at all[at[k nb + b]] ..
// all[at[k nb + b + 1] - 1]. The buckets take disjoint rows (a row's updates stay in the
// order of the pass), so the members of a team apply them at once.
struct KeptLists {
  const Kept* all = nullptr;
  const int64_t* at = nullptr;
  int32_t nb = 1;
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
    if constexpr (Keep) {
      const uint8_t b = sink.where[row - 1];
      if (b != kInside) {
        *sink.next[b]++ = {row, acc};
        return;
      }
    }
    x[row - 1] -= acc;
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
    if (sink.where) fwdGroup<K, true>(s, c0, i0, i1, x, sink);        \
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

// Columns per step of the team's triangular part: within a step the plain pass on the
// first thread, then the rows after the step in pieces for the team.
int32_t g_teamColumns = 256;
// Kept updates of one subtree from which the team applies them (fewer: the first thread),
// or the team's supernode words where these are fewer (tests).
constexpr int64_t kKeptTeam = 4096;
// Buckets of the kept updates at most (one per thread of the region).
constexpr int32_t kMaxBuckets = 64;
// Factor words per piece of a step at least (a piece stays a few microseconds long).
int64_t g_pieceWords = 16384;

// One step of a supernode on the team: the range lo .. hi - 1 (rows, groups, pieces of eight
// columns or buckets, by kind) in `pieces` pieces of about equal length. Every value gets
// the operations of the plain pass in the same order, whoever forms its piece.
struct Job {
  enum Kind : int32_t { FwdRows, FwdBelow, BwdGroups, BwdRows, KeptBuckets } kind = FwdRows;
  Sn s{};
  int32_t j0 = 0, j1 = 0, lo = 0, hi = 0, pieces = 1;
  double* x = nullptr;
  const Kept* all = nullptr;  // KeptBuckets: bucket b at all[at[b]] .. all[at[b + 1] - 1]
  const int64_t* at = nullptr;
};

LK_INLINE void jobPiece(const Job& j, int32_t i) {
  const int64_t len = j.hi - j.lo;
  const int32_t a = j.lo + (int32_t)(len * i / j.pieces);
  const int32_t b = j.lo + (int32_t)(len * (i + 1) / j.pieces);
  switch (j.kind) {
    case Job::FwdRows: fwdColumns(j.s, j.j0, j.j1, a, b, j.x); break;
    case Job::FwdBelow: {
      FwdSink none;
      fwdGroups(j.s, a, b, j.x, none);
      break;
    }
    case Job::BwdGroups:
      for (int32_t g = a; g < b; ++g) bwdGroupAt(j.s, g, j.x);
      break;
    case Job::BwdRows:
      for (int32_t p = a; p < b; ++p) bwdRows(j.s, 8 * p, std::min(j.j0, 8 * p + 8), j.j0, j.j1, j.x);
      break;
    case Job::KeptBuckets:
      for (int32_t u = a; u < b; ++u)
        for (int64_t q = j.at[u]; q < j.at[u + 1]; ++q) j.x[j.all[q].row - 1] -= j.all[q].value;
      break;
  }
}
using PieceFn = void (*)(const Job&, int32_t);

// The threads of one region. The first walks the rest of the tree; a supernode of many
// factor words (words) it splits into steps, each posted as a job whose pieces every
// thread of the region takes as it comes (the first too), and the step ends when its
// last piece is done: a thread that takes no piece (busy elsewhere, or not scheduled on a
// busy machine) holds nobody up.
struct Crew {
  int32_t n = 1;  // threads of the region (1: the calling thread alone)
  int64_t words = INT64_MAX;
  PieceFn piece = nullptr;  // of the passes' instruction set
  Job job;
  // Generation of the posted job << 32 | its pieces << 16 | the next piece to take.
  std::atomic<uint64_t> ticket{0};
  std::atomic<int32_t> done{0}, stop{0};
  uint32_t gen = 0;

  bool takes(int64_t w) const { return n >= 2 && w >= words; }
  // Pieces for a step of w factor words.
  int32_t piecesFor(int64_t w) const {
    return (int32_t)std::clamp<int64_t>(w / g_pieceWords, 1, std::min<int64_t>(4 * n, 0xFFFF));
  }
  // Pieces of the posted job while there are any; whether one was taken.
  bool take() {
    bool any = false;
    uint64_t t = ticket.load(std::memory_order_acquire);
    for (;;) {
      const uint32_t k = (uint32_t)(t & 0xFFFF), p = (uint32_t)((t >> 16) & 0xFFFF);
      if (k >= p) return any;
      if (!ticket.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel,
                                        std::memory_order_acquire))
        continue;
      // The job stays as posted until this piece is counted done.
      piece(job, (int32_t)k);
      done.fetch_add(1, std::memory_order_release);
      any = true;
      t = ticket.load(std::memory_order_acquire);
    }
  }
  // The first thread: the job's pieces on the team, back when all are done.
  void run(const Job& j) {
    if (n < 2 || j.pieces < 2) {
      for (int32_t i = 0; i < j.pieces; ++i) piece(j, i);
      return;
    }
    job = j;
    done.store(0, std::memory_order_relaxed);
    ++gen;
    ticket.store((uint64_t)gen << 32 | (uint64_t)j.pieces << 16, std::memory_order_release);
    take();
    SpinWait w;
    while (done.load(std::memory_order_acquire) < j.pieces) w.pause();
  }
  // The other threads: pieces until the first thread stops the crew.
  void serve() {
    SpinWait w;
    while (stop.load(std::memory_order_acquire) == 0)
      if (!take()) w.pause();
  }
};

LK_INLINE int64_t nodeWords(const Factor& a, int32_t s) {
  const int64_t m = a.nfront[s - 1], k = a.npiv[s - 1];
  return k * (2 * m - k + 1) / 2;
}

// A step of kind `kind` of supernode s over lo .. hi - 1, w factor words, on the crew.
LK_INLINE void step(Crew& crew, Job::Kind kind, const Sn& s, double* x, int32_t lo, int32_t hi,
                    int64_t w, int32_t j0 = 0, int32_t j1 = 0) {
  crew.run(Job{.kind = kind, .s = s, .j0 = j0, .j1 = j1, .lo = lo, .hi = hi,
               .pieces = std::min(hi - lo, crew.piecesFor(w)), .x = x});
}

// Forward, a supernode on the crew: row t takes its updates in the order of j.
LK_INLINE void forwardSteps(const Sn& s, double* x, Crew& crew) {
  for (int32_t j0 = 0; j0 + 1 < s.k; j0 += g_teamColumns) {
    const int32_t j1 = std::min(j0 + g_teamColumns, s.k);
    fwdColumns(s, j0, j1, 0, j1, x);
    if (j1 < s.k) step(crew, Job::FwdRows, s, x, j1, s.k, (int64_t)(s.k - j1) * (j1 - j0), j0, j1);
  }
  if (s.m > s.k) step(crew, Job::FwdBelow, s, x, 0, s.m - s.k, (int64_t)(s.m - s.k) * s.k);
}

// Backward, a supernode on the crew. The groups read only the rows below and write their
// own columns: any split of them. Column c takes its updates in the order of falling j:
// per step the step's triangle, then the columns before it, eight to a piece.
LK_INLINE void backwardSteps(const Sn& s, double* x, Crew& crew) {
  if (s.m > s.k)
    step(crew, Job::BwdGroups, s, x, 0, groupCount(s.k), (int64_t)(s.m - s.k) * s.k);
  for (int32_t j1 = s.k; j1 > 1; j1 -= g_teamColumns) {
    const int32_t j0 = std::max(0, j1 - g_teamColumns);
    bwdTriangle(s, j0, j1, x);
    if (j0 > 0) step(crew, Job::BwdRows, s, x, 0, (j0 + 7) / 8, (int64_t)j0 * (j1 - j0), j0, j1);
  }
}

// Part k's kept updates; the buckets on the crew when there are many.
LK_INLINE void applyKept(const KeptLists& kept, int32_t k, double* x, Crew& crew) {
  const int64_t* at = kept.at + (int64_t)k * kept.nb;
  if (crew.n < 2 || at[kept.nb] - at[0] < std::min(kKeptTeam, crew.words)) {
    for (int64_t q = at[0]; q < at[kept.nb]; ++q) x[kept.all[q].row - 1] -= kept.all[q].value;
    return;
  }
  crew.run(Job{.kind = Job::KeptBuckets, .hi = kept.nb, .pieces = kept.nb, .x = x, .all = kept.all,
               .at = at});
}

// Forward pass: L y = b, the supernodes at postorder positions lo to hi, the large ones
// on the crew (if given). A subtree's pass (sink with where) subtracts from its own rows
// and keeps the updates of the others (its ancestors); the pass of the rest (skip: the
// subtrees' positions) subtracts, where a subtree begins (part start[p] of kept for
// start[p] >= 0), what that subtree kept, in its order: so every row takes its updates in
// the order of the pass over all supernodes.
LK_INLINE void forwardBody(const Factor& a, double* x, int32_t lo, int32_t hi,
                           const uint8_t* skip, const int32_t* start,
                           const KeptLists& kept, int32_t* tab, FwdSink sink, Crew* crew) {
  for (int32_t p = lo; p <= hi; ++p) {
    if (start && start[p - 1] >= 0) applyKept(kept, start[p - 1], x, *crew);
    if (skip && skip[p - 1]) continue;
    const int32_t sn = a.post[p - 1];
    const Sn s = a.node(sn, tab);
    if (crew && crew->takes(nodeWords(a, sn))) {
      forwardSteps(s, x, *crew);
      continue;
    }
    fwdColumns(s, 0, s.k, 0, s.k, x);
    if (s.m > s.k) fwdGroups(s, 0, s.m - s.k, x, sink);
  }
}

// Backward pass: L^T x = y, the supernodes at postorder positions hi down to lo, those
// marked in skip (if given) left out, the large ones on the crew (if given). A supernode
// reads x only at its own columns and its rows (ancestors), so disjoint subtrees may run at
// once once their ancestors are done.
LK_INLINE void backwardBody(const Factor& a, double* x, int32_t lo, int32_t hi,
                            const uint8_t* skip, int32_t* tab, Crew* crew) {
  for (int32_t p = hi; p >= lo; --p) {
    if (skip && skip[p - 1]) continue;
    const int32_t sn = a.post[p - 1];
    const Sn s = a.node(sn, tab);
    if (crew && crew->takes(nodeWords(a, sn))) {
      backwardSteps(s, x, *crew);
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
                          const KeptLists& kept, int32_t* tab, const FwdSink& sink,       \
                          Crew* crew) {                                                   \
    forwardBody(a, x, lo, hi, skip, start, kept, tab, sink, crew);                        \
  }                                                                                       \
  ATTR void backward##NAME(const Factor& a, double* x, int32_t lo, int32_t hi,            \
                           const uint8_t* skip, int32_t* tab, Crew* crew) {               \
    backwardBody(a, x, lo, hi, skip, tab, crew);                                          \
  }                                                                                       \
  ATTR void piece##NAME(const Job& j, int32_t i) { jobPiece(j, i); }
LK_SOLVE_VARIANT(Baseline, )
#ifdef LK_WIDE
LK_SOLVE_VARIANT(Avx2, LK_AVX2)
LK_SOLVE_VARIANT(Avx512, LK_AVX512)
#endif
#undef LK_SOLVE_VARIANT

// The passes of one instruction set and the pieces of their steps on the team.
struct PassSet {
  decltype(&forwardBaseline) forward;
  decltype(&backwardBaseline) backward;
  PieceFn piece;
};
constexpr PassSet kPasses[] = {
    {forwardBaseline, backwardBaseline, pieceBaseline},
#ifdef LK_WIDE
    {forwardAvx2, backwardAvx2, pieceAvx2},
    {forwardAvx512, backwardAvx512, pieceAvx512},
#endif
};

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

thread_local SolveStats g_solveStats;  // of the calling thread's last solve

// Factors below this many words are solved on the calling thread alone.
int64_t g_parallelSolveWords = int64_t(1) << 22;
// Supernodes of at least this many factor words are solved on the team.
int64_t g_teamNodeWords = int64_t(1) << 19;

}  // namespace

int64_t setTeamNodeWords(int64_t words, int32_t stepColumns, int64_t pieceWords) {
  const int64_t old = g_teamNodeWords;
  g_teamNodeWords = words;
  g_teamColumns = std::max(1, stepColumns);
  g_pieceWords = std::max<int64_t>(1, pieceWords);
  return old;
}

const SolveStats& solveStats() { return g_solveStats; }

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
  // A region of nt threads walks both passes (the calling thread alone within one).
  const int32_t crewSize = omp_in_parallel() ? 1 : std::max<int32_t>(1, nt);
  // On several threads both passes take disjoint subtrees at once (the same operations
  // per entry as the one-thread passes).
  const int64_t words = (int64_t)snptr[nsup] - snptr[0];
  Split split;
  if (nt >= 2 && words >= g_parallelSolveWords)
    split = splitTree(fac, w.array(iw::PARENT), w.array(iw::FIRSTCH), w.array(iw::NEXTSIB), nt);
  const bool subtrees = split.lo.size() >= 2 && split.share >= 0.1;
  const int32_t parts = (int32_t)split.lo.size(), maxpiv = std::max(1, (int32_t)w(iw::MAXPIV));
  // 3. Forward: the subtrees first, each keeping its updates of the rows above it; then
  // the rest, which subtracts them where the subtree stands in the postorder. What a
  // subtree keeps is one value per supernode, group of 8 columns and row outside the
  // subtree, in one list per bucket of rows (rows of eight, in turn); where all of it would
  // exceed an eighth of the factor's bytes, the pass stays on one thread.
  const int32_t nb = std::clamp<int32_t>(nt, 1, kMaxBuckets);
  std::vector<uint8_t> where;
  std::vector<int64_t> count;
  bool keepFits = false;
  if (subtrees) {
    where.resize(n);
    for (int32_t i = 0; i < n; ++i) where[i] = (uint8_t)((i >> 3) % nb);
    count.assign((size_t)parts * nb, 0);
    int64_t total = 0;
    for (int32_t k = 0; k < parts; ++k) {
      // The rows below a supernode are its ancestors: in its subtree or in the rest.
      for (int32_t p = split.lo[k]; p <= split.hi[k]; ++p) {
        const int32_t sn = post[p - 1];
        std::fill_n(where.begin() + (xsuper[sn - 1] - 1), npiv[sn - 1], kInside);
      }
      for (int32_t p = split.lo[k]; p <= split.hi[k]; ++p) {
        const int32_t sn = post[p - 1], m = nfront[sn - 1], kc = npiv[sn - 1];
        const int32_t* rows = lindx + (xlindx[sn - 1] - 1);
        const int32_t g = groupCount(kc);
        for (int32_t i = 0; i < m - kc; ++i)
          if (const uint8_t u = where[rows[i] - 1]; u != kInside) count[(size_t)k * nb + u] += g;
      }
    }
    for (int64_t c : count) total += c;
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
    at.assign((size_t)parts * nb + 1, 0);
    for (size_t q = 0; q < count.size(); ++q) at[q + 1] = at[q] + count[q];
    const int64_t all = at.back();
    const int64_t nfac = (int64_t)n + w(iw::NOFF);
    const int64_t keptWords = (all * (int64_t)sizeof(Kept) + 7) / 8;
    static_assert(alignof(Kept) <= alignof(double));
    if (lrw - nfac >= keptWords) {
      keptAll = reinterpret_cast<Kept*>(const_cast<double*>(rwork) + nfac);
    } else {
      keptAll = static_cast<Kept*>(solverAllocate((size_t)std::max<int64_t>(1, all) * sizeof(Kept)));
      keptBlock = true;
    }
  }
  std::vector<int32_t> start;
  if (keptAll != nullptr) {
    start.assign(nsup, -1);
    for (int32_t k = 0; k < parts; ++k) start[split.lo[k] - 1] = k;
  }
  // Both passes and the diagonal in one region: the subtrees one per thread at a time, as
  // the threads come; the rest of the tree by the first thread, the large supernodes' steps
  // in pieces that every thread takes (Crew).
  SolveStats stats;
  stats.kept = at.empty() ? 0 : at.back();
  for (int32_t p = 1; p <= nsup; ++p) {
    const int64_t nw = nodeWords(fac, post[p - 1]);
    if (subtrees && split.covered[p - 1])
      stats.subtreeWords += nw;
    else
      (crewSize >= 2 && nw >= g_teamNodeWords ? stats.teamWords : stats.aloneWords) += nw;
  }
  // The region only where the subtrees or a supernode take it.
  const bool region = crewSize >= 2 && (subtrees || stats.teamWords > 0);
  Crew crew;
  crew.words = g_teamNodeWords;
  crew.piece = set.piece;
  std::atomic<int32_t> nextForward{0}, forwardDone{0}, nextBackward{0};
  const double t0 = omp_get_wtime();
  // The subtrees' forward passes while any is left.
  auto forwardParts = [&](int32_t* own) {
    Kept* cursor[kMaxBuckets];
    for (int32_t k; (k = nextForward.fetch_add(1, std::memory_order_relaxed)) < parts;) {
      // Each outside row of a group takes one place: exactly count[k nb + u] in bucket u.
      for (int32_t u = 0; u < nb; ++u) cursor[u] = keptAll + at[(size_t)k * nb + u];
      set.forward(fac, x, split.lo[k], split.hi[k], nullptr, nullptr, KeptLists{}, own,
                  FwdSink{where.data(), cursor}, nullptr);
      forwardDone.fetch_add(1, std::memory_order_release);
    }
  };
  auto backwardParts = [&](int32_t* own) {
    for (int32_t k; (k = nextBackward.fetch_add(1, std::memory_order_relaxed)) < parts;)
      set.backward(fac, x, split.lo[k], split.hi[k], nullptr, own, nullptr);
  };
  // The first thread: the rest of the tree after the subtrees' forward passes and before
  // their backward passes.
  auto rest = [&] {
    if (keptAll != nullptr) {
      forwardParts(tab);
      SpinWait wait;
      while (forwardDone.load(std::memory_order_acquire) < parts) wait.pause();
      stats.seconds[0] = omp_get_wtime() - t0;
      set.forward(fac, x, 1, nsup, split.covered.data(), start.data(),
                  KeptLists{keptAll, at.data(), nb}, tab, FwdSink{}, &crew);
    } else {
      set.forward(fac, x, 1, nsup, nullptr, nullptr, KeptLists{}, tab, FwdSink{}, &crew);
    }
    stats.seconds[1] = omp_get_wtime() - t0;
    // 4. Diagonal.
    for (int32_t s = 1; s <= nsup; ++s) {
      const double* blk = rwork + (snptr[s - 1] - 1);
      const int64_t m = nfront[s - 1];
      for (int32_t j = 0; j < npiv[s - 1]; ++j)
        x[xsuper[s - 1] + j - 1] /= blk[(2 * m - j) * (j + 1) / 2 - 1];
    }
    stats.seconds[2] = omp_get_wtime() - t0;
    // 5. Backward: the top first, then the subtrees.
    set.backward(fac, x, 1, nsup, subtrees ? split.covered.data() : nullptr, tab, &crew);
    stats.seconds[3] = omp_get_wtime() - t0;
  };
  if (region) {
    // The hand-over into and out of the region through atomics of its own (as in the
    // factorisation), so that race checkers, which do not see libgomp's fork and join, see it.
    std::atomic<int32_t> entered{0}, left{0};
    entered.store(1, std::memory_order_release);
#pragma omp parallel num_threads(crewSize)
    {
      (void)entered.load(std::memory_order_acquire);
      const int32_t t = omp_get_thread_num();
      std::vector<int32_t> own(t == 0 ? 0 : maxpiv);
      if (t == 0) {
        crew.n = omp_get_num_threads();
        stats.threads = crew.n;
        rest();
        crew.stop.store(1, std::memory_order_release);
      } else {
        if (keptAll != nullptr) forwardParts(own.data());
        crew.serve();
      }
      if (subtrees) backwardParts(t == 0 ? tab : own.data());
      left.fetch_add(1, std::memory_order_release);
    }
    (void)left.load(std::memory_order_acquire);
  } else {
    rest();
    if (subtrees) backwardParts(tab);
  }
  stats.seconds[4] = omp_get_wtime() - t0;
  for (int i = 1; i < 4; ++i) stats.seconds[i] = std::max(stats.seconds[i], stats.seconds[i - 1]);
  g_solveStats = stats;
  if (keptBlock) solverRelease(keptAll);
  // 6. Unpermute.
  for (int32_t i = 1; i <= n; ++i) b[perm[i - 1] - 1] = x[i - 1];
  return 0;
}

}  // namespace kovran::lk
