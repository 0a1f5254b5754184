// Phase 2 driver, tree routines and the load-balance model of the own sparse solver.
#include "Solver/Zelmar_PKesto/tree_mapping.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Solver/Zelmar_PKesto/metis_front_end.h"
#include "Solver/Zelmar_PKesto/symbolic_analysis.h"
#include "Solver/Zelmar_PKesto/work_lists.h"
#include "datamanagement/stop_routine.h"

namespace kovran::lk {
namespace {

template <class T>
using V1 = OneBased<T>;

constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();

[[noreturn]] void weightOverflow(double x) {
  std::printf(" ERROR %25.16E\n", x);
  std::fflush(stdout);
  PRGEND("ERROR IN LKMAPT: SUPERNODE WEIGHT TOO LARGE");
}

int64_t addWeight(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) weightOverflow(static_cast<double>(a) + static_cast<double>(b));
  return r;
}

// Thread with the smallest load among 1..t (the first of equal ones).
int32_t leastLoaded(const std::vector<double>& load, int32_t t) {
  int32_t best = 1;
  for (int32_t u = 2; u <= t; ++u)
    if (load[u] < load[best]) best = u;
  return best;
}

double loadRatio(const std::vector<double>& load, int32_t nt) {
  double mx = load[1], mn = load[1];
  for (int32_t t = 2; t <= nt; ++t) {
    mx = std::max(mx, load[t]);
    mn = std::min(mn, load[t]);
  }
  if (mn > 0.0) return mx / mn;
  return mx > 0.0 ? std::numeric_limits<double>::infinity() : 1.0;
}

// State of the load-balance model while lkasgn runs.
struct Model {
  int32_t nt, nsup;
  V1<const int32_t> parent, firstch, nextsib, postord;
  std::vector<int64_t> snwgt, subwgt;  // 1-based
  std::vector<int32_t> thmark, thcnt, invpost;
  std::vector<double> thload;
  bool metisCalled = false;
};

// Mark supernode x: t > 0 private to thread t, t < 0 shared top taken from thread -t.
// The weight of x leaves the thread x was private to and joins thread t (t > 0).
void setMark(Model& m, int32_t x, int32_t t) {
  const int32_t old = m.thmark[x];
  if (old > 0) {
    m.thload[old] -= static_cast<double>(m.snwgt[x]);
    --m.thcnt[old];
  }
  m.thmark[x] = t;
  if (t > 0) {
    m.thload[t] += static_cast<double>(m.snwgt[x]);
    ++m.thcnt[t];
  }
}

// The whole subtree of s private to thread t, in POSTORD order from its leftmost leaf.
void markSubtree(Model& m, int32_t s, int32_t t) {
  int32_t leaf = s;
  while (m.firstch[leaf] != 0) leaf = m.firstch[leaf];
  for (int32_t pos = m.invpost[leaf]; pos <= m.invpost[s]; ++pos) setMark(m, m.postord[pos], t);
}

// Split the subtree of R into K parts with METIS and hand the parts to threads 1..T.
int32_t lkpart(Model& m, int32_t k, int32_t t, int32_t r) {
  int32_t leaf = r;
  while (m.firstch[leaf] != 0) leaf = m.firstch[leaf];
  const int32_t first = m.invpost[leaf], last = m.invpost[r];
  const int32_t nv = last - first + 1;
  std::vector<int32_t> glob(nv + 1);
  // Local numbers 1..M in postorder; the map back is glob, the map in is through invpost.
  auto local = [&](int32_t s) { return m.invpost[s] - first + 1; };
  for (int32_t i = 1; i <= nv; ++i) {
    glob[i] = m.postord[first + i - 1];
    m.thmark[glob[i]] = 0;
  }
  k = std::min(k, nv);  // never more parts than supernodes
  std::vector<int64_t> part(nv + 1, 1);
  if (k >= 2) {
    std::vector<int64_t> xadj(nv + 1), adj, w(nv);
    adj.reserve(2 * static_cast<size_t>(nv));
    for (int32_t i = 1; i <= nv; ++i) {
      const int32_t s = glob[i];
      xadj[i - 1] = static_cast<int64_t>(adj.size()) + 1;
      for (int32_t c = m.firstch[s]; c != 0; c = m.nextsib[c]) adj.push_back(local(c));
      if (s != r) adj.push_back(local(m.parent[s]));
      w[i - 1] = m.snwgt[s];
    }
    xadj[nv] = static_cast<int64_t>(adj.size()) + 1;
    // METIS sums the weights in its 32-bit index type: scale heavy subtrees down
    // proportionally (every weight at least 1) instead of letting the sum wrap.
    constexpr double kWeightCap = 1073741824.0;  // 2^30
    double sum = 0.0;
    for (int64_t x : w) sum += static_cast<double>(x);
    if (sum > kWeightCap) {
      const double f = kWeightCap / sum;
      for (int64_t& x : w) x = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(x) * f));
    }
    int64_t dummy = 0;
    m.metisCalled = true;
    const int32_t rc = METPAR(nv, xadj.data(), adj.data(), w.data(), 1, k, part.data() + 1,
                              &dummy, &dummy, 1);
    if (rc != kMetparOk) return code::MetisMapping;
  }
  // Vertices grouped by part, local postorder kept inside each part.
  std::vector<int32_t> start(k + 2, 0), order(nv);
  for (int32_t i = 1; i <= nv; ++i) ++start[part[i] + 1];
  start[1] = 0;
  for (int32_t p = 1; p <= k; ++p) start[p + 1] += start[p];
  {
    std::vector<int32_t> cur(start.begin(), start.end());
    for (int32_t i = 1; i <= nv; ++i) order[cur[part[i]]++] = i;
  }
  std::vector<char> boundary(nv + 1, 0);
  for (int32_t i = 1; i <= nv; ++i)
    for (int32_t c = m.firstch[glob[i]]; c != 0; c = m.nextsib[c])
      if (part[local(c)] != part[i]) boundary[i] = 1;
  std::vector<int32_t> stamp(nv + 1, 0);
  for (int32_t p = 1; p <= k; ++p) {
    const int32_t th = leastLoaded(m.thload, t);
    for (int32_t q = start[p]; q < start[p + 1]; ++q) {
      const int32_t i = order[q];
      const int32_t s = glob[i];
      if (boundary[i]) {
        // The boundary supernode and its ancestors up to R join the shared top.
        for (int32_t x = s;; x = m.parent[x]) {
          const int32_t lx = local(x);
          if (stamp[lx] == p && m.thmark[x] == -th) break;  // this part walked here already
          stamp[lx] = p;
          m.thmark[x] = -th;
          if (x == r) break;
        }
      } else if (m.thmark[s] == 0) {
        setMark(m, s, th);
      }
    }
  }
  return 0;
}

