// Element-node graph, three-phase thread partition of the element blocks, renumbering.
#include "ElementLoops/element_partition.h"

#include <algorithm>
#include <new>
#include <string>

#include "Dafeld/data_fields.h"
#include "Solver/Zelmar_PKesto/metis_front_end.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr int32_t kMaxBlocks = 100;

// Singly linked lists in one entry pool; entry 0 is the end of a list.
struct LinkedLists {
  std::vector<int32_t> head, tail, value, next;
  void reset(int32_t lists) {
    head.assign(size_t(lists) + 1, 0);
    tail.assign(size_t(lists) + 1, 0);
    value.assign(1, 0);
    next.assign(1, 0);
  }
  void release() {
    head = {};
    tail = {};
    value = {};
    next = {};
  }
  void append(int32_t list, int32_t v) {
    const int32_t k = int32_t(value.size());
    value.push_back(v);
    next.push_back(0);
    if (tail[list] == 0)
      head[list] = k;
    else
      next[tail[list]] = k;
    tail[list] = k;
  }
  bool contains(int32_t list, int32_t v) const {
    for (int32_t k = head[list]; k != 0; k = next[k])
      if (value[k] == v) return true;
    return false;
  }
  void empty(int32_t list) { head[list] = tail[list] = 0; }
};

struct Graph {
  LinkedLists nodeElems, neighbours;
  int32_t nakkn = 0, nrows = 0;
  int64_t nadj = 0;
};
Graph& graph() {
  static Graph g;
  return g;
}

// One record per thread t (0-based) and phase L: the per-block arrays.
struct PhaseRecord {
  int32_t firstElem[kMaxBlocks] = {};
  int32_t elemCount[kMaxBlocks] = {};
  int32_t firstVecBlock[kMaxBlocks] = {};
};

struct Partition {
  int32_t nthr = 0;
  std::vector<PhaseRecord> records;  // index t + NTHR*(L-1)
  // The lists of the block being partitioned: the record holding each element (-1 none).
  // A list is always in ascending element order, so the record number is enough.
  std::vector<int32_t> listOf;
  // Work arrays of one ELGRAF call.
  std::vector<int32_t> mark;  // -1 not listed, 1 listed in this phase, 0 taken out this pass, 2 kept
  std::vector<int64_t> xadj, adj, part, part2;
  std::vector<int32_t> remap1, remap2, partOf;  // partOf: PART at global positions
};
Partition& partition() {
  static Partition p;
  return p;
}

PhaseRecord& rec(int32_t t, int32_t l) {
  Partition& P = partition();
  return P.records[size_t(t + P.nthr * (l - 1))];
}

void releaseRecords() {
  Partition& P = partition();
  P.records = {};
  P.listOf = {};
}

void releaseWork() {
  Partition& P = partition();
  P.mark = {};
  P.xadj = {};
  P.adj = {};
  P.part = {};
  P.part2 = {};
  P.remap1 = {};
  P.remap2 = {};
  P.partOf = {};
}

void ASSINI(int32_t nthr) {
  Partition& P = partition();
  P.nthr = nthr;
  releaseRecords();
  try {
    P.records.assign(size_t(3) * size_t(nthr), PhaseRecord{});
  } catch (const std::bad_alloc&) {
    DAFFEH(9, "ASSINI", 3 * int64_t(nthr));
  }
}

void ASSSET(int32_t l, int32_t e, int32_t t, int32_t g) {
  Partition& P = partition();
  P.mark[e] = 1;
  P.listOf[e] = t + P.nthr * (l - 1);
  ++rec(t, l).elemCount[g - 1];
}

void PRTDEL(int32_t l, int32_t e, int32_t t, int32_t g) {
  Partition& P = partition();
  P.listOf[e] = -1;
  P.mark[e] = -1;
  --rec(t, l).elemCount[g - 1];
}

bool hasUnlistedNeighbour(int32_t e) {
  const Partition& P = partition();
  const LinkedLists& nb = graph().neighbours;
  for (int32_t k = nb.head[e]; k != 0; k = nb.next[k])
    if (P.mark[nb.value[k]] < 0) return true;
  return false;
}

