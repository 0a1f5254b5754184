// The scalar element and node sections of a result file.
#include "Output/results/element_data_section.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/element_group.h"
#include "Output/derived/derived_steps.h"
#include "Output/evaluation/evaluation_variables.h"
#include "Output/derived/element_state_tables.h"
#include "Output/results/thinning_section.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray NPOET{arrays::arrayAt("DATPOST:NPOET")};
constexpr arrays::IntArray NMERK{arrays::arrayAt("DATPOST:NMERK")};
constexpr arrays::IntArray NLTYP{arrays::arrayAt("DATPOST:NLTYP")};
constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};
constexpr arrays::IntArray FLCPTS{arrays::arrayAt("DATPOST:FLCPTS")};
constexpr arrays::RealArray FLCP1{arrays::arrayAt("DATPOST:FLCP1")};
constexpr arrays::RealArray FLCP2{arrays::arrayAt("DATPOST:FLCP2")};

constexpr int32_t kSecondListColumns = 8;

template <class T>
T at(const FieldView<T>& f, int64_t i, int64_t j = 1) {
  if (i < 1 || i > f.rows() || j < 1 || j > f.cols()) return T{};
  return f(i, j);
}

double vrtmpAt(std::span<const double> v, int32_t nakel, int32_t k, int32_t c) {
  const int64_t i = int64_t(k - 1) + int64_t(nakel) * (c - 1);
  return i >= 0 && i < int64_t(v.size()) ? v[size_t(i)] : 0.0;
}

void head(ResultRecords& rec, const std::string& name) {
  std::vector<int32_t> counts{1};
  const std::vector<int32_t> b = KRPSUM(1);
  counts.insert(counts.end(), b.begin(), b.end());
  rec.title("SKALARE-ELEMENTGROESSE", "SCALAR ELEMENT DATA");
  sectionCounts(rec, counts, 12);
  rec.text(name);
}

// One value per corner for every position; elements whose mark is 0 write zeros
// (" 0.0" in the formatted form) when ZEROS_UNMARKED. The extremes over the marked
// elements.
struct Extremes {
  double lo = kExtremeStart, hi = -kExtremeStart;
};
Extremes values(ResultRecords& rec, bool zerosUnmarked) {
  const int32_t nakel = std::max<int32_t>(0, NAKEL.get());
  Extremes x;
  RealRows& rows = sectionRows();
  std::vector<char>& zero = sectionRowFlags();
  {
    OutputPartClock clock(outputPart::Sections);
    const std::span<const double> vrtmp = vmemReals(vmem::VRTMP);
    const ElementPositions positions;
    rows.clear();
    zero.assign(size_t(nakel), 0);
    for (int32_t p = 1; p <= nakel; ++p) {
      const auto [k, n, marked] = positions(p);
      double* v = rows.add(n);
      zero[size_t(p - 1)] = zerosUnmarked && !marked;
      if (zero[size_t(p - 1)]) continue;
      for (int32_t c = 1; c <= n; ++c) v[c - 1] = vrtmpAt(vrtmp, nakel, k, c);
      if (marked)
        for (int32_t c = 1; c <= n; ++c) {
          x.lo = std::min(x.lo, v[c - 1]);
          x.hi = std::max(x.hi, v[c - 1]);
        }
    }
  }
  rec.reals(rows, [&](size_t i, std::span<const double> v, std::string& asc) {
    for (int32_t c = 1; c <= int32_t(v.size()); ++c) {
      rec.breakLine(asc, c, 27);
      asc += zero[i] ? fmt::F(0.0, 4, 1) : fmt::PE(v[size_t(c - 1)], 12, 4, 3) + " ";
    }
  });
  return x;
}

