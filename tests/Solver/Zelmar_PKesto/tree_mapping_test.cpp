#include "Solver/Zelmar_PKesto/tree_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "Solver/Zelmar_PKesto/fe_structures.h"
#include "Solver/Zelmar_PKesto/metis_front_end.h"
#include "Solver/Zelmar_PKesto/work_lists.h"
#include "support/stop_capture.h"

namespace kovran::lk {
namespace {

using test::Analysis;
using test::UpperCsr;

struct Tree {
  std::vector<int32_t> parent, firstch, nextsib, depth, post;
};

Tree links(const std::vector<int32_t>& parent) {
  Tree t;
  const int32_t n = static_cast<int32_t>(parent.size());
  t.parent = parent;
  t.firstch.assign(n, -1);
  t.nextsib.assign(n, -1);
  t.depth.assign(n, -1);
  t.post.assign(n, -1);
  lktlev(n, t.parent.data(), t.nextsib.data(), t.firstch.data(), t.depth.data());
  lkpost(n, t.parent.data(), t.firstch.data(), t.nextsib.data(), t.post.data());
  return t;
}

TEST(TreeLinksTest, ChainForestAndChildOrder) {
  // A chain: depth 6 at the leaf, postorder 1..6.
  Tree c = links({2, 3, 4, 5, 6, 0});
  EXPECT_EQ(c.depth, (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(c.post, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(c.nextsib, (std::vector<int32_t>(6, 0)));
  // A forest: roots 3, 6, 7 are not linked; every root's subtree is contiguous.
  Tree f = links({3, 3, 0, 6, 6, 0, 0});
  EXPECT_EQ(f.post, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(f.nextsib[2], 0);
  EXPECT_EQ(f.nextsib[5], 0);
  EXPECT_EQ(f.firstch[6], 0);
  // The child reaching deepest comes first, then childless children ascending.
  Tree o = links({5, 3, 5, 5, 0});
  EXPECT_EQ(o.firstch[4], 3);
  EXPECT_EQ(o.nextsib[2], 1);
  EXPECT_EQ(o.nextsib[0], 4);
  EXPECT_EQ(o.nextsib[3], 0);
  EXPECT_EQ(o.post, (std::vector<int32_t>{2, 3, 1, 4, 5}));
  // One supernode.
  Tree one = links({0});
  EXPECT_EQ(one.firstch[0], 0);
  EXPECT_EQ(one.depth[0], 1);
  EXPECT_EQ(one.post[0], 1);
}

TEST(TreeLinksTest, LongChainNeedsNoRecursion) {
  const int32_t n = 200000;
  std::vector<int32_t> parent(n);
  for (int32_t s = 1; s < n; ++s) parent[s - 1] = s + 1;
  parent[n - 1] = 0;
  Tree t = links(parent);
  EXPECT_EQ(t.depth[0], n);
  EXPECT_EQ(t.post[n - 1], n);
  std::vector<int32_t> post(n);
  lkPostorderForest(n, parent.data(), post.data());
  EXPECT_EQ(post[0], 1);
  EXPECT_EQ(post[n - 1], n);
}

TEST(ModelHelpersTest, SortAndSearch) {
  const std::vector<int32_t> key{3, 1, 2, 1, 3, 2, 1};
  std::vector<int32_t> idx{1, 2, 3, 4, 5, 6, 7};
  lkhsrt(idx.data(), key.data(), 7);
  for (int i = 1; i < 7; ++i) EXPECT_LE(key[idx[i - 1] - 1], key[idx[i] - 1]);
  EXPECT_EQ(lkbsrc(idx.data(), key.data(), 7, 0), 0);  // below the first key
  EXPECT_EQ(lkbsrc(idx.data(), key.data(), 7, 1), 3);
  EXPECT_EQ(lkbsrc(idx.data(), key.data(), 7, 2), 5);
  EXPECT_EQ(lkbsrc(idx.data(), key.data(), 7, 3), 7);  // the last key
  EXPECT_EQ(lkbsrc(idx.data(), key.data(), 7, 4), 0);  // above the last key
  // Insertion sort is stable.
  std::vector<int32_t> ids{10, 11, 12, 13};
  std::vector<int64_t> k64{5, 2, 5, 2};
  lkisrt(ids.data(), k64.data(), 4);
  EXPECT_EQ(ids, (std::vector<int32_t>{11, 13, 10, 12}));
  EXPECT_EQ(k64, (std::vector<int64_t>{2, 2, 5, 5}));
}

TEST(LoadModelTest, WeightsAndShares) {
  EXPECT_EQ(lkWeight(1000, 50, 10, 30), 840);
  EXPECT_EQ(lkWeight(1000, 50, 10, 10), 1);  // no rows below the block
  EXPECT_EQ(lkWeight(1000, 50, 4, 300), 1);   // 10 * 4 < 42
  EXPECT_EQ(lkWeight(1000, 10, 100, 110), (10 + 100) * 10);  // DIV = N / NSUP = 100
  EXPECT_EQ(lkParts(4, 30, 100.0), 1);
  EXPECT_EQ(lkParts(4, 40, 100.0), 2);
  EXPECT_EQ(lkParts(4, 90, 100.0), 4);
  EXPECT_EQ(lkParts(4, 1, 100.0), 1);
}

TEST(LoadModelTest, WeightOverflowEndsThroughTheErrorStop) {
  const int status = test::stopStatusOf([] { lkWeight(1000, 1000, 100, 2000000100); });
  EXPECT_EQ(status, 6);
}

std::vector<int32_t> segment(const Analysis& a, int32_t nt, int32_t level, int32_t t) {
  std::vector<int32_t> s;
  for (int32_t k = a.at(iw::PTRS, level * nt + t); k < a.at(iw::PTRS, level * nt + t + 1); ++k)
    s.push_back(a.at(iw::LISTS, k));
  return s;
}

// Checks the stack layout of an analysis on its own terms. Level 0: every thread's list
// replayed as a multifrontal stack (a block formed at the top moves down over its
// children's, which must be the topmost) stays inside the thread's segment, and the
// blocks that outlive level 0 end where STKPOS says; or, when they lie behind the segments
// (STKKEPT), each lies there on its own, clear of every segment and of each other. The shared top: for every two
// blocks that some run of the schedule may hold at the same time (neither block's
// consumer certainly precedes the other block's producer, by the thread lists, the
// child-parent waits and the space waits, found here by a plain search; that precedence
// has no cycle), the places do not overlap. STKOVL + STKLEN is the highest position any
// block takes; the first STKOVL positions lie in the columns of the roots at the end of
// the factor, so no block a root reads lies there.
void simulateStacks(const Analysis& a, int32_t nt) {
  const int32_t ns = a.nsup;
  const int64_t ovl = a.word(iw::STKOVL), span = ovl + a.stklen;
  auto cb = [&](int32_t s) {
    const int64_t c = a.at(iw::NCB, s);
    return c * (c + 1) / 2;
  };
  std::vector<int32_t> level(ns + 1, 0), thread(ns + 1, 0);
  for (int32_t lv = 0; lv <= 2; ++lv)
    for (int32_t t = 1; t <= nt; ++t)
      for (int32_t s : segment(a, nt, lv, t)) {
        level[s] = lv;
        thread[s] = t;
      }
  auto parent = [&](int32_t s) { return a.at(iw::PARENT, s); };
  auto outlives = [&](int32_t s) { return parent(s) != 0 && level[parent(s)] != 0; };
  std::vector<int32_t> keptBlocks;  // formed behind the segments
  int64_t highest = 0;
  const int64_t kept = a.word(iw::STKKEPT);
  if (nt == 1) EXPECT_EQ(kept, 0);
  for (int32_t t = 1; t <= nt; ++t) {
    const int64_t first = a.at(iw::BASE, t);
    const int64_t end = t < nt ? a.at(iw::BASE, t + 1) : kept > 0 ? kept : span + 1;
    ASSERT_LE(first, end);
    struct Entry {
      int32_t s;
      int64_t off;
    };
    std::vector<Entry> stack;
    int64_t top = first;
    for (int32_t s : segment(a, nt, 0, t)) {
      std::vector<int32_t> kids;
      for (int32_t c = a.at(iw::FIRSTCH, s); c != 0; c = a.at(iw::NEXTSIB, c)) kids.push_back(c);
      ASSERT_GE(stack.size(), kids.size());
      std::vector<int32_t> onTop;
      for (size_t q = stack.size() - kids.size(); q < stack.size(); ++q) onTop.push_back(stack[q].s);
      std::sort(kids.begin(), kids.end());
      std::sort(onTop.begin(), onTop.end());
      ASSERT_EQ(kids, onTop) << "children of " << s << " are not on top of thread " << t << "'s stack";
      const int64_t off = kids.empty() ? top : stack[stack.size() - kids.size()].off;
      stack.resize(stack.size() - kids.size());
      if (kept > 0 && outlives(s) && cb(s) > 0) {
        keptBlocks.push_back(s);
        top = off;
        continue;
      }
      ASSERT_LE(top + cb(s), end) << "supernode " << s << " leaves thread " << t << "'s segment";
      highest = std::max(highest, top + cb(s) - 1);
      stack.push_back({s, off});
      top = off + cb(s);
      EXPECT_EQ(a.at(iw::STKPOS, s), outlives(s) ? off : 0) << "supernode " << s;
    }
  }
  if (kept > 0) {  // the last segment ends before STKKEPT (replayed above)
    std::sort(keptBlocks.begin(), keptBlocks.end(),
              [&](int32_t x, int32_t y) { return a.at(iw::STKPOS, x) < a.at(iw::STKPOS, y); });
    int64_t next = kept;
    for (int32_t s : keptBlocks) {
      EXPECT_GE(a.at(iw::STKPOS, s), next) << "kept block " << s << " overlaps another or a segment";
      next = a.at(iw::STKPOS, s) + cb(s);
    }
  }
  // Precedence between the supernodes of level 1: the thread lists and the children.
  std::vector<int32_t> shared;
  std::vector<int32_t> index(ns + 1, -1);
  for (int32_t t = 1; t <= nt; ++t)
    for (int32_t s : segment(a, nt, 1, t)) {
      index[s] = (int32_t)shared.size();
      shared.push_back(s);
    }
  const size_t m = shared.size();
  std::vector<std::vector<int32_t>> succ(m);
  for (int32_t t = 1; t <= nt; ++t) {
    const std::vector<int32_t> l = segment(a, nt, 1, t);
    for (size_t k = 1; k < l.size(); ++k) succ[index[l[k - 1]]].push_back(index[l[k]]);
  }
  for (int32_t s : shared)
    if (level[parent(s)] == 1) succ[index[s]].push_back(index[parent(s)]);
  // A space wait: the k-th supernode of thread u's level-1 list precedes s.
  for (int32_t s : shared)
    if (const int32_t p = a.at(iw::STKWAIT, s))
      for (int32_t q = 1; q <= a.at(iw::WAITS, p); ++q) {
        const int32_t wd = a.at(iw::WAITS, p + q);
        const int32_t u = wd % kMaxWaitThreads + 1, k = wd / kMaxWaitThreads;
        ASSERT_LE(u, nt);
        const std::vector<int32_t> l = segment(a, nt, 1, u);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, (int32_t)l.size());
        succ[index[l[k - 1]]].push_back(index[s]);
      }
  for (int32_t s = 1; s <= ns; ++s)
    if (level[s] != 1) EXPECT_EQ(a.at(iw::STKWAIT, s), 0) << "supernode " << s;
  std::vector<std::vector<char>> before(m, std::vector<char>(m, 0));  // before[x][y]: x precedes y
  for (size_t x = 0; x < m; ++x) {
    std::vector<size_t> todo(succ[x].begin(), succ[x].end());
    while (!todo.empty()) {
      const size_t y = todo.back();
      todo.pop_back();
      if (before[x][y]) continue;
      before[x][y] = 1;
      for (int32_t z : succ[y]) todo.push_back(z);
    }
    ASSERT_FALSE(before[x][x]) << "the waits close a cycle through " << shared[x];
  }
  // Blocks that outlive level 0; a residual of level 0 is there before every shared one.
  std::vector<int32_t> blocks;
  for (int32_t s = 1; s <= ns; ++s)
    if (outlives(s) && cb(s) > 0) blocks.push_back(s);
  auto consumedBefore = [&](int32_t x, int32_t y) {  // x's consumer certainly ends before y starts
    const int32_t p = parent(x);
    return level[y] == 1 && level[p] == 1 && before[index[p]][index[y]];
  };
  for (int32_t x : blocks) {
    const int64_t at = a.at(iw::STKPOS, x);
    ASSERT_GE(at, 1) << "supernode " << x;
    ASSERT_LE(at + cb(x) - 1, span) << "supernode " << x;
    if (level[parent(x)] == 2) EXPECT_GT(at, ovl) << "the root's child " << x << " in the root's columns";
    highest = std::max(highest, at + cb(x) - 1);
  }
  // The spare words are the columns of level-2 supernodes at the end of the factor.
  int64_t spare = 0;
  for (int32_t s = ns; s >= 1 && level[s] == 2; --s) spare += a.at(iw::SNPTR, s + 1) - a.at(iw::SNPTR, s);
  EXPECT_LE(ovl, spare);
  if (nt == 1) EXPECT_EQ(ovl, 0);
  for (size_t i = 0; i < blocks.size(); ++i)
    for (size_t j = i + 1; j < blocks.size(); ++j) {
      const int32_t x = blocks[i], y = blocks[j];
      if (consumedBefore(x, y) || consumedBefore(y, x)) continue;
      const int64_t ax = a.at(iw::STKPOS, x), ay = a.at(iw::STKPOS, y);
      EXPECT_TRUE(ax + cb(x) <= ay || ay + cb(y) <= ax)
          << "blocks of " << x << " and " << y << " may be alive together and overlap";
    }
  for (int32_t s = 1; s <= ns; ++s)
    if (level[s] == 2) EXPECT_EQ(a.at(iw::STKPOS, s), 0) << "root " << s;
  EXPECT_EQ(highest, span);
}

// Every thread's level-0 list holds whole subtrees, each in a postorder (children in any
// order): the subtree of s is the run of list positions that ends at s.
void expectWholeSubtrees(const Analysis& a, int32_t nt) {
  const int32_t ns = a.nsup;
  std::vector<int32_t> size(ns + 1, 0), low(ns + 1, 0), pos(ns + 1, 0);
  for (int32_t k = a.at(iw::PTRS, 1); k < a.at(iw::PTRS, nt + 1); ++k) pos[a.at(iw::LISTS, k)] = k;
  for (int32_t k = a.at(iw::PTRS, 1); k < a.at(iw::PTRS, nt + 1); ++k) {
    const int32_t s = a.at(iw::LISTS, k);
    size[s] = 1;
    low[s] = k;
    for (int32_t c = a.at(iw::FIRSTCH, s); c != 0; c = a.at(iw::NEXTSIB, c)) {
      ASSERT_GT(pos[c], 0) << "child " << c << " of " << s << " not in level 0";
      ASSERT_LT(pos[c], k) << "child " << c << " after its parent " << s;
      size[s] += size[c];
      low[s] = std::min(low[s], low[c]);
    }
    EXPECT_EQ(low[s], k - size[s] + 1) << "subtree of " << s << " not contiguous";
  }
}

// The invariants phase 3 relies on.
void checkMapping(const UpperCsr& m, int32_t nt) {
  Analysis a = test::runAnalysis(m, nt);
  ASSERT_EQ(a.rc, 0) << "threads " << nt;
  const int32_t ns = a.nsup;
  EXPECT_EQ(a.word(iw::NT), nt);
  EXPECT_EQ(a.word(iw::STKLEN), a.stklen);
  EXPECT_EQ(a.at(iw::PTRS, 1), 1);
  EXPECT_EQ(a.at(iw::PTRS, 3 * nt + 1), ns + 1);
  std::vector<int32_t> level(ns + 1, -1), thread(ns + 1, 0), pos(ns + 1, 0), invpost(ns + 1, 0);
  for (int32_t k = 1; k <= ns; ++k) invpost[a.at(iw::POSTORD, k)] = k;
  for (int32_t lv = 0; lv <= 2; ++lv)
    for (int32_t t = 1; t <= nt; ++t) {
      ASSERT_LE(a.at(iw::PTRS, lv * nt + t), a.at(iw::PTRS, lv * nt + t + 1));
      for (int32_t k = a.at(iw::PTRS, lv * nt + t); k < a.at(iw::PTRS, lv * nt + t + 1); ++k) {
        const int32_t s = a.at(iw::LISTS, k);
        ASSERT_GE(s, 1);
        ASSERT_LE(s, ns);
        ASSERT_EQ(level[s], -1) << "supernode " << s << " listed twice";
        level[s] = lv;
        thread[s] = t;
        pos[s] = k;
      }
    }
  int32_t negative = 0;
  expectWholeSubtrees(a, nt);
  for (int32_t s = 1; s <= ns; ++s) {
    ASSERT_NE(level[s], -1) << "supernode " << s << " not listed";
    const int32_t p = a.at(iw::PARENT, s), own = a.at(iw::OWNER, s);
    EXPECT_EQ(std::abs(own), thread[s]) << "supernode " << s;
    EXPECT_EQ(level[s] == 2, p == 0) << "supernode " << s;  // level 2 holds exactly the roots
    if (level[s] == 0)
      for (int32_t c = a.at(iw::FIRSTCH, s); c != 0; c = a.at(iw::NEXTSIB, c)) {
        EXPECT_EQ(level[c], 0);
        EXPECT_EQ(thread[c], thread[s]);
      }
    if (level[s] == 1 && pos[s] > a.at(iw::PTRS, level[s] * nt + thread[s]))
      EXPECT_GT(invpost[s], invpost[a.at(iw::LISTS, pos[s] - 1)]) << "not in postorder";
    // Negative exactly on the links between shared supernodes of different threads.
    const bool cross = level[s] == 1 && p != 0 && level[p] == 1 && thread[s] != thread[p];
    EXPECT_EQ(own < 0, cross) << "supernode " << s;
    negative += own < 0;
    const int32_t count = a.at(iw::DEPTH, s);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, nt);
    if (level[s] == 2) {
      EXPECT_GE(own, 1);
      EXPECT_LE(own, nt);
    }
  }
  const int32_t acount = std::max(negative, 1);
  EXPECT_EQ(a.word(iw::FREE2) - a.word(iw::DONELST), acount * nt);
  EXPECT_EQ(a.word(iw::FREE), a.word(iw::FREE2));
  EXPECT_LE(a.word(iw::FREE2), static_cast<int64_t>(a.iw.size()) + 1);
  EXPECT_GE(a.word(iw::DONELST), a.word(iw::DEP) + 2 * nt * nt);
  for (int32_t k = 0; k < 2 * nt * nt; ++k) {
    const int32_t d = a.iw[a.word(iw::DEP) - 1 + k];
    EXPECT_TRUE(d == 0 || d == 1);
  }
  simulateStacks(a, nt);
}

TEST(ThreadMappingTest, FeStructuresForTwoToEightThreads) {
  const UpperCsr quad = test::quadMesh(16, 14, 30);
  const UpperCsr hex = test::hexMesh(8, 7, 6, 40);
  for (int32_t nt = 2; nt <= 8; ++nt) {
    SCOPED_TRACE(nt);
    checkMapping(quad, nt);
    checkMapping(hex, nt);
  }
}

TEST(ThreadMappingTest, OneThreadTakesEverythingInPostorder) {
  const UpperCsr m = test::quadMesh(6, 5, 4);
  Analysis a = test::runAnalysis(m, 1);
  ASSERT_EQ(a.rc, 0);
  expectWholeSubtrees(a, 1);
  EXPECT_EQ(a.at(iw::PTRS, 2) - a.at(iw::PTRS, 1), a.nsup);
  for (int32_t k = 1; k <= a.nsup; ++k) {
    EXPECT_EQ(a.at(iw::OWNER, k), 1);
    EXPECT_EQ(a.at(iw::DEPTH, k), 0);
  }
  EXPECT_EQ(a.at(iw::PTRS, 2), a.nsup + 1);
  EXPECT_EQ(a.at(iw::PTRS, 4), a.nsup + 1);
  EXPECT_EQ(a.at(iw::BASE, 1), 1);
  simulateStacks(a, 1);
}

TEST(ThreadMappingTest, RootsWithoutChildrenGetAnOwner) {
  // Diagonal matrix: every supernode a root and a leaf.
  const UpperCsr diag = test::fromRows(std::vector<std::vector<int32_t>>(9));
  // One dense block: a single supernode for several threads.
  std::vector<std::vector<int32_t>> dense(6);
  for (int32_t i = 1; i <= 6; ++i)
    for (int32_t j = i + 1; j <= 6; ++j) dense[i - 1].push_back(j);
  // Independent dense blocks next to a mesh.
  std::vector<std::vector<int32_t>> blocks(40);
  for (int32_t b = 0; b < 8; ++b)
    for (int32_t i = 1; i <= 5; ++i)
      for (int32_t j = i + 1; j <= 5; ++j) blocks[5 * b + i - 1].push_back(5 * b + j);
  for (const auto& m : {diag, test::fromRows(dense), test::fromRows(blocks)})
    for (int32_t nt : {2, 3, 4, 8}) {
      SCOPED_TRACE(nt);
      checkMapping(m, nt);
    }
  Analysis a = test::runAnalysis(diag, 3);
  std::vector<int32_t> perThread(4, 0);
  for (int32_t s = 1; s <= a.nsup; ++s) ++perThread[a.at(iw::OWNER, s)];
  EXPECT_EQ(perThread[1], 3);
  EXPECT_EQ(perThread[2], 3);
  EXPECT_EQ(perThread[3], 3);
}

// Hand-made marks: leaves 1 (thread 1), 2 (thread 2) under shared 3; leaf 4 (thread 2)
// under shared 5; 3 and 5 under shared 6; root 7.
TEST(WorkListsTest, OwnersThreadCountsAndStacksOfAHandMadeTree) {
  const int32_t nt = 3;
  const std::vector<int32_t> thmark{1, 2, -1, 2, -2, -1, 0};
  const std::vector<int32_t> post{1, 2, 3, 4, 5, 6, 7};
  const std::vector<int32_t> firstch{0, 0, 1, 0, 4, 3, 6}, nextsib{2, 0, 5, 0, 0, 0, 0};
  const std::vector<int32_t> roots{7};
  const std::vector<double> load{5, 7, 0};
  const std::vector<int64_t> w(7, 1);
  std::vector<int32_t> lists(7), ptrs(3 * nt + 1), owner(7), depth(7, 99), dep(2 * nt * nt, 7);
  int32_t a = -1;
  lkbldl(nt, 7, thmark.data(), post.data(), firstch.data(), nextsib.data(), roots.data(), 1, load.data(), w.data(),
         lists.data(), ptrs.data(), owner.data(), depth.data(), dep.data(), a);
  EXPECT_EQ(ptrs, (std::vector<int32_t>{1, 2, 4, 4, 6, 7, 7, 8, 8, 8}));
  EXPECT_EQ(lists, (std::vector<int32_t>{1, 2, 4, 3, 6, 5, 7}));
  // 3: children on threads 1 and 2, one each: the first child's thread owns it.
  // 5: its only child is thread 2's. 6: children owned by 1 and 2 -> first child's.
  // The root inherits its child's owner; 5 -> 6 is the one cross-owner link.
  EXPECT_EQ(owner, (std::vector<int32_t>{1, 2, 1, 2, -2, 1, 1}));
  EXPECT_EQ(a, 1);
  // Thread counts: 3 records threads 1 and 2 in row 1; 6 adds nothing new (count of its
  // first child); the root's row 1 already holds NT - 1 entries.
  EXPECT_EQ(depth, (std::vector<int32_t>{0, 0, 2, 0, 0, 2, 0}));
  EXPECT_EQ(std::vector<int32_t>(dep.begin(), dep.begin() + nt * nt), (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
  // Stacks. Level 0: thread 1 holds 1 (3 words at 1), thread 2 holds 2 (1 word at 4) and
  // 4 (6 words at 5), thread 3 nothing. The shared top, in the run 3 (thread 1), 5
  // (thread 2), 6: 3 may run while all level-0 blocks are alive: 3 at 11 (end 13). 5
  // would go behind it, at 14; the blocks of 1 and 2 are consumed by 3 in the run, so 5
  // takes position 1 and waits until thread 1 has finished its first supernode of level
  // 1. 6 follows 3 and 5: only their blocks are alive, it takes position 2.
  // With spare words at the end of the factor (the root's columns) the stack begins in
  // them; only 6's block, which the root reads, must lie behind them.
  const std::vector<int32_t> ncb{2, 1, 2, 3, 1, 1, 0};
  struct Case {
    int64_t spare;
    int32_t at6, overlap, stklen;
  };
  for (const Case& c : {Case{0, 2, 0, 13}, Case{4, 5, 4, 9}, Case{100, 101, 100, 1}}) {
    SCOPED_TRACE(c.spare);
    std::vector<int32_t> base(nt), stkpos(7, -1), stkwait(7, -1), waits(7, -1);
    int32_t stklen = 0, overlap = -1, keptAt = -1;
    ASSERT_EQ(lkstck(7, firstch.data(), nextsib.data(), ncb.data(), owner.data(), lists.data(), ptrs.data(), nt,
                     base.data(), stkpos.data(), stkwait.data(), waits.data(), 7, c.spare, overlap, stklen, keptAt),
              0);
    EXPECT_EQ(base, (std::vector<int32_t>{1, 4, 11}));
    EXPECT_EQ(stkpos, (std::vector<int32_t>{1, 4, 11, 5, 1, c.at6, 0}));
    EXPECT_EQ(stkwait, (std::vector<int32_t>{0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(waits[0], 1);
    EXPECT_EQ(waits[1], 1 * kMaxWaitThreads + 0) << "thread 1, its first supernode";
    EXPECT_EQ(overlap, c.overlap);
    EXPECT_EQ(stklen, c.stklen);
  }
}

TEST(WorkListsTest, LevelZeroParentReplacesItsChildrensMatrices) {
  // One thread: 1 and 2 under 3 under root 4; 3's matrix starts where 1's did.
  const std::vector<int32_t> firstch{0, 0, 1, 3}, nextsib{2, 0, 0, 0}, ncb{4, 3, 2, 0}, owner(4, 1),
      lists{1, 2, 3, 4}, ptrs{1, 5, 5, 5};
  std::vector<int32_t> base(1), stkpos(4, -1), stkwait(4, -1), waits(4, 0);
  int32_t stklen = 0, overlap = -1, keptAt = -1;
  ASSERT_EQ(lkstck(4, firstch.data(), nextsib.data(), ncb.data(), owner.data(), lists.data(), ptrs.data(), 1,
                   base.data(), stkpos.data(), stkwait.data(), waits.data(), 4, 0, overlap, stklen, keptAt),
            0);
  EXPECT_EQ(overlap, 0);
  EXPECT_EQ(stkpos, (std::vector<int32_t>(4, 0))) << "nothing outlives level 0";
  EXPECT_EQ(stkwait, (std::vector<int32_t>(4, 0)));
  // 10 + 6 words for the children, 3 more while 3 is built: peak at 20.
  EXPECT_EQ(stklen, 19);
  EXPECT_EQ(base[0], 1);
}

TEST(WorkListsTest, ChildrenWithTheLargerPeakGoFirst) {
  // One thread: leaf 1 (10 words) and 3 (1 word, over leaf 2 of 15 words) under root 4.
  // In the tree's order 1's block waits below 2's and 3's: 26 words. 3's subtree first
  // peaks at 16, then 1's block lies on 3's: 11.
  const std::vector<int32_t> firstch{0, 0, 2, 1}, nextsib{3, 0, 0, 0}, ncb{4, 5, 1, 0}, owner(4, 1),
      ptrs{1, 5, 5, 5};
  std::vector<int32_t> lists{1, 2, 3, 4};
  auto stack = [&] {
    std::vector<int32_t> base(1), stkpos(4), stkwait(4), waits(4);
    int32_t stklen = 0, overlap = 0, keptAt = 0;
    EXPECT_EQ(lkstck(4, firstch.data(), nextsib.data(), ncb.data(), owner.data(), lists.data(), ptrs.data(), 1,
                     base.data(), stkpos.data(), stkwait.data(), waits.data(), 4, 0, overlap, stklen, keptAt),
              0);
    return stklen;
  };
  EXPECT_EQ(stack(), 26);
  lkliu(4, firstch.data(), nextsib.data(), ncb.data(), 1, ptrs.data(), lists.data());
  EXPECT_EQ(lists, (std::vector<int32_t>{2, 3, 1, 4}));
  EXPECT_EQ(stack(), 16);
}

// Tree arrays of an analysis, with the depths recomputed.
struct MapInput {
  int32_t n, nsup;
  std::vector<int32_t> parent, npiv, nfront;
  Tree tree;
};

MapInput mapInput(const UpperCsr& m, const Analysis& a) {
  MapInput in{m.n, a.nsup, {}, {}, {}, {}};
  for (int32_t s = 1; s <= a.nsup; ++s) {
    in.parent.push_back(a.at(iw::PARENT, s));
    in.npiv.push_back(a.at(iw::NPIV, s));
    in.nfront.push_back(a.at(iw::NFRONT, s));
  }
  in.tree = links(in.parent);
  return in;
}

double ratio(const std::vector<double>& load) {
  const double mx = *std::max_element(load.begin(), load.end());
  const double mn = *std::min_element(load.begin(), load.end());
  if (mn > 0) return mx / mn;
  return mx > 0 ? std::numeric_limits<double>::infinity() : 1.0;
}

TEST(ThreadMappingTest, BalancingNeverEndsWorseThanTheFirstAssignment) {
  bool split = false;
  for (const UpperCsr& m : {test::quadMesh(20, 12, 10), test::hexMesh(9, 6, 5, 20), test::quadMesh(40, 3, 0)}) {
    Analysis a = test::runAnalysis(m, 1);
    ASSERT_EQ(a.rc, 0);
    const MapInput in = mapInput(m, a);
    for (int32_t nt = 2; nt <= 8; ++nt) {
      SCOPED_TRACE(nt);
      Tree t = in.tree;
      std::vector<int32_t> owner(in.nsup), lists(in.nsup), ptrs(3 * nt + 1), dep(2 * nt * nt);
      int32_t maxpiv2 = 0, acount = 0;
      MappingStats st;
      ASSERT_EQ(lkmapt(in.n, in.nsup, in.parent.data(), t.firstch.data(), t.nextsib.data(), t.post.data(),
                       t.depth.data(), in.nfront.data(), in.npiv.data(), owner.data(), lists.data(), ptrs.data(),
                       dep.data(), maxpiv2, acount, nt, &st),
                0);
      EXPECT_LE(ratio(st.finalLoad), ratio(st.firstLoad));
      // The loads are the weights of the private supernodes.
      std::vector<double> sum(nt, 0.0);
      for (int32_t s = 1; s <= in.nsup; ++s)
        if (st.thmark[s - 1] > 0)
          sum[st.thmark[s - 1] - 1] += static_cast<double>(lkWeight(in.n, in.nsup, in.npiv[s - 1], in.nfront[s - 1]));
      for (int32_t u = 0; u < nt; ++u) EXPECT_DOUBLE_EQ(sum[u], st.finalLoad[u]);
      EXPECT_EQ(maxpiv2, *std::max_element(in.npiv.begin(), in.npiv.end()));
      EXPECT_GE(acount, 1);
      split = split || st.metisCalled;
    }
  }
  EXPECT_TRUE(split) << "no subtree was split by METIS";
}

TEST(ThreadMappingTest, ChainOfAHundredThousandSupernodes) {
  const int32_t ns = 100000, nt = 4;
  std::vector<int32_t> parent(ns), npiv(ns, 50), nfront(ns), ncb(ns);
  for (int32_t s = 1; s <= ns; ++s) {
    parent[s - 1] = s < ns ? s + 1 : 0;
    nfront[s - 1] = 50 + s % 97;
    ncb[s - 1] = nfront[s - 1] - 50;
  }
  Tree t = links(parent);
  std::vector<int32_t> owner(ns), lists(ns), ptrs(3 * nt + 1), dep(2 * nt * nt), base(nt), stkpos(ns),
      stkwait(ns), waits(ns);
  int32_t maxpiv2 = 0, acount = 0, stklen = 0, overlap = 0, keptAt = 0;
  MappingStats st;
  ASSERT_EQ(lkmapt(ns * 50, ns, parent.data(), t.firstch.data(), t.nextsib.data(), t.post.data(), t.depth.data(),
                   nfront.data(), npiv.data(), owner.data(), lists.data(), ptrs.data(), dep.data(), maxpiv2, acount,
                   nt, &st),
            0);
  std::vector<int32_t> sorted = lists;
  std::sort(sorted.begin(), sorted.end());
  for (int32_t k = 1; k <= ns; ++k) ASSERT_EQ(sorted[k - 1], k);
  EXPECT_EQ(ptrs[3 * nt], ns + 1);
  EXPECT_EQ(lists[ns - 1], ns);  // the root, level 2
  EXPECT_LE(ratio(st.finalLoad), ratio(st.firstLoad));
  ASSERT_EQ(lkstck(ns, t.firstch.data(), t.nextsib.data(), ncb.data(), owner.data(), lists.data(), ptrs.data(), nt,
                   base.data(), stkpos.data(), stkwait.data(), waits.data(), ns, 0, overlap, stklen, keptAt),
            0);
  EXPECT_GT(stklen, 0);
}

// Depth-2 subtrees fewer than the threads, each a whole part (K = 1, no METIS): the first
// assignment leaves threads without a private supernode. The heaviest thread's subtree is
// split at its top for each of them, then the balancing trims every thread to one leaf.
// Weights (10 pivots, DIV 42, F = 2): a leaf with 20 rows below 840, a top with 10 rows
// 220, with 5 rows 60, the root 1.
TEST(ThreadMappingTest, ThreadsLeftIdleByTheFirstAssignmentGetPrivateWork) {
  struct Case {
    const char* name;
    int32_t nt;
    std::vector<int32_t> parent, nfront;  // 10 pivots each
    int32_t idle, filled;                 // idle after the first assignment, given work
    std::vector<double> finalLoad;
  };
  auto subtrees = [](int32_t count, bool chain) {
    // Two leaves under a top (chain: under a middle supernode, the only child of the top).
    const int32_t size = chain ? 4 : 3, root = count * size + 1;
    Case c{"", 0, {}, {}, 0, 0, {}};
    for (int32_t k = 0; k < count; ++k) {
      const int32_t b = k * size;
      c.parent.insert(c.parent.end(), {b + 3, b + 3});
      c.nfront.insert(c.nfront.end(), {30, 30, 20});
      if (chain) {
        c.parent.push_back(b + 4);
        c.nfront.push_back(15);
      }
      c.parent.push_back(root);
    }
    c.parent.push_back(0);
    c.nfront.push_back(10);
    return c;
  };
  // count subtrees on nt threads: `idle` threads without work after the first assignment,
  // all filled, every load equal at the end.
  auto filledCase = [&](const char* name, int32_t count, bool chain, int32_t nt, int32_t idle) {
    Case c = subtrees(count, chain);
    c.name = name;
    c.nt = nt;
    c.idle = c.filled = idle;
    c.finalLoad = std::vector<double>(nt, 840);
    return c;
  };
  std::vector<Case> cases = {filledCase("three subtrees, four threads", 3, false, 4, 1),
                             filledCase("split below a chain", 3, true, 4, 1),
                             filledCase("six subtrees, eight threads", 6, false, 8, 2)};
  // Nothing to split (the subtrees are single leaves): mapped as without the filling, the
  // fourth undone attempt's move kept.
  cases.push_back({"leaves only", 4, {4, 4, 4, 0}, {30, 30, 30, 10}, 1, 0, {0, 840, 840, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t ns = static_cast<int32_t>(c.parent.size()), nt = c.nt;
    const std::vector<int32_t> npiv(ns, 10);
    Tree t = links(c.parent);
    std::vector<int32_t> owner(ns), lists(ns), ptrs(3 * nt + 1), dep(2 * nt * nt);
    int32_t maxpiv2 = 0, acount = 0;
    MappingStats st;
    ASSERT_EQ(lkmapt(10 * ns, ns, c.parent.data(), t.firstch.data(), t.nextsib.data(), t.post.data(),
                     t.depth.data(), c.nfront.data(), npiv.data(), owner.data(), lists.data(), ptrs.data(),
                     dep.data(), maxpiv2, acount, nt, &st),
              0);
    EXPECT_FALSE(st.metisCalled);
    EXPECT_EQ(std::count(st.firstLoad.begin(), st.firstLoad.end(), 0.0), c.idle);
    EXPECT_EQ(st.filled, c.filled);
    EXPECT_EQ(st.finalLoad, c.finalLoad);
    for (int32_t u = 1; u <= nt; ++u) {
      const bool works = ptrs[u] > ptrs[u - 1];  // the thread's level-0 list
      EXPECT_EQ(works, c.finalLoad[u - 1] > 0) << "thread " << u;
    }
  }
}

TEST(ThreadMappingTest, MetisFailureStopsTheMapping) {
  const UpperCsr m = test::quadMesh(20, 12, 0);
  Analysis a = test::runPhase1(m);
  ASSERT_EQ(a.rc, 0);
  a.iw.resize(static_cast<size_t>(test::phase2Length(m, a, 4)), 0);
  a.iw[iw::FREE - 1] = a.iw[iw::FREE1 - 1];
  auto old = setMetparFailureHook([](int64_t mode) { return mode == 1 ? -2 : 0; });
  const int32_t rc = lksdrv(a.iw.data(), static_cast<int64_t>(a.iw.size()), a.maxrow, a.maxpiv2, a.maxpiv,
                            a.stklen, 4);
  setMetparFailureHook(old);
  EXPECT_EQ(rc, code::MetisMapping);
}

TEST(ThreadMappingTest, SpaceChecksNameTheRequiredLength) {
  const UpperCsr m = test::hexMesh(4, 4, 3, 6);
  auto phase2 = [&](int64_t liw, Analysis& a) {
    a = test::runPhase1(m);
    EXPECT_EQ(a.rc, 0);
    a.iw.resize(static_cast<size_t>(liw), 0);
    a.iw[iw::FREE - 1] = a.iw[iw::FREE1 - 1];
    a.iw[iw::MAXNEED - 1] = 0;  // only the lengths phase 2 asks for
    return lksdrv(a.iw.data(), liw, a.maxrow, a.maxpiv2, a.maxpiv, a.stklen, 3);
  };
  Analysis ok;
  ASSERT_EQ(phase2(400000, ok), 0);
  const int32_t need = ok.word(iw::MAXNEED);
  ASSERT_LT(need, 400000);
  Analysis exact, shortOne;
  EXPECT_EQ(phase2(need, exact), 0);
  // The done lists behind the phase's arrays are only reserved: phase 3 clears them.
  EXPECT_LE(exact.word(iw::DONELST), need);
  EXPECT_TRUE(std::equal(exact.iw.begin(), exact.iw.begin() + exact.word(iw::DONELST) - 1, ok.iw.begin()))
      << "same result in the exact length";
  const int32_t rc = phase2(need - 1, shortOne);
  EXPECT_TRUE(rc == code::ShortMapping || rc == code::ShortPhase2);
  EXPECT_EQ(shortOne.word(iw::NEED), need);
  // Too short for the row lists.
  Analysis b = test::runPhase1(m);
  const int64_t liw = b.word(iw::FREE1) + 10;
  b.iw.resize(static_cast<size_t>(liw), 0);
  b.iw[iw::FREE - 1] = b.iw[iw::FREE1 - 1];
  EXPECT_EQ(lksdrv(b.iw.data(), liw, b.maxrow, b.maxpiv2, b.maxpiv, b.stklen, 3), code::ShortPhase2);
  EXPECT_GT(b.word(iw::NEED), liw);
}

}  // namespace
}  // namespace kovran::lk
