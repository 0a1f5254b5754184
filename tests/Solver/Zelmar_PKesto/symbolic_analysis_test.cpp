#include "Solver/Zelmar_PKesto/symbolic_analysis.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "Solver/Zelmar_PKesto/fe_structures.h"
#include "Solver/Zelmar_PKesto/metis_front_end.h"

namespace kovran::lk {
namespace {

using test::Analysis;
using test::UpperCsr;

std::vector<int32_t> finalPerm(const Analysis& a, int32_t n) {
  std::vector<int32_t> p(n);
  for (int32_t k = 1; k <= n; ++k) p[k - 1] = a.at(iw::PERM, k);
  return p;
}

TEST(SymbolicAnalysisTest, InputCheckRefusesBadStructures) {
  struct Case {
    const char* what;
    int32_t n;
    std::vector<int32_t> ia, ja;
  } cases[] = {
      {"no equation", 0, {1}, {}},
      {"first entry not the diagonal", 3, {1, 3, 4, 5}, {2, 1, 2, 3}},
      {"empty row", 3, {1, 3, 3, 4}, {1, 2, 3}},
      {"equal adjacent columns", 3, {1, 4, 5, 6}, {1, 2, 2, 2, 3}},
      {"unsorted row", 3, {1, 4, 5, 6}, {1, 3, 2, 2, 3}},
      {"duplicate not adjacent", 4, {1, 5, 6, 7, 8}, {1, 3, 4, 3, 2, 3, 4}},
      {"entry below the diagonal", 3, {1, 2, 4, 5}, {1, 2, 1, 3}},
      {"column above N", 3, {1, 3, 4, 5}, {1, 4, 2, 3}},
      {"row pointers not from 1", 2, {2, 3, 4}, {9, 1, 2}},
      {"fewer entries than rows", 3, {1, 2, 3, 3}, {1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> iw(4096, 0);
    int64_t nnzl = 0;
    int32_t noff = 0, nl = 0, ns = 0;
    EXPECT_EQ(lkadrv(c.ia.data(), c.n, c.ja.data(), iw.data(), 4096, nnzl, noff, nl, ns), code::BadInput)
        << c.what;
  }
}

TEST(SymbolicAnalysisTest, LengthCheckNamesTheRequiredLength) {
  const UpperCsr m = test::quadMesh(3, 2, 2);
  const int64_t need = lkPhase1Length(m.n, m.nnz());
  EXPECT_EQ(need, 16 * m.n + std::max<int64_t>(5 * m.n, 8 * (m.nnz() - m.n)) + 104);
  Analysis shortOne = test::runPhase1(m, need - 1);
  EXPECT_EQ(shortOne.rc, code::ShortPhase1);
  EXPECT_EQ(shortOne.word(iw::NEED), need);
  Analysis exact = test::runPhase1(m, need);
  EXPECT_EQ(exact.rc, 0);
  EXPECT_EQ(exact.word(iw::MAXNEED), need);
}

TEST(SymbolicAnalysisTest, PhaseOneLayoutAndHeader) {
  const UpperCsr m = test::hexMesh(2, 2, 1, 3);
  Analysis a = test::runPhase1(m);
  ASSERT_EQ(a.rc, 0);
  const int64_t n = m.n, d = 2 * (m.nnz() - n), s = a.nsup, p1 = n + d + 101;
  EXPECT_EQ(a.word(iw::XADJ), 100);
  EXPECT_EQ(a.word(iw::ADJNCY), n + 101);
  EXPECT_EQ(a.word(iw::PERM), p1);
  EXPECT_EQ(a.word(iw::INVP), p1 + n);
  EXPECT_EQ(a.word(iw::XSUPER), p1 + 2 * n);
  EXPECT_EQ(a.word(iw::XLINDX), p1 + 2 * n + s + 1);
  EXPECT_EQ(a.word(iw::PARENT), p1 + 2 * n + 2 * s + 2);
  EXPECT_EQ(a.word(iw::SNODE), p1 + 2 * n + 3 * s + 2);
  EXPECT_EQ(a.word(iw::FREE1), p1 + 3 * n + 3 * s + 2);
  EXPECT_EQ(a.word(iw::FREE), a.word(iw::FREE1));
  EXPECT_EQ(a.word(iw::NNZA), m.nnz());
  EXPECT_EQ(a.word(iw::N), n);
  EXPECT_EQ(a.word(iw::NSUP), s);
  EXPECT_EQ(a.word(iw::NOFF), a.noff);
  EXPECT_EQ(a.nnzl, n + a.noff);
  EXPECT_EQ(a.word(iw::NLINDX), a.nlindx);
  EXPECT_EQ(a.at(iw::XLINDX, s + 1) - 1, a.nlindx);
  // The graph: degrees, largest degree, both directions.
  int32_t maxdeg = 0;
  for (int32_t v = 1; v <= n; ++v) maxdeg = std::max(maxdeg, a.at(iw::XADJ, v + 1) - a.at(iw::XADJ, v));
  EXPECT_EQ(a.word(iw::MAXROW), maxdeg);
  EXPECT_EQ(a.at(iw::XADJ, n + 1) - 1, d);
  // Permutations inverse; supernodes cover the columns; parents above children.
  for (int32_t k = 1; k <= n; ++k) EXPECT_EQ(a.at(iw::INVP, a.at(iw::PERM, k)), k);
  EXPECT_EQ(a.at(iw::XSUPER, 1), 1);
  EXPECT_EQ(a.at(iw::XSUPER, s + 1), n + 1);
  for (int32_t t = 1; t <= s; ++t) {
    ASSERT_LT(a.at(iw::XSUPER, t), a.at(iw::XSUPER, t + 1));
    for (int32_t c = a.at(iw::XSUPER, t); c < a.at(iw::XSUPER, t + 1); ++c) EXPECT_EQ(a.at(iw::SNODE, c), t);
    const int32_t p = a.at(iw::PARENT, t);
    EXPECT_TRUE(p == 0 || p > t);
  }
}

TEST(SymbolicAnalysisTest, DiagonalMatrixKeepsEveryColumnApart) {
  std::vector<std::vector<int32_t>> rows(7);
  const UpperCsr m = test::fromRows(rows);
  Analysis a = test::runAnalysis(m, 1);
  ASSERT_EQ(a.rc, 0);
  EXPECT_EQ(a.nsup, 7);
  EXPECT_EQ(a.noff, 0);
  EXPECT_EQ(a.nlindx, 7);
  EXPECT_EQ(a.maxrow, 1);  // the largest front order; no row of L has an off-diagonal entry
  for (int32_t s = 1; s <= 7; ++s) {
    EXPECT_EQ(a.at(iw::NCB, s), 0);
    EXPECT_EQ(a.at(iw::PARENT, s), 0);
  }
}

TEST(SymbolicAnalysisTest, DenseTriangleIsOneSupernode) {
  const int32_t n = 12;
  std::vector<std::vector<int32_t>> rows(n);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = i + 1; j <= n; ++j) rows[i - 1].push_back(j);
  const UpperCsr m = test::fromRows(rows);
  Analysis a = test::runAnalysis(m, 1);
  ASSERT_EQ(a.rc, 0);
  EXPECT_EQ(a.nsup, 1);
  EXPECT_EQ(a.noff, n * (n - 1) / 2);
  for (int32_t i = 1; i <= n; ++i) EXPECT_EQ(a.at(iw::LINDX, i), n + 1 - i);
  EXPECT_EQ(a.at(iw::SNPTR, 2), n * (n + 1) / 2 + 1);
  EXPECT_EQ(a.at(iw::COLPTR, n + 1), n * (n + 1) / 2 + 1);
  EXPECT_EQ(a.word(iw::COLPTR) - a.word(iw::RELIND), 0);  // RELIND is empty
  EXPECT_EQ(a.maxpiv, n);
  EXPECT_EQ(a.maxrow, n);
}

// Column counts, row lists and zero budget on FE structures against a reference
// structure of L computed for the same permutation.
void checkStructure(const UpperCsr& m, bool bruteForce) {
  Analysis a = test::runAnalysis(m, 1);
  ASSERT_EQ(a.rc, 0);
  const int32_t n = m.n;
  const std::vector<int32_t> perm = finalPerm(a, n);
  const auto ref = test::referenceStructure(m, perm);
  if (bruteForce) ASSERT_EQ(test::bruteForceStructure(m, perm), ref);
  // The column counts of the phase for the final order.
  std::vector<int32_t> xadj(n + 1), adj, invp(n), parent(n), count(n);
  for (int32_t k = 1; k <= n; ++k) invp[perm[k - 1] - 1] = k;
  {
    std::vector<std::vector<int32_t>> g(n + 1);
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t p = m.ia[i - 1] + 1; p < m.ia[i]; ++p) {
        g[i].push_back(m.ja[p - 1]);
        g[m.ja[p - 1]].push_back(i);
      }
    xadj[0] = 1;
    for (int32_t v = 1; v <= n; ++v) {
      for (int32_t u : g[v]) adj.push_back(u);
      xadj[v] = static_cast<int32_t>(adj.size()) + 1;
    }
  }
  adj.push_back(0);
  lkColumnCounts(n, xadj.data(), adj.data(), perm.data(), invp.data(), parent.data(), count.data());
  int64_t exact = 0;
  for (int32_t k = 1; k <= n; ++k) {
    ASSERT_EQ(count[k - 1], static_cast<int32_t>(ref[k].size()) + 1) << "column " << k;
    ASSERT_EQ(parent[k - 1], ref[k].empty() ? 0 : ref[k].front()) << "column " << k;
    exact += count[k - 1];
  }
  // Every column's true pattern lies in its supernode's list, which holds nothing else.
  for (int32_t s = 1; s <= a.nsup; ++s) {
    const int32_t f = a.at(iw::XSUPER, s), e = a.at(iw::XSUPER, s + 1);
    std::vector<int32_t> list;
    for (int32_t q = a.at(iw::XLINDX, s); q < a.at(iw::XLINDX, s + 1); ++q) list.push_back(a.at(iw::LINDX, q));
    ASSERT_TRUE(std::is_sorted(list.rbegin(), list.rend())) << "supernode " << s;
    std::vector<int32_t> uni;
    for (int32_t c = f; c < e; ++c) {
      uni.push_back(c);
      for (int32_t r : ref[c]) {
        ASSERT_TRUE(std::binary_search(list.rbegin(), list.rend(), r)) << "row " << r << " of column " << c;
        if (r >= e) uni.push_back(r);
      }
    }
    std::sort(uni.begin(), uni.end());
    uni.erase(std::unique(uni.begin(), uni.end()), uni.end());
    ASSERT_EQ(std::vector<int32_t>(list.rbegin(), list.rend()), uni) << "supernode " << s;
  }
  // Zeros of the amalgamation within 15 % of the entries of L below the diagonal.
  EXPECT_GE(a.nnzl, exact);
  EXPECT_LE(static_cast<double>(a.nnzl - exact), 0.15 * static_cast<double>(exact - n));
  EXPECT_LT(a.nsup, n);
  // Front data and relative indices agree with the lists.
  for (int32_t c = 1; c <= a.nsup; ++c) {
    const int32_t p = a.at(iw::PARENT, c);
    const int32_t ncb = a.at(iw::NCB, c);
    if (p == 0) {
      EXPECT_EQ(ncb, 0);
      continue;
    }
    int32_t onPivots = 0;
    for (int32_t j = 0; j < ncb; ++j) {
      const int32_t r = a.at(iw::RELIND, a.at(iw::RELPTR, c) + j);
      ASSERT_EQ(a.at(iw::LINDX, a.at(iw::XLINDX, p) + r), a.at(iw::LINDX, a.at(iw::XLINDX, c) + j));
      if (j > 0) ASSERT_GT(r, a.at(iw::RELIND, a.at(iw::RELPTR, c) + j - 1));
      onPivots += r >= a.at(iw::NCB, p);
    }
    EXPECT_EQ(a.at(iw::NINPIV, c), onPivots);
    EXPECT_EQ(a.at(iw::CBSPILL, c), onPivots - ncb);
  }
  EXPECT_EQ(a.at(iw::SNPTR, a.nsup + 1), a.nnzl + 1);
}

TEST(SymbolicAnalysisTest, FeStructuresAgreeWithBruteForceElimination) {
  checkStructure(test::quadMesh(4, 3, 0), true);
  checkStructure(test::quadMesh(3, 3, 8), true);
  checkStructure(test::hexMesh(2, 2, 2, 0), true);
  checkStructure(test::hexMesh(3, 2, 2, 6), true);
}

TEST(SymbolicAnalysisTest, LargerFeStructuresAgreeWithReferenceStructure) {
  checkStructure(test::quadMesh(18, 15, 40), false);
  checkStructure(test::hexMesh(7, 6, 6, 50), false);
}

TEST(SymbolicAnalysisTest, RandomSparseStructures) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 6; ++trial) {
    const int32_t n = 40 + 15 * trial;
    std::vector<std::vector<int32_t>> rows(n);
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = i + 1; j <= n; ++j)
        if (rng() % 100 < 6) rows[i - 1].push_back(j);
    checkStructure(test::fromRows(rows), true);
  }
}