// BASE_L_MIN and BASE_L_MAX registered with 0, then set; a full table stores neither.
void extremes(const std::string& base, int32_t layer, const Extremes& x) {
  const std::string l = layerName(layer);
  if (l.empty()) return;
  const bool lo = EVVREG(base + "_" + l + "_MIN", 0.0);
  const bool hi = lo && EVVREG(base + "_" + l + "_MAX", 0.0);
  if (hi) {
    EVVSET(-1, x.lo);
    EVVSET(0, x.hi);
  } else if (lo) {
    EVVSET(0, x.lo);
  }
}

void contactArea(ResultRecords& rec) {
  std::vector<int32_t> counts{1};
  const std::vector<int32_t> b = KRPSKA(1);
  counts.insert(counts.end(), b.begin(), b.end());
  rec.title("SKALARE-KNOTENGROESSE", "SCALAR NODE DATA");
  sectionCounts(rec, counts, 9);
  rec.title("KONTAKTZONEN", "CONTACT AREA");
  const auto map = intField(ifld::NodeNumMapA);
  const auto faces = intField(ifld::NodeContactFaces);
  const auto i72 = intField(ifld::NodeI72);
  const bool mkdef = MKDEF.get() != 0;
  for (int32_t i = 1; i <= std::max<int32_t>(0, NAKKN.get()); ++i) {
    const int32_t g = at(map, i);
    const int32_t a = at(faces, g) != 0 || (mkdef && at(i72, g) != 0) ? 2 : 0;
    const double v = a;
    rec.reals({&v, 1}, 1, fmt::I(a, 1));
  }
}

// Forming-limit distance 100 e1 / Y of a corner, Y the curve's major strain at e2 on
// material MAT; 100 without points or for a limit Y <= 0.
double formingLimitDistance(int32_t mat, double e1, double e2) {
  if (mat < 1 || mat > FLCPTS.size()) return 100.0;
  const int32_t n = std::min<int32_t>(FLCPTS(mat), int32_t(FLCP2.rows()));
  if (n < 1 || mat > FLCP2.cols() || mat > FLCP1.cols()) return 100.0;
  double y = FLCP1.get(1, mat);
  if (n >= 2) {
    int32_t lo = n - 1;
    while (e2 < FLCP2.get(lo, mat) && lo > 1) --lo;
    const double x1 = FLCP2.get(lo, mat), x2 = FLCP2.get(lo + 1, mat), y1 = FLCP1.get(lo, mat), y2 = FLCP1.get(lo + 1, mat);
    y = x2 != x1 ? ((e2 - x1) * y2 - (e2 - x2) * y1) / (x2 - x1) : y1;
  }
  if (!(y > 0.0)) return 100.0;
  return 100.0 * e1 / y;
}

