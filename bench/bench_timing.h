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

// Best time of FN after one untimed warm-up call, repeated at least MINREPS times and until
// MINSECONDS have been spent: short passes (milliseconds on many threads) vary with thread
// start-up and the scheduler, so their best needs many tries.
inline double bestOver(const std::function<void()>& fn, double minSeconds = 0.5, int minReps = 5) {
  fn();
  double best = 1e300, spent = 0.0;
  for (int r = 0; r < minReps || spent < minSeconds; ++r) {
    const double t0 = now();
    fn();
    const double dt = now() - t0;
    best = std::min(best, dt);
    spent += dt;
  }
  return best;
}

}  // namespace kovran::bench
