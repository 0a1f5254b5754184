// Supernode kernels against a dense reference LDL^T and plain sums.
#include "Solver/Zelmar_PKesto/supernode_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <tuple>
#include <vector>

#include "Solver/Zelmar_PKesto/front_team.h"
#include "support/same_bits.h"

using namespace kovran::lk;

namespace {

// Dense symmetric matrix, full storage, 1-based accessors.
struct Dense {
  int n;
  std::vector<double> a;
  explicit Dense(int n_) : n(n_), a((size_t)n_ * n_, 0.0) {}
  double& operator()(int i, int j) { return a[(size_t)(i - 1) * n + (j - 1)]; }
};

Dense randomSym(int n, unsigned seed, bool indefinite) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Dense m(n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) m(i, j) = m(j, i) = u(g);
  for (int i = 1; i <= n; ++i) {
    double s = n + 1.0 + std::fabs(u(g));
    m(i, i) = (indefinite && i % 3 == 0) ? -s : s;
  }
  return m;
}

std::vector<int64_t> tabOf(int n) {
  std::vector<int64_t> t(n > 0 ? n : 1);
  lkbtab(n, t.data());
  return t;
}

// Packed front (lower triangle, bottom-up columns) of a dense matrix.
std::vector<double> pack(Dense& m) {
  const int n = m.n;
  std::vector<double> f((size_t)n * (n + 1) / 2);
  auto tab = tabOf(n);
  for (int c = 1; c <= n; ++c)
    for (int r = c; r <= n; ++r) f[tab[c - 1] - 1 + (n - r)] = m(r, c);
  return f;
}
double at(const std::vector<double>& f, const std::vector<int64_t>& tab, int n, int r, int c) {
  return f[tab[c - 1] - 1 + (n - r)];
}

// Reference: partial LDL^T of the first npiv columns (right-looking, plain loops).
// Returns L (unit lower, n x npiv), D (npiv) and S = -L21 D L21' (the block).
struct Ref {
  Dense l;
  std::vector<double> d;
  Dense s;
  Ref(int n) : l(n), s(n) {}
};
Ref reference(Dense m, int npiv) {
  const int n = m.n;
  Ref r(n);
  Dense w = m;
  for (int k = 1; k <= npiv; ++k) {
    double dk = w(k, k);
    r.d.push_back(dk);
    for (int i = k; i <= n; ++i) r.l(i, k) = w(i, k) / dk;
    for (int j = k + 1; j <= n; ++j)
      for (int i = j; i <= n; ++i) w(i, j) -= r.l(i, k) * dk * r.l(j, k);
  }
  for (int j = npiv + 1; j <= n; ++j)
    for (int i = j; i <= n; ++i) r.s(i, j) = w(i, j) - m(i, j);
  return r;
}

// The one-thread factor of a copy of the front (lkldsq): front, D and the error flag.
struct SeqFactor {
  std::vector<double> front, d;
  int32_t ierr = 0;
};
SeqFactor sequentialFactor(std::vector<double> front, int n, int npiv) {
  SeqFactor r{std::move(front), std::vector<double>(npiv), 0};
  std::vector<double> t(n);
  const auto tab = tabOf(n);
  lkldsq(n, npiv, r.front.data(), tab.data(), r.d.data(), t.data(), r.ierr, 1, 1);
  return r;
}

void expectFactor(const std::vector<double>& f, const std::vector<int64_t>& tab, int n, int npiv,
                  const Ref& ref, const char* what) {
  Ref& rr = const_cast<Ref&>(ref);
  for (int c = 1; c <= npiv; ++c) {
    EXPECT_NEAR(at(f, tab, n, c, c), rr.d[c - 1], 1e-12 * std::fabs(rr.d[c - 1])) << what << " D" << c;
    for (int r = c + 1; r <= n; ++r)
      EXPECT_NEAR(at(f, tab, n, r, c), rr.l(r, c), 1e-12) << what << " L(" << r << "," << c << ")";
  }
}

}  // namespace

// Pivot counts 1..20 with contribution orders covering every residue mod 8: lkldsq gives
// the reference factor, lkcbup the reference block.
TEST(SupernodeKernels, SequentialFactorAndBlockMatchDenseReference) {
  for (int npiv = 1; npiv <= 20; ++npiv) {
    for (int m = 0; m <= 9; ++m) {
      const int n = npiv + m;
      Dense a = randomSym(n, 100u * npiv + m, (npiv + m) % 2 == 1);
      auto tab = tabOf(n);
      auto f = pack(a);
      std::vector<double> d(npiv), t(n);
      int32_t ierr = 0;
      lkldsq(n, npiv, f.data(), tab.data(), d.data(), t.data(), ierr, 1, 1);
      ASSERT_EQ(ierr, 0);
      Ref ref = reference(a, npiv);
      expectFactor(f, tab, n, npiv, ref, "lkldsq");
      for (int l = 1; l <= npiv; ++l) EXPECT_EQ(d[l - 1], at(f, tab, n, l, l));

      std::vector<double> cb((size_t)m * (m + 1) / 2 + 1, 777.0);
      lkcbup(n, npiv, f.data(), tab.data(), cb.data(), d.data(), t.data());
      if (m == 0) {
        EXPECT_EQ(cb[0], 777.0) << "no block for npiv = n";
        continue;
      }
      for (int c = npiv + 1; c <= n; ++c)
        for (int r = c; r <= n; ++r) {
          double v = cb[tab[c - 1] - tab[npiv] + (n - r)];
          EXPECT_NEAR(v, ref.s(r, c), 1e-12) << "npiv " << npiv << " m " << m;
        }
      EXPECT_EQ(cb[(size_t)m * (m + 1) / 2], 777.0) << "block overrun";
    }
  }
}

