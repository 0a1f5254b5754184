// Keyword 3: iteration control and the line-search card.
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::IntArray kIgste{arrays::arrayAt("INCITER:IGSTE")};
constexpr arrays::IntArray kTypstd{arrays::arrayAt("ELEMTYP:TYPSTD")};

// TYPSTD(type, material slot, property): rows run over type and slot (MXELTY x MXMATY).
int32_t typeProperty(int32_t type, int32_t slot, int32_t property) {
  return kTypstd(type + int64_t(MXELTY.get()) * (slot - 1), property);
}

std::string cardText() { return std::string(cardState().text()); }
bool begins(const std::string& text, std::string_view word) { return text.starts_with(word); }

const std::string kWeightLabel = " WICHTUNGSFAKTOR FUER DIE IN-PLANE INTEGRATION DER DREIECK-SCHALENELEMENTE";

}  // namespace

void CONTRP(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " STEUERUNG");
  echo(unit, " ---------");
  if (given == 0) {
    if (BMFLAG.get()) RABKR = RABKRM.get();
    // LBGFLG stays as the previous block left it.
    echoEmpty(unit);
    echo(unit, " DIE PARAMETER FUER \"STEUERUNG\" WERDEN NICHT MODIFIZIERT.");
    return;
  }

  LININT("A0    ");
  LININT("I5    I5    E10.0 I5    E10.0 E10.0 ");
  MINITE = INTFLD(1, 1);
  MAXITE = INTFLD(2, 60);
  ETAD2 = REAFLD(1, 1.0);
  SPFLAG = INTFLD(3, 0);
  DIAS1 = REAFLD(2, 0.0);
  DIAS2 = REAFLD(3, 0.0);
  const bool etad2Given = FLDGIV(1, 2);
  const bool diasGiven = FLDGIV(2, 2) || FLDGIV(3, 2);
  if (MINITE.get() <= 0) EINFEH(116, "CONTRP", fmt::I(MINITE.get(), 8));
  if (MAXITE.get() <= 0) EINFEH(117, "CONTRP", fmt::I(MAXITE.get(), 8));
  if (MINITE.get() > MAXITE.get()) EINFEH(118, "CONTRP", fmt::I(MINITE.get(), 4) + fmt::I(MAXITE.get(), 4));
  if (SPFLAG.get() != 0 && SPFLAG.get() != 1) EINFEH(119, "CONTRP", fmt::I(SPFLAG.get(), 8));
  echoEmpty(unit);
  echo(unit, countLine(" MINIMALE ANZAHL DER ITERATIONEN", MINITE.get()));
  echo(unit, countLine(" MAXIMALE ANZAHL DER ITERATIONEN", MAXITE.get()));
  echoEmpty(unit);
  echo(unit, at(SPFLAG.get() == 1 ? " STARRKOERPER-STABILISIERUNG IST EINGESCHALTET"
                                  : " STARRKOERPER-STABILISIERUNG IST AUSGESCHALTET",
                51) +
                 "SPFLAG : " + fmt::I(SPFLAG.get(), 13));

  if (ETAD2.get() < 0.0 || ETAD2.get() > 1.0) EINFEH(120, "CONTRP", pe(ETAD2.get()));
  if (typeProperty(4, 1, 2) == 4) {
    echoEmpty(unit);
    echo(unit, kWeightLabel + ": " + pe(ETAD2.get()));
  } else if (etad2Given) {
    echoEmpty(unit);
    echo(unit, kWeightLabel);
    echo(unit, " WIRD IGNORIERT, DA DIE ENTSPRECHENDE ANZAHL DER INTEGRATIONSPUNKTE UNGLEICH 4 IST!");
  }
  if (diasGiven) {
    echoEmpty(unit);
    echo(unit, realLine(" 1. FAKTOR FUER DIE DIAGONALSTAERKUNG", DIAS1.get()));
    echo(unit, realLine(" 2. FAKTOR FUER DIE DIAGONALSTAERKUNG", DIAS2.get()));
  }

  LININT("A12   ");
  std::string t = cardText();
  if (begins(t, "KRAFT") || begins(t, "FORCE"))
    IABKR1 = 1;
  else if (begins(t, "VERSCHIEBUNG") || begins(t, "DISPLACEMENT"))
    IABKR1 = 2;
  else
    EINFEH(121, "CONTRP", t.substr(0, 12));
  LININT("A7    ");
  t = cardText();
  if (begins(t, "ABSOLUT"))
    IABKR2 = 1;
  else if (begins(t, "RELATIV"))
    IABKR2 = 2;
  else
    EINFEH(122, "CONTRP", t.substr(0, 7));
  const std::string kind = IABKR2.get() == 1 ? "ABSOLUTES" : "RELATIVES";
  echoEmpty(unit);
  if (IABKR1.get() == 1) {
    echo(unit, " FUER DAS ITERATIONSVERFAHREN WIRD EIN " + kind + " KRAFT-");
    echo(unit, " ABBRUCHSKRITERIUM VERWENDET.");
  } else {
    echo(unit, " FUER DAS ITERATIONSVERFAHREN WIRD EIN " + kind + " VERSCHIEBUNGS-");
    echo(unit, " ABBRUCHKRITERIUM VERWENDET.");
  }

  LININT("E10.0 I5    ");
  RABKR = REAFLD(1, 0.05);
  SKFLAB = INTFLD(1, 0);
  if (RABKR.get() <= 0.0) EINFEH(123, "CONTRP", pe(RABKR.get()));
  echo(unit, realLine(" GEFORDERTER WERT FUER DAS ABBRUCHKRITERIUM", RABKR.get()));

  LININT("A15   ");
  t = cardText();
  if (begins(t, "KEINE ITERATION") || begins(t, "NO ITERATION "))
    ITVERF = 0;
  else if (begins(t, "NEWTON"))
    ITVERF = 1;
  else if (begins(t, "MOD/NEWTON"))
    ITVERF = 2;
  else
    EINFEH(124, "CONTRP", t.substr(0, 15));
  echoEmpty(unit);
  static const char* const kMethods[] = {" KEINE INNERE (GLEICHGEWICHTS-) ITERATION.",
                                         " VERWENDETES ITERATIONSVERFAHREN : NEWTON-METHOD",
                                         " VERWENDETES ITERATIONSVERFAHREN : MODIF. NEWTON-METHOD"};
  echo(unit, kMethods[ITVERF.get()]);

  if (ITVERF.get() == 2) {
    std::string desc;
    for (int i = 0; i < 15; ++i) desc += "I5    ";
    LININT(desc);
    std::string line = " STEUERVEKTOR DER MODIFIZIERTEN NEWTON-METHODE: ";
    for (int i = 1; i <= 15; ++i) {
      kIgste(i) = INTFLD(i, 0);
      line += fmt::I(INTFLD(i, 0), 2);
    }
    if (kIgste(1) == 0) EINFEH(125, "CONTRP", fmt::I(kIgste(1), 8));
    echo(unit, line);
  }

  LININT("A19   ");
  t = cardText();
  if (begins(t, "OHNE LINE-SEARCH") || begins(t, "WITHOUT LINE SEARCH"))
    ITLIN = 0;
  else if (begins(t, "MIT LINE-SEARCH") || begins(t, "WITH LINE SEARCH"))
    ITLIN = 1;
  else
    EINFEH(105, "CONTRP", t.substr(0, 19));
  echoEmpty(unit);
  echo(unit, ITLIN.get() == 1 ? " LINE-SEARCH VERFAHREN IST EINGESCHALTET." : " LINE-SEARCH VERFAHREN IST AUSGESCHALTET.");

  if (INKI.get() == 0) {
    LBGFLG = false;
    IBGMAX = 30;
    VBGMAX = BLOTYP.get() == 1 ? 100.0 : 1.0;
  }
  TDAFL(0, tfld::DofD15, 1, 1);
  if (ITLIN.get() == 1) CONLSP(unit);
}

