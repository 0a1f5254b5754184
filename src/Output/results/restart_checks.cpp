// The sizes a loaded restart point must have: the program's fixed sizes, the ranges of
// the input readers and the rows of the loaded fields.
#include "Output/results/restart_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/tools/hermite_patch.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/array_store.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variable_store.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/stoffgb.h"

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

// The shortest text that reads back as X ("nan", "inf").
std::string realText(double x) {
  char b[32];
  return std::string(b, std::to_chars(b, b + sizeof b, x).ptr);
}

// Every real variable a finite number: this program keeps no other, and the run would
// carry one into its sums and result files. The machine numbers (pi, the tolerances, the
// largest number) are this program's own: no input sets them.
std::string realVariables() {
  for (const vars::IndexEntry& e : vars::kIndex<>.entries) {
    if (e.ref.type != vars::VarType::Real) continue;
    const double x = Dms::real(e.ref.entry + vme::VALUE);
    const std::string_view block = e.block < 0 ? "" : vars::kBlocks[e.block].name;
    const auto named = [&] { return std::string(block) + ":" + std::string(e.name) + " = " + realText(x); };
    if (!std::isfinite(x)) return named() + ", not a finite number";
    if (block != "MACHZAHL") continue;
    for (const vars::VarDef& v : vars::kBlocks[e.block].vars)
      if (v.name == e.name && v.r != x) return named() + ", this program has " + realText(v.r);
  }
  return {};
}

std::string range(std::string_view name, int64_t v, int64_t lo, int64_t hi, std::string_view hiName) {
  if (v >= lo && v <= hi) return {};
  return std::string(name) + " = " + std::to_string(v) + " outside " + std::to_string(lo) + " .. " +
         std::string(hiName) + " = " + std::to_string(hi);
}

// A count of the data base and the field whose rows it counts: the loops of the run go
// by the count through the field's values.
struct Counted {
  std::string_view name;
  IntVar count;
  FieldFamily family;
  int32_t field;
};
const Counted kCounted[] = {
    {"NAKKN", NAKKN, FieldFamily::Real, rfld::NodeCoords},
    {"NAKEL", NAKEL, FieldFamily::Integer, ifld::ElemNodes},
    {"NSYSFR", NSYSFR, FieldFamily::Real, rfld::DofTotalDisp},
    {"NAKSI", NAKSI, FieldFamily::Real, rfld::LinePointCoords},
    {"NASIL", NASIL, FieldFamily::Integer, ifld::LineSegNodes},
    {"NSTAEL", NSTAEL, FieldFamily::Integer, ifld::StabElemNodes},
    {"NVERBE", NVERBE, FieldFamily::Integer, ifld::FieldI112},
    {"NVERKO", NVERKO, FieldFamily::Integer, ifld::LinkNodes},
};
// With rigid tools.
const Counted kToolCounted[] = {
    {"NAPAT", NAPAT, FieldFamily::Integer, ifld::ToolFacetNodes},
    {"NAPNT", NAPNT, FieldFamily::Real, rfld::ToolPointCoords},
    {"NAOKN", NAOKN, FieldFamily::Integer, ifld::FieldI64},
};

std::string counts(std::span<const Counted> counted) {
  for (const Counted& c : counted)
    if (std::string f = range(c.name, c.count.get(), 0, fieldRows(c.family, c.field),
                              "rows of " + fieldName(c.family, c.field));
        !f.empty())
      return f;
  return {};
}

// Values LO..HI at (i, j), i = 1..ROWS, j = 1..COLS, of an integer field read with the
// leading dimension LD (0: its rows), as its users read it; the field must hold them.
std::string numbers(int32_t field, int64_t rows, int64_t cols, int64_t ld, int64_t lo, int64_t hi,
                    std::string_view what) {
  const FieldView<int32_t> v = intField(field);
  const std::string name = fieldName(FieldFamily::Integer, field);
  if (ld == 0) ld = v.rows();
  if (rows <= 0 || cols <= 0) return {};
  if (rows > ld || (cols - 1) * ld + rows > v.size())
    return name + " of " + std::to_string(v.rows()) + " x " + std::to_string(v.cols()) + ", read as " +
           std::to_string(rows) + " x " + std::to_string(cols);
  for (int64_t j = 1; j <= cols; ++j)
    for (int64_t i = 1; i <= rows; ++i)
      if (const int32_t x = v((j - 1) * ld + i); x < lo || x > hi)
        return name + "(" + std::to_string(i) + ", " + std::to_string(j) + ") = " + std::to_string(x) + ", not " +
               std::string(what);
  return {};
}

