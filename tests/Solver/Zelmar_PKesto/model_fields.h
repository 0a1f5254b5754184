// Test support: a small model in the data fields (nodes, unknowns per node, element
// rows, per-equation vectors) as the equation set-up reads it, until the solution-vector
// fields have their own definer; and helpers on the stored system matrix.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Solver/Zelmar_PKesto/solver_interface.h"
#include "Solver/Zelmar_PKesto/solver_test_setup.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/run_state.h"
#include "startup/variable_blocks.h"
#include "support/matrix_setup.h"

namespace kovran::test {

struct Model {
  std::vector<int32_t> ndof;                   // per node
  std::vector<std::vector<int32_t>> elements;  // node rows (0 ends a row)
  int32_t width = 0;                           // columns of ElemNodes
};

// Fields of the model: NodeI5, NodeDofStart, ElemNodes, the node maps (identity),
// NodeCoords (NAKKN x 3), and the per-equation vectors (NEQ values each).
inline void defineModel(const Model& m) {
  const int32_t nakkn = (int32_t)m.ndof.size();
  const int32_t nakel = (int32_t)m.elements.size();
  int32_t width = m.width;
  for (const auto& e : m.elements) width = std::max<int32_t>(width, (int32_t)e.size());
  vars::intVar("NAKKN").set(nakkn);
  vars::intVar("NAKEL").set(nakel);
  IDAFL(0, ifld::NodeI5, nakkn, 1);
  std::copy(m.ndof.begin(), m.ndof.end(), intField(ifld::NodeI5).span().begin());
  IDAFL(0, ifld::NodeDofStart, nakkn + 1, 1);
  IDAFL(0, ifld::ElemNodes, std::max(nakel, 1), std::max(width, 1));
  auto en = intField(ifld::ElemNodes);
  std::fill(en.span().begin(), en.span().end(), 0);
  for (int32_t r = 0; r < nakel; ++r)
    for (size_t c = 0; c < m.elements[r].size(); ++c) en(r + 1, (int64_t)c + 1) = m.elements[r][c];
  IDAFL(0, ifld::NodeNumMapA, nakkn, 1);
  IDAFL(0, ifld::NodeNumMapB, nakkn, 1);
  for (int32_t i = 1; i <= nakkn; ++i) intField(ifld::NodeNumMapA)(i) = intField(ifld::NodeNumMapB)(i) = i;
  RDAFL(0, rfld::NodeCoords, nakkn, 3);
  int64_t neq = 0;
  for (int32_t d : m.ndof) neq += d;
  const int32_t n = (int32_t)std::max<int64_t>(neq, 1);
  IDAFL(0, ifld::DofEqnNo, n, 1);
  IDAFL(0, ifld::DofI18, n, 1);
  for (int32_t f : {rfld::DofIterDisp, rfld::DofR9, rfld::DofIncrDisp, rfld::DofTotalDisp,
                    rfld::DofR36, rfld::DofR41, rfld::DofR42, rfld::DofR43, rfld::DofR45,
                    rfld::DofDamping})
    RDAFL(0, f, n, 1);
  std::fill(intField(ifld::DofEqnNo).span().begin(), intField(ifld::DofEqnNo).span().end(), 1);
  std::fill(realField(rfld::DofR9).span().begin(), realField(rfld::DofR9).span().end(), 1.0);
  TDAFL(0, tfld::ElemD16, n, 1);
}

// Solver settings of a load step: compact sparse kind, symmetric pattern, LSVERF 1.
inline void solverSettings(int32_t lstsol, int32_t sysmio = 0) {
  vars::intVar("LSMEMO").set(3);
  vars::intVar("LSSODU").set(1);
  vars::intVar("LSVERF").set(1);
  vars::intVar("LSTSOL").set(lstsol);
  vars::intVar("SYSMIO").set(sysmio);
  vars::intVar("SOLCPU").set(1);
  vars::intVar("ANZPRZ").set(1);
}

// Stored entry (i, j) of the system matrix (upper triangle).
inline double& entry(int32_t i, int32_t j) {
  if (i > j) std::swap(i, j);
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  for (int32_t k = ia[i - 1]; k < ia[i]; ++k)
    if (ja[k - 1] == j) return smemReals(smem::SYSMKB)[k - 1];
  static double none;
  none = 0;
  ADD_FAILURE() << "no stored entry (" << i << ", " << j << ")";
  return none;
}

// Element matrices G G^T over every element's unknowns (positive definite on them).
inline void assembleElements(const Model& m, uint32_t seed) {
  auto a = smemReals(smem::SYSMKB);
  std::fill(a.begin(), a.end(), 0.0);
  std::vector<int32_t> start(m.ndof.size() + 1, 0);
  for (size_t i = 0; i < m.ndof.size(); ++i) start[i + 1] = start[i] + m.ndof[i];
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (const auto& el : m.elements) {
    std::vector<int32_t> eq;
    for (int32_t node : el) {
      if (node == 0) break;
      for (int32_t d = 1; d <= m.ndof[node - 1]; ++d) eq.push_back(start[node - 1] + d);
    }
    const size_t q = eq.size(), r = q + 3;
    std::vector<double> g(q * r);
    for (double& v : g) v = u(gen);
    for (size_t x = 0; x < q; ++x)
      for (size_t y = x; y < q; ++y) {
        double v = 0;
        for (size_t k = 0; k < r; ++k) v += g[x * r + k] * g[y * r + k];
        entry(eq[x], eq[y]) += v;
      }
  }
  // Unknowns of nodes without elements get a diagonal.
  const int32_t n = vars::intVar("NSYSFR").get();
  for (int32_t e = 1; e <= n; ++e)
    if (entry(e, e) == 0.0) entry(e, e) = 1.0;
}

// y = A x with the stored upper triangle and values A.
inline std::vector<double> product(const std::vector<double>& a, const std::vector<double>& x) {
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  const int32_t n = (int32_t)x.size();
  std::vector<double> y(n, 0.0);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = ia[i - 1]; k < ia[i]; ++k) {
      const int32_t j = ja[k - 1];
      y[i - 1] += a[k - 1] * x[j - 1];
      if (j != i) y[j - 1] += a[k - 1] * x[i - 1];
    }
  return y;
}

inline std::vector<double> fieldValues(int32_t realNumber, int32_t n) {
  auto s = realField(realNumber).span();
  return std::vector<double>(s.begin(), s.begin() + n);
}

// Hexahedral block of nx x ny x nz elements, 3 unknowns per node.
inline Model hexModel(int32_t nx, int32_t ny, int32_t nz) {
  Model m;
  auto node = [&](int32_t i, int32_t j, int32_t k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  for (int32_t k = 0; k < nz; ++k)
    for (int32_t j = 0; j < ny; ++j)
      for (int32_t i = 0; i < nx; ++i)
        m.elements.push_back({node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                              node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                              node(i, j + 1, k + 1)});
  m.ndof.assign((size_t)(nx + 1) * (ny + 1) * (nz + 1), 3);
  return m;
}

// Tear-down of the solver state a test built.
inline void releaseSolver() {
  resetRunState();
  Dms::word(hdr::AbortFlag) = 0;
}

}  // namespace kovran::test
