// Unit table: symbolic unit names, numbers and file names (70 entries from word 165).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {
// Whole file name of a unit (MODE 0); blank when unknown.
std::string UNTNAM(int32_t unit, int32_t mode);
// List of all units titled with TITLE.
void UNTLIS(std::string_view title);
}  // namespace kovran