// Column ranges formed by lkcbpt, and the block formed one column at a time, are
// bit-identical to the whole block of lkcbup (grouped columns, packed panels and passes
// of 128 pivot columns change no bit); the block agrees with the dense reference.
TEST(SupernodeKernels, BlockRangesEqualWholeBlock) {
  struct Case {
    int npiv, m;
  };
  // The last case: a block of more rows than one block of packed rows, two passes.
  for (Case k : {Case{11, 13}, Case{3, 40}, Case{130, 21}, Case{261, 9}, Case{150, 621}}) {
    const int npiv = k.npiv, m = k.m, n = npiv + m;
    Dense a = randomSym(n, 7 + npiv, true);
    auto tab = tabOf(n);
    auto f = pack(a);
    std::vector<double> d(npiv), t(n);
    int32_t ierr = 0;
    lkldsq(n, npiv, f.data(), tab.data(), d.data(), t.data(), ierr, 1, 1);
    ASSERT_EQ(ierr, 0);
    std::vector<double> whole((size_t)m * (m + 1) / 2), parts(whole.size(), -1.0), single = parts;
    lkcbup(n, npiv, f.data(), tab.data(), whole.data(), d.data(), t.data());
    const int cuts[] = {npiv, npiv + 1, npiv + 5, npiv + 12, n};
    for (int q = 0; q + 1 < 5; ++q) {
      const int lo = std::min(cuts[q], n), hi = std::min(cuts[q + 1], n);
      if (hi > lo) lkcbpt(hi, lo, n, npiv, f.data(), tab.data(), parts.data(), d.data(), t.data(), q, 1);
    }
    for (int c = npiv + 1; c <= n; ++c)
      lkcbpt(c, c - 1, n, npiv, f.data(), tab.data(), single.data(), d.data(), t.data(), 0, 1);
    EXPECT_EQ(whole, parts) << npiv << " " << m;
    EXPECT_EQ(whole, single) << npiv << " " << m;
    Ref ref = reference(a, npiv);
    for (int c = npiv + 1; c <= n; ++c)
      for (int r = c; r <= n; ++r)
        ASSERT_NEAR(whole[tab[c - 1] - tab[npiv] + (n - r)], ref.s(r, c), 1e-11) << npiv << " " << m;
  }
}

// The fused update over k = 0..20 columns (every residue mod 8, 8, 9, 16) equals a plain
// sum; lkupcb writes, lkupsg touches only a..b.
TEST(SupernodeKernels, UpdateFamilyEqualsPlainSum) {
  std::mt19937 g(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int k = 0; k <= 20; ++k) {
    for (int r : {1, 2, 7, 8, 9, 31}) {
      const int n = k + r;  // columns 1..k, target has r positions
      std::vector<double> front((size_t)n * (n + 1) / 2);
      for (auto& x : front) x = u(g);
      auto tab = tabOf(n);
      std::vector<double> t(k + 1), target(r), expect(r);
      for (auto& x : t) x = u(g);
      for (int i = 0; i < r; ++i) target[i] = u(g);
      for (int i = 0; i < r; ++i) {
        double s = 0;
        for (int l = 1; l <= k; ++l) s += front[tab[l - 1] - 1 + i] * t[l - 1];
        expect[i] = target[i] - s;
      }
      auto cl = target;
      lkupcl(r, k, front.data(), tab.data(), t.data(), cl.data());
      auto cb = target;
      lkupcb(r, k, front.data(), tab.data(), t.data(), cb.data());
      for (int i = 0; i < r; ++i) {
        EXPECT_NEAR(cl[i], expect[i], 1e-13) << "k " << k << " r " << r;
        EXPECT_NEAR(cb[i], expect[i] - target[i], 1e-13) << "k " << k << " r " << r;
      }
      if (k == 0) {
        EXPECT_EQ(cl, target);
      }
      // Segments: a..b updated like the whole range, the rest untouched; b < a nothing.
      auto sg = target;
      const int a1 = r / 3 + 1, b1 = r;
      lkupsg(r, k, front.data(), tab.data(), t.data(), sg.data(), a1, b1);
      for (int i = 1; i <= r; ++i)
        EXPECT_EQ(sg[i - 1], i >= a1 && i <= b1 ? cl[i - 1] : target[i - 1]);
      auto none = target;
      lkupsg(r, k, front.data(), tab.data(), t.data(), none.data(), 3, 2);
      EXPECT_EQ(none, target);
    }
  }
}

namespace {
// Team factorisation with w threads; returns the front and the error flags.
struct TeamResult {
  std::vector<double> front;
  std::vector<int32_t> flags;
};
TeamResult teamFactor(std::vector<double> front, int n, int npiv, int w) {
  auto tab = tabOf(n);
  const int nthreads = w + 1;  // one thread outside the team keeps flag 0
  std::vector<std::atomic<int32_t>> flags(nthreads);
  for (auto& x : flags) x = 0;
  std::atomic<int32_t> ca{0}, cb{0};
  std::vector<int32_t> members;
  for (int k = 0; k < w; ++k) members.push_back(w - k);  // owner w first, ranks by position
  const int64_t flen = tab[npiv - 1] + n - npiv;
  std::vector<std::thread> team;
  for (int k = 0; k < w; ++k)
    team.emplace_back([&, k] {
      std::vector<double> d(npiv), t(n);
      lkldlp(n, npiv, flen, front.data(), tab.data(), d.data(), t.data(), flags.data(), nthreads, w,
             ca, cb, members[k], members.data(), 42);
    });
  for (auto& th : team) th.join();
  TeamResult r{front, {}};
  for (auto& x : flags) r.flags.push_back(x.load());
  return r;
}
}  // namespace

