// Integer list texts: the list syntax shared by the set lists and the keyword readers.
#include "Input/job/integer_lists.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Model/node_element_sets.h"
#include "datamanagement/card_state.h"
#include "datamanagement/fortran_format.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

namespace {

constexpr int32_t kLast = kCardColumns;

// Character at column P (1-based); a blank past the card.
char at(int32_t p) { return p >= 1 && p <= kLast ? cardState().card()[size_t(p - 1)] : ' '; }

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The two-letter word W at column P, in any case.
bool word2(int32_t p, const char* w) { return upper(at(p)) == w[0] && upper(at(p + 1)) == w[1]; }

bool blankFrom(int32_t p) {
  for (int32_t c = std::max(p, 1); c <= kLast; ++c)
    if (at(c) != ' ') return false;
  return true;
}

std::string i8(int64_t v) { return fmt::I(v, 8); }

[[noreturn]] void listError(int32_t nr, const std::string& text) {
  EINFEH(nr, "RDINTL", text);
}

// Appends V; a full list is input error 60 with the capacity and the count needed.
void append(std::span<int32_t> list, int32_t capacity, int32_t& n, int32_t v, int64_t needed) {
  if (n >= capacity || size_t(n) >= list.size()) listError(60, i8(capacity) + i8(needed));
  list[size_t(n++)] = v;
}

// Removes the first entry equal to V; later entries move up.
void remove(std::span<int32_t> list, int32_t& n, int32_t v) {
  for (int32_t i = 0; i < n; ++i)
    if (list[size_t(i)] == v) {
      for (int32_t k = i; k + 1 < n; ++k) list[size_t(k)] = list[size_t(k + 1)];
      --n;
      return;
    }
}

}  // namespace

bool SKPKAR(int32_t& pos) {
  while (pos <= kLast && (at(pos) == ' ' || at(pos) == ',')) ++pos;
  return pos <= kLast;
}

void RDZAHL(int32_t& pos, int32_t& value, bool& found) {
  value = 0;
  found = false;
  int64_t sign = 1;
  if (at(pos) == '-' || at(pos) == '+') {
    if (at(pos) == '-') sign = -1;
    ++pos;
  }
  int64_t v = 0;
  int32_t p = pos;
  while (p >= 1 && p <= kLast && at(p) >= '0' && at(p) <= '9') {
    v = 10 * v + (at(p) - '0');
    // A digit string beyond 32 bits is no list.
    if (v > int64_t(INT32_MAX)) EINFEH(57, "RDZAHL", " ");
    ++p;
  }
  if (p == pos) return;
  found = true;
  value = int32_t(sign * v);
  pos = p;
}

void RDINTL(int32_t& pos, std::span<int32_t> list, int32_t capacity, int32_t& count, bool& all) {
  count = 0;
  all = false;
  if (pos > kLast || blankFrom(pos)) {
    all = true;
    return;
  }
  if (!SKPKAR(pos)) listError(57, " ");
  bool adding = true, first = true;
  int32_t last = 0;
  for (;;) {
    int32_t v = 0;
    bool found = false;
    RDZAHL(pos, v, found);
    if (!found && first) {
      const std::string w{upper(at(pos)), upper(at(pos + 1)), upper(at(pos + 2))};
      if (w == "ALL" || w == "VAR") {
        all = true;
        return;
      }
      listError(57, " ");
    }
    first = false;
    // A number written against its TO ("1TO5") starts the range as a single number.
    if (found && word2(pos, "TO")) {
      if (adding)
        append(list, capacity, count, v, int64_t(count) + 1);
      else
        remove(list, count, v);
      last = v;
    }
    if (!word2(pos, "TO")) {
      if (!found) return;
      if (adding)
        append(list, capacity, count, v, int64_t(count) + 1);
      else
        remove(list, count, v);
      last = v;
      if (!SKPKAR(pos)) return;
      continue;
    }
    // Range from the last single number.
    pos += 2;
    const int32_t s = last;
    if (!SKPKAR(pos)) listError(58, i8(s));
    int32_t e = 0;
    RDZAHL(pos, e, found);
    if (!found) listError(59, i8(s));
    int32_t step = e >= s ? 1 : -1;
    if (SKPKAR(pos) && word2(pos, "BY")) {
      pos += 2;
      if (!SKPKAR(pos)) listError(61, i8(s) + i8(e));
      RDZAHL(pos, step, found);
      if (!found) listError(62, i8(s) + i8(e));
      if (step == 0) step = e >= s ? 1 : -1;
      if ((e >= s && step < 0) || (e < s && step > 0)) step = -step;
    }
    if (adding) {
      const int64_t f = count > 0 && list[size_t(count - 1)] == s ? int64_t(s) + step : s;
      const int64_t n = std::max<int64_t>((int64_t(e) + step - f) / step, 0);
      for (int64_t k = 0; k < n; ++k) append(list, capacity, count, int32_t(f + k * step), count + (n - k));
      if (!SKPKAR(pos)) return;
      if (word2(pos, "EX")) {
        pos += 2;
        if (!SKPKAR(pos)) listError(63, i8(s) + i8(e) + i8(step));
        adding = false;
      }
    } else {
      const int64_t n = std::max<int64_t>((int64_t(e) - s + step) / step, 0);
      for (int64_t k = 0; k < n; ++k) remove(list, count, int32_t(s + k * step));
      if (!SKPKAR(pos)) return;
    }
  }
}

void INTLST(int32_t& pos, int32_t& set, int32_t category, int32_t kind) {
  if (kind < 1 || kind > 3) FEHMLD(1, "INTLST", i8(kind));
  int32_t first = std::max(pos, 1);
  while (first <= kLast && at(first) == ' ') ++first;
  if (first > kLast) EINFEH(55, "INTLST", " ");
  int32_t end = 0;
  if (kind == 1) {
    for (int32_t c = first; c <= kLast && end == 0; ++c)
      if (at(c) == '(') end = c;
  } else if (kind == 2) {
    for (int32_t c = first; c <= kLast && end == 0; ++c)
      if (at(c) == ' ') end = c;
  } else {
    for (int32_t c = kLast; c >= first && end == 0; --c)
      if (at(c) == '_') end = c;
  }
  if (end == 0) {
    end = kLast + 1;
    for (int32_t c = 1; c <= kLast; ++c)
      if (at(c) == ' ') {
        end = c;
        break;
      }
  }
  // A card without its end character and with a leading blank names no set.
  if (end <= first) EINFEH(55, "INTLST", " ");
  const std::string name(cardState().card().substr(size_t(first - 1), size_t(end - first)));
  set = INSNR(name, category);
  pos = end;
}

}  // namespace kovran