// Threads the first assignment left without a private supernode (the depth-2 subtrees
// and their parts were fewer than the threads, or a part was all boundary) get work:
// the heaviest thread's largest private subtree is split at its top. The top, down to
// the first supernode with two or more children, joins the shared top; that
// supernode's heaviest child subtree goes to the idle thread, the thread keeps the
// other children. Without such a split (the subtree is a chain) the threads stay idle.
// Runs only while a thread is idle, so any other first assignment stays as it is.
// Returns the number of threads given work.
int32_t lkfill(Model& m) {
  int32_t filled = 0;
  for (;;) {
    int32_t z = 0;
    for (int32_t t = 1; t <= m.nt && z == 0; ++t)
      if (m.thcnt[t] == 0) z = t;
    if (z == 0) return filled;
    int32_t h = 1;
    for (int32_t t = 2; t <= m.nt; ++t)
      if (m.thload[t] > m.thload[h]) h = t;
    int32_t r = 0;
    for (int32_t k = 1; k <= m.nsup; ++k) {
      const int32_t x = m.postord[k], p = m.parent[x];
      if (m.thmark[x] == h && (p == 0 || m.thmark[p] != h) && (r == 0 || m.subwgt[x] > m.subwgt[r])) r = x;
    }
    if (r == 0) return filled;
    int32_t x = r;
    while (m.firstch[x] != 0 && m.nextsib[m.firstch[x]] == 0) x = m.firstch[x];
    if (m.firstch[x] == 0) return filled;
    for (int32_t y = r;; y = m.firstch[y]) {
      setMark(m, y, -h);
      if (y == x) break;
    }
    int32_t c = m.firstch[x];
    for (int32_t y = m.nextsib[c]; y != 0; y = m.nextsib[y])
      if (m.subwgt[y] > m.subwgt[c]) c = y;
    markSubtree(m, c, z);
    ++filled;
  }
}

}  // namespace

