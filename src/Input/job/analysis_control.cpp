// Title card and analysis control of the job file: INPTIT, CTRINP and its readers.
// Results are named variables and JOBTIT (JOBINFO); every line read is echoed into the
// listing. Bad input is an input error of the reading routine (EINFEH stops).
#include <string>
#include <string_view>

#include "Input/job/analysis_control.h"
#include "Input/job/job_input.h"
#include "Input/job/listing_lines.h"
#include "Input/job/membrane_parameters.h"
#include "Model/report_lists.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/restart.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::TextArray JOBTIT{arrays::arrayAt("JOBINFO:JOBTIT")};
constexpr arrays::TextArray DATUM{arrays::arrayAt("JOBINFO:DATUM")};

constexpr int kTitleLength = 80;


// The text field of the last card, blank-padded to 80 characters.
std::string cardText() { return std::string(cardState().text()); }


// "ANALYSE ..." on a new start, "RESTART-ANALYSE ..." on a restart.
void startLine(int32_t unit, int32_t restart, std::string_view rest) {
  listing::line(unit, (restart == 0 ? "ANALYSE " : "RESTART-ANALYSE ") + std::string(rest));
}

}  // namespace

void INPTIT(int32_t unit) {
  LININT("A5    ");
  const std::string first = cardText().substr(0, 5);
  if (first != "TITEL" && first != "TITLE") EINFEH(4, "INPTIT", "TITLE");

  listing::head(unit, "TITEL");
  std::string title = "Undefined";
  title.resize(kTitleLength, ' ');
  int p = 1, joined = 0;
  for (;;) {
    LININT("a     ");
    const std::string raw = cardText();
    if (raw.compare(0, 20, std::string(20, '-')) == 0) break;
    const int len = LENSTR(raw);
    if (len == 0) {
      listing::line(unit, raw.substr(0, 1));
      continue;
    }
    if (joined > 0) {
      if (p <= kTitleLength - 2) {
        title.resize(size_t(p - 1));
        title += " - ";
        title.resize(kTitleLength, ' ');
      }
      p += 3;
    }
    if (p + len <= kTitleLength + 1) {
      title.resize(size_t(p - 1));
      title += raw.substr(0, size_t(len));
      title.resize(kTitleLength, ' ');
    }
    ++joined;
    p += len;
    listing::line(unit, raw.substr(0, size_t(len)));
    std::string rest = raw.substr(1, size_t(len - 1));
    if (raw[0] == '&') UVRLST(0, rest);
    if (raw[0] == '%') PICLST(0, rest);
  }
  JOBTIT.set(1, title);
}