// A principal-value item: three name lines, 3n values a position (rows POSHWC did not
// write as zeros, outside the extremes), the PSTRESS or PSTRAIN (and FLCDIST) variables.
bool principalItem(ResultRecords& rec, int32_t kind, int32_t layer, bool percent, bool logarithmic) {
  std::string name = std::string(kind == 1 ? "X.HAUPTSPANNUNG" : "X.HAUPTVERZERRUNG") + "-S" + std::to_string(layer);
  if (percent) name += " [%]";
  std::vector<int32_t> counts{3};
  const std::vector<int32_t> b = KRPSUM(3);
  counts.insert(counts.end(), b.begin(), b.end());
  rec.title("SKALARE-ELEMENTGROESSE", "SCALAR ELEMENT DATA");
  sectionCounts(rec, counts, 12);
  for (char c : {'1', '2', '3'}) {
    name[0] = c;
    rec.text(name);
  }
  const int32_t nakel = std::max<int32_t>(0, NAKEL.get());
  if (!clearMarks(nakel, "POSSKE")) return false;
  {
    OutputPartClock clock(outputPart::Sections);
    derivedSteps().principalValues(kind, layer, 81, false, logarithmic, itemMarks().span().data());
  }
  if (TRCBCK("POSSKE")) return false;
  Extremes x[4];
  RealRows& rows = sectionRows();
  {
    OutputPartClock clock(outputPart::Sections);
    const auto block = intField(ifld::ElemI58).pinned();
    const std::span<const double> vrtmp = vmemReals(vmem::VRTMP);
    const ElementPositions positions;
    rows.clear();
    for (int32_t p = 1; p <= nakel; ++p) {
      const auto [k, n, marked] = positions(p);
      double* v = rows.add(3 * n);
      if (!marked) continue;
      const int32_t g = p <= block.rows() && block.cols() >= 1 ? block(p, 1) : 0;
      const int32_t mat = g >= 1 && g <= ElementGroup::capacity() ? ElementGroup(g).materialSet() : 0;
      for (int32_t c = 1; c <= 3 * n; ++c) v[c - 1] = vrtmpAt(vrtmp, nakel, k, c);
      for (int32_t c = 1; c <= n; ++c) {
        for (int32_t i = 0; i < 3; ++i) {
          x[i].lo = std::min(x[i].lo, v[3 * c - 3 + i]);
          x[i].hi = std::max(x[i].hi, v[3 * c - 3 + i]);
        }
        if (kind == 2) {
          const double d = formingLimitDistance(mat, v[3 * c - 3], v[3 * c - 2]);
          x[3].lo = std::min(x[3].lo, d);
          x[3].hi = std::max(x[3].hi, d);
        }
      }
    }
  }
  rec.reals(rows, [](size_t, std::span<const double> v, std::string& asc) {
    for (size_t c = 1; c <= v.size(); ++c) asc += fmt::PE(v[c - 1], 12, 4, 3) + (c < 81 ? " " : "");
  });
  const std::string l = layerName(layer);
  if (l.empty()) return true;
  const char* base = kind == 1 ? "PSTRESS" : "PSTRAIN";
  std::vector<std::pair<std::string, double>> names;
  for (int32_t i = 0; i < 3; ++i) {
    names.push_back({std::string(base) + char('1' + i) + "_" + l + "_MIN", x[i].lo});
    names.push_back({std::string(base) + char('1' + i) + "_" + l + "_MAX", x[i].hi});
  }
  if (kind == 2) {
    names.push_back({"FLCDIST_" + l + "_MIN", x[3].lo});
    names.push_back({"FLCDIST_" + l + "_MAX", x[3].hi});
  }
  int32_t stored = 0;
  for (const auto& nv : names) {
    if (!EVVREG(nv.first, 0.0)) break;
    ++stored;
  }
  for (int32_t i = 0; i < stored; ++i) EVVSET(i - (stored - 1), names[size_t(i)].second);
  return true;
}

}  // namespace

RealRows& sectionRows() {
  static RealRows rows;
  return rows;
}

std::vector<char>& sectionRowFlags() {
  static std::vector<char> flags;
  return flags;
}

FieldView<int32_t> itemMarks() { return FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6); }

bool clearMarks(int32_t nakel, std::string_view caller) {
  if (itemMarks().size() < std::max(nakel, 1)) {
    TDAFL(0, tfld::FieldD6, std::max(nakel, 1), 1);
    if (TRCBCK(caller)) return false;
  }
  const std::span<int32_t> marks = itemMarks().span();
  std::fill_n(marks.begin(), std::min<size_t>(marks.size(), size_t(nakel)), 0);
  return true;
}

ElementPosition elementPosition(int32_t p) { return ElementPositions()(p); }

ElementPositions::ElementPositions()
    : order_(intField(ifld::TrimI105).pinned()),
      i59_(intField(ifld::ElemI59).pinned()),
      marks_(itemMarks().pinned()),
      nakel_(std::max<int32_t>(0, NAKEL.get())) {}

ElementPosition ElementPositions::operator()(int32_t p) const {
  ElementPosition e;
  e.k = p >= 1 && p <= order_.rows() && order_.cols() >= 2 ? order_(p, 2) : 0;
  e.n = e.k >= 1 && e.k <= nakel_ && e.k <= i59_.rows() && i59_.cols() >= 2 ? std::max<int32_t>(0, i59_(e.k, 2)) : 0;
  e.marked = e.n > 0 && e.k <= marks_.rows() && marks_.cols() >= 1 && marks_(e.k, 1) != 0;
  return e;
}

