// Waiting of a thread on a condition that another thread of the team will make true
// (a barrier, a published block, a free slot). The caller checks its condition between
// calls of pause(): a short spin, then yields, and once the wait has lasted kSpinBudget
// short naps, so a team that shares its cores with other processes (or has more threads
// than cores) hands them the processor instead of burning it. A nap delays the waiter's
// wake-up by at most about kNap (plus the timer slack); the results do not depend on it.
#pragma once

#include <chrono>
#include <thread>

namespace kovran {

class SpinWait {
 public:
  static constexpr int kSpinsPerYield = 128;
  static constexpr std::chrono::microseconds kSpinBudget{200};
  static constexpr std::chrono::microseconds kNap{50};

  void pause() {
    if (++spins_ < kSpinsPerYield) return;
    spins_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
      started_ = true;
      since_ = now;
    }
    if (now - since_ < kSpinBudget)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(kNap);
  }

 private:
  int spins_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point since_{};
};

}  // namespace kovran
