// Stored list texts of rezoning and trimming: a set name and, in parentheses, "ALL",
// a number list or the name of a projected line.
//   GETLIS  the members named by TEXT: KIND "KNOTEN..." nodes, "ELEMENTE..." elements,
//           "...LOCAL..." numbers local to the set; SET the set (deformable bodies,
//           tools, projected lines searched in turn); BYLINE 1 when a projected line
//           chose the elements (PROJECTION: direction and distance limit)
//   LISINT  the number list TEXT(FIRST..LAST): numbers, one leading range "a TO b [BY
//           c]" with "EX" numbers behind it; works on the card image
//   SKPSEP  POS over blanks and commas of TEXT(1..N); false when it passes N
//   PRJSEL  elements of the deformable set SET whose centres lie inside the projected
//           line LINE as seen along the projection direction
// Faults are errors 95 to 104 of the error catalogue (stop); a list that would not fit
// LIST is error 100.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kovran {

void GETLIS(std::string_view text, std::string_view kind, std::span<int32_t> list, int32_t& count, int32_t& set,
            const double projection[4], int32_t& byLine);
void LISINT(std::string_view text, int32_t first, int32_t last, std::span<int32_t> list, int32_t& count);
bool SKPSEP(std::string_view text, int32_t n, int32_t& pos);
void PRJSEL(int32_t set, int32_t line, const double projection[4], std::span<int32_t> list, int32_t& count);

}  // namespace kovran
