// Keyword 22: the rezoning settings of a block (block REZONING) and its lists, each a
// region of the blank with a criterion, its bound and limits and an optional projected
// line. The readers only store; rezoning reads the settings.
#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/built_features.h"
#include "Model/element_traits.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::IntArray TSDIR{arrays::arrayAt("REZONING:TSDIR")};
constexpr arrays::TextArray RELIST{arrays::arrayAt("REZONING:RELIST")};
constexpr arrays::IntArray REZKRI{arrays::arrayAt("REZONING:REZKRI")};
constexpr arrays::RealArray ADMKRI{arrays::arrayAt("REZONING:ADMKRI")};
constexpr arrays::RealArray REZLIM{arrays::arrayAt("REZONING:REZLIM")};
constexpr arrays::RealArray PRJDIR{arrays::arrayAt("REZONING:PRJDIR")};

constexpr int32_t kMaxLists = 100;  // MXRELI
constexpr int32_t kPolygonFactor = 1000;
constexpr double kUnlimited = 1e20;

bool twoD() { return AXISYM.get() || PLANE.get(); }

struct Criterion {
  const char* name;
  double bound;  // default
};
// Refinement 1-6, 8-10, coarsening 7.
constexpr Criterion kCriteria[11] = {
    {"", 0.0},
    {"NETZ-KRUEMMUNG", 15.0},
    {"ELEMENT-FORMQUOTIENT", 0.8},
    {"L2-NORM DES ELEMENT-FEHLERS", 0.05},
    {"WERKZEUG-DURCHDRINGUNG", -1.0},
    {"ELEMENTWINKEL-GLAETTUNG", 0.33},
    {"ELEMENTFORM-GLAETTUNG", 0.5},
    {"NETZ-KRUEMMUNG", 2.0},
    {"ELEMENT-AUFDICKUNG", 1.005},
    {"NOCH NICHT DEFINIERT", 0.0},
    {"ENTLANG EINES POYGONS", 0.0},
};

std::string rightAligned30(std::string_view s) {
  return std::string(s.size() < 30 ? 30 - s.size() : 0, ' ') + std::string(s);
}

std::string vectorLine(const double d[3]) {
  return at("   PROJEZIERTE RICHTUNG(X,Y,Z):", 32) + pe(d[0]) + " " + pe(d[1]) + " " + pe(d[2]) + " ";
}

void storeDirection(int32_t i, const double d[3], double t) {
  for (int c = 1; c <= 3; ++c) PRJDIR.set(i, c, d[c - 1]);
  PRJDIR.set(i, 4, t == 0.0 ? kUnlimited : std::abs(t));
}

// The polygon of criterion 10 and the direction card after it.
void polygonAndDirection(int32_t unit, int32_t i) {
  LININT("A78   ");
  int32_t pos = 1, polygon = 0;
  listReaders().setName(pos, polygon, 3, 2);
  ADMKRI.set(i, double(kPolygonFactor) * polygon + std::trunc(ADMKRI.get(i)));
  echo(unit, " DIE NETZANPASSUNG FINDET STATT ENTLANG DES POLYGONS:");
  echo(unit, " " + nameToBlank(cardState().card()));

  LININT("A0    E10.0 ");
  const std::string card(cardState().card());
  double d[3] = {0.0, 0.0, 1.0}, t = 0.0;
  int32_t isName = 0;
  ZAHTST(cardState().text(), isName);
  bool nextCard = card[0] == '-';  // the separation card
  if (!nextCard && isName == 1 && NREZLI.get() >= 2) {
    const size_t paren = card.find('(');
    const std::string name = paren == std::string::npos || paren == 0 ? nameToBlank(card) : card.substr(0, paren);
    int32_t body = 0;
    GNAMSET(name, body, 1);
    nextCard = body != 0;  // the next list's region card
  }
  if (nextCard) {
    LINBCK();
    echo(unit, vectorLine(d));
  } else if (isName == 1) {
    const int32_t set = setInTextField(3);
    // Two nodes make the direction; one would take a node of the next set.
    if (TOPSIK(set, 2) != 2) FEHMLD(57, "REZLST", " ");
    const FieldView<double> xyz = realField(rfld::LinePointCoords);
    const int32_t a = TOPSIK(set, 1);
    for (int c = 1; c <= 3; ++c) d[c - 1] = xyz(a + 1, c) - xyz(a, c);
    t = REAFLD(1, 0.0);
    VECNRC(d, 3, "REZLST");
    echo(unit, "   PROJEZIERTE RICHTUNG: " + setName(set, 3));
  } else {
    LINREP("E10.0 E10.0 E10.0 E10.0 ");
    for (int c = 1; c <= 3; ++c) d[c - 1] = REAFLD(c, 0.0);
    t = REAFLD(4, 0.0);
    VECNRC(d, 3, "REZLST");
    echo(unit, vectorLine(d));
  }
  storeDirection(i, d, t);
  if (t == 0.0)
    echo(unit, "   PROJEZIERTE DISTANZ UNBEGRENZT.");
  else
    echo(unit, realLine("   MAXIMALE PROJEZIERTE DISTANZ", std::abs(t)));
  echoEmpty(unit);
}

