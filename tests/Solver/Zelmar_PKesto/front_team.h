// Arrays and slots of the factorisation for one front of order n with npiv pivot columns
// on nt threads, outside a whole factorisation (kernel tests and the front benchmark).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Solver/Zelmar_PKesto/shared_blocks.h"
#include "Solver/Zelmar_PKesto/shared_top.h"

namespace kovran::lk::test {

struct FrontTeam {
  FactorArrays a;
  FactorShared sh;
  std::vector<double> scratch;
  std::vector<int64_t> tabs;
  std::vector<BlockSlot> slots;

  FrontTeam(int32_t n, int32_t npiv, int32_t nt)
      : scratch((size_t)nt * (n + npiv)), tabs((size_t)nt * n), slots(nt) {
    a.nt = nt;
    a.maxfront = n;
    a.maxnpiv = npiv;
    a.rscratch = scratch.data();
    a.itab = tabs.data();
    sh.slots = slots.data();
  }
  FrontTeam(const FrontTeam&) = delete;
  FrontTeam& operator=(const FrontTeam&) = delete;

  // The working state of thread t0 (0-based): its own table and scratch.
  FactorThread thread(int32_t t0) const {
    FactorThread me;
    me.t0 = t0;
    me.intOff = (int64_t)t0 * a.maxfront + 1;
    me.realOff = (int64_t)t0 * (a.maxfront + a.maxnpiv) + 1;
    return me;
  }

  // Threads 1 .. nt - 1 on std::threads (race checkers see their start and join), each
  // taking pieces of posted jobs until stopHelpers; the caller is thread 0, the owner.
  void startHelpers() {
    finished.store(0, std::memory_order_relaxed);
    for (int32_t t0 = 1; t0 < a.nt; ++t0)
      helpers.emplace_back([this, t0] {
        FactorThread me = thread(t0);
        while (finished.load(std::memory_order_acquire) == 0) helpBlocks(a, sh, me);
      });
  }
  void stopHelpers() {
    finished.store(1, std::memory_order_release);
    for (auto& h : helpers) h.join();
    helpers.clear();
  }
  ~FrontTeam() {
    if (!helpers.empty()) stopHelpers();
  }

 private:
  std::atomic<int32_t> finished{0};
  std::vector<std::thread> helpers;
};

}  // namespace kovran::lk::test
