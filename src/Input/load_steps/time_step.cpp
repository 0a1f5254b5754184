// Keyword 9: time step and the automatic time-step control.
#include <cmath>
#include <string>

#include "Input/load_steps/block_reader.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/restart.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::IntArray kItsp{arrays::arrayAt("INCITER:ITSP")};
constexpr arrays::RealArray kZesp{arrays::arrayAt("INCITER:ZESP")};

void stepLine(int32_t unit) {
  echoEmpty(unit);
  echo(unit, realLine(" ZEITSCHRITT", DZEIT.get()));
}

// Defaults of the control by the element options (first matching row).
void controlDefaults() {
  struct Row {
    int32_t osazei, usazei, osizei, usizei;
    double maxvsb;
  };
  Row r;
  if (MEMBRN.get() == 1 && MEMTYP.get() == 1)
    r = {10, 9, 16, 12, 4.5};
  else if (MEMTYP.get() != 0 && (SHELLS.get() || SHELLM.get()))
    r = {20, 19, 100, 90, 10.0};
  else if (MEMTYP.get() != 0)
    r = {10, 9, 12, 6, 10.0};
  else
    r = {10, 9, 14, 10, 2.0};
  OSAZEI = r.osazei;
  USAZEI = r.usazei;
  OSIZEI = r.osizei;
  USIZEI = r.usizei;
  MAXVSB = r.maxvsb;
}

void clearHistory() {
  kItsp.fill(0);
  for (int64_t i = 1; i <= kZesp.size(); ++i) kZesp.set(i, 0.0);
}

void controlHead(int32_t unit, double dzeit) {
  echoEmpty(unit);
  echo(unit, " ZEITSCHRITTSTEUERUNG IST EINGESCHALTET.");
  echoEmpty(unit);
  echo(unit, realLine(" ANFANGSZEITSCHRITT", dzeit));
  echo(unit, realLine(" MINIMALER ZEITSCHRITT", MINZEI.get()));
  echo(unit, realLine(" MAXIMALER ZEITSCHRITT", MAXZEI.get()));
}

void endTimeLines(int32_t unit, int32_t gfla, int32_t bewzei) {
  echo(unit, realLine(gfla != 0 ? " ZIEL ENDPROZESSZEIT DES INKREMENTELLEN BLOCKES"
                                : " GESAMTE PROZESSZEIT DES INKREMENTELLEN BLOCKES",
                      ZIEZEI.get()));
  if (bewzei == 1) echo(unit, " INITIALBEWEGUNG WIRD VON DER PROZESSZEIT AUSGENOMMEN.");
}

// Checks 167, 131 and 168, shared by both modes.
void endTimeChecks(std::string_view name, int32_t gfla, double dzeit, double gzeit) {
  if (MINZEI.get() < 0.0 || MINZEI.get() > dzeit || dzeit > MAXZEI.get())
    EINFEH(167, name, pe(MINZEI.get()) + pe(dzeit) + pe(MAXZEI.get()));
  if (gfla == 0 && ZIEZEI.get() <= 0.0) EINFEH(131, name, "ZIEZEI=" + pe(ZIEZEI.get()));
  if (gfla == 1 && !(gzeit < ZIEZEI.get())) EINFEH(168, name, pe(ZIEZEI.get()));
}

}  // namespace

void ZEITSP(int32_t unit) {
  echoEmpty(unit, 2);
  echo(unit, " ZEITSCHRITTSTEUERUNG");
  echo(unit, " " + std::string(20, '-'));
  echoEmpty(unit);
  echo(unit, " --> ZEITSP: ZIEZEI " + fmt::E(ZIEZEI.get(), 16, 8));

  LININT("A0    E10.0 I5    I5    I5    ");
  const InputCardState& st = cardState();
  const Keyword& kw = keyword(9);
  warnTextAfterKeyword("ZEITSP", st.card(), st.card().starts_with(kw.german.substr(0, 8)) ? kw.german : kw.english);
  DZEIT = REAFLD(1, 0.1 * MBDICK.get());
  if (DZEIT.get() < 0.0) EINFEH(166, "ZEITSP", pe(DZEIT.get()));
  if (!std::isfinite(DZEIT.get()) || DZEIT.get() > kLargestInputValue) EINFEH(252, "ZEITSP", pe(DZEIT.get()));
  if (DZEIT.get() == 0.0) {
    if (NEWSTA.get() == 1) EINFEH(166, "ZEITSP", pe(DZEIT.get()));
    if (std::abs(ZIEZEI.get() - GZEIT.get()) < 1e-6) FEHMLD(58, "ZEITSP", " ");
    ZEIFLA = 1;
    DZEIT = DZEITA.get();
    echoEmpty(unit);
    echo(unit, " DIE PARAMETER FUER \"ZEITSCHRITTSTEUERUNG\" WERDEN NICHT MODIFIZIERT.");
    return;
  }

  if (REDUMP.get() == 1) GZEITA = GZEIT.get();
  ZEIFLA = 0;
  IZEITS = INTFLD(1, 0);
  const int32_t gfla = INTFLD(2, 0);
  BEWZEI = INTFLD(3, 0);
  if (IZEITS.get() < 0 || IZEITS.get() > 2) EINFEH(128, "ZEITSP", "IZEITS = " + fmt::I(IZEITS.get(), 13));
  if (gfla < 0 || gfla > 1) EINFEH(135, "ZEITSP", "GFLA = " + fmt::I(gfla, 8));
  if (INKI.get() == 0) BEWZEI = 0;

  const int32_t mode = IZEITS.get();
  if (mode == 0 && INKI.get() != 0) {
    stepLine(unit);
    return;
  }
  if (mode != 2) {
    controlDefaults();
    FAKZEI = 1.5;
    if (mode == 0) {
      stepLine(unit);
      return;
    }
    ZEITS1(unit, gfla, BEWZEI.get(), DZEIT.get(), GZEIT.get());
  } else {
    ZEITS2(unit, gfla, BEWZEI.get(), DZEIT.get(), GZEIT.get());
  }
  clearHistory();
}

