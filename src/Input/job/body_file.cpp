// Deformable-body file and the common body syntax of the geometry files.
#include "Input/job/body_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Input/job/element_groups.h"
#include "Input/job/input_checks.h"
#include "Input/job/job_input.h"
#include "datamanagement/array_store.h"
#include "datamanagement/card_state.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/record_readers.h"

namespace kovran {

using namespace kovran::var;

namespace {

// A coordinate beyond 1e12 times the body's extent leaves no digit for its shape. The
// extent leaves out the outermost node on each side, so one stray node cannot widen it.
void checkCoordinateRange(const FieldView<double>& xyz, int32_t first, int32_t nodes, int32_t nc) {
  if (nodes < 2) return;
  double extent = 0.0, largest = 0.0;
  int32_t where = 0;
  for (int32_t k = 1; k <= nc; ++k) {
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int32_t j = 1; j <= nodes; ++j) {
      const double x = xyz(first + j, k);
      if (x < lo[0]) {
        lo[1] = lo[0];
        lo[0] = x;
      } else if (x < lo[1]) {
        lo[1] = x;
      }
      if (x > hi[0]) {
        hi[1] = hi[0];
        hi[0] = x;
      } else if (x > hi[1]) {
        hi[1] = x;
      }
      if (std::fabs(x) > largest) {
        largest = std::fabs(x);
        where = j;
      }
    }
    extent = std::max(extent, nodes >= 4 ? hi[1] - lo[1] : hi[0] - lo[0]);
  }
  if (largest > 1e12 * extent) {
    msgLine(" Node" + fmt::I(where, 9) + ": coordinate" + fmt::E(largest, 13, 5) +
            " lies beyond 1E12 times the body's extent" + fmt::E(extent, 13, 5) + ".");
    EINFEH(34, "RNODXYZ", " ");
  }
}

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};
constexpr arrays::RealArray DEFAXI{arrays::arrayAt("SETINFO:DEFAXI")};

// Number scratch of the block being read: (position, number as read).
constexpr int32_t kBodyNumScratch = 10;

constexpr const char* kNodeLine = "I5    E10.0 E10.0 E10.0 ";
constexpr const char* kElementLine = "I5    I5    I5    I5    I5    I5    I5    I5    I5    I5    ";
constexpr int32_t kFormattedNodes = 8;

std::string text() { return std::string(cardState().text()); }
std::string card() { return std::string(cardState().card()); }
std::string i8(int64_t v) { return fmt::I(v, 8); }

const arrays::TextArray& nameTable(int32_t category) {
  static const arrays::TextArray setnam{arrays::arrayAt("SETINFO:SETNAM")},
      sesnam{arrays::arrayAt("SETINFO:SESNAM")}, siknam{arrays::arrayAt("SETINFO:SIKNAM")},
      funnam{arrays::arrayAt("SETINFO:FUNNAM")};
  return category == 2 ? sesnam : category == 3 ? siknam : category == 6 ? funnam : setnam;
}

std::string upperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Gap word (optional) and form line of a node or connectivity block.
int32_t formLine(const char* routine, const char* missing) {
  LININT("A15");
  std::string t = text();
  for (const char* gap : {"LUECKENHAFT", "LUECKENLOS", "CONTINUOUS", "GAPPY"})
    if (startsWith(t, gap)) {
      LININT("A15");
      t = text();
      break;
    }
  if (startsWith(t, "FORMATGEBUNDEN") || startsWith(t, "FORMATTED")) return 1;
  if (startsWith(t, "LISTENGESTEUERT") || startsWith(t, "LISTED")) return 2;
  EINFEH(6, routine, missing != nullptr ? std::string(missing) : t.substr(0, 15));
  return 0;
}

// Fields of a body kind: coordinates (real), two-column table, number as read.
struct NodeFields {
  int32_t coords, table, asRead;
};
NodeFields nodeFields(int32_t kind) {
  if (kind == 2) return {rfld::ToolPointCoords, ifld::TrimI103, ifld::ContactI108};
  if (kind == 3) return {rfld::LinePointCoords, ifld::TrimI172, ifld::ContactI174};
  return {rfld::NodeCoords, ifld::NodeI102, ifld::NodeI107};
}

}  // namespace

void INPGEO(int32_t unit) {
  TraceScope trace("INPGEO");
  INPDEF(unit);
  INPRIG(unit, 0);
  INPPRJ(unit, 0);
}

