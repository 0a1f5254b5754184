// Command line of the solver.
//   KOMZEI  reads the option pairs into the names and RunOptions, fills the defaults
//           (job name from the working directory, material directory from the
//           environment) and carries out -h, -del, -rem and -zip, which end the run
//   ARGLES  fetches up to 30 arguments and reads the -c thread count
//   SZWERT  reads one pool size (plain integer or with the suffixes G, M, T)
//   HILFE   the help text on standard output
// Early ends: status 0 (-h, -del, -rem, -zip, no job), 20 (unreadable size or -c).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

// Command-line settings of start-up; the field order is the record's order.
struct RunOptions {
  int32_t SizeL = 1000;       // logical pool, words
  int32_t SizeI = 1000;       // integer pool, words
  int32_t SizeR = 1000;       // real pool: real values from -szr, words after allocation
  int32_t SizeT = 1000;       // temporary pool, words
  int32_t Threads = 1;        // requested threads; <= 0 asks for the version line
  int32_t VectorRegs = 128;   // vector registers of the machine
  int32_t ZipLevel = 0;       // compression level at the end, 0..3
  int32_t DebugLevel = 0;     // data-management debug level, >= 0
  int32_t TraceLevel = 10;    // deepest level of the routine trace, >= 1
  int32_t TraceBlocks = -1;   // variable-store block trace
  int32_t TraceVars = 0;      // variable-store variable trace
};

// The five texts of the command line, without trailing blanks (at most 4,096
// characters each; the machine name at most 8).
struct RunNames {
  std::string machine;
  std::string job;
  std::string out;
  std::string restart;
  std::string matdir;
};

constexpr int kArgCount = 30;
constexpr size_t kNameLength = 4096;
using ArgTable = std::array<std::string, kArgCount>;  // entries without trailing blanks

// Fills TABLE from argv (arguments beyond the 30th ignored, longer ones cut), sets
// MACHINE to "LINUX", COUNT to the -c value (1 without -c) and VREGS to 128.
// A -c value that does not begin with a digit or a blank, or does not fit, ends the
// run with status 20 and a one-line message on standard error.
void ARGLES(int argc, char** argv, ArgTable& table, std::string& machine, int32_t& count,
            int32_t& vregs);

// Reads the whole command line; returns normally or ends the process (see above).
void KOMZEI(int argc, char** argv, RunNames& names, RunOptions& options);

// Reads one size value into the field selected by LETTER ('l', 'i', 'r', 't'),
// rounded down to a multiple of 1,000. Unreadable: the explanation on standard output
// and status 20.
void SZWERT(RunOptions& options, std::string_view value, char letter);

// Parses a size value as SZWERT does; false when it is unreadable (including any value
// beyond 2,147,483,647). No output, no stop.
bool parseSize(std::string_view value, int64_t& result);

// The help text on standard output.
void HILFE(std::string_view machine);
// The help text as one string (lines joined with '\n', each line ended).
std::string helpText();

// List-directed reads of a text value (leading blanks skipped, the item ends at a
// blank, comma or slash); false when the text cannot be read.
bool readListInteger(std::string_view text, int64_t& value);
bool readListReal(std::string_view text, double& value);

}  // namespace kovran