void lkhsrt(int32_t* idxp, const int32_t* keyp, int32_t n) {
  V1<int32_t> idx{idxp};
  V1<const int32_t> key{keyp};
  auto sift = [&](int32_t i, int32_t end) {
    const int32_t v = idx[i];
    const int32_t kv = key[v];
    while (2 * i <= end) {
      int32_t c = 2 * i;
      if (c < end && key[idx[c + 1]] > key[idx[c]]) ++c;
      if (key[idx[c]] > kv) {
        idx[i] = idx[c];
        i = c;
      } else {
        break;
      }
    }
    idx[i] = v;
  };
  for (int32_t i = n / 2; i >= 1; --i) sift(i, n);
  for (int32_t end = n; end >= 2; --end) {
    std::swap(idx[1], idx[end]);
    sift(1, end - 1);
  }
}

int32_t lkbsrc(const int32_t* idxp, const int32_t* keyp, int32_t n, int32_t v) {
  V1<const int32_t> idx{idxp}, key{keyp};
  if (n < 1 || v < key[idx[1]]) return 0;
  if (v == key[idx[n]]) return n;
  if (v > key[idx[n]]) return 0;
  int32_t lo = 1, hi = n;
  while (hi - lo >= 2) {
    const int32_t h = (hi - lo) / 2;
    if (key[idx[lo + h]] <= v) lo += h;
    else hi -= h;
  }
  return lo;
}

void lkisrt(int32_t* idxp, int64_t* keyp, int32_t n) {
  V1<int32_t> idx{idxp};
  V1<int64_t> key{keyp};
  for (int32_t i = 2; i <= n; ++i) {
    const int32_t vi = idx[i];
    const int64_t vk = key[i];
    int32_t j = i - 1;
    while (j >= 1 && key[j] > vk) {
      idx[j + 1] = idx[j];
      key[j + 1] = key[j];
      --j;
    }
    idx[j + 1] = vi;
    key[j + 1] = vk;
  }
}

void lktlev(int32_t nsup, const int32_t* parentp, int32_t* nextsibp, int32_t* firstchp,
            int32_t* depthp) {
  V1<const int32_t> parent{parentp};
  V1<int32_t> nextsib{nextsibp}, firstch{firstchp}, depth{depthp};
  if (nsup < 1) return;
  if (nsup == 1) {
    nextsib[1] = firstch[1] = 0;
    depth[1] = 1;
    return;
  }
  std::vector<int32_t> count(nsup + 2, 0);
  for (int32_t s = 1; s <= nsup; ++s) depth[s] = 1;
  count[1] = 1;  // NSUP is a root
  for (int32_t s = nsup - 1; s >= 1; --s) {
    const int32_t p = parent[s];
    if (p > 0) {
      depth[s] = depth[p] + 1;
      ++count[depth[s]];
    } else {
      ++count[1];
    }
  }
  int32_t nl = 0;
  while (nl + 1 <= nsup && count[nl + 1] > 0) ++nl;
  // Buckets by depth, deepest level first, ascending numbers inside a level.
  std::vector<int32_t> lstart(nl + 2, 0), bucket(nsup);
  {
    int32_t pos = 0;
    for (int32_t d = nl; d >= 1; --d) {
      lstart[d] = pos;
      pos += count[d];
    }
    std::vector<int32_t> cur(lstart.begin(), lstart.end());
    for (int32_t s = 1; s <= nsup; ++s) bucket[cur[depth[s]]++] = s;
  }
  auto levelBegin = [&](int32_t d) { return lstart[d]; };
  auto levelEnd = [&](int32_t d) { return lstart[d] + count[d]; };
  // Bottom-up level order: parents of the level below first, in the order they are met.
  std::vector<int32_t> order;
  order.reserve(nsup);
  std::vector<char> placed(nsup + 1, 0);
  if (nl >= 2) {
    for (int32_t q = levelBegin(nl); q < levelEnd(nl); ++q) order.push_back(bucket[q]);
    size_t prevBegin = 0, prevEnd = order.size();
    for (int32_t k = nl - 1; k >= 2; --k) {
      for (size_t q = prevBegin; q < prevEnd; ++q) {
        const int32_t p = parent[order[q]];
        if (p > 0 && !placed[p]) {
          placed[p] = 1;
          order.push_back(p);
        }
      }
      for (int32_t q = levelBegin(k); q < levelEnd(k); ++q)
        if (!placed[bucket[q]]) order.push_back(bucket[q]);
      prevBegin = prevEnd;
      prevEnd = order.size();
    }
  }
  for (int32_t q = levelBegin(1); q < levelEnd(1); ++q) order.push_back(bucket[q]);
  // Child lists: append in level order (the last entry is a root).
  std::vector<int32_t> lastch(nsup + 1, 0);
  for (int32_t s = 1; s <= nsup; ++s) firstch[s] = nextsib[s] = 0;
  for (size_t q = 0; q + 1 < order.size(); ++q) {
    const int32_t s = order[q], p = parent[s];
    if (p <= 0) continue;
    if (lastch[p] == 0) firstch[p] = s;
    else nextsib[lastch[p]] = s;
    lastch[p] = s;
  }
}

