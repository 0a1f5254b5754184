// Set lists of keyword cards: a set name with the members in parentheses.
#include "Input/job/set_lists.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/job/integer_lists.h"
#include "Model/node_element_sets.h"
#include "datamanagement/card_state.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

namespace {

std::string card() { return std::string(cardState().card()); }

// Data card of a list; "(" without ")" is input error 54. Returns the column of "("
// (0 when there is none).
int32_t readListCard(const char* routine) {
  LININT("A78");
  const std::string c = card();
  const size_t open = c.find('(');
  if (open == std::string::npos) return 0;
  if (c.find(')', open) == std::string::npos) EINFEH(54, routine, " ");
  return int32_t(open) + 1;
}

FieldView<int32_t> nodeTable(int32_t category) {
  return intField(category == 2 ? ifld::TrimI103 : category == 3 ? ifld::TrimI172 : ifld::NodeI102);
}

FieldView<int32_t> elementTable(int32_t category) {
  switch (category) {
    case 2: return intField(ifld::TrimI106);
    case 3: return intField(ifld::TrimI173);
    case 4: return intField(ifld::PresElemI162);
    default: return intField(ifld::TrimI105);
  }
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void RDNPOS(int32_t pos, NodePosition& p, int32_t kind) {
  p = NodePosition{};
  InputCardState& s = cardState();
  const std::string saved = card();
  const size_t from = size_t(std::clamp(pos, 1, kCardColumns + 1) - 1);
  std::string part = from < saved.size() ? saved.substr(from) : std::string();
  const size_t close = part.find(')');
  bool joined = false;
  if (part.substr(0, close).find('.') != std::string::npos) {
    std::replace(part.begin(), part.end(), ')', ',');
    s.setCard(part);
    LINREP("E10.0 E10.0 E10.0 E10.0 ");
  } else {
    if (kind > 0) return;
    LININT("A78");
    const std::string next = card();
    const std::string head = next.substr(0, 6);
    for (const char* mark : {"*,", "R,", "S,", "D,", "K,", "-,"})
      if (head.find(mark) != std::string::npos) {
        LINBCK();
        s.setCard(saved);
        return;
      }
    LINREP("E10.0 E10.0 E10.0 E10.0 ");
    joined = true;
    const std::string both = rtrim(saved) + " (" + rtrim(next) + ")";
    // The fields stay those of the position; only the image holds both cards.
    std::string image = both;
    image.resize(kCardColumns, ' ');
    std::copy_n(image.data(), kCardColumns, s.cardImage);
  }
  if (FLDGIV(1, 2)) p.x = REAFLD(1, 0.0), p.xGiven = true;
  if (FLDGIV(2, 2)) p.y = REAFLD(2, 0.0), p.yGiven = true;
  if (FLDGIV(3, 2)) p.z = REAFLD(3, 0.0), p.zGiven = true;
  if (FLDGIV(4, 2)) {
    p.tolerance = REAFLD(4, 0.0);
    p.radius = p.tolerance != 0.0;
  } else if (p.xGiven && p.yGiven && p.zGiven) {
    p.tolerance = 0.0;
    p.radius = false;
  } else {
    p.tolerance = 0.1;
    p.radius = true;
  }
  if (!joined) s.setCard(saved);
  p.any = p.xGiven || p.yGiven || p.zGiven;
  if (!p.any) inputWarning("RDNPOS", "position is missing !");
}

void KNOPOS(std::span<int32_t> list, int32_t& count, const NodePosition& p) {
  const FieldView<double> xyz = realField(rfld::NodeCoords), disp = realField(rfld::DofR36);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), map = intField(ifld::NodeNumMapA);
  const bool given[3] = {p.xGiven, p.yGiven, p.zGiven};
  const double target[3] = {p.x, p.y, p.z};
  auto position = [&](int32_t n, int k) {
    double v = xyz(n, k + 1);
    // Displacements count once the degrees of freedom exist.
    if (map.size() >= n && start.size() >= map(n)) {
      const int64_t d = int64_t(start(map(n))) + k + 1;
      if (d >= 1 && d <= disp.size()) v += disp(d);
    }
    return v;
  };
  std::vector<double> d2(size_t(std::max(count, 0)));
  double smallest = std::numeric_limits<double>::max();
  for (int32_t i = 0; i < count; ++i) {
    double s = 0;
    for (int k = 0; k < 3; ++k)
      if (given[k]) s += std::pow(position(list[size_t(i)], k) - target[k], 2);
    d2[size_t(i)] = s;
    smallest = std::min(smallest, s);
  }
  const double t = p.tolerance;
  std::vector<bool> marked(d2.size(), false);
  bool anyMarked = false;
  for (size_t i = 0; i < d2.size(); ++i) anyMarked |= (marked[i] = d2[i] <= t * t);
  if (!anyMarked && t >= 0)
    for (size_t i = 0; i < d2.size(); ++i) marked[i] = d2[i] == smallest;
  int32_t n = 0;
  for (size_t i = 0; i < d2.size(); ++i)
    if (marked[i] == (t >= 0)) list[size_t(n++)] = list[i];
  if (t >= 0 && n >= 2 && !p.radius && p.xGiven && p.yGiven && p.zGiven) n = 1;
  count = n;

  rio::writeLine(kListing, "");
  if (p.radius)
    rio::writeLine(kListing, std::string(" GEFUNDENE KNOTEN IM RADIUS").append(41 - 27, ' ') + fmt::E(t, 13, 6));
  else
    rio::writeLine(kListing, " GEFUNDENE KNOTEN");
  rio::writeLine(kListing, "  KNOTEN      AKT. POS      SOLL POS      DIFFERENZ");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t node = list[size_t(i)];
    rio::writeLine(kListing, fmt::I(GENUMK(node, 1), 8));
    for (int k = 0; k < 3; ++k) {
      if (!given[k]) continue;
      const double a = position(node, k);
      rio::writeLine(kListing, std::string("         ") + "XYZ"[k] + " : " + fmt::E(a, 13, 6) + " " +
                                   fmt::E(target[k], 13, 6) + " " + fmt::E(target[k] - a, 13, 6) + " ");
    }
  }
}