void INPDEF(int32_t unit) {
  TraceScope trace("INPDEF");
  word_t iktdef = 0;
  iktdef = openUnitByName("IKTDEF");
  REAINI(iktdef);
  LININT("A32");
  const std::string header = text();
  if (!startsWith(header, "GEOMETRIE DEFORMIERBARER KOERPER") && !startsWith(header, "GEOMETRY OF DEFORMABLE BODIES"))
    EINFEH(27, "INPDEF", header.substr(0, 29));
  UEBKOP();
  int32_t nakset = 0, nakel = 0, nakkn = 0;
  int32_t mxkokn = MXKOKN.get(), mxknel = MXKNEL.get();
  RTOPDEF(mxkokn, mxknel, nakset, nakel, nakkn);
  RKOPDEF(unit);
  UNTCLS("IKTDEF", "KEEP");
  INPCHK(unit);
}

void RTOPDEF(int32_t mxkokn, int32_t mxknel, int32_t& nakset, int32_t& nakel, int32_t& nakkn) {
  nakset = nakel = nakkn = 0;
  NAKSET = 0;
  NAKEL = 0;
  NAKKN = 0;
  LININT("A78");
  for (;;) {
    if (!startsWith(text(), "BEGIN")) EINFEH(4, "RTOPDEF", "BEGIN");
    std::string name;
    RSETNAM(7, 150, 24, nakset, name, 1);
    NAKSET = nakset;
    int32_t nodes = 0, elements = 0;
    RKNOTEN(mxkokn, nakkn, nodes, nakset, 1);
    RINZTAB(mxknel, nakel, nakkn, nodes, elements, 1, nakset);
    TOPOLO(nakset, 1) = nakkn + 1;
    TOPOLO(nakset, 2) = nodes;
    TOPOLO(nakset, 3) = nakel + 1;
    TOPOLO(nakset, 4) = elements;
    RDEGVOL(elements, name);
    LININT("A3");
    if (!startsWith(text(), "END")) EINFEH(40, "RTOPDEF", name);
    nakkn += nodes;
    nakel += elements;
    NAKKN = nakkn;
    NAKEL = nakel;
    int32_t ieof = 0;
    INTLIN(ieof, "A78");
    if (ieof != 0) break;
  }
  // Material fields and the identity number maps of the whole mesh.
  const int32_t ne = std::max(intField(ifld::ElemNodes).rows(), nakel), nk = std::max(realField(rfld::NodeCoords).rows(), nakkn);
  for (int32_t f : {ifld::TrimI4, ifld::TrimI9, ifld::ElemNumMapA, ifld::ElemNumMapB}) IDAFL(1, f, ne, 1);
  for (int32_t f : {ifld::NodeNumMapA, ifld::NodeNumMapB}) IDAFL(1, f, nk, 1);
  for (int32_t e = 1; e <= ne; ++e) intField(ifld::ElemNumMapA)(e) = intField(ifld::ElemNumMapB)(e) = e;
  for (int32_t n = 1; n <= nk; ++n) intField(ifld::NodeNumMapA)(n) = intField(ifld::NodeNumMapB)(n) = n;
}

void RSETNAM(int32_t first, int32_t maxSets, int32_t length, int32_t& count, std::string& name,
             int32_t category) {
  LINBCK();
  LININT("A0");
  const std::string line = card();
  int32_t c = first;
  while (c <= kCardColumns && line[size_t(c - 1)] == ' ') ++c;
  if (c > kCardColumns) EINFEH(28, "RSETNAM", " ");
  name = padded(line.substr(size_t(c - 1)), 64);
  const size_t blank = name.find(' ');
  if (blank != std::string::npos && int32_t(blank) > length) EINFEH(29, "RSETNAM", name);
  if (blank == std::string::npos && int32_t(line.size()) - (c - 1) > length) EINFEH(29, "RSETNAM", name);
  const arrays::TextArray& table = nameTable(category);
  const std::string key = upperCase(padded(name, size_t(length)));
  for (int32_t s = 1; s <= count; ++s) {
    const std::string old = upperCase(padded(table.get(s), size_t(length)));
    if (old == key) table.set(s, padded("#" + old, size_t(length)));
  }
  if (++count > maxSets) EINFEH(31, "RSETNAM", i8(maxSets));
  table.set(count, padded(name, size_t(length)));
}

