#include "Driver/trimming/rezoning_lists.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Driver/rezoning/rezoning_arrays.h"
#include "Input/job/stored_lists.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/rezoning.h"

namespace kovran::trim {

using rez::ADMKRI;
using rez::PRJDIR;
using rez::RELIST;
using rez::REZKRI;
using rez::REZLIM;

namespace {

constexpr size_t kText = 80;

// 1-based position of WHAT in T, 0 when absent.
size_t find(const std::string& t, const char* what) {
  const size_t p = t.find(what);
  return p == std::string::npos ? 0 : p + 1;
}

}  // namespace

void AKTRZL(std::span<const int32_t> elemMap, std::span<const int32_t> nodeMap) {
  const int32_t lists = std::clamp(var::NREZLI.get(), 0, 100);
  std::vector<int32_t> keep(size_t(lists), 1);
  std::vector<int32_t> items(size_t(std::max({var::NAKEL.get(), var::NAKKN.get(), 1})));
  for (int32_t d = 1; d <= lists; ++d) {
    std::string t = RELIST.get(d);
    t.resize(kText, ' ');
    const size_t b1 = find(t, "("), b2 = find(t, ")"), a = find(t, "ALL"), to = find(t, "TO");
    if (!((b1 != 0 || b2 != 0) && (a == 0 || a <= b1 || b2 <= a))) continue;
    const bool nodes = REZKRI(d) == 7;
    const std::span<const int32_t> map = nodes ? nodeMap : elemMap;
    const double prj[4] = {PRJDIR.get(d, 1), PRJDIR.get(d, 2), PRJDIR.get(d, 3), PRJDIR.get(d, 4)};
    int32_t c = 0, set = 0, byLine = 0;
    GETLIS(t, nodes ? "KNOTEN  " : "ELEMENTE", items, c, set, prj, byLine);
    auto m = [&](int32_t x) { return x >= 1 && x <= int64_t(map.size()) ? map[size_t(x - 1)] : 0; };
    std::string out = t.substr(0, b1);
    if (to == 0 || to < b1 || c == 1) {
      bool any = false;
      for (int32_t j = 0; j < c; ++j) {
        const int32_t v = m(items[size_t(j)]);
        if (v <= 0) continue;
        out += std::to_string(v) + ",";
        any = true;
      }
      if (any)
        out.back() = ')';
      else
        keep[size_t(d - 1)] = 0;
    } else if (to < b2) {
      const int32_t step = c >= 2 ? items[1] - items[0] : 1;
      int32_t q = 0, p = 0;
      for (int32_t j = 0; j < c; ++j) {
        const int32_t v = m(items[size_t(j)]);
        if (v <= 0) continue;
        if (q == 0)
          q = v;
        else
          p = v;
      }
      if (q == 0) {
        keep[size_t(d - 1)] = 0;
      } else if (p == 0) {
        out += " " + fmt::I(q, 9) + " )";
      } else if (step == 1) {
        out += " " + fmt::I(q, 9) + " TO " + fmt::I(p, 9) + " )";
      } else {
        out += " " + fmt::I(q, 9) + " TO " + fmt::I(p, 9) + " BY " + fmt::I(step, 9) + " )";
      }
    }
    out.resize(kText, ' ');
    RELIST.set(d, out);
  }
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " AKTUALISIERUNG DER REZONING-LISTEN:");
  int32_t j = 0;
  for (int32_t d = 1; d <= lists; ++d) {
    if (!keep[size_t(d - 1)]) continue;
    ++j;
    if (j != d) {
      RELIST.set(j, RELIST.get(d));
      REZKRI(j) = REZKRI(d);
      ADMKRI.set(j, ADMKRI.get(d));
      for (int k = 1; k <= 2; ++k) REZLIM.set(j, k, REZLIM.get(d, k));
      for (int k = 1; k <= 4; ++k) PRJDIR.set(j, k, PRJDIR.get(d, k));
    }
    std::string text = RELIST.get(j);
    text.resize(kText, ' ');
    rio::writeLine(kListing, "   " + fmt::I(j, 4) + "   " + text);
  }
  var::NREZLI = j;
}

}  // namespace kovran::trim
