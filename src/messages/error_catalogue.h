// General error catalogue.
//   FEHMLD  numbered report of general errors 1..174: head with the reporting
//           routine's name, the message lines, a star line, then the stop with
//           "ERROR MESSAGE --->" and the number (exit status 6). Returns instead for
//           the list messages 17, 18, 21, 71 (head and title once per run, one entry
//           line per call; the caller closes the list with number -1), for 86, and
//           for 87..89 when TEXT holds "Not enough memory"; 86..89 raise AbortFlag
//           (-1) and ISTOP before returning, and the after-call checks unwind.
//           Every variable part of a message is cut from fixed character ranges of
//           TEXT, which the caller has formatted.
// Output goes to the message file (msgLine).
#pragma once

#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <vector>

namespace kovran {

constexpr int kGeneralErrorCount = 174;

void FEHMLD(int32_t nr, std::string_view name, std::string_view text);

// FEHMLD for a number that stops (every number but the list entries 17, 18, 21, 71
// and the memory reports 86..89): never returns.
[[noreturn]] void errorStop(int32_t nr, std::string_view name, std::string_view text);

// Error 41 for a feature the job asks for that this build does not have: TEXT is
// FEATURE followed by " is not available in this build". ROUTINE is the routine that
// would do it. Stops.
[[noreturn]] void notInThisBuild(std::string_view routine, std::string_view feature);

// The features this build stops on: each stop names its entry, and the settings report
// lists them all (missingFeatures), so the list follows the stops.
enum class MissingFeature : int8_t {
  Trimming,
  Rezoning,
  TrimmingCard,
  RezoningCard,
};
// Error 41 for FEATURE from ROUTINE, with the feature's own text.
[[noreturn]] void notInThisBuild(std::string_view routine, MissingFeature feature);
// The texts of every entry, in the order of the enumeration.
std::span<const std::string_view> missingFeatures();

// The message lines of number nr for TEXT, without head and star line; for a list
// message the title lines followed by the entry line. Empty for 56 and unknown numbers.
std::vector<std::string> generalErrorLines(int32_t nr, std::string_view text);

// The 32-character stop text "ERROR MESSAGE --->" with nr in 10 columns.
std::string errorStopText(int32_t nr);

// Installs FEHMLD as data management's numbered-error service (start-up).
void installErrorCatalogue();

}  // namespace kovran
