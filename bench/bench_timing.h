// Timing of the benchmarks: the first call of a piece of work (fresh memory) apart from
// the best of the five calls after it.
#pragma once

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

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

// One pass of BODY(t, b) over blocks 0..blocks-1 by a team of THREADS: the blocks handed
// out one at a time, as the assembly's group loops do (schedule "dynamic", chunks of 1), or
// in OpenMP's static runs. Returns the region's seconds; own[t] gets thread t's time from
// the region's start to the end of its last block.
template <class Body>
double blockRegion(int blocks, int threads, bool staticRuns, std::vector<double>& own, Body body) {
  own.assign(size_t(threads), 0.0);
  const double t0 = now();
#pragma omp parallel num_threads(threads)
  {
    const int t = omp_get_thread_num();
    if (staticRuns) {
#pragma omp for schedule(static) nowait
      for (int b = 0; b < blocks; ++b) body(t, b);
    } else {
#pragma omp for schedule(dynamic, 1) nowait
      for (int b = 0; b < blocks; ++b) body(t, b);
    }
    own[size_t(t)] = now() - t0;
  }
  return now() - t0;
}

// Register-only arithmetic, the same work on every thread of a team of NTHR: the best of
// 3 passes in seconds. One thread's time over a team's is what the machine lets the team
// gain on work that touches no memory (8 at 8 threads when they do not slow each other).
inline double computePass(int nthr) {
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = now();
    double sink = 0.0;
#pragma omp parallel num_threads(nthr) reduction(+ : sink)
    {
      volatile double seed = 1.0 + 1e-9 * omp_get_thread_num();
      // 32 independent chains: enough to keep the multiply and add units busy.
      double x[32];
      for (int k = 0; k < 32; ++k) x[k] = seed + k;
      for (int i = 0; i < 5'000'000; ++i)
        for (int k = 0; k < 32; ++k) x[k] = x[k] * 0.9999999 + 1e-7;
      for (int k = 0; k < 32; ++k) sink += x[k];
    }
    best = std::min(best, now() - t0);
    if (sink == 0.0) std::printf(" ");
  }
  return best;
}

}  // namespace kovran::bench