// The optional direction card of a projected line on the region card.
void projectedLineDirection(int32_t i) {
  LININT("A78   ");
  int32_t isName = 0;
  ZAHTST(cardState().text(), isName);
  double d[3] = {0.0, 0.0, 1.0}, t = 0.0;
  if (isName == 1) {
    LINBCK();  // the next region card or the separation card
  } else {
    LINREP("E10.0 E10.0 E10.0 E10.0 ");
    for (int c = 1; c <= 3; ++c) d[c - 1] = REAFLD(c, c == 3 ? 1.0 : 0.0);
    t = REAFLD(4, 0.0);
  }
  VECNRC(d, 3, "REZLST");
  storeDirection(i, d, t);
}

}  // namespace

void REZLST(int32_t unit) {
  const int32_t n = NREZLI.get();
  const int32_t rows = std::min<int32_t>(kMaxLists, int32_t(REZKRI.rows()));
  if (n > rows) EINFEH(214, "REZLST", fmt::I(n, 6) + fmt::I(rows, 6));
  echoEmpty(unit);
  echo(unit, " DIE NETZANPASSUNG FINDET STATT AUF DAS GEBIET:");
  const bool plane = twoD();
  for (int32_t i = 1; i <= n; ++i) {
    LININT("A78   ");
    const std::string card(cardState().card());
    int32_t pos = 1, body = 0;
    listReaders().setName(pos, body, 1, 1);
    RELIST.set(i, cardState().text());
    echo(unit, " " + rtrim(cardState().text()));
    echoEmpty(unit);

    LININT("I5    E10.0 E10.0 E10.0 E10.0 ");
    int32_t k = INTFLD(1, 0);
    bool coarsening = false;
    if (k < 1) {
      k = plane ? 6 : MOOKO.get() == 0 ? 1 : 4;
      LREZO = true;
    } else {
      if (k > 10) EINFEH(217, "REZLST", fmt::I(k, 8));
      if ((k == 5 || k == 6) && !plane) EINFEH(219, "REZLST", fmt::I(k, 8));
      if (k != 5 && k != 6 && plane) EINFEH(218, "REZLST", fmt::I(k, 8));
      coarsening = k == 7;
      if (coarsening)
        LDREZO = true;
      else
        LREZO = true;
    }
    REZKRI(i) = k;
    echo(unit, at(coarsening ? " GEWAEHLTES KRITERIUM (VERGROEBERUNG) :" : " GEWAEHLTES KRITERIUM (VERFEINERUNG) :", 43) +
                   rightAligned30(kCriteria[k].name));

    double bound = REAFLD(1, 0.0);
    const bool defaulted = bound <= 0.0;
    if (!defaulted) {
      if ((k == 1 || k == 7) && bound > 90.0) EINFEH(220, "REZLST", fmt::I(k, 8));
      if (k == 2 && bound > 1.0) EINFEH(221, "REZLST", fmt::I(k, 8));
      if (k == 8 && bound <= 1e-7) EINFEH(226, "REZLST", fmt::I(k, 8));
      // The polygon's set is packed above the bound's integer part.
      if (k == 10 && bound >= kPolygonFactor) EINFEH(254, "REZLST", fmt::PE(bound, 13, 6));
    } else if (k != 9) {
      bound = kCriteria[k].bound;
    }
    ADMKRI.set(i, bound);
    const std::string label = " GEWAEHLTE SCHRANKE DES REZONINGKRITERIUMS";
    if (k == 10)
      echo(unit, countLine(label, int64_t(std::trunc(bound))));
    else if (k == 4 && defaulted)
      echo(unit, at(label, 58) + ":  0.5 x DICKE");
    else
      echo(unit, realLine(label, bound));

    double l1 = std::abs(REAFLD(2, 0.0)), l2 = std::abs(REAFLD(3, 0.0));
    if (l1 == 0.0) {
      const double t = MBDICK.get();
      l1 = coarsening ? 90.0 : plane ? 0.05 : k == 8 ? 10.0 * t : k == 10 ? 2.0 * t : 5.0 * t;
    }
    if (l1 > l2) l2 = 2.0 * l1;
    REZLIM.set(i, 1, l1);
    REZLIM.set(i, 2, l2);
    if (coarsening) {
      echo(unit, realLine(" ZULAESSIGER MAXIMALER ELEMENTWINKEL", l1));
    } else if (plane) {
      echo(unit, realLine(" PROZENTUALE ANZAHL UNZULAESSIGER ELEMENTE", l1));
    } else {
      echo(unit, realLine(" ZULAESSIGE MINIMALE ELEMENT-KANTENLAENGE ", l1));
      echo(unit, realLine(" ZULAESSIGE MAXIMALE ELEMENT-KANTENLAENGE ", l2));
    }
    GEWINT = std::abs(REAFLD(4, 2.0));

    int32_t line = 0;
    const std::string lineName = textBetween(card, '(', ')');
    if (!lineName.empty()) {
      GNAMSET(lineName, line, 3);
      if (line == 0)
        WRNMLD(1, "REZLST", " WARNING: THE PROJECTED LINE <" + lineName + "> OF REZONING LIST" + fmt::I(i, 4) +
                                " DOES NOT EXIST: THE LIST HAS NO PROJECTED LINE.");
    }
    if (k == 10)
      polygonAndDirection(unit, i);
    else if (line > 0)
      projectedLineDirection(i);
  }
}

