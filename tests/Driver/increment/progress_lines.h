// Test support of the increment tests: the end lines of a progress file.
#pragma once

#include <cctype>
#include <string>

namespace kovran {

// A progress file without its increment lines (I3, I8, ...: one per increment, written
// by the increment sums): what is left are the end lines.
inline std::string endLines(const std::string& progress) {
  std::string kept;
  size_t from = 0;
  while (from < progress.size()) {
    const size_t nl = progress.find('\n', from);
    const std::string line = progress.substr(from, nl == std::string::npos ? std::string::npos : nl - from + 1);
    const bool increment = line.size() > 11 && line[0] == ' ' && std::isdigit(static_cast<unsigned char>(line[2])) &&
                           std::isdigit(static_cast<unsigned char>(line[10]));
    if (!increment) kept += line;
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return kept;
}

}  // namespace kovran
