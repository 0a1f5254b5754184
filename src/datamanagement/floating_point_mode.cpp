// Flush-to-zero and denormals-are-zero for every thread of the run.
#include "datamanagement/floating_point_mode.h"

#include <omp.h>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace kovran {

namespace {
#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned kFtz = 0x8000;  // MXCSR flush to zero
constexpr unsigned kDaz = 0x0040;  // MXCSR denormals are zero
#endif
thread_local bool t_modeSet = false;

// The process starts in the mode, before any static object or thread exists.
__attribute__((constructor(101))) void setAtLoad() { setFloatingPointMode(); }
}  // namespace

void setFloatingPointMode() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_setcsr(_mm_getcsr() | kFtz | kDaz);
#endif
  t_modeSet = true;
}

bool floatingPointModeSet() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned m = _mm_getcsr();
  return (m & kFtz) && (m & kDaz);
#else
  return true;
#endif
}

void enterParallelRegion() {
  if (!t_modeSet) setFloatingPointMode();
}

void primeWorkerThreads() {
  setFloatingPointMode();
#pragma omp parallel
  { setFloatingPointMode(); }
}

}  // namespace kovran
