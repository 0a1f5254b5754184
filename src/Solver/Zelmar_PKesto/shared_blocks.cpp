// Dense steps of large fronts in pieces that every free thread takes (shared_blocks.h).
#include "Solver/Zelmar_PKesto/shared_blocks.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "Solver/Zelmar_PKesto/shared_top.h"
#include "Solver/Zelmar_PKesto/supernode_kernels.h"

namespace kovran::lk {

namespace {

// Sizes of the pieces (setPieceSizesForTest changes them).
struct Sizes {
  int32_t strip = 128;         // columns per strip (a multiple of 4)
  double shareFlops = 2.0e8;  // flops of a step from which it is shared
  int64_t pieceRows = 512;    // row positions per piece of a panel at most (a piece forms T of
                              // the panel once per pass: long pieces pay it less)
  int64_t pieceRowsMin = 128; // and the unit of rows: pieces are whole units, two per thread
  double pieceFlops = 2.0e6;  // panel rows times columns below which the owner works alone
  int32_t panel = 256;        // pivot columns per panel (a piece packs the rows of the columns
                              // before the panel once per panel and uses each for the panel's
                              // columns: wide panels pack less per flop); 32 or a
                              // multiple of 128, so that a panel starts a group of summed
                              // columns for each of its columns
  int64_t addEntries = 1 << 20;   // child entries of an extend-add from which it is shared
  int64_t addPiece = 1 << 18;     // and at least per piece
};
Sizes g_sizes;

constexpr auto acq = std::memory_order_acquire;
constexpr auto rel = std::memory_order_release;
constexpr auto rlx = std::memory_order_relaxed;

// Step w of a pivot job. The steps are handed out in order and every step
// waits only for earlier ones, so the earliest unfinished step can always go on.
void pivotTask(BlockSlot& b, const PivotTask& w, double* t) {
  const int32_t p = w.seq;
  // A bad pivot in panel f skips the steps of panels f and later; the earlier panels'
  // steps still end, so their columns are those of the sequential factor.
  auto skipped = [&] {
    const int32_t f = b.failed.load(acq);
    return f != 0 && f <= p;
  };
  // Units of the rows lo..hi - 1 done with panel q (false: the step is skipped).
  auto ready = [&](int64_t lo, int64_t hi, int32_t q) {
    Backoff wait;
    for (int64_t u = lo / b.unit; u * b.unit < hi; ++u)
      while (b.progress[u].load(acq) < q) {
        if (skipped()) return false;
        wait.pause();
      }
    return true;
  };
  const int64_t rect = (int64_t)b.n - w.j1, top = (int64_t)b.n - w.j0 + 1;
  // Rows lo..hi - 1 of the panel minus the columns before it: those before w.lmid + 1 as
  // soon as the rows and the panel's own rows (its T) are done with panel p - 2 (while
  // panel p - 1 is still being formed), then the rest once they are done with p - 1.
  auto update = [&](int64_t lo, int64_t hi) {
    if (!ready(rect, top, p - 2) || !ready(lo, hi, p - 2)) return false;
    lkpnpt(b.n, w.j0, w.j1, b.wfront, b.tab, b.d, t, lo, hi, 0, w.lmid);
    if (!ready(rect, top, p - 1) || !ready(lo, hi, p - 1)) return false;
    lkpnpt(b.n, w.j0, w.j1, b.wfront, b.tab, b.d, t, lo, hi, w.lmid, w.j0 - 1);
    return true;
  };
  if (w.triangle) {
    if (!update(rect, top)) return;
    if (lkpntr(b.n, w.j0, w.j1, b.wfront, b.tab, b.d, t) < 0) {
      b.failed.store(p, rel);
      return;
    }
    b.tdone.store(p, rel);
    return;
  }
  if (!update(w.pa, w.pb)) return;
  Backoff wait;
  while (b.tdone.load(acq) < p) {
    if (skipped()) return;
    wait.pause();
  }
  lkpnsc(b.n, w.j0, w.j1, b.wfront, b.tab, b.d, t, w.pa, w.pb);
  for (int64_t u = w.pa / b.unit; u * b.unit < w.pb; ++u) b.progress[u].store(p, rel);
}

// Takes pieces of the slot's job until none is left; t is the caller's scratch.
// Returns the number formed.
int32_t formStrips(BlockSlot& b, double* t) {
  int32_t formed = 0;
  for (;;) {
    const int32_t k = b.next.fetch_add(1, rlx);
    if (k >= b.strips) break;
    if (b.kind == BlockSlot::Add) {
      lkexrg(b.n, b.shift, b.wfront, b.tab, b.m, b.src, b.relind, b.cols[k], b.cols[k + 1] - 1);
    } else if (b.kind == BlockSlot::Block) {
      const int32_t firstm1 = b.npiv + k * (int32_t)b.rows;
      const int32_t last = std::min(b.n, firstm1 + (int32_t)b.rows);
      lkcbpt(last, firstm1, b.n, b.npiv, b.front, b.tab, b.cb, b.d, t, 0, 0);
    } else {
      pivotTask(b, b.tasks[k], t);
    }
    b.done.fetch_add(1, rel);
    ++formed;
  }
  return formed;
}

// Owner: posts the job written into b, forms pieces with the helpers, closes the slot
// once every piece is written and the last helper has left. Returns the pieces formed
// by the owner.
int32_t runJob(BlockSlot& b, double* t) {
  b.next.store(0, rlx);
  b.done.store(0, rlx);
  b.open.store(1, rel);
  const int32_t own = formStrips(b, t);
  Backoff wait;
  while (b.done.load(acq) < b.strips) wait.pause();
  // Closing and entering form a store-then-load pair on each side (open, users): only
  // sequentially consistent order keeps the owner from missing a helper that at the same
  // moment still sees the slot open, and then reads the next job's words half written.
  b.open.store(0, std::memory_order_seq_cst);
  while (b.users.load(std::memory_order_seq_cst) != 0) wait.pause();
  return own;
}

}  // namespace

bool shareBlock(int32_t n, int32_t npiv) {
  const double m = (double)n - npiv;
  return m >= 2 * g_sizes.strip && m * (m + 1) * npiv >= g_sizes.shareFlops;
}

void formBlock(const FactorArrays& a, FactorShared& sh, FactorThread& me, int32_t n, int32_t npiv,
               const double* front, const int64_t* tab, double* cb) {
  if (!shareBlock(n, npiv) || sh.slots == nullptr || a.nt < 2) {
    lkcbup(n, npiv, front, tab, cb, me.d(a), me.t(a));
    return;
  }
  BlockSlot& b = sh.slots[me.t0];
  // Strips of twice the width where that still makes two per thread: a strip packs the
  // rows of the pivot columns once for all its columns.
  const int32_t m = n - npiv, wide = 2 * g_sizes.strip;
  b.rows = m >= 2 * a.nt * wide ? wide : g_sizes.strip;
  b.strips = (m + (int32_t)b.rows - 1) / (int32_t)b.rows;
  b.n = n;
  b.npiv = npiv;
  b.front = front;
  b.tab = tab;
  b.d = me.d(a);
  b.cb = cb;
  b.kind = BlockSlot::Block;
  const int32_t own = runJob(b, me.t(a));
  sh.sharedBlocks.fetch_add(1, rlx);
  if (own < b.strips) sh.splitBlocks.fetch_add(1, rlx);
}

bool sharePivots(int32_t n, int32_t npiv) {
  const double w = npiv;
  return npiv >= 64 && (double)n * w * w - 2.0 / 3.0 * w * w * w >= g_sizes.shareFlops;
}

int32_t factorPivots(const FactorArrays& a, FactorShared& sh, FactorThread& me, int32_t n,
                     int32_t npiv, double* front, const int64_t* tab) {
  double* d = me.d(a);
  double* t = me.t(a);
  if (!sharePivots(n, npiv) || sh.slots == nullptr || a.nt < 2) {
    int32_t err = 0;
    lkldsq(n, npiv, front, tab, d, t, err, me.t0 + 1, 0);
    return err;
  }
  BlockSlot& b = sh.slots[me.t0];
  const int32_t width = g_sizes.panel;
  const int64_t unit = g_sizes.pieceRowsMin, maxUnits = std::max<int64_t>(1, g_sizes.pieceRows / unit);
  // A panel is shared when the rows below it make two units and enough work.
  auto shared = [&](int32_t j0) {
    const int32_t j1 = std::min(npiv, j0 + width - 1);
    const int64_t rect = (int64_t)n - j1;
    return rect >= 2 * unit && (double)rect * j1 * width >= g_sizes.pieceFlops;
  };
  thread_local std::vector<PivotTask> tasks;
  thread_local std::unique_ptr<std::atomic<int32_t>[]> progress;
  thread_local int64_t progressLen = 0;
  for (int32_t j0 = 1; j0 <= npiv;) {
    if (!shared(j0)) {
      const int32_t j1 = std::min(npiv, j0 + width - 1);
      const int64_t rect = (int64_t)n - j1;
      lkpnup(n, j0, j1, front, tab, d, t, 0, (int64_t)n - j0 + 1);
      if (lkpntr(n, j0, j1, front, tab, d, t) < 0) return -1;
      lkpnsc(n, j0, j1, front, tab, d, t, 0, rect);
      j0 = j1 + 1;
      continue;
    }
    // A run of shared panels as one job: per panel its triangle, then its rows from the
    // top down (the top holds the next panel's own rows), in pieces of whole units, about
    // two pieces per thread.
    const int32_t first = j0;
    tasks.clear();
    for (; j0 <= npiv && shared(j0); j0 += width) {
      const int32_t j1 = std::min(npiv, j0 + width - 1), seq = (j0 - 1) / width + 1;
      const int64_t rect = (int64_t)n - j1, units = (rect + unit - 1) / unit;
      const int64_t g = std::clamp<int64_t>((units + 2 * a.nt - 1) / (2 * a.nt), 1, maxUnits);
      // The columns before the previous panel of the job (all when it is the first), to the
      // start of a group of summed columns.
      const int32_t lmid = j0 == first ? j0 - 1 : lkgrst(j0, j0 - 1 - width);
      tasks.push_back({j0, j1, seq, lmid, true, 0, 0});
      for (int64_t u1 = units; u1 > 0; u1 -= g) {
        const int64_t u0 = std::max<int64_t>(0, u1 - g);
        tasks.push_back({j0, j1, seq, lmid, false, u0 * unit, std::min(rect, u1 * unit)});
      }
    }
    const int64_t jobUnits = ((int64_t)n - first + 1 + unit - 1) / unit;  // every row of the job
    if (progressLen < jobUnits) {
      progress.reset(new std::atomic<int32_t>[(size_t)jobUnits]);
      progressLen = jobUnits;
    }
    const int32_t before = (first - 1) / width;  // panels done before the job
    for (int64_t u = 0; u < jobUnits; ++u) progress[u].store(before, rlx);
    b.n = n;
    b.wfront = front;
    b.tab = tab;
    b.d = d;
    b.kind = BlockSlot::Pivots;
    b.tasks = tasks.data();
    b.progress = progress.get();
    b.unit = unit;
    b.tdone.store(before, rlx);
    b.failed.store(0, rlx);
    b.strips = (int32_t)tasks.size();
    runJob(b, t);
    if (b.failed.load(acq) != 0) return -1;
  }
  sh.sharedPivots.fetch_add(1, rlx);
  return 0;
}

namespace {

// Child columns k0..k1 of block src (order m) added at dst; in pieces of about equal
// entries, four per thread, when the columns hold many entries.
void addColumns(const FactorArrays& a, FactorShared* sh, FactorThread& me, int32_t n, int64_t shift,
                double* dst, const int64_t* tab, int32_t m, const double* src,
                const int32_t* relind, int32_t k0, int32_t k1) {
  if (k0 > k1) return;
  // Column k holds m - k + 1 entries.
  const int64_t entries = ((int64_t)(m - k0 + 1) + (m - k1 + 1)) * (k1 - k0 + 1) / 2;
  if (sh == nullptr || sh->slots == nullptr || a.nt < 2 || entries < g_sizes.addEntries) {
    lkexrg(n, shift, dst, tab, m, src, relind, k0, k1);
    return;
  }
  const int64_t piece = std::max(g_sizes.addPiece, entries / (4 * a.nt));
  thread_local std::vector<int32_t> cols;
  cols.assign(1, k0);
  int64_t acc = 0;
  for (int32_t k = k0; k <= k1; ++k) {
    acc += m - k + 1;
    if (acc >= piece && k < k1) {
      cols.push_back(k + 1);
      acc = 0;
    }
  }
  cols.push_back(k1 + 1);
  BlockSlot& b = sh->slots[me.t0];
  b.kind = BlockSlot::Add;
  b.n = n;
  b.m = m;
  b.shift = shift;
  b.wfront = dst;
  b.tab = tab;
  b.src = src;
  b.relind = relind;
  b.cols = cols.data();
  b.strips = (int32_t)cols.size() - 1;
  runJob(b, me.t(a));
  sh->sharedAdds.fetch_add(1, rlx);
}

}  // namespace

void addChildren(const FactorArrays& a, FactorShared* sh, FactorThread& me, int32_t s,
                 double* front, const int64_t* tab) {
  const int32_t nf = a.nfront[s - 1];
  for (int32_t c = a.firstch[s - 1]; c != 0; c = a.nextsib[c - 1])
    addColumns(a, sh, me, nf, 0, front, tab, a.ncb[c - 1], a.stack + (a.cbpos[c - 1] - 1),
               a.relind + (a.relptr[c - 1] - 1), 1, a.ninpiv[c - 1]);
}

void addSpills(const FactorArrays& a, FactorShared* sh, FactorThread& me, int32_t s, double* cb,
               const int64_t* tab) {
  const int32_t nf = a.nfront[s - 1], np = a.npiv[s - 1];
  for (int32_t c = a.firstch[s - 1]; c != 0; c = a.nextsib[c - 1])
    if (a.cbspill[c - 1] < 0)
      addColumns(a, sh, me, nf, tab[np] - 1, cb, tab, a.ncb[c - 1], a.stack + (a.cbpos[c - 1] - 1),
                 a.relind + (a.relptr[c - 1] - 1), a.ninpiv[c - 1] + 1, a.ncb[c - 1]);
}

bool helpBlocks(const FactorArrays& a, FactorShared& sh, FactorThread& me) {
  if (sh.slots == nullptr) return false;
  bool any = false;
  for (int32_t k = 1; k < a.nt; ++k) {
    BlockSlot& b = sh.slots[(me.t0 + k) % a.nt];
    if (b.open.load(acq) == 0) continue;
    b.users.fetch_add(1, std::memory_order_seq_cst);
    if (b.open.load(std::memory_order_seq_cst) != 0) {
      const int32_t formed = formStrips(b, me.t(a));
      if (formed > 0) {
        sh.helpedStrips.fetch_add(formed, rlx);
        any = true;
      }
    }
    b.users.fetch_sub(1, rel);
  }
  return any;
}

void setPieceSizesForTest(PieceSizes sizes) {
  g_sizes = Sizes{};
  if (sizes == PieceSizes::Small) g_sizes = Sizes{8, 0.0, 8, 8, 0.0, 32, 2, 1};
  if (sizes == PieceSizes::None) {
    g_sizes.shareFlops = std::numeric_limits<double>::infinity();
    g_sizes.addEntries = std::numeric_limits<int64_t>::max();
  }
}

}  // namespace kovran::lk
