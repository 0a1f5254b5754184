// Shared pieces of the fuzz targets: the input as a unit file, the message file on a
// sink, and stops of the program caught (tests/support's stop capture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "datamanagement/record_io.h"
#include "support/stop_capture.h"

namespace kovran::fuzz {

// Writes the bytes to this process's own input file and opens it read-only on UNIT
// (old, sequential, of the given form). False when the file cannot be made.
bool openInput(int unit, const uint8_t* data, size_t size, rio::Form form = rio::Form::Formatted);

// The message file (unit 7) on /dev/null and standard output quiet, once per process.
void quietOutput();

// Ends the process through a trap: a finding of the target (libFuzzer saves the input).
[[noreturn]] void finding(const char* what);

}  // namespace kovran::fuzz
