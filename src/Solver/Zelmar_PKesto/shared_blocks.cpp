// Dense steps of large fronts in pieces that every free thread takes (shared_blocks.h).
#include "Solver/Zelmar_PKesto/shared_blocks.h"

#include <algorithm>
#include <limits>

#include "Solver/Zelmar_PKesto/shared_top.h"
#include "Solver/Zelmar_PKesto/supernode_kernels.h"

namespace kovran::lk {

namespace {

// Sizes of the pieces (setPieceSizesForTest changes them).
struct Sizes {
  int32_t strip = 128;         // columns per strip (a multiple of 4)
  double shareFlops = 2.0e8;  // flops of a step from which it is shared
  int64_t pieceRows = 512;    // row positions per piece of a panel at most (a piece forms T of
                              // its groups once per 512 packed rows: long pieces pay it less)
  int64_t pieceRowsMin = 128; // and at least; in between, two pieces for every thread
  double pieceFlops = 2.0e6;  // panel rows times columns below which the owner works alone
  int32_t panel = 128;        // pivot columns per panel (the pieces read the columns before
                              // the panel once per panel: wide panels save memory traffic)
};
Sizes g_sizes;

constexpr auto acq = std::memory_order_acquire;
constexpr auto rel = std::memory_order_release;
constexpr auto rlx = std::memory_order_relaxed;

// Takes pieces of the slot's job until none is left; t is the caller's scratch.
// Returns the number formed.
int32_t formStrips(BlockSlot& b, double* t) {
  int32_t formed = 0;
  for (;;) {
    const int32_t k = b.next.fetch_add(1, rlx);
    if (k >= b.strips) break;
    if (b.j0 == 0) {
      const int32_t firstm1 = b.npiv + k * (int32_t)b.rows;
      const int32_t last = std::min(b.n, firstm1 + (int32_t)b.rows);
      lkcbpt(last, firstm1, b.n, b.npiv, b.front, b.tab, b.cb, b.d, t, 0, 0);
    } else if (b.phase == 1) {
      // Piece 0: the triangle (the owner waits for it first), then the rows below it.
      const int64_t pa = k == 0 ? b.rect : (k - 1) * b.rows;
      const int64_t pb = k == 0 ? (int64_t)b.n - b.j0 + 1 : std::min(b.rect, pa + b.rows);
      lkpnup(b.n, b.j0, b.j1, b.wfront, b.tab, b.d, t, pa, pb);
    } else {
      const int64_t pa = k * b.rows;
      lkpnsc(b.n, b.j0, b.j1, b.wfront, b.tab, b.d, t, pa, std::min(b.rect, pa + b.rows));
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
  b.open.store(0, rel);
  while (b.users.load(acq) != 0) wait.pause();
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
  b.rows = g_sizes.strip;
  b.strips = (n - npiv + g_sizes.strip - 1) / g_sizes.strip;
  b.n = n;
  b.npiv = npiv;
  b.front = front;
  b.tab = tab;
  b.d = me.d(a);
  b.cb = cb;
  b.j0 = b.j1 = 0;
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
  for (int32_t j0 = 1; j0 <= npiv; j0 += g_sizes.panel) {
    const int32_t j1 = std::min(npiv, j0 + g_sizes.panel - 1);
    const int64_t rect = (int64_t)n - j1;
    // Two pieces per thread, in multiples of 16 rows, within the limits.
    const int64_t share = (rect + 2 * a.nt - 1) / (2 * a.nt);
    const int64_t rows = std::clamp((share + 15) / 16 * 16, g_sizes.pieceRowsMin, g_sizes.pieceRows);
    // Below two pieces (or little work) the owner forms the panel alone.
    if (rect < 2 * rows || (double)rect * j1 * g_sizes.panel < g_sizes.pieceFlops) {
      lkpnup(n, j0, j1, front, tab, d, t, 0, (int64_t)n - j0 + 1);
      if (lkpntr(n, j0, j1, front, tab, d, t) < 0) return -1;
      lkpnsc(n, j0, j1, front, tab, d, t, 0, rect);
      continue;
    }
    b.n = n;
    b.npiv = npiv;
    b.j0 = j0;
    b.j1 = j1;
    b.rows = rows;
    b.rect = rect;
    b.wfront = front;
    b.front = front;
    b.tab = tab;
    b.d = d;
    b.cb = nullptr;
    // The panel minus the columns before it (the triangle and the rows below it), the
    // triangle on the owner, then the rows below it minus the panel's own columns.
    b.phase = 1;
    b.strips = (int32_t)((rect + rows - 1) / rows) + 1;
    runJob(b, t);
    if (lkpntr(n, j0, j1, front, tab, d, t) < 0) return -1;
    b.phase = 2;
    b.strips = (int32_t)((rect + rows - 1) / rows);
    runJob(b, t);
  }
  sh.sharedPivots.fetch_add(1, rlx);
  return 0;
}

bool helpBlocks(const FactorArrays& a, FactorShared& sh, FactorThread& me) {
  if (sh.slots == nullptr) return false;
  bool any = false;
  for (int32_t k = 1; k < a.nt; ++k) {
    BlockSlot& b = sh.slots[(me.t0 + k) % a.nt];
    if (b.open.load(acq) == 0) continue;
    b.users.fetch_add(1, std::memory_order_acq_rel);
    if (b.open.load(acq) != 0) {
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
  if (sizes == PieceSizes::Small) g_sizes = Sizes{8, 0.0, 8, 8, 0.0, 32};
  if (sizes == PieceSizes::None) g_sizes.shareFlops = std::numeric_limits<double>::infinity();
}

}  // namespace kovran::lk
