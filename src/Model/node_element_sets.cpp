// Named node and element sets: look-ups by name, number and member.
#include "Model/node_element_sets.h"

#include <algorithm>
#include <cstdlib>

#include "Dafeld/field_table.h"
#include "Model/element_group.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")}, SESNAM{arrays::arrayAt("SETINFO:SESNAM")},
    SIKNAM{arrays::arrayAt("SETINFO:SIKNAM")}, FUNNAM{arrays::arrayAt("SETINFO:FUNNAM")};
constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")}, TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")},
    TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")}, TOPDRU{arrays::arrayAt("SETINFO:TOPDRU")};
using var::BEOP;

std::string i8(int64_t v) { return fmt::I(v, 8); }

[[noreturn]] void unknown(const char* routine, int64_t value) {
  errorStop(1, routine, i8(value));
}

// Name table of a category (1, 2, 3, 6), nullptr for any other.
const arrays::TextArray* nameTable(int32_t category) {
  switch (category) {
    case 1: return &SETNAM;
    case 2: return &SESNAM;
    case 3: return &SIKNAM;
    case 6: return &FUNNAM;
    default: return nullptr;
  }
}

const arrays::IntArray* topology(int32_t category) {
  switch (category) {
    case 1: return &TOPOLO;
    case 2: return &TOSOLO;
    case 3: return &TOPSIK;
    case 4: return &TOPDRU;
    default: return nullptr;
  }
}

int32_t setCount(int32_t category) {
  switch (category) {
    case 1: return NAKSET.get();
    case 2: return NASSET.get();
    case 3: return NASISE.get();
    case 4: return NADSET.get();
    default: return 0;
  }
}

// A name as a 24-character upper-case work text.
std::string workName(std::string_view s) {
  std::string w(s.substr(0, size_t(kSetNameLength)));
  w.resize(size_t(kSetNameLength), ' ');
  for (char& c : w)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return w;
}

// Set of a key by counting off the member counts (column COL) of the sets in use;
// 0 when the key lies beyond the last set (or below 1).
int32_t countOff(int64_t key, int32_t category, int col) {
  if (key < 1) return 0;
  const arrays::IntArray& top = *topology(category);
  const int32_t n = std::min(setCount(category), kMaxSets);
  for (int32_t i = 1; i <= n; ++i) {
    if (key <= top(i, col)) return i;
    key -= top(i, col);
  }
  return 0;
}

[[noreturn]] void outsideSets(int nr, const char* routine, int64_t number, int32_t category) {
  errorStop(nr, routine, i8(number) + i8(int64_t(setCount(category)) + 1));
}

// Entry (i, j) of a number table, or NOTFOUND when the row is outside the table.
bool tableAt(const FieldView<int32_t>& t, int64_t i, int j, int32_t& v) {
  if (i < 1 || i > t.rows() || j > t.cols()) return false;
  v = t(i, j);
  return true;
}

// Direct test, then the bisection over rows o+1..o+c on column KEYCOL; the found row.
int64_t findRow(const FieldView<int32_t>& t, int32_t o, int32_t c, int32_t u, int keyCol, int64_t key) {
  if (u < 1 || u > c) return 0;
  int32_t v = 0;
  if (tableAt(t, int64_t(o) + u, keyCol, v) && v == key) return int64_t(o) + u;
  int32_t lo = 0, hi = c, forced = 0;
  for (;;) {
    int32_t step = (hi - lo) / 2;
    if (step == 0) {
      step = 1;
      if (++forced >= 3) return 0;
    }
    const int32_t mid = lo + step;
    if (!tableAt(t, int64_t(o) + mid, keyCol, v)) return 0;
    if (v == key) return int64_t(o) + mid;
    if (v > key)
      hi = mid;
    else
      lo = mid;
  }
}

// Input-order number of a deformable element (TrimI105 column 1); 0 when outside.
int32_t elementKey(int32_t element) {
  const FieldView<int32_t> t = intField(ifld::TrimI105);
  int32_t p = 0;
  return tableAt(t, element, 1, p) ? p : 0;
}

