// The eight-node element IHEXA1 as the timed reference of the element benchmarks, on the
// blocks of bench/hexa8_block.h: hexIteration is the best of 3 runs of VRESNL (or VSTFNL)
// over all blocks, in seconds, each thread on its own matrix, force and work arrays. The
// caller sets the material (model 4) and the solver settings.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Element/hexa8/hexa8_nonlinear.h"
#include "bench_timing.h"
#include "hexa8_block.h"

namespace kovran::bench {

struct HexWork {
  std::vector<double> ke, re, wk;
  std::vector<int32_t> iw;
  explicit HexWork(int nv) : ke(size_t(nv) * 300), re(size_t(nv) * 24), wk(size_t(nv) * 600), iw(size_t(nv) * 2) {}
};

inline double hexIteration(HexModel& m, int threads, bool stiffness) {
  omp_set_num_threads(threads);
  std::vector<HexWork> w(size_t(threads), HexWork(m.nv));
  std::vector<char> failed(size_t(threads), 0);
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = now();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int b = 0; b < m.blocks; ++b) {
      HexWork& h = w[size_t(omp_get_thread_num())];
      const ElementBlock c = hexCall(m, h.ke.data(), h.re.data(), h.wk.data(), h.iw.data(), b);
      if (stiffness ? VSTFNL(c) : VRESNL(c)) failed[size_t(omp_get_thread_num())] = 1;
    }
    best = std::min(best, now() - t0);
  }
  if (std::count(failed.begin(), failed.end(), 1) > 0) std::printf("a hexahedron block failed\n");
  return best;
}

}  // namespace kovran::bench
