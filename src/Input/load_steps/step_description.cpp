// Step description file of a load-step block and the text files of the result directory
// that the load-step input writes.
#include "Input/load_steps/step_description.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/warning_catalogue.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

constexpr arrays::TextArray OUTNAM{arrays::arrayAt("JOBINFO:OUTNAM")};
constexpr arrays::TextArray BLONAM{arrays::arrayAt("DATPOST:BLONAM")};
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::IntArray TOPFUN{arrays::arrayAt("SETINFO:TOPFUN")};


void line(int32_t unit, std::string_view text) { rio::writeLine(unit, text); }

std::string heading(std::initializer_list<std::pair<std::string_view, int>> items) {
  std::string h;
  for (const auto& [text, gap] : items) h += std::string(size_t(gap), ' ') + std::string(text);
  return h;
}

std::string pe3(double a, double b, double c) { return fmt::PE(a, 14, 6) + fmt::PE(b, 14, 6) + fmt::PE(c, 14, 6); }

}  // namespace

namespace load_steps {

std::string resultDirectoryFile(std::string_view name) {
  return rtrim(OUTNAM.get(1)) + ".erg" + SLASH.get().substr(0, 1) + std::string(name);
}

bool openResultText(std::string_view routine, const std::string& file, int32_t unit) {
  rio::OpenSpec spec;
  spec.unit = unit;
  spec.file = file;
  spec.status = rio::Status::Replace;
  spec.action = rio::Action::Write;
  if (rio::open(spec) == 0) return true;
  WRNMLD(1, routine,
         " WARNING: THE FILE " + file + " CANNOT BE OPENED (" + rio::lastReason() + "); IT IS NOT WRITTEN.");
  return false;
}

void closeResultText(std::string_view routine, int32_t unit) {
  const std::string file = rio::fileName(unit);
  checkedFlush(unit, routine);
  if (rio::close(unit, true) != 0) writeFailureStop(routine, file, rio::lastReason());
}

}  // namespace load_steps

void STPWRK(int32_t unit) {
  const int32_t tools = std::clamp(NASSET.get(), 0, kMaxTools);
  line(unit, "");
  line(unit, "TOOLCONTROL");
  line(unit, fmt::I(NASSET.get(), 5));
  line(unit, heading({{"$NAME", 0}, {"TYPE", 19}, {"COUPLED ON", 1}, {"VELOCITY/FORCE VECTOR", 6}, {"FRICTION", 10}}));
  std::vector<int32_t> coupledBy(size_t(tools) + 1, 0);
  for (int32_t j = 1; j <= tools; ++j) {
    const int32_t n = std::min(CUPLED(j, 1), kCouplingColumns - 1);
    for (int32_t c = 2; c <= n + 1; ++c) {
      const int32_t i = std::abs(CUPLED(j, c));
      if (i >= 1 && i <= tools) coupledBy[size_t(i)] = j;
    }
  }
  for (int32_t i = 1; i <= tools; ++i) {
    const std::string name = setName(i, 2);
    if (name[0] == '#') continue;
    int32_t type = 0;
    double v[3] = {0.0, 0.0, 0.0};
    if (TSTAR(i) == -1) {
      type = coupledBy[size_t(i)] > 0 ? 0 : -1;
    } else {
      type = BSTAR(i);
      switch (type) {
        case 0: case 3: case 7:
          for (int c = 0; c < 3; ++c) v[c] = VSTAR.get(i, c + 1);
          break;
        case 1: case 2: case 4: case 5: case 11: case 12: case 14: case 15:
          for (int c = 0; c < 3; ++c) v[c] = FSOLL.get(i, c + 4);
          break;
        default:
          break;
      }
    }
    std::string rec = name + fmt::I(type, 4) + fmt::I(coupledBy[size_t(i)], 4);
    for (double x : {v[0], v[1], v[2], CREI.get(i)}) rec += " " + fmt::F(x, 12, 3);
    line(unit, rec);
  }
}

