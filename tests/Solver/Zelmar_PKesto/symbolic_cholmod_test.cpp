// The column counts of the analysis against CHOLMOD's symbolic analysis with the same
// (given) permutation, on larger FE structures.
#include <gtest/gtest.h>

#include "support/peer_library.h"

#include "Solver/Zelmar_PKesto/fe_structures.h"

#ifndef KOVRAN_NO_CHOLMOD
#include <cholmod.h>
#endif

namespace kovran::lk {
namespace {

using test::Analysis;
using test::UpperCsr;

#ifndef KOVRAN_NO_CHOLMOD
// CHOLMOD's column counts (diagonal included) of L for the order perm (new -> old).
std::vector<int32_t> cholmodCounts(const UpperCsr& m, const std::vector<int32_t>& perm) {
  cholmod_common c;
  cholmod_start(&c);
  const int n = m.n;
  // Our rows of the upper triangle are the columns of the lower triangle.
  cholmod_sparse* a = cholmod_allocate_sparse(n, n, m.nnz(), 1, 1, -1, CHOLMOD_PATTERN, &c);
  int* ap = static_cast<int*>(a->p);
  int* ai = static_cast<int*>(a->i);
  for (int k = 0; k <= n; ++k) ap[k] = m.ia[k] - 1;
  for (int64_t q = 0; q < m.nnz(); ++q) ai[q] = m.ja[q] - 1;
  c.nmethods = 1;
  c.method[0].ordering = CHOLMOD_GIVEN;
  c.postorder = 0;
  c.supernodal = CHOLMOD_SIMPLICIAL;
  std::vector<int> p0(n);
  for (int k = 0; k < n; ++k) p0[k] = perm[k] - 1;
  cholmod_factor* l = cholmod_analyze_p(a, p0.data(), nullptr, 0, &c);
  std::vector<int32_t> counts;
  if (l != nullptr) {
    const int* lp = static_cast<const int*>(l->Perm);
    const int* cc = static_cast<const int*>(l->ColCount);
    bool same = true;
    for (int k = 0; k < n; ++k) same = same && lp[k] == p0[k];
    if (same) counts.assign(cc, cc + n);
    cholmod_free_factor(&l, &c);
  }
  cholmod_free_sparse(&a, &c);
  cholmod_finish(&c);
  return counts;
}
#endif

TEST(SymbolicAgainstCholmodTest, ColumnCountsOfLargerFeStructures) {
#ifdef KOVRAN_NO_CHOLMOD
  KOVRAN_PEER_MISSING("CHOLMOD");
#else
  for (const UpperCsr& m : {test::quadMesh(48, 40, 300), test::hexMesh(12, 12, 10, 200)}) {
    Analysis a = test::runAnalysis(m, 4);
    ASSERT_EQ(a.rc, 0);
    const int32_t n = m.n;
    std::vector<int32_t> perm(n);
    for (int32_t k = 1; k <= n; ++k) perm[k - 1] = a.at(iw::PERM, k);
    const std::vector<int32_t> ref = cholmodCounts(m, perm);
    ASSERT_EQ(static_cast<int32_t>(ref.size()), n) << "CHOLMOD did not keep the given order";
    // Our own exact counts for the same order.
    std::vector<int32_t> xadj(n + 1), adj, invp(n), parent(n), count(n);
    std::vector<std::vector<int32_t>> g(n + 1);
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t p = m.ia[i - 1] + 1; p < m.ia[i]; ++p) {
        g[i].push_back(m.ja[p - 1]);
        g[m.ja[p - 1]].push_back(i);
      }
    xadj[0] = 1;
    for (int32_t v = 1; v <= n; ++v) {
      adj.insert(adj.end(), g[v].begin(), g[v].end());
      xadj[v] = static_cast<int32_t>(adj.size()) + 1;
    }
    for (int32_t k = 1; k <= n; ++k) invp[perm[k - 1] - 1] = k;
    lkColumnCounts(n, xadj.data(), adj.data(), perm.data(), invp.data(), parent.data(), count.data());
    EXPECT_EQ(count, ref);
    // Every column fits into its supernode's trapezoid; the zeros stay within budget.
    int64_t exact = 0;
    for (int32_t c : ref) exact += c;
    for (int32_t s = 1; s <= a.nsup; ++s)
      for (int32_t c = a.at(iw::XSUPER, s); c < a.at(iw::XSUPER, s + 1); ++c)
        ASSERT_LE(ref[c - 1], a.at(iw::NFRONT, s) - (c - a.at(iw::XSUPER, s))) << "column " << c;
    EXPECT_LE(static_cast<double>(a.nnzl - exact), 0.15 * static_cast<double>(exact - n));
  }
#endif
}

}  // namespace
}  // namespace kovran::lk
