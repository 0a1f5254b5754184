// Input error catalogue.
//   EINFEH  numbered report of errors in the input (job, geometry, material and
//           load-step files), 1..251: head, message lines, the card reader's context
//           (current card, line, file, unit), star line, then the stop with
//           "ERROR NUMBER --->" and the number (exit status 6). Never returns.
//   inputWarning  number 3, the one warning of the catalogue: the same report with a
//           warning head and no stop.
// Every variable part of a message is cut from fixed character ranges of TEXT, which
// the caller has formatted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

constexpr int kInputErrorCount = 256;

[[noreturn]] void EINFEH(int32_t nr, std::string_view name, std::string_view text);
void inputWarning(std::string_view name, std::string_view text);

// The message lines of number nr for TEXT (no head, context or star line); empty for
// number 188 and for unknown numbers.
std::vector<std::string> inputErrorLines(int32_t nr, std::string_view text);

}  // namespace kovran
