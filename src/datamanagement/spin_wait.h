// Waiting of a thread on a condition that another thread of the team will make true
// (a barrier, a published block, a free slot). The caller checks its condition between
// calls of pause(): a short spin, then a yield, so more threads than cores still make
// progress. (Naps after a spin budget were tried: a 50 us nap after 200 us of waiting made
// the strip example's solve phase twice as long at 8 threads on a quiet machine, and
// slower beside busy processes too.)
#pragma once

#include <thread>

namespace kovran {

class SpinWait {
 public:
  static constexpr int kSpinsPerYield = 128;

  void pause() {
    if (++spins_ < kSpinsPerYield) return;
    spins_ = 0;
    std::this_thread::yield();
  }

 private:
  int spins_ = 0;
};

}  // namespace kovran
