// The rigid-body file ".t52": INPRIG with the tool-input modes of a restart.
#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Input/job/body_file.h"
#include "Input/job/job_input.h"
#include "Input/job/listing_lines.h"
#include "Input/job/tool_geometry.h"
#include "Model/setup_actions.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")};
constexpr arrays::IntArray TOLOIN{arrays::arrayAt("SETINFO:TOLOIN")};
constexpr arrays::TextArray SESNAM{arrays::arrayAt("SETINFO:SESNAM")};

constexpr std::string_view kName = "INPRIG";

std::vector<int32_t> copyOf(const FieldView<int32_t>& f) {
  if (f.size() <= 0) return {};
  const auto s = f.span();
  return {s.begin(), s.end()};
}
std::vector<double> copyOf(const FieldView<double>& f) {
  if (f.size() <= 0) return {};
  const auto s = f.span();
  return {s.begin(), s.end()};
}

// Every entry of F := V (nothing for a field not defined).
void clear(const FieldView<int32_t>& f, int32_t v) {
  if (f.size() <= 0) return;
  for (int32_t& e : f.span()) e = v;
}

std::string fileName(std::string_view unitName) {
  const word_t unit = openUnitByName(unitName);
  std::string name;
  UNTNAM(0, unit, name);
  return textPart(name);
}

std::string firstWord(std::string s) {
  const size_t b = s.find(' ');
  return b == std::string::npos ? s : s.substr(0, b);
}


}  // namespace

void RTOPRIG(int32_t mode) {
  if (mode != 2) {
    NASSET = 0;
    NAPAT = 0;
    NAPNT = 0;
    NAPATV = 0;
  }
  int32_t sets = NASSET.get();
  LININT("A78   ");
  for (;;) {
    if (!startsWith(cardState().card(), "BEGIN")) EINFEH(4, "RTOPRIG", "BEGIN");
    std::string name;
    RSETNAM(7, 150, 24, sets, name, 2);
    NASSET = sets;
    int32_t points = 0, facets = 0, form = 0, extra = 0;
    RKNOTEN(MXKOKN.get(), NAPNT.get(), points, sets, 2);
    RINZKEY(facets, form);
    IDAFL(0, ifld::ToolFacetI60, facets, MXKNST.get() + 1);
    if (TRCBCK("RTOPRIG")) return;
    std::vector<int32_t> numbers;
    RINZRIG(facets, extra, NAPNT.get(), points, form == 1, name, numbers);
    if (extra == 0)
      KOPRIG(facets, numbers);
    else
      VINIRIG(facets, extra, numbers);
    IDAFL(0, ifld::ToolFacetI60, 1, 1);
    if (TRCBCK("RTOPRIG")) return;
    NAPATV += extra;
    const int32_t rows = facets + extra;
    TOSOLO(sets, 1) = NAPNT.get() + 1;
    TOSOLO(sets, 2) = points;
    TOSOLO(sets, 3) = NAPAT.get() + 1;
    TOSOLO(sets, 4) = rows;
    TOLOIN(sets, 1) = NAPAT.get() + 1;
    TOLOIN(sets, 2) = rows;
    LININT("A3    ");
    if (!startsWith(cardState().card(), "END")) EINFEH(40, "RTOPRIG", name);
    NAPNT += points;
    NAPAT += rows;
    int32_t ieof = 0;
    INTLIN(ieof, "A78   ");
    if (ieof != 0) break;
  }
}

