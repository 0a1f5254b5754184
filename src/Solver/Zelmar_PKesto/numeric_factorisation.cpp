// Phase 3 of the own sparse solver: driver, entry map, parallel region, level 0.
#include "Solver/Zelmar_PKesto/numeric_factorisation.h"

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Solver/Zelmar_PKesto/shared_blocks.h"
#include "Solver/Zelmar_PKesto/shared_top.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/supernode_kernels.h"
#include "Solver/Zelmar_PKesto/work_lists.h"
#include "datamanagement/fortran_format.h"

namespace kovran::lk {

void lkfsubRun(const FactorArrays& a, FactorShared& sh, FactorThread& me);

namespace {

FactorStats g_stats;
int32_t g_grantLimit = 0;
int32_t g_doneLimit = 0;
bool g_frontTimes = false;
std::vector<int64_t> g_tabs;  // column-start tables of all threads

// Coordination words: the thread tables of KOMINI when they cover NT threads, else
// a set of the factorisation's own.
struct SharedWords {
  FactorShared sh;
  std::unique_ptr<std::atomic<int32_t>[]> words;
  std::unique_ptr<std::mutex[]> locks;
  std::unique_ptr<BlockSlot[]> slots;
};

void bindShared(SharedWords& w, int32_t nt) {
  FactorShared& s = w.sh;
  ThreadTables tb = threadTables();
  if (!tb.allocated() || tb.nt < nt) {
    w.words.reset(new std::atomic<int32_t>[threadTableWords((size_t)nt)]);
    w.locks.reset(new std::mutex[(size_t)nt]);
    tb = layThreadTables(w.words.get(), w.locks.get(), nt);
  }
  static_cast<ThreadTables&>(s) = tb;
  s.nt = nt;  // the tables may have been laid out for more threads
  const size_t t = (size_t)nt;
  for (size_t i = 0; i < t; ++i) {
    s.thrstat[i].store(0, std::memory_order_relaxed);
    s.thrwait[i].store(0, std::memory_order_relaxed);
    s.threrr[i].store(0, std::memory_order_relaxed);
    s.teamcnta[i].store(0, std::memory_order_relaxed);
    s.teamcntb[i].store(0, std::memory_order_relaxed);
  }
  for (size_t i = 0; i < t * t; ++i) {
    s.teamlist[i].store(0, std::memory_order_relaxed);
    s.heldmark[i].store(0, std::memory_order_relaxed);
    s.recrlist[i].store(0, std::memory_order_relaxed);
    s.busyflag[i].store(0, std::memory_order_relaxed);
    s.newrecr[i].store(0, std::memory_order_relaxed);
  }
  for (size_t i = 0; i < 8 * t; ++i) s.jobdesc[i].store(0, std::memory_order_relaxed);
  s.passcnt.store(nt, std::memory_order_relaxed);
  w.slots.reset(new BlockSlot[(size_t)nt]);
  s.slots = w.slots.get();
}

bool anyError(const FactorShared& sh) {
  for (int32_t i = 0; i < sh.nt; ++i)
    if (sh.threrr[i].load(std::memory_order_acquire) < 0) return true;
  return false;
}

// The code of the first failed thread's error; 0 when none failed.
int32_t factorError(const FactorShared& sh) {
  for (int32_t i = 0; i < sh.nt; ++i) switch (sh.threrr[i].load(std::memory_order_acquire)) {
      case kErrDoneList: return code::DoneListFull;
      case kErrPosition: return code::PositionTooLarge;
      default: break;
    }
  return anyError(sh) ? code::ZeroPivot : 0;
}

void levelMessage(int32_t level) {
  // One list-directed line on standard output.
  const std::string line = " ERROR DURING NUMERICAL FACTORIZATION" + fmt::listInt(level) + "\n";
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

// The factor storage before the factorisation: cleared (extend-add adds into it) and the
// matrix entries in their places. The last `spare` words hold stack blocks until level 1
// has ended, so they are filled only when level 2 starts (tail true).
struct FactorFill {
  double* rwork;
  const int32_t* entmap;
  const double* a;
  int64_t nnz, nfac, spare;
  // Share t of nt of the clearing, then of the entries.
  void clear(bool tail, int32_t t, int32_t nt) const {
    const int64_t lo = tail ? nfac - spare : 0, len = tail ? spare : nfac - spare;
    std::fill(rwork + lo + len * t / nt, rwork + lo + len * (t + 1) / nt, 0.0);
  }
  void scatter(bool tail, int32_t t, int32_t nt) const {
    const int64_t split = nfac - spare;
    for (int64_t k = nnz * t / nt; k < nnz * (t + 1) / nt; ++k)
      if ((entmap[k] - 1 >= split) == tail) rwork[entmap[k] - 1] = a[k];
  }
};

// Thread t's state at the start of the region.
FactorThread startState(const FactorArrays& a, int32_t t0) {
  FactorThread th;
  th.t0 = t0;
  // The level-0 segments lie one behind the other from BASE(1) = 1, the kept blocks (if
  // they lie apart) behind the last.
  th.stackTop = a.base[t0];
  th.stackEnd = t0 + 1 < a.nt ? (int64_t)a.base[t0 + 1] : a.keptAt > 0 ? a.keptAt : a.stackLen + 1;
  th.intOff = (int64_t)t0 * a.maxfront + 1;
  th.realOff = (int64_t)t0 * ((int64_t)a.maxfront + a.maxnpiv) + 1;
  return th;
}

// Level 1 on the calling thread in the order of the analysis' run: round by round, every
// mapped thread takes its next supernode once its children of level 1 are done and its
// space wait (STKWAIT) is met. Returns 0 or the error of the first failed supernode.
int32_t serialLevelOne(const FactorArrays& a, FactorShared& sh, std::vector<FactorThread>& th,
                       const std::vector<int8_t>& level) {
  const int32_t nt = a.nt;
  std::vector<int32_t> doneCnt(nt, 0);
  std::vector<char> fin(a.nsup + 1, 0);
  int32_t left = a.ptrs[2 * nt] - a.ptrs[nt];
  while (left > 0) {
    bool moved = false;
    for (int32_t t = 0; t < nt; ++t) {
      const int32_t k = a.ptrs[nt + t] + doneCnt[t];
      if (k >= a.ptrs[nt + t + 1]) continue;
      const int32_t s = std::abs(a.lists[k - 1]);
      bool ready = true;
      for (int32_t c = a.firstch[s - 1]; c != 0 && ready; c = a.nextsib[c - 1])
        ready = level[c] != 1 || fin[c];
      if (const int32_t p = a.stkwait[s - 1])
        for (int32_t q = 1; q <= a.waits[p - 1]; ++q) {
          const int32_t wd = a.waits[p - 1 + q];
          const int32_t u = wd % kMaxWaitThreads, need = wd / kMaxWaitThreads;
          if (wd < 0 || u >= nt) return kErrPosition;
          ready = ready && doneCnt[u] >= need;
        }
      if (!ready) continue;
      if (const int32_t e = lkfsn2(a, th[t], s)) {
        sh.threrr[t].store(e, std::memory_order_release);
        return e;
      }
      fin[s] = 1;
      ++doneCnt[t];
      --left;
      moved = true;
    }
    if (!moved) return kErrPosition;  // no order of the lists meets the waits
  }
  return 0;
}

// The NT-thread schedule on the calling thread: level 0 thread by thread, level 1 as the
// analysis ran it, level 2 in postorder, every supernode on its mapped thread's stack and
// scratch.
void serialSchedule(const FactorArrays& a, FactorShared& sh, const int32_t* postord,
                    const FactorFill& fill, std::vector<FactorThread>& threads) {
  const int32_t nt = a.nt;
  std::vector<FactorThread>& th = threads;
  th.clear();
  for (int32_t t = 0; t < nt; ++t) th.push_back(startState(a, t));
  for (int32_t t = 0; t < nt; ++t) {
    FactorThread one = th[t];
    lkfsubRun(a, sh, one);
    th[t] = one;
  }
  std::vector<int8_t> level(a.nsup + 1, 0);
  for (int32_t l = 1; l <= 2; ++l)
    for (int32_t t = 0; t < nt; ++t)
      for (int32_t k = a.ptrs[l * nt + t]; k < a.ptrs[l * nt + t + 1]; ++k)
        level[std::abs(a.lists[k - 1])] = (int8_t)l;
  if (anyError(sh)) {
    levelMessage(1);
    return;
  }
  if (const int32_t e = serialLevelOne(a, sh, th, level)) {
    if (e == kErrPosition && !anyError(sh)) sh.threrr[0].store(e, std::memory_order_release);
    levelMessage(2);
    return;
  }
  fill.clear(true, 0, 1);
  fill.scatter(true, 0, 1);
  for (int32_t p = 1; p <= a.nsup; ++p) {
    const int32_t s = postord[p - 1];
    if (level[s] != 2) continue;
    const int32_t o = std::abs(a.owner[s - 1]);
    if (const int32_t e = lkfsn2(a, th[o - 1], s)) {
      sh.threrr[o - 1].store(e, std::memory_order_release);
      return;
    }
  }
}

}  // namespace

// A subtree root's block stays on its segment for the shared top, whose blocks are
// placed around it: it must lie where the analysis put it.
inline bool rootBlockInPlace(const FactorArrays& a, int32_t s) {
  const int32_t want = a.stkpos[s - 1];
  return want == 0 || a.cbpos[s - 1] == want;
}

// The place of s's block when the analysis keeps it apart from the segments (formed there,
// nothing pushed); nullptr otherwise, and for a place outside the stack (err set).
inline double* keptPlace(const FactorArrays& a, int32_t s, int64_t w, int32_t& err) {
  const int64_t at = a.stkpos[s - 1];
  if (a.keptAt <= 0 || at == 0) return nullptr;
  if (at < a.keptAt || at + w - 1 > a.stackLen) {
    err = kErrPosition;
    return nullptr;
  }
  a.cbpos[s - 1] = (int32_t)at;
  return a.stack + (at - 1);
}

// Level 0 of one thread: its subtrees in the order of its list on its own stack; the
// dense steps of large fronts are posted for threads that are free meanwhile
// (shared_blocks.h).
void lkfsubRun(const FactorArrays& a, FactorShared& sh, FactorThread& me) {
  sh.threrr[me.t0].store(0, std::memory_order_relaxed);
  const int64_t stackBase = me.stackTop;
  int64_t* tab = me.tab(a);
  const int32_t first = a.ptrs[me.t0], last = a.ptrs[me.t0 + 1];
  double* clock = g_frontTimes ? g_stats.frontSeconds.data() : nullptr;
  double tick = clock != nullptr ? omp_get_wtime() : 0.0;
  // Seconds since the last mark into step i of supernode s.
  auto lap = [&](int32_t s, int32_t i) {
    if (clock == nullptr) return;
    const double t = omp_get_wtime();
    clock[4 * (size_t)(s - 1) + i] += t - tick;
    tick = t;
  };
  for (int32_t k = first; k < last; ++k) {
    const int32_t s = std::abs(a.lists[k - 1]);
    const int32_t nf = a.nfront[s - 1], np = a.npiv[s - 1], m = a.ncb[s - 1];
    lap(s, 0);
    if (nf != me.tabN) {
      lkbtab(nf, tab);
      me.tabN = nf;
    }
    double* front = a.factor + (a.snptr[s - 1] - 1);
    const int32_t fc = a.firstch[s - 1];
    int32_t err = 0;
    const int64_t w = (int64_t)m * (m + 1) / 2;
    double* kept = a.parent[s - 1] != 0 ? keptPlace(a, s, w, err) : nullptr;
    if (err != 0) {
      sh.threrr[me.t0].store(err, std::memory_order_release);
      return;
    }
    if (kept != nullptr) me.note(a.stkpos[s - 1] + w - 1);
    if (fc != 0) {
      addChildren(a, &sh, me, s, front, tab);
      lap(s, 0);
      err = factorPivots(a, sh, me, nf, np, front, tab);
      lap(s, 1);
      if (err < 0) {
        sh.threrr[me.t0].store(-1, std::memory_order_release);
        return;
      }
      int32_t dest = a.cbpos[fc - 1];  // the lowest of the children's blocks
      for (int32_t c = a.nextsib[fc - 1]; c != 0; c = a.nextsib[c - 1])
        dest = std::min(dest, a.cbpos[c - 1]);
      if (kept != nullptr) {
        formBlock(a, sh, me, nf, np, front, tab, kept);
        addSpills(a, &sh, me, s, kept, tab);
        lap(s, 2);
        me.stackTop = dest;
      } else if (a.parent[s - 1] != 0) {
        if (!me.blockFits(w)) {
          sh.threrr[me.t0].store(kErrPosition, std::memory_order_release);
          return;
        }
        double* cb = a.stack + (me.stackTop - 1);
        formBlock(a, sh, me, nf, np, front, tab, cb);
        addSpills(a, &sh, me, s, cb, tab);
        lap(s, 2);
        me.note0(me.stackTop + w - 1);
        // Copy down over the children's blocks, lowest address first.
        if (w > 0 && dest != me.stackTop)
          std::memmove(a.stack + (dest - 1), cb, (size_t)w * sizeof(double));
        lap(s, 3);
        a.cbpos[s - 1] = dest;
        me.stackTop = dest + w;
        if (!rootBlockInPlace(a, s)) {
          sh.threrr[me.t0].store(kErrPosition, std::memory_order_release);
          return;
        }
      } else {
        me.stackTop = stackBase;
      }
    } else {
      err = factorPivots(a, sh, me, nf, np, front, tab);
      lap(s, 1);
      if (err < 0) {
        sh.threrr[me.t0].store(-1, std::memory_order_release);
        return;
      }
      if (kept != nullptr) {
        formBlock(a, sh, me, nf, np, front, tab, kept);
      } else if (a.parent[s - 1] != 0) {
        if (!fitsWord(me.stackTop + w) || !me.blockFits(w)) {
          sh.threrr[me.t0].store(kErrPosition, std::memory_order_release);
          return;
        }
        a.cbpos[s - 1] = (int32_t)me.stackTop;
        if (!rootBlockInPlace(a, s)) {
          sh.threrr[me.t0].store(kErrPosition, std::memory_order_release);
          return;
        }
        formBlock(a, sh, me, nf, np, front, tab, a.stack + (me.stackTop - 1));
        me.note0(me.stackTop + w - 1);
        me.stackTop += w;
      }
      lap(s, 2);
    }
  }
}

const FactorStats& factorStats() { return g_stats; }
void setFrontTimes(bool on) { g_frontTimes = on; }
void setGrantLimitForTest(int32_t granted) { g_grantLimit = granted; }
void setDoneListLimitForTest(int32_t entries) { g_doneLimit = entries; }

int32_t lkemap(int32_t n, const int32_t* ia, const int32_t* ja, const int32_t* invp,
               const int32_t* snode, const int32_t* xlindx, const int32_t* lindx,
               const int32_t* colptr, const int32_t* nfront, int32_t* entmap) {
  ++g_stats.entryMapBuilds;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = ia[i - 1]; k < ia[i]; ++k) {
      const int32_t j = ja[k - 1];
      if (j < 1 || j > n) return -1;
      const int32_t x = invp[i - 1], y = invp[j - 1];
      const int32_t lo = std::min(x, y), hi = std::max(x, y);
      const int32_t s = snode[lo - 1];
      // The row list is in descending order: a binary search finds the position.
      const int32_t* b = lindx + (xlindx[s - 1] - 1);
      const int32_t* e = b + nfront[s - 1];
      const int32_t* p = std::lower_bound(b, e, hi, [](int32_t u, int32_t v) { return u > v; });
      if (p == e || *p != hi) return -1;
      entmap[k - 1] = colptr[lo - 1] + (int32_t)(p - b);
    }
  return 0;
}

int32_t lkfdrv(int32_t mapsel, double* rwork, int64_t lrw, int32_t* iwork, int64_t liw,
               const int32_t* ia, int32_t n, const int32_t* ja, const double* a, int64_t nnz) {
  IWork w{iwork, liw};
  const int32_t nsup = w(iw::NSUP);
  const int32_t nt = std::max<int32_t>(1, w(iw::NT));
  const int64_t noff = w(iw::NOFF), stklen = w(iw::STKLEN), ovl = w(iw::STKOVL);
  const int32_t maxfront = w(iw::MAXFRONT), maxnpiv = w(iw::MAXNPIV);

  // 1. Length of IWORK.
  const int64_t need = (int64_t)w(iw::FREE) + nsup + stklen + nnz + 2 * (int64_t)w(iw::MAXPIV) +
                       (int64_t)std::max<int32_t>(2, nt) * w(iw::MAXROW);
  if (need > w(iw::MAXNEED)) w(iw::MAXNEED) = (int32_t)std::min<int64_t>(need, kMaxWord);
  if (liw < need || !fitsWord(need)) {
    w(iw::NEED) = (int32_t)std::min<int64_t>(need, kMaxWord);
    return code::ShortPhase3;
  }
  // The real work array must hold factor, stack and scratch; it is never overrun. The
  // stack begins ovl words before the end of the factor.
  const int64_t nfac = (int64_t)n + noff;
  if (ovl < 0 || ovl > nfac || stklen < 0) return code::PositionTooLarge;
  const int64_t span = stklen + ovl;
  const int64_t needR = nfac + stklen + (int64_t)nt * ((int64_t)maxfront + maxnpiv);
  if (lrw < needR) {
    w(iw::NEED) = (int32_t)std::min<int64_t>(needR, kMaxWord);
    return code::ShortReal;
  }

  // 2. Entry map, once per analysis.
  int32_t* entmap = w.at(w(iw::FREE));
  const int32_t bit = mapsel == 1 ? 1 : 2;
  if ((w(iw::EMAPOK) & bit) == 0) {
    if (lkemap(n, ia, ja, w.array(iw::INVP), w.array(iw::SNODE), w.array(iw::XLINDX),
               w.array(iw::LINDX), w.array(iw::COLPTR), w.array(iw::NFRONT), entmap) != 0)
      return code::NoPlace;
    w(iw::EMAPOK) = w(iw::EMAPOK) | bit;
  }

  // 3. The parallel factorisation.
  FactorArrays fa;
  fa.n = n;
  fa.nsup = nsup;
  fa.nt = nt;
  fa.maxfront = maxfront;
  fa.maxnpiv = maxnpiv;
  fa.factor = rwork;
  fa.stack = rwork + (nfac - ovl);
  fa.stackLen = span;
  fa.keptAt = w(iw::STKKEPT);
  fa.rscratch = fa.stack + span;
  const size_t tabLen = (size_t)nt * (size_t)std::max(1, maxfront);
  if (g_tabs.size() < tabLen) g_tabs.assign(tabLen, 0);
  fa.itab = g_tabs.data();
  fa.snptr = w.array(iw::SNPTR);
  fa.nfront = w.array(iw::NFRONT);
  fa.npiv = w.array(iw::NPIV);
  fa.ncb = w.array(iw::NCB);
  fa.ninpiv = w.array(iw::NINPIV);
  fa.cbspill = w.array(iw::CBSPILL);
  fa.relptr = w.array(iw::RELPTR);
  fa.relind = w.array(iw::RELIND);
  fa.parent = w.array(iw::PARENT);
  fa.firstch = w.array(iw::FIRSTCH);
  fa.nextsib = w.array(iw::NEXTSIB);
  fa.owner = w.array(iw::OWNER);
  fa.lists = w.array(iw::LISTS);
  fa.ptrs = w.array(iw::PTRS);
  fa.base = w.array(iw::BASE);
  fa.depth = w.array(iw::DEPTH);
  fa.dep = w.array(iw::DEP);
  fa.stkpos = w.array(iw::STKPOS);
  fa.stkwait = w.array(iw::STKWAIT);
  fa.waits = w.array(iw::WAITS);
  fa.cbpos = entmap + nnz;
  fa.donelst = w.array(iw::DONELST);
  fa.doneLen = std::max<int32_t>(1, (w(iw::FREE2) - w(iw::DONELST)) / nt);
  if (g_doneLimit > 0) fa.doneLen = std::min(fa.doneLen, g_doneLimit);

  SharedWords words;
  bindShared(words, nt);
  std::vector<FactorThread> threads(nt);
  FactorShared& sh = words.sh;
  std::fill(fa.cbpos, fa.cbpos + nsup, 0);
  if (g_frontTimes)
    g_stats.frontSeconds.assign(4 * (size_t)nsup, 0.0);
  else
    g_stats.frontSeconds.clear();

  const FactorFill fill{rwork, entmap, a, nnz, nfac, ovl};
  int32_t granted = 0;
  const int32_t ask = g_grantLimit > 0 ? std::min(g_grantLimit, nt) : nt;
  std::vector<double> levelTimes(4 * (size_t)nt, 0.0);
  const double regionStart = omp_get_wtime();
  sh.entered.store(1, std::memory_order_release);
#pragma omp parallel num_threads(ask)
  {
    (void)sh.entered.load(std::memory_order_acquire);
    const int32_t got = omp_get_num_threads();
    const int32_t t = omp_get_thread_num();
    if (t == 0) granted = got;
    // Every thread of the team takes the same branch: all or nobody works.
    if (got == nt) {
      // Static shares of the clearing and the scatter; the barriers are the solver's own.
      // Only the factor storage is cleared (extend-add adds into it): every block on the
      // stack is written in full before it is read.
      fill.clear(false, t, nt);
      teamBarrier(sh, nt);
      fill.scatter(false, t, nt);
      teamBarrier(sh, nt);
      FactorThread me = startState(fa, t);
      double* clock = levelTimes.data() + 4 * (size_t)t;
      lkfsubRun(fa, sh, me);
      clock[0] = omp_get_wtime() - regionStart;
      // Threads done with level 0 take pieces of the large fronts still running.
      teamBarrier(sh, nt, [&] { return helpBlocks(fa, sh, me); });
      clock[1] = omp_get_wtime() - regionStart;
      for (int32_t level = 1; level <= 2; ++level) {
        if (anyError(sh)) {
          if (t == 0) levelMessage(level);
          break;
        }
        if (level == 2 && ovl > 0) {  // level 1 has consumed every block in the spare words
          fill.clear(true, t, nt);
          teamBarrier(sh, nt);
          fill.scatter(true, t, nt);
          teamBarrier(sh, nt);
        }
        lkfct2(fa, sh, me, level);
        clock[1 + level] = omp_get_wtime() - regionStart;
      }
      threads[t] = me;
    }
    sh.left.fetch_add(1, std::memory_order_release);
  }
  (void)sh.left.load(std::memory_order_acquire);
  g_stats.threadsGranted = granted;
  g_stats.serialStandIn = granted != nt;
  if (granted == nt)
    g_stats.levelTimes = std::move(levelTimes);
  else
    g_stats.levelTimes.clear();
  if (granted != nt) {
    // Fewer threads than mapped: the same schedule on the calling thread.
    fill.clear(false, 0, 1);
    fill.scatter(false, 0, 1);
    serialSchedule(fa, sh, w.array(iw::POSTORD), fill, threads);
  }
  g_stats.stackUsed = 0;
  g_stats.levelZeroUsed.assign(nt, 0);
  for (int32_t t = 0; t < nt && t < (int32_t)threads.size(); ++t) {
    g_stats.levelZeroUsed[t] = threads[t].used0;
    g_stats.stackUsed = std::max({g_stats.stackUsed, threads[t].used0, threads[t].used});
  }
  g_stats.teamJobs = sh.teamJobs.load();
  g_stats.splitBlocks = sh.splitBlocks.load();
  g_stats.childWaits = sh.childWaits.load();
  g_stats.sharedBlocks = sh.sharedBlocks.load();
  g_stats.sharedPivots = sh.sharedPivots.load();
  g_stats.sharedAdds = sh.sharedAdds.load();
  g_stats.helpedStrips = sh.helpedStrips.load();
  g_stats.spaceWaits = sh.spaceWaits.load();

  // 4. ENTMAP stays reserved.
  w(iw::FREE) = (int32_t)(w(iw::FREE) + nnz);
  return factorError(sh);
}

}  // namespace kovran::lk
