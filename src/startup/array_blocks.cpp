// Array blocks of DmsArea, defined from the tables of array_blocks.h.
#include "startup/array_blocks.h"

#include <string>

#include "datamanagement/array_store.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/variable_store.h"

namespace kovran {

namespace {
struct FieldCounts {
  int32_t l = 100, i = 220, r = 200, t = 20;
};

// Present value of a named integer variable; its start-up default while the variable
// store is not initialised.
int64_t variableValue(std::string_view name) {
  int64_t e = arrays::variableEntry(name);
  if (e == 0 || Dms::word(hdr::VMINIT_DONE) != 1) return arrays::defaultValue(name);
  return Dms::word(e + vme::VALUE);
}

int64_t dimValue(const arrays::Dim& d, const FieldCounts& f) {
  using namespace arrays;
  if (d.var.empty()) return d.mult;
  if (d.var == kReserveVar) return int64_t(d.mult) * Dms::word(hdr::RESERVE);
  if (d.var == kFieldsL) return int64_t(d.mult) * f.l;
  if (d.var == kFieldsI) return int64_t(d.mult) * f.i;
  if (d.var == kFieldsR) return int64_t(d.mult) * f.r;
  if (d.var == kFieldsT) return int64_t(d.mult) * f.t;
  size_t star = d.var.find('*');
  if (star != std::string_view::npos)
    return int64_t(d.mult) * variableValue(d.var.substr(0, star)) * variableValue(d.var.substr(star + 1));
  return int64_t(d.mult) * variableValue(d.var);
}

word_t clampDim(int64_t v) {
  // A dimension beyond a word is refused by the length rule as not positive.
  return v > 0x7fffffff || v < -0x7fffffff ? 0 : word_t(v);
}

void defineBlock(const arrays::ArrayBlockDef& b, const FieldCounts& f) {
  AMBLOK(b.name, 2);
  AMBLOK(b.name, 1);
  for (const auto& a : b.arrays) {
    int64_t addr = 0;
    std::string type(1, a.type);
    word_t rows = clampDim(dimValue(a.rows, f)), cols = clampDim(dimValue(a.cols, f));
    if (a.cleared)
      AMDEFZ(a.name, addr, rows, cols, type);
    else
      AMDEF(a.name, addr, rows, cols, type);
  }
  AMBLOK(b.name, 0);
}

void putText(std::string_view block, std::string_view name, std::string_view text) {
  int64_t b = AMBLKF(block);
  if (b == 0) return;
  int64_t e = AMINBL(name, b);
  if (e == 0) return;
  StoreRef s = dmsStore();
  int64_t n = int64_t(s.e(e, ent::ROWS)) * s.e(e, ent::COLUMNS);
  Dms::setChars(s.e(e, ent::ADDRESS), n, text.substr(0, size_t(n) < text.size() ? size_t(n) : text.size()));
}
}  // namespace

void JOBBLK(std::string_view jobName, std::string_view outName, std::string_view restName,
            std::string_view matDir) {
  defineBlock(arrays::kArrayBlocks[0], FieldCounts{});
  putText("JOBINFO", "DATUM", DATZEI());
  std::string prs = Dms::chars(arrays::variableEntry("PRSNAME") + 2, 8);
  std::string ver = Dms::chars(arrays::variableEntry("VERSION") + 2, 8);
  if (Dms::word(hdr::VMINIT_DONE) != 1) prs = "KOVRAN  ", ver = "1.0.3   ";
  putText("JOBINFO", "PRVNAM", prs.substr(0, 7) + ver + " ");
  putText("JOBINFO", "JOBNAM", jobName);
  putText("JOBINFO", "OUTNAM", outName);
  putText("JOBINFO", "RESNAM", restName);
  putText("JOBINFO", "MATDIR", matDir);
}

void ARRBLK(int32_t nLog, int32_t nInt, int32_t nReal, int32_t nTemp) {
  FieldCounts f{nLog, nInt, nReal, nTemp};
  for (size_t k = 1; k < std::size(arrays::kArrayBlocks); ++k) defineBlock(arrays::kArrayBlocks[k], f);
}

}  // namespace kovran