void REZCHK() {
  LCONSE = true;
  LCONSM = true;
  LCONSG = true;
  LREORD = true;
  // Every element, not the first only: rezoning takes triangle meshes (2D quadrilateral
  // meshes included) and would refuse any other type at its first step.
  const FieldView<int32_t> types = intField(ifld::ElemTypeCode);
  const int32_t n = std::min<int64_t>(NAKEL.get(), types.size());
  if (n < 1) FEHMLD(73, "REZCHK", " ");
  for (int32_t e = 1; e <= n; ++e)
    if (!elementTraits(types(e)).triangleMesh()) FEHMLD(73, "REZCHK", " ");
}

void REZPAR(int32_t unit) {
  LREFIN = true;
  LGLOBA = true;
  POSREZ = false;
  REZFLA = false;
  echoEmpty(unit);
  echo(unit, " FUER DAS REZONING ANGEPASSTE PARAMETER :");
  if (IZEITS.get() != 0) {
    USIZEI = std::max<int32_t>(USIZEI.get(), 20);
    OSIZEI = std::max<int32_t>(OSIZEI.get(), 30);
    echo(unit, " ZEITSCHRITTSTEUERUNG :");
    echo(unit, intLine(" UNTERER SCHWELLENWERT FUER DIE GLEICHGEW.-ITER.", USIZEI.get()));
    echo(unit, intLine(" OBERER  SCHWELLENWERT FUER DIE GLEICHGEW.-ITER.", OSIZEI.get()));
  }
  if (MEMBRN.get() != 0) return;
  MOKKRI = 10.0;
  bool totalLoad = false;
  for (int32_t k = 1; k <= tools::toolsInUse(); ++k) totalLoad = totalLoad || tools::kind::totalLoad(tools::BSTAR(k));
  MAKLOS = totalLoad ? 10.0 : 1.0;
  MAKKRI = totalLoad ? 0.1 : 0.05;
  NAKLOS = MAKLOS.get();
  NAKKRI = MAKKRI.get();
  NOKKRI = MOKKRI.get();
  echo(unit, " KONTAKT-PARAMETER (LOESEN) :");
  echo(unit, at(" ADHAESIONSSPANNUNG, AB DER EIN KNOTEN GELOEST WIRD", 58) + ": " + fmt::PE(MAKLOS.get(), 13, 6));
  echo(unit, at(" RELATIVE GENAUIGKEIT AM ENDE DER KONTAKT-ITERATION", 58) + ": " + fmt::PE(MAKKRI.get(), 13, 6));
  echo(unit, at(" ABSOLUTE GENAUIGKEIT AM ENDE DER KONTAKT-ITERATION", 58) + ": " + fmt::PE(MOKKRI.get(), 13, 6));
}

