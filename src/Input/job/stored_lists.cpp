// Stored list texts: GETLIS, LISINT, SKPSEP and the selection by a projected line.
#include "Input/job/stored_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Input/job/integer_lists.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};

[[noreturn]] void listError(int32_t nr, std::string_view routine, std::string_view text) {
  errorStop(nr, routine, text);
}

std::string trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// KEY (two upper-case letters) or its lower-case form at POS of the card image.
bool keyAt(int32_t pos, int32_t n, std::string_view key) {
  if (pos + 1 > n) return false;
  const auto card = cardState().card();
  const char a = card[size_t(pos - 1)], b = card[size_t(pos)];
  return (a == key[0] && b == key[1]) || (a == key[0] + 32 && b == key[1] + 32);
}

}  // namespace

bool SKPSEP(std::string_view text, int32_t n, int32_t& pos) {
  while (pos <= n && (text[size_t(pos - 1)] == ' ' || text[size_t(pos - 1)] == ',')) ++pos;
  return pos <= n;
}

void LISINT(std::string_view text, int32_t first, int32_t last, std::span<int32_t> list, int32_t& count) {
  const std::string contents(text.substr(size_t(first - 1), size_t(std::max(last - first + 1, 0))));
  const int32_t n = std::min<int32_t>(int32_t(contents.size()), kCardColumns);
  cardState().setCard(contents);
  const std::string_view card = cardState().card();
  const std::string image(card);
  auto fail = [&] { listError(104, "LISINT", image); };
  auto append = [&](int32_t v) {
    if (count >= int32_t(list.size())) listError(100, "LISINT", trimmed(contents));
    list[size_t(count++)] = v;
  };
  int32_t p = 1, v = 0;
  bool found = false;
  count = 0;
  if (!SKPSEP(card, n, p)) fail();
  RDZAHL(p, v, found);
  if (!found) fail();
  append(v);
  if (!SKPSEP(card, n, p)) return;
  bool excluding = false;
  if (keyAt(p, n, "TO")) {
    const int32_t start = v;
    p += 2;
    int32_t end = 0, step = 1;
    if (!SKPSEP(card, n, p)) listError(102, "LISINT", fmt::I(start, 8));
    RDZAHL(p, end, found);
    if (!found) listError(102, "LISINT", fmt::I(start, 8));
    if (SKPSEP(card, n, p) && keyAt(p, n, "BY")) {
      p += 2;
      if (!SKPSEP(card, n, p)) listError(101, "LISINT", fmt::I(start, 8) + fmt::I(end, 8));
      RDZAHL(p, step, found);
      if (!found) listError(101, "LISINT", fmt::I(start, 8) + fmt::I(end, 8));
      if (step == 0) step = 1;
    }
    if ((end - start) * int64_t(step) < 0) step = -step;
    const int64_t values = (int64_t(end) - start + step) / step;
    count = 0;
    if (values > int64_t(list.size())) listError(100, "LISINT", trimmed(contents));
    for (int64_t k = 0; k < values; ++k) list[size_t(count++)] = int32_t(start + k * step);
    if (!SKPSEP(card, n, p)) return;
    if (keyAt(p, n, "EX")) {
      p += 2;
      if (!SKPSEP(card, n, p))
        listError(103, "LISINT", fmt::I(start, 8) + fmt::I(end, 8) + fmt::I(step, 8));
      excluding = true;
    }
  }
  do {
    RDZAHL(p, v, found);
    if (!found) fail();
    if (!excluding) {
      append(v);
    } else {
      auto it = std::find(list.begin(), list.begin() + count, v);
      if (it != list.begin() + count) {
        std::move(it + 1, list.begin() + count, it);
        --count;
      }
    }
  } while (SKPSEP(card, n, p));
}

