// Keywords 20 and 21: the element and node quantities printed to the element and node
// listings, per group a set with its list text, the quantities and (elements) the layers.
// Each call clears its member's selection first; only WSELKN carries over.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr int kQuantityColumns = 10;

struct Quantity {
  std::array<std::string_view, 4> forms;  // German, English, short forms ("" unused)
};

constexpr std::array<Quantity, 4> kElementQuantities = {{
    {{"SPANNUNGEN", "STRESS", "SIG", ""}},
    {{"VERZERRUNGEN", "STRAIN", "EPS", ""}},
    {{"INNERE ZUSTANDSVARIABLEN", "INTERNAL STATE VARIABLES", "IVA", ""}},
    {{"DRUCKLASTEN", "PRESSURE LOADS", "DRU", "PRE"}},
}};
constexpr std::array<Quantity, 5> kNodeQuantities = {{
    {{"INKREMENTELLE VERSCHIEBUNG", "INCREMENTAL DISPLACEMENT", "RX", ""}},
    {{"GESAMTE VERSCHIEBUNG", "TOTAL DISPLACEMENT", "RY", ""}},
    {{"REAKTIONSKRA", "REACTION FORCE", "RR", ""}},
    {{"AEUSSERE LAST", "APPLIED LOAD", "RQ", ""}},
    {{"KONTAKTKRA", "CONTACT FORCE", "RP", ""}},
}};

// One member of the family: its names, arrays, texts and error numbers.
struct Member {
  std::string_view routine;
  std::string_view heading;
  std::string_view groupsText;
  std::string_view listText;
  std::span<const Quantity> quantities;
  LogVar on;
  IntVar groups, offered, increments, atEnd;
  RealVar time;
  std::string_view incrementsName;
  arrays::IntArray sets, flags;
  arrays::TextArray lists;
  const arrays::TextArray* layers;  // element data only
  int32_t selection, both;          // WSELKN raised from 0 to SELECTION and from BOTH to 4
  int32_t atEndError, timeError, listError, countError, quantityError;
};

const Member& elementData() {
  static constexpr arrays::TextArray kLayers{arrays::arrayAt("SETINFO:LAGEN")};
  static const Member m{"INTELO",
                        " AUSGABE VON ELEMENTGROESSEN",
                        " DER AUSZUGEBENDEN ELEMENTGROESSEN",
                        " FUER DIE FOLGENDEN ELEMENTE:",
                        kElementQuantities,
                        ELEAUS,
                        NELAUS,
                        AKELVA,
                        INKEAU,
                        FNKEAU,
                        RNKEAU,
                        "INKEAU=",
                        arrays::IntArray{arrays::arrayAt("SETINFO:NSETEA")},
                        arrays::IntArray{arrays::arrayAt("SETINFO:ELVAUS")},
                        arrays::TextArray{arrays::arrayAt("SETINFO:ELLIST")},
                        &kLayers,
                        2,
                        1,
                        200,
                        201,
                        202,
                        203,
                        204};
  return m;
}

const Member& nodeData() {
  static const Member m{"INTKNO",
                        " AUSGABE VON KNOTENGROESSEN",
                        " DER AUSZUGEBENDEN KNOTENGROESSEN",
                        " FUER DIE FOLGENDEN KNOTEN:",
                        kNodeQuantities,
                        KNOAUS,
                        NKNAUS,
                        AKKNVA,
                        INKKAU,
                        FNKKAU,
                        RNKKAU,
                        "INKKAU=",
                        arrays::IntArray{arrays::arrayAt("SETINFO:NSETKA")},
                        arrays::IntArray{arrays::arrayAt("SETINFO:KNVAUS")},
                        arrays::TextArray{arrays::arrayAt("SETINFO:KNLIST")},
                        nullptr,
                        1,
                        2,
                        206,
                        207,
                        208,
                        209,
                        210};
  return m;
}


std::string cardText80() {
  std::string t(cardState().text());
  t.resize(80, ' ');
  return t;
}

// The first column whose form the card begins with; 0 for none.
int quantityOf(std::string_view text, std::span<const Quantity> table) {
  for (size_t s = 0; s < table.size(); ++s)
    for (std::string_view f : table[s].forms)
      if (!f.empty() && text.substr(0, f.size()) == f) return int(s + 1);
  return 0;
}