void RNODKEY(int32_t& nodes, int32_t& form, int32_t kind, int32_t set) {
  nodes = 0;
  form = 0;
  LININT("A15");
  const std::string key = text();
  if (!startsWith(key, "KNOTENGEOMETRIE") && !startsWith(key, "COORDINATES")) {
    if (kind == 4) {
      LINBCK();
      return;
    }
    EINFEH(4, "RNODKEY", "COORDINATES");
  }
  if (kind == 1) {
    LININT(kNodeLine);
    DEFAXI.set(set, 1, REAFLD(1, 1.0));
    DEFAXI.set(set, 2, REAFLD(2, 0.0));
    DEFAXI.set(set, 3, REAFLD(3, 0.0));
  } else {
    LININT("I5");
  }
  nodes = INTFLD(1, 0);
  if (nodes <= 0) EINFEH(32, "RNODKEY", i8(nodes));
  form = formLine("RNODKEY", nullptr);
}

namespace {
// A count whose fields no pool can hold (a field has at most kMaxTotal words) is refused
// at its card, before any field is asked for.
// Every entry takes at least one character of the rest of the file, too.
void checkFieldRows(int number, const char* routine, int32_t count, int64_t rows, int64_t columns) {
  if (rows * std::max<int64_t>(columns, 2) > kMaxTotal)
    EINFEH(number, routine, fmt::I(count, 11) + " : more than the integer and real pools can hold (-szi, -szr)");
  const int64_t left = rio::bytesLeft(LINUNT());
  if (left >= 0 && count > left) EINFEH(number, routine, fmt::I(count, 11) + " : more entries than the file holds");
}
}  // namespace

void RKNOTEN(int32_t mxkokn, int32_t nodesSoFar, int32_t& nodes, int32_t set, int32_t kind) {
  int32_t form = 0;
  RNODKEY(nodes, form, kind, set);
  if (nodes <= 0) return;
  checkFieldRows(32, "RNODKEY", nodes, int64_t(nodesSoFar) + nodes, mxkokn);
  const NodeFields f = nodeFields(kind);
  const int32_t rows = nodesSoFar + nodes;
  IDAFLU(1, f.table, rows, 2);
  IDAFL(1, f.asRead, rows, 1);
  RDAFLU(1, f.coords, rows, mxkokn);
  RNODXYZ(f.coords, mxkokn, f.asRead, f.table, nodesSoFar, nodes, form);
}

void RNODXYZ(int32_t coordField, int32_t mxkokn, int32_t numberField, int32_t tableField, int32_t nodesSoFar,
             int32_t nodes, int32_t form) {
  TDAFL(0, kBodyNumScratch, nodes, 2);
  const FieldView<double> xyz = realField(coordField);
  const FieldView<int32_t> scratch = tempIntField(kBodyNumScratch);
  double v[3] = {};
  for (int32_t j = 1; j <= nodes; ++j) {
    int32_t number = 0;
    if (form == 1) {
      LININT(kNodeLine);
      if (!FLDGIV(1, 2) || !FLDGIV(2, 2) || !FLDGIV(3, 2)) EINFEH(2, "RNODXYZ", kNodeLine);
      for (int k = 0; k < 3; ++k) v[k] = REAFLD(k + 1, 0.0);
      number = INTFLD(1, 0);
    } else if (!REAXYZ(number, v, std::min(mxkokn, 3))) {
      EINFEH(1, "RNODXYZ", "LISTED");
    }
    if (number != j) EINFEH(33, "RNODXYZ", i8(std::max(j - 1, 1)));
    for (int32_t k = 1; k <= std::min(mxkokn, 3); ++k) xyz(nodesSoFar + j, k) = v[k - 1];
    scratch(j, 1) = j;
    scratch(j, 2) = number;
  }
  checkCoordinateRange(xyz, nodesSoFar, nodes, std::min(mxkokn, 3));
  const FieldView<int32_t> table = intField(tableField), asRead = intField(numberField);
  for (int32_t j = 1; j <= nodes; ++j) {
    table(nodesSoFar + j, 1) = nodesSoFar + j;
    table(nodesSoFar + j, 2) = scratch(j, 2);
    asRead(nodesSoFar + j) = scratch(j, 2);
  }
  TDAFL(0, kBodyNumScratch, 1, 1);
}

void UEBKNO(int32_t& nodes) {
  int32_t form = 0;
  RNODKEY(nodes, form, 4, 0);
  double v[3] = {};
  for (int32_t j = 1; j <= nodes; ++j) {
    int32_t number = 0;
    if (!REAXYZ(number, v, 3)) EINFEH(1, "UEBKNO", "LISTED");
  }
}

