// Test support: structures of generated finite-element systems in the solver's input
// form (upper triangle, compressed rows, 1-based, diagonal first), and helpers that run
// the two analysis phases on them and compute reference factor structures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Solver/Zelmar_PKesto/symbolic_analysis.h"
#include "Solver/Zelmar_PKesto/tree_mapping.h"
#include "support/hex_mesh.h"

namespace kovran::test {

struct UpperCsr {
  int32_t n = 0;
  std::vector<int32_t> ia, ja;  // 1-based
  int64_t nnz() const { return static_cast<int64_t>(ia[n]) - 1; }
};

// Rows: the columns >= the row coupled to it (any order, duplicates allowed).
inline UpperCsr fromRows(std::vector<std::vector<int32_t>> rows) {
  UpperCsr m;
  m.n = static_cast<int32_t>(rows.size());
  m.ia.push_back(1);
  for (int32_t i = 1; i <= m.n; ++i) {
    auto& r = rows[i - 1];
    r.push_back(i);
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    for (int32_t c : r) m.ja.push_back(c);
    m.ia.push_back(static_cast<int32_t>(m.ja.size()) + 1);
  }
  return m;
}

// Couples all unknowns of every element's nodes; node k has dofs(k) unknowns; then
// `multipliers` rows are appended, each tied to the last unknown of a spread node.
inline UpperCsr assemble(int32_t nnodes, const std::vector<std::vector<int32_t>>& elements,
                         const std::vector<int32_t>& dofs, int32_t multipliers) {
  std::vector<int32_t> first(nnodes + 1, 1);
  for (int32_t k = 1; k <= nnodes; ++k) first[k] = first[k - 1] + dofs[k - 1];
  const int32_t neq = first[nnodes] - 1;
  std::vector<std::vector<int32_t>> rows(neq + multipliers);
  for (const auto& el : elements) {
    std::vector<int32_t> eq;
    for (int32_t node : el)
      for (int32_t d = 0; d < dofs[node - 1]; ++d) eq.push_back(first[node - 1] + d);
    for (int32_t a : eq)
      for (int32_t b : eq)
        if (b > a) rows[a - 1].push_back(b);
  }
  for (int32_t m = 0; m < multipliers; ++m) {
    const int32_t node = 1 + static_cast<int32_t>((static_cast<int64_t>(m) * 7919) % nnodes);
    const int32_t dof = first[node] - 1;  // last unknown of the node
    rows[dof - 1].push_back(neq + m + 1);
  }
  return fromRows(std::move(rows));
}

// 2D quadrilateral mesh of nx * ny elements; nodes alternate 5 and 6 unknowns.
inline UpperCsr quadMesh(int32_t nx, int32_t ny, int32_t multipliers) {
  int32_t nn = 0;
  auto el = quadElements(nx, ny, nn);
  std::vector<int32_t> dofs(nn);
  for (int32_t k = 0; k < nn; ++k) dofs[k] = (k % 3 == 0) ? 6 : 5;
  return assemble(nn, el, dofs, multipliers);
}

// 3D hexahedral mesh of nx * ny * nz elements with 3 unknowns per node.
inline UpperCsr hexMesh(int32_t nx, int32_t ny, int32_t nz, int32_t multipliers) {
  int32_t nn = 0;
  auto el = hexElements(nx, ny, nz, nn);
  return assemble(nn, el, std::vector<int32_t>(nn, 3), multipliers);
}

// IWORK after the analysis, read through its header words.
struct Analysis {
  std::vector<int32_t> iw;
  int32_t rc = 0;
  int64_t nnzl = 0;
  int32_t noff = 0, nlindx = 0, nsup = 0;
  int32_t maxrow = 0, maxpiv2 = 0, maxpiv = 0, stklen = 0;
  int32_t word(int k) const { return iw[k - 1]; }
  // Entry i (1-based) of the array whose start is in header word k.
  int32_t at(int k, int64_t i) const { return iw[word(k) + i - 2]; }
  const int32_t* ptr(int k) const { return iw.data() + word(k) - 1; }
};

inline Analysis runPhase1(const UpperCsr& m, int64_t liw = 0) {
  Analysis a;
  if (liw == 0) liw = lk::lkPhase1Length(m.n, m.nnz());
  a.iw.assign(static_cast<size_t>(liw), 0);
  a.rc = lk::lkadrv(m.ia.data(), m.n, m.ja.data(), a.iw.data(), liw, a.nnzl, a.noff, a.nlindx, a.nsup);
  return a;
}

// Length of IWORK the frame gives phase 2 (LIW2 of the sizing rules).
inline int64_t phase2Length(const UpperCsr& m, const Analysis& a, int32_t nt) {
  return lk::phase2IworkLength(m.n, a.nsup, a.nlindx, m.nnz(), nt);
}

inline Analysis runAnalysis(const UpperCsr& m, int32_t nt) {
  Analysis a = runPhase1(m);
  if (a.rc != 0) return a;
  a.iw.resize(static_cast<size_t>(phase2Length(m, a, nt)), 0);
  a.iw[lk::iw::FREE - 1] = a.iw[lk::iw::FREE1 - 1];
  a.rc = lk::lksdrv(a.iw.data(), static_cast<int64_t>(a.iw.size()), a.maxrow, a.maxpiv2, a.maxpiv,
                a.stklen, nt);
  return a;
}

// Reference structure of L for the order PERM (new -> old, 1-based): for every new
// column the sorted rows below the diagonal, by the union rule over the children.
inline std::vector<std::vector<int32_t>> referenceStructure(const UpperCsr& m,
                                                            const std::vector<int32_t>& perm) {
  const int32_t n = m.n;
  std::vector<int32_t> invp(n + 1);
  for (int32_t k = 1; k <= n; ++k) invp[perm[k - 1]] = k;
  std::vector<std::vector<int32_t>> low(n + 1);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t p = m.ia[i - 1] + 1; p < m.ia[i]; ++p) {
      const int32_t a = invp[i], b = invp[m.ja[p - 1]];
      low[std::min(a, b)].push_back(std::max(a, b));
    }
  std::vector<std::vector<int32_t>> st(n + 1), kids(n + 1);
  for (int32_t k = 1; k <= n; ++k) {
    std::vector<int32_t> s = low[k];
    for (int32_t c : kids[k])
      for (int32_t r : st[c])
        if (r != k) s.push_back(r);
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    if (!s.empty()) kids[s.front()].push_back(k);
    st[k] = std::move(s);
  }
  return st;
}

// Dense boolean elimination (small cases only): rows below the diagonal of every column.
inline std::vector<std::vector<int32_t>> bruteForceStructure(const UpperCsr& m,
                                                             const std::vector<int32_t>& perm) {
  const int32_t n = m.n;
  std::vector<int32_t> invp(n + 1);
  for (int32_t k = 1; k <= n; ++k) invp[perm[k - 1]] = k;
  std::vector<std::vector<char>> a(n + 1, std::vector<char>(n + 1, 0));
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t p = m.ia[i - 1]; p < m.ia[i]; ++p) {
      const int32_t x = invp[i], y = invp[m.ja[p - 1]];
      a[x][y] = a[y][x] = 1;
    }
  std::vector<std::vector<int32_t>> st(n + 1);
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t i = k + 1; i <= n; ++i)
      if (a[i][k]) st[k].push_back(i);
    for (int32_t i : st[k])
      for (int32_t j : st[k]) a[i][j] = 1;
  }
  return st;
}

}  // namespace kovran::test
