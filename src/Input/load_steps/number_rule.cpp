// ZAHTST: is a card text written as a number or is it a name?
#include <string_view>

#include "Input/load_steps/load_step_readers.h"

namespace kovran {

void ZAHTST(std::string_view text, int32_t& flag) {
  const size_t last = text.find_last_not_of(' ');
  flag = 1;
  if (last == std::string_view::npos) return;  // an empty text is a name
  int digits = 0, points = 0, plus = 0, minus = 0, exponents = 0;
  bool signAfterFirst = false;
  for (size_t i = 0; i <= last; ++i) {
    const char c = text[i];
    if (c == ' ') {
      flag = 0;
      return;
    }
    if (c == ',') break;
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      if (++points > 1 || exponents > 0) return;
    } else if (c == '+' || c == '-') {
      if (++(c == '+' ? plus : minus) > 2) return;
      if (i > 0) signAfterFirst = true;
    } else if (c == 'E' || c == 'e') {
      if (++exponents > 1 || plus > 1 || minus > 1 || signAfterFirst) return;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      return;
    } else if (std::string_view("~!#$%^&*_=|;?`").find(c) != std::string_view::npos) {
      return;
    }
  }
  if (digits > 0 && (exponents > 0 || (plus <= 1 && minus <= 1))) flag = 0;
}

}  // namespace kovran
