// Listing lines of the job input: every line begins with one blank column; a section
// head is two empty lines, the head, a line of as many "-" and one empty line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/record_io.h"

namespace kovran::listing {

inline void line(int32_t unit, std::string_view text) { rio::writeLine(unit, std::string(" ").append(text)); }
inline void empty(int32_t unit) { rio::writeLine(unit, ""); }
inline void head(int32_t unit, std::string_view text) {
  empty(unit);
  empty(unit);
  line(unit, text);
  line(unit, std::string(text.size(), '-'));
  empty(unit);
}

}  // namespace kovran::listing
