// Routine trace and the per-routine CPU-time table.
//
//   TRCINI  options to their start values, empty trace stack
//   DMSTRC  a routine's entry (its name) or exit ("QUIT"): trace stack, START/END lines
//           (DEBUG odd, depth <= LEVEL), time table (DEBUG > 1), watched-routine timer
//           (TIME > 0). Does nothing inside a parallel region.
//   TRCPRT  "INIT" empties the stack, "PRINT" writes the sequence of called programs
//   TRCSEL  print-trace selection patterns (NAME, NAME*, *TEXT*, *NAME)
//   TRCTIM  watched-routine timer and storage statistics
//   RTMINI / VERFOL / VERAUS  the time table ("ZEITAUSWERTUNG") and its report
//
// Main thread only. The stack and the tables are not part of the data-base image.
// TraceScope is the scope guard for a routine's entry and exit.
#pragma once
#include <cstdint>
#include <exception>
#include <string_view>

#include "datamanagement/dms_area.h"

namespace kovran {

void TRCINI(word_t msgUnit);
void DMSTRC(std::string_view name);
void TRCPRT(std::string_view mode);
void TRCSEL(std::string_view name, word_t& flag);
void TRCTIM(std::string_view name);

void RTMINI(word_t unit, word_t enable);
void VERFOL(std::string_view name, word_t mode);
// Time evaluation report of the CPU-time table; nothing while it is disabled.
void VERAUS();

// Current depth of the trace stack (0 when empty).
int traceDepth();

// DMSTRC(name) on construction, DMSTRC("QUIT") on destruction.
class TraceScope {
 public:
  explicit TraceScope(std::string_view name) : pending_(std::uncaught_exceptions()) {
    DMSTRC(name);
  }
  // Skipped while a stop unwinds the stack (the stop hook of the tests throws).
  ~TraceScope() {
    if (std::uncaught_exceptions() == pending_) DMSTRC("QUIT");
  }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  int pending_;
};

}  // namespace kovran
