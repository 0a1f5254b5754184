// Test support: generated finite-element systems with values, in the solver's input
// form, and a driver that runs analysis, numeric factorisation and solution directly
// on the phase routines.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Solver/Zelmar_PKesto/fe_structures.h"
#include "Solver/Zelmar_PKesto/numeric_factorisation.h"
#include "Solver/Zelmar_PKesto/solve.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"

namespace kovran::test {

struct System {
  UpperCsr m;
  std::vector<double> a;
  std::vector<double> b;
  double& at(int32_t i, int32_t j) {  // stored entry (i <= j)
    if (i > j) std::swap(i, j);
    const int32_t* lo = m.ja.data() + m.ia[i - 1] - 1;
    const int32_t* hi = m.ja.data() + m.ia[i] - 1;
    const int32_t* p = std::lower_bound(lo + 1, hi, j);
    if (j == i) p = lo;
    return a[p - m.ja.data()];
  }
};

// Elasticity-like system: every element adds G G^T (G random, more columns than
// rows, so positive definite on the element's unknowns); every `fixEvery`-th unknown
// is prescribed (unit row and column); multiplier rows m couple to their unknown with
// 1 and have the diagonal -c (a quasi-definite system).
inline System elementSystem(int32_t nnodes, const std::vector<std::vector<int32_t>>& elements,
                            int32_t dofsPerNode, int32_t multipliers, int32_t fixEvery,
                            uint32_t seed) {
  System s;
  s.m = assemble(nnodes, elements, std::vector<int32_t>(nnodes, dofsPerNode), multipliers);
  s.a.assign(s.m.ja.size(), 0.0);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (const auto& el : elements) {
    std::vector<int32_t> eq;
    for (int32_t node : el)
      for (int32_t d = 0; d < dofsPerNode; ++d) eq.push_back((node - 1) * dofsPerNode + d + 1);
    const size_t q = eq.size(), r = q + 4;
    std::vector<double> g(q * r);
    for (double& v : g) v = u(gen);
    for (size_t x = 0; x < q; ++x)
      for (size_t y = x; y < q; ++y) {
        double v = 0;
        for (size_t k = 0; k < r; ++k) v += g[x * r + k] * g[y * r + k];
        s.at(eq[x], eq[y]) += v;
      }
  }
  const int32_t neq = nnodes * dofsPerNode;
  if (fixEvery > 0)
    for (int32_t e = 1; e <= neq; e += fixEvery) {
      for (int32_t k = s.m.ia[e - 1]; k < s.m.ia[e]; ++k) s.a[k - 1] = 0.0;
      for (int32_t i = 1; i < e; ++i)
        for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k)
          if (s.m.ja[k - 1] == e) s.a[k - 1] = 0.0;
      s.at(e, e) = 1.0;
    }
  for (int32_t mm = 0; mm < multipliers; ++mm) {
    const int32_t row = neq + mm + 1;  // its coupling entry lies in the tied unknown's row
    s.at(row, row) = -0.5;
  }
  for (int32_t i = 1; i <= neq; ++i)
    for (int32_t k = s.m.ia[i - 1] + 1; k < s.m.ia[i]; ++k)
      if (s.m.ja[k - 1] > neq) s.a[k - 1] = 1.0;
  s.b.resize(s.m.n);
  for (double& v : s.b) v = u(gen);
  return s;
}

inline System hexSystem(int32_t nx, int32_t ny, int32_t nz, int32_t multipliers, uint32_t seed = 7) {
  int32_t nn = 0;
  auto el = hexElements(nx, ny, nz, nn);
  return elementSystem(nn, el, 3, multipliers, 17, seed);
}

// Relative residual |b - A x| / (|A| |x| + |b|) in the maximum norm.
inline double residual(const System& s, const std::vector<double>& x) {
  std::vector<double> r(s.b);
  double amax = 0, xmax = 0, bmax = 0;
  for (int32_t i = 1; i <= s.m.n; ++i)
    for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k) {
      const int32_t j = s.m.ja[k - 1];
      const double v = s.a[k - 1];
      amax = std::max(amax, std::fabs(v));
      r[i - 1] -= v * x[j - 1];
      if (j != i) r[j - 1] -= v * x[i - 1];
    }
  double rmax = 0;
  for (int32_t i = 0; i < s.m.n; ++i) {
    rmax = std::max(rmax, std::fabs(r[i]));
    xmax = std::max(xmax, std::fabs(x[i]));
    bmax = std::max(bmax, std::fabs(s.b[i]));
  }
  return rmax / (amax * xmax + bmax);
}

// Analysis for nt threads with IWORK and RWORK sized as the frame sizes them.
struct Factorised {
  Analysis an;
  std::vector<double> rwork;
  int32_t rc = 0;
  int64_t liw() const { return (int64_t)an.iw.size(); }
};

inline Factorised analyse(const UpperCsr& m, int32_t nt) {
  Factorised f;
  f.an = runAnalysis(m, nt);
  if (f.an.rc != 0) {
    f.rc = f.an.rc;
    return f;
  }
  const int64_t liw3 = lk::phase3IworkLength(m.n, f.an.nsup, f.an.nlindx, m.nnz(), nt, f.an.maxpiv,
                                             f.an.stklen, f.an.maxrow, f.an.word(lk::iw::FREE2));
  if ((int64_t)f.an.iw.size() < liw3) f.an.iw.resize(liw3, 0);
  const int64_t lk1 = lk::realWorkLength(f.an.nnzl, f.an.stklen, m.n, f.an.maxrow, f.an.maxpiv2, nt);
  f.rwork.assign(lk1, 0.0);
  return f;
}

// Phase 3 as KMPKTF with IDO = 3 calls it (IWORK(29) from IWORK(28)).
inline int32_t factorise(Factorised& f, const System& s, int32_t mapsel = 1) {
  int32_t* w = f.an.iw.data();
  w[lk::iw::PHASE - 1] = 3;
  w[lk::iw::FREE - 1] = w[lk::iw::MAXNEED - 1] = w[lk::iw::FREE2 - 1];
  return lk::lkfdrv(mapsel, f.rwork.data(), (int64_t)f.rwork.size(), w, f.liw(), s.m.ia.data(),
                    s.m.n, s.m.ja.data(), s.a.data(), s.m.nnz());
}

inline std::vector<double> solve(Factorised& f, const System& s, int32_t* rc = nullptr) {
  std::vector<double> x(s.b), work(s.m.n);
  const int32_t r = lk::KMPKTS(f.rwork.data(), (int64_t)f.rwork.size(), f.an.iw.data(), f.liw(),
                               work.data(), (int64_t)work.size(), x.data(), s.m.n);
  if (rc) *rc = r;
  return x;
}

}  // namespace kovran::test