// Relaxed amalgamation: child 1 below parent 2, sizes and first-column counts given.
struct MergeCase {
  const char* what;
  int64_t s1, c1, s2, c2, l0;
  bool merged;
};

TEST(SymbolicAnalysisTest, AmalgamationThresholds) {
  const MergeCase cases[] = {
      // F = 48, H = 48 / 168: allowed with 16 columns, not with 17.
      {"16 columns, H 0.29", 4, 6, 12, 14, 100000, true},
      {"17 columns, H 0.32", 5, 7, 12, 14, 100000, false},
      {"17 columns, H below 0.1", 5, 56, 12, 52, 100000, true},
      // H exactly 0.1 in double is below the single-precision constant.
      {"20 columns, H = 0.1", 5, 17, 15, 17, 100000, true},
      {"49 columns adding a zero", 1, 1048, 48, 1048, 100000, false},
      {"49 columns adding no zero", 1, 1049, 48, 1048, 100000, true},
      // The 15 % cap: 0.15 * 320 = 48 allows F = 48, 319 does not.
      {"cap reached exactly", 4, 6, 12, 14, 320, true},
      {"cap exceeded", 4, 6, 12, 14, 319, false},
  };
  for (const MergeCase& c : cases) {
    std::vector<int64_t> size{0, c.s1, c.s2, 0}, count{0, c.c1, c.c2, 0};
    std::vector<int32_t> parent{0, 2, 0, 0}, rep;
    const int64_t zeros = lksnodMerge(2, size, count, parent, c.l0, rep);
    EXPECT_EQ(rep[2] == 1, c.merged) << c.what;
    if (c.merged) {
      EXPECT_EQ(size[1], c.s1 + c.s2) << c.what;
      EXPECT_EQ(count[1], c.c2 + c.s1) << c.what;
      EXPECT_EQ(zeros, c.s1 * (c.c2 - c.c1 + c.s1)) << c.what;
    } else {
      EXPECT_EQ(zeros, 0) << c.what;
    }
  }
}

