// Least body until its subsystem is built.
#include "Input/job/integer_lists.h"

#include "messages/card_reader.h"

namespace kovran {

void RDZAHL(int32_t& pos, int32_t& value, bool& found) {
  const auto card = cardState().card();
  value = 0;
  found = false;
  int32_t sign = 1;
  if (pos >= 1 && pos <= 80 && (card[size_t(pos - 1)] == '-' || card[size_t(pos - 1)] == '+')) {
    sign = card[size_t(pos - 1)] == '-' ? -1 : 1;
    ++pos;
  }
  int64_t v = 0;
  int32_t p = pos;
  while (p >= 1 && p <= 80 && card[size_t(p - 1)] >= '0' && card[size_t(p - 1)] <= '9') {
    v = 10 * v + (card[size_t(p - 1)] - '0');
    if (v > 2147483647) v = 2147483647;
    ++p;
  }
  if (p == pos) return;
  found = true;
  value = int32_t(sign * v);
  pos = p;
}

}  // namespace kovran