void STPLIN(int32_t unit) {
  const int32_t sets = std::min<int32_t>(NASISE.get(), int32_t(TOPSIK.rows()));
  if (sets <= 0) return;
  const FieldView<int32_t> kinds = intField(ifld::FieldI170);
  std::vector<int32_t> cut(size_t(sets) + 1, -1), kind(size_t(sets) + 1, 0);
  int32_t beads = 0, trims = 0;
  for (int32_t l = 1; l <= sets; ++l) {
    cut[size_t(l)] = BESIDX(l);
    const int32_t e = TOPSIK(l, 3);
    if (cut[size_t(l)] >= 0)
      ++trims;
    else if (e >= 1 && e <= kinds.size() && TOPSIK(l, 4) > 0 && (kind[size_t(l)] = kinds(e)) != 0)
      ++beads;
  }
  if (beads > 0) {
    const FieldView<double> arc = realField(rfld::LineR170), force = realField(rfld::LineR175);
    const FieldView<double> table = realField(rfld::FieldR172);
    line(unit, "");
    line(unit, "DRAWBEADCONTROL");
    line(unit, fmt::I(beads, 5));
    line(unit, heading({{"$NAME", 0}, {"FLAG", 19}, {"LINE-FORCE", 1}, {"UPLIFT-FORCE", 1}}));
    for (int32_t l = 1; l <= sets; ++l) {
      const int32_t k = kind[size_t(l)];
      if (cut[size_t(l)] >= 0 || k == 0) continue;
      const int32_t first = TOPSIK(l, 1), nodes = TOPSIK(l, 2);
      const bool polygon = k > 0 && k <= int32_t(TOPFUN.rows());
      const int32_t flag = k == -1 ? 0 : k == -2 ? -1 : k == -3 ? nodes : polygon ? TOPFUN(k, 2) : 0;
      const bool stored = first >= 1 && first <= force.rows();
      const double f1 = k == -3 ? 1.0 : stored ? force(first, 1) : 0.0;
      const double f2 = k == -3 ? 1.0 : stored ? force(first, 2) : 0.0;
      line(unit, setName(l, 3) + fmt::I(flag, 4) + fmt::F(f1, 11, 3) + "  " + fmt::F(f2, 11, 3));
      if (k == -3) {
        for (int32_t n = first; n < first + nodes && n <= force.rows(); ++n)
          line(unit, pe3(n == first ? 0.0 : arc(n), force(n, 1), force(n, 2)));
      } else if (polygon) {
        for (int32_t q = TOPFUN(k, 1); q < TOPFUN(k, 1) + TOPFUN(k, 2) && q <= table.rows(); ++q)
          if (q >= 1) line(unit, pe3(table(q, 1), table(q, 2), table(q, 3)));
      }
    }
  }
  if (trims > 0) {
    line(unit, "");
    line(unit, "TRIMMINGCONTROL");
    line(unit, fmt::I(trims, 5));
    line(unit, heading({{"$NAME", 0}, {"TYPE", 19}}));
    for (int32_t l = 1; l <= sets; ++l)
      if (cut[size_t(l)] >= 0) line(unit, setName(l, 3) + fmt::I(cut[size_t(l)], 4));
  }
}

void STPDSC() {
  const std::string file = load_steps::resultDirectoryFile("step_" + fmt::I(AKBLO.get(), 4, 4) + ".asc");
  if (!load_steps::openResultText("STPDSC", file)) return;
  const int32_t u = kScratchUnit;
  line(u, fmt::I(1, 5) + " " + fmt::I(5, 5));
  line(u, "$STEP NAME");
  std::string name = BLONAM.get(1);
  name.resize(64, ' ');
  line(u, name);
  if (MOOKO.get() != 0) STPWRK(u);
  if (MOOSI.get() != 0) STPLIN(u);
  load_steps::closeResultText("STPDSC");
}

}  // namespace kovran