void CTRNOPT(int32_t unit) {
  LININT("A0    I5    I5    I5    ");
  const std::string t = cardText();
  if (!startsWith(t, "ART DER BERECHNUNG") && !startsWith(t, "TYPE OF ANALYSIS"))
    EINFEH(4, "CTRNOPT", "TYPE OF ANALYSIS");
  listing::head(unit, "ART DER BERECHNUNG");

  const int32_t bmentk = INTFLD(1, -1), bmnewl = INTFLD(2, 0), moofa = INTFLD(3, 1);
  if (bmnewl == 1)
    BMSTRD = true;
  else if (bmnewl == 0)
    BMSTRD = false;
  else
    EINFEH(25, "CTRNOPT", "BMNEWL");

  BMSTAB = false;
  BMSTBV = false;
  BMSMOD = false;
  MEMTYP = bmentk;
  static constexpr std::string_view kUncoupled = "ENTKOPPELTE MEMBRAN-SIMULATION:";
  static constexpr std::string_view kFictive = "BIEGEMODELL OHNE STABI-ELEMENTE NUR MIT FIKTIVEN ZUGSPANNUNGEN.";
  switch (bmentk) {
    case -1:
      BMFLAG = true;
      BMSTAB = true;
      BMSTBV = true;
      if (BMSTRD) {
        listing::line(unit, "DEFAULT : ENTKOPPELTE MEMBRAN-SIMULATION:");
        listing::line(unit, kFictive);
      }
      break;
    case 0:
      BMFLAG = false;
      listing::line(unit, "GEKOPPELTE MEMBRAN-SIMULATION.");
      break;
    case 1:
      BMFLAG = true;
      BMSTAB = true;
      BMSTBV = true;
      listing::line(unit, kUncoupled);
      listing::line(unit, kFictive);
      break;
    case 2:
      BMFLAG = true;
      BMSTBV = true;
      listing::line(unit, kUncoupled);
      listing::line(unit, "BIEGEMODELL MIT STABI-ELEMENTEN UND FIKTIVEN ZUGSPANNUNGEN.");
      break;
    case 3:
      BMFLAG = true;
      listing::line(unit, kUncoupled);
      listing::line(unit, "VOLLSTAENDIGES BIEGEMODELL MIT STABI-ELEMENTEN,");
      listing::line(unit, "FIKTIVEN ZUGSPANNUNGEN UND ELEMENTBEITRAEGEN.");
      break;
    default:
      EINFEH(9, "CTRNOPT", "BMENTK");
  }

  if (moofa == 0) {
    MOOFA = 0;
    listing::line(unit, "ES WIRD KEINE ELEMENT-SORTIERUNG DURCHGEFUEHRT.");
  } else if (moofa == 1) {
    if (ANZPRZ.get() > 1) {
      MOOFA = 1;
      listing::line(unit, "DIE ELEMENT-SORTIERUNG FUER DIE AUFBAUPHASE WIRD DURCHGEFUEHRT.");
    } else {
      MOOFA = 0;
      listing::line(unit, "DIE ELEMENT-SORTIERUNG FUER DIE AUFBAUPHASE WIRD AUSGESCHALTET,");
      listing::line(unit, "WEIL NUR EIN PROZESSOR VERWENDET WIRD.");
    }
  } else {
    MOOFA = moofa;
    EINFEH(10, "CTRNOPT", "MOOFA =" + fmt::I(moofa, 8));
  }
}

void CTRCRUN(int32_t unit, int32_t& restart) {
  LININT("A8    ");
  std::string t = cardText();
  if (startsWith(t, "ANALYSE") || startsWith(t, "ANALYSIS")) {
    ANALYS = 1;
  } else if (startsWith(t, "CHECK")) {
    ANALYS = 0;
    listing::line(unit, "DIE EINGABE DATEN WERDEN NUR GEPRUEFT. ES FOLGT KEINE BERECHNUNG!.");
  } else {
    EINFEH(6, "CTRCRUN", "ANALYSIS/CHECK");
  }

  LININT("A8    ");
  t = cardText();
  if (startsWith(t, "NEUSTART") || startsWith(t, "NEWSTART")) {
    NEWSTA = 1;
    restart = 0;
    return;
  }
  if (!startsWith(t, "RESTART")) EINFEH(6, "CTRCRUN", "NEWSTART/RESTART");
  NEWSTA = 0;
  restart = 1;

  LININT("A4    I5    ");
  const std::string k = cardText().substr(0, 4);
  const int32_t n = INTFLD(1, 0);
  const int32_t absn = n < 0 ? -n : n;
  if (k == "LAST" || n == 0) {
    NEURES = -999999999;
    listing::line(unit, "RESTART-ANALYSE AB DEM ZULETZT GESICHERTEN INKREMENT");
  } else if (k == "USER" || k == "BACK") {
    NEURES = k == "USER" ? absn : -absn;
    listing::line(unit, "RESTART-ANALYSE AB INKREMENT" + fmt::I(absn, 8));
  } else {
    EINFEH(12, "CTRCRUN", "USER/BACK/LAST");
  }
  if (n >= 0) {
    REDUMP = 1;
    listing::line(unit, "RESTART-ANALYSE STARTED EINEN NEUEN BLOCK.");
  } else {
    REDUMP = 0;
    listing::line(unit, "RESTART-ANALYSE STARTED AUF DEM ALTEN BLOCK.");
  }
}