TEST(SymbolicAnalysisTest, AmalgamationCapCountsAllMergesSoFar) {
  // Chain 1 -> 2 -> 3: merging 3 into 2 adds F = 2 * (4 - 4 + 2) = 4 zeros, then
  // merging the result into 1 adds F = 2 * (6 - 4 + 2) = 8.
  std::vector<int64_t> size{0, 2, 2, 4, 0}, count{0, 4, 4, 4, 0};
  std::vector<int32_t> parent{0, 2, 3, 0, 0}, rep;
  const int64_t z1 = lksnodMerge(3, size, count, parent, 1000, rep);
  EXPECT_EQ(z1, 12);
  EXPECT_EQ(rep[3], 2);
  EXPECT_EQ(rep[2], 1);
  size = {0, 2, 2, 4, 0};
  count = {0, 4, 4, 4, 0};
  // 0.15 * 60 = 9: the first merge (4) passes, the second (4 + 8 = 12) does not, though
  // alone it would (8 <= 9).
  const int64_t z2 = lksnodMerge(3, size, count, parent, 60, rep);
  EXPECT_EQ(z2, 4);
  EXPECT_EQ(rep[3], 2);
  EXPECT_EQ(rep[2], 2);
}

TEST(SymbolicAnalysisTest, FrontDataOfHandMadeLists) {
  // Supernodes: 1 = column 1 with rows 4, 3; 2 = column 2 with rows 4, 3; 3 = columns 3-4.
  const std::vector<int32_t> xsuper{1, 2, 3, 5}, xlindx{1, 4, 7, 9}, lindx{4, 3, 1, 4, 3, 2, 4, 3};
  const std::vector<int32_t> firstch{0, 1, 2}, nextsib{0, 0, 0};
  std::vector<int32_t> relptr(4), relind(4), ninpiv(3), npiv(3), nfront(3), ncb(3), cbspill(3);
  int32_t maxnpiv = 0, maxfront = 0;
  lkrind(3, 4, xsuper.data(), firstch.data(), nextsib.data(), xlindx.data(), lindx.data(), relptr.data(),
         relind.data(), ninpiv.data(), npiv.data(), nfront.data(), ncb.data(), cbspill.data(), maxnpiv, maxfront);
  EXPECT_EQ(ncb, (std::vector<int32_t>{2, 2, 0}));
  EXPECT_EQ(relptr, (std::vector<int32_t>{1, 3, 5, 5}));
  EXPECT_EQ(relind, (std::vector<int32_t>{0, 1, 0, 1}));
  // Rows of 1 fall below 2's pivot; rows of 2 fall on 3's pivots.
  EXPECT_EQ(ninpiv, (std::vector<int32_t>{0, 2, 0}));
  EXPECT_EQ(cbspill, (std::vector<int32_t>{-2, 0, 0}));
  EXPECT_EQ(maxnpiv, 2);
  EXPECT_EQ(maxfront, 3);
  // Factor addresses: a 3-column supernode with a front of 5 holds 5 + 4 + 3 values.
  const std::vector<int32_t> xs2{1, 4, 5}, np2{3, 1}, nf2{5, 2};
  std::vector<int32_t> colptr(5), snptr(3);
  lkfptr(2, 4, xs2.data(), np2.data(), nf2.data(), colptr.data(), snptr.data());
  EXPECT_EQ(colptr, (std::vector<int32_t>{1, 6, 10, 13, 15}));
  EXPECT_EQ(snptr, (std::vector<int32_t>{1, 13, 15}));
}

