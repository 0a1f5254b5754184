// Barrier of the threads of one region on atomics of its own (visible to race checkers,
// unlike the run time's): the factorisation's levels and the solve's passes.
#pragma once

#include <atomic>
#include <cstdint>

#include "datamanagement/spin_wait.h"

namespace kovran::lk {

struct TeamBarrier {
  std::atomic<int32_t> count{0}, gen{0};

  // Waits until all nt threads have arrived; a waiting thread calls whileWaiting() and
  // backs off only when it found nothing to do (returned false).
  template <class F>
  void wait(int32_t nt, F&& whileWaiting) {
    const int32_t g = gen.load(std::memory_order_acquire);
    if (count.fetch_add(1, std::memory_order_acq_rel) == nt - 1) {
      count.store(0, std::memory_order_relaxed);
      gen.fetch_add(1, std::memory_order_acq_rel);
      return;
    }
    SpinWait b;
    while (gen.load(std::memory_order_acquire) == g)
      if (!whileWaiting()) b.pause();
  }
  void wait(int32_t nt) {
    wait(nt, [] { return false; });
  }
};

}  // namespace kovran::lk
