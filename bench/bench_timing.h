// Timing of the benchmarks: the first call of a piece of work (fresh memory) apart from
// the best of the five calls after it.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace kovran::bench {

inline double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Timing {
  double first = 0.0, best = 1e300;
};

// FN six times, BEFORE (untimed) ahead of each call.
inline Timing timed(const std::function<void()>& fn, const std::function<void()>& before = {}) {
  Timing t;
  for (int r = 0; r < 6; ++r) {
    if (before) before();
    const double t0 = now();
    fn();
    const double dt = now() - t0;
    if (r == 0)
      t.first = dt;
    else
      t.best = std::min(t.best, dt);
  }
  return t;
}

}  // namespace kovran::bench
