// Shared parts of the tool control readers (keyword 6): what one card passes from its
// first section to the checks after the third, and the listing helpers of its lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Model/tools/tool_tables.h"

namespace kovran::load_steps {

struct ToolCardState {
  std::array<int32_t, tools::kMaxTools + 1> previousKind{};  // BSTAR before the card
  std::array<bool, tools::kMaxTools + 1> totalGiven{};       // a kind card with IVAL 1
  bool holderModel = false;                                  // a group read WERKNH
};

// LINE continued at column COL: padded, or overwritten from COL on as a tab does.
inline std::string& put(std::string& line, size_t col, std::string_view text) {
  if (line.size() < col - 1) line.resize(col - 1, ' ');
  line.replace(col - 1, std::min(text.size(), line.size() - (col - 1)), text);
  return line;
}
// The set name of rigid body K (24 characters) and the same up to its first blank.
std::string toolName(int32_t k);
std::string shortName(std::string_view name);
// Three reals, each 1PE13.6 and a blank.
std::string threeValues(double a, double b, double c);
// The rigid body named by the first word of the next card ("A78   ").
int32_t readToolCard();

}  // namespace kovran::load_steps
