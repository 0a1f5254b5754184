// Levels 1 and 2 of the numeric factorisation: the shared top of the elimination tree.
#include "Solver/Zelmar_PKesto/shared_top.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/supernode_kernels.h"
#include "Solver/Zelmar_PKesto/work_lists.h"

namespace kovran::lk {

namespace {

constexpr int64_t kTeamFront = 8000;  // n * npiv from which a front recruits helpers

constexpr auto acq = std::memory_order_acquire;
constexpr auto rel = std::memory_order_release;
constexpr auto rlx = std::memory_order_relaxed;

inline std::atomic_ref<int32_t> word(int32_t* p) { return std::atomic_ref<int32_t>(*p); }

// NINT of a single-precision value: nearest integer, halves away from zero.
inline int32_t nint(float v) { return (int32_t)std::lround(v); }

// The fixed stack position of the block of s (w words): 0 for a supernode without
// parent (no block), -1 when the place does not lie inside the stack.
int32_t blockPlace(const FactorArrays& a, int32_t s, int64_t w) {
  if (a.parent[s - 1] == 0) return 0;
  const int64_t at = a.stkpos[s - 1];
  return at >= 1 && at + w - 1 <= a.stackLen ? (int32_t)at : -1;
}

void buildTab(const FactorArrays& a, FactorThread& me, int32_t nf) {
  if (nf != me.tabN) {
    lkbtab(nf, me.tab(a));
    me.tabN = nf;
  }
}

// One thread's work on one level.
class Level {
 public:
  Level(const FactorArrays& a, FactorShared& sh, FactorThread& me)
      : a_(a), sh_(sh), me_(me), nt_(a.nt), mi_(me.t0 + 1), members_(a.nt + 1, 0) {}

  void run(int32_t level) {
    const int32_t first = a_.ptrs[level * nt_ + me_.t0];
    const int32_t last = a_.ptrs[level * nt_ + me_.t0 + 1];
    // Start of the level.
    int32_t* own = piece(mi_);
    for (int32_t i = 0; i < a_.doneLen; ++i) word(own + i).store(0, rlx);
    for (int32_t j = 1; j <= nt_; ++j) {
      busy(j).store(0, rlx);
      recr(j).store(0, rlx);
      held(j).store(0, rlx);
    }
    sh_.thrwait[mi_ - 1].store(0, rel);
    if (mi_ <= kMaxWaitThreads) sh_.progress[mi_ - 1].store(0, rel);
    sh_.passcnt.fetch_add(-1, std::memory_order_acq_rel);
    sh_.thrstat[mi_ - 1].store(first == last ? kIdle : 0, rel);
    sh_.thrlock[mi_ - 1].lock();
    teamBarrier(sh_, nt_);
    published_ = 0;
    for (int32_t k = first; k < last; ++k) {
      if (!supernode(std::abs(a_.lists[k - 1]))) break;
      if (mi_ <= kMaxWaitThreads) sh_.progress[mi_ - 1].store(k - first + 1, rel);
    }
    endLevel();
  }

 private:
  const FactorArrays& a_;
  FactorShared& sh_;
  FactorThread& me_;
  const int32_t nt_, mi_;
  int32_t published_ = 0;
  std::vector<int32_t> members_;

  int32_t* piece(int32_t t) const { return a_.donelst + (int64_t)(t - 1) * a_.doneLen; }
  // Word j of column t of an NT x NT table.
  std::atomic<int32_t>& cell(std::atomic<int32_t>* tbl, int32_t t, int32_t j) const {
    return tbl[(int64_t)(t - 1) * nt_ + (j - 1)];
  }
  std::atomic<int32_t>& busy(int32_t j) const { return cell(sh_.busyflag, mi_, j); }
  std::atomic<int32_t>& recr(int32_t k) const { return cell(sh_.recrlist, mi_, k); }
  std::atomic<int32_t>& held(int32_t j) const { return cell(sh_.heldmark, mi_, j); }
  std::atomic<int32_t>& job(int32_t j, int32_t w) const { return sh_.jobdesc[(j - 1) * 8 + w]; }

  // The thread's first error stays: a later one (a team job after its list stopped,
  // the pivot check that sees another thread's error) does not replace it.
  void fail(int32_t code) {
    if (sh_.threrr[mi_ - 1].load(rlx) == 0) sh_.threrr[mi_ - 1].store(code, rel);
  }

