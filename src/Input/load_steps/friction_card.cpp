// Keyword 5: friction. The keyword card carries the group count, the model and the two
// damping factors; REIBPA reads the groups (a tool or a deformable body each, or one
// smoothing card for model 3); REIBM3/REIBM4 give the user models their fields.
#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/node_element_sets.h"
#include "Model/setup_actions.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

using namespace load_steps;

std::string i8(int64_t v) { return fmt::I(v, 8); }

void userModelLines(int32_t unit) {
  echoEmpty(unit);
  echo(unit, " USER-DEFINIERTE REIBUNG :  (Letzte Modifikation 11.04.2007)");
  echoEmpty(unit);
  echo(unit, at(" USER-DEFINIERTER REIBKOEFFIZIENT", 58) + ": " + fmt::F(REIMUE.get(), 13, 6));
}

void resetTables(int32_t tools, int32_t bodies) {
  for (int32_t s = 1; s <= std::min(tools, kMaxTools); ++s) {
    IQUA(s) = 0;
    FQUA.set(s, 0.0);
    CREI.set(s, 0.0);
    VKON.set(s, 0.1);
  }
  for (int32_t s = 1; s <= std::min(bodies, kMaxTools); ++s) {
    CREID.set(s, 0.0);
    VKOND.set(s, 0.1);
  }
}

}  // namespace

void REIBM3(int32_t unit) {
  const int32_t nakkn = NAKKN.get();
  RDAFL(1, rfld::NodeR121, nakkn, 1);
  RDAFL(1, rfld::NodeR122, nakkn, 1);
  for (double& v : realField(rfld::NodeR121).span()) v = 0.0;
  for (double& v : realField(rfld::NodeR122).span()) v = 0.0;
  REIMUE = 0.1;
  userModelLines(unit);
}

void REIBM4(int32_t unit) {
  const int32_t nakkn = NAKKN.get();
  IDAFL(1, ifld::NodeI121, nakkn, 1);
  RDAFL(1, rfld::NodeR121, nakkn, 3);
  RDAFL(1, rfld::NodeR122, NSYSFR.get(), 1);
  for (int32_t& v : intField(ifld::NodeI121).span()) v = -1;
  for (double& v : realField(rfld::NodeR121).span()) v = 0.0;
  for (double& v : realField(rfld::NodeR122).span()) v = 0.0;
  REIMUE = 0.1;
  userModelLines(unit);
}

void REIBPA(int32_t unit, int32_t nblock) {
  const int32_t model = REITAU.get();
  if (model == 3) {
    echoEmpty(unit);
    echo(unit, " FUER DIE BESCHREIBUNG DER REIBUNG WURDE EINE BENUTZER- DEFINIERTE ROUTINE ANGEBUNDEN.");
    echoEmpty(unit);
    echo(unit, " ZUORDNUNG WERKZEUGE ZU SET-NUMMERN (LIST \"IWER\"):");
    for (int32_t s = 1; s <= toolsInUse(); ++s)
      echo(unit, "   " + fmt::I(s, 3) + "  " + setName(s, 2));
  }
  if (ELGOOC.get() == 1 && (model == 2 || model == 3)) EINFEH(143, "REIBPA", " ");
  echoEmpty(unit);
  if (nblock == 0) {
    echo(unit, " DIE PARAMETER FUER \"REIBUNG\" WERDEN NICHT MODIFIZIERT.");
    return;
  }
  echo(unit, " DIE PARAMETER FUER \"REIBUNG\" WERDEN MODIFIZIERT.");
  resetTables(NASSET.get(), NAKSET.get());

  if (model == 3) {
    LININT("E10.0 ");
    if (!FLDGIV(1, 2)) return;
    const double v = REAFLD(1, 0.0);
    if (!(v > 0.0)) EINFEH(144, "REIBPA", pe(v));
    for (int32_t s = 1; s <= toolsInUse(); ++s) {
      VKON.set(s, v);
      IQUA(s) = 0;
      CREI.set(s, 0.0);
      FQUA.set(s, 0.0);
    }
    return;
  }

  for (int32_t g = 1; g <= nblock; ++g) {
    LININT("A78   ");
    int32_t pos = 1, set = 0;
    listReaders().setName(pos, set, 20, 2);
    const bool tool = STADEF.get() == 0;
    if (set < 1 || set > kMaxTools) EINFEH(56, "REIBPA", i8(set));
    LININT("E10.0 E10.0 I5    E10.0 ");
    echoEmpty(unit);
    echo(unit, " " + setName(set, tool ? 2 : 1) + " : ");
    if (tool) {
      CREI.set(set, REAFLD(1, 0.0));
      VKON.set(set, REAFLD(2, 0.1));
      IQUA(set) = INTFLD(1, 0);
      FQUA.set(set, REAFLD(3, 0.0));
      if (!(CREI.get(set) >= 0.0)) EINFEH(142, "REIBPA", "CREI=" + pe(CREI.get(set)));
      if (!(VKON.get(set) > 0.0)) EINFEH(131, "REIBPA", "VKON=" + pe(VKON.get(set)));
      if (IQUA(set) != 0 && IQUA(set) != 1) EINFEH(135, "REIBPA", "IQUA=" + i8(IQUA(set)));
      if (IQUA(set) == 1 && !(FQUA.get(set) > 0.0)) EINFEH(131, "REIBPA", "FQUA=" + pe(FQUA.get(set)));
      echo(unit, realLine(" COULOMBSCHER REIBKOEFFIZIENT", CREI.get(set)));
      echo(unit, realLine(" GLAETTUNGSPARAMETER", VKON.get(set)));
      echo(unit, countLine(" OHNE/MIT SKALIERUNG DER REIBKRAEFTE (0/1)", IQUA(set)));
      echo(unit, realLine(" SKALIERUNGSFAKTOR   DER REIBKRAEFTE", FQUA.get(set)));
    } else {
      CREID.set(set, REAFLD(1, 0.0));
      VKOND.set(set, REAFLD(2, 0.1));
      if (!(CREID.get(set) >= 0.0)) EINFEH(142, "REIBPA", "CREID=" + pe(CREID.get(set)));
      if (!(VKOND.get(set) > 0.0)) EINFEH(131, "REIBPA", "VKOND=" + pe(VKOND.get(set)));
      echo(unit, realLine(" COULOMBSCHER REIBKOEFFIZIENT", CREID.get(set)));
      echo(unit, realLine(" GLAETTUNGSPARAMETER", VKOND.get(set)));
    }
  }
}