void KNOLST(std::span<int32_t> list, int32_t& count, int32_t set, int32_t category, bool all) {
  const FieldView<int32_t> table = nodeTable(category);
  if (all) {
    KOPKNO(list, count, table, set, category);
    return;
  }
  if (category == 1) {
    LSTKNO(list.first(size_t(count)), table, set);
    return;
  }
  for (int32_t i = 0; i < count; ++i) SUNKNO(list[size_t(i)], table, list[size_t(i)], set, category);
}

void ELMLST(std::span<int32_t> list, int32_t& count, int32_t set, int32_t category, bool all) {
  const FieldView<int32_t> table = elementTable(category);
  if (category == 1) {
    LSTELE(list, count, table, set, !all);
    return;
  }
  if (all) {
    KOPELE(list, count, table, set, category);
    return;
  }
  for (int32_t i = 0; i < count; ++i) SUNELM(list[size_t(i)], table, list[size_t(i)], set, category);
}

void SNLNOD(std::span<int32_t> list, int32_t capacity, int32_t& count, int32_t kind) {
  LININT("A78");
  InputCardState& s = cardState();
  int32_t tool = 0;
  if (kind == 3) {
    const std::string c = card();
    const size_t a = c.find('[');
    const size_t b = a == std::string::npos ? a : c.find(']', a);
    if (b != std::string::npos) {
      GNAMSET(c.substr(a + 1, b - a - 1), tool, 2);
      for (size_t k = a; k <= b; ++k) s.cardImage[k] = ' ';
    }
  }
  const std::string c = card();
  const size_t open = c.find('(');
  if (open != std::string::npos && c.find(')', open) == std::string::npos) EINFEH(54, "SNLNOD", " ");
  const int32_t category = std::abs(kind);
  int32_t pos = 1, set = 0;
  INTLST(pos, set, category, 1);
  ++pos;
  count = 0;
  bool done = false;
  if (category == 1) {
    NodePosition p;
    RDNPOS(pos, p, kind);
    if (p.any) {
      // The position chooses among all nodes of the set; only what it selects must fit.
      int32_t members = 0;
      KOPKNO({}, members, nodeTable(1), set, 1);
      std::vector<int32_t> all(size_t(std::max(members, 0)));
      KOPKNO(all, count, nodeTable(1), set, 1);
      count = std::min<int32_t>(count, int32_t(all.size()));
      KNOPOS(all, count, p);
      count = std::min({count, capacity, int32_t(list.size())});
      std::copy_n(all.begin(), count, list.begin());
      done = true;
    }
  }
  if (!done) {
    bool all = false;
    RDINTL(pos, list, capacity, count, all);
    KNOLST(list, count, set, category, all);
  }
  if (kind == 3 && count < capacity && size_t(count) < list.size()) list[size_t(count)] = tool;
  // The position read parses the card again as numbers: text field 1 holds the list
  // card again for the callers' echo.
  s.setFieldText(card());
}

void SNLELM(std::span<int32_t> list, int32_t capacity, int32_t& count, int32_t category) {
  readListCard("SNLELM");
  int32_t pos = 1, set = 0;
  INTLST(pos, set, category, 1);
  ++pos;
  bool all = false;
  RDINTL(pos, list, capacity, count, all);
  ELMLST(list, count, set, category, all);
}

void SNLDRK(std::span<int32_t> list, int32_t capacity, int32_t& count) {
  readListCard("SNLDRK");
  int32_t pos = 1, set = 0;
  INTLST(pos, set, 1, 1);
  ++pos;
  bool all = false;
  RDINTL(pos, list, capacity, count, all);
  int32_t first = 0, patches = 0;
  // A body without a block of the pressure file has no patches (and no start of them).
  const arrays::IntArray TOPDRU{arrays::arrayAt("SETINFO:TOPDRU")};
  if (set >= 1 && TOPDRU(set, 4) == 0) {
    if (!all && count > 0) EINFEH(41, "SNLDRK", "PATCH =" + fmt::I(list[0], 8));
    count = 0;
    return;
  }
  QSETINF(first, patches, set, 4, 2);
  if (all) {
    count = std::min(patches, capacity);
    for (int32_t i = 1; i <= count; ++i) list[size_t(i - 1)] = first + i;
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t& v = list[size_t(i)];
    // A patch number outside the body's patches names no patch.
    if (v < 1 || v > patches) EINFEH(41, "SNLDRK", "PATCH =" + fmt::I(v, 8));
    v += first;
  }
}

}  // namespace kovran