void lkpost(int32_t nsup, const int32_t* parentp, const int32_t* firstchp, const int32_t* nextsibp,
            int32_t* postordp) {
  V1<const int32_t> parent{parentp}, firstch{firstchp}, nextsib{nextsibp};
  V1<int32_t> postord{postordp};
  int32_t k = 0;
  for (int32_t r = 1; r <= nsup; ++r) {
    if (parent[r] != 0) continue;
    int32_t s = r;
    while (firstch[s] != 0) s = firstch[s];
    postord[++k] = s;
    while (s != r) {
      if (nextsib[s] != 0) {
        s = nextsib[s];
        while (firstch[s] != 0) s = firstch[s];
      } else {
        s = parent[s];
      }
      postord[++k] = s;
    }
  }
}

int32_t lkParts(int32_t t, int64_t subwgt, double total) {
  const int32_t k = static_cast<int32_t>(t * static_cast<double>(subwgt) / total + 0.5);
  return std::max(k, 1);
}

int64_t lkWeight(int32_t n, int32_t nsup, int32_t npiv, int32_t nfront) {
  const int32_t avg = nsup > 0 ? n / nsup : 0;
  const int32_t div = std::max(avg, 42);
  const double r = static_cast<double>(nfront - npiv);
  const double f = static_cast<double>((10 * static_cast<int64_t>(npiv)) / div);
  const double x = (r + r * r) * f;
  if (x > 9.223372037e18) weightOverflow(x);
  return std::max<int64_t>(1, static_cast<int64_t>(x));
}

