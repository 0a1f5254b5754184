// The memory under the solver's own arrays (SMEM, VMEM, contact work arrays,
// thread tables). Allocation never throws: a failure is a null pointer, which the
// callers turn into their numbered reports. Tests install a counting allocator to
// reach every out-of-memory path; release answers false when the memory could not
// be given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovran {

struct SolverMemory {
  void* (*allocate)(size_t bytes) = nullptr;
  bool (*release)(void* p) = nullptr;
};
// Installs m (nullptr members: malloc / free) and returns the previous one.
SolverMemory setSolverMemory(const SolverMemory& m);
void* solverAllocate(size_t bytes);
// The default memory keeps given-back blocks of 64 kB to 32 MB (at most 8, 96 MB) for the
// next request of about their size; this hands them back to the system.
void releaseKeptBlocks();
bool solverRelease(void* p);  // p may be null

// The memory reorganisation of data management (SPREOC): writes the pools and the
// solver arrays out, re-allocates the pools by their use, reads everything back and
// probes LEN values of TYPE ("I", "R", "L"); fail := 0 when they can be had, else 1.
// Tests install their own; nullptr brings back SPREOC.
using ReorganiseFn = void (*)(int64_t len, std::string_view type, int32_t& fail);
ReorganiseFn setMemoryReorganisation(ReorganiseFn fn);
void reorganiseMemory(int64_t len, std::string_view type, int32_t& fail);

}  // namespace kovran