// Every thread's phase-L portion of block g cut to the same whole number of vector blocks.
// Layers bordering unlisted elements go first; then any element of a portion still too
// long, including elements without neighbours (they share no node, so they may move to a
// later phase of any thread).
void PRTBAL(int32_t l, int32_t is, int32_t ie, int32_t g, int32_t c) {
  Partition& P = partition();
  const int32_t nthr = P.nthr;
  int32_t minBlocks = INT32_MAX;
  for (int32_t t = 0; t < nthr; ++t) minBlocks = std::min(minBlocks, rec(t, l).elemCount[g - 1] / c);
  const int32_t target = c * minBlocks;
  std::vector<int32_t> surplus(size_t(nthr) + 1, 0), removed(size_t(nthr) + 1, 0);
  int64_t total = 0, taken = 0;
  for (int32_t t = 0; t < nthr; ++t) {
    surplus[size_t(t) + 1] = rec(t, l).elemCount[g - 1] - target;
    total += surplus[size_t(t) + 1];
  }
  int64_t lastPass = 1;
  while (taken < total && lastPass > 0) {
    lastPass = 0;
    for (int32_t e = is; e <= ie; ++e) {
      const int32_t p = P.partOf[e];
      if (P.mark[e] == 1 && removed[p] < surplus[p] && hasUnlistedNeighbour(e)) {
        PRTDEL(l, e, p - 1, g);
        ++removed[p];
        P.mark[e] = 0;
        ++lastPass;
      }
    }
    taken += lastPass;
    for (int32_t e = is; e <= ie; ++e)
      if (P.mark[e] == 0) P.mark[e] = -1;
  }
  for (int32_t e = is; e <= ie && taken < total; ++e) {
    const int32_t p = P.partOf[e];
    if (P.mark[e] == 1 && removed[p] < surplus[p]) {
      PRTDEL(l, e, p - 1, g);
      ++removed[p];
      ++taken;
    }
  }
  for (int32_t e = is; e <= ie; ++e)
    if (P.mark[e] == 1) P.mark[e] = 2;
}

void metisParts(int64_t nv, int64_t* part) {
  Partition& P = partition();
  const int32_t rc = METPAR(nv, P.xadj.data(), P.adj.data(), nullptr, 0, P.nthr, part, nullptr, nullptr, 0);
  if (rc != kMetparOk) FEHMLD(41, "ELPART", "ELPART: METPAR status " + std::to_string(rc));
}

void ELPART(int32_t is, int32_t ie, int32_t g, int32_t* perm, const int32_t* blen, int32_t nakel) {
  Partition& P = partition();
  const LinkedLists& nb = graph().neighbours;
  const int32_t nthr = P.nthr;
  const int32_t c = std::max(1, blen[is - 1]);
  std::fill(P.mark.begin(), P.mark.end(), -1);
  std::fill(P.remap1.begin(), P.remap1.end(), 0);
  std::fill(P.remap2.begin(), P.remap2.end(), 0);
  const int64_t nv = ie - is + 1;

  // Block graph, vertex k = e - is + 1.
  P.xadj[0] = 1;
  int64_t na = 0;
  for (int32_t e = is; e <= ie; ++e) {
    for (int32_t k = nb.head[e]; k != 0; k = nb.next[k]) {
      const int32_t E = nb.value[k];
      if (E >= is && E <= ie) P.adj[size_t(na++)] = E - is + 1;
    }
    P.xadj[size_t(e - is + 1)] = na + 1;
  }
  metisParts(nv, P.part.data());
  if (TRCBCK("ELPART")) return;

  // Phase 1: vertices whose block neighbours all lie in their own part.
  for (int64_t k = 1; k <= nv; ++k) {
    bool inner = true;
    for (int64_t a = P.xadj[size_t(k - 1)]; a < P.xadj[size_t(k)] && inner; ++a)
      inner = P.part[size_t(P.adj[size_t(a - 1)] - 1)] == P.part[size_t(k - 1)];
    if (inner) ASSSET(1, is + int32_t(k) - 1, int32_t(P.part[size_t(k - 1)]) - 1, g);
  }
  for (int64_t k = 1; k <= nv; ++k) P.partOf[is + k - 1] = int32_t(P.part[size_t(k - 1)]);
  PRTBAL(1, is, ie, g, c);

  // Phase 2 on the graph of the elements left.
  int32_t nrem = 0;
  for (int32_t e = is; e <= ie; ++e)
    if (P.mark[e] < 0) {
      ++nrem;
      P.remap1[e] = nrem;
      P.remap2[nrem] = e;
    }
  if (nrem > 0) {
    na = 0;
    P.xadj[0] = 1;
    for (int32_t j = 1; j <= nrem; ++j) {
      const int32_t e = P.remap2[j];
      for (int32_t k = nb.head[e]; k != 0; k = nb.next[k]) {
        const int32_t E = nb.value[k];
        if (E >= is && E <= ie && P.mark[E] < 0) P.adj[size_t(na++)] = P.remap1[E];
      }
      P.xadj[size_t(j)] = na + 1;
    }
    metisParts(nrem, P.part2.data());
    if (TRCBCK("ELPART")) return;
    for (int32_t j = 1; j <= nrem; ++j) {
      bool inner = true;
      for (int64_t a = P.xadj[size_t(j - 1)]; a < P.xadj[size_t(j)] && inner; ++a)
        inner = P.part2[size_t(P.adj[size_t(a - 1)] - 1)] == P.part2[size_t(j - 1)];
      if (inner) {
        const int32_t e = P.remap2[j];
        P.partOf[e] = int32_t(P.part2[size_t(j - 1)]);
        ASSSET(2, e, P.partOf[e] - 1, g);
      }
    }
    PRTBAL(2, is, ie, g, c);
  }

  // Phase 3: the rest; the odd remainder to the last thread, then whole vector blocks
  // dealt round the threads.
  int32_t nrest = 0;
  for (int32_t e = is; e <= ie; ++e)
    if (P.mark[e] == -1) ++nrest;
  const int32_t r = nrest % c;
  int32_t seen = 0;
  for (int32_t e = is; e <= ie; ++e) {
    if (P.mark[e] != -1) continue;
    const int32_t t = seen < r ? nthr - 1 : ((seen - r) / c) % nthr;
    ++seen;
    ASSSET(3, e, t, g);
  }

  // First vector blocks and new numbers.
  int64_t s = 0;
  for (int32_t t = 0; t < nthr; ++t)
    for (int32_t l = 1; l <= 3; ++l) {
      rec(t, l).firstVecBlock[g - 1] = int32_t(s / c + 1);
      s += rec(t, l).elemCount[g - 1];
    }
  std::vector<std::vector<int32_t>> lists(size_t(3) * size_t(nthr));
  for (int32_t e = is; e <= ie; ++e) lists[size_t(P.listOf[e])].push_back(e);
  const std::vector<int32_t> old(perm + (is - 1), perm + ie);
  int32_t p = is;
  for (int32_t t = 0; t < nthr; ++t)
    for (int32_t l = 1; l <= 3; ++l) {
      rec(t, l).firstElem[g - 1] = p;
      for (int32_t e : lists[size_t(t + nthr * (l - 1))]) perm[p++ - 1] = old[size_t(e - is)];
    }
  // PRTFRE: the lists go, the arrays stay.
  for (int32_t e = is; e <= ie; ++e) P.listOf[e] = -1;
  (void)nakel;
}

}  // namespace

