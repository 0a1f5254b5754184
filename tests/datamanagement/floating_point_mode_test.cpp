// Denormals are flushed and read as zero on the main thread and on every worker.
#include "datamanagement/floating_point_mode.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kovran {
namespace {

// A denormal operand read as zero, and a product whose exact result is denormal.
bool flushesDenormals() {
  volatile double denormal = 1e-310;
  volatile double small = 1e-300;
  double readAsZero = denormal * 1.0;
  double flushed = small * 1e-10;
  return readAsZero == 0.0 && flushed == 0.0;
}

TEST(FloatingPointMode, MainThreadFromTheStart) {
  EXPECT_TRUE(floatingPointModeSet());
  EXPECT_TRUE(flushesDenormals());
}

TEST(FloatingPointMode, EveryWorkerOfAParallelRegion) {
  setFloatingPointMode();
  primeWorkerThreads();
  // Growing teams: the run time creates new workers, which have the mode before any
  // hook runs (handed on by the creating thread).
  for (int team : {2, 4, 7, 12}) {
    std::vector<int> inherited(team, 0), ok(team, 0);
#pragma omp parallel num_threads(team)
    {
      int t = omp_get_thread_num();
      inherited[t] = floatingPointModeSet();
      enterParallelRegion();
      ok[t] = floatingPointModeSet() && flushesDenormals();
    }
    for (int t = 0; t < team; ++t) {
      EXPECT_EQ(inherited[t], 1) << "team " << team << " thread " << t;
      EXPECT_EQ(ok[t], 1) << "team " << team << " thread " << t;
    }
  }
}

TEST(FloatingPointMode, HookSetsTheModeOnAThreadWithout) {
  std::atomic<int> before{-1}, after{-1};
  std::thread th([&] {
    // Start from the default mode, as a thread of a run time that does not hand it on.
    unsigned m;
    asm volatile("stmxcsr %0" : "=m"(m));
    m &= ~(0x8000u | 0x0040u);
    asm volatile("ldmxcsr %0" : : "m"(m));
    before = floatingPointModeSet();
    setFloatingPointMode();
    after = floatingPointModeSet() && flushesDenormals();
  });
  th.join();
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace kovran