void CTRKONT(int32_t unit, int32_t restart) {
  LININT("A0    I5    I5    ");
  const std::string t = cardText();
  MOOKO = 0;
  if (startsWith(t, "OHNE KONTAKT") || startsWith(t, "WITHOUT CONTACT")) {
    MKDEF = 0;
    MKMITF = false;
    startLine(unit, restart, "OHNE KONTAKT.");
    return;
  }
  MOOKO = 1;
  size_t s = 0;
  if (startsWith(t, "MIT KONTAKT"))
    s = 11;
  else if (startsWith(t, "WITH CONTACT"))
    s = 12;
  else
    EINFEH(6, "CTRKONT", textPart(t));

  if (t.compare(s, 4, "_DEF") == 0) {
    MKMITF = false;
    FLA2D = 0;
    startLine(unit, restart,
              restart == 0 ? "MIT KONTAKT (STARRE/DEFORMIERBARE KOERPER)." : "MIT KONTAKT (STARR/DEFORMIERBAR).");
    if (t.compare(s + 4, 3, "_LM") == 0) {
      MKDEF = 1;
      listing::line(unit, "KONTAKT-DEF MIT LAGRANGE MULTIPLIKATOREN.");
    } else {
      MKDEF = 2;
      listing::line(unit, "KONTAKT-DEF MIT PENALTY FUNKTION.");
      if (t[s + 4] == '1') FLA2D = 1;
    }
  } else if (t.compare(s, 3, "_MF") == 0) {
    MKDEF = 0;
    MKMITF = true;
    startLine(unit, restart, "MIT KONTAKT (STARRE KOERPER). MITTELFLAECHEN-BETRACHTUNG.");
  } else {
    MKDEF = 0;
    MKMITF = false;
    startLine(unit, restart, "MIT KONTAKT (STARRE KOERPER).");
  }

  NHTEXT = 1;
  NHEAG = 0.1;
  NHEYLD = 5.0;
  NHEFST = 15.0;
  NHEGEW = 0.0;

  if (restart != 0) {
    const int32_t neuwer = INTFLD(1, 0);
    NEWTOL = neuwer;
    if (neuwer < 0 || neuwer > 3) EINFEH(13, "CTRKONT", "NEUWER=" + fmt::I(neuwer, 8));
  }

  int32_t ncontp = INTFLD(2, -1);
  NCONTP = ncontp;
  if (ncontp < -1) EINFEH(240, "CTRKONT", fmt::I(ncontp, 8));
  if (ncontp == 0) listing::line(unit, "GEGLAETTETER KONTAKT MIT NUR RICHTUNGSKORREKTUR.");
  if (ncontp > 0) {
    listing::line(unit, "GEGLAETTETER KONTAKT MIT RICHTUNGS- UND ABSTANDSKORREKTUR,");
    if (ncontp == 1) {
      listing::line(unit, "DREIECKSPATCHE WERDEN IN 3 VIERECKE UNTERTEILT.");
    } else if (ncontp == 2) {
      listing::line(unit, "DREIECKSPATCHE WERDEN IN 3 VIERECKE UNTERTEILT,");
      listing::line(unit, "VIERECKSPATCHE WERDEN IN 4 VIERECKE UNTERTEILT.");
    } else {
      if (ncontp >= 9) ncontp = 500;
      NCONTP = ncontp;
      listing::line(unit, "DREIECKSPATCHE WERDEN IN 3 VIERECKE UNTERTEILT,");
      listing::line(unit, "VIERECKSPATCHE WERDEN IN 4 VIERECKE UNTERTEILT");
      listing::line(unit, "MAXIMALE ANZAHL DER UNTERTEILUNGEN" + fmt::I(ncontp, 8));
    }
    HIDCON = 3;
  }
}

