// Listing lines of the job input: every line begins with one blank column; a section
// head is two empty lines, the head, a line of as many "-" and one empty line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/text_helpers.h"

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

// LABEL from column 2, ": " in column 58, five blanks and V in eight columns.
inline std::string countText(std::string_view label, int64_t v) {
  std::string s = std::string(" ").append(label);
  if (s.size() < 57) s.resize(57, ' ');
  return s + ":      " + fmt::I(v, 8);
}
inline void count(int32_t unit, std::string_view label, int64_t v) { rio::writeLine(unit, countText(label, v)); }
// LABEL, ": " in column 58, A and B in six columns each separated by "/".
inline void pair(int32_t unit, std::string_view label, int64_t a, int64_t b) {
  std::string s = std::string(" ").append(label);
  if (s.size() < 57) s.resize(57, ' ');
  rio::writeLine(unit, s + ": " + fmt::I(a, 6) + "/" + fmt::I(b, 6));
}

}  // namespace kovran::listing
