// Flush-to-zero and denormals-are-zero for every thread of the run.
#include "datamanagement/floating_point_mode.h"

#include <omp.h>

#include <bit>
#include <cstdint>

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

DenormalDigitsScope::DenormalDigitsScope(double v) {
  const uint64_t b = std::bit_cast<uint64_t>(v);
  active_ = (b & 0x7ff0000000000000ull) == 0 && (b & 0x000fffffffffffffull) != 0;
#if defined(__x86_64__) || defined(__i386__)
  if (active_) {
    saved_ = _mm_getcsr();
    _mm_setcsr(saved_ & ~(kFtz | kDaz));
  }
#endif
}

DenormalDigitsScope::~DenormalDigitsScope() {
#if defined(__x86_64__) || defined(__i386__)
  if (active_) _mm_setcsr(saved_);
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
