// Shared pieces of the fuzz targets: the input as a unit file, the message file on a
// sink, and stops of the program caught (tests/support's stop capture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "datamanagement/record_io.h"
#include "support/stop_capture.h"

namespace kovran::fuzz {

// Writes the bytes to this process's own input file and opens it read-only on UNIT
// (old, sequential, of the given form). False when the file cannot be made.
bool openInput(int unit, const uint8_t* data, size_t size, rio::Form form = rio::Form::Formatted);

// Writes TEXT as the whole file PATH; false when it cannot be written.
bool writeFile(const std::string& path, std::string_view text);

// The message file (unit 7) on /dev/null and standard output quiet, once per process.
void quietOutput();

// The message file (unit 7) on /dev/null and the listing (unit 96) on LISTING, a file of
// the target's own (one file is never open on two units); a failed open is a finding.
void quietUnits(const std::string& listing);

// This process's own run directory $TMPDIR/kovran_fuzz_<TAG>_<pid> with the sub-folders
// SUBDIRS, made at the first call and removed at exit.
const std::string& runDirectory(const char* tag, std::initializer_list<const char*> subdirs);

// Releases every allocated pool and solver array, so that the next input starts the data
// base and the equation system afresh.
void releasePools();

// A whole run in this process as in a fresh one: files closed, pools and solver arrays
// released, the layer's services installed, the run state, the area, the exit status and
// the stop flag reset.
void freshRun();

// Files closed, pools released, then a fresh data base with its array blocks whose job,
// output and restart names are JOB, on pools of WORDS words each with the data fields.
void freshDataBase(const std::string& job, int64_t words);

// Ends the process through a trap: a finding of the target (libFuzzer saves the input).
[[noreturn]] void finding(const char* what);

}  // namespace kovran::fuzz
