// The evaluation table of a report and its list routines.
#include "Output/evaluation/report_table.h"

#include <algorithm>
#include <type_traits>

namespace kovran {

namespace {

bool above32(char c) { return static_cast<unsigned char>(c) > 32; }

std::string padded(std::string_view s, size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

}  // namespace

std::string reportName(std::string_view name) { return padded(name, kReportNameLength); }

template <class T>
void ReportList<T>::add(std::string_view name, T value) {
  if (count() >= kReportEntries) {
    ++dropped;
    return;
  }
  names.push_back(reportName(name));
  if constexpr (std::is_same_v<T, std::string>)
    values.push_back(value.substr(0, kReportTextLength));
  else
    values.push_back(value);
}

template struct ReportList<double>;
template struct ReportList<int32_t>;
template struct ReportList<std::string>;

void UVRSPL(std::string_view line, std::string& name, std::string& value) {
  const size_t e = line.find_last_not_of(' ') == std::string_view::npos ? 0 : line.find_last_not_of(' ') + 1;
  size_t a = 0;
  while (a < e && line[a] == ' ') ++a;
  size_t b = a;
  while (b < e && line[b] != ' ') ++b;
  name = padded(line.substr(a, b - a), kReportNameLength);
  size_t c = b;
  while (c < e && line[c] == ' ') ++c;
  std::string_view v;
  if (c < e && line[c] == '"') {
    const size_t q = line.find('"', c + 1);
    v = line.substr(c + 1, (q == std::string_view::npos || q > e ? e : q) - (c + 1));
  } else {
    v = line.substr(c, e - c);
  }
  value = padded(v, kReportNameLength);
}

int32_t NAMSUC(const std::vector<std::string>& names, int32_t count, std::string_view key) {
  const std::string k = reportName(key);
  const int32_t n = std::min<int32_t>(count, int32_t(names.size()));
  for (int32_t i = 1; i <= n; ++i)
    if (reportName(names[size_t(i - 1)]) == k) return i;
  return 0;
}

int32_t TXTSUC(const std::vector<std::string>& texts, int32_t count, std::string_view key) {
  const std::string k = rightTrimmed(key);
  const int32_t n = std::min<int32_t>(count, int32_t(texts.size()));
  for (int32_t i = 1; i <= n; ++i) {
    std::string t = rightTrimmed(std::string_view(texts[size_t(i - 1)]).substr(0, kReportNameLength));
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (t.find(k) != std::string::npos) return i;
  }
  return 0;
}

double LSTSUC(const std::vector<std::string>& names, const std::vector<double>& values, int32_t count,
              std::string_view key) {
  const int32_t i = NAMSUC(names, std::min<int32_t>(count, int32_t(values.size())), key);
  return i > 0 ? values[size_t(i - 1)] : 0.0;
}

int32_t ANFPOS(std::string_view text) {
  if (text.empty()) return 1;
  for (size_t i = 0; i < text.size(); ++i)
    if (above32(text[i])) return int32_t(i + 1);
  return int32_t(text.size() + 1);
}

std::string cutText(std::string_view text) {
  size_t a = 0, e = text.size();
  while (a < e && !above32(text[a])) ++a;
  while (e > a && !above32(text[e - 1])) --e;
  return std::string(text.substr(a, e - a));
}

std::string rightTrimmed(std::string_view text) {
  size_t e = text.size();
  while (e > 0 && !above32(text[e - 1])) --e;
  return std::string(text.substr(0, e));
}

}  // namespace kovran
