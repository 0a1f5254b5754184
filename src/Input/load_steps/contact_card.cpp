// Keyword 4: contact. Three sub-keyword cards, each with its data card and, on the last,
// the two exclusion tables (rigid/deformable in FieldI62/FieldI63, deformable pairs in
// KONTAB). Values go to block KONTAKT.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/node_element_sets.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::IntArray KONTAB{arrays::arrayAt("KONTAKT:KONTAB")};

bool firstBlock() { return INKI.get() == 0; }
bool begins(std::string_view card, std::string_view word) { return card.substr(0, word.size()) == word; }
std::string i8(int64_t v) { return fmt::I(v, 8); }
double degrees(double rad) { return rad * 180.0 / PI.get(); }
double radians(double deg) { return deg * PI.get() / 180.0; }

void checkCount(int32_t nblock, const char* routine, std::string_view word) {
  if (nblock < 0 || nblock > 1) EINFEH(129, routine, i8(nblock) + std::string(word));
}

// First word of the card just read (up to its first blank).
std::string firstWord(std::string_view text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  const size_t e = text.find(' ', b);
  return std::string(text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
}

// A set card ("A78   ") naming a set of CATEGORY by its first word.
int32_t readSetCard(int32_t category) {
  LININT("A78   ");
  int32_t pos = 1, set = 0;
  listReaders().setName(pos, set, category, 2);
  return set;
}

}  // namespace

void KONTAC(int32_t unit, int32_t nblock) {
  checkCount(nblock, "KONTAC", "CONTROL");
  if (firstBlock()) {
    IMELDE = 2;
    MAXITK = MEMBRN.get() == 1 && MEMTYP.get() == 1 ? 2 : 10;
    VORDIS = 0.25;
    PEFUN1 = 100000.0;
    PEFUN2 = 1000.0;
    PEFUN3 = 0.1;
    MAXDIS = 5.0;
    WICHLM = 10000.0;
    DIAGLM = 1000.0;
  }
  if (nblock == 1) {
    LININT("I5    I5    E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0");
    IMELDE = INTFLD(1, IMELDE.get());
    MAXITK = INTFLD(2, MAXITK.get());
    VORDIS = REAFLD(1, VORDIS.get());
    PEFUN1 = REAFLD(2, PEFUN1.get());
    PEFUN2 = REAFLD(3, PEFUN2.get());
    PEFUN3 = REAFLD(4, PEFUN3.get());
    MAXDIS = REAFLD(5, MAXDIS.get());
    WICHLM = REAFLD(6, WICHLM.get());
    DIAGLM = REAFLD(7, DIAGLM.get());
    if (IMELDE.get() < 0 || IMELDE.get() > 6) EINFEH(130, "KONTAC", i8(IMELDE.get()));
    if (MAXITK.get() <= 0) EINFEH(131, "KONTAC", "MAXITK=" + i8(MAXITK.get()));
    if (VORDIS.get() < -1.0e-8) EINFEH(53, "KONTAC", "VORDIS=" + pe(VORDIS.get()));
    if (VORDIS.get() > MAXDIS.get()) EINFEH(132, "KONTAC", "MAXDIS/VORDIS=" + pe(MAXDIS.get()) + pe(VORDIS.get()));
  }
  echoEmpty(unit);
  echo(unit, " KONTAKT-KONTROLLE :");
  echo(unit, countLine(" SCHALTER ZUR STEUERUNG DER KONTAKT-AUSGABE", IMELDE.get()));
  echo(unit, intLine(" MAXIMALE ANZAHL DER KONTAKT ITERATIONEN", MAXITK.get()));
  echo(unit, realLine(" ZULAESSIGE MAXIMALE ANFANGSDURCHDRINGUNG", VORDIS.get()));
  echo(unit, realLine(" MAXIMALE GROESSE DER KONTAKT-SUCHUMGEBUNG", MAXDIS.get()));
  if (MOOKO.get() != 1) return;
  if (MKDEF.get() == 2) {
    echo(unit, realLine(" 1. WERT ZUR DEFINITION DER PENALTY-FUNKTION", PEFUN1.get()));
    echo(unit, realLine(" 2. WERT ZUR DEFINITION DER PENALTY-FUNKTION", PEFUN2.get()));
    echo(unit, realLine(" 3. WERT ZUR DEFINITION DER PENALTY-FUNKTION", PEFUN3.get()));
  } else if (MKDEF.get() == 1) {
    echo(unit, realLine(" WICHTUNGSFAKTOR FUER DIE NEBENBEDINGUNGEN", WICHLM.get()));
    echo(unit, realLine(" FAKTOR ZUR STABILISIERUNG DES GLEICHUNGSSYSTEMS", DIAGLM.get()));
  }
}

