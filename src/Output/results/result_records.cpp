// Records of the result files in the four output modes (IKPFLG 1, 2, -1, -2).
#include "Output/results/result_records.h"

#include <cmath>

#include "datamanagement/phase_timers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "messages/result_stream.h"

namespace kovran {

std::string_view resultExtension(int32_t mode) {
  switch (mode) {
    case 1: return ".asc";
    case 2: return ".bin";
    case -1: return ".agz";
    case -2: return ".bgz";
    default: return "";
  }
}

// The whole part of log10(n + 0.9) truncates towards zero: for n = 0 it is 0, so the field
// keeps its blank before the value.
int32_t fieldWidth(int64_t n) { return 2 + int32_t(std::trunc(std::log10(double(n) + 0.9))); }

ResultRecords::ResultRecords(int32_t mode) : mode_(mode) {}

void ResultRecords::line(std::string_view asc, bool continues) {
  pending_ += asc;
  if (continues) return;
  if (rio::writeLine(kResultAscUnit, pending_) != 0) good_ = false;
  pending_.clear();
}

void ResultRecords::title(std::string_view asc, std::string_view stream) {
  OutputPartClock clock(outputPart::Writing);
  if (formatted()) line(asc, false);
  else STRTXT(int32_t(stream.size()), stream.data());
}

void ResultRecords::text(std::string_view text, int32_t n) {
  const size_t m = size_t(n < 0 ? -int64_t(n) : n);
  std::string t(text.substr(0, std::min(m, text.size())));
  t.resize(m, ' ');
  OutputPartClock clock(outputPart::Writing);
  if (formatted()) line(t, n < 0);
  else STRTXT(n, t.data());
}

void ResultRecords::ints(std::span<const int32_t> values, int32_t n, std::string_view asc) {
  OutputPartClock clock(outputPart::Writing);
  if (formatted()) line(asc, n < 0);
  else STRINT(values.data(), n);
}

void ResultRecords::reals(std::span<const double> values, int32_t n, std::string_view asc) {
  OutputPartClock clock(outputPart::Writing);
  if (formatted()) line(asc, n < 0);
  else STRREA(values.data(), n);
}

void ResultRecords::reals(const RealRows& rows) {
  if (formatted()) return;
  OutputPartClock clock(outputPart::Writing);
  const std::span<const double> v = rows.values();
  if (mode_ == 2 || mode_ == -2) {
    constexpr size_t kCall = size_t(1) << 20;
    for (size_t at = 0; at < v.size(); at += kCall) STRREA(v.data() + at, int32_t(std::min(kCall, v.size() - at)));
    return;
  }
  size_t at = 0;
  for (const int32_t n : rows.counts()) {
    STRREA(v.data() + at, n);
    at += size_t(std::max(n, 0));
  }
}

void ResultRecords::endMark() {
  OutputPartClock clock(outputPart::Writing);
  if (formatted()) line("ENDE", false);
  else STRTXT(3, "END");
}

}  // namespace kovran