void ZEITS1(int32_t unit, int32_t gfla, int32_t bewzei, double dzeit, double gzeit) {
  const double previousEnd = ZIEZEI.get();
  LININT("E10.0 E10.0 E10.0 E10.0 I5    I5    I5    I5    E10.0 ");
  MINZEI = REAFLD(1, 0.01 * MBDICK.get());
  MAXZEI = REAFLD(2, MBDICK.get());
  ZIEZEI = REAFLD(3, 0.0);
  FAKZEI = REAFLD(4, FAKZEI.get());
  USIZEI = INTFLD(1, USIZEI.get());
  OSIZEI = INTFLD(2, OSIZEI.get());
  USAZEI = INTFLD(3, USAZEI.get());
  OSAZEI = INTFLD(4, OSAZEI.get());
  MAXVSB = REAFLD(5, MAXVSB.get());

  controlHead(unit, dzeit);
  // On a restart a missing end time keeps the block's absolute end time as it was.
  bool keptEnd = false;
  if (NEWSTA.get() == 0 && ZIEZEI.get() <= 0.0) {
    ZIEZEI = previousEnd;
    keptEnd = true;
  }
  endTimeLines(unit, gfla, bewzei);
  echo(unit, realLine(" MODIFIKATIONSFAKTOR FUER DEN ZEITSCHRITT", FAKZEI.get()));
  echo(unit, intLine(" UNTERER SCHWELLENWERT FUER DIE INNERE ITERATION", USIZEI.get()));
  echo(unit, intLine(" OBERER  SCHWELLENWERT FUER DIE INNERE  ITERATION", OSIZEI.get()));
  echo(unit, intLine(" UNTERER SCHWELLENWERT FUER DIE KONTAKT ITERATION", USAZEI.get()));
  echo(unit, intLine(" OBERER  SCHWELLENWERT FUER DIE KONTAKT ITERATION", OSAZEI.get()));
  echo(unit, realLine(" OBERE GRENZE DER INKREMENTELLEN VERSCHIEBUNGEN", MAXVSB.get()));

  endTimeChecks("ZEITS1", gfla, dzeit, gzeit);
  if (FAKZEI.get() < 1.0 + EPSDS.get()) EINFEH(128, "ZEITS1", "FAKZEI = " + pe(FAKZEI.get()));
  if (USIZEI.get() < 0 || USIZEI.get() >= OSIZEI.get())
    EINFEH(169, "ZEITS1", fmt::I(USIZEI.get(), 4) + fmt::I(OSIZEI.get(), 4));
  if (USAZEI.get() < 0 || USAZEI.get() >= OSAZEI.get())
    EINFEH(170, "ZEITS1", fmt::I(USAZEI.get(), 4) + fmt::I(OSAZEI.get(), 4));
  if (MAXVSB.get() < 0.0) EINFEH(142, "ZEITS1", "MAXVSB=" + pe(MAXVSB.get()));

  echoEmpty(unit);
  echo(unit, " --> ZEITS1: ZIEZEI " + fmt::E(ZIEZEI.get(), 16, 8));
  if (gfla == 0 && !keptEnd) ZIEZEI = ZIEZEI.get() + gzeit;
  echoEmpty(unit);
  echo(unit, " <-- ZEITS1: ZIEZEI " + fmt::E(ZIEZEI.get(), 16, 8));
}

void ZEITS2(int32_t unit, int32_t gfla, int32_t bewzei, double dzeit, double gzeit) {
  LININT("E10.0 E10.0 E10.0 I5    ");
  MINZEI = REAFLD(1, 0.01 * MBDICK.get());
  MAXZEI = REAFLD(2, MBDICK.get());
  ZIEZEI = REAFLD(3, 0.0);
  USIZEI = INTFLD(1, 5);
  FAKZEI = 1.5;

  controlHead(unit, dzeit);
  endTimeLines(unit, gfla, bewzei);
  echoEmpty(unit);
  echo(unit, at(" ANZAHL DER INKREMENTE DIE AUSGEWERTET WERDEN", 58) + ": " + fmt::I(USIZEI.get(), 14));

  endTimeChecks("ZEITS2", gfla, dzeit, gzeit);
  if (USIZEI.get() < 3 || USIZEI.get() > 100) EINFEH(171, "ZEITS2", fmt::I(USIZEI.get(), 8));
  if (gfla == 0) ZIEZEI = ZIEZEI.get() + gzeit;
}

}  // namespace kovran