void KONTAL(int32_t unit, int32_t nblock) {
  checkCount(nblock, "KONTAL", "RELEASE");
  if (firstBlock()) {
    NAKLOS = 0.1;
    NAKKRI = 0.05;
    NAPRO = 1.0;
    NOKKRI = MEMBRN.get() == 1 && (MEMTYP.get() == 0 || MEMTYP.get() == 1) ? 5.0 : 0.0;
    DZUGLM = 0.0;
  }
  if (nblock == 1) {
    LININT("E10.0 E10.0 E10.0 E10.0 E10.0 ");
    NAKLOS = REAFLD(1, NAKLOS.get());
    NAKKRI = REAFLD(2, NAKKRI.get());
    NAPRO = REAFLD(3, NAPRO.get());
    NOKKRI = REAFLD(4, NOKKRI.get());
    DZUGLM = REAFLD(5, DZUGLM.get());
    if (NAKLOS.get() < 0.0) EINFEH(131, "KONTAL", "NAKLOS=" + pe(NAKLOS.get()));
    if (NOKKRI.get() < 0.0) EINFEH(131, "KONTAL", "NOKKRI=" + pe(NOKKRI.get()));
    if (NAKKRI.get() < 0.0 || NAKKRI.get() > 1.0) EINFEH(133, "KONTAL", "NAKKRI=" + pe(NAKKRI.get()));
    if (NAPRO.get() < 0.0 || NAPRO.get() > 1.0) EINFEH(133, "KONTAL", "NAPRO=" + pe(NAPRO.get()));
  }
  echoEmpty(unit);
  echo(unit, " KONTAKT-LOESEN : ");
  echo(unit, " ADHAESIONSSPANNUNG, AB DER EIN KNOTEN VOM STARREN");
  echo(unit, realLine(" WERKZEUG GELOEST WIRD", NAKLOS.get()));
  echo(unit, " RELATIVE GENAUIGKEIT DIE ERFUELLT WERDEN MUSS, BEVOR");
  echo(unit, realLine(" DIE KONTAKT ITERATIONEN BEENDET WERDEN", NAKKRI.get()));
  echo(unit, " ABSOLUTE GENAUIGKEIT DIE ERFUELLT WERDEN MUSS, BEVOR");
  echo(unit, realLine(" DIE KONTAKT ITERATIONEN BEENDET WERDEN", NOKKRI.get()));
  echo(unit, realLine(" ANTEIL DER ZU LOESENDEN KNOTEN", NAPRO.get()));
  if (firstBlock() || nblock == 1) {
    MAKLOS = NAKLOS.get();
    MAKKRI = NAKKRI.get();
    MOKKRI = NOKKRI.get();
  }
  NAKFLG = nblock;
}

