// KMPKTS: forward and backward solution with the supernodal factor.
#include "Solver/Zelmar_PKesto/solve.h"

#include <algorithm>

#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/supernode_kernels.h"

namespace kovran::lk {

namespace {

// The column passes in AVX-512 and AVX2 beside the baseline, chosen with the update
// kernels' set (kernelIsa); the same operations in the same order in every set.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define LK_SOLVE_WIDE 1
#define LK_AVX512 __attribute__((target("avx512f,prefer-vector-width=512")))
#define LK_AVX2 __attribute__((target("avx2")))
#endif
#define LK_INLINE inline __attribute__((always_inline))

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

// Rows below: WORK(q_i) -= sum_c value(i, c) WORK(f + c), columns c0 .. c0 + K - 1.
template <int K>
LK_INLINE void fwdGroup(const Sn& s, int32_t c0, double* x) {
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
    x[s.rows[i] - 1] -= acc;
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
LK_INLINE void groupOf(const Sn& s, int32_t c0, int32_t cnt, double* x) {
  switch (cnt) {
#define LK_CASE(K) \
  case K: Fwd ? fwdGroup<K>(s, c0, x) : bwdGroup<K>(s, c0, x); break;
    LK_CASE(1) LK_CASE(2) LK_CASE(3) LK_CASE(4) LK_CASE(5) LK_CASE(6) LK_CASE(7) LK_CASE(8)
#undef LK_CASE
    default: break;
  }
}

template <bool Fwd>
LK_INLINE void groups(const Sn& s, double* x) {
  const int32_t lead = s.k % 8;
  if (lead) groupOf<Fwd>(s, 0, lead, x);
  for (int32_t c0 = lead; c0 < s.k; c0 += 8) groupOf<Fwd>(s, c0, 8, x);
}

// The factor as the passes read it.
struct Factor {
  const double* rwork;
  const int32_t *post, *xsuper, *nfront, *npiv, *snptr, *xlindx, *lindx;
  int32_t nsup;
  int32_t* tab;
  Sn node(int32_t s) const {
    Sn z;
    z.blk = rwork + (snptr[s - 1] - 1);
    z.tab = tab;
    z.rows = lindx + (xlindx[s - 1] - 1);
    z.f = xsuper[s - 1];
    z.m = nfront[s - 1];
    z.k = npiv[s - 1];
    return z;
  }
};

// Forward pass: L y = b, supernodes in postorder.
LK_INLINE void forwardBody(const Factor& a, double* x) {
  for (int32_t p = 1; p <= a.nsup; ++p) {
    const Sn s = a.node(a.post[p - 1]);
    fillTab(s.m, s.k, a.tab);
    for (int32_t j = 0; j + 1 < s.k; ++j) {
      const double xj = x[s.f + j - 1];
      const double* c = s.col(j);
      const int32_t diag = s.m - j;  // 1-based value index of the diagonal
      for (int32_t r = 1; r <= s.k - 1 - j; ++r) x[s.f + j + r - 1] -= c[diag - r - 1] * xj;
    }
    if (s.m > s.k) groups<true>(s, x);
  }
}

// Backward pass: L^T x = y, supernodes in reverse postorder.
LK_INLINE void backwardBody(const Factor& a, double* x) {
  for (int32_t p = a.nsup; p >= 1; --p) {
    const Sn s = a.node(a.post[p - 1]);
    fillTab(s.m, s.k, a.tab);
    if (s.m > s.k) groups<false>(s, x);
    for (int32_t j = s.k - 1; j >= 1; --j) {
      const double xj = x[s.f + j - 1];
      for (int32_t c = 0; c < j; ++c) x[s.f + c - 1] -= s.col(c)[s.m - j - 1] * xj;
    }
  }
}

#define LK_SOLVE_VARIANT(NAME, ATTR)                                             \
  ATTR void forward##NAME(const Factor& a, double* x) { forwardBody(a, x); }    \
  ATTR void backward##NAME(const Factor& a, double* x) { backwardBody(a, x); }
LK_SOLVE_VARIANT(Baseline, )
#ifdef LK_SOLVE_WIDE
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
#ifdef LK_SOLVE_WIDE
    {forwardAvx2, backwardAvx2},
    {forwardAvx512, backwardAvx512},
#endif
};

// The set of the update kernels (a set this build lacks falls back to the baseline).
const PassSet& passes() {
  const size_t k = (size_t)kernelIsa();
  return kPasses[k < sizeof kPasses / sizeof kPasses[0] ? k : 0];
}

}  // namespace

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
  const Factor fac{rwork, post, xsuper, nfront, npiv, snptr, xlindx, lindx, nsup, tab};
  const PassSet& set = passes();
  double* x = work;
  // 2. Permute.
  for (int32_t i = 1; i <= n; ++i) x[invp[i - 1] - 1] = b[i - 1];
  // 3. Forward.
  set.forward(fac, x);
  // 4. Diagonal.
  for (int32_t s = 1; s <= nsup; ++s) {
    const double* blk = rwork + (snptr[s - 1] - 1);
    const int64_t m = nfront[s - 1];
    for (int32_t j = 0; j < npiv[s - 1]; ++j)
      x[xsuper[s - 1] + j - 1] /= blk[(2 * m - j) * (j + 1) / 2 - 1];
  }
  // 5. Backward.
  set.backward(fac, x);
  // 6. Unpermute.
  for (int32_t i = 1; i <= n; ++i) b[perm[i - 1] - 1] = x[i - 1];
  return 0;
}

}  // namespace kovran::lk
