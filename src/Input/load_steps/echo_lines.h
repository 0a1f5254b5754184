// Echo lines of the load-step readers: label from column 2, a colon in column 58, the
// value right-aligned in 13 columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "messages/card_reader.h"

namespace kovran::load_steps {

// TEXT continued at column COL (Tn), padded with blanks.
inline std::string at(std::string_view text, size_t col) {
  std::string s(text);
  if (s.size() < col - 1) s.resize(col - 1, ' ');
  return s;
}
inline std::string realLine(std::string_view label, double v) { return at(label, 58) + ": " + fmt::PE(v, 13, 6); }
inline std::string intLine(std::string_view label, int64_t v) { return at(label, 58) + ": " + fmt::I(v, 13); }
// ": ", 5X, I8
inline std::string countLine(std::string_view label, int64_t v) {
  return at(label, 58) + ":      " + fmt::I(v, 8);
}
// A real in exponent form, 13 columns, 6 decimals (1PE13.6).
inline std::string pe(double v) { return fmt::PE(v, 13, 6); }
inline void echo(int32_t unit, std::string_view line) { rio::writeLine(unit, line); }
inline void echoEmpty(int32_t unit, int n = 1) {
  for (int i = 0; i < n; ++i) rio::writeLine(unit, "");
}
// Default call of a keyword reader: integer fields 1..INTS and real fields 1..REALS of
// the card reader count as not given, so every field takes its default.
inline void clearGiven(int ints, int reals) {
  InputCardState& st = cardState();
  for (int i = 1; i <= ints; ++i) st.intGiven[i] = false;
  for (int i = 1; i <= reals; ++i) st.realGiven[i] = false;
}

}  // namespace kovran::load_steps
