// The memory under the solver's own arrays and the reorganisation it asks for.
#include "SystemArrays/solver_memory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#ifdef __linux__
#include <malloc.h>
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
// Blocks of a few hundred kB to some MB given back are kept for the next request of about
// their size: the contact work arrays are taken and released at every status loop and
// holder search, and fresh pages cost their faults again at every call (a large part of
// a loop of a few ms on many threads). At most kSpares blocks of kSpareTotal bytes.
struct Spare {
  void* p = nullptr;
  size_t bytes = 0;
  uint64_t stamp = 0;  // order of keeping: the oldest goes first
};
constexpr size_t kSpareMin = size_t(64) << 10, kSpareMax = size_t(32) << 20, kSpareTotal = size_t(96) << 20;
constexpr int kSpares = 8;
std::mutex g_spareLock;
Spare g_spares[kSpares];
size_t g_spareBytes = 0;
uint64_t g_spareStamp = 0;
int g_keepNone = 0;  // KeptBlocksOff alive: nothing is kept

size_t usableSize(void* p) {
#ifdef __linux__
  return malloc_usable_size(p);
#else
  (void)p;
  return 0;  // nothing kept
#endif
}

void dropSpare(Spare& s) {
  std::free(s.p);
  g_spareBytes -= s.bytes;
  s = {};
}

// A kept block of BYTES to 2 BYTES (the smallest), else null.
void* takeSpare(size_t bytes) {
  if (bytes < kSpareMin || bytes > kSpareMax) return nullptr;
  std::lock_guard<std::mutex> lock(g_spareLock);
  int best = -1;
  for (int i = 0; i < kSpares; ++i)
    if (g_spares[i].p && g_spares[i].bytes >= bytes && g_spares[i].bytes / 2 <= bytes &&
        (best < 0 || g_spares[i].bytes < g_spares[best].bytes))
      best = i;
  if (best < 0) return nullptr;
  void* p = g_spares[best].p;
  g_spareBytes -= g_spares[best].bytes;
  g_spares[best] = {};
  return p;
}

void* defaultAllocate(size_t bytes) {
  if (void* p = takeSpare(bytes)) return p;
  void* p = std::malloc(bytes ? bytes : 1);
  if (!p) {
    releaseKeptBlocks();
    p = std::malloc(bytes ? bytes : 1);
  }
  adviseHugePages(p, bytes);
  return p;
}
bool defaultRelease(void* p) {
  const size_t bytes = p ? usableSize(p) : 0;
  if (bytes < kSpareMin || bytes > kSpareMax) {
    std::free(p);
    return true;
  }
  std::lock_guard<std::mutex> lock(g_spareLock);
  if (g_keepNone > 0) {
    std::free(p);
    return true;
  }
  // An empty slot, else the oldest block's; then the oldest others while the total is over.
  auto oldest = [](bool emptyFirst) {
    int k = -1;
    for (int i = 0; i < kSpares; ++i) {
      if (!g_spares[i].p) {
        if (emptyFirst) return i;
        continue;
      }
      if (k < 0 || g_spares[i].stamp < g_spares[k].stamp) k = i;
    }
    return k;
  };
  const int slot = oldest(true);
  if (g_spares[slot].p) dropSpare(g_spares[slot]);
  while (g_spareBytes + bytes > kSpareTotal) dropSpare(g_spares[oldest(false)]);
  g_spares[slot] = {p, bytes, ++g_spareStamp};
  g_spareBytes += bytes;
  return true;
}
SolverMemory g_memory{defaultAllocate, defaultRelease};
// While one lives nothing given back is kept (memory is short: the reorganisation); the
// blocks kept before are handed back when it is made.
struct KeptBlocksOff {
  KeptBlocksOff() {
    {
      std::lock_guard<std::mutex> lock(g_spareLock);
      ++g_keepNone;
    }
    releaseKeptBlocks();
  }
  ~KeptBlocksOff() {
    std::lock_guard<std::mutex> lock(g_spareLock);
    --g_keepNone;
  }
  KeptBlocksOff(const KeptBlocksOff&) = delete;
  KeptBlocksOff& operator=(const KeptBlocksOff&) = delete;
};
void defaultReorganise(int64_t len, std::string_view type, int32_t& fail) {
  bool f = false;
  KeptBlocksOff off;  // memory is short: the kept blocks first, and none while it reorganises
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

void releaseKeptBlocks() {
  std::lock_guard<std::mutex> lock(g_spareLock);
  for (Spare& s : g_spares)
    if (s.p) dropSpare(s);
}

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