void CTRPRJL(int32_t unit, int32_t restart) {
  LININT("A0    I5    ");
  const std::string t = cardText();
  if (startsWith(t, "OHNE PROJEZIERTE LINIEN") || startsWith(t, "WITHOUT PROJECTED LINES")) {
    MOOSI = 0;
    startLine(unit, restart, "OHNE PROJEZIERTE LINIEN.");
    return;
  }
  if (!startsWith(t, "MIT PROJEZIERTEN LINIEN") && !startsWith(t, "WITH PROJECTED LINES"))
    EINFEH(6, "CTRPRJL", textPart(t));
  MOOSI = 1;
  LASTPL = false;
  startLine(unit, restart, "MIT PROJEZIERTEN LINIEN.");
  if (restart == 0) return;
  const int32_t neuprl = INTFLD(1, 0);
  if (neuprl == 0) {
    PFLAG = false;
  } else if (neuprl == 1) {
    PFLAG = true;
    listing::line(unit, "ES WERDEN NEUE PROJEZIERTE LINIEN EINGELESEN!");
  } else {
    EINFEH(14, "CTRPRJL", "NEUPRL=" + fmt::I(neuprl, 8));
  }
}

void CTRCORE(int32_t unit) {
  LININT("A29   ");
  const std::string t = cardText();
  if (startsWith(t, "ELEMENTGROESSEN IN-CORE") || startsWith(t, "ELEMENT VARIABLES IN-CORE")) {
    ELGOOC = 0;
  } else if (startsWith(t, "ELEMENTGROESSEN OUT-OF-CORE") || startsWith(t, "ELEMENT VARIABLES OUT-OF-CORE")) {
    if (ANZPRZ.get() > 1) EINFEH(15, "CTRCORE", "");
    ELGOOC = 1;
    openUnitByName("IKEGT1");
    openUnitByName("IKEGT2");
    openUnitByName("IKDELG");
    listing::line(unit, "ELEMENTGROESSEN WERDEN \"OUT-OF-CORE\" GEHALTEN.");
  } else if (startsWith(cardState().card(), "--")) {
    ELGOOC = 0;
    LINBCK();
  } else {
    EINFEH(6, "CTRCORE", textPart(t));
  }
}

void CTRINP(int32_t unit) {
  const std::string date = DATUM.get();
  listing::empty(unit);
  listing::empty(unit);
  listing::line(unit, "START DER BERECHNUNG : " + date.substr(12, 8) + "  " + date.substr(0, 10));
  listing::line(unit, std::string(20, '-'));
  listing::empty(unit);
  listing::empty(unit);
  listing::line(unit, "ANZAHL VERWENDETER PROZESSOREN : " + fmt::I(ANZPRZ.get(), 4));
  listing::line(unit, std::string(30, '-'));

  int32_t restart = 0;
  CTRNOPT(unit);
  CTRCRUN(unit, restart);
  CTRKONT(unit, restart);
  CTRPRJL(unit, restart);
  CTRCORE(unit);
  if (BMFLAG && BMSTRD)
    INPNUNK(unit);
  else if (BMFLAG)
    DEFNUNK();
  else if (BMSTRD)
    INPNGEK(unit);
  else
    DEFNGEK();

  // The closing card; a card that is no dash line was most likely meant as input.
  LININT("A1    ");
  if (cardState().card()[0] != '-') {
    const std::string card = textPart(cardState().card());
    rio::writeLine(kMessageUnit, "");
    rio::writeLine(kMessageUnit, " WARNING REPORTED BY SUBROUTINE CTRINP");
    rio::writeLine(kMessageUnit, " The closing card of the analysis control does not begin with \"-\":");
    rio::writeLine(kMessageUnit, " ---> " + card);
  }
}

}  // namespace kovran