void readLayers(int32_t unit, int32_t k, const arrays::TextArray& layers, std::string_view routine) {
  LININT("A78   ");
  const std::string t = cardText80();
  if (t.rfind("SCHICHTPUNKTE", 0) != 0 && t.rfind("LAYER POINTS", 0) != 0) EINFEH(5, routine, "LAYER POINTS");
  size_t close = 14;  // column 15
  if (t[14] != ')') {
    close = t.find(')', 15);
    if (close == std::string::npos) EINFEH(205, routine, rtrim(t.substr(14)));
  }
  layers.set(k, t.substr(14, close - 14));
  const size_t open = t.find('(');
  const size_t from = open == std::string::npos || open > close ? 14 : open;
  echoEmpty(unit);
  echo(unit, " IN SCHICHT " + t.substr(from, close - from + 1));
}

void readSelection(int32_t unit, int32_t given, const Member& m) {
  if (given == 1)
    LININT("A0    I5    I5    E10.0 I5    ");
  else
    clearGiven(3, 1);
  echoEmpty(unit, 2);
  echo(unit, m.heading);
  echo(unit, " " + std::string(m.heading.size() - 1, '-'));

  for (int64_t j = 1; j <= m.lists.cols(); ++j) m.lists.set(j, "");
  if (m.layers)
    for (int64_t j = 1; j <= m.layers->cols(); ++j) m.layers->set(j, "");
  m.flags.fill(0);
  m.offered = int32_t(m.quantities.size());
  m.on = true;

  const int32_t ngr = INTFLD(1, 0);
  m.groups = ngr;
  echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
  echo(unit, intLine(m.groupsText, ngr));
  if (ngr == 0) {
    m.on = false;
    return;
  }
  const int32_t sel = WSELKN.get();
  if (sel == 0) WSELKN = m.selection;
  if (sel == m.both) WSELKN = 4;
  const int32_t maxaus = int32_t(m.sets.rows());
  if (ngr > maxaus) EINFEH(198, m.routine, fmt::I(ngr, 6) + fmt::I(maxaus, 6));

  const int32_t inc = INTFLD(2, 0), atEnd = INTFLD(3, 1);
  const double time = REAFLD(1, 0.0);
  if (inc < 0) EINFEH(199, m.routine, std::string(m.incrementsName) + fmt::I(inc, 8));
  if (atEnd != 0 && atEnd != 1) EINFEH(m.atEndError, m.routine, fmt::I(atEnd, 8));
  if (time < 0.0) EINFEH(m.timeError, m.routine, pe(time));
  m.increments = inc;
  m.atEnd = atEnd;
  m.time = time;
  echoEmpty(unit);
  echo(unit, intLine(" INKREMENTELLE SCHRITTWEITE", inc));
  echo(unit, realLine(" ZEITLICHE SCHRITTWEITE", time));
  echo(unit, intLine(" AUSGABE AM ENDE DES BLOCKES", atEnd));

  for (int32_t k = 1; k <= ngr; ++k) {
    LININT("A78   ");
    echoEmpty(unit);
    echo(unit, m.listText);
    echo(unit, listCardEcho());
    echoEmpty(unit);
    echo(unit, " WERDEN DIE FOLGENDEN GROESSEN AUSGEGEBEN :");
    int32_t pos = 1, set = 0;
    listReaders().setName(pos, set, 1, 1);
    m.sets(k) = set;
    const std::string t = cardText80();
    // POS is the column of the "(" (one beyond the card: no room for a list).
    const size_t open = pos >= 1 && pos <= 80 ? size_t(pos - 1) : 79;
    const size_t close = open + 1 < 80 ? t.find(')', open + 1) : std::string::npos;
    if (open + 1 >= 80 || close == std::string::npos)
      EINFEH(m.listError, m.routine, rtrim(open + 1 < 80 ? t.substr(open + 1) : ""));
    m.lists.set(k, t.substr(open + 1, close - open - 1));

    LININT("I5    ");
    const int32_t n = INTFLD(1, 0);
    if (n < 1 || n > m.offered.get())
      EINFEH(m.countError, m.routine, fmt::I(n, 6) + fmt::I(m.offered.get(), 6));
    for (int32_t i = 1; i <= n; ++i) {
      LININT("A78   ");
      const std::string q = rtrim(cardState().text());
      const int s = quantityOf(q, m.quantities);
      if (s == 0) EINFEH(m.quantityError, m.routine, q);
      m.flags(k, s) = 1;
      echo(unit, " " + q);
    }
    if (m.layers) readLayers(unit, k, *m.layers, m.routine);
  }
}

}  // namespace

void INTELO(int32_t unit, int32_t given) { readSelection(unit, given, elementData()); }
void INTKNO(int32_t unit, int32_t given) { readSelection(unit, given, nodeData()); }

}  // namespace kovran