// Row-list lengths that disagree with the structure end phase 2 with -20002, without
// writing past a list.
TEST(SymbolicAnalysisTest, ListLengthsThatDisagreeFailTheSymbolicFactorisation) {
  const UpperCsr m = test::quadMesh(5, 4, 3);
  for (int delta : {+1, -1}) {
    Analysis a = test::runPhase1(m);
    ASSERT_EQ(a.rc, 0);
    int32_t s = 1;  // a supernode with rows below its columns
    while (a.at(iw::XLINDX, s + 1) - a.at(iw::XLINDX, s) == a.at(iw::XSUPER, s + 1) - a.at(iw::XSUPER, s)) ++s;
    ASSERT_LT(s, a.nsup);
    for (int32_t k = s + 1; k <= a.nsup + 1; ++k) a.iw[a.word(iw::XLINDX) + k - 2] += delta;
    a.iw[iw::NLINDX - 1] += delta;
    const size_t len = static_cast<size_t>(test::phase2Length(m, a, 2)) + 64;
    a.iw.resize(len, 0);
    a.iw[iw::FREE - 1] = a.iw[iw::FREE1 - 1];
    const std::vector<int32_t> xlindx(a.ptr(iw::XLINDX), a.ptr(iw::XLINDX) + a.nsup + 1);
    EXPECT_EQ(lksdrv(a.iw.data(), static_cast<int64_t>(len), a.maxrow, a.maxpiv2, a.maxpiv, a.stklen, 2),
              code::SymbolicFailed)
        << "delta " << delta;
    // The lists of phase 1 are untouched: the failure comes before the compaction.
    EXPECT_EQ(std::vector<int32_t>(a.ptr(iw::XLINDX), a.ptr(iw::XLINDX) + a.nsup + 1), xlindx);
  }
}

TEST(SymbolicAnalysisTest, MetisFailureStopsTheOrdering) {
  const UpperCsr m = test::quadMesh(3, 3, 0);
  auto old = setMetparFailureHook([](int64_t) { return -4; });
  Analysis a = test::runPhase1(m);
  setMetparFailureHook(old);
  EXPECT_EQ(a.rc, code::MetisOrder);
}

}  // namespace
}  // namespace kovran::lk