// Teams of 1 to 8 give exactly the factor of the sequential kernel (one to several panels
// of 32 columns, more than 128 earlier columns), including teams
// larger than the shortest columns (empty chunks still pass both barriers).
TEST(SupernodeKernels, TeamFactorIsBitIdenticalToSequential) {
  for (int w = 1; w <= 8; ++w) {
    for (int npiv : {1, 2, 9, 20, 45, 70, 300}) {
      for (int m : {0, 3, 8, 37}) {
        const int n = npiv + m;
        Dense a = randomSym(n, 31u * w + npiv + m, true);
        auto f0 = pack(a);
        auto tab = tabOf(n);
        const SeqFactor seq = sequentialFactor(f0, n, npiv);
        ASSERT_EQ(seq.ierr, 0);
        TeamResult tr = teamFactor(f0, n, npiv, w);
        EXPECT_EQ(tr.front, seq.front) << "w " << w << " npiv " << npiv << " m " << m;
        for (int32_t fl : tr.flags) EXPECT_EQ(fl, 0);
        expectFactor(tr.front, tab, n, npiv, reference(a, npiv), "lkldlp");
      }
    }
  }
}

namespace {
std::atomic<int> g_reports{0};
void countReport(int32_t, double) { ++g_reports; }
}  // namespace

