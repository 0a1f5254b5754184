// The main program and its run phases: start-up, MAIN, INPUT, DRIVER, QUIT.
#pragma once

#include <cstdint>

#include "startup/command_line.h"

namespace kovran {

// Runs the whole program; the process ends inside (stop routine or early exit).
[[noreturn]] int mainProgram(int argc, char** argv);

// The run on allocated pools: start-up, MAIN, INPUT, DRIVER and QUIT; ends in the stop
// routine.
[[noreturn]] void runPhases(RunNames& names, RunOptions& options);

// Pool lengths in words for CMALOC in the order L, I, R, T: the defaults, replaced
// by an option value above 2,000 / 4,000 / 8,000 (real values, twice in words) /
// 6,000; MIN is the option value (twice for the real pool).
struct PoolLengths {
  int64_t size[4];
  int64_t min[4];
};
PoolLengths poolLengths(const RunOptions& options);

}  // namespace kovran