// ---- graph --------------------------------------------------------------------------

void GRFINI(int32_t nakkn, int32_t nrows) {
  Graph& G = graph();
  G.nakkn = nakkn;
  G.nrows = nrows;
  G.nodeElems.reset(nakkn);
  G.neighbours.reset(nrows);
  G.nadj = 0;
}

void GRFNOD(int32_t nn, const int32_t* nodes, int32_t elem) {
  Graph& G = graph();
  G.neighbours.empty(elem);
  for (int32_t j = 0; j < nn; ++j) G.nodeElems.append(nodes[j], elem);
}

void GRFADD(int32_t a, int32_t b) {
  Graph& G = graph();
  a = std::abs(a);
  b = std::abs(b);
  if (a == b || G.neighbours.contains(a, b)) return;
  G.neighbours.append(a, b);
  G.neighbours.append(b, a);
  G.nadj += 2;
}

void GRFNBR(const int32_t* elemNodes, int32_t nrows, const int32_t* nn, int32_t nakel) {
  const LinkedLists& ne = graph().nodeElems;
  for (int32_t i = 1; i <= nakel; ++i)
    for (int32_t j = 0; j < nn[i - 1]; ++j) {
      const int32_t node = elemNodes[int64_t(j) * nrows + (i - 1)];
      for (int32_t k = ne.head[node]; k != 0; k = ne.next[k]) GRFADD(i, ne.value[k]);
    }
}

void GRFFRE() {
  Graph& G = graph();
  G.nodeElems.release();
  G.neighbours.release();
}

std::vector<int32_t> graphNeighbours(int32_t e) {
  const LinkedLists& nb = graph().neighbours;
  std::vector<int32_t> out;
  if (e < 1 || size_t(e) >= nb.head.size()) return out;
  for (int32_t k = nb.head[e]; k != 0; k = nb.next[k]) out.push_back(nb.value[k]);
  return out;
}

int64_t graphAdjacencyCount() { return graph().nadj; }

// ---- partition ----------------------------------------------------------------------