// A zero, NaN or infinite pivot: lkldsq stops at once with -1 (later columns untouched);
// every team member reports it, sets -1 and nobody waits forever.
TEST(SupernodeKernels, BadPivotsGiveErrorFlag) {
  const double bad[] = {0.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  for (double p : bad) {
    const int npiv = 4, n = 6;
    Dense a = randomSym(n, 5, false);
    a(1, 1) = p;
    auto f0 = pack(a);
    auto tab = tabOf(n);
    const SeqFactor seq = sequentialFactor(f0, n, npiv);
    EXPECT_EQ(seq.ierr, -1);
    for (size_t i = 0; i < seq.front.size(); ++i)
      if (!std::isnan(f0[i])) {
        EXPECT_EQ(seq.front[i], f0[i]) << "nothing changed after column 1";
      }

    PivotReport old = setPivotReport(countReport);
    g_reports = 0;
    for (int w : {1, 3, 8}) {
      TeamResult tr = teamFactor(f0, n, npiv, w);
      for (int k = 1; k <= w; ++k) EXPECT_EQ(tr.flags[k - 1], -1) << "member " << k;
      EXPECT_EQ(tr.flags[w], 0) << "a thread outside the team is untouched";
    }
    EXPECT_GE(g_reports.load(), 1 + 3 + 8);
    setPivotReport(old);
  }
}

// A bad pivot in the second panel of 32 columns: every member stops with -1 at the
// same panel (no one waits for the others' second barrier), columns 1..32 are those
// of the sequential kernel.
TEST(SupernodeKernels, BadPivotInLaterPanelStopsWholeTeam) {
  for (double p : {std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    const int npiv = 40, n = 51;
    Dense a = randomSym(n, 9, true);
    a(38, 38) = p;
    auto f0 = pack(a);
    auto tab = tabOf(n);
    const SeqFactor seq = sequentialFactor(f0, n, npiv);
    EXPECT_EQ(seq.ierr, -1);
    PivotReport old = setPivotReport(countReport);
    for (int w : {1, 3, 8}) {
      TeamResult tr = teamFactor(f0, n, npiv, w);
      for (int k = 1; k <= w; ++k) EXPECT_EQ(tr.flags[k - 1], -1) << "member " << k;
      EXPECT_EQ(tr.flags[w], 0);
      for (int64_t i = 0; i < tab[32] - 1; ++i) EXPECT_EQ(tr.front[i], seq.front[i]) << "w " << w;
    }
    setPivotReport(old);
  }
}

namespace {

// The pivot columns of one front through factorPivots on nt threads: the owner on this
// thread, nt - 1 others taking pieces until the owner is done. Returns the error flag.
int32_t sharedPivotFactor(std::vector<double>& f, std::vector<double>& d, int n, int npiv, int nt,
                          int64_t& helped) {
  test::FrontTeam team(n, npiv, nt);
  const FactorArrays& a = team.a;
  FactorShared& sh = team.sh;
  team.startHelpers();
  FactorThread me = team.thread(0);
  lkbtab(n, me.tab(a));
  const int32_t err = factorPivots(a, sh, me, n, npiv, f.data(), me.tab(a));
  std::copy(me.d(a), me.d(a) + npiv, d.begin());
  team.stopHelpers();
  helped = sh.helpedStrips.load();
  EXPECT_EQ(sh.sharedPivots.load(), err == 0 ? 1 : 0);
  return err;
}

}  // namespace

// Shared pivot columns (small pieces: panels of 32 columns, pieces of 8 rows, so that
// every panel is shared and pieces of the next panel run while the last ones of a panel
// are formed) give the factor of lkldsq bit for bit on 2 to 8 threads; a bad pivot in a
// later panel ends every thread's steps (no one waits for the skipped ones) with -1 and
// the columns before its panel as lkldsq leaves them.
TEST(SupernodeKernels, SharedPivotStepsEqualSequentialFactor) {
  setPieceSizesForTest(PieceSizes::Small);
  int64_t helped = 0;
  for (auto [n, npiv] : {std::pair{97, 97}, {150, 140}, {300, 201}}) {
    Dense a = randomSym(n, 11u * n + npiv, true);
    const auto f0 = pack(a);
    const SeqFactor seq = sequentialFactor(f0, n, npiv);
    ASSERT_EQ(seq.ierr, 0);
    for (int nt : {2, 3, 8}) {
      auto f = f0;
      std::vector<double> d(npiv);
      int64_t h = 0;
      ASSERT_EQ(sharedPivotFactor(f, d, n, npiv, nt, h), 0);
      helped += h;
      EXPECT_EQ(f, seq.front) << "n " << n << " npiv " << npiv << " threads " << nt;
      EXPECT_EQ(d, seq.d);
    }
  }
  RecordProperty("pieces formed by helpers", (int)helped);  // depends on the scheduler
  for (double p : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
    const int n = 200, npiv = 150;
    Dense a = randomSym(n, 13u, false);
    for (int i = 1; i <= n; ++i) a(i, 100) = a(100, i) = 0.0;  // updates leave it alone
    a(100, 100) = p;  // in the fourth panel (97..128)
    const auto f0 = pack(a);
    const SeqFactor seq = sequentialFactor(f0, n, npiv);
    ASSERT_EQ(seq.ierr, -1);
    const auto tab = tabOf(n);
    PivotReport old = setPivotReport(countReport);
    for (int nt : {2, 5, 8}) {
      auto f = f0;
      std::vector<double> d(npiv);
      int64_t h = 0;
      EXPECT_EQ(sharedPivotFactor(f, d, n, npiv, nt, h), -1) << nt;
      for (int64_t i = 0; i < tab[96] - 1; ++i) ASSERT_EQ(f[i], seq.front[i]) << "threads " << nt;
      for (int j = 0; j < 99; ++j) EXPECT_EQ(d[j], seq.d[j]) << j;
    }
    setPivotReport(old);
  }
  setPieceSizesForTest(PieceSizes::Production);
}

// The pieces of a panel start on the columns before the previous panel while that panel
// is still being formed: at the sizes of production (panels of 256 columns, the last one
// short, rows in units of 128, passes of 256 source columns, a front of odd order), on 2
// to 8 threads, the factor is that of lkldsq.
TEST(SupernodeKernels, SharedPivotStepsAheadOfTheirPanelEqualSequentialFactor) {
  const int n = 1101, npiv = 777;
  ASSERT_TRUE(sharePivots(n, npiv));
  Dense a = randomSym(n, 31u, true);
  const auto f0 = pack(a);
  const SeqFactor seq = sequentialFactor(f0, n, npiv);
  ASSERT_EQ(seq.ierr, 0);
  for (int nt : {2, 3, 4, 5, 7, 8}) {
    auto f = f0;
    std::vector<double> d(npiv);
    int64_t h = 0;
    ASSERT_EQ(sharedPivotFactor(f, d, n, npiv, nt, h), 0);
    EXPECT_EQ(f, seq.front) << "threads " << nt;
    EXPECT_EQ(d, seq.d) << "threads " << nt;
  }
}

// A contribution block in strips at the sizes of production, of odd order: strips of 256
// columns where that makes two per thread (2 threads), else of 128 (3 to 8 threads): the
// block is that of lkcbup bit for bit.
TEST(SupernodeKernels, SharedBlockStripsOfEitherWidthEqualOneThreadBlock) {
  const int n = 1271, npiv = 171, m = n - npiv;
  ASSERT_TRUE(shareBlock(n, npiv));
  Dense a = randomSym(n, 41u, true);
  const SeqFactor seq = sequentialFactor(pack(a), n, npiv);
  ASSERT_EQ(seq.ierr, 0);
  const auto tab = tabOf(n);
  const size_t cbLen = (size_t)m * (m + 1) / 2;
  std::vector<double> want(cbLen), t(n);
  lkcbup(n, npiv, seq.front.data(), tab.data(), want.data(), seq.d.data(), t.data());
  for (int nt : {2, 3, 5, 8}) {
    test::FrontTeam team(n, npiv, nt);
    team.startHelpers();
    FactorThread me = team.thread(0);
    lkbtab(n, me.tab(team.a));
    std::copy(seq.d.begin(), seq.d.end(), me.d(team.a));
    std::vector<double> cb(cbLen, std::numeric_limits<double>::quiet_NaN());
    formBlock(team.a, team.sh, me, n, npiv, seq.front.data(), me.tab(team.a), cb.data());
    team.stopHelpers();
    EXPECT_EQ(std::memcmp(cb.data(), want.data(), cbLen * sizeof(double)), 0) << "threads " << nt;
    EXPECT_EQ(team.sh.sharedBlocks.load(), 1) << "threads " << nt;
    // 1100 columns: strips of 256 while that still makes two a thread, else of 128.
    EXPECT_EQ(team.sh.slots[0].strips, nt == 2 ? 5 : 9) << "threads " << nt;
  }
}

// One owner posting small jobs back to back while every other thread keeps looking at
// the slots: the extend-adds of two children (a piece added twice or skipped shows) and a
// block (a skipped piece shows) come out as formed on one thread, every time.
TEST(SupernodeKernels, BackToBackJobsOfOneOwnerComeOutWhole) {
  setPieceSizesForTest(PieceSizes::Small);
  const int n = 40, npiv = 8, m = n - npiv, nt = 8, mc = 20;
  const size_t cbLen = (size_t)m * (m + 1) / 2, ccLen = (size_t)mc * (mc + 1) / 2;
  Dense a = randomSym(n, 21u, false);
  const SeqFactor seq = sequentialFactor(pack(a), n, npiv);
  const auto tab = tabOf(n);
  std::vector<double> wantCb(cbLen), t(n);
  lkcbup(n, npiv, seq.front.data(), tab.data(), wantCb.data(), seq.d.data(), t.data());
  // Supernode 3 with children 1 and 2 (blocks of order mc side by side on the stack, rows
  // 1..mc and 11..30 of the parent, 5 and 3 of their columns in its pivot part).
  const std::vector<int32_t> firstch{0, 0, 1}, nextsib{2, 0, 0}, ncb{mc, mc, m}, ninpiv{5, 3, npiv},
      nfront{0, 0, n}, cbpos{1, (int32_t)ccLen + 1, 0}, relptr{1, mc + 1, 2 * mc + 1};
  std::vector<int32_t> relind;  // positions from the bottom of the parent, last row first
  for (int p = 0; p < mc; ++p) relind.push_back(n - (mc - p));
  for (int p = 0; p < mc; ++p) relind.push_back(n - (30 - p));
  std::vector<double> stack(2 * ccLen);
  for (size_t i = 0; i < stack.size(); ++i) stack[i] = 1.0 + (double)(i % 97) / 8.0;
  test::FrontTeam team(n, npiv, nt);
  FactorArrays& fa = team.a;
  fa.firstch = firstch.data();
  fa.nextsib = nextsib.data();
  fa.ncb = ncb.data();
  fa.ninpiv = ninpiv.data();
  fa.nfront = nfront.data();
  fa.cbpos = const_cast<int32_t*>(cbpos.data());
  fa.relptr = relptr.data();
  fa.relind = relind.data();
  fa.stack = stack.data();
  std::vector<double> wantFront(seq.front.size(), 0.0), front(seq.front.size());
  for (int32_t c : {1, 2})
    lkexad(n, wantFront.data(), tab.data(), mc, stack.data() + (cbpos[c - 1] - 1),
           relind.data() + (relptr[c - 1] - 1), ninpiv[c - 1]);
  team.startHelpers();
  FactorThread me = team.thread(0);
  lkbtab(n, me.tab(fa));
  std::copy(seq.d.begin(), seq.d.end(), me.d(fa));  // as the pivot columns leave it
  std::vector<double> cb(cbLen);
  int wrong = 0;
  for (int round = 0; round < 5000 && wrong == 0; ++round) {
    std::fill(front.begin(), front.end(), 0.0);
    addChildren(fa, &team.sh, me, 3, front.data(), me.tab(fa));
    std::fill(cb.begin(), cb.end(), std::numeric_limits<double>::quiet_NaN());
    formBlock(fa, team.sh, me, n, npiv, seq.front.data(), me.tab(fa), cb.data());
    wrong += front != wantFront;
    wrong += std::memcmp(cb.data(), wantCb.data(), cbLen * sizeof(double)) != 0;
  }
  team.stopHelpers();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(team.sh.sharedAdds.load(), 0);
  EXPECT_GT(team.sh.sharedBlocks.load(), 0);
  setPieceSizesForTest(PieceSizes::Production);
}

// Extend-add against a plain entry-by-entry scatter, for odd and even orders and every d.
TEST(SupernodeKernels, ExtendAddEqualsPlainScatter) {
  std::mt19937 g(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int m = 1; m <= 9; ++m) {
    const int n = 14, npiv = 5;
    for (int d = 0; d <= m && d <= npiv; ++d) {
      // Child rows 1..d go to parent pivot rows, the others below; relative index =
      // number of parent rows below, the first entry belonging to the last child row.
      std::vector<int> prow;
      for (int i = 1; i <= m; ++i) prow.push_back(i <= d ? i + (npiv - d) : npiv + i);
      std::vector<int32_t> rel(m);
      for (int i = 1; i <= m; ++i) rel[m - i] = n - prow[i - 1];
      std::vector<double> cb((size_t)m * (m + 1) / 2);
      for (auto& x : cb) x = u(g);
      auto ctab = tabOf(m);
      auto tab = tabOf(n);
      std::vector<double> front((size_t)n * (n + 1) / 2, 0.0), expect = front;
      const int mp = n - npiv;
      std::vector<double> pcb((size_t)mp * (mp + 1) / 2, 0.0), pexpect = pcb;
      for (int k = 1; k <= m; ++k)
        for (int i = k; i <= m; ++i) {
          double v = cb[ctab[k - 1] - 1 + (m - i)];
          int pr = prow[i - 1], pc = prow[k - 1];
          int64_t pos = tab[pc - 1] - 1 + (n - pr);
          if (k <= d) expect[pos] += v;
          else pexpect[pos - (tab[npiv] - 1)] += v;
        }
      lkexad(n, front.data(), tab.data(), m, cb.data(), rel.data(), d);
      lkexcb(n, npiv, pcb.data(), tab.data(), m, cb.data(), rel.data(), d);
      EXPECT_EQ(front, expect) << "m " << m << " d " << d;
      EXPECT_EQ(pcb, pexpect) << "m " << m << " d " << d;
    }
  }
}

// Large pivot blocks (blocked updates over 128-column blocks, passes of 256 columns, source
// rows in blocks of 192) give the factor of the plain left-looking form bit for bit: the
// team form, whose members update their chunks column by column, is that form. The last
// case has three pivot blocks and columns longer than one block of packed rows.
TEST(SupernodeKernels, BlockedPivotFactorEqualsColumnForm) {
  for (auto [npiv, m] : {std::pair{33, 12}, {70, 12}, {161, 12}, {300, 437}}) {
    const int n = npiv + m;
    Dense a = randomSym(n, 900 + npiv, true);
    auto f0 = pack(a);
    auto tab = tabOf(n);
    const SeqFactor seq = sequentialFactor(f0, n, npiv);
    ASSERT_EQ(seq.ierr, 0);
    TeamResult tr = teamFactor(f0, n, npiv, 1);
    EXPECT_EQ(tr.front, seq.front) << npiv;
    Ref ref = reference(a, npiv);
    for (int c = 1; c <= npiv; ++c)
      ASSERT_NEAR(at(seq.front, tab, n, c, c), ref.d[c - 1], 1e-10 * std::fabs(ref.d[c - 1])) << npiv;
  }
}

namespace {
// The kernel sets after the baseline: an instruction set and the width of the units it
// assumes (the AVX2 set has 4-lane and 2-lane tiles).
struct WideSet {
  KernelIsa isa;
  bool narrow;
};
constexpr WideSet kWideSets[] = {
    {KernelIsa::Avx2, false}, {KernelIsa::Avx2, true}, {KernelIsa::Avx512, false}};
std::string setName(const WideSet& w) {
  return "set " + std::to_string((int)w.isa) + (w.narrow ? " (128-bit units)" : "");
}
}  // namespace

// Every instruction set of the update kernels gives the bits of the baseline: pivot
// factorisation, whole contribution block, column ranges of it and team panels, on
// fronts whose row and column counts leave partial register tiles of every set (4, 12 and
// 24 rows; 4, 6 and 8 columns). Sets the processor lacks are left out.
TEST(SupernodeKernels, EveryInstructionSetGivesTheSameBits) {
  const bool startNarrow = kernelNarrowUnits();
  const KernelIsa start = kernelIsa();
  struct Out {
    std::vector<double> front, cb, range, team;
  };
  auto run = [](int n, int npiv) {
    Dense a = randomSym(n, 7u * n + npiv, true);
    Out o;
    o.front = pack(a);
    auto tab = tabOf(n);
    const int m = n - npiv;
    std::vector<double> d(npiv), t(n);
    int32_t ierr = 0;
    auto team = o.front;
    lkldsq(n, npiv, o.front.data(), tab.data(), d.data(), t.data(), ierr, 1, 1);
    EXPECT_EQ(ierr, 0);
    o.cb.assign((size_t)m * (m + 1) / 2, -1.0);
    lkcbup(n, npiv, o.front.data(), tab.data(), o.cb.data(), d.data(), t.data());
    o.range.assign(o.cb.size(), -1.0);
    const int mid = npiv + m / 3;
    lkcbpt(mid, npiv, n, npiv, o.front.data(), tab.data(), o.range.data(), d.data(), t.data(), 1, 0);
    lkcbpt(n, mid, n, npiv, o.front.data(), tab.data(), o.range.data(), d.data(), t.data(), 2, 0);
    o.team = teamFactor(team, n, npiv, 3).front;
    return o;
  };
  using kovran::test::sameBits;
  const std::vector<std::pair<int, int>> sizes{{9, 3},    {41, 5},   {77, 33}, {120, 64},
                                                {303, 150}, {250, 250}, {25, 1},  {430, 161}};
  ASSERT_TRUE(setKernelIsa(KernelIsa::Baseline));
  std::vector<Out> base;
  for (auto [n, np] : sizes) base.push_back(run(n, np));
  int tried = 0;
  for (const WideSet& w : kWideSets) {
    if (!setKernelIsa(w.isa)) continue;
    setKernelNarrowUnits(w.narrow);
    ++tried;
    for (size_t k = 0; k < sizes.size(); ++k) {
      const Out o = run(sizes[k].first, sizes[k].second);
      const std::string what = setName(w) + " n " + std::to_string(sizes[k].first);
      EXPECT_TRUE(sameBits(o.front, base[k].front)) << what;
      EXPECT_TRUE(sameBits(o.cb, base[k].cb)) << what;  // empty when every column is a pivot
      EXPECT_TRUE(sameBits(o.range, base[k].cb)) << what;
      EXPECT_TRUE(sameBits(o.team, base[k].front)) << what;
    }
  }
  setKernelIsa(start);
  setKernelNarrowUnits(startNarrow);
  RecordProperty("wide sets tried", tried);
  EXPECT_FALSE(setKernelIsa(static_cast<KernelIsa>(7)));
  EXPECT_EQ(kernelIsa(), start);
}

namespace {
// The left-looking column form entry by entry, in the order the kernels keep: the start
// value (0 in the contribution block), then minus L(p, l) * (D(l) L(row, l)) for
// l = 1, 2, ... in turn (each product and its difference rounded once, std::fma), then the
// multipliers times 1 / D.
struct ColumnForm {
  std::vector<double> front, d, cb;
};
// The products of columns 1..k subtracted from an entry x in the kernels' groups: blocks of
// 128 columns (1..128, 129..256, ...) up to coarseEnd, groups of 32 after it; per group
// s = 0, s = fma(-a, T, s) for the factors {a, T} = factors(l) in column order, x = x + s.
template <class Factors>
double groupedUpdate(double x, int k, int coarseEnd, Factors factors) {
  for (int g0 = 0; g0 < k;) {
    const int g1 = std::min(k, g0 < coarseEnd ? std::min(coarseEnd, g0 + 128) : g0 + 32);
    double s = 0.0;
    for (int l = g0 + 1; l <= g1; ++l) {
      const auto [a, t] = factors(l);
      s = std::fma(-a, t, s);
    }
    x = x + s;
    g0 = g1;
  }
  return x;
}
ColumnForm columnForm(std::vector<double> f, int n, int npiv) {
  const auto tab = tabOf(n);
  std::vector<double> d(npiv);
  auto colp = [&](int c) { return f.data() + (tab[c - 1] - 1); };
  for (int j = 1; j <= npiv; ++j) {
    double* cj = colp(j);
    const int len = n - j + 1;
    for (int p = 0; p < len; ++p)
      cj[p] = groupedUpdate(cj[p], j - 1, (j - 1) / 128 * 128, [&](int l) { return std::pair{colp(l)[p], d[l - 1] * colp(l)[n - j]}; });
    d[j - 1] = cj[len - 1];
    const double r = 1.0 / d[j - 1];
    for (int p = 0; p < len - 1; ++p) cj[p] *= r;
  }
  const int m = n - npiv;
  std::vector<double> cb((size_t)m * (m + 1) / 2);
  for (int c = npiv + 1; c <= n; ++c) {
    double* tg = cb.data() + (tab[c - 1] - tab[npiv]);
    for (int p = 0; p <= n - c; ++p)
      tg[p] = groupedUpdate(0.0, npiv, npiv, [&](int l) { return std::pair{colp(l)[p], d[l - 1] * colp(l)[n - c]}; });
  }
  return {std::move(f), std::move(d), std::move(cb)};
}
}  // namespace

// Every instruction set gives the column form's bits on fronts whose shapes leave every
// edge of the register tiles and packed blocks: one pivot, one contribution column, pivot
// counts around the panels (32), blocks (128) and passes (256, three passes), contribution
// orders around the tiles' rows and columns and beyond one packed block of rows (192) and
// of columns (600); column ranges of the block that start and end inside a tile; empty
// ranges change nothing.
TEST(SupernodeKernels, EveryInstructionSetGivesTheColumnFormBits) {
  const KernelIsa start = kernelIsa();
  const bool startNarrow = kernelNarrowUnits();
  const std::vector<std::pair<int, int>> sizes{{1, 1},    {2, 1},    {5, 1},     {30, 29},
                                                {33, 1},   {40, 40},  {70, 33},   {161, 7},
                                                {200, 129}, {300, 257}, {450, 30}, {1240, 3},
                                                {900, 521}};
  std::vector<ColumnForm> ref;
  std::vector<std::vector<double>> starts;
  for (auto [n, npiv] : sizes) {
    Dense a = randomSym(n, 31u * n + npiv, true);
    starts.push_back(pack(a));
    ref.push_back(columnForm(starts.back(), n, npiv));
  }
  int tried = 0;
  std::vector<WideSet> sets{{KernelIsa::Baseline, false}};
  sets.insert(sets.end(), std::begin(kWideSets), std::end(kWideSets));
  for (const WideSet& w : sets) {
    if (!setKernelIsa(w.isa)) continue;
    setKernelNarrowUnits(w.narrow);
    ++tried;
    for (size_t k = 0; k < sizes.size(); ++k) {
      const auto [n, npiv] = sizes[k];
      const std::string what = setName(w) + " n " + std::to_string(n) + " npiv " + std::to_string(npiv);
      auto tab = tabOf(n);
      const int m = n - npiv;
      SeqFactor f = sequentialFactor(starts[k], n, npiv);
      ASSERT_EQ(f.ierr, 0) << what;
      EXPECT_EQ(f.front, ref[k].front) << what;
      EXPECT_EQ(f.d, ref[k].d) << what;
      std::vector<double> t(n), cb((size_t)m * (m + 1) / 2, -1.0);
      lkcbup(n, npiv, f.front.data(), tab.data(), cb.data(), f.d.data(), t.data());
      EXPECT_EQ(cb, ref[k].cb) << what;
      // Ranges of 1, 5 and the rest of the columns; an empty range writes nothing.
      std::vector<double> parts(cb.size(), -1.0);
      int c = npiv;
      for (int w : {1, 5, m}) {
        const int last = std::min(n, c + w);
        lkcbpt(last, c, n, npiv, f.front.data(), tab.data(), parts.data(), f.d.data(), t.data(), 1, 0);
        c = last;
      }
      const auto before = parts;
      lkcbpt(npiv, npiv, n, npiv, f.front.data(), tab.data(), parts.data(), f.d.data(), t.data(), 1, 0);
      EXPECT_EQ(parts, before) << what;
      EXPECT_EQ(parts, ref[k].cb) << what;
    }
  }
  setKernelIsa(start);
  setKernelNarrowUnits(startNarrow);
  EXPECT_GE(tried, 1);
}

// Panels of pivot columns (32 or 128) in the three steps lkpnup, lkpntr, lkpnsc, the
// first and the last in pieces of any size formed concurrently, give the factor of lkldsq
// bit for bit; a bad pivot in a later panel is reported by lkpntr.
TEST(SupernodeKernels, PanelPiecesEqualSequentialFactor) {
  // Runs f(pa, pb) for the pieces of 0 .. len on threads of their own.
  auto pieces = [](int64_t len, int64_t piece, auto f) {
    std::vector<std::thread> th;
    for (int64_t pa = 0; pa < len; pa += piece)
      th.emplace_back([&f, pa, len, piece] { f(pa, std::min(len, pa + piece)); });
    for (auto& x : th) x.join();
  };
  for (int panel : {32, 128})
    for (int npiv : {1, 31, 32, 45, 97, 140}) {
      for (int m : {0, 5, 70}) {
        const int n = npiv + m;
        Dense a = randomSym(n, 7u * npiv + m, true);
        auto f0 = pack(a);
        auto tab = tabOf(n);
        const SeqFactor seq = sequentialFactor(f0, n, npiv);
        ASSERT_EQ(seq.ierr, 0);
        std::vector<double> t(n);
        for (int64_t piece : {1, 8, 13, 1000}) {
          auto f = f0;
          std::vector<double> dd(npiv);
          for (int j0 = 1; j0 <= npiv; j0 += panel) {
            const int j1 = std::min(npiv, j0 + panel - 1);
            pieces(n - j0 + 1, piece, [&](int64_t pa, int64_t pb) {
              std::vector<double> tt(n);
              lkpnup(n, j0, j1, f.data(), tab.data(), dd.data(), tt.data(), pa, pb);
            });
            ASSERT_EQ(lkpntr(n, j0, j1, f.data(), tab.data(), dd.data(), t.data()), 0);
            pieces(n - j1, piece, [&](int64_t pa, int64_t pb) {
              std::vector<double> tt(n);
              lkpnsc(n, j0, j1, f.data(), tab.data(), dd.data(), tt.data(), pa, pb);
            });
          }
          EXPECT_EQ(f, seq.front) << "panel " << panel << " npiv " << npiv << " m " << m << " piece " << piece;
          EXPECT_EQ(dd, seq.d);
        }
      }
    }
  const int n = 80, npiv = 60;
  Dense a = randomSym(n, 5u, false);
  a(40, 40) = 0.0;
  for (int i = 1; i <= n; ++i)
    if (i != 40) a(i, 40) = a(40, i) = 0.0;
  auto f = pack(a);
  auto tab = tabOf(n);
  std::vector<double> d(npiv), t(n);
  lkpnup(n, 1, 32, f.data(), tab.data(), d.data(), t.data(), 0, n);
  ASSERT_EQ(lkpntr(n, 1, 32, f.data(), tab.data(), d.data(), t.data()), 0);
  lkpnsc(n, 1, 32, f.data(), tab.data(), d.data(), t.data(), 0, n - 32);
  lkpnup(n, 33, 60, f.data(), tab.data(), d.data(), t.data(), 0, n - 32);
  EXPECT_EQ(lkpntr(n, 33, 60, f.data(), tab.data(), d.data(), t.data()), -1);
  EXPECT_EQ(d[39], 0.0);
}

// lkpnpt by the columns 1..m and then m + 1..j0 - 1 gives what lkpnup gives, wherever m
// lies (inside a pass of source columns or at its end), on pieces of any size.
TEST(SupernodeKernels, PanelUpdateInTwoPartsEqualsWholeUpdate) {
  // The last case: panels of 256 as the pieces take them, a second pass of source columns.
  for (auto [panel, npiv, m] : {std::tuple{32, 300, 0}, {32, 301, 7}, {32, 333, 70}, {128, 300, 0}, {128, 301, 7},
                                {128, 333, 70}, {256, 600, 10}}) {
    const int n = npiv + m;
    Dense a = randomSym(n, 3u * npiv + m, true);
    const auto f0 = pack(a);
    const auto tab = tabOf(n);
    const SeqFactor seq = sequentialFactor(f0, n, npiv);
    ASSERT_EQ(seq.ierr, 0);
    // Splits at the start of a group of summed columns (lkgrst); -1: before the previous
    // panel.
    for (int split : {0, 1, 37, 256, 300, -1}) {
      auto f = f0;
      std::vector<double> d(npiv), t(n);
      for (int j0 = 1; j0 <= npiv; j0 += panel) {
        const int j1 = std::min(npiv, j0 + panel - 1);
        const int mid = lkgrst(j0, std::clamp(split < 0 ? j0 - 1 - panel : split, 0, j0 - 1));
        for (int64_t pa = 0; pa < n - j0 + 1; pa += 13) {
          const int64_t pb = std::min<int64_t>(n - j0 + 1, pa + 13);
          lkpnpt(n, j0, j1, f.data(), tab.data(), d.data(), t.data(), pa, pb, 0, mid);
          lkpnpt(n, j0, j1, f.data(), tab.data(), d.data(), t.data(), pa, pb, mid, j0 - 1);
        }
        ASSERT_EQ(lkpntr(n, j0, j1, f.data(), tab.data(), d.data(), t.data()), 0);
        lkpnsc(n, j0, j1, f.data(), tab.data(), d.data(), t.data(), 0, n - j1);
      }
      EXPECT_EQ(f, seq.front) << "panel " << panel << " npiv " << npiv << " split " << split;
      EXPECT_EQ(d, seq.d);
    }
  }
}
