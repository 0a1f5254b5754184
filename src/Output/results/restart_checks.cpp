// The sizes a loaded restart point must have: the program's fixed sizes, the ranges of
// the input readers and the rows of the loaded fields.
#include "Output/results/restart_checks.h"

#include <string_view>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "datamanagement/array_store.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"

namespace kovran {

using namespace kovran::var;

namespace {

// Sizes of the element work arrays that no input changes.
constexpr std::string_view kFixedSizes[] = {"MXKOEL", "MXKOKN", "MXKNST", "MXKNSI", "MXKNDE", "MXPRIS",
                                            "MAXLAG", "MXDSET", "MXRSET", "MXLSET", "MXPSET"};

// A named integer variable against its start-up value; empty when they agree.
std::string fixed(std::string_view name) {
  const int64_t entry = arrays::variableEntry(name);
  if (entry == 0) return {};
  const int32_t loaded = Dms::word(entry + 2), own = arrays::defaultValue(name);
  if (loaded == own) return {};
  return std::string(name) + " = " + std::to_string(loaded) + ", this program has " + std::to_string(own);
}

// The variables of a dimension ("MAXSET", "MXKNEL*MXELTY"); placeholders have none.
template <class F>
std::string forDimensionVariables(const arrays::Dim& d, F&& f) {
  if (d.var.empty() || d.var.front() == '@') return {};
  const size_t star = d.var.find('*');
  std::string fault = f(d.var.substr(0, star));
  if (fault.empty() && star != std::string_view::npos) fault = f(d.var.substr(star + 1));
  return fault;
}

// The integer and real fields of the point lie whole in their pools, each real on the
// two-word boundary its values need; empty when they do.
std::string fieldPlaces() {
  for (FieldFamily f : {FieldFamily::Integer, FieldFamily::Real}) {
    const PoolKind k = poolOf(f);
    const int64_t words = f == FieldFamily::Real ? 2 : 1;
    const int32_t count = fieldControl(int(f)).count;
    for (int32_t n = 1; n <= count; ++n) {
      const int64_t start = fieldStart(f, n), size = int64_t(fieldRows(f, n)) * fieldCols(f, n);
      if (size <= 0) continue;
      const std::string field = std::string(f == FieldFamily::Real ? "real" : "integer") + " field " + std::to_string(n);
      if (start < 1 || start + size * words - 1 > Pools::length(k))
        return field + " at word " + std::to_string(start) + " with " + std::to_string(size * words) +
               " words, outside its pool of " + std::to_string(Pools::length(k));
      if ((start - 1) % words != 0) return field + " at word " + std::to_string(start) + ", not on a real's boundary";
    }
  }
  return {};
}

// The pool entry of every field holds its end marks and ends within the used words of
// its pool: a definition moves and clears the words by it.
std::string fieldEntries() {
  for (FieldFamily f : {FieldFamily::Boolean, FieldFamily::Integer, FieldFamily::Real, FieldFamily::Temporary}) {
    const PoolKind k = poolOf(f);
    const int32_t count = fieldControl(int(f)).count;
    for (int32_t n = 1; n <= count; ++n) {
      const FieldEntry e = fieldEntry(f, n);
      const std::string field = std::string(familyName(f)) + " field " + std::to_string(n);
      if (!poolEndMarksHold(k, e.entry)) return field + " without the end marks of its pool entry";
      StoreRef s = Pools::store(k);
      const int64_t last = e.address + s.e(e.entry, ent::SIZE) + 1;
      if (last >= s.c(hdr::NEXT))
        return field + " up to word " + std::to_string(last) + ", beyond the used words of its pool (" +
               std::to_string(s.c(hdr::NEXT) - 1) + ")";
    }
  }
  return {};
}

std::string range(std::string_view name, int64_t v, int64_t lo, int64_t hi, std::string_view hiName) {
  if (v >= lo && v <= hi) return {};
  return std::string(name) + " = " + std::to_string(v) + " outside " + std::to_string(lo) + " .. " +
         std::string(hiName) + " = " + std::to_string(hi);
}

}  // namespace

std::string loadedPointFault(int32_t increment) {
  for (const auto& block : arrays::kArrayBlocks)
    for (const auto& a : block.arrays)
      for (const arrays::Dim* d : {&a.rows, &a.cols})
        if (std::string f = forDimensionVariables(*d, fixed); !f.empty()) return f;
  for (std::string_view name : kFixedSizes)
    if (std::string f = fixed(name); !f.empty()) return f;
  if (INKI.get() != increment)
    return "INKI = " + std::to_string(INKI.get()) + ", the point's increment is " + std::to_string(increment);
  std::string f = range("NAKBLK", NAKBLK.get(), 0, MAXBLK.get(), "MAXBLK");
  if (f.empty()) f = range("MINITE", MINITE.get(), 0, MAXITE.get(), "MAXITE");
  if (f.empty()) f = range("NAKKN", NAKKN.get(), 0, realField(rfld::NodeCoords).rows(), "rows of NodeCoords");
  if (f.empty()) f = range("NAKEL", NAKEL.get(), 0, intField(ifld::ElemNodes).rows(), "rows of ElemNodes");
  if (f.empty()) f = range("NSYSFR", NSYSFR.get(), 0, realField(rfld::DofTotalDisp).rows(), "rows of DofTotalDisp");
  if (f.empty()) f = fieldPlaces();
  if (f.empty()) f = fieldEntries();
  return f;
}

}  // namespace kovran
