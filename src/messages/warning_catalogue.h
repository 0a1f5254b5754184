// Warning catalogue.
//   WRNMLD  numbered warnings and notes 1..27: a head (" MELDUNG AUS DER SUBROUTINE " or
//           " WARNUNG AUS DER SUBROUTINE " and the name, after an empty line) or none,
//           then the lines of the number, to the message file; 21..25 also to the
//           listing (unit 96), after which the message file is flushed. An unknown
//           number writes the warning head and a "WARNING NUMBER ... NOT DEFINED" line.
//           Always returns. Variable parts are cut from fixed ranges of TEXT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

void WRNMLD(int32_t nr, std::string_view name, std::string_view text);

enum class WarningHead { None, Note, Warning };

struct WarningMessage {
  WarningHead head = WarningHead::Warning;
  std::vector<std::string> lines;
  bool toListing = false;  // 21..25
};

// The head kind and lines of number nr for TEXT; unknown numbers give the
// "NOT DEFINED" line under a warning head.
WarningMessage warningMessage(int32_t nr, std::string_view text);

}  // namespace kovran
