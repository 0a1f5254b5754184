// The memory under the solver's own arrays and the reorganisation it asks for.
#include "Solver/Zelmar_PKesto/solver_memory.h"

#include <cstdlib>

#include "datamanagement/pool_growth.h"

namespace kovran {

namespace {
void* defaultAllocate(size_t bytes) { return std::malloc(bytes ? bytes : 1); }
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
