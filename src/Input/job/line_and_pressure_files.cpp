// Projected-line file ".t53", pressure-load element file ".t54" and polygon file ".t56".
#include <string>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Input/job/body_file.h"
#include "Input/job/integer_lists.h"
#include "Input/job/job_input.h"
#include "Input/job/listing_lines.h"
#include "Input/job/polygons.h"
#include "Input/job/pressure_patches.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/record_readers.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::IntArray TOPDRU{arrays::arrayAt("SETINFO:TOPDRU")};
constexpr arrays::IntArray TOPFUN{arrays::arrayAt("SETINFO:TOPFUN")};
constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

constexpr int32_t kPatchColumns = 6;

std::string card() { return std::string(cardState().card()); }

std::string fileName(word_t unit) {
  std::string name;
  UNTNAM(0, unit, name);
  return textPart(name);
}

// The end card of a body; the next begin card or the end of the file.
bool endOfBody(std::string_view routine, std::string_view name) {
  LININT("A3    ");
  if (!startsWith(card(), "END")) EINFEH(40, routine, name);
  int32_t ieof = 0;
  INTLIN(ieof, "A78   ");
  return ieof != 0;
}

// Segment lines of one projected line (rows SEGMENTSSOFAR + 1 ...).
void RINZPRJ(int32_t segments, int32_t segmentsSoFar, int32_t pointsSoFar, int32_t points, int32_t form,
             std::string_view name) {
  for (int32_t j = 1; j <= segments; ++j) {
    int32_t number = 0, second = 0, p[2] = {};
    if (form == 1) {
      LININT("I5    I5    I5    I5    ");
      number = INTFLD(1, 0);
      second = INTFLD(2, 0);
      p[0] = INTFLD(3, 0);
      p[1] = INTFLD(4, 0);
    } else if (!REALST(number, second, p, 2)) {
      EINFEH(1, "RINZPRJ", "LISTED");
    }
    if (number != j) EINFEH(38, "RINZPRJ", fmt::I(j > 1 ? j - 1 : 1, 8));
    for (int k = 0; k < 2; ++k) {
      if (p[k] < 1 || p[k] > points) FEHMLD(16, "RINZPRJ", fmt::I(j, 8) + std::string(name));
      intField(ifld::LineSegNodes)(segmentsSoFar + j, k + 1) = p[k] + pointsSoFar;
    }
    intField(ifld::TrimI173)(segmentsSoFar + j, 1) = segmentsSoFar + j;
    intField(ifld::TrimI173)(segmentsSoFar + j, 2) = j;
    intField(ifld::FieldI175)(segmentsSoFar + j) = number;
  }
}

void RTOPPRJ() {
  int32_t sets = 0, points = 0, segments = 0;
  NASISE = 0;
  NAKSI = 0;
  NASIL = 0;
  LININT("A78   ");
  for (;;) {
    if (!startsWith(card(), "BEGIN")) EINFEH(4, "RTOPPRJ", "BEGIN");
    std::string name;
    RSETNAM(7, kMaxSets, 24, sets, name, 3);
    NASISE = sets;
    int32_t np = 0, ns = 0, form = 0;
    RKNOTEN(MXKOKN.get(), points, np, sets, 3);
    RINZKEY(ns, form);
    const int32_t rows = segments + ns;
    IDAFL(1, ifld::FieldI170, rows, 1);
    IDAFL(1, ifld::FieldI175, rows, 1);
    IDAFLU(1, ifld::LineSegNodes, rows, MXKNSI.get());
    IDAFLU(1, ifld::TrimI173, rows, 2);
    RINZPRJ(ns, segments, points, np, form, name);
    TOPSIK(sets, 1) = points + 1;
    TOPSIK(sets, 2) = np;
    TOPSIK(sets, 3) = segments + 1;
    TOPSIK(sets, 4) = ns;
    points += np;
    segments += ns;
    NAKSI = points;
    NASIL = segments;
    if (endOfBody("RTOPPRJ", name)) break;
  }
}

// Element lines of one pressure-load block (rows ELEMENTSSOFAR + 1 ...) on body SET.
void RINZDRK(int32_t elements, int32_t elementsSoFar, int32_t set, int32_t form) {
  static constexpr int32_t kNodes[2] = {3, 4};
  int32_t start = 0, bodyNodes = 0;
  QSETINF(start, bodyNodes, set, 4, 1);
  for (int32_t j = 1; j <= elements; ++j) {
    int32_t number = 0, type = 0, p[4] = {};
    if (form == 1) {
      LININT("I5    I5    I5    I5    I5    I5    ");
      number = INTFLD(1, 0);
      type = INTFLD(2, 0);
      for (int k = 0; k < 4; ++k) p[k] = INTFLD(3 + k, 0);
      if (type != 1 && type != 2) EINFEH(39, "RINZDRK", fmt::I(type, 8));
    } else if (!REAINZ(number, type, p, 4, kNodes, 2)) {
      EINFEH(1, "RINZDRK", "LISTED");
    }
    if (number != j) EINFEH(38, "RINZDRK", fmt::I(j > 1 ? j - 1 : 1, 8));
    const int32_t n = kNodes[type - 1];
    const int32_t row = elementsSoFar + j;
    for (int k = 0; k < kPatchColumns; ++k) {
      if (k < n && (p[k] < 1 || p[k] > bodyNodes)) FEHMLD(25, "RINZDRK", fmt::I(row, 8));
      intField(ifld::PresElemNodes)(row, k + 1) = k < n ? start + p[k] : 0;
    }
    intField(ifld::PresElemI162)(row, 1) = row;
    intField(ifld::PresElemI162)(row, 2) = j;
    intField(ifld::PresElemI163)(row) = number;
  }
}