void CONLSP(int32_t unit) {
  LININT("I5    I5    E10.0 E10.0 E10.0 E10.0 I5    I5    ");
  const int32_t type = INTFLD(1, 1);
  if (type <= 0 || type >= 5) EINFEH(126, "CONLSP", fmt::I(type, 8));
  ITLIN = type;
  if (type == 1) {
    NLIN = 2;
    XLIA = 0.5;
    XLIE = 1.0;
  } else if (type == 2 || type == 3) {
    NLIN = 3;
    XLIA = EPS3.get();
  } else {
    NLIN = 3;
    XLIA = 0.1;
    XLIE = 1.5;
    XTOL = EPS3.get();
  }
  NLIN = INTFLD(2, NLIN.get());
  IBGMAX = INTFLD(3, IBGMAX.get());
  const int32_t skip = INTFLD(4, 0);
  XLIA = REAFLD(1, XLIA.get());
  XLIE = REAFLD(2, XLIE.get());
  XTOL = REAFLD(3, XTOL.get());
  VBGMAX = REAFLD(4, VBGMAX.get());

  if (NLIN.get() <= 1) EINFEH(127, "CONLSP", "NLIN=" + fmt::I(NLIN.get(), 8));
  if (IBGMAX.get() < 0) EINFEH(127, "CONLSP", "IBGMAX=" + fmt::I(IBGMAX.get(), 8));
  if (VBGMAX.get() < 0.01) EINFEH(128, "CONLSP", "VBGMAX=" + pe(VBGMAX.get()));
  LBGFLG = IBGMAX.get() != 0;
  const bool cut = IBGMAX.get() > MAXITE.get() - 1;
  if (cut) IBGMAX = MAXITE.get() - 1;
  SKIPLS = skip != 0;
  if ((type == 1 || type == 4) && XLIA.get() < 0.0) EINFEH(128, "CONLSP", "XLIA = " + pe(XLIA.get()));
  if (type == 1 && XLIA.get() > XLIE.get())
    EINFEH(128, "CONLSP", "XLIA / XLIE = " + pe(XLIA.get()) + pe(XLIE.get()));
  if (type == 4 && XLIA.get() > 1.0) EINFEH(128, "CONLSP", "XLIA = " + pe(XLIA.get()));

  echo(unit, countLine(" TYP DES LINE-SEARCH VERFAHRENS", type));
  if (type == 1 || type == 4) {
    echo(unit, countLine(" ANZAHL DER NACHLAUFRECHNUNGEN", NLIN.get()));
    echo(unit, realLine(" BEGINN DES SUCHINTERVALLS", XLIA.get()));
    echo(unit, realLine(" ENDE   DES SUCHINTERVALLS", XLIE.get()));
    if (type == 4) echo(unit, realLine(" TOLERANZ FUER DAS LINE-SEARCH", XTOL.get()));
  } else {
    echo(unit, countLine(" MAXIMALE ANZAHL DER HALBIERUNGEN", NLIN.get()));
    if (type == 2) echo(unit, realLine(" TOLERANZ FUER DAS LINE-SEARCH", XLIA.get()));
  }
  if (type == 4) {
    if (XLIE.get() < 1.0) EINFEH(128, "CONLSP", "XLIE = " + pe(XLIE.get()));
    if (XTOL.get() <= 0.0) EINFEH(128, "CONLSP", "XTOL = " + pe(XTOL.get()));
    TDAFL(0, tfld::DofD15, NSYSFR.get(), 1);
  }
  if (LBGFLG.get()) {
    echo(unit, " DIE ITERATIVEN VERSCHIEBUNGEN WERDEN BEGRENZT.");
    echo(unit, at(" ZUL. MAXIMALWERT FUER INTERATIVE VERSCHIEBUNG", 58) + ": " + fmt::F(VBGMAX.get(), 13, 6));
    echo(unit, at(" ANZAHL DER INNEREN ITERATIONEN MIT", 51) + "VBGMAX :      " + fmt::I(IBGMAX.get(), 8));
    if (cut) echo(unit, " \"IBGMAX\" WURDE AUF \"MAXITE-1\" GESETZT.");
  }
}

}  // namespace kovran
