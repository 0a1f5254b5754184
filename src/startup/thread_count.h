// Thread count of the run.
//   THRANZ  limits the requested count (-c) to the available count (OMP_NUM_THREADS,
//           else the processor count; at least 1), sets the OpenMP thread count and
//           writes the reduction warning to the message unit
//   availableThreads  the available count as THRANZ reads it
// Start-up ends the run with status 17 when more than kMaxAvailableThreads are
// available (startThreads below).
//   boundOpenMpSpin  the OpenMP run time reads how long idle threads spin when it is
//           loaded, before main: a process whose environment chooses neither
//           OMP_WAIT_POLICY nor GOMP_SPINCOUNT starts itself again at once with
//           GOMP_SPINCOUNT=kBoundedSpinCount (idle threads then sleep after a few
//           microseconds instead of spinning for about a millisecond, which on a shared
//           machine takes the cores of the threads that compute)
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

constexpr int32_t kMaxAvailableThreads = 64;
inline constexpr const char* kBoundedSpinCount = "10000";

// Whether the environment's two waiting words leave the spin to the run time's default.
bool spinLeftToDefault(const char* waitPolicy, const char* spinCount);

// Called first in main: sets GOMP_SPINCOUNT and replaces the process by the same program
// with the same arguments when spinLeftToDefault; returns when nothing is to be done or
// the exec failed (the run goes on with the default).
void boundOpenMpSpin(char** argv);

// THREADS in: requested, out: in use; NAVAIL out: available.
void THRANZ(std::string_view machine, int32_t& threads, int32_t& navail, int32_t msgUnit);

// The available count; an OMP_NUM_THREADS value that cannot be read gives false and
// the text read in BAD.
bool availableThreads(int32_t& navail, std::string& bad);

// THRANZ, then the limit of 64 available threads (status 17 with one line in the
// message file), then every worker thread gets the floating-point mode.
void startThreads(std::string_view machine, int32_t& threads, int32_t& navail, int32_t msgUnit);

}  // namespace kovran