void KONTAF(int32_t unit, int32_t nblock) {
  checkCount(nblock, "KONTAF", "CONSTRAIN");
  if (firstBlock()) {
    VERKRI = -0.25;
    PATFES = PI.get() / 2.0;
    ECKFES = radians(269.0);
    KNTSWC = false;
    DISTLM = 2.0;
  }
  double penetration = -VERKRI.get();
  if (nblock == 1) {
    LININT("E10.0 E10.0 E10.0 I5    E10.0 ");
    if (FLDGIV(1, 2)) {
      penetration = REAFLD(1, 0.0);
      VERKRI = -penetration;
    }
    if (FLDGIV(2, 2)) PATFES = radians(REAFLD(2, 0.0));
    if (FLDGIV(3, 2)) ECKFES = radians(REAFLD(3, 0.0));
    if (FLDGIV(1, 1)) {
      const int32_t sw = INTFLD(1, 0);
      if (sw == 1) {
        KNTSWC = true;
        const bool fresh = realField(rfld::NodeR163).rows() != NAKKN.get();
        RDAFL(0, rfld::NodeR163, NAKKN.get(), 1);
        if (fresh)
          for (double& v : realField(rfld::NodeR163).span()) v = 0.0;
      } else if (sw == 0) {
        KNTSWC = false;
      } else {
        EINFEH(135, "KONTAF", "KNTSWC=" + i8(sw));
      }
      DISTLM = REAFLD(4, DISTLM.get());
    }
    if (VERKRI.get() > 0.0) EINFEH(131, "KONTAF", "VERKRI=" + pe(penetration));
    if (PATFES.get() < 0.0 || PATFES.get() > 2.0 * PI.get())
      EINFEH(136, "KONTAF", "PATFES=" + pe(degrees(PATFES.get())));
    if (ECKFES.get() < PI.get() + EPSDS.get() || ECKFES.get() > 2.0 * PI.get())
      EINFEH(137, "KONTAF", "ECKFES=" + pe(degrees(ECKFES.get())));
  }
  echoEmpty(unit);
  echo(unit, " KONTAKT-FESSELN :");
  echo(unit, " DURCHDRINGUNG, AB DER EINE NEUE KONTAKT ITERATION");
  echo(unit, at(" DURCHGEFUEHRT WIRD", 58) + ": " + fmt::E(-VERKRI.get(), 13, 6));
  echo(unit, " WINKEL ZWISCHEN ZWEI PATCHE, AB WELCHEM BEI PATCH- ");
  echo(unit, at(" WECHSEL GEFESSELT WIRD", 58) + ": " + fmt::E(degrees(PATFES.get()), 13, 6));
  echo(unit, " WINKEL ZWISCHEN ZWEI PATCHE, AB WELCHEM EIN KNOTEN");
  echo(unit, at(" AUF EINE KANTE GEFESSELT WIRD", 58) + ": " + fmt::E(degrees(ECKFES.get()), 13, 6));
  echoEmpty(unit);
  echo(unit, KNTSWC.get() ? " DER KANTENKONTAKT IST EINGESCHALTET." : " DER KANTENKONTAKT IST AUSGESCHALTET.");
}

namespace load_steps {

// Adds LISTED (node numbers of the table) to the rows of TOOL: every listed node gets
// the tool once per mention, in front of what its row held. One pass over the rows;
// the rows are those of inserting the nodes one by one.
void addToolRows(FieldView<int32_t> starts, std::vector<int32_t>& entries, const std::vector<int32_t>& listed,
                 int32_t tool) {
  const int64_t nodes = starts.size() - 1;
  std::vector<int64_t> count(size_t(nodes) + 1, 0);
  for (int32_t n : listed) ++count[size_t(n)];
  std::vector<int32_t> out;
  out.reserve(entries.size() + listed.size());
  int64_t next = 1;
  for (int64_t n = 1; n <= nodes; ++n) {
    const int64_t b = starts(n), e = starts(n + 1);
    starts(n) = int32_t(next);
    out.insert(out.end(), size_t(count[size_t(n)]), tool);
    for (int64_t k = b; k < e; ++k) out.push_back(entries[size_t(k - 1)]);
    next += count[size_t(n)] + (e - b);
  }
  starts(nodes + 1) = int32_t(next);
  entries = std::move(out);
}

}  // namespace load_steps

void KONTAS(int32_t unit, int32_t nbloc1) {
  if (nbloc1 < -1) EINFEH(134, "KONTAS", "NBLOC1=" + i8(nbloc1));
  echoEmpty(unit);
  if (nbloc1 == 0) {
    echo(unit, " DIE KONTAKT-TABLES FUER STARR/DEF WERDEN NICHT MODIFIZIERT.");
    return;
  }
  const int32_t nakkn = NAKKN.get();
  IDAFL(1, ifld::FieldI63, 1, 1);
  IDAFL(1, ifld::FieldI62, nakkn + 1, 1);
  {
    FieldView<int32_t> starts = intField(ifld::FieldI62);
    for (int32_t& v : starts.span()) v = 1;
  }
  if (nbloc1 == -1) {
    echo(unit, " DIE KONTAKT-TABLES FUER STARR/DEF WERDEN GELOESCHT.");
    return;
  }
  echo(unit, " DIE KONTAKT-TABLES FUER STARR/DEF WERDEN NEU EINGELESEN :");
  std::vector<int32_t> entries;
  for (int32_t p = 1; p <= nbloc1; ++p) {
    const int32_t tool = readSetCard(2);
    std::string name;
    GSETNAM(name, tool, 2, kSetNameLength);
    std::vector<int32_t> listed = readNodeList(nakkn, -1);
    const std::string listText = listCardEcho();
    FieldView<int32_t> map = intField(ifld::NodeNumMapA);
    for (int32_t& n : listed) n = map(n);
    echoEmpty(unit);
    echo(unit, " KEINE KONTAKTPRUEFUNG ZWISCHEN " + listText.substr(1));
    echo(unit, " UND DAS STARRE WERKZEUG " + name.substr(0, std::min(name.find(' '), name.size())));
    addToolRows(intField(ifld::FieldI62), entries, listed, tool);
  }
  IDAFL(1, ifld::FieldI63, int32_t(entries.size()) + 1, 1);
  FieldView<int32_t> table = intField(ifld::FieldI63);
  for (size_t k = 0; k < entries.size(); ++k) table(int64_t(k) + 1) = entries[k];
}