  bool anyError() const {
    for (int32_t i = 0; i < nt_; ++i)
      if (sh_.threrr[i].load(acq) < 0) return true;
    return false;
  }

  bool published(int32_t c, int32_t o) const {
    int32_t* p = piece(o);
    for (int32_t i = 0; i < a_.doneLen; ++i)
      if (word(p + i).load(acq) == c) return true;
    return false;
  }

  // False (and the thread's error set) when the done list is full.
  bool publish(int32_t s) {
    if (a_.owner[s - 1] >= 0) return true;
    if (published_ >= a_.doneLen) {
      fail(kErrDoneList);
      return false;
    }
    word(piece(mi_) + published_++).store(s, rel);
    return true;
  }

  // Idle recruitment at the start of a supernode; returns h1.
  int32_t recruitIdle(int32_t s) {
    int32_t h = 0;
    const bool allDone = sh_.passcnt.load(acq) == nt_ - 1;
    if (!allDone && a_.depth[s - 1] <= 0) return 0;
    for (int32_t j = 1; j <= nt_; ++j) {
      if (j == mi_ || held(j).load(rlx) != 0) continue;
      if (!allDone && a_.dep[(int64_t)(mi_ - 1) * nt_ + (j - 1)] <= 0) continue;
      if (sh_.thrstat[j - 1].load(acq) != kIdle) continue;
      if (sh_.thrlock[j - 1].try_lock()) {
        recr(++h).store(j, rlx);
        held(j).store(-1, rlx);
      }
    }
    return h;
  }

  // Waiting recruitment: threads waiting for a child or finished; placed behind h1.
  int32_t recruitWaiting(int32_t h1) {
    int32_t h = 0;
    for (int32_t j = 1; j <= nt_; ++j) {
      if (j == mi_ || held(j).load(rlx) != 0) continue;
      if (sh_.thrwait[j - 1].load(acq) >= 0) continue;
      if (sh_.thrlock[j - 1].try_lock()) {
        cell(sh_.newrecr, mi_, ++h).store(j, rlx);
        held(j).store(-1, rlx);
      }
    }
    for (int32_t k = 1; k <= h; ++k) recr(h1 + k).store(cell(sh_.newrecr, mi_, k).load(rlx), rlx);
    return h;
  }

  void releaseLock(int32_t j) {
    if (held(j).load(rlx) == -1) {
      held(j).store(0, rlx);
      sh_.thrlock[j - 1].unlock();
    }
  }

  // Owner: wait until recruits 1..cnt have finished their jobs. Waiting recruits
  // (behind h1), and idle ones when releaseIdle, get their locks back at once.
  void waitRecruits(int32_t cnt, int32_t h1, bool releaseIdle) {
    Backoff b;
    for (;;) {
      int32_t open = 0;
      for (int32_t k = 1; k <= cnt; ++k) {
        const int32_t j = recr(k).load(rlx);
        if (busy(j).load(rlx) == 0) continue;
        if (sh_.thrstat[j - 1].load(acq) == -mi_) {
          busy(j).store(0, rlx);
          sh_.thrstat[j - 1].store(0, rel);
          if (k > h1 || releaseIdle) releaseLock(j);
        } else {
          ++open;
        }
      }
      if (open == 0) return;
      b.pause();
    }
  }