// Every element group's elements among the NAKEL elements: the run's element tables
// have NAKEL rows.
std::string groupElements() {
  const int64_t nakel = NAKEL.get();
  for (int32_t b = 1; b <= groupCount(); ++b) {
    const ElementGroup g(b);
    const int64_t first = g.firstElement(), count = g.elementCount();
    if (count == 0) continue;
    if (count < 0 || first < 1 || first + count - 1 > nakel)
      return "element group " + std::to_string(b) + " of " + std::to_string(count) + " elements from " +
             std::to_string(first) + ", outside NAKEL = " + std::to_string(nakel);
  }
  return {};
}

// Every place of an element's nodes that its group uses holds a node with the unknowns of
// the place: the run numbers the unknowns by the nodes' counts (NodeI5), the assembly
// scatters an element's by its places.
std::string nodeUnknowns() {
  const int64_t nakkn = NAKKN.get();
  const FieldView<int32_t> dofs = intField(ifld::NodeI5), conn = intField(ifld::ElemNodes);
  if (nakkn > 0 && dofs.size() < nakkn)
    return "NodeI5 of " + std::to_string(dofs.size()) + " values, read as " + std::to_string(nakkn);
  for (int32_t b = 1; b <= groupCount(); ++b) {
    const ElementGroup g(b);
    const ElementTraits& tr = elementTraits(g.type());
    const int32_t m = std::min({g.nodes(), conn.cols(), 20});
    for (int64_t e = g.firstElement(); e < g.firstElement() + g.elementCount(); ++e)
      for (int32_t k = 1; k <= m; ++k)
        if (const int32_t node = conn(e, k); node == 0)
          return "ElemNodes(" + std::to_string(e) + ", " + std::to_string(k) + ") = 0, a place element group " +
                 std::to_string(b) + " uses";
        else if (dofs(node) < tr.nodeUnknowns(k))
          return "NodeI5(" + std::to_string(node) + ") = " + std::to_string(dofs(node)) + ", element " +
                 std::to_string(e) + " has " + std::to_string(tr.nodeUnknowns(k)) + " unknowns there";
  }
  return {};
}

// The switches the run follows, each within the values its card gives it.
struct Switch {
  std::string_view name;
  IntVar var;
  int32_t lo, hi;
};
const Switch kSwitches[] = {{"SYMFLA", SYMFLA, 0, 2}, {"REITYP", REITYP, 0, 1}, {"SPFLAG", SPFLAG, 0, 1},
                            {"IABKR1", IABKR1, 1, 2}, {"ITVERF", ITVERF, 0, 2}, {"LSTSOL", LSTSOL, 0, 1}};

// The set counts, and the counters the run adds to, with room left for the additions.
std::string setsAndCounters() {
  const arrays::IntArray topsik{arrays::arrayAt("SETINFO:TOPSIK")};
  std::string f = range("NAKSET", NAKSET.get(), 1, MAXSET.get(), "MAXSET");
  if (f.empty()) f = range("NASSET", NASSET.get(), 0, tools::kMaxTools, "the tools of this program");
  if (f.empty()) f = range("NASISE", NASISE.get(), 0, topsik.rows(), "rows of TOPSIK");
  for (const Switch& s : kSwitches)
    if (f.empty()) f = range(s.name, s.var.get(), s.lo, s.hi, "its largest value");
  constexpr int64_t kRoom = int64_t(1) << 30;
  if (f.empty()) f = range("AKBLO", AKBLO.get(), 0, kRoom, "the counter's room");
  if (f.empty()) f = range("ITEISS", ITEISS.get(), 0, kRoom, "the counter's room");
  if (f.empty()) f = range("ITEIKS", ITEIKS.get(), 0, kRoom, "the counter's room");
  return f;
}

// The element types' nodes and unknowns per node (TYPNOD, NKNDOF) are this program's own:
// no input changes them. Every element group is of a type of this program, and the
// unknowns of its nodes fit MXELFR: the assembly scatters an element's equations by them.
std::string groupTypes() {
  const arrays::IntArray nkndof{arrays::arrayAt("ELEMTYP:NKNDOF")}, typnod{arrays::arrayAt("ELEMTYP:TYPNOD")};
  for (const ElementTraits& t : elementTypes())
    if (std::string f = fixed(t.name); !f.empty()) return f;
  for (int32_t b = 1; b <= groupCount(); ++b) {
    const ElementGroup g(b);
    if (g.elementCount() == 0) continue;
    const int32_t type = g.type();
    const std::string group = "element group " + std::to_string(b);
    if (elementTypeIndex(type) < 0 || type > typnod.rows())
      return group + " of type " + std::to_string(type) + ", not an element type of this program";
    const ElementTraits& tr = elementTraits(type);
    if (typnod(type) != tr.nodes)
      return "TYPNOD(" + std::to_string(type) + ") = " + std::to_string(typnod(type)) + ", this program has " +
             std::to_string(tr.nodes);
    if (g.nodes() < 0 || g.nodes() > nkndof.rows())
      return group + " with " + std::to_string(g.nodes()) + " nodes, beyond MXKNEL = " + std::to_string(nkndof.rows());
    int64_t unknowns = 0;
    for (int32_t j = 1; j <= int32_t(nkndof.rows()); ++j) {
      const int32_t own = j <= tr.nodes ? tr.unknownsAt(j) : 0;
      if (nkndof(j, type) != own)
        return "NKNDOF(" + std::to_string(j) + ", " + std::to_string(type) + ") = " + std::to_string(nkndof(j, type)) +
               ", this program has " + std::to_string(own);
      if (j <= g.nodes()) unknowns += own;
    }
    if (unknowns > MXELFR.get())
      return group + " with " + std::to_string(unknowns) + " unknowns an element, beyond MXELFR = " +
             std::to_string(MXELFR.get());
  }
  return {};
}

