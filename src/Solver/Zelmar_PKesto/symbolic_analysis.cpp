// Phase 1 of the own sparse solver and the supernodal symbolic factorisation.
#include "Solver/Zelmar_PKesto/symbolic_analysis.h"

#include <omp.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Solver/Zelmar_PKesto/metis_front_end.h"

namespace kovran::lk {
namespace {

constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();

using V1 = OneBased<int32_t>;
using C1 = OneBased<const int32_t>;

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::min(v, kI32Max)); }

// Disjoint-set find with path halving; uf[x] == x marks a representative.
int32_t findSet(std::vector<int32_t>& uf, int32_t x) {
  while (uf[x] != x) {
    uf[x] = uf[uf[x]];
    x = uf[x];
  }
  return x;
}

// Input check of the upper triangle. A row must start with its diagonal and continue
// with strictly ascending columns up to N: this refuses empty rows, unsorted rows,
// duplicates and entries below the diagonal alike.
bool inputStructureOk(const int32_t* ia, int32_t n, const int32_t* ja) {
  if (n < 1 || ia[0] != 1 || ia[n] <= n) return false;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t first = ia[i - 1], last = ia[i] - 1;
    if (last < first) return false;
    if (static_cast<int64_t>(last) - first + 1 > static_cast<int64_t>(n) - i + 1) return false;
    if (ja[first - 1] != i) return false;
    for (int32_t k = first + 1; k <= last; ++k) {
      const int32_t c = ja[k - 1];
      if (c > n || c <= ja[k - 2]) return false;
    }
  }
  return true;
}

}  // namespace

int64_t lkPhase1Length(int64_t n, int64_t nnza) {
  const int64_t d = 2 * (nnza - n);
  return 16 * n + std::max(5 * n, 4 * d) + 104;
}

void lkPostorderForest(int32_t n, const int32_t* parent, int32_t* post) {
  // Child lists in increasing order: insert n..1 at the head of the parent's list.
  std::vector<int32_t> head(n + 1, 0), next(n + 1, 0), stack;
  for (int32_t j = n; j >= 1; --j) {
    const int32_t p = parent[j - 1];
    if (p > 0) {
      next[j] = head[p];
      head[p] = j;
    }
  }
  stack.reserve(64);
  int32_t k = 0;
  for (int32_t r = 1; r <= n; ++r) {
    if (parent[r - 1] != 0) continue;
    stack.push_back(r);
    while (!stack.empty()) {
      const int32_t v = stack.back();
      const int32_t c = head[v];
      if (c != 0) {
        head[v] = next[c];  // consume the child, then descend
        stack.push_back(c);
      } else {
        post[k++] = v;
        stack.pop_back();
      }
    }
  }
}

void lkColumnCounts(int32_t n, const int32_t* xadjp, const int32_t* adjp, const int32_t* permp,
                    const int32_t* invpp, int32_t* parentp, int32_t* countp) {
  C1 xadj{xadjp}, adj{adjp}, perm{permp}, invp{invpp};
  V1 parent{parentp}, w{countp};
  // Elimination tree with path compression through the ancestor links.
  std::vector<int32_t> anc(n + 1, 0);
  for (int32_t k = 1; k <= n; ++k) {
    parent[k] = 0;
    const int32_t v = perm[k];
    for (int32_t e = xadj[v]; e < xadj[v + 1]; ++e) {
      int32_t j = invp[adj[e]];
      if (j >= k) continue;
      while (true) {
        const int32_t a = anc[j];
        if (a == k) break;
        anc[j] = k;
        if (a == 0) {
          parent[j] = k;
          break;
        }
        j = a;
      }
    }
  }
  // Postorder, first descendants.
  std::vector<int32_t> post(n), pnum(n + 1), fd(n + 1);
  lkPostorderForest(n, parentp, post.data());
  for (int32_t q = 1; q <= n; ++q) pnum[post[q - 1]] = q;
  for (int32_t q = 1; q <= n; ++q) fd[post[q - 1]] = q;
  for (int32_t q = 1; q <= n; ++q) {
    const int32_t j = post[q - 1], p = parent[j];
    if (p > 0) fd[p] = std::min(fd[p], fd[j]);
  }
  // Row-subtree counts (Gilbert, Ng, Peyton).
  std::vector<char> leaf(n + 1, 1);
  for (int32_t j = 1; j <= n; ++j)
    if (parent[j] > 0) leaf[parent[j]] = 0;
  std::vector<int32_t> prevnbr(n + 1, 0), prevleaf(n + 1, 0), uf(n + 1);
  for (int32_t j = 1; j <= n; ++j) {
    w[j] = leaf[j] ? 1 : 0;
    uf[j] = j;
  }
  for (int32_t q = 1; q <= n; ++q) {
    const int32_t j = post[q - 1];
    if (parent[j] > 0) w[parent[j]] -= 1;
    const int32_t v = perm[j];
    for (int32_t e = xadj[v]; e < xadj[v + 1]; ++e) {
      const int32_t i = invp[adj[e]];
      if (i <= j) continue;
      if (fd[j] > prevnbr[i]) {
        w[j] += 1;
        const int32_t pl = prevleaf[i];
        if (pl != 0) w[findSet(uf, pl)] -= 1;
        prevleaf[i] = j;
      }
      prevnbr[i] = pnum[j];
    }
    if (parent[j] > 0) uf[j] = parent[j];
  }
  for (int32_t j = 1; j <= n; ++j)
    if (parent[j] > 0) w[parent[j]] += w[j];
}