std::string layerName(int32_t layer) {
  const int32_t layers = std::max<int32_t>(1, LAYSKA.get());
  if (layer == 1) return "BOT";
  if (layer == layers / 2 + 1) return "MID";
  if (layer == layers) return "TOP";
  return "";
}

std::string itemName(bool first, int32_t code, int32_t layer) {
  static constexpr const char* kComponent[6] = {"11", "22", "33", "12", "13", "23"};
  std::string base;
  if (first) {
    if (code == 2) base = "FLIESS";
  } else if (code >= 1 && code <= 12) {
    base = std::string(code <= 6 ? "STRESS" : "STRAIN") + kComponent[(code - 1) % 6];
  } else if (code == 29) {
    base = "KAPPA1";
  }
  if (base.empty()) return base;
  return base + "-S" + std::to_string(layer);
}

namespace {
// The tables itemAddress reads, read once for a walk over the positions.
struct ItemTables {
  FieldView<int32_t>::Pinned block = intField(ifld::ElemI58).pinned();
  FieldView<int32_t>::Pinned start = intField(ifld::TrimI57).pinned();
  FieldView<int32_t>::Pinned type = intField(ifld::ElemTypeCode).pinned();
  FieldView<int32_t>::Pinned model = intField(ifld::TrimI4).pinned();
  int32_t types = MXELTY.get();
};

template <class View>
int32_t first(const View& f, int64_t i) {
  return i >= 1 && i <= f.rows() && f.cols() >= 1 ? f(i, 1) : 0;
}

ItemAddress itemAddress(const ItemTables& t, int32_t p, int32_t k, int32_t m) {
  ItemAddress a;
  const int32_t block = first(t.block, p);
  if (block < 1 || block > NLTYP.rows() || m < 1 || m > NLTYP.cols()) return a;
  a.base = NLTYP(block, m);
  a.start = first(t.start, k);
  const int32_t type = first(t.type, k), model = first(t.model, k);
  const int64_t row = int64_t(model - 1) * t.types + type;
  if (type >= 1 && type <= t.types && model >= 1 && row <= TYPSTD.rows())
    a.R = int64_t(TYPSTD(row, 3)) + 2 * int64_t(TYPSTD(row, 4));
  return a;
}
}  // namespace

ItemAddress itemAddress(int32_t p, int32_t k, int32_t m) { return itemAddress(ItemTables{}, p, k, m); }

void POSSEX(int32_t m) {
  const int32_t nakel = std::max<int32_t>(0, NAKEL.get());
  if (!clearMarks(nakel, "POSSKE")) return;
  const auto marks = itemMarks().pinned();
  const auto i59 = intField(ifld::ElemI59).pinned();
  const auto order = intField(ifld::TrimI105).pinned();
  const ItemTables tables;
  const std::span<const double> state = vmemReals(vmem::OELGT);
  const std::span<double> vrtmp = vmemReals(vmem::VRTMP);
  const int32_t hexa1 = IHEXA1.get(), hexa2 = IHEXA2.get();
  auto word = [&](int64_t i) { return i >= 1 && i <= int64_t(state.size()) ? state[size_t(i - 1)] : 0.0; };
  auto put = [&](int32_t k, int32_t c, double v) {
    const int64_t i = int64_t(k - 1) + int64_t(nakel) * (c - 1);
    if (i >= 0 && i < int64_t(vrtmp.size())) vrtmp[size_t(i)] = v;
  };
  for (int32_t p = 1; p <= nakel; ++p) {
    const int32_t k = p <= order.rows() && order.cols() >= 2 ? order(p, 2) : 0;
    if (k < 1 || k > nakel) continue;
    const ItemAddress a = itemAddress(tables, p, k, m);
    if (k <= marks.rows()) marks(k, 1) = a.base;
    if (a.base <= 0) continue;
    auto corner = [&](int32_t c) { return word(a.start + a.base - 1 + int64_t(c - 1) * a.R); };
    const int32_t t = first(tables.type, k);
    const int32_t n59 = k <= i59.rows() && i59.cols() >= 2 ? std::max<int32_t>(0, i59(k, 2)) : 0;
    if (t == hexa1) {
      const int32_t flag = first(i59, k);
      for (int32_t c = 1; c <= wedgeColumns(flag, WedgeCopy::Compact); ++c)
        put(k, c, wedgeValue(wedgeSource(flag, c, WedgeCopy::Compact), corner));
    } else {
      const int32_t n = t == hexa2 ? 8 : std::min(n59, kSecondListColumns);
      for (int32_t c = 1; c <= n; ++c) put(k, c, corner(c));
    }
  }
}

