// The evaluation table of a report and the list routines its writers share.
//   ReportTable  three lists of at most 100 named values: reals, integers and texts (names
//                of 40 characters, blank-padded; texts cut to 128). An entry beyond 100 is
//                left out and counted in dropped()
//   UVRSPL  a user variable line: its first word is the name, the rest (or the text in
//           double quotes) the value, both cut or padded to 40
//   NAMSUC  the first entry 1..COUNT whose name equals KEY (both as 40 blank-padded
//           characters); 0 for none
//   TXTSUC  the first text whose first 40 characters, upper-cased (a-z only), contain KEY
//           without its trailing blanks; 0 for none
//   LSTSUC  the value of the first entry named KEY; 0.0 for none
//   ANFPOS  the position (from 1) of the first character above code 32; N + 1 for none,
//           1 for an empty text
// No state; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

inline constexpr int32_t kReportEntries = 100;
inline constexpr size_t kReportNameLength = 40;
inline constexpr size_t kReportTextLength = 128;

// NAME cut or blank-padded to 40 characters.
std::string reportName(std::string_view name);

template <class T>
struct ReportList {
  std::vector<std::string> names;  // 40 characters each
  std::vector<T> values;
  int32_t dropped = 0;
  int32_t count() const { return int32_t(names.size()); }
  void add(std::string_view name, T value);
};

struct ReportTable {
  ReportList<double> reals;
  ReportList<int32_t> ints;
  ReportList<std::string> texts;
  int32_t dropped() const { return reals.dropped + ints.dropped + texts.dropped; }
};

void UVRSPL(std::string_view line, std::string& name, std::string& value);
int32_t NAMSUC(const std::vector<std::string>& names, int32_t count, std::string_view key);
int32_t TXTSUC(const std::vector<std::string>& texts, int32_t count, std::string_view key);
double LSTSUC(const std::vector<std::string>& names, const std::vector<double>& values, int32_t count,
              std::string_view key);
int32_t ANFPOS(std::string_view text);

// TEXT from its first to its last character above code 32.
std::string cutText(std::string_view text);
// TEXT without its trailing characters of code 32 or less.
std::string rightTrimmed(std::string_view text);

}  // namespace kovran