int64_t lksnodMerge(int32_t nf, std::vector<int64_t>& sz, std::vector<int64_t>& cc,
                    const std::vector<int32_t>& fpar, int64_t l0, std::vector<int32_t>& rep) {
  std::vector<int64_t> zz(nf + 2, 0);
  rep.assign(nf + 2, 0);
  for (int32_t s = 1; s <= nf + 1; ++s) rep[s] = s;
  int64_t zsum = 0;
  const double cap = 0.15 * static_cast<double>(l0);
  const double h16 = static_cast<double>(0.8f), h48 = static_cast<double>(0.1f);
  for (int32_t k = nf - 1; k >= 1; --k) {
    if (fpar[k] == 0) continue;
    if (findSet(rep, fpar[k]) != k + 1) continue;
    const int64_t f = sz[k] * (cc[k + 1] - cc[k] + sz[k]);
    bool merge = (f == 0);
    if (!merge) {
      const int64_t g = sz[k] + sz[k + 1];
      const double gd = static_cast<double>(g);
      const double h = static_cast<double>(zz[k + 1] + f) /
                       (static_cast<double>(cc[k + 1] - sz[k + 1]) * gd + gd * (gd + 1.0) / 2.0);
      merge = ((g <= 16 && h < h16) || (g <= 48 && h < h48)) &&
              static_cast<double>(zsum + f) <= cap;
    }
    if (merge) {
      cc[k] = cc[k + 1] + sz[k];
      sz[k] = sz[k] + sz[k + 1];
      zz[k] = zz[k + 1] + f;
      zsum += f;
      rep[k + 1] = k;
    }
  }
  return zsum;
}

static int32_t lkadrvSteps(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork,
                           int64_t liw, int64_t& nnzl, int32_t& noff, int32_t& nlindx,
                           int32_t& nsup);

namespace {

int32_t g_multFirst = 0;  // first multiplier equation, 0: none

// Every multiplier equation moves behind the last unknown (a non-multiplier equation) it
// is coupled to, in the order of its position; everything else keeps its order. A
// multiplier eliminated before its unknowns turns its small diagonal into a large update
// of theirs (pivot growth about coupling^2 / diagonal); after them its pivot is its
// diagonal minus a positive term, and the unknowns' pivots stay their own.
template <typename A, typename B, typename C, typename D>
void multipliersLast(int32_t n, const A& xadj, const B& adj, C& perm, D& invp) {
  const int32_t first = g_multFirst;
  if (first < 1 || first > n) return;
  std::vector<int64_t> key(n + 1);
  for (int32_t v = 1; v <= n; ++v) key[v] = 2 * static_cast<int64_t>(invp[v]);
  bool moved = false;
  for (int32_t m = first; m <= n; ++m) {
    int64_t last = 0;
    for (int32_t k = xadj[m]; k < xadj[m + 1]; ++k)
      if (adj[k] < first) last = std::max<int64_t>(last, invp[adj[k]]);
    if (last > invp[m]) {
      key[m] = 2 * last + 1;
      moved = true;
    }
  }
  if (!moved) return;
  std::vector<int32_t> eq(n);
  for (int32_t k = 1; k <= n; ++k) eq[k - 1] = perm[k];
  std::stable_sort(eq.begin(), eq.end(), [&](int32_t x, int32_t y) { return key[x] < key[y]; });
  for (int32_t k = 1; k <= n; ++k) {
    perm[k] = eq[k - 1];
    invp[eq[k - 1]] = k;
  }
}

}  // namespace