void RTOPDRK() {
  NADSET = 0;
  NAKDE = 0;
  NAKND = 0;
  LININT("A78   ");
  for (;;) {
    const std::string begin = card();
    int32_t pos = 0;
    if (startsWith(begin, "BEGINN"))
      pos = 7;
    else if (startsWith(begin, "BEGIN"))
      pos = 6;
    else
      EINFEH(4, "RTOPDRK", "BEGIN");
    int32_t set = 0;
    INTLST(pos, set, 1, 3);
    const std::string name = SETNAM.get(set).substr(0, 24);
    // TOPDRU holds 150 blocks.
    if (NADSET.get() >= kMaxSets) EINFEH(31, "RTOPDRK", fmt::I(kMaxSets, 8));
    NADSET += 1;
    int32_t nodes = 0;
    UEBKNO(nodes);
    NAKND += nodes;
    int32_t ne = 0, form = 0;
    RINZKEY(ne, form);
    const int32_t rows = NAKDE.get() + ne;
    IDAFLU(1, ifld::PresElemNodes, rows, kPatchColumns);
    IDAFLU(1, ifld::PresElemI162, rows, 2);
    IDAFL(1, ifld::PresElemI163, rows, 1);
    RINZDRK(ne, NAKDE.get(), set, form);
    TOPDRU(NADSET.get(), 3) = NAKDE.get() + 1;
    TOPDRU(NADSET.get(), 4) = ne;
    NAKDE += ne;
    if (endOfBody("RTOPDRK", name)) break;
  }
}

}  // namespace

void INPPRJ(int32_t unit, int32_t mode) {
  if (MOOSI.get() == 0) return;
  TraceScope trace("INPPRJ");
  word_t in = 0;
  in = openUnitByName("IKTPRL");
  const word_t previous = LINUNT();
  REAINI(in);
  LININT("A32   ");
  const std::string head = card();
  if (!startsWith(head, "GEOMETRIE PROJEZIERTER LINIEN   ") && !startsWith(head, "GEOMETRY OF PROJECTED LINES   "))
    EINFEH(27, "INPPRJ", head.substr(0, 30));
  RTOPPRJ();
  UNTCLS("IKTPRL", "KEEP");
  if (previous > 0) REAINI(previous);
  if (mode == 0) return;
  listing::empty(unit);
  listing::empty(unit);
  listing::line(unit, "PROJEZIERTE LINIEN");
  listing::line(unit, std::string(18, '-'));
  listing::line(unit, "NEUE PROJEZIERTE LINIEN AUS " + fileName(in) + " EINGELESEN");
}

void INPDRK(int32_t mode) {
  const int32_t unit = kListing;
  TraceScope trace("INPDRK");
  for (int32_t s = 1; s <= kMaxSets; ++s) {
    TOPDRU(s, 1) = TOPOLO(s, 1);
    TOPDRU(s, 2) = TOPOLO(s, 2);
  }
  listing::empty(unit);
  listing::line(unit, "DIE DRUCKLASTELEMENTE WERDEN EINGELESEN");
  if (mode != 1) return;
  word_t in = 0;
  in = openUnitByName("IKDL");
  const word_t previous = LINUNT();
  REAINI(in);
  LININT("A34   ");
  const std::string head = card();
  if (!startsWith(head, "GEOMETRIE DER DRUCKLASTELEMENTE") && !startsWith(head, "GEOMETRY OF PRESSURE LOAD ELEMENTS"))
    EINFEH(27, "INPDRK", head.substr(0, 31));
  RTOPDRK();
  UNTCLS("IKDL", "KEEP");
  if (previous > 0) REAINI(previous);
  CHKDRK();
}

void INPT56() {
  word_t in = 0;
  in = openUnitByName("IKFUN");
  if (in == 0) return;
  TraceScope trace("INPT56");
  const word_t previous = LINUNT();
  REAINI(in);
  LININT("A22   ");
  const std::string head = card();
  if (!startsWith(head, "GEOMETRIE DER POLYGONE") && !startsWith(head, "GEOMETRY OF POLYGON"))
    EINFEH(27, "INPT56", "GEOMETRY OF POLYGON");
  int32_t sets = 0;
  NAFSET = 0;
  NAKNF = 0;
  LININT("A78   ");
  for (;;) {
    if (!startsWith(card(), "BEGIN")) EINFEH(4, "RTOPT56", "BEGIN");
    std::string name;
    RSETNAM(7, kMaxSets, 24, sets, name, 6);
    NAFSET = sets;
    LININT("I5    ");
    const int32_t n = INTFLD(1, 0);
    if (n < 2) EINFEH(32, "RTOPT56", fmt::I(n, 8));
    RDAFLU(1, rfld::FieldR172, NAKNF.get() + n, 3);
    RNODT56(NAKNF.get(), n);
    TOPFUN(sets, 1) = NAKNF.get() + 1;
    TOPFUN(sets, 2) = n;
    NAKNF += n;
    if (endOfBody("RTOPT56", name)) break;
  }
  UNTCLS("IKFUN", "KEEP");
  if (previous > 0) REAINI(previous);
}

}  // namespace kovran