void RINZKEY(int32_t& elements, int32_t& form) {
  LININT("A14");
  const std::string key = text();
  if (!startsWith(key, "INZIDENZTAFEL") && !startsWith(key, "CONNECTIVITIES") && !startsWith(key, "INCIDENCES"))
    EINFEH(4, "RINZKEY", "CONNECTIVITIES");
  LININT("I5");
  elements = INTFLD(1, 0);
  if (elements <= 0) EINFEH(37, "RINZKEY", i8(elements));
  form = formLine("RINZKEY", "FORMATTED, LISTED");
}

void RINZTAB(int32_t mxkn, int32_t elementsSoFar, int32_t nodesSoFar, int32_t nodes, int32_t& elements,
             int32_t kind, int32_t set) {
  int32_t form = 0;
  RINZKEY(elements, form);
  checkFieldRows(37, "RINZKEY", elements, int64_t(elementsSoFar) + elements, mxkn);
  if (kind != 1) FEHMLD(1, "RINZTAB", i8(kind));
  const int32_t rows = elementsSoFar + elements;
  IDAFLU(1, ifld::ElemNodes, rows, mxkn);
  IDAFLU(1, ifld::TrimI105, rows, 2);
  IDAFL(1, ifld::ElemTypeCode, rows, 1);
  IDAFL(1, ifld::TrimI109, rows, 1);
  RINZDEF(elements, elementsSoFar, nodesSoFar, nodes, form, set);
}

void RINZDEF(int32_t elements, int32_t elementsSoFar, int32_t nodesSoFar, int32_t nodes, int32_t form,
             int32_t set) {
  TDAFL(0, kBodyNumScratch, elements, 2);
  const FieldView<int32_t> conn = intField(ifld::ElemNodes), type = intField(ifld::ElemTypeCode);
  const FieldView<int32_t> scratch = tempIntField(kBodyNumScratch);
  const int32_t mxelty = std::min<int32_t>(MXELTY.get(), int32_t(TYPNOD.rows()));
  const int32_t columns = conn.cols();
  int32_t table[64] = {};
  for (int32_t t = 1; t <= mxelty && t < 64; ++t) table[t - 1] = TYPNOD(t);
  int32_t local[64] = {};
  for (int32_t j = 1; j <= elements; ++j) {
    int32_t number = 0, code = 0;
    if (form == 1) {
      LININT(kElementLine);
      number = INTFLD(1, 0);
      code = INTFLD(2, 0);
      // A type code must name a type with nodes, at most eight on a formatted line.
      if (code < 1 || code > mxelty || table[code - 1] == 0 || table[code - 1] > kFormattedNodes)
        EINFEH(39, "RINZDEF", i8(code));
      for (int32_t k = 1; k <= table[code - 1]; ++k) local[k - 1] = INTFLD(2 + k, 0);
    } else {
      if (!REAINZ(number, code, local, std::min(columns, 64), table, mxelty)) EINFEH(1, "RINZDEF", "LISTED");
      if (code < 1 || code > mxelty || table[code - 1] == 0) EINFEH(39, "RINZDEF", i8(code));
    }
    if (number != j) EINFEH(38, "RINZDEF", i8(std::max(j - 1, 1)));
    const int32_t m = std::min(table[code - 1], columns);
    // Node numbers name nodes of the same body.
    for (int32_t k = 1; k <= m; ++k)
      if (local[k - 1] < 1 || local[k - 1] > nodes) {
        std::string body = nameTable(1).get(set);
        FEHMLD(16, "RINZDEF", i8(j) + padded(body, 72));
      }
    type(elementsSoFar + j) = code;
    for (int32_t k = 1; k <= m; ++k) conn(elementsSoFar + j, k) = local[k - 1] + nodesSoFar;
    scratch(j, 1) = j;
    scratch(j, 2) = number;
  }
  const FieldView<int32_t> both = intField(ifld::TrimI105), asRead = intField(ifld::TrimI109);
  for (int32_t j = 1; j <= elements; ++j) {
    both(elementsSoFar + j, 1) = both(elementsSoFar + j, 2) = elementsSoFar + j;
    asRead(elementsSoFar + j) = scratch(j, 2);
  }
  TDAFL(0, kBodyNumScratch, 1, 1);
}

}  // namespace kovran