void INPRIG(int32_t unit, int32_t requested) {
  if (MOOKO.get() == 0) return;
  TraceScope trace(kName);
  const int32_t oldSets = NASSET.get(), oldPoints = NAPNT.get();
  int32_t mode = oldSets == 0 ? 0 : requested;

  SavedTools old;
  std::vector<int32_t> marks;  // per tool of the file: the unchanged old tool, 0 new
  if (mode == 2 || mode == 3) {
    old.sets = oldSets;
    old.tosolo.assign(150 * 5, 0);
    for (int32_t c = 1; c <= 5; ++c)
      for (int32_t s = 1; s <= 150; ++s) old.tosolo[size_t((c - 1) * 150 + s - 1)] = TOSOLO(s, c);
  }
  if (mode == 3) {
    old.facetRows = NAPAT.get();
    old.points = NAPNT.get();
    old.facets = copyOf(intField(ifld::ToolFacetNodes));
    old.current = copyOf(realField(rfld::ToolPointCoords));
    old.asRead = copyOf(realField(rfld::PointR65));
  }

  word_t in = 0;
  in = openUnitByName("IKTSTA");
  const word_t previous = LINUNT();
  REAINI(in);
  LININT("A25   ");
  const std::string head(cardState().card().substr(0, 25));
  if (head.compare(0, 25, "GEOMETRIE STARRER KOERPER") != 0 && head.compare(0, 24, "GEOMETRY OF RIGID BODIES") != 0)
    EINFEH(27, kName, head.substr(0, 24));
  RTOPRIG(mode);
  if (TRCBCK(kName)) return;
  UNTCLS("IKTSTA", "KEEP");
  if (previous > 0) REAINI(previous);
  RDAFLU(1, rfld::PointR65, NAPNT.get(), MXKOKN.get());
  if (TRCBCK(kName)) return;

  {
    const FieldView<double> x = realField(rfld::ToolPointCoords), read = realField(rfld::PointR65);
    const int32_t from = mode == 2 ? oldPoints + 1 : 1;
    for (int32_t p = from; p <= NAPNT.get(); ++p)
      for (int32_t c = 1; c <= MXKOKN.get(); ++c) read(p, c) = x(p, c);
  }
  marks.assign(size_t(NASSET.get()), 0);
  if (mode == 2)
    for (int32_t s = 1; s <= oldSets; ++s) marks[size_t(s - 1)] = s;

  if (mode == 3) {
    bool any = false;
    for (int32_t s = 1; s <= NASSET.get(); ++s) {
      marks[size_t(s - 1)] = VGLRIG(s, old);
      any = any || marks[size_t(s - 1)] != 0;
    }
    if (!any) {
      mode = 1;
    } else {
      const FieldView<double> x = realField(rfld::ToolPointCoords);
      for (int32_t s = 1; s <= NASSET.get(); ++s) {
        const int32_t j = marks[size_t(s - 1)];
        if (j == 0) continue;
        const int32_t from = old.tosolo[size_t(j - 1)];
        for (int32_t k = 0; k < TOSOLO(s, 2); ++k)
          for (int32_t c = 1; c <= 3; ++c)
            x(TOSOLO(s, 1) + k, c) = old.current[size_t((c - 1) * old.points + from + k - 1)];
      }
    }
  }

  // The rows as read first: the contact set-up below smooths quadrilaterals by them.
  SETI61();
  const std::string file = mode == 0 ? std::string() : fileName("IKTSTA");
  if (mode == 2 || mode == 3) {
    listing::empty(unit);
    listing::empty(unit);
    listing::line(unit, requested == 3 ? "WERKZEUG-DATEN" : "WERKZEUG DATEN");
    listing::line(unit, std::string(14, '-'));
    listing::line(unit, mode == 2 ? "ZUSAETZLICHE WERKZEUGE EINGELESEN."
                                  : "ZUSAETZLICHE WERKZEUGE EINLESEN / VORHANDENE ERSETZEN.");
    listing::line(unit, "NEUE WERKZEUG-DATEN AUS " + file + " EINGELESEN");
    for (int32_t s = 1; s <= NASSET.get(); ++s) {
      std::string text = " WERKZEUG : " + firstWord(SESNAM.get(s));
      if (text.size() < 57) text.resize(57, ' ');
      rio::writeLine(unit, text + ": " + (marks[size_t(s - 1)] != 0 ? "UNVERAENDERT" : "MODIFIZIERT "));
    }
    // Contact entries of the nodes follow their tools; entries of new tools are cleared.
    const FieldView<int32_t> faces = intField(ifld::NodeContactFaces);
    std::vector<int32_t> saved = copyOf(faces);
    clear(faces, 0);
    for (int32_t s = 1; s <= NASSET.get(); ++s) {
      const int32_t j = marks[size_t(s - 1)];
      if (j == 0) continue;
      const int32_t lo = old.tosolo[size_t(2 * 150 + j - 1)], n = old.tosolo[size_t(3 * 150 + j - 1)];
      for (size_t k = 0; k < saved.size(); ++k)
        if (saved[k] >= lo && saved[k] < lo + n) faces.span()[k] = TOSOLO(s, 3) + saved[k] - lo;
    }
    // Set map for the contact set-up: per new set 0 when carried over and its old set
    // number; per old set its first patch.
    ScratchField map('I', 1, 150, 5);
    const ScratchView<int32_t> m = map.view<int32_t>();
    for (int64_t i = 1; i <= 150 * 5; ++i) m(i) = 0;
    for (int32_t s = 1; s <= std::min(NASSET.get(), 150); ++s) {
      m(s) = marks[size_t(s - 1)] != 0 ? 0 : 1;
      m(150 + s) = marks[size_t(s - 1)];
    }
    for (int32_t s = 1; s <= old.sets; ++s) m(2 * 150 + s) = old.tosolo[size_t(2 * 150 + s - 1)];
    setupActions().toolGeometry(mode);
  } else if (mode == 1) {
    listing::empty(unit);
    listing::empty(unit);
    listing::line(unit, "WERKZEUG DATEN");
    listing::line(unit, std::string(14, '-'));
    listing::line(unit, "VORHANDENE WERKZEUGE VOLLSTAENDIG ERSETZEN.");
    listing::line(unit, "NEUE WERKZEUG-DATEN AUS " + file + " EINGELESEN");
    clear(intField(ifld::NodeContactFaces), 0);
    setupActions().toolGeometry(mode);
  }
  if (mode >= 1) {
    IDAFL(1, ifld::FieldI63, 1, 1);
    if (TRCBCK(kName)) return;
    clear(intField(ifld::FieldI62), 1);
  }
}

}  // namespace kovran
