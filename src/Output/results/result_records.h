// Records of the result files in the four output modes (IKPFLG 1, 2, -1, -2).
//
// Mode 1 writes formatted lines on unit IKPFO1 (13); the stream modes write through the
// result stream (STRTXT / STRINT / STRREA). Every record carries both forms: the
// stream values with their count, and the mode-1 text of the record, which the caller
// formats with its edit descriptors. A negative stream count continues the line: in
// mode 1 the record's text is then kept and joined to the next record's text.
//
//   ResultRecords  the writer of the one result file open at a time
//   resultExtension  ".asc", ".bin", ".agz" or ".bgz" of a mode ("" for other modes)
//   fieldWidth     2 + whole part of log10(n + 0.9): the I width of mode-1 formats
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datamanagement/phase_timers.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

std::string_view resultExtension(int32_t mode);
int32_t fieldWidth(int64_t n);

// Rows of reals of one section in file order, gathered before they are written: row i has
// count(i) values, all of them one after the other in values().
class RealRows {
 public:
  void clear() {
    values_.clear();
    counts_.clear();
  }
  // The next row of N values, zero; valid until the next add.
  double* add(int32_t n) {
    counts_.push_back(n);
    values_.resize(values_.size() + size_t(std::max(n, 0)), 0.0);
    return values_.data() + (values_.size() - size_t(std::max(n, 0)));
  }
  size_t rows() const { return counts_.size(); }
  int32_t count(size_t i) const { return counts_[i]; }
  std::span<const double> values() const { return values_; }
  std::span<const int32_t> counts() const { return counts_; }

 private:
  std::vector<double> values_;
  std::vector<int32_t> counts_;
};

class ResultRecords {
 public:
  explicit ResultRecords(int32_t mode);
  bool formatted() const { return mode_ == 1; }
  int32_t mode() const { return mode_; }

  // Section title: ASC in mode 1, STREAM in the stream modes.
  void title(std::string_view asc, std::string_view stream);
  // Text record of the first |N| characters of TEXT (blank padded); mode 1 writes TEXT.
  void text(std::string_view text, int32_t n);
  // Text record of TEXT up to its last non-blank character.
  void text(std::string_view text) { this->text(text, int32_t(textPart(text).size())); }
  void ints(std::span<const int32_t> values, int32_t n, std::string_view asc);
  void reals(std::span<const double> values, int32_t n, std::string_view asc);
  // The rows as the stream forms write them, one record a row (the binary forms in one
  // call: their records carry no marks between them); nothing in mode 1.
  void reals(const RealRows& rows);
  // The rows in every mode: mode 1 one record a row with the text FORMAT(i, row, text)
  // gives (a long row ends lines of its own with breakLine).
  template <class Format>
  void reals(const RealRows& rows, Format&& format) {
    if (!formatted()) {
      reals(rows);
      return;
    }
    OutputPartClock clock(outputPart::Writing);
    std::string asc;
    size_t at = 0;
    for (size_t i = 0; i < rows.rows(); ++i) {
      const int32_t n = rows.count(i);
      const std::span<const double> row = rows.values().subspan(at, size_t(std::max(n, 0)));
      at += row.size();
      asc.clear();
      format(i, row, asc);
      reals(row, n, asc);
    }
  }
  // Mode 1: before value C (1-based) of a row written PER values a line, the text so far
  // is a line of its own.
  void breakLine(std::string& asc, int32_t c, int32_t per) {
    if (c > 1 && (c - 1) % per == 0) {
      reals({}, 0, asc);
      asc.clear();
    }
  }
  // End mark: "ENDE" in mode 1, "END" otherwise.
  void endMark();
  // False once a mode-1 line could not be written.
  bool good() const { return good_; }

 private:
  void line(std::string_view asc, bool continues);
  int32_t mode_;
  bool good_ = true;
  std::string pending_;
};

}  // namespace kovran