int32_t lkmapt(int32_t n, int32_t nsup, const int32_t* parentp, const int32_t* firstchp,
               const int32_t* nextsibp, const int32_t* postordp, int32_t* depthp,
               const int32_t* nfrontp, const int32_t* npivp, int32_t* owner, int32_t* lists,
               int32_t* ptrs, int32_t* dep, int32_t& maxpiv2, int32_t& a, int32_t nt,
               MappingStats* stats) {
  V1<int32_t> depth{depthp};
  V1<const int32_t> nfront{nfrontp}, npiv{npivp};
  Model m{nt, nsup, {parentp}, {firstchp}, {nextsibp}, {postordp}, {}, {}, {}, {}, {}, {}};
  // A. Weights, in postorder.
  m.snwgt.assign(nsup + 1, 0);
  for (int32_t k = 1; k <= nsup; ++k) {
    const int32_t s = m.postord[k];
    m.snwgt[s] = lkWeight(n, nsup, npiv[s], nfront[s]);
  }
  // B. Preparation.
  maxpiv2 = 0;
  int32_t maxdepth = 0;
  for (int32_t s = 1; s <= nsup; ++s) {
    maxpiv2 = std::max(maxpiv2, npiv[s]);
    maxdepth = std::max(maxdepth, depth[s]);
  }
  a = 0;
  std::vector<int32_t> bydepth(nsup);
  for (int32_t s = 1; s <= nsup; ++s) bydepth[s - 1] = s;
  lkhsrt(bydepth.data(), depthp, nsup);
  m.invpost.assign(nsup + 1, 0);
  for (int32_t k = 1; k <= nsup; ++k) m.invpost[m.postord[k]] = k;
  m.subwgt = m.snwgt;
  for (int32_t k = 1; k <= nsup; ++k) {
    const int32_t s = m.postord[k], p = m.parent[s];
    if (p > 0) m.subwgt[p] = addWeight(m.subwgt[p], m.subwgt[s]);
  }
  const int32_t r0 = lkbsrc(bydepth.data(), depthp, nsup, 1);
  std::vector<int32_t> roots(bydepth.begin(), bydepth.begin() + r0);
  m.thload.assign(nt + 1, 0.0);
  m.thcnt.assign(nt + 1, 0);
  m.thmark.assign(nsup + 1, 0);

  if (nt <= 1) {
    lkmap1(nsup, postordp, lists, ptrs, owner, depthp, a);
    if (stats) {
      double total = 0.0;
      for (int32_t s = 1; s <= nsup; ++s) total += static_cast<double>(m.snwgt[s]);
      stats->firstLoad = stats->startLoad = stats->finalLoad = {total};
      stats->thmark.assign(nsup, 1);
      stats->roots = roots;
    }
    return 0;
  }

  // C. First assignment (lkasgn).
  const int32_t p1 = r0;
  const int32_t p2 = maxdepth >= 2 ? lkbsrc(bydepth.data(), depthp, nsup, 2) : r0;
  std::vector<int32_t> d2(bydepth.begin() + p1, bydepth.begin() + p2);
  std::vector<int64_t> d2key(d2.size());
  double total = 0.0;
  for (size_t i = 0; i < d2.size(); ++i) {
    d2key[i] = m.subwgt[d2[i]];
    total += static_cast<double>(d2key[i]);
  }
  lkisrt(d2.data(), d2key.data(), static_cast<int32_t>(d2.size()));
  const int32_t tt = std::min(nsup, nt);
  for (size_t q = d2.size(); q-- > 0;) {
    const int32_t s = d2[q];
    const int32_t k = lkParts(tt, m.subwgt[s], total);
    if (k == 1) {
      markSubtree(m, s, leastLoaded(m.thload, nt));
    } else {
      const int32_t rc = lkpart(m, k, tt, s);
      if (rc != 0) return rc;
    }
  }

  const std::vector<double> assigned = m.thload;
  const int32_t filled = lkfill(m);

  // D. Saved state, minimum counts, depth ranges.
  const std::vector<int32_t> mark0 = m.thmark, cnt0 = m.thcnt;
  const std::vector<double> load0 = m.thload;
  std::vector<int32_t> thmin(nt + 1);
  for (int32_t t = 1; t <= nt; ++t)
    thmin[t] = static_cast<int32_t>(std::floor(0.1 * m.thcnt[t] + 0.5));
  const double ratio0 = loadRatio(m.thload, nt);
  std::vector<int32_t> dlo(maxdepth + 2, 1), dhi(maxdepth + 2, 0);
  for (int32_t d = 2; d <= maxdepth; ++d) {
    dlo[d] = lkbsrc(bydepth.data(), depthp, nsup, d - 1) + 1;
    dhi[d] = lkbsrc(bydepth.data(), depthp, nsup, d);
  }
  auto positiveSubwgt = [&] {
    for (int32_t s = 1; s <= nsup; ++s) m.subwgt[s] = std::abs(m.subwgt[s]);
  };

  // F. Balancing loop.
  double tol = 1.05;
  int32_t att = 0;
  bool done = false;
  std::vector<BalanceStep> ends;
  int32_t moves = 0;
  while (!done) {
    double mn = m.thload[1], mx = m.thload[1];
    for (int32_t t = 2; t <= nt; ++t) {
      mn = std::min(mn, m.thload[t]);
      mx = std::max(mx, m.thload[t]);
    }
    const int64_t thr = static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(mn)) * tol);
    if (thr >= static_cast<int64_t>(mx)) {
      ends.push_back(BalanceStep::Balanced);
      break;
    }
    int32_t tm = 1;
    for (int32_t t = 2; t <= nt; ++t)
      if (m.thload[t] > m.thload[tm]) tm = t;
    int32_t sel = 0;
    for (int32_t d = 2; d <= maxdepth && sel == 0; ++d)
      for (int32_t pos = dlo[d]; pos <= dhi[d]; ++pos) {
        const int32_t s = bydepth[pos - 1];
        if (m.thmark[s] == tm && m.subwgt[s] > 0 && (sel == 0 || m.subwgt[s] > m.subwgt[sel])) sel = s;
      }
    if (sel == 0) {
      ++att;
      m.thload = load0;
      m.thmark = mark0;
      positiveSubwgt();
      tol += 0.1;
      ends.push_back(att >= 4 ? BalanceStep::GaveUp : BalanceStep::NoSupernode);
      if (att >= 4) break;
      continue;
    }
    // Move supernodes of TM into the shared top, from S downwards.
    bool restart = false;
    int32_t chain = sel;
    while (!restart && !done) {
      for (int32_t x = chain; x != 0 && !restart && !done; x = m.nextsib[x]) {
        if (m.thmark[x] != tm) continue;
        setMark(m, x, -tm);
        m.subwgt[x] = -m.subwgt[x];
        ++moves;
        double nmn = m.thload[1];
        for (int32_t t = 2; t <= nt; ++t) nmn = std::min(nmn, m.thload[t]);
        if (static_cast<int64_t>(nmn) < 1 || m.thcnt[tm] < thmin[tm]) {
          if (att > 3) {
            done = true;
            ends.push_back(BalanceStep::Kept);
          } else {
            ends.push_back(static_cast<int64_t>(nmn) < 1 ? BalanceStep::ZeroLoad : BalanceStep::FewLeft);
            ++att;
            m.thload = load0;
            m.thcnt = cnt0;
            m.thmark = mark0;
            positiveSubwgt();
            tol += 0.1;
            restart = true;
          }
        } else if (m.thload[tm] <= static_cast<double>(thr)) {
          restart = true;
        }
      }
      if (restart || done) break;
      int32_t next = 0;
      for (int32_t c = m.firstch[chain]; c != 0; c = m.nextsib[c])
        if (m.subwgt[c] > 0 && (next == 0 || m.subwgt[c] > m.subwgt[next])) next = c;
      if (next == 0) break;
      chain = next;
    }
  }
  const bool fellBack = ratio0 < loadRatio(m.thload, nt);
  if (fellBack) {
    m.thload = load0;
    m.thcnt = cnt0;
    m.thmark = mark0;
  }
  positiveSubwgt();

  if (stats) {
    stats->firstLoad.assign(assigned.begin() + 1, assigned.end());
    stats->startLoad.assign(load0.begin() + 1, load0.end());
    stats->finalLoad.assign(m.thload.begin() + 1, m.thload.end());
    stats->thmark.assign(m.thmark.begin() + 1, m.thmark.end());
    stats->roots = roots;
    stats->metisCalled = m.metisCalled;
    stats->ends = ends;
    stats->moves = moves;
    stats->fellBack = fellBack;
    stats->filled = filled;
  }
  lkbldl(nt, nsup, m.thmark.data() + 1, postordp, firstchp, nextsibp, roots.data(),
         static_cast<int32_t>(roots.size()), m.thload.data() + 1, m.snwgt.data() + 1, lists, ptrs,
         owner, depthp, dep, a);
  a = std::max(a, 1);
  return 0;
}