  // A recruit's side: the job in THRSTAT(me), if any.
  void serve() {
    const int32_t st = sh_.thrstat[mi_ - 1].load(acq);
    if (st == 1) {
      const int32_t o = cell(sh_.teamlist, mi_, 2).load(rlx);
      const int32_t firstm1 = job(mi_, 0).load(rlx), last = job(mi_, 1).load(rlx);
      const int32_t n = job(mi_, 2).load(rlx), npiv = job(mi_, 3).load(rlx);
      const int32_t io = job(mi_, 4).load(rlx), ro = job(mi_, 5).load(rlx);
      const int32_t sp = job(mi_, 6).load(rlx), top = job(mi_, 7).load(rlx);
      lkcbpt(last, firstm1, n, npiv, a_.factor + (sp - 1), a_.itab + (io - 1),
             a_.stack + (top - 1), a_.rscratch + (ro - 1), me_.t(a_), mi_, o);
      sh_.thrstat[mi_ - 1].store(-o, rel);
    } else if (st == 2) {
      const int32_t o = cell(sh_.teamlist, mi_, 1).load(rlx);
      const int32_t s = job(mi_, 0).load(rlx), w = job(mi_, 1).load(rlx);
      const int32_t n = job(mi_, 3).load(rlx), npiv = job(mi_, 4).load(rlx);
      const int32_t io = job(mi_, 5).load(rlx), ro = job(mi_, 6).load(rlx);
      const int32_t sp = job(mi_, 7).load(rlx);
      (void)ro;
      for (int32_t k = 1; k <= w; ++k) members_[k - 1] = cell(sh_.teamlist, mi_, k).load(rlx);
      const int64_t* tab = a_.itab + (io - 1);
      const int64_t len = tab[npiv - 1] + n - npiv;
      lkldlp(n, npiv, len, a_.factor + (sp - 1), tab, me_.d(a_), me_.t(a_), sh_.threrr, nt_, w,
             sh_.teamcnta[o - 1], sh_.teamcntb[o - 1], mi_, members_.data(), s);
      sh_.thrstat[mi_ - 1].store(-o, rel);
    }
  }

  // Wait until ready() holds (THRWAIT = mark < 0 meanwhile: the thread can be recruited);
  // false when the factorisation failed meanwhile.
  template <class Ready>
  bool waitUntil(int32_t mark, Ready ready) {
    std::atomic<int32_t>& w = sh_.thrwait[mi_ - 1];
    w.store(mark, rel);
    sh_.thrlock[mi_ - 1].unlock();
    Backoff b;
    for (;;) {
      if (w.load(rlx) < 0 && ready()) w.store(0, rel);
      if (w.load(rlx) == 0 || anyError()) {
        if (sh_.thrlock[mi_ - 1].try_lock()) break;
      }
      serve();
      if (!helpBlocks(a_, sh_, me_)) b.pause();
    }
    const bool ok = w.load(rlx) == 0;
    w.store(0, rel);
    return ok;
  }

  // Wait for child c of thread o.
  bool waitChild(int32_t c, int32_t o) {
    sh_.childWaits.fetch_add(1, rlx);
    return waitUntil(-c, [&] { return published(c, o); });
  }

  // The space waits of s (STKWAIT, WAITS): every thread u of its list must have finished
  // its first k supernodes of level 1 before s writes its block. False on a failure
  // meanwhile or a list that names no thread.
  bool waitSpace(int32_t s) {
    const int32_t p = a_.stkwait[s - 1];
    if (p == 0) return true;
    const int32_t c = a_.waits[p - 1];
    for (int32_t q = 1; q <= c; ++q) {
      const int32_t wd = a_.waits[p - 1 + q];
      const int32_t u = wd % kMaxWaitThreads + 1, k = wd / kMaxWaitThreads;
      if (wd < 0 || u > nt_ || u == mi_) {
        fail(kErrPosition);
        return false;
      }
      std::atomic<int32_t>& done = sh_.progress[u - 1];
      if (done.load(acq) >= k) continue;
      sh_.spaceWaits.fetch_add(1, rlx);
      if (!waitUntil(-s, [&] { return done.load(acq) >= k; })) return false;
    }
    return true;
  }

