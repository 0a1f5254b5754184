// Integer list texts of keyword cards, read from the card image of the card reader
// (columns 1..80; a position of 81 lies past the card).
//   RDINTL  expands a list ("1 TO 100 BY 3 EX 7 TO 13 50", "ALL", "VAR") into LIST;
//           ALL true (and no entries) for "everything"; input errors 57..63
//   INTLST  set name at or after POS, ended by "(" (KIND 1), a blank (2) or the last
//           "_" (3); its set number in the category; input errors 55, 56
//   RDZAHL  signed integer at POS;  SKPKAR  passes blanks and commas
// Every input error stops the run; a list is never handed back half filled.
#pragma once

#include <cstdint>
#include <span>

namespace kovran {

void RDINTL(int32_t& pos, std::span<int32_t> list, int32_t capacity, int32_t& count, bool& all);
void INTLST(int32_t& pos, int32_t& set, int32_t category, int32_t kind);
void RDZAHL(int32_t& pos, int32_t& value, bool& found);
bool SKPKAR(int32_t& pos);

}  // namespace kovran