// The rigid tools' state that the contact search follows by number: the tool of each
// patch, the points of its corners, the surface nodes and the patches each node is held
// on; smoothed contact needs the smoothing fields of the patches.
std::string toolState() {
  if (MOOKO.get() == 0 || MKDEF.get() != 0) return {};
  const int64_t napat = NAPAT.get(), napnt = NAPNT.get(), nakkn = NAKKN.get(), sets = NASSET.get();
  std::string f = counts(kToolCounted);
  if (f.empty()) f = range("NASSET", sets, 0, tools::kMaxTools, "the tools of this program");
  if (f.empty()) f = range("NCONTP", NCONTP.get(), -1, INT32_MAX, "the largest integer");
  if (f.empty() && NCONTP.get() >= 0 && napat > 0 && !tools::PatchSurfaceFields{}.load())
    f = "NCONTP = " + std::to_string(NCONTP.get()) + " without the smoothing fields of the tool patches";
  if (f.empty() && fieldRows(FieldFamily::Real, rfld::FieldR62) < 4 * napat)
    f = range("4 NAPAT", 4 * napat, 0, fieldRows(FieldFamily::Real, rfld::FieldR62), "rows of FieldR62");
  if (f.empty()) f = numbers(ifld::PatchI67, napat, 1, 0, 1, sets, "a tool");
  if (f.empty()) f = numbers(ifld::ToolFacetNodes, napat, 3, napat, 1, napnt, "a point of the tools");
  if (f.empty()) f = numbers(ifld::FieldI64, NAOKN.get(), 1, 0, 1, nakkn, "a node");
  if (f.empty() && napat > 0) f = numbers(ifld::NodeContactFaces, nakkn, 2, 0, -napat, napat, "a patch");
  // The nodes' exclusions from tools, where the search takes them: node n's tools are
  // FieldI63(FieldI62(k) .. FieldI62(k + 1) - 1), k = NodeNumMapB(n).
  const int32_t excluded = fieldRows(FieldFamily::Integer, ifld::FieldI63);
  if (f.empty() && fieldRows(FieldFamily::Integer, ifld::NodeNumMapB) >= 1 &&
      fieldRows(FieldFamily::Integer, ifld::FieldI62) >= nakkn + 1 && excluded >= 1) {
    f = numbers(ifld::NodeNumMapB, nakkn, 1, 0, 1, nakkn, "a node");
    if (f.empty()) f = numbers(ifld::FieldI62, nakkn + 1, 1, 0, 1, excluded + 1, "a place of FieldI63");
  }
  return f;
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
  std::string f = realVariables();
  if (f.empty()) f = range("NAKBLK", NAKBLK.get(), 0, MAXBLK.get(), "MAXBLK");
  if (f.empty()) f = range("MINITE", MINITE.get(), 0, MAXITE.get(), "MAXITE");
  if (f.empty()) f = setsAndCounters();
  if (f.empty()) f = counts(kCounted);
  if (f.empty()) f = fieldPlaces();
  if (f.empty()) f = fieldEntries();
  if (f.empty()) f = numbers(ifld::ElemNodes, NAKEL.get(), MXKNEL.get(), 0, 0, NAKKN.get(), "a node");
  if (f.empty()) f = groupElements();
  if (f.empty()) f = groupTypes();
  if (f.empty()) f = nodeUnknowns();
  // The two element orders (input and current), where a mesh has them: the result
  // geometry writes the elements by them.
  if (f.empty() && fieldRows(FieldFamily::Integer, ifld::TrimI105) >= NAKEL.get() &&
      fieldCols(FieldFamily::Integer, ifld::TrimI105) >= 2)
    f = numbers(ifld::TrimI105, NAKEL.get(), 2, 0, 1, NAKEL.get(), "an element");
  if (f.empty()) f = toolState();
  return f;
}

}  // namespace kovran
