// Program-wide locks of the element loops.
//   ParallelLock  the named critical section of the fallback assembly and recovery, the
//                 contact searches between deformable bodies and the element warning
//                 printer
//   AssemblyLock  the lock of the stabilisation assembly's scatter into shared arrays
// Both are plain mutexes (visible to the race checker), not re-entrant: a holder must not
// take the same lock again. LockScope holds one for the lifetime of the scope.
#pragma once

#include <mutex>

namespace kovran {

std::mutex& ParallelLock();
std::mutex& AssemblyLock();

class LockScope {
 public:
  explicit LockScope(std::mutex& m) : m_(m) { m_.lock(); }
  ~LockScope() { m_.unlock(); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

 private:
  std::mutex& m_;
};

}  // namespace kovran