  void pivotColumns(int32_t s, double* front, const int64_t* tab, int32_t h1, int32_t& err) {
    const int32_t nf = a_.nfront[s - 1], np = a_.npiv[s - 1];
    if (sharePivots(nf, np)) {
      // Every free thread may take pieces; the idle recruits are free for it too.
      if (factorPivots(a_, sh_, me_, nf, np, front, tab) < 0) err = -1;
      return;
    }
    int32_t h2 = 0;
    const bool large = (int64_t)nf * np >= kTeamFront;
    if (large) h2 = recruitWaiting(h1);
    const int32_t h = large ? h1 + h2 : 0;
    if (h == 0) {
      lkldsq(nf, np, front, tab, me_.d(a_), me_.t(a_), err, mi_, s);
      return;
    }
    sh_.teamJobs.fetch_add(1, rlx);
    const int32_t w = h + 1;
    members_[0] = mi_;
    for (int32_t k = 1; k <= h; ++k) members_[k] = recr(k).load(rlx);
    for (int32_t k = 1; k <= h; ++k) {
      const int32_t j = members_[k];
      const int32_t d[8] = {s, w, k + 1, nf, np, (int32_t)me_.intOff, (int32_t)me_.realOff,
                            a_.snptr[s - 1]};
      for (int q = 0; q < 8; ++q) job(j, q).store(d[q], rlx);
      for (int32_t q = 1; q <= w; ++q) cell(sh_.teamlist, j, q).store(members_[q - 1], rlx);
      busy(j).store(1, rlx);
    }
    sh_.teamcnta[mi_ - 1].store(0, rlx);
    sh_.teamcntb[mi_ - 1].store(0, rlx);
    for (int32_t q = 1; q <= w; ++q) cell(sh_.teamlist, mi_, q).store(members_[q - 1], rlx);
    for (int32_t k = 1; k <= h; ++k) sh_.thrstat[members_[k] - 1].store(2, rel);
    const int64_t len = tab[np - 1] + nf - np;
    lkldlp(nf, np, len, front, tab, me_.d(a_), me_.t(a_), sh_.threrr, nt_, w,
           sh_.teamcnta[mi_ - 1], sh_.teamcntb[mi_ - 1], mi_, members_.data(), s);
    waitRecruits(h, h1, false);
    if (sh_.threrr[mi_ - 1].load(rlx) < 0) err = -1;
  }

  // Contribution block of s at stack position top, split over the owner and its recruits.
  void contribution(int32_t s, const double* front, const int64_t* tab, int32_t h1,
                    bool releaseIdleAtOnce, int32_t top) {
    const int32_t nf = a_.nfront[s - 1], np = a_.npiv[s - 1];
    if (shareBlock(nf, np)) {
      // Every free thread may take strips; the idle recruits are free for it too.
      formBlock(a_, sh_, me_, nf, np, front, tab, a_.stack + (top - 1));
      for (int32_t k = 1; k <= h1; ++k) releaseLock(recr(k).load(rlx));
      return;
    }
    const int32_t h2 = recruitWaiting(h1);
    const int32_t p = h1 + h2;
    const int32_t m = nf - np;
    double* cb = a_.stack + (top - 1);
    if (p == 0) {
      lkcbpt(nf, np, nf, np, front, tab, cb, me_.d(a_), me_.t(a_), mi_, 0);
      return;
    }
    sh_.splitBlocks.fetch_add(1, rlx);
    // Ranges of about equal triangle area, the owner's (longest columns) first.
    const float fm = (float)m;
    const float wArea = fm * (fm + 1.0f) / (float)(p + 1);
    int32_t c0 = nint(std::sqrt(fm * fm + fm + 0.25f - wArea) - 0.5f);
    c0 = std::clamp(c0, 0, m);
    int32_t ownLast = nf - c0;
    int32_t prevEnd = ownLast;  // last column taken so far
    for (int32_t k = 1; k <= p; ++k) {
      const int32_t j = recr(k).load(rlx);
      const int32_t rem = nf - prevEnd;
      int32_t take = rem;
      if (k < p) {
        const float c = (float)rem;
        const float r = c * c + c + 0.25f - wArea;
        if (r > 1e-16f) take = std::clamp(rem - nint(std::sqrt(r) - 0.5f), 0, rem);
      }
      const int32_t d[8] = {prevEnd, prevEnd + take, nf, np, (int32_t)me_.intOff,
                            (int32_t)me_.realOff, a_.snptr[s - 1], top};
      for (int q = 0; q < 8; ++q) job(j, q).store(d[q], rlx);
      cell(sh_.teamlist, j, 1).store(s, rlx);
      cell(sh_.teamlist, j, 2).store(mi_, rlx);
      busy(j).store(1, rlx);
      prevEnd += take;
    }
    for (int32_t k = 1; k <= p; ++k) sh_.thrstat[recr(k).load(rlx) - 1].store(1, rel);
    lkcbpt(ownLast, np, nf, np, front, tab, cb, me_.d(a_), me_.t(a_), mi_, 0);
    waitRecruits(p, h1, releaseIdleAtOnce);
    for (int32_t k = 1; k <= h1; ++k) releaseLock(recr(k).load(rlx));
  }