void FRICTP(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " REIBUNG");
  echo(unit, " " + std::string(7, '-'));
  if (given == 1)
    LININT("A0    I5    I5    E10.0 E10.0 I5    I5    ");
  else
    clearGiven(5, 2);
  const int32_t nblock = INTFLD(1, 0);
  if (nblock < -1) EINFEH(129, "FRICTP", i8(nblock) + "FRICTION");

  const bool first = INKI.get() == 0;
  if (first) {
    REITAU = 1;
    AREIB = 0.0;
    BREIB = 0.0;
    REITYP = 0;
    IPAR1 = 0;
    IPAR2 = 0;
    resetTables(kMaxTools, kMaxTools);
  }

  const int32_t model = INTFLD(2, REITAU.get());
  IPAR1 = INTFLD(3, IPAR1.get());
  IPAR2 = INTFLD(4, IPAR2.get());
  AREIB = REAFLD(1, AREIB.get());
  BREIB = REAFLD(2, BREIB.get());
  if (INKI.get() > 0) {
    if (REITAU.get() < 3 && model >= 3) EINFEH(138, "FRICTP", " ");
    if (REITAU.get() >= 3 && model < 3) EINFEH(139, "FRICTP", " ");
  }
  REITAU = model;
  if (model < 1 || model > 4) EINFEH(140, "FRICTP", i8(model));
  if (AREIB.get() < 0.0) EINFEH(142, "FRICTP", "AREIB=" + pe(AREIB.get()));
  if (BREIB.get() < 0.0) EINFEH(142, "FRICTP", "BREIB=" + pe(BREIB.get()));

  if (nblock == -1) {
    echoEmpty(unit);
    echo(unit, " DIE WERTE FUER \"REIBUNG\" WERDEN GELOESCHT.");
    REITYP = 0;
  } else if (nblock == 0) {
    echoEmpty(unit);
    echo(unit, " DIE WERTE FUER \"REIBUNG\" WERDEN NICHT MODIFIZIERT.");
  } else {
    REITYP = 1;
  }

  if (REITYP.get() == 0) {
    echoEmpty(unit);
    echo(unit, " ANALYSE WIRD OHNE REIBUNG DURCHGEFUEHRT.");
  } else {
    echoEmpty(unit);
    echo(unit, " ANALYSE WIRD MIT  REIBUNG DURCHGEFUEHRT.");
    echoEmpty(unit);
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, countLine(" DER REIBUNG", nblock));
    echo(unit, realLine(" 1. DAEMPFUNGSFAKTOR FUER ABLEITUNG DER REIBUNG", AREIB.get()));
    echo(unit, realLine(" 2. DAEMPFUNGSFAKTOR FUER ABLEITUNG DER REIBUNG", BREIB.get()));
    static const char* const kModels[] = {" COULOMBSCHES REIBMODELL.",
                                          " COULOMB-MODELL MIT BESCHRAENKUNG DER REIBSCHUBSPANNUNG",
                                          " BENUTZER-DEFINIERTES REIBMODELL [3].",
                                          " BENUTZER-DEFINIERTES REIBMODELL [4]."};
    echo(unit, kModels[model - 1]);
    REIBPA(unit, nblock);
  }

  if (first && (model == 3 || model == 4)) {
    setupActions().deformableTopology();
    if (TRCBCK("FRICTP")) return;
    if (model == 3)
      REIBM3(unit);
    else
      REIBM4(unit);
  }
  if (model == 3) echo(unit, realLine(" GLAETTUNGSPARAMETER", VKON.get(1)));
}

}  // namespace kovran