void setMultiplierStart(int32_t first) { g_multFirst = first > 0 ? first : 0; }
int32_t multiplierStart() { return g_multFirst; }

AnalysisTimes& analysisTimes() {
  static AnalysisTimes t;
  return t;
}

int32_t lkadrv(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork, int64_t liw,
               int64_t& nnzl, int32_t& noff, int32_t& nlindx, int32_t& nsup) {
  const double tStart = omp_get_wtime();
  analysisTimes() = AnalysisTimes{};
  int32_t rc = lkadrvSteps(ia, n, ja, iwork, liw, nnzl, noff, nlindx, nsup);
  analysisTimes().symbolic = omp_get_wtime() - tStart - analysisTimes().ordering;
  return rc;
}

static int32_t lkadrvSteps(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork,
                           int64_t liw, int64_t& nnzl, int32_t& noff, int32_t& nlindx,
                           int32_t& nsup) {
  V1 iw{iwork};
  if (!inputStructureOk(ia, n, ja)) return code::BadInput;
  const int64_t nnza = static_cast<int64_t>(ia[n]) - 1;
  const int64_t d = 2 * (nnza - n);
  const int64_t need = lkPhase1Length(n, nnza);
  if (liw < 99) return code::ShortPhase1;  // not even the header
  if (need > liw || need > kI32Max) {
    iw[iw::NEED] = clamp32(need);
    iw[iw::MAXNEED] = clamp32(need);
    return code::ShortPhase1;
  }
  iw[iw::MAXNEED] = static_cast<int32_t>(need);

  // Graph (lkgraf): XADJ at word 100, ADJNCY behind it.
  const int32_t px = kXadjStart, pa = n + 101;
  V1 xadj{iwork + px - 1}, adj{iwork + pa - 1};
  std::vector<int32_t> deg(n + 2, 0);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = ia[i - 1] + 1; k < ia[i]; ++k) {
      ++deg[i];
      ++deg[ja[k - 1]];
    }
  xadj[1] = 1;
  int32_t maxdeg = 0;
  for (int32_t v = 1; v <= n; ++v) {
    xadj[v + 1] = xadj[v] + deg[v];
    maxdeg = std::max(maxdeg, deg[v]);
  }
  {
    std::vector<int32_t> fill(n + 1);
    for (int32_t v = 1; v <= n; ++v) fill[v] = xadj[v];
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t k = ia[i - 1] + 1; k < ia[i]; ++k) {
        const int32_t j = ja[k - 1];
        adj[fill[i]++] = j;
        adj[fill[j]++] = i;
      }
  }
  iw[iw::MAXROW] = maxdeg;

  // Ordering (lkndis): nested dissection on 64-bit copies of the graph.
  const int64_t p1 = n + d + 101;
  V1 perm{iwork + p1 - 1}, invp{iwork + p1 + n - 1};
  {
    std::vector<int64_t> x64(n + 1), a64(static_cast<size_t>(d)), pm(n), ipm(n);
    for (int32_t v = 1; v <= n + 1; ++v) x64[v - 1] = xadj[v];
    for (int64_t k = 1; k <= d; ++k) a64[k - 1] = adj[k];
    int64_t dummy = 0;
    const double t0 = omp_get_wtime();
    const int32_t rc = METPAR(n, x64.data(), a64.data(), &dummy, 0, 1, &dummy, pm.data(),
                              ipm.data(), 2);
    analysisTimes().ordering = omp_get_wtime() - t0;
    if (rc != kMetparOk) return code::MetisOrder;
    for (int32_t k = 1; k <= n; ++k) {
      perm[k] = static_cast<int32_t>(pm[k - 1]);
      invp[k] = static_cast<int32_t>(ipm[k - 1]);
    }
  }
  multipliersLast(n, xadj, adj, perm, invp);

  // Elimination tree and exact column counts in the new numbering.
  std::vector<int32_t> parent(n), count(n);
  lkColumnCounts(n, &xadj[1], &adj[1], &perm[1], &invp[1], parent.data(), count.data());
  auto par = [&](int32_t j) { return parent[j - 1]; };
  auto cnt = [&](int32_t j) { return static_cast<int64_t>(count[j - 1]); };
  int64_t sumCounts = 0;
  for (int32_t j = 1; j <= n; ++j) sumCounts += cnt(j);
  const int64_t l0 = sumCounts - n;

  // Fundamental supernodes.
  std::vector<int32_t> nchild(n + 1, 0);
  for (int32_t j = 1; j <= n; ++j)
    if (par(j) > 0) ++nchild[par(j)];
  std::vector<int32_t> fstart;  // first column of each fundamental supernode
  fstart.reserve(n + 1);
  fstart.push_back(1);
  for (int32_t j = 2; j <= n; ++j)
    if (!(par(j - 1) == j && cnt(j - 1) == cnt(j) + 1 && nchild[j] == 1)) fstart.push_back(j);
  const int32_t nf = static_cast<int32_t>(fstart.size());
  fstart.push_back(n + 1);
  std::vector<int32_t> colsn(n + 1);
  for (int32_t s = 1; s <= nf; ++s)
    for (int32_t c = fstart[s - 1]; c < fstart[s]; ++c) colsn[c] = s;
  auto snParent = [&](int32_t last) { return par(last) > 0 ? colsn[par(last)] : 0; };

  // Relaxed amalgamation (lksnod).
  std::vector<int64_t> sz(nf + 2), cc(nf + 2);
  std::vector<int32_t> fpar(nf + 2), rep(nf + 2);
  for (int32_t s = 1; s <= nf; ++s) {
    sz[s] = fstart[s] - fstart[s - 1];
    cc[s] = cnt(fstart[s - 1]);
    fpar[s] = snParent(fstart[s] - 1);
  }
  lksnodMerge(nf, sz, cc, fpar, l0, rep);
  // Surviving supernodes in their order.
  std::vector<int32_t> xs, rows;  // first column, row count
  for (int32_t s = 1; s <= nf; ++s)
    if (rep[s] == s) {
      xs.push_back(fstart[s - 1]);
      rows.push_back(static_cast<int32_t>(cc[s]));
    }
  int32_t ns = static_cast<int32_t>(xs.size());
  xs.push_back(n + 1);
  for (int32_t s = 1; s <= ns; ++s)
    for (int32_t c = xs[s - 1]; c < xs[s]; ++c) colsn[c] = s;
  std::vector<int32_t> spar(ns + 1);
  for (int32_t s = 1; s <= ns; ++s) spar[s] = snParent(xs[s] - 1);

  // Zero-fill merge and renumbering (lkmerg).
  std::vector<int32_t> grp(ns + 1), leader, grows;  // group rows, by start order
  for (int32_t s = ns; s >= 1; --s) {
    const int64_t size = xs[s] - xs[s - 1];
    const int64_t below = rows[s - 1] - size;
    const int32_t p = spar[s];
    if (p != 0) {
      const int32_t g = grp[p];
      const int64_t u = grows[g - 1];
      if ((u - below) * size <= 0) {
        grp[s] = g;
        grows[g - 1] = static_cast<int32_t>(u + size);
        continue;
      }
    }
    leader.push_back(s);
    grows.push_back(static_cast<int32_t>(size + below));
    grp[s] = static_cast<int32_t>(leader.size());
  }
  const int32_t ng = static_cast<int32_t>(leader.size());
  auto renum = [&](int32_t g) { return ng + 1 - g; };
  std::vector<int32_t> gsize(ng + 2, 0), gstart(ng + 2, 0);
  for (int32_t s = 1; s <= ns; ++s) gsize[renum(grp[s])] += xs[s] - xs[s - 1];
  // New column order: groups in new order, members ascending, columns ascending.
  gstart[1] = 1;
  for (int32_t g = 1; g <= ng; ++g) gstart[g + 1] = gstart[g] + gsize[g];
  std::vector<int32_t> cursor(gstart.begin(), gstart.end()), oldcol(n + 1);
  for (int32_t s = 1; s <= ns; ++s) {
    const int32_t g = renum(grp[s]);
    for (int32_t c = xs[s - 1]; c < xs[s]; ++c) oldcol[cursor[g]++] = c;
  }
  std::vector<int32_t> newperm(n + 1);
  for (int32_t k = 1; k <= n; ++k) newperm[k] = perm[oldcol[k]];
  int64_t nnzlv = 0;
  std::vector<int32_t> gpar(ng + 1, 0), grow(ng + 1, 0);
  for (int32_t go = 1; go <= ng; ++go) {
    const int32_t g = renum(go);
    grow[g] = grows[go - 1];
    const int32_t p = spar[leader[go - 1]];
    gpar[g] = p > 0 ? renum(grp[p]) : 0;
    const int64_t size = gsize[g], r = grow[g];
    nnzlv += size * (2 * r - size + 1) / 2;
  }
  int64_t nl = 0;
  for (int32_t g = 1; g <= ng; ++g) nl += grow[g];
  if (nnzlv + 1 > kI32Max || nl + 1 > kI32Max) return code::FactorTooLarge;

  // Compaction into the layout of phase 1 (lkicpy).
  for (int32_t k = 1; k <= n; ++k) {
    perm[k] = newperm[k];
    invp[newperm[k]] = k;
  }
  const int64_t pxs = p1 + 2 * static_cast<int64_t>(n), pxl = pxs + ng + 1,
                ppar = pxl + ng + 1, psn = ppar + ng, pend = psn + n;
  V1 xsuper{iwork + pxs - 1}, xlindx{iwork + pxl - 1}, sparent{iwork + ppar - 1},
      snode{iwork + psn - 1};
  xlindx[1] = 1;
  for (int32_t g = 1; g <= ng; ++g) {
    xsuper[g] = gstart[g];
    xlindx[g + 1] = xlindx[g] + grow[g];
    sparent[g] = gpar[g];
    for (int32_t c = gstart[g]; c < gstart[g + 1]; ++c) snode[c] = g;
  }
  xsuper[ng + 1] = n + 1;

  iw[iw::ADJNCY] = pa;
  iw[iw::SNODE] = static_cast<int32_t>(psn);
  iw[iw::NOFF] = static_cast<int32_t>(nnzlv - n);
  iw[iw::NLINDX] = static_cast<int32_t>(nl);
  iw[iw::INVP] = static_cast<int32_t>(p1 + n);
  iw[iw::NNZA] = static_cast<int32_t>(nnza);
  iw[iw::NSUP] = ng;
  iw[iw::N] = n;
  iw[iw::PARENT] = static_cast<int32_t>(ppar);
  iw[iw::PERM] = static_cast<int32_t>(p1);
  iw[iw::FREE1] = static_cast<int32_t>(pend);
  iw[iw::FREE] = static_cast<int32_t>(pend);
  iw[iw::XADJ] = px;
  iw[iw::XLINDX] = static_cast<int32_t>(pxl);
  iw[iw::XSUPER] = static_cast<int32_t>(pxs);

  nnzl = nnzlv;
  noff = static_cast<int32_t>(nnzlv - n);
  nlindx = static_cast<int32_t>(nl);
  nsup = ng;
  return 0;
}