  // One supernode of the list; false when the thread must stop its list.
  bool supernode(int32_t s) {
    sh_.thrstat[mi_ - 1].store(0, rel);
    // Before anything of s: while it waits the thread may serve jobs in its own scratch.
    if (!waitSpace(s)) return false;
    const int32_t h1 = recruitIdle(s);
    const int32_t nf = a_.nfront[s - 1], np = a_.npiv[s - 1], m = nf - np;
    buildTab(a_, me_, nf);
    const int64_t* tab = me_.tab(a_);
    double* front = a_.factor + (a_.snptr[s - 1] - 1);
    const int64_t w = (int64_t)m * (m + 1) / 2;
    // The block's fixed place lies inside the stack; scratch offsets go into 4-byte words
    // (job descriptors).
    const int32_t at = blockPlace(a_, s, w);
    if (!fitsWord(me_.intOff) || !fitsWord(me_.realOff) || at < 0) {
      fail(kErrPosition);
      return false;
    }
    int32_t err = 0;
    if (a_.firstch[s - 1] == 0) {
      lkldsq(nf, np, front, tab, me_.d(a_), me_.t(a_), err, mi_, s);
      if (err < 0) {
        fail(kErrPivot);
        return false;
      }
      if (a_.parent[s - 1] == 0) return true;
      contribution(s, front, tab, h1, true, at);
      a_.cbpos[s - 1] = at;
      me_.note(at + w - 1);
      return publish(s);
    }
    for (int32_t c = a_.firstch[s - 1]; c != 0; c = a_.nextsib[c - 1]) {
      if (a_.owner[c - 1] >= 0) continue;
      const int32_t o = -a_.owner[c - 1];
      if (!published(c, o) && !waitChild(c, o)) return false;
    }
    addChildren(a_, &sh_, me_, s, front, tab);
    pivotColumns(s, front, tab, h1, err);
    if (err < 0) {
      fail(kErrPivot);
      return false;
    }
    if (a_.parent[s - 1] == 0) return true;
    contribution(s, front, tab, h1, false, at);
    addSpills(a_, &sh_, me_, s, a_.stack + (at - 1), tab);
    a_.cbpos[s - 1] = at;
    me_.note(at + w - 1);
    return publish(s);
  }

  void endLevel() {
    sh_.thrstat[mi_ - 1].store(kIdle, rel);
    sh_.thrwait[mi_ - 1].store(kIdle, rel);
    sh_.thrlock[mi_ - 1].unlock();
    for (int32_t j = 1; j <= nt_; ++j) releaseLock(j);
    sh_.passcnt.fetch_add(1, std::memory_order_acq_rel);
    Backoff b;
    while (sh_.passcnt.load(acq) != nt_) {
      serve();
      if (!helpBlocks(a_, sh_, me_)) b.pause();
    }
    teamBarrier(sh_, nt_);
  }
};

}  // namespace

void teamBarrier(FactorShared& sh, int32_t nt, const std::function<bool()>& whileWaiting) {
  if (whileWaiting)
    sh.bar.wait(nt, whileWaiting);
  else
    sh.bar.wait(nt);
}

void lkfct2(const FactorArrays& a, FactorShared& sh, FactorThread& me, int32_t level) {
  Level(a, sh, me).run(level);
}

int32_t lkfsn2(const FactorArrays& a, FactorThread& me, int32_t s) {
  const int32_t nf = a.nfront[s - 1], np = a.npiv[s - 1], m = nf - np;
  const int64_t w = (int64_t)m * (m + 1) / 2;
  const int32_t at = blockPlace(a, s, w);
  if (at < 0) return kErrPosition;
  buildTab(a, me, nf);
  const int64_t* tab = me.tab(a);
  double* front = a.factor + (a.snptr[s - 1] - 1);
  addChildren(a, nullptr, me, s, front, tab);
  int32_t err = 0;
  lkldsq(nf, np, front, tab, me.d(a), me.t(a), err, me.t0 + 1, s);
  if (err < 0) return kErrPivot;
  if (at == 0) return 0;
  double* cb = a.stack + (at - 1);
  lkcbup(nf, np, front, tab, cb, me.d(a), me.t(a));
  addSpills(a, nullptr, me, s, cb, tab);
  a.cbpos[s - 1] = at;
  me.note(at + w - 1);
  return 0;
}

}  // namespace kovran::lk