int32_t lksdrv(int32_t* iwork, int64_t liw, int32_t& maxrow, int32_t& maxpiv2, int32_t& maxpiv,
               int32_t& stklen, int32_t nt) {
  const double tStart = omp_get_wtime();
  analysisTimes().mapping = 0;
  V1<int32_t> iw{iwork};
  auto at = [&](int64_t pos) { return iwork + pos - 1; };
  auto need = [&](int64_t req, int32_t code) {
    iw[iw::MAXNEED] = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(iw[iw::MAXNEED], req), kI32Max));
    if (liw < req || req > kI32Max) {
      iw[iw::NEED] = static_cast<int32_t>(std::min(req, kI32Max));
      return code;
    }
    return 0;
  };
  if (nt < 1) nt = 1;
  const int64_t a0 = iw[iw::FREE];
  const int32_t n = iw[iw::N], nsup = iw[iw::NSUP];
  const int64_t l = iw[iw::NLINDX];

  // 1. Space for the row lists.
  const int64_t req1 = std::max(a0 + nsup + l + 3 * static_cast<int64_t>(n) + 1,
                                a0 + iw[iw::XADJ] + 10 * static_cast<int64_t>(nsup) + 2 * l -
                                    iw[iw::PERM] + 3);
  if (int32_t rc = need(req1, code::ShortPhase2)) return rc;

  // 2. Symbolic factorisation into LINDX at the first free word.
  int32_t fail = 0;
  lksfct(n, at(iw[iw::XADJ]), at(iw[iw::ADJNCY]), at(iw[iw::PERM]), at(iw[iw::INVP]),
         at(iw[iw::XSUPER]), nsup, at(iw[iw::PARENT]), at(iw[iw::XLINDX]), at(a0), maxrow,
         maxpiv, fail);
  if (fail != 0) return code::SymbolicFailed;

  // 3. Move PERM .. SNODE and LINDX down to word 100, over the graph.
  const int64_t blk = 3 * static_cast<int64_t>(n) + 3 * static_cast<int64_t>(nsup) + 2;
  const int64_t base = iw[iw::XADJ];
  const int64_t oldPerm = iw[iw::PERM];
  if (oldPerm != base) std::memmove(at(base), at(oldPerm), static_cast<size_t>(blk) * 4);
  if (a0 != base + blk) std::memmove(at(base + blk), at(a0), static_cast<size_t>(l) * 4);
  const int64_t pPerm = base, pInvp = pPerm + n, pXsuper = pInvp + n,
                pXlindx = pXsuper + nsup + 1, pParent = pXlindx + nsup + 1,
                pSnode = pParent + nsup, pLindx = pSnode + n, pNextsib = pLindx + l,
                pFirstch = pNextsib + nsup, pPost = pFirstch + nsup, pDepth = pPost + nsup,
                pNpiv = pDepth + nsup, pNfront = pNpiv + nsup, pNcb = pNfront + nsup,
                pNinpiv = pNcb + nsup, pCbspill = pNinpiv + nsup, pRelptr = pCbspill + nsup,
                pRelind = pRelptr + nsup + 1, pColptr = pRelind + (l - n),
                pSnptr = pColptr + n + 1, pEnd2 = pSnptr + nsup + 1;
  iw[iw::PERM] = static_cast<int32_t>(pPerm);
  iw[iw::INVP] = static_cast<int32_t>(pInvp);
  iw[iw::XSUPER] = static_cast<int32_t>(pXsuper);
  iw[iw::XLINDX] = static_cast<int32_t>(pXlindx);
  iw[iw::PARENT] = static_cast<int32_t>(pParent);
  iw[iw::SNODE] = static_cast<int32_t>(pSnode);
  iw[iw::LINDX] = static_cast<int32_t>(pLindx);

  // 9 (checked before the arrays of steps 4 to 7 are written, so nothing lands past
  // LIW): space up to the end of OWNER and LISTS.
  const int64_t req2 = pEnd2 + 2 * static_cast<int64_t>(nsup);
  if (int32_t rc = need(req2, code::ShortMapping)) return rc;

  // 4, 5. Tree links, depths, postorder.
  lktlev(nsup, at(pParent), at(pNextsib), at(pFirstch), at(pDepth));
  lkpost(nsup, at(pParent), at(pFirstch), at(pNextsib), at(pPost));
  // 6, 7. Front data, relative indices, factor addresses.
  int32_t maxnpiv = 0, maxfront = 0;
  lkrind(nsup, n, at(pXsuper), at(pFirstch), at(pNextsib), at(pXlindx), at(pLindx), at(pRelptr),
         at(pRelind), at(pNinpiv), at(pNpiv), at(pNfront), at(pNcb), at(pCbspill), maxnpiv,
         maxfront);
  lkfptr(nsup, n, at(pXsuper), at(pNpiv), at(pNfront), at(pColptr), at(pSnptr));
  iw[iw::MAXNPIV] = maxnpiv;
  iw[iw::MAXFRONT] = maxfront;
  // 8.
  maxrow = std::max(maxrow, maxfront);
  iw[iw::MAXROW] = maxrow;
  iw[iw::MAXPIV] = maxpiv;
  iw[iw::NEXTSIB] = static_cast<int32_t>(pNextsib);
  iw[iw::FIRSTCH] = static_cast<int32_t>(pFirstch);
  iw[iw::POSTORD] = static_cast<int32_t>(pPost);
  iw[iw::DEPTH] = static_cast<int32_t>(pDepth);
  iw[iw::NPIV] = static_cast<int32_t>(pNpiv);
  iw[iw::NFRONT] = static_cast<int32_t>(pNfront);
  iw[iw::NCB] = static_cast<int32_t>(pNcb);
  iw[iw::NINPIV] = static_cast<int32_t>(pNinpiv);
  iw[iw::CBSPILL] = static_cast<int32_t>(pCbspill);
  iw[iw::RELPTR] = static_cast<int32_t>(pRelptr);
  iw[iw::RELIND] = static_cast<int32_t>(pRelind);
  iw[iw::COLPTR] = static_cast<int32_t>(pColptr);
  iw[iw::SNPTR] = static_cast<int32_t>(pSnptr);
  iw[iw::FREE] = static_cast<int32_t>(pEnd2);

  // 10. Thread mapping; PTRS and DEP land in IWORK once their space is known.
  const double tMap = omp_get_wtime();
  analysisTimes().symbolic += tMap - tStart;
  struct MapTimer {
    double t0;
    ~MapTimer() { analysisTimes().mapping = omp_get_wtime() - t0; }
  } mapTimer{tMap};
  const int64_t pOwner = pEnd2, pLists = pOwner + nsup, pPtrs = pLists + nsup,
                pBase = pPtrs + 3 * static_cast<int64_t>(nt) + 1, pDep = pBase + nt,
                pScratch = pDep + 2 * static_cast<int64_t>(nt) * nt;
  std::vector<int32_t> ptrs(3 * static_cast<size_t>(nt) + 1), dep(2 * static_cast<size_t>(nt) * nt),
      stkbase(nt), stkpos(nsup), stkwait(nsup), waits(std::max(nsup, 1));
  int32_t ncross = 1;
  if (int32_t rc = lkmapt(n, nsup, at(pParent), at(pFirstch), at(pNextsib), at(pPost), at(pDepth),
                          at(pNfront), at(pNpiv), at(pOwner), at(pLists), ptrs.data(), dep.data(),
                          maxpiv2, ncross, nt))
    return rc;
  lkliu(nsup, at(pFirstch), at(pNextsib), at(pNcb), nt, ptrs.data(), at(pLists));
  // 11. Update stacks. The columns of the roots of level 2 at the end of the factor
  // storage are written only once level 1 has ended: the stack may begin there.
  int64_t spare = 0;
  {
    std::vector<char> rootOfLevel2(nsup + 1, 0);
    for (int32_t k = ptrs[2 * nt]; k < ptrs[3 * nt]; ++k) rootOfLevel2[std::abs(at(pLists)[k - 1])] = 1;
    const int32_t* snptr = at(pSnptr);
    for (int32_t s = nsup; s >= 1 && rootOfLevel2[s]; --s) spare += snptr[s] - snptr[s - 1];
  }
  int32_t overlap = 0, keptAt = 0;
  if (int32_t rc = lkstck(nsup, at(pFirstch), at(pNextsib), at(pNcb), at(pOwner), at(pLists), ptrs.data(), nt,
                          stkbase.data(), stkpos.data(), stkwait.data(), waits.data(), nsup, spare,
                          overlap, stklen, keptAt))
    return rc;
  // The stack positions, waits and wait lists of the shared top (NSUP each) reuse the dead
  // weight and stack scratch. The done lists (A words per thread) come last: phase 3 clears
  // each thread's piece at the start of every level, so they are only reserved here, and
  // the caller sizes phase 3 from the first free word behind them.
  const int64_t pStkpos = pScratch, pStkwait = pStkpos + nsup, pWaits = pStkwait + nsup,
                pDone = pWaits + nsup;
  if (int32_t rc = need(pDone, code::ShortMapping)) return rc;
  std::copy(ptrs.begin(), ptrs.end(), at(pPtrs));
  std::copy(stkbase.begin(), stkbase.end(), at(pBase));
  std::copy(stkpos.begin(), stkpos.end(), at(pStkpos));
  std::copy(stkwait.begin(), stkwait.end(), at(pStkwait));
  std::copy(waits.begin(), waits.begin() + nsup, at(pWaits));
  std::copy(dep.begin(), dep.end(), at(pDep));
  const int64_t pFree = pDone + static_cast<int64_t>(ncross) * nt;
  if (pFree > kI32Max) return need(pFree, code::ShortMapping);

  // 12. Header words.
  iw[iw::BASE] = static_cast<int32_t>(pBase);
  iw[iw::LISTS] = static_cast<int32_t>(pLists);
  iw[iw::PTRS] = static_cast<int32_t>(pPtrs);
  iw[iw::DONELST] = static_cast<int32_t>(pDone);
  iw[iw::OWNER] = static_cast<int32_t>(pOwner);
  iw[iw::DEP] = static_cast<int32_t>(pDep);
  iw[iw::STKPOS] = static_cast<int32_t>(pStkpos);
  iw[iw::STKWAIT] = static_cast<int32_t>(pStkwait);
  iw[iw::WAITS] = static_cast<int32_t>(pWaits);
  iw[iw::NT] = nt;
  iw[iw::STKLEN] = stklen;
  iw[iw::STKOVL] = overlap;
  iw[iw::STKKEPT] = keptAt;
  iw[iw::FREE2] = static_cast<int32_t>(pFree);
  iw[iw::FREE] = static_cast<int32_t>(pFree);
  return 0;
}

}  // namespace kovran::lk
