// The items kept of a list, in their order, selected on a team: counted per block,
// placed by the counts of the blocks before, written (one barrier between).
//   stableSelect(N, KEEP, VALUE, OUT)  VALUE(j) for each j = 1..N with KEEP(j), ascending,
//                                      into OUT; returns their count (KEEP is called twice
//                                      per item, VALUE once per kept one)
#pragma once

#include <omp.h>

#include <cstdint>
#include <vector>

#include "ElementLoops/element_loops.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fork_policy.h"

namespace kovran {

template <class Keep, class Value, class Out>
int32_t stableSelect(int32_t n, const Keep& keep, const Value& value, Out* out) {
  if (n <= 0) return 0;
  const int32_t team = forkTeam(n, ForkGrain::Node);
  if (team == 1) {
    int32_t c = 0;
    for (int32_t j = 1; j <= n; ++j)
      if (keep(j)) out[c++] = value(j);
    return c;
  }
  // COUNT[t + 1]: the kept items of block t; after the one barrier each thread sums the
  // blocks before its own for where it writes.
  std::vector<int32_t> count(size_t(team) + 1, 0);
  auto block = [n](int32_t t, int32_t parts, int32_t& lo, int32_t& hi) {
    lo = int32_t(int64_t(n) * t / parts) + 1, hi = int32_t(int64_t(n) * (t + 1) / parts);
  };
  int32_t parts = team;
  {
    LoopRegion region;
#pragma omp parallel num_threads(team)
    {
      enterParallelRegion();
      const int32_t t = omp_get_thread_num(), size = omp_get_num_threads();
      if (t == 0) parts = size;
      int32_t lo, hi, c = 0;
      block(t, size, lo, hi);
      for (int32_t j = lo; j <= hi; ++j) c += keep(j) ? 1 : 0;
      count[size_t(t) + 1] = c;
#pragma omp barrier
      int32_t at = 0;
      for (int32_t k = 1; k <= t; ++k) at += count[size_t(k)];
      for (int32_t j = lo; j <= hi; ++j)
        if (keep(j)) out[at++] = value(j);
    }
  }
  int32_t total = 0;
  for (int32_t k = 1; k <= parts; ++k) total += count[size_t(k)];
  return total;
}

// The indices themselves.
template <class Keep>
int32_t stableSelect(int32_t n, const Keep& keep, int32_t* out) {
  return stableSelect(
      n, keep, [](int32_t j) { return j; }, out);
}

}  // namespace kovran
