// How a run unwinds and ends.
//   TRCBCK  after-call check: false while no error is pending; otherwise one line of
//           the trace back in the message file and true (the caller returns at once)
//   FLDBEL  field occupancy report of the four pools
//   PRGEND  the stop routine: normal end for a text with "Goodbye", else error stop
//           (status 6). Only the first caller (any thread) stops the run: a call from
//           the stopping thread while it stops (a close that fails at the normal end)
//           goes on as an error stop; another thread waits until the stop has reached
//           its final exit and then ends the same way. The process ends through one
//           replaceable hook.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

bool TRCBCK(std::string_view name);
void FLDBEL(int32_t mode);
[[noreturn]] void PRGEND(std::string_view text);

// Writes one line to the message file (unit MSGDEV, 7) and flushes it; to standard
// error while the message file is not open or cannot be written.
void msgLine(std::string_view line);

// The increment loop has written an end record of LINES lines to the progress file: an
// error stop after it replaces that record with its own.
void noteProgressEnd(int lines);

// Who writes the run's end texts: the orderly end of the increment loop or the at-once
// end of a second termination signal, whichever comes first (the other leaves them).
// claimOrderlyEnd is false only when the at-once end has them; claimAtOnceEnd is true
// only when nobody has them yet.
bool claimOrderlyEnd();
bool claimAtOnceEnd();

// A file written under a temporary name until it is complete: an error stop removes it.
// An empty name clears the note.
void setPartFile(std::string_view file);

// The final exit. The default flushes the C streams and ends the process; tests
// install a hook that throws instead, and reset the first-caller guard.
using StopHook = void (*)(int status);
StopHook setStopHook(StopHook hook);
[[noreturn]] void endProcess(int status);
void resetStopGuard();

// Steps of the stop that belong to the layers above, installed when those start: the
// solver's release of its thread tables (by KOMINI when it allocates them) and the
// closing of the standard units at the normal end (by UNTDEF). Not installed: skipped.
using StopStepFn = void (*)();
void setSolverRelease(StopStepFn fn);
void setUnitsEnd(StopStepFn fn);
// The removal of the run's work files at an error stop (by UNTDEF).
void setErrorUnitsEnd(StopStepFn fn);

// The result files handed to the writer thread, written whole before the run ends (by
// the result output when it starts): at the normal end (a failed write goes on as an
// error stop), at an error stop (before its texts) and at the at-once end.
enum class StopKind { Normal, Error, AtOnce };
using ResultDrainFn = void (*)(StopKind how);
ResultDrainFn setResultDrain(ResultDrainFn fn);

// Ends the run at once from any thread (a second termination signal): a stop under way
// goes first; else LASTWORDS writes the end texts (skipped when the progress file has
// its end record already), the open units are flushed and the process ends with STATUS.
[[noreturn]] void stopAtOnce(int status, StopStepFn lastWords);

}  // namespace kovran
