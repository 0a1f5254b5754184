// Integer lists of keyword cards.
//   RDZAHL  an integer at column POS of the current card image: an optional sign, then
//           digits up to the first other character or column 80; FOUND when a digit
//           was read, POS then the column after the last digit
#pragma once

#include <cstdint>

namespace kovran {

void RDZAHL(int32_t& pos, int32_t& value, bool& found);

}  // namespace kovran
