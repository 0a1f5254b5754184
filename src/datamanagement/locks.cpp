// Program-wide locks of the element loops.
#include "datamanagement/locks.h"

namespace kovran {

std::mutex& ParallelLock() {
  static std::mutex m;
  return m;
}

std::mutex& AssemblyLock() {
  static std::mutex m;
  return m;
}

}  // namespace kovran
