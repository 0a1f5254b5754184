// Work lists, owners, thread counts and update stacks for the numeric factorisation.
#include "Solver/Zelmar_PKesto/work_lists.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Solver/Zelmar_PKesto/symbolic_analysis.h"

namespace kovran::lk {
namespace {

template <class T>
using V1 = OneBased<T>;

}  // namespace

void lkmap1(int32_t nsup, const int32_t* postordp, int32_t* listsp, int32_t* ptrsp,
            int32_t* ownerp, int32_t* depthp, int32_t& a) {
  V1<const int32_t> postord{postordp};
  V1<int32_t> lists{listsp}, ptrs{ptrsp}, owner{ownerp}, depth{depthp};
  for (int32_t k = 1; k <= nsup; ++k) {
    lists[k] = postord[k];
    owner[k] = 1;
    depth[k] = 0;
  }
  ptrs[1] = 1;
  ptrs[2] = ptrs[3] = ptrs[4] = nsup + 1;
  a = 1;
}

void lkbldl(int32_t nt, int32_t nsup, const int32_t* thmarkp, const int32_t* postordp,
            const int32_t* firstchp, const int32_t* nextsibp, const int32_t* rootsp,
            int32_t nroots, const double* thloadp, const int64_t* snwgtp, int32_t* listsp,
            int32_t* ptrsp, int32_t* ownerp, int32_t* depthp, int32_t* depp, int32_t& a) {
  V1<const int32_t> thmark{thmarkp}, postord{postordp}, firstch{firstchp}, nextsib{nextsibp},
      roots{rootsp};
  V1<const double> thload{thloadp};
  V1<const int64_t> snwgt{snwgtp};
  V1<int32_t> lists{listsp}, ptrs{ptrsp}, owner{ownerp}, depth{depthp}, depv{depp};
  auto dep = [&](int32_t t, int32_t u) -> int32_t& { return depv[static_cast<int64_t>(t - 1) * nt + u]; };
  auto rowCount = [&](int32_t t) {
    int32_t c = 0;
    for (int32_t u = 1; u <= nt; ++u) c += dep(t, u) > 0;
    return c;
  };

  // Level 0: private supernodes in postorder.
  std::vector<int32_t> cnt0(nt + 1, 0), cnt1(nt + 1, 0), cnt2(nt + 1, 0), priv(nsup + 1, 0);
  for (int32_t s = 1; s <= nsup; ++s)
    if (thmark[s] > 0) ++cnt0[thmark[s]];
  ptrs[1] = 1;
  for (int32_t t = 1; t <= nt; ++t) ptrs[t + 1] = ptrs[t] + cnt0[t];
  for (int32_t s = 1; s <= nsup; ++s) owner[s] = depth[s] = 0;
  for (int64_t k = 1; k <= 2 * static_cast<int64_t>(nt) * nt; ++k) depv[k] = 0;

  std::vector<int32_t> fill0(nt + 1), sh, chc(nt + 1), present(nt + 1);
  for (int32_t t = 1; t <= nt; ++t) fill0[t] = ptrs[t];
  for (int32_t k = 1; k <= nsup; ++k) {
    const int32_t s = postord[k], m = thmark[s];
    if (m > 0) {
      lists[fill0[m]++] = s;
      priv[s] = 1;
      owner[s] = m;
      depth[s] = 0;
    } else if (m < 0) {
      const int32_t t = -m;
      sh.push_back(s);
      if (firstch[s] == 0) {
        owner[s] = t;
        depth[s] = 0;
        ++cnt1[t];
        continue;
      }
      std::fill(chc.begin(), chc.end(), 0);
      std::fill(present.begin(), present.end(), 0);
      for (int32_t c = firstch[s]; c != 0; c = nextsib[c]) {
        const int32_t u = owner[c];
        present[u] = 1;
        ++chc[u];
      }
      int32_t best = 1;
      for (int32_t u = 2; u <= nt; ++u)
        if (chc[u] > chc[best]) best = u;
      const int32_t o = (chc[best] == 1) ? owner[firstch[s]] : best;
      bool fresh = false;
      for (int32_t u = 1; u <= nt; ++u)
        if (u != t && present[u] && dep(t, u) == 0) fresh = true;
      if (fresh) {
        for (int32_t u = 1; u <= nt; ++u)
          if (present[u]) dep(t, u) = 1;
        depth[s] = rowCount(t);
      } else {
        depth[s] = depth[firstch[s]];
      }
      owner[s] = o;
      ++cnt1[o];
    }
  }
  // Level 1: shared supernodes by owner, in postorder.
  for (int32_t t = 1; t <= nt; ++t) ptrs[nt + 1 + t] = ptrs[nt + t] + cnt1[t];
  std::vector<int32_t> fill(nt + 1);
  for (int32_t t = 1; t <= nt; ++t) fill[t] = ptrs[nt + t];
  for (int32_t s : sh) lists[fill[owner[s]]++] = s;

  // Level 2: roots. A root without children has no child to inherit an owner from: it
  // goes to the least-loaded thread, counting the childless roots handed out so far.
  std::vector<double> load(nt + 1, 0.0);
  for (int32_t t = 1; t <= nt; ++t) load[t] = thload[t];
  for (int32_t k = 1; k <= nroots; ++k) {
    const int32_t r = roots[k];
    int32_t o;
    if (firstch[r] != 0) {
      o = owner[firstch[r]];
    } else {
      o = 1;
      for (int32_t t = 2; t <= nt; ++t)
        if (load[t] < load[o]) o = t;
      load[o] += static_cast<double>(snwgt[r]);
    }
    owner[r] = o;
    if (rowCount(o) < nt - 1) {
      for (int32_t u = 1; u <= nt; ++u)
        if (u != o) dep(o, u) = 1;
      depth[r] = nt - 1;
    }
    ++cnt2[o];
  }
  for (int32_t t = 1; t <= nt; ++t) ptrs[2 * nt + 1 + t] = ptrs[2 * nt + t] + cnt2[t];
  for (int32_t t = 1; t <= nt; ++t) fill[t] = ptrs[2 * nt + t];
  for (int32_t k = 1; k <= nroots; ++k) lists[fill[owner[roots[k]]]++] = roots[k];

  // Cross-owner links: a shared child whose thread differs from its shared parent's.
  a = 0;
  for (int32_t t = 1; t <= nt; ++t)
    for (int32_t k = ptrs[nt + t]; k < ptrs[nt + t + 1]; ++k) {
      const int32_t y = lists[k];
      for (int32_t c = firstch[y]; c != 0; c = nextsib[c]) {
        if (priv[c]) continue;
        if (std::abs(owner[c]) != std::abs(owner[y])) {
          ++a;
          owner[c] = -owner[c];
        }
      }
    }
}

void lkliu(int32_t nsup, const int32_t* firstchp, const int32_t* nextsibp, const int32_t* ncbp,
           int32_t nt, const int32_t* ptrsp, int32_t* listsp) {
  V1<const int32_t> firstch{firstchp}, nextsib{nextsibp}, ncb{ncbp}, ptrs{ptrsp};
  V1<int32_t> lists{listsp};
  // The children of every supernode of a list in the new order (first, next) and its
  // parent in the list (up, 0 for the roots of the thread's subtrees).
  std::vector<int64_t> peak(nsup + 1, 0), key(nsup + 1, 0);
  std::vector<int32_t> first(nsup + 1, 0), next(nsup + 1, 0), up(nsup + 1, 0), kids, order;
  std::vector<char> inList(nsup + 1, 0);
  auto block = [&](int32_t s) { return static_cast<int64_t>(ncb[s]) * (ncb[s] + 1) / 2; };
  for (int32_t t = 1; t <= nt; ++t) {
    const int32_t lo = ptrs[t], hi = ptrs[t + 1];
    if (hi - lo < 2) continue;
    for (int32_t k = lo; k < hi; ++k) inList[lists[k]] = 1;
    bool whole = true;  // every child in the list (whole subtrees)
    for (int32_t k = lo; k < hi; ++k) {  // children come before their parent
      const int32_t s = lists[k];
      kids.clear();
      for (int32_t c = firstch[s]; c != 0; c = nextsib[c]) {
        whole = whole && inList[c];
        kids.push_back(c);
        up[c] = s;
      }
      // Falling peak minus block; ties keep the tree's order.
      std::stable_sort(kids.begin(), kids.end(), [&](int32_t x, int32_t y) { return key[x] > key[y]; });
      int64_t below = 0, pk = 0;
      for (size_t q = 0; q < kids.size(); ++q) {
        pk = std::max(pk, below + peak[kids[q]]);
        below += block(kids[q]);
        next[kids[q]] = q + 1 < kids.size() ? kids[q + 1] : 0;
      }
      first[s] = kids.empty() ? 0 : kids[0];
      peak[s] = std::max(pk, below + block(s));
      key[s] = peak[s] - block(s);
    }
    for (int32_t k = lo; k < hi; ++k) inList[lists[k]] = 0;
    if (!whole) continue;
    // Postorder of every subtree along the new child order; the thread's subtrees keep
    // their order (their blocks stay for the shared top: reordering them moved the top's
    // blocks up).
    order.clear();
    for (int32_t k = lo; k < hi; ++k) {
      const int32_t r = lists[k];
      if (up[r] != 0) continue;
      int32_t s = r;
      while (first[s] != 0) s = first[s];
      for (;;) {
        order.push_back(s);
        if (s == r) break;
        if (next[s] != 0) {
          s = next[s];
          while (first[s] != 0) s = first[s];
        } else {
          s = up[s];
        }
      }
    }
    std::copy(order.begin(), order.end(), &lists[lo]);
  }
}

namespace {

// How one candidate layout of lkstck places the blocks that outlive level 0 and those of
// the shared top.
struct StackRule {
  bool behind;     // the level-0 blocks the shared top consumes lie behind the segments
  bool lateFirst;  // ... those consumed last in the analysis' run first (else last)
  bool bestFit;    // a block of the shared top takes the smallest free gap (else the lowest)
};

// The tree and lists as lkstck reads them, shared by the candidates.
struct StackTree {
  int32_t nsup, nt, waitCap;
  int64_t spare;
  V1<const int32_t> firstch, nextsib, owner, lists, ptrs;
  std::vector<int64_t> cbsize;
  std::vector<int32_t> parent, level, idx;
  std::vector<int32_t> when;  // place of a supernode of level 1 in the analysis' run
};

// One candidate layout: positions, waits, segment bases (1-based vectors), the end of the
// highest block, the overlap with the spare words and where the kept level-0 blocks begin
// (0: on their segments).
struct StackPlan {
  std::vector<int64_t> pos, base;
  std::vector<int32_t> wait, waits;
  int64_t end = 0, ovl = 0, kept = 0;
};

constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
bool g_onSegmentsOnly = false;

int32_t planStacks(const StackTree& tr, const StackRule& rule, StackPlan& plan) {
  const int32_t nsup = tr.nsup, nt = tr.nt, waitCap = tr.waitCap;
  const auto &firstch = tr.firstch, &nextsib = tr.nextsib, &owner = tr.owner, &lists = tr.lists,
             &ptrs = tr.ptrs;
  const std::vector<int64_t>& cbsize = tr.cbsize;
  const std::vector<int32_t>&parent = tr.parent, &level = tr.level, &idx = tr.idx;
  std::vector<int64_t>& pos = plan.pos;
  std::vector<int32_t>& wait = plan.wait;
  V1<int32_t> waits{plan.waits.data() + 1};
  pos.assign(nsup + 1, 0);
  wait.assign(nsup + 1, 0);
  plan.base.assign(nt + 1, 0);
  std::vector<int64_t> off(nsup + 1, 0);

  // Level 0: every thread's segment is a multifrontal stack sized by its own peak; a
  // block is formed at the top and moves down over its children's blocks. A block that
  // outlives level 0 (its parent is shared) stays where it is until the shared top consumes
  // it, or (rule.behind) is formed at its place behind all segments and takes no room on
  // its segment.
  auto outlives = [&](int32_t s) { return parent[s] != 0 && level[parent[s]] != 0 && cbsize[s] > 0; };
  int64_t b = 1;
  for (int32_t t = 1; t <= nt; ++t) {
    int64_t tp = 1, pk = 1;
    for (int32_t k = ptrs[t]; k < ptrs[t + 1]; ++k) {
      const int32_t s = lists[k];
      int64_t low = tp;  // the lowest of the children's blocks
      for (int32_t c = firstch[s]; c != 0; c = nextsib[c]) low = std::min(low, off[c]);
      if (rule.behind && outlives(s)) {
        tp = low;
        continue;
      }
      off[s] = low;
      pk = std::max(pk, tp + cbsize[s]);
      tp = low + cbsize[s];
    }
    if (b > kMax) return code::StackTooLarge;
    plan.base[t] = b;
    if (!rule.behind)
      for (int32_t k = ptrs[t]; k < ptrs[t + 1]; ++k)
        if (outlives(lists[k])) pos[lists[k]] = b + off[lists[k]] - 1;
    b += pk - 1;
  }
  int64_t end = b - 1;  // last position of the level-0 segments
  plan.kept = 0;
  if (rule.behind) {
    // In the order of the analysis' run of their consumers (the roots' children count as
    // consumed last): the space they leave after level 0 then grows as one piece.
    std::vector<int32_t> kept;
    for (int32_t k = ptrs[1]; k < ptrs[nt + 1]; ++k)
      if (outlives(lists[k])) kept.push_back(lists[k]);
    auto key = [&](int32_t s) { return tr.when[parent[s]]; };
    if (rule.lateFirst)
      std::stable_sort(kept.begin(), kept.end(), [&](int32_t x, int32_t y) { return key(x) > key(y); });
    else
      std::stable_sort(kept.begin(), kept.end(), [&](int32_t x, int32_t y) { return key(x) < key(y); });
    plan.kept = end + 1;
    for (int32_t s : kept) {
      pos[s] = end + 1;
      end += cbsize[s];
      if (end > kMax) return code::StackTooLarge;
    }
  }
  // The positions below the first block that a root consumes lie in the spare words.
  int64_t ovl = std::max<int64_t>(0, tr.spare);
  for (int32_t s = 1; s <= nsup; ++s)
    if (pos[s] > 0 && level[parent[s]] == 2) ovl = std::min(ovl, pos[s] - 1);

  // The shared top: every block gets a fixed place in the whole stack, free of every block
  // that may be alive at the same time in some run of the schedule. Block x lives from
  // the start of x to the end of its parent p; it is dead for a later supernode y when p
  // precedes y for certain: earlier on p's thread, or through a chain of such steps and
  // child-parent waits and the space waits of STKWAIT. A vector clock per supernode
  // (entry u: how many of thread u's level-1 supernodes certainly precede it) decides
  // that; roots end after level 1, so their children stay alive. The places are chosen
  // first fit, in the order of a run in which every thread takes its next supernode as
  // soon as it is ready (one per thread and round).
  struct Block {
    int64_t at, len;
    int32_t s;
  };
  std::vector<Block> live;
  for (int32_t s = 1; s <= nsup; ++s)
    if (pos[s] > 0) live.push_back({pos[s], cbsize[s], s});
  const size_t ntz = static_cast<size_t>(nt);
  std::vector<int32_t> shIndex(nsup + 1, -1);
  int32_t nsh = 0;
  for (int32_t k = ptrs[nt + 1]; k < ptrs[2 * nt + 1]; ++k) shIndex[lists[k]] = nsh++;
  std::vector<int32_t> clock(static_cast<size_t>(nsh) * ntz, 0), pend(nsup + 1, 0);
  std::vector<int32_t> lastOf(nt + 1, -1), next(nt + 1), stop(nt + 1), vin(ntz), floorv(ntz);
  for (int32_t s = 1; s <= nsup; ++s)
    if (level[s] == 1 && parent[s] != 0 && level[parent[s]] == 1) ++pend[parent[s]];
  for (int32_t t = 1; t <= nt; ++t) {
    next[t] = ptrs[nt + t];
    stop[t] = ptrs[nt + t + 1];
  }
  auto owns = [&](int32_t s) { return std::abs(owner[s]); };
  // True while the block of s may still be alive for a supernode with clock v.
  auto alive = [&](int32_t s, const int32_t* v) {
    const int32_t p = parent[s];
    return level[p] != 1 || v[owns(p) - 1] < idx[p];
  };
  std::vector<Block> conflict;
  std::vector<char> simDone(nsup + 1, 0);
  std::vector<int32_t> need(ntz, 0);
  int32_t waitFill = 0;  // words of WAITS in use
  int32_t done = 0, sincePrune = 0;
  while (done < nsh) {
    bool moved = false;
    for (int32_t t = 1; t <= nt; ++t) {
      if (next[t] >= stop[t]) continue;
      const int32_t x = lists[next[t]];
      if (pend[x] != 0) continue;
      moved = true;
      ++next[t];
      ++done;
      if (lastOf[t] >= 0)
        std::copy_n(clock.begin() + lastOf[t] * ntz, ntz, vin.begin());
      else
        std::fill(vin.begin(), vin.end(), 0);
      for (int32_t c = firstch[x]; c != 0; c = nextsib[c])
        if (level[c] == 1)
          for (size_t u = 0; u < ntz; ++u) vin[u] = std::max(vin[u], clock[shIndex[c] * ntz + u]);
      if (parent[x] != 0 && cbsize[x] > 0) {
        // A root's child keeps its block into level 2: above the spare words.
        const int64_t lowest = level[parent[x]] == 2 ? ovl + 1 : 1;
        auto firstFit = [&](auto keep) {
          conflict.clear();
          for (const Block& k : live)
            if (keep(k)) conflict.push_back(k);
          std::sort(conflict.begin(), conflict.end(),
                    [](const Block& p, const Block& q) { return p.at < q.at; });
          int64_t at = lowest, best = -1, bestGap = 0;
          for (const Block& k : conflict) {
            const int64_t gap = k.at - at;
            if (gap >= cbsize[x]) {
              if (!rule.bestFit) return at;
              if (best < 0 || gap < bestGap) best = at, bestGap = gap;
            }
            at = std::max(at, k.at + k.len);
          }
          return best >= 0 ? best : at;
        };
        int64_t at = firstFit([&](const Block& k) { return alive(k.s, vin.data()); });
        // Space that the run has freed but that no wait guarantees yet is taken when it
        // saves length: x then waits until every thread u that consumed blocks there has
        // finished its first k supernodes of level 1 (a list in WAITS; when the list
        // would not fit, one thread's blocks at most).
        if (at + cbsize[x] - 1 > end && nt <= kMaxWaitThreads && nsh < kMaxWaitCount &&
            waitFill + 2 <= waitCap) {
          auto freedInRun = [&](const Block& k, int32_t u) {
            const int32_t p = parent[k.s];
            return alive(k.s, vin.data()) && level[p] == 1 && simDone[p] && (u == 0 || owns(p) == u);
          };
          auto best = [&](int32_t u) {
            return firstFit([&](const Block& k) { return alive(k.s, vin.data()) && !freedInRun(k, u); });
          };
          int32_t waitU = -1;
          int64_t atW = at;
          if (const int64_t all = best(0); all < atW) {
            atW = all;
            waitU = 0;
          }
          if (waitU == 0) {  // do the blocks there belong to more than one thread's progress?
            std::fill(need.begin(), need.end(), 0);
            for (const Block& k : live)
              if (freedInRun(k, 0) && k.at < atW + cbsize[x] && atW < k.at + k.len)
                need[owns(parent[k.s]) - 1] = std::max(need[owns(parent[k.s]) - 1], idx[parent[k.s]]);
            const int32_t c = (int32_t)std::count_if(need.begin(), need.end(), [](int32_t v) { return v > 0; });
            if (waitFill + 1 + c > waitCap) {
              waitU = -1;
              atW = at;
              for (int32_t u = 1; u <= nt; ++u)
                if (const int64_t atU = best(u); atU < atW) {
                  atW = atU;
                  waitU = u;
                }
            }
          }
          if (waitU >= 0) {
            std::fill(need.begin(), need.end(), 0);
            for (const Block& k : live)
              if (freedInRun(k, waitU) && k.at < atW + cbsize[x] && atW < k.at + k.len)
                need[owns(parent[k.s]) - 1] = std::max(need[owns(parent[k.s]) - 1], idx[parent[k.s]]);
            wait[x] = waitFill + 1;
            int32_t& count = waits[++waitFill];
            count = 0;
            for (int32_t u = 1; u <= nt; ++u)
              if (const int32_t k = need[u - 1]; k > 0) {
                waits[++waitFill] = k * kMaxWaitThreads + (u - 1);
                ++count;
                const int32_t y = lists[ptrs[nt + u] + k - 1];
                for (size_t v = 0; v < ntz; ++v) vin[v] = std::max(vin[v], clock[shIndex[y] * ntz + v]);
              }
            at = atW;
          }
        }
        pos[x] = at;
        end = std::max(end, at + cbsize[x] - 1);
        if (end > kMax) return code::StackTooLarge;
        live.push_back({at, cbsize[x], x});
      }
      std::copy(vin.begin(), vin.end(), clock.begin() + shIndex[x] * ntz);
      clock[shIndex[x] * ntz + (t - 1)] = idx[x];
      lastOf[t] = shIndex[x];
      if (parent[x] != 0 && level[parent[x]] == 1) --pend[parent[x]];
      simDone[x] = 1;
      // Blocks dead for every supernode still to come leave the live list: each thread's
      // next supernode succeeds its last one.
      if (++sincePrune >= nt) {
        sincePrune = 0;
        bool any = false;
        std::fill(floorv.begin(), floorv.end(), std::numeric_limits<int32_t>::max());
        for (int32_t u = 1; u <= nt; ++u) {
          if (next[u] >= stop[u]) continue;
          any = true;
          for (size_t v = 0; v < ntz; ++v)
            floorv[v] = std::min(floorv[v], lastOf[u] >= 0 ? clock[lastOf[u] * ntz + v] : 0);
        }
        if (any)
          live.erase(std::remove_if(live.begin(), live.end(),
                                    [&](const Block& k) { return !alive(k.s, floorv.data()); }),
                     live.end());
      }
    }
    if (!moved) return code::StackTooLarge;  // lists that no schedule can run (never from lkbldl)
  }

  plan.end = end;
  plan.ovl = std::min(ovl, end);
  return 0;
}

}  // namespace

int32_t lkstck(int32_t nsup, const int32_t* firstchp, const int32_t* nextsibp, const int32_t* ncbp,
               const int32_t* ownerp, const int32_t* listsp, const int32_t* ptrsp, int32_t nt,
               int32_t* basep, int32_t* stkposp, int32_t* stkwaitp, int32_t* waitsp,
               int32_t waitCap, int64_t spare, int32_t& overlap, int32_t& stklen, int32_t& keptAt) {
  V1<const int32_t> ncb{ncbp};
  StackTree tr{nsup, nt, waitCap, spare, {firstchp}, {nextsibp}, {ownerp}, {listsp}, {ptrsp}, {}, {}, {}, {}, {}};
  const auto &firstch = tr.firstch, &nextsib = tr.nextsib, &lists = tr.lists, &ptrs = tr.ptrs;
  tr.cbsize.assign(nsup + 1, 0);
  tr.parent.assign(nsup + 1, 0);
  tr.level.assign(nsup + 1, 0);
  tr.idx.assign(nsup + 1, 0);
  tr.when.assign(nsup + 1, std::numeric_limits<int32_t>::max());
  for (int32_t s = 1; s <= nsup; ++s) {
    tr.cbsize[s] = static_cast<int64_t>(ncb[s]) * (ncb[s] + 1) / 2;
    for (int32_t c = firstch[s]; c != 0; c = nextsib[c]) tr.parent[c] = s;
  }
  for (int32_t lev = 1; lev <= 2; ++lev)
    for (int32_t t = 1; t <= nt; ++t)
      for (int32_t k = ptrs[lev * nt + t]; k < ptrs[lev * nt + t + 1]; ++k) {
        tr.level[lists[k]] = lev;
        tr.idx[lists[k]] = k - ptrs[lev * nt + t] + 1;
      }
  // The analysis' run of level 1 (as planStacks runs it): round by round, every thread
  // takes its next supernode once its children of level 1 are done.
  {
    std::vector<int32_t> left(nsup + 1, 0), next(nt + 1);
    for (int32_t s = 1; s <= nsup; ++s)
      if (tr.level[s] == 1 && tr.parent[s] != 0 && tr.level[tr.parent[s]] == 1) ++left[tr.parent[s]];
    for (int32_t t = 1; t <= nt; ++t) next[t] = ptrs[nt + t];
    int32_t taken = 0;
    const int32_t nsh = ptrs[2 * nt + 1] - ptrs[nt + 1];
    while (taken < nsh) {
      const int32_t before = taken;
      for (int32_t t = 1; t <= nt; ++t) {
        if (next[t] >= ptrs[nt + t + 1] || left[lists[next[t]]] != 0) continue;
        const int32_t x = lists[next[t]++];
        tr.when[x] = taken++;
        if (tr.parent[x] != 0 && tr.level[tr.parent[x]] == 1) --left[tr.parent[x]];
      }
      if (taken == before) return code::StackTooLarge;  // lists that no schedule can run (never from lkbldl)
    }
  }
  // The candidates. The first is the layout of the segments alone with the lowest gaps;
  // the others mostly ask for more space waits, each of which may hold a thread, so the
  // shortest of them is taken only where it saves at least an eighth of the first's stack
  // behind the factor. One thread has nothing to choose.
  constexpr StackRule kRules[] = {{false, false, false}, {false, false, true}, {true, false, false},
                                  {true, false, true},   {true, true, false},  {true, true, true}};
  StackPlan first, best, plan;
  bool firstOk = false, found = false;
  auto length = [](const StackPlan& q) { return q.end - q.ovl; };
  for (const StackRule& rule : kRules) {
    if ((nt == 1 || g_onSegmentsOnly) && rule.behind) continue;
    if (nt == 1 && rule.bestFit) continue;
    StackPlan& into = &rule == &kRules[0] ? first : plan;
    into.waits.assign(static_cast<size_t>(std::max(waitCap, 0)) + 1, 0);
    if (planStacks(tr, rule, into) != 0) continue;
    if (&into == &first) {
      firstOk = true;
    } else if (!found || length(plan) < length(best)) {
      std::swap(best, plan);
      found = true;
    }
  }
  if (firstOk && (!found || length(best) > length(first) - length(first) / 8)) {
    std::swap(best, first);
    found = true;
  }
  if (!found) return code::StackTooLarge;
  for (int32_t t = 1; t <= nt; ++t) basep[t - 1] = static_cast<int32_t>(best.base[t]);
  for (int32_t s = 1; s <= nsup; ++s) {
    stkposp[s - 1] = static_cast<int32_t>(best.pos[s]);
    stkwaitp[s - 1] = best.wait[s];
  }
  std::copy(best.waits.begin() + 1, best.waits.end(), waitsp);
  overlap = static_cast<int32_t>(best.ovl);
  stklen = static_cast<int32_t>(best.end - best.ovl);
  keptAt = static_cast<int32_t>(best.kept);
  return 0;
}

void setStackOnSegmentsForTest(bool only) { g_onSegmentsOnly = only; }

}  // namespace kovran::lk