void lksfct(int32_t n, const int32_t* xadjp, const int32_t* adjp, const int32_t* permp,
            const int32_t* invpp, const int32_t* xsuperp, int32_t nsup, const int32_t* parentp,
            const int32_t* xlindxp, int32_t* lindxp, int32_t& maxrow, int32_t& maxpiv,
            int32_t& fail) {
  C1 xadj{xadjp}, adj{adjp}, perm{permp}, invp{invpp}, xsuper{xsuperp}, parent{parentp},
      xlindx{xlindxp};
  V1 lindx{lindxp};
  fail = 0;
  std::vector<int32_t> fillp(nsup + 1), mark(nsup + 1, n + 1), colsn(n + 1), rowcnt(n + 1, 0),
      limit(nsup + 1);
  for (int32_t s = 1; s <= nsup; ++s) {
    fillp[s] = xlindx[s];
    // Contribution rows end where the supernode's own columns begin.
    limit[s] = xlindx[s + 1] - (xsuper[s + 1] - xsuper[s]);
    for (int32_t c = xsuper[s]; c < xsuper[s + 1]; ++c) colsn[c] = s;
  }
  auto enter = [&](int32_t s, int32_t k) {
    mark[s] = k;
    if (fillp[s] >= limit[s]) {
      fail = 1;
      return false;
    }
    lindx[fillp[s]++] = k;
    return true;
  };
  for (int32_t j = nsup; j >= 2; --j) {
    for (int32_t k = xsuper[j + 1] - 1; k >= xsuper[j]; --k) {
      const int32_t v = perm[k];
      for (int32_t e = xadj[v]; e < xadj[v + 1]; ++e) {
        const int32_t s = colsn[invp[adj[e]]];
        if (s >= j || k >= mark[s]) continue;
        if (!enter(s, k)) return;
        for (int32_t p = parent[s]; p > 0 && p < j && k < mark[p]; p = parent[p])
          if (!enter(p, k)) return;
      }
    }
  }
  maxpiv = 0;
  for (int32_t s = 1; s <= nsup; ++s) {
    const int32_t w = xsuper[s + 1] - xsuper[s];
    maxpiv = std::max(maxpiv, w);
    const int32_t ncb = fillp[s] - xlindx[s];
    for (int32_t c = xsuper[s + 1] - 1; c >= xsuper[s]; --c) lindx[fillp[s]++] = c;
    if (fillp[s] != xlindx[s + 1]) {
      fail = 1;
      return;
    }
    for (int32_t i = 0; i < w; ++i) rowcnt[xsuper[s] + i] += i;
    for (int32_t q = 0; q < ncb; ++q) rowcnt[lindx[xlindx[s] + q]] += w;
  }
  maxrow = 0;
  for (int32_t c = 1; c <= n; ++c) maxrow = std::max(maxrow, rowcnt[c]);
}

