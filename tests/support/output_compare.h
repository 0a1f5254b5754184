// Test support: compares a run's text output with its blessed copy.
//   Lines are compared one by one and the line counts must be equal. Each line is cut
//   into text, integers and reals: text and integers compare exactly, a real within
//   absTol + relTol * (largest |real| of its block in the blessed text), where a block is
//   a run of non-blank lines. The blanks in front of a real belong to its field and are
//   not compared. Before that every match of a mask pattern (or only its first group,
//   where the pattern has one) is replaced by "<masked>" on both sides, and the lines a
//   drop pattern finds are left out on both sides (lines that differ with the thread count).
//   The integers of a line a size pattern finds (in the blessed text) compare within sizeTol
//   of the blessed value: memory sizes may move a little, a regression fails. A NaN or Inf in either text is a difference of its own.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace kovran::test {

struct CompareSettings {
  double absTol = 0;
  double relTol = 0;
  std::vector<std::regex> masks;
  std::vector<std::regex> spanMasks;  // masks whose pattern holds "\n": on the whole text, first
  std::vector<std::regex> drops;  // lines these find are left out on both sides
  std::vector<std::regex> sizes;  // lines of memory sizes: their integers within sizeTol
  double sizeTol = 0.05;          // relative to the blessed integer
  size_t maxReports = 5;  // differences described before the rest are only counted
};

struct CompareResult {
  size_t differences = 0;          // lines (and counts) that differ
  std::vector<std::string> report;  // the first differences, "line N: ..." each
  bool equal() const { return differences == 0; }
  std::string text() const;         // the report as lines, with the count of the rest
};

CompareResult compareText(const std::string& blessed, const std::string& actual,
                          const CompareSettings& s);

// The text with every match of SPANMASKS replaced across lines, then every mask match
// line by line.
std::string maskText(const std::string& text, const std::vector<std::regex>& masks,
                     const std::vector<std::regex>& spanMasks = {});

// True when the line holds a NaN or an Inf as a word of its own ("t.inf" is no Inf).
bool hasNonFinite(const std::string& line);

}  // namespace kovran::test