// Deformable body holding input-order element P and P's number in it; 0 when none.
int32_t deformableElementSet(int32_t p, int32_t& user) {
  const int32_t n = std::min(NAKSET.get(), kMaxSets);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t first = TOPOLO(i, 3);
    if (first <= p && p < first + TOPOLO(i, 4)) {
      user = p - first + 1;
      return i;
    }
  }
  return 0;
}

// Value of a one-column field at I, or 0 outside it.
int32_t fieldAt(int32_t field, int64_t i) {
  const FieldView<int32_t> f = intField(field);
  int32_t v = 0;
  return tableAt(f, i, 1, v) ? v : 0;
}

}  // namespace

void NAMTAB(int32_t mode, std::string& text, int32_t& number, int32_t count, const arrays::TextArray& table) {
  if (mode == 1) {
    const std::string w = workName(text);
    number = 0;
    for (int32_t i = 1; i <= count && i <= table.cols(); ++i)
      if (workName(table.get(i)) == w) {
        number = i;
        return;
      }
    return;
  }
  text = table.get(number);
}

void GNAMSET(std::string_view name, int32_t& number, int32_t code) {
  const arrays::TextArray* table = nameTable(code >= 10 && code % 10 == 0 ? code / 10 : code);
  if (table == nullptr) unknown("GNAMSET", code);
  std::string text(name);
  NAMTAB(1, text, number, kMaxSets, *table);
}

void GSETNAM(std::string& name, int32_t number, int32_t category, int32_t length) {
  const arrays::TextArray* table = nameTable(category);
  if (table == nullptr) unknown("GSETNAM", category);
  if (number < 1 || number > kMaxSets) unknown("GSETNAM", number);
  NAMTAB(2, name, number, kMaxSets, *table);
  name.resize(size_t(std::max(length, 0)), ' ');
}

std::string setName(int32_t number, int32_t category) {
  std::string name;
  GSETNAM(name, number, category, kSetNameLength);
  return name;
}

std::string nameToBlank(std::string_view name) {
  const size_t blank = name.find(' ');
  return std::string(blank == std::string_view::npos ? name : name.substr(0, blank));
}

int32_t INSNR(std::string_view text, int32_t code) {
  size_t end = text.size();
  if (!text.empty() && text[0] != ' ') {
    const size_t blank = text.find(' ');
    if (blank != std::string_view::npos) end = blank;
  }
  const size_t paren = text.substr(0, end).find('(');
  if (paren != std::string_view::npos && paren > 0) end = paren;
  const std::string_view name = text.substr(0, end);

  int32_t number = 0;
  GNAMSET(name, number, code);
  if (code == 20) {
    if (number > 0) {
      STADEF = 0;
    } else {
      GNAMSET(name, number, 1);
      STADEF = 1;
    }
  }
  if (number == 0) EINFEH(56, "INSNR ", name);
  return number;
}

void QSETINF(int32_t& offset, int32_t& count, int32_t set, int32_t category, int32_t kind) {
  const arrays::IntArray* top = topology(category);
  if (top == nullptr) unknown("QSETINF", category);
  if (set < 1 || set > kMaxSets) unknown("QSETINF", set);
  if (kind != 1 && kind != 2) unknown("QSETINF", kind);
  const int col = kind == 1 ? 1 : 3;
  offset = (*top)(set, col) - 1;
  count = (*top)(set, col + 1);
  int64_t before = 0;
  for (int32_t i = 1; i < set; ++i) before += (*top)(i, col + 1);
  if (before != offset) PRGEND("QSETINF");
}

void QSETNOD(int32_t& set, int32_t& user, int32_t node, int32_t category) {
  if (category < 1 || category > 3) unknown("QSETNOD", category);
  const int64_t key = category == 1 ? fieldAt(ifld::NodeNumMapB, node) : node;
  set = node < 1 ? 0 : countOff(key, category, 2);
  if (set == 0) outsideSets(12, "QSETNOD", node, category);
  user = category == 1 ? fieldAt(ifld::NodeI107, key)
                       : fieldAt(category == 2 ? ifld::ContactI108 : ifld::ContactI174, node);
}