void ELGRAF(const int32_t* key, int32_t* perm, int32_t* blen, int32_t nakel, int32_t& ngrp, int32_t& nchg,
            int32_t& dopart) {
  const int32_t nthr = ANZPRZ.get();
  ASSINI(std::max(nthr, 1));
  if (TRCBCK("ELGRAF")) return;
  auto noPartition = [&] {
    dopart = ngrp = nchg = 0;
    releaseRecords();
    releaseWork();
    GRFFRE();
  };
  if (dopart < 1 || nthr < 2 || nakel < 1) return noPartition();

  // Blocks: maximal runs of equal keys.
  std::vector<int32_t> first;
  first.push_back(1);
  if (nchg > 0)
    for (int32_t i = 2; i <= nakel; ++i)
      if (key[i - 1] != key[i - 2]) first.push_back(i);
  if (int32_t(first.size()) > kMaxBlocks) return noPartition();

  Partition& P = partition();
  dopart = 1;
  try {
    P.mark.assign(size_t(nakel) + 1, -1);
    P.xadj.assign(size_t(nakel) + 1, 0);
    P.adj.assign(size_t(std::max<int64_t>(graph().nadj, 1)), 0);
    P.part.assign(size_t(nakel), 0);
    P.part2.assign(size_t(nakel), 0);
    P.remap1.assign(size_t(nakel) + 1, 0);
    P.remap2.assign(size_t(nakel) + 1, 0);
    P.partOf.assign(size_t(nakel) + 1, 0);
  } catch (const std::bad_alloc&) {
    return noPartition();
  }
  try {
    P.listOf.assign(size_t(nakel) + 1, -1);
  } catch (const std::bad_alloc&) {
    DAFFEH(9, "ASSSET", 1);
    return;
  }

  ngrp = int32_t(first.size());
  first.push_back(nakel + 1);
  for (int32_t g = 1; g <= ngrp; ++g) {
    ELPART(first[size_t(g - 1)], first[size_t(g)] - 1, g, perm, blen, nakel);
    if (TRCBCK("ELGRAF")) return;
  }
  nchg = nthr;
  releaseWork();
  GRFFRE();
}

void PRTCPY(int32_t* f40, int32_t ldf40, int32_t ngrp, int32_t nthr) {
  Partition& P = partition();
  if (int32_t(P.records.size()) >= 3 * nthr && ngrp <= kMaxBlocks)
    for (int32_t g = 1; g <= ngrp; ++g)
      for (int32_t t = 1; t <= nthr; ++t)
        for (int32_t l = 1; l <= 3; ++l) {
          const PhaseRecord& r = rec(t - 1, l);
          auto at = [&](int32_t col) -> int32_t& { return f40[int64_t(col - 1) * ldf40 + (g - 1)]; };
          at(t + nthr * (3 * l - 3)) = r.firstElem[g - 1];
          at(t + nthr * (3 * l - 2)) = r.elemCount[g - 1];
          at(t + nthr * (3 * l - 1)) = r.firstVecBlock[g - 1];
        }
  releaseRecords();
}

void ELPERM(int32_t* elemNodes, int32_t nrows, int32_t ncols, int32_t* typeCode, int32_t* trimI4,
            int32_t* trimI9, int32_t* trimI105, int32_t ld105, double* thickness, double* elemR8,
            const int32_t* perm, int32_t* blen, double* rtemp, int32_t* itemp, int32_t nakel) {
  auto permuteInts = [&](int32_t* a) {
    if (!a) return;
    ICOPYP(a, itemp, nakel);
    for (int32_t i = 0; i < nakel; ++i) a[i] = itemp[perm[i] - 1];
  };
  auto permuteReals = [&](double* a) {
    if (!a) return;
    RCOPYP(a, rtemp, nakel);
    for (int32_t i = 0; i < nakel; ++i) a[i] = rtemp[perm[i] - 1];
  };
  if (elemNodes) {
    ICOPYP(elemNodes, itemp, int64_t(nrows) * ncols);
    for (int32_t c = 0; c < ncols; ++c)
      for (int32_t i = 0; i < nakel; ++i)
        elemNodes[int64_t(c) * nrows + i] = itemp[int64_t(c) * nrows + perm[i] - 1];
  }
  permuteInts(typeCode);
  permuteInts(trimI4);
  permuteInts(trimI9);
  permuteReals(thickness);
  permuteReals(elemR8);
  if (trimI105) {
    permuteInts(trimI105);
    permuteInts(trimI105 + ld105);
    int32_t* inv = trimI105 + ld105;
    for (int32_t m = 1; m <= nakel; ++m)
      if (trimI105[m - 1] >= 1 && trimI105[m - 1] <= nakel) inv[trimI105[m - 1] - 1] = m;
  }
  permuteInts(blen);
}

}  // namespace kovran
