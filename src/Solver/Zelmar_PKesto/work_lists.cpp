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

int32_t lkstck(int32_t nsup, const int32_t* firstchp, const int32_t* nextsibp, const int32_t* ncbp,
               const int32_t* ownerp, const int32_t* listsp, const int32_t* ptrsp, int32_t nt,
               int32_t* basep, int32_t& stklen) {
  V1<const int32_t> firstch{firstchp}, nextsib{nextsibp}, ncb{ncbp}, owner{ownerp}, lists{listsp},
      ptrs{ptrsp};
  V1<int32_t> base{basep};
  std::vector<int64_t> off(nsup + 1, 0), cbsize(nsup + 1), peak(nt + 1, 1), top(nt + 1, 1);
  for (int32_t s = 1; s <= nsup; ++s) cbsize[s] = static_cast<int64_t>(ncb[s]) * (ncb[s] + 1) / 2;
  for (int32_t t = 1; t <= nt; ++t) {
    int64_t tp = 1, pk = 1;
    for (int32_t k = ptrs[t]; k < ptrs[t + 1]; ++k) {
      const int32_t s = lists[k];
      off[s] = tp;
      tp += cbsize[s];
      pk = std::max(pk, tp);
      if (firstch[s] != 0) {
        off[s] = off[firstch[s]];
        tp = off[s] + cbsize[s];
      }
    }
    top[t] = tp;
    peak[t] = pk;
  }
  // The shared top continues from the level-0 top (the words above it are dead). A
  // supernode's block is formed at the top; when the blocks of its children on the same
  // stack are exactly the topmost ones, it moves down over them (popStart, as in the
  // factorisation), else it stays where it was formed.
  for (int32_t lev = 1; lev <= 2; ++lev)
    for (int32_t t = 1; t <= nt; ++t) {
      int64_t tp = top[t];
      for (int32_t k = ptrs[lev * nt + t]; k < ptrs[lev * nt + t + 1]; ++k) {
        const int32_t s = lists[k];
        if (cbsize[s] == 0) continue;  // a root pushes nothing
        off[s] = tp;
        tp += cbsize[s];
        peak[t] = std::max(peak[t], tp);
        int64_t lo = off[s], sum = 0;
        for (int32_t c = firstch[s]; c != 0; c = nextsib[c])
          if (std::abs(owner[c]) == t) {
            lo = std::min(lo, off[c]);
            sum += cbsize[c];
          }
        if (sum > 0 && sum == off[s] - lo) {
          off[s] = lo;
          tp = lo + cbsize[s];
        }
      }
      top[t] = tp;
    }
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t total = 0, b = 1;
  for (int32_t t = 1; t <= nt; ++t) {
    total += peak[t] - 1;
    if (b > kMax) return code::StackTooLarge;
    base[t] = static_cast<int32_t>(b);
    b += peak[t];
  }
  if (total > kMax || b > kMax) return code::StackTooLarge;
  stklen = static_cast<int32_t>(total);
  return 0;
}

}  // namespace kovran::lk
