// One front of the own solver on one thread: the pivot columns (lkldsq), then the
// contribution block (lkcbup), on diagonally dominant values, with the flops counted as
// the solver benchmark counts them (c^2 + 2c per pivot column, c = entries below the
// diagonal; the block's share m (m + 1) per pivot column).
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "Solver/Zelmar_PKesto/supernode_kernels.h"
#include "bench_timing.h"

namespace kovran::bench {

// A diagonally dominant symmetric front (packed, bottom-up columns) of order n.
inline void fillFront(std::vector<double>& f, const std::vector<int64_t>& tab, int32_t n) {
  std::mt19937 g(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int32_t c = 1; c <= n; ++c) {
    double* col = f.data() + (tab[c - 1] - 1);
    for (int64_t p = 0; p <= (int64_t)n - c; ++p) col[p] = u(g);
    col[n - c] = 2.0 * n;
  }
}

struct FrontWork {
  double pivots = 0, block = 0;  // flops, or seconds
};

inline FrontWork frontFlops(int32_t n, int32_t npiv) {
  const double m = (double)n - npiv;
  FrontWork f;
  f.block = m * (m + 1) * npiv;
  f.pivots = -f.block;
  for (int32_t j = 1; j <= npiv; ++j) {
    const double c = (double)n - j;
    f.pivots += c * c + 2 * c;
  }
  return f;
}

// Best seconds of reps runs of the front on the calling thread.
inline FrontWork oneThreadFront(int32_t n, int32_t npiv, int reps) {
  std::vector<int64_t> tab(n);
  lk::lkbtab(n, tab.data());
  std::vector<double> start((size_t)tab[n - 1]), front;
  fillFront(start, tab, n);
  const double m = (double)n - npiv;
  std::vector<double> cb((size_t)(m * (m + 1) / 2) + 1), d(n), t(n);
  FrontWork best{1e30, 1e30};
  for (int r = 0; r < reps; ++r) {
    front = start;
    int32_t err = 0;
    const double t0 = now();
    lk::lkldsq(n, npiv, front.data(), tab.data(), d.data(), t.data(), err, 1, 1);
    const double t1 = now();
    if (npiv < n) lk::lkcbup(n, npiv, front.data(), tab.data(), cb.data(), d.data(), t.data());
    best.pivots = std::min(best.pivots, t1 - t0);
    best.block = std::min(best.block, now() - t1);
  }
  return best;
}

}  // namespace kovran::bench