int32_t GESETK(int32_t node, int32_t category) {
  if (category < 1 || category > 3) unknown("GESETK", category);
  const int64_t key = category == 1 ? fieldAt(ifld::NodeNumMapB, node) : node;
  const int32_t set = node < 1 ? 0 : countOff(key, category, 2);
  if (set == 0) outsideSets(12, "GESETK", node, category);
  return set;
}

int32_t GENUMK(int32_t node, int32_t category) {
  if (category < 1 || category > 3) unknown("GENUMK", category);
  if (node < 1) outsideSets(12, "GENUMK", node, category);
  if (category == 1) return fieldAt(ifld::NodeI107, fieldAt(ifld::NodeNumMapB, node));
  return fieldAt(category == 2 ? ifld::ContactI108 : ifld::ContactI174, node);
}

void QSETELM(int32_t& set, int32_t& user, int32_t element, int32_t category) {
  if (category < 1 || category > 3) unknown("QSETELM", category);
  if (category == 1) {
    set = element < 1 ? 0 : deformableElementSet(elementKey(element), user);
  } else {
    set = element < 1 ? 0 : countOff(element, category, 4);
    if (set != 0) user = fieldAt(category == 2 ? ifld::FieldI110 : ifld::FieldI175, element);
  }
  if (set == 0) outsideSets(13, "QSETELM", element, category);
}

bool findElementSet(int32_t element, int32_t category, int32_t& set, int32_t& user) {
  if (category < 1 || category > 3 || element < 1) return false;
  if (category == 1) {
    set = deformableElementSet(elementKey(element), user);
  } else {
    set = countOff(element, category, 4);
    if (set != 0) user = fieldAt(category == 2 ? ifld::FieldI110 : ifld::FieldI175, element);
  }
  return set != 0;
}

int32_t GESETE(int32_t element, int32_t category) {
  if (category < 1 || category > 3) unknown("GESETE", category);
  int32_t user = 0;
  const int32_t set = element < 1                 ? 0
                      : category == 1 ? deformableElementSet(elementKey(element), user)
                                      : countOff(element, category, 4);
  if (set == 0) outsideSets(13, "GESETE", element, category);
  return set;
}

int32_t GENUME(int32_t element, int32_t category) {
  if (category < 1 || category > 3) unknown("GENUME", category);
  if (element < 1) outsideSets(13, "GENUME", element, category);
  if (category == 1) {
    int32_t user = 0;
    if (deformableElementSet(elementKey(element), user) == 0) outsideSets(13, "GENUME", element, category);
    return user;
  }
  return fieldAt(category == 2 ? ifld::FieldI110 : ifld::FieldI175, element);
}

void SUNKNO(int32_t user, const FieldView<int32_t>& table, int32_t& node, int32_t set, int32_t category) {
  if (category < 1 || category > 3) unknown("SUNKNO", category);
  int32_t o = 0, c = 0;
  QSETINF(o, c, set, category, 1);
  const int64_t row = findRow(table, o, c, user, 2, user);
  if (row == 0) FEHMLD(1 + category, "SUNKNO", i8(user));
  node = table(row, 1);
}

void SUNELM(int32_t user, const FieldView<int32_t>& table, int32_t& element, int32_t set, int32_t category) {
  // Deformable elements go through the two-way table.
  if (category == 1) return SUNELE(user, table, element, set);
  if (category < 2 || category > 4) unknown("SUNELM", category);
  int32_t o = 0, c = 0;
  QSETINF(o, c, set, category, 2);
  const int64_t row = findRow(table, o, c, user, 2, user);
  if (row == 0) FEHMLD(5 + category, "SUNELM", i8(user));
  element = table(row, 1);
}

