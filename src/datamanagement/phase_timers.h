// Phase timers: CPU time of eleven phases summed over the run in CTIMES (block CPUTIME,
// part of the data-base image), reported in the debug file (unit 20).
//   PHZEIT(NAME, SLOT, MODE)  SLOT >= 1: MODE 0 start, 1 stop. Nested phases count only:
//                             the time from the outermost start to the outermost stop goes
//                             to the slot of that stop. SLOT < 1: MODE 0 clears the sums
//                             and the nesting, other MODE <= 1 the nesting; MODE 3 reports.
//   PHZBER(SUMS, ROWS, COL)   report of column COL of the ROWS x 2 sums
//   phaseWallReport()         the same phases by the wall clock, to the debug file
// The wall sums are kept by this process only (not in the data base): a continued run
// reports the wall time of its own process. Main thread only.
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

// Wall seconds of SLOT in this process; the wall clock since the process started.
double phaseWallSum(int32_t slot);
double processWallSeconds();
// Wall time base for tests: the steady clock since start-up while none is set.
void setPhaseWallClock(PhaseClock clock);
// Lines of the wall clock after the CPU report (no empty line, each line of the form the
// regression cases drop with the CPU report's):
//   " GESAMTDAUER DER PHASEN NACH DER WANDUHR  :" share of the process's wall time in %,
//   the phases' wall sum and the process's wall time (seconds), then one line per slot of
//   more than 0.01 s: its report label and its wall seconds. Nothing when the sum is 0.
void phaseWallReport();

// Parts of the result output by the wall clock of this process: the result files as a
// whole (Files), the section work in them (Sections: the output copy of the state, the
// derived element values, the rows of the items in file order and their extremes, the
// node vectors), the compressor (Compression: deflate of the members, processor seconds
// of the result writer's threads and of those that helped it, summed over the threads
// and added with addOutputPartSeconds, never inside Files), the writing of the records (Writing: the
// record calls, their formatting and the stream, less any compression inside them) and
// the waits for the result writer (Waiting, outside Files); what Files holds beyond
// sections and writing is the glue between them. Reported by phaseWallReport after the
// phases, one line each of the phases' form (the writing after the compression, the
// waiting last); nested clocks of one part count once. Main thread only.
namespace outputPart {
constexpr int32_t Files = 1, Sections = 2, Compression = 3, Writing = 4, Waiting = 5;
}
double outputPartSeconds(int32_t part);
void addOutputPartSeconds(int32_t part, double seconds);
class OutputPartClock {
 public:
  explicit OutputPartClock(int32_t part);
  ~OutputPartClock();
  OutputPartClock(const OutputPartClock&) = delete;
  OutputPartClock& operator=(const OutputPartClock&) = delete;

 private:
  int32_t part_;
  double start_;
};

}  // namespace kovran