void lkrind(int32_t nsup, int32_t n, const int32_t* xsuperp, const int32_t* firstchp,
            const int32_t* nextsibp, const int32_t* xlindxp, const int32_t* lindxp,
            int32_t* relptrp, int32_t* relindp, int32_t* ninpivp, int32_t* npivp,
            int32_t* nfrontp, int32_t* ncbp, int32_t* cbspillp, int32_t& maxnpiv,
            int32_t& maxfront) {
  C1 xsuper{xsuperp}, firstch{firstchp}, nextsib{nextsibp}, xlindx{xlindxp}, lindx{lindxp};
  V1 relptr{relptrp}, relind{relindp}, ninpiv{ninpivp}, npiv{npivp}, nfront{nfrontp}, ncb{ncbp},
      cbspill{cbspillp};
  maxnpiv = 0;
  maxfront = 0;
  relptr[1] = 1;
  for (int32_t s = 1; s <= nsup; ++s) {
    npiv[s] = xsuper[s + 1] - xsuper[s];
    nfront[s] = xlindx[s + 1] - xlindx[s];
    ncb[s] = nfront[s] - npiv[s];
    ninpiv[s] = 0;
    maxnpiv = std::max(maxnpiv, npiv[s]);
    maxfront = std::max(maxfront, nfront[s]);
    relptr[s + 1] = relptr[s] + ncb[s];
  }
  std::vector<int32_t> map(n + 1, 0);
  for (int32_t p = 1; p <= nsup; ++p) {
    if (firstch[p] == 0) continue;
    for (int32_t i = 0; i < nfront[p]; ++i) map[lindx[xlindx[p] + i]] = i;
    for (int32_t c = firstch[p]; c != 0; c = nextsib[c]) {
      int32_t k = 0;
      bool scanning = true;
      for (int32_t j = 0; j < ncb[c]; ++j) {
        const int32_t r = map[lindx[xlindx[c] + j]];
        relind[relptr[c] + j] = r;
        if (scanning && r <= ncb[p] - 1) ++k;
        else scanning = false;
      }
      ninpiv[c] = ncb[c] - k;
    }
  }
  for (int32_t s = 1; s <= nsup; ++s) cbspill[s] = ninpiv[s] - ncb[s];
}

void lkfptr(int32_t nsup, int32_t n, const int32_t* xsuperp, const int32_t* npivp,
            const int32_t* nfrontp, int32_t* colptrp, int32_t* snptrp) {
  C1 xsuper{xsuperp}, npiv{npivp}, nfront{nfrontp};
  V1 colptr{colptrp}, snptr{snptrp};
  int64_t pos = 1;
  for (int32_t s = 1; s <= nsup; ++s) {
    const int64_t w = npiv[s], f = nfront[s];
    snptr[s] = static_cast<int32_t>(pos);
    colptr[xsuper[s]] = static_cast<int32_t>(pos);
    for (int64_t i = 0; i + 1 < w; ++i)
      colptr[xsuper[s] + i + 1] = static_cast<int32_t>(pos + (i + 1) * (2 * f - i) / 2);
    pos += w * (2 * f - w + 1) / 2;
  }
  snptr[nsup + 1] = static_cast<int32_t>(pos);
  colptr[n + 1] = static_cast<int32_t>(pos);
}

}  // namespace kovran::lk
