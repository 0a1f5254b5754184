// The memory under the solver's own arrays and the reorganisation it asks for.
#include "SystemArrays/solver_memory.h"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "datamanagement/pool_growth.h"

namespace kovran {

namespace {
// Large arrays ask for transparent huge pages: the first touch of a factor of some GB
// otherwise costs several seconds of page faults. Only a hint; failure is harmless.
void adviseHugePages(void* p, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr size_t kHuge = size_t(2) << 20;
  if (p == nullptr || bytes < 8 * kHuge) return;
  const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (e > a) madvise(reinterpret_cast<void*>(a), e - a, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}
void* defaultAllocate(size_t bytes) {
  void* p = std::malloc(bytes ? bytes : 1);
  adviseHugePages(p, bytes);
  return p;
}
bool defaultRelease(void* p) {
  std::free(p);
  return true;
}
SolverMemory g_memory{defaultAllocate, defaultRelease};
void defaultReorganise(int64_t len, std::string_view type, int32_t& fail) {
  bool f = false;
  SPREOC(len, type, f);
  fail = f ? 1 : 0;
}
ReorganiseFn g_reorganise = defaultReorganise;
}  // namespace

SolverMemory setSolverMemory(const SolverMemory& m) {
  SolverMemory old = g_memory;
  g_memory.allocate = m.allocate ? m.allocate : defaultAllocate;
  g_memory.release = m.release ? m.release : defaultRelease;
  return old;
}

void* solverAllocate(size_t bytes) { return g_memory.allocate(bytes); }

bool solverRelease(void* p) { return p == nullptr || g_memory.release(p); }

ReorganiseFn setMemoryReorganisation(ReorganiseFn fn) {
  ReorganiseFn old = g_reorganise;
  g_reorganise = fn ? fn : defaultReorganise;
  return old;
}

void reorganiseMemory(int64_t len, std::string_view type, int32_t& fail) {
  fail = 1;
  if (g_reorganise) g_reorganise(len, type, fail);
}

}  // namespace kovran