void SUNELE(int32_t user, const FieldView<int32_t>& table, int32_t& element, int32_t set) {
  int32_t o = 0, c = 0;
  QSETINF(o, c, set, 1, 2);
  const int64_t k = int64_t(o) + user;
  if (user >= 1 && user <= c) {
    int32_t e = 0, back = 0;
    if (tableAt(table, k, 2, e) && tableAt(table, e, 1, back) && back == k) {
      element = e;
      return;
    }
  }
  const int64_t row = findRow(table, o, c, user, 1, k);
  if (row == 0) FEHMLD(6, "SUNELE", i8(user));
  element = int32_t(row);
}

void LSTKNO(std::span<int32_t> list, const FieldView<int32_t>& table, int32_t set) {
  int32_t o = 0, c = 0;
  QSETINF(o, c, set, 1, 1);
  for (int32_t& u : list) {
    int32_t v = 0;
    if (u >= 1 && u <= c && tableAt(table, int64_t(o) + u, 2, v) && v == u) {
      u = table(int64_t(o) + u, 1);
      continue;
    }
    int64_t found = 0;
    for (int64_t r = int64_t(o) + 1; r <= int64_t(o) + c && found == 0; ++r)
      if (tableAt(table, r, 2, v) && v == u) found = r;
    if (found == 0) FEHMLD(10, "LSTKNO", i8(u));
    u = table(found, 1);
  }
}

void LSTELE(std::span<int32_t> list, int32_t& n, const FieldView<int32_t>& table, int32_t set, bool convert) {
  int32_t o = 0, c = 0;
  QSETINF(o, c, set, 1, 2);
  if (!convert) {
    n = c;
    for (int32_t r = 1; r <= c && size_t(r) <= list.size(); ++r) list[size_t(r - 1)] = table(int64_t(o) + r, 2);
    return;
  }
  for (int32_t k = 0; k < n && size_t(k) < list.size(); ++k) {
    int32_t& d = list[size_t(k)];
    const int64_t key = int64_t(o) + d;
    int32_t e = 0, back = 0;
    if (d >= 1 && d <= c && tableAt(table, key, 2, e) && tableAt(table, e, 1, back) && back == key) {
      d = e;
      continue;
    }
    int64_t found = 0;
    for (int64_t r = int64_t(o) + 1; r <= int64_t(o) + c && found == 0; ++r)
      if (tableAt(table, r, 1, back) && back == key) found = r;
    if (found == 0) FEHMLD(11, "LSTELE", i8(d));
    d = int32_t(found);
  }
}

namespace {
// Column 1 of the set's rows of its nodes (kind 1) or elements (kind 2).
void copyMembers(std::span<int32_t> members, int32_t& count, const FieldView<int32_t>& table, int32_t set,
                 int32_t category, int32_t kind) {
  int32_t o = 0, c = 0;
  QSETINF(o, c, set, category, kind);
  count = c;
  for (int32_t r = 1; r <= c && size_t(r) <= members.size(); ++r) members[size_t(r - 1)] = table(int64_t(o) + r, 1);
}
}  // namespace

void KOPKNO(std::span<int32_t> members, int32_t& count, const FieldView<int32_t>& table, int32_t set,
            int32_t category) {
  copyMembers(members, count, table, set, category, 1);
}

void KOPELE(std::span<int32_t> members, int32_t& count, const FieldView<int32_t>& table, int32_t set,
            int32_t category) {
  copyMembers(members, count, table, set, category, 2);
}

int32_t INBLK(int32_t element) {
  const int32_t n = std::min<int32_t>(NAKBLK.get(), ElementGroup::capacity());
  int64_t last = 0;
  for (int32_t i = 1; i <= n && element >= 1; ++i) {
    last += ElementGroup(i).elementCount();
    if (element <= last) return i;
  }
  FEHMLD(14, "INBLK", i8(element) + i8(int64_t(NAKBLK.get()) + 1));
  return 0;
}

int32_t BESIDX(int32_t set) {
  const int32_t n = std::min<int32_t>(NAKBES.get(), int32_t(BEOP.rows()));
  for (int32_t i = 1; i <= n; ++i)
    if (BEOP(i, 1) == set) return BEOP(i, 3);
  return -1;
}

}  // namespace kovran