void PRJSEL(int32_t set, int32_t line, const double projection[4], std::span<int32_t> list, int32_t& count) {
  const double d[3] = {projection[0], projection[1], projection[2]}, h = projection[3];
  const int32_t p0 = TOPSIK(line, 1), np = TOPSIK(line, 2), s0 = TOPSIK(line, 3), ns = TOPSIK(line, 4);
  const FieldView<double> points = realField(rfld::LinePointCoords), coords = realField(rfld::RezR81);
  const FieldView<int32_t> segments = intField(ifld::LineSegNodes), nodes = intField(ifld::RezI81);
  std::vector<double> v(size_t(3 * std::max(np, 0)));
  count = 0;
  for (int32_t e = TOPOLO(set, 3); e < TOPOLO(set, 3) + TOPOLO(set, 4); ++e) {
    double c[3] = {};
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t i = 0; i < 3; ++i) c[i] += coords(nodes(e, k), i + 1) / 3.0;
    int32_t far = 0;
    for (int32_t k = 0; k < np; ++k) {
      double* w = &v[size_t(3 * k)];
      for (int32_t i = 0; i < 3; ++i) w[i] = c[i] - points(p0 + k, i + 1);
      const double a = d[0] * w[0] + d[1] * w[1] + d[2] * w[2];
      for (int32_t i = 0; i < 3; ++i) w[i] -= a * d[i];
      const double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
      for (int32_t i = 0; i < 3; ++i) w[i] = len < 1e-4 ? 0.0 : w[i] / len;
      if (std::abs(a) > h) ++far;
    }
    if (far == np) continue;
    double sum = 0.0;
    for (int32_t s = s0; s < s0 + ns; ++s) {
      const double* a = &v[size_t(3 * (segments(s, 1) - p0))];
      const double* b = &v[size_t(3 * (segments(s, 2) - p0))];
      const double x[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      const double w = std::clamp(d[0] * x[0] + d[1] * x[1] + d[2] * x[2], -1.0, 1.0);
      double angle = std::asin(w);
      if (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] < 0.0)
        angle = std::copysign(std::abs(PI.get() - std::abs(angle)), angle);
      sum += angle;
    }
    if (std::abs(sum) < 2.0) continue;
    if (count >= int32_t(list.size())) listError(99, "PRJSEL", " ");
    list[size_t(count++)] = e;
  }
}

void GETLIS(std::string_view stored, std::string_view kind, std::span<int32_t> list, int32_t& count, int32_t& set,
            const double projection[4], int32_t& byLine) {
  // A shorter text reads as blank-padded to the 80 characters of a stored list.
  std::string padded(stored);
  if (padded.size() < size_t(kCardColumns)) padded.resize(size_t(kCardColumns), ' ');
  const std::string_view text = padded;
  byLine = 0;
  count = 0;
  const size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) listError(95, "GETLIS", " ");
  const size_t end = text.find_first_of("( ", a);
  if (end == std::string_view::npos) listError(97, "GETLIS", trimmed(text));
  const std::string name(text.substr(a, end - a));

  int32_t category = 0;
  set = 0;
  const IntVar* counts[3] = {&NAKSET, &NASSET, &NASISE};
  for (int32_t c = 1; c <= 3 && set == 0; ++c) {
    if (counts[c - 1]->get() < 1) continue;
    GNAMSET(name, set, c);
    if (set != 0) category = c;
  }
  if (set == 0) listError(96, "GETLIS", name);

  const size_t close = text.find(')', end);
  const size_t open = close == std::string_view::npos ? text.find('(', end) : text.rfind('(', close);
  const bool parens = open != std::string_view::npos && open >= end;
  if (parens && close == std::string_view::npos) listError(98, "GETLIS", trimmed(text.substr(a)));

  const bool elements = kind.substr(0, 8) == "ELEMENTE";
  const bool local = kind.find("LOCAL") != std::string_view::npos;
  int32_t start = 0, members = 0;
  QSETINF(start, members, set, category, elements ? 2 : 1);
  if (int32_t(list.size()) < members) listError(99, "GETLIS", " ");

  const std::string contents = parens ? std::string(text.substr(open + 1, close - open - 1)) : std::string();
  if (!parens || trimmed(contents) == "ALL") {
    count = members;
    for (int32_t i = 1; i <= members; ++i) list[size_t(i - 1)] = local ? i : start + i;
    return;
  }
  int32_t line = 0;
  if (NASISE.get() >= 1 && !trimmed(contents).empty()) GNAMSET(trimmed(contents), line, 3);
  if (line != 0) {
    PRJSEL(set, line, projection, list, count);
    byLine = 1;
    return;
  }
  LISINT(text, int32_t(open) + 2, int32_t(close), list, count);
  for (int32_t k = 0; k < count; ++k) {
    if (list[size_t(k)] < 1 || list[size_t(k)] > members) listError(100, "GETLIS", trimmed(contents));
    if (!local) list[size_t(k)] += start;
  }
}

}  // namespace kovran
