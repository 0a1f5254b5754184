// Phase timers: CPU time of eleven phases summed over the run in CTIMES (block CPUTIME,
// part of the data-base image), reported in the debug file (unit 20).
//   PHZEIT(NAME, SLOT, MODE)  SLOT >= 1: MODE 0 start, 1 stop. Nested phases count only:
//                             the time from the outermost start to the outermost stop goes
//                             to the slot of that stop. SLOT < 1: MODE 0 clears the sums
//                             and the nesting, other MODE <= 1 the nesting; MODE 3 reports.
//   PHZBER(SUMS, ROWS, COL)   report of column COL of the ROWS x 2 sums
// Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

namespace kovran {

// Slot numbers (values of IASSEM ... ITRIMM of block CPUTIME).
namespace phase {
constexpr int32_t Assembly = 1, Solution = 2, Recovery = 3, Contact = 4, Rezoning = 5,
                  BlankHolder = 6, DrawBead = 7, ResultOutput = 8, RestartInput = 9,
                  RestartOutput = 10, Trimming = 11;
}

void PHZEIT(std::string_view name, int32_t slot, int32_t mode);
void PHZBER(int64_t sumsWord, int32_t rows, int32_t column);

// Sum of SLOT in column COL (1 or 2) of CTIMES.
double phaseSum(int32_t slot, int32_t column);
// Time base for tests: CPUSEK while none is set.
using PhaseClock = double (*)();
void setPhaseClock(PhaseClock clock);

}  // namespace kovran