void KONTAD(int32_t unit, int32_t nbloc2, int32_t maxset) {
  if (nbloc2 < -1) EINFEH(134, "KONTAD", "NBLOC2=" + i8(nbloc2));
  echoEmpty(unit);
  if (!firstBlock() && nbloc2 == 0) {
    echo(unit, " DIE KONTAKT-TABLES FUER DEF/DEF WERDEN NICHT MODIFIZIERT.");
    return;
  }
  KONTAB.fill(1);
  if (firstBlock()) DEFTAB = false;
  if (nbloc2 == -1) {
    echo(unit, " DIE KONTAKT-TABLES FUER DEF/DEF WERDEN GELOESCHT.");
    DEFTAB = false;
    return;
  }
  if (nbloc2 == 0) {
    echo(unit, " DIE KONTAKT-TABLES FUER DEF/DEF WERDEN NICHT MODIFIZIERT.");
    return;
  }
  echo(unit, " DIE KONTAKT-TABLES FUER DEF/DEF WERDEN NEU EINGELESEN :");
  DEFTAB = true;
  for (int32_t p = 1; p <= nbloc2; ++p) {
    const int32_t s1 = readSetCard(1);
    const std::string w1 = firstWord(cardState().text());
    const int32_t s2 = readSetCard(1);
    const std::string w2 = firstWord(cardState().text());
    echoEmpty(unit);
    echo(unit, " KEINE KONTAKTPRUEFUNG ZWISCHEN " + w1);
    echo(unit, " UND " + w2);
    if (s1 < 1 || s1 > maxset || s2 < 1 || s2 > maxset) continue;
    KONTAB(s1, s2) = 0;
    KONTAB(s2, s1) = 0;
  }
}

void KONTAP(int32_t unit, int32_t given) {
  if (given == 1) LININT("A0    ");
  echoEmpty(unit, 2);
  echo(unit, " KONTAKT");
  echo(unit, " " + std::string(7, '-'));

  if (given == 1) {
    LININT("A0    I5    I5    I5    ");
    const std::string_view card = cardState().text();
    if (!begins(card, "KONTROLLE") && !begins(card, "CONTROL")) EINFEH(5, "KONTAP", "CONTROL");
  } else {
    clearGiven(3, 0);
  }
  const int32_t hidcon = std::clamp(INTFLD(3, HIDCON.get()), 1, 3);
  if (NCONTP.get() > 0) {
    HIDCON = 3;
    CTPATM = INTFLD(2, 0) != 0;
    if (CTPATM.get()) echo(unit, " VIERECK-UNTERTEILUNG WIRD AUTOMATISCH ANGEPASST");
  } else {
    HIDCON = hidcon;
  }
  KONTAC(unit, INTFLD(1, 0));

  if (given == 1) {
    LININT("A0    I5    ");
    const std::string_view card = cardState().text();
    if (!begins(card, "LOESEN") && !begins(card, "RELEASE")) EINFEH(5, "KONTAP", "RELEASE");
  } else {
    clearGiven(1, 0);
  }
  KONTAL(unit, INTFLD(1, 0));

  if (given == 1) {
    LININT("A0    I5    I5    I5    ");
    const std::string_view card = cardState().text();
    if (!begins(card, "FESSELN") && !begins(card, "CONSTRAIN")) EINFEH(5, "KONTAP", "CONSTRAIN");
  } else {
    clearGiven(3, 0);
  }
  const int32_t nblock = INTFLD(1, 0), nbloc1 = INTFLD(2, 0), nbloc2 = INTFLD(3, 0);
  KONTAF(unit, nblock);
  KONTAS(unit, nbloc1);
  KONTAD(unit, nbloc2, kMaxSets);
}

}  // namespace kovran