void POSKDR(ResultRecords& rec) {
  std::vector<int32_t> counts{1};
  const std::vector<int32_t> b = KRPSKA(1);
  counts.insert(counts.end(), b.begin(), b.end());
  rec.title("SKALARE-KNOTENGROESSE", "SCALAR NODE DATA");
  sectionCounts(rec, counts, 9);
  rec.title("KONTAKT-DRUCKSPANNUNG", "CONTACT_PRESSURE");
  const auto faces = intField(ifld::NodeContactFaces);
  const auto area = realField(rfld::NodeR7);
  const auto force = realField(rfld::DofR45);
  const auto dofs = intField(ifld::NodeDofStart);
  const double low = NAKLOS.get();
  for (int32_t k = 1; k <= std::max<int32_t>(0, NAKKN.get()); ++k) {
    double p = 0.0;
    const double a = at(area, k);
    if (at(faces, k) != 0 && a > 0.0) p = std::max(-at(force, int64_t(at(dofs, k)) + 1) / a, low);
    rec.reals({&p, 1}, 1, fmt::E(p, 15, 8));
  }
}

void POSSKE(ResultRecords& rec) {
  TraceScope trace("POSSKE");
  bool logDone = false;
  auto logStrains = [&] {
    OutputPartClock clock(outputPart::Sections);
    derivedSteps().logStrains();
    logDone = true;
    return !TRCBCK("POSSKE");
  };
  for (int32_t j = 1; j <= std::min<int32_t>(NZPOET.get(), NPOET.rows()); ++j) {
    const int32_t kind = NPOET(j, 1);
    int32_t layer = NPOET(j, 2);
    if (kind == 2) {
      head(rec, itemName(true, 2, layer));
      {
        OutputPartClock clock(outputPart::Sections);
        derivedSteps().yieldStresses(layer);
      }
      if (TRCBCK("POSSKE")) return;
      const Extremes x = values(rec, false);
      extremes("YIELDSTRESS", layer, x);
    } else if (kind == 3) {
      if (!principalItem(rec, 1, layer, false, logDone)) return;
    } else if (kind == 6) {
      const bool percent = layer < 0;
      layer = std::abs(layer);
      EPSPRZ = percent;
      if (LEPSOK.get() && !logDone && !percent && !logStrains()) return;
      if (!principalItem(rec, 2, layer, percent, logDone)) return;
    }
  }
  if (LEPSOK.get() && !logDone && !logStrains()) return;
  for (int32_t m = 1; m <= std::min<int32_t>(NZMERK.get(), NMERK.rows()); ++m) {
    const int32_t code = NMERK(m, 1), layer = NMERK(m, 2);
    const std::string name = itemName(false, code, layer);
    if (name.empty()) continue;
    head(rec, name);
    {
      OutputPartClock clock(outputPart::Sections);
      POSSEX(m);
    }
    if (TRCBCK("POSSKE")) return;
    const Extremes x = values(rec, true);
    if (code == 29) extremes("KAPPA1", layer, x);
  }
  if (KONTOK.get()) contactArea(rec);
  if (PRESOK.get()) POSKDR(rec);
}

}  // namespace kovran
