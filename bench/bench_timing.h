// Timing of the benchmarks: the first call of a piece of work (fresh memory) apart from
// the best of the five calls after it.
#pragma once

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "ElementLoops/chunk_queue.h"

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

// Seconds of the best pass of BODY(t) run REPS times on each of THREADS threads.
template <class F>
double perThreadBest(int threads, int reps, F&& body) {
  return bestOver([&] {
#pragma omp parallel num_threads(threads)
    {
      const int t = omp_get_thread_num();
      for (int k = 0; k < reps; ++k) body(t);
    }
  });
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

// The chunk loops (runChunks) of one call: their regions' seconds summed (from the first
// thread leaving the opening barrier to the last one's last chunk), and for each thread its
// time from each region's start to its own last chunk, summed, the chunks it ran and how
// many of them came from another thread's block.
struct ChunkCall {
  double call = 0.0, loops = 0.0;
  int regions = 0;
  std::vector<double> walls;         // each region's seconds
  std::vector<double> starts, ends;  // and its start and end (bench::now)
  std::vector<double> own;
  std::vector<int> chunks, others;
  // The seconds of the regions that ran between A and B.
  double loopsWithin(double a, double b) const {
    double s = 0.0;
    for (size_t k = 0; k < walls.size(); ++k)
      if (starts[k] >= a && ends[k] <= b) s += walls[k];
    return s;
  }
  double doneFirst() const { return own.empty() || loops <= 0.0 ? 0.0 : *std::min_element(own.begin(), own.end()) / loops; }
  double doneLast() const { return own.empty() || loops <= 0.0 ? 0.0 : *std::max_element(own.begin(), own.end()) / loops; }
};

class ChunkRecorder : public ChunkClock {
 public:
  ChunkRecorder() : runs_(kThreads) {
    for (Runs& r : runs_) r.list.reserve(64);
  }
  void ran(int32_t t, int32_t team, double start, double end, int32_t chunks, int32_t own) override {
    if (t >= 0 && t < kThreads) runs_[size_t(t)].list.push_back({team, start, end, chunks, own});
  }
  void clear() {
    for (Runs& r : runs_) r.list.clear();
  }
  // The regions in the order thread 0 met them; each with the team it reported.
  ChunkCall summary(double call) const {
    ChunkCall c;
    c.call = call;
    const std::vector<Run>& first = runs_[0].list;
    int team = 0;
    for (const Run& r : first) team = std::max(team, r.team);
    c.own.assign(size_t(team), 0.0), c.chunks.assign(size_t(team), 0), c.others.assign(size_t(team), 0);
    for (size_t k = 0; k < first.size(); ++k) {
      const int n = std::min(first[k].team, kThreads);
      double lo = 1e300, hi = -1e300;
      for (int t = 0; t < n; ++t)
        if (k < runs_[size_t(t)].list.size()) {
          lo = std::min(lo, runs_[size_t(t)].list[k].start), hi = std::max(hi, runs_[size_t(t)].list[k].end);
        }
      c.loops += hi - lo, ++c.regions, c.walls.push_back(hi - lo), c.starts.push_back(lo), c.ends.push_back(hi);
      for (int t = 0; t < n; ++t)
        if (k < runs_[size_t(t)].list.size()) {
          const Run& r = runs_[size_t(t)].list[k];
          c.own[size_t(t)] += r.end - lo, c.chunks[size_t(t)] += r.chunks, c.others[size_t(t)] += r.chunks - r.own;
        }
    }
    return c;
  }

 private:
  static constexpr int kThreads = 64;
  struct Run {
    int team;
    double start, end;
    int chunks, own;
  };
  struct alignas(64) Runs {
    std::vector<Run> list;
  };
  std::vector<Runs> runs_;
};

// FN CALLS times (BEFORE untimed ahead of each) with the chunk loops' clock installed: the
// call of the least seconds (BEST, when given, is called right after each call that is the
// least so far, so the caller can keep what it noted in it).
inline ChunkCall chunkTimes(int calls, const std::function<void()>& fn, const std::function<void()>& before = {},
                            const std::function<void()>& best = {}) {
  ChunkRecorder rec;
  ChunkClock* const was = setChunkClock(&rec);
  ChunkCall least;
  least.call = 1e300;
  for (int r = 0; r < calls; ++r) {
    if (before) before();
    rec.clear();
    const double t0 = now();
    fn();
    const double dt = now() - t0;
    if (dt < least.call) {
      least = rec.summary(dt);
      if (best) best();
    }
  }
  setChunkClock(was);
  return least;
}

// One line: the call, the chunk loops' share, the threads' own times in them (ms) and the
// chunks each ran (of another's block).
inline void printChunkCall(const char* name, const ChunkCall& c) {
  if (c.regions == 0) {
    std::printf("%s: call %.3f ms, no chunk loop on a team\n", name, c.call * 1e3);
    return;
  }
  std::printf("%s: call %.3f ms, chunk loops %.3f ms in %d regions (%.0f %% of the call), threads done at %.2f-%.2f of "
              "them; own ms:",
              name, c.call * 1e3, c.loops * 1e3, c.regions, c.call > 0 ? 100.0 * c.loops / c.call : 0.0, c.doneFirst(),
              c.doneLast());
  for (double o : c.own) std::printf(" %.3f", o * 1e3);
  std::printf("; chunks (others'):");
  for (size_t t = 0; t < c.chunks.size(); ++t) std::printf(" %d (%d)", c.chunks[t], c.others[t]);
  std::printf("\n");
}

}  // namespace kovran::bench