void REZONP(int32_t unit, int32_t given) {
  TSDIR.fill(-1);
  NGEBI = 200;
  LNSORT = true;
  echoEmpty(unit, 2);
  echo(unit, " REZONING");
  echo(unit, " " + std::string(8, '-'));
  if (given == 1)
    LININT("A0    I5    I5    E10.0 E10.0 I5    I5    I5    ");
  else
    clearGiven(5, 2);
  NREZLI = INTFLD(1, 0);
  LDREZO = false;
  LREZO = false;
  if (NREZLI.get() <= 0) {
    NREZLI = 0;
    echoEmpty(unit);
    echo(unit, " DIE ADAPTIVE NETZVERFEINERUNG IST AUSGESCHALTET.");
    return;
  }
  REZCHK();
  if (MEMTYP.get() == 0) EINFEH(212, "REZONP", " ");
  if (ELGOOC.get() == 1) EINFEH(213, "REZONP", " ");
  INKREZ = INTFLD(2, 1);
  LBREAK = INTFLD(3, 0) != 0;
  const bool card2 = INTFLD(4, 0) != 0;
  REZFLG = std::clamp(INTFLD(5, 0), 0, 2);
  RNKREZ = REAFLD(1, 0.0);
  FNKREZ = REAFLD(2, 1.0);
  if (INKREZ.get() < 0) EINFEH(215, "REZONP", fmt::I(INKREZ.get(), 8));

  KONREZ = -0.25;
  LSFOUR = true;
  LEFLIP = false;
  LDTREZ = false;
  LEXTRI = false;
  bool card3 = false;
  if (card2) {
    LININT("E10.0 I5    I5    I5    I5    I5    ");
    const double penetration = REAFLD(1, 0.25);
    KONREZ = -penetration;
    LEFLIP = INTFLD(1, 1) != 0;
    LSFOUR = INTFLD(2, 1) != 0;
    LDTREZ = INTFLD(3, 0) != 0;
    LEXTRI = INTFLD(4, 0) != 0;
    card3 = INTFLD(5, 0) != 0;
    if (KONREZ.get() > 0.0) EINFEH(216, "REZONP", fmt::PE(penetration, 13, 6));
  }
  JRZTIM = 0;
  JRZDIM = 0;
  JRZCON = 0;
  JRZPST = 0;
  int32_t sort = std::abs(TSDIR(1));
  if (card3) {
    LININT("I5    I5    I5    I5    I5    I5    ");
    JRZTIM = INTFLD(1, 0);
    JRZDIM = INTFLD(2, 0);
    JRZCON = INTFLD(3, 0);
    JRZPST = INTFLD(4, 0);
    sort = INTFLD(5, sort);
    NGEBI = INTFLD(6, NGEBI.get());
  }
  if (sort != 2 && sort != 3) sort = 1;
  if (NGEBI.get() < 1) NGEBI = 1;
  TSDIR.fill(-sort);

  echoEmpty(unit);
  echo(unit, " DIE ADAPTIVE NETZVERFEINERUNG IST EINGESCHALTET.");
  echoEmpty(unit);
  echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
  echo(unit, countLine(" DER REZONING-LISTEN", NREZLI.get()));
  echoEmpty(unit);
  echo(unit, " FREQUENZ DER ADAPTIVEN NETZANPASSUNG:");
  echo(unit, countLine(" INKREMENT-SCHRITTWEITE", INKREZ.get()));
  echo(unit, realLine(" ZEIT-SCHRITTWEITE", RNKREZ.get()));
  const double f = FNKREZ.get(), whole = std::trunc(f);
  echo(unit, realLine(" ZEIT-SCHRITTWEITE ZUM BLOCKENDE", (f - whole) * 10.0));
  echo(unit, realLine(" ZEITBLOCK MIT OBIGER SCHRITTWEITE", double(float(std::fmod(whole, 100.0)))));
  echoEmpty(unit);
  echo(unit, " ZULAESSIGE ANFANGSDURCHDRINGUNG NACH EINEM");
  echo(unit, realLine(" VERFEINERUNGSSCHRITT", -KONREZ.get()));
  echoEmpty(unit);
  echo(unit, countLine(" SORTIERRICHTUNG FUER DURCHDRINGUNGSKRITERIUM", sort));
  echo(unit, countLine(" ANZAHL DER GEBIETE IN SORTIERRICHTUNG", NGEBI.get()));
  if (LEFLIP.get()) echo(unit, " FLIP-ALGORITHMUS WIRD VOR DER NETZVERFEINERUNG AUSGEFUEHRT.");
  if (LSFOUR.get()) echo(unit, " 4-DREIECKE-AUFTEILUNGSALGORITHMUS WIRD VERWENDET.");
  if (LDTREZ.get()) {
    echo(unit, " NACH ERREICHEN EINER PROZESSZEIT VON EINER ELEMENTDICKE");
    echo(unit, " WIRD EIN ZUSAETZLICHER REZONING-SCHRITT AUSGEFUEHRT.");
  }
  if (LEXTRI.get()) echo(unit, " AM BLOCKENDE WIRD EIN ZUSAETZLICHER INKREMENT FUER REZONING AUSGEFUEHRT.");
  switch (REZFLG.get()) {
    case 0: echo(unit, " VORAUSSCHAUENDE REZONINGPROZEDUR IST AUSGESCHALTET."); break;
    case 1: echo(unit, " EINE ROBUSTE VORAUSSCHAUENDE REZONINGPROZEDUR IST EINGESCHALTET."); break;
    default: echo(unit, " EINE GENAUERE VORAUSSCHAUENDE REZONINGPROZEDUR IST EINGESCHALTET."); break;
  }
  if (JRZTIM.get() != 0) echo(unit, " AM BLOCKENDE WIRD DER ZEITSCHRITT REDUZIERT.");
  if (JRZDIM.get() != 0) echo(unit, " FELDER-GRENZE WIRD NACH REZONING GEPRUEFT.");
  if (JRZCON.get() != 0) echo(unit, " KONTAKTINFORMATION WIRD NACH REZONING AUSGESCHRIEBEN.");
  if (JRZPST.get() != 0) echo(unit, " DIE POSTAUSGABE WIRD NACH REZONING GESPEICHERT.");
  if (LBREAK.get()) {
    echo(unit, " DIE ANALYSE WIRD BEIM ERREICHEN DES VERFUEGBAREN SPEICHERS BEENDET.");
    echo(unit, " POST- UND RESTART-DATEIEN WERDEN GESCHRIEBEN.");
  } else {
    echo(unit, " DAS REZONING WIRD BEI FEHLENDEM SPEICHER DEAKTIVIERT.");
  }
  for (int32_t i = 1; i <= int32_t(RELIST.cols()); ++i) RELIST.set(i, "");
  REZLST(unit);
}

void REZEND(int32_t unit) {
  if (NREZLI.get() <= 0) return;
  REZPAR(unit);
  if (ANALYS.get() != 0 && !kBuiltFeatures.rezoning) {
    UFLUSH(unit);
    notInThisBuild("REZONP", MissingFeature::RezoningCard);
  }
}

}  // namespace kovran
