// Keyword 2: equation solver. Of the methods and storage techniques the card names the
// system works with two in compact storage: the Cholesky method, LSTSOL choosing the own
// sparse solver (1) or the vendor solver (0), and GAUSS/UNSYM, full rows (LSSODU 2) that
// the vendor solver factorises unsymmetric. A change marks the equation system for a new
// set-up (LOENEU), which the driver's block check carries out.
#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/assembly_order.h"
#include "Model/setup_actions.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr int kCholesky = 1, kGaussSym = 2, kGaussUnsym = 3;
constexpr int kCompact = 3;

std::string cardText() { return std::string(cardState().text()); }

void echoCholesky(int32_t unit) {
  echoEmpty(unit);
  echo(unit, " CHOLESKY-VERFAHREN FUER SYMMETRISCHE SYSTEMMATRIZEN");
}
void echoCompact(int32_t unit) { echo(unit, " MIT KOMPAKTSPEICHERTECHNIK."); }
void echoAccess(int32_t unit, bool on) {
  echo(unit, std::string(" ZEITOPTIMIERTER ZUGRIFF AUF DIE SYSTEMMATRIX") + (on ? " EINGESCHALTET." : " AUSGESCHALTET."));
}

void finish(int method, int storage) {
  if (method != LSVERF.get() || storage != LSMEMO.get() || ANZPRZ.get() != ANZPRA.get()) LOENEU = true;
  LSVERF = method;
  LSMEMO = storage;
  SOLVER = storage == 1 ? "ENVELOPE" : storage == 2 ? "GRAPHEN " : "KOMLOS  ";
}

}  // namespace

void ARITER(int32_t unit, int32_t& ivllgs) {
  LININT("A25   ");
  const std::string t = cardText();
  const bool own = LSTSOL.get() == 1;
  if (t.starts_with("OHNE ITERATIVES VERFAHREN") || t.starts_with("WITHOUT ITERATIVE METHOD")) {
    TDAFL(0, tfld::DofD17, 1, 1);
    LINREP("A0    I5    ");
    ivllgs = 0;
    const int32_t threads = std::max(ANZPRZ.get(), 1);
    SOLCPU = std::clamp(INTFLD(1, ANZPRZ.get()), 1, threads);
    echo(unit, " ZUR LOESUNG DES LINEAREN GLEICHUNGSSYSTEMS WIRD DER");
    echo(unit, std::string(own ? " DIREKTE PARISOL-LOESER (" : " DIREKTE MKL PARDISO-LOESER (") +
                   fmt::I(SOLCPU.get(), 2) + " CPU) VERWENDET.");
  } else if (t.starts_with("MIT PCG-VERFAHREN") || t.starts_with("WITH PCG-METHOD")) {
    TDAFL(0, tfld::DofD17, std::max(NSYSFR.get(), 1), 1);
    LINREP("A0    E10.0 I5    ");
    ivllgs = 1;
    CEGEAB = REAFLD(1, 0.001);
    CEGEMA = INTFLD(1, 25);
    if (!(CEGEAB.get() > 0.0)) EINFEH(103, "ARITER", fmt::PE(CEGEAB.get(), 13, 6));
    if (CEGEMA.get() <= 0) EINFEH(104, "ARITER", fmt::I(CEGEMA.get(), 8));
    echoEmpty(unit);
    echo(unit, " ZUR LOESUNG DES LINEAREN GLEICHUNGSSYSTEMS WIRD EIN");
    echo(unit, own ? " ITERATIVER PARISOL-LOESER VERWENDET." : " ITERATIVER MKL PARDISO-LOESER VERWENDET.");
    echo(unit, realLine(" ABBRUCHKRITERIUM IM PCG-LOESER", CEGEAB.get()));
    echo(unit, " ANZAHL ITERATIONEN, AB WELCHER VOM ITERATIVEN AUF");
    echo(unit, countLine(" DEN DIREKTEN LOESER UMGESCHALTET WIRD", CEGEMA.get()));
  } else {
    EINFEH(105, "ARITER", t.substr(0, 25));
  }
}

void ARTOPN(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " GLEICHUNGSLOESER");
  echo(unit, " " + std::string(10, '-'));

  if (given == 0 && INKI.get() > 0) {
    echoEmpty(unit);
    echo(unit, " DIE LOESER-PARAMETER WERDEN NICHT VERAENDERT.");
    return;
  }
  if (given == 0) {
    LSSODU = 1;
    OPTASS = 1;
    KONDI = 0;
    IVLLGS = 0;
    LSTSOL = 0;
    echoEmpty(unit);
    echo(unit, " DIE LOESER-PARAMETER WERDEN AUF DEFAULT GESETZT.");
    echoCholesky(unit);
    echoCompact(unit);
    echoAccess(unit, true);
    finish(kCholesky, kCompact);
    return;
  }

  LININT("A0    ");
  LININT("A16   ");
  std::string t = cardText();
  int method = 0;
  if (t.starts_with("CHOLESKY")) {
    echoCholesky(unit);
    LSSODU = 1;
    method = kCholesky;
    if (t[8] == ',' && (t[9] == '0' || t[9] == '1')) LSTSOL = t[9] - '0';
  } else if (t.starts_with("GAUSS/SYM")) {
    echoEmpty(unit);
    echo(unit, " GAUSS-VERFAHREN FUER SYMMETRISCHE SYSTEMMATRIZEN");
    LSSODU = 1;
    method = kGaussSym;
  } else if (t.starts_with("GAUSS/UNSYM")) {
    echoEmpty(unit);
    echo(unit, " GAUSS-VERFAHREN FUER UNSYMMETRISCHE SYSTEMMATRIZEN");
    LSSODU = 2;
    method = kGaussUnsym;
  } else {
    EINFEH(96, "ARTOPN", t.substr(0, 11));
  }

  LININT("A16   ");
  t = cardText();
  int storage = 0;
  if (t.starts_with("HUELLE") || t.starts_with("ENVELOPE")) {
    EINFEH(97, "ARTOPN", " ");
  } else if (t.starts_with("KOMPAKT") || t.starts_with("COMPACT")) {
    if (t.substr(7, 5) == "/CRAY") EINFEH(98, "ARTOPN", " ");
    echoCompact(unit);
    storage = kCompact;
  } else {
    EINFEH(99, "ARTOPN", t.substr(0, 13));
  }
  if (method == kGaussSym && storage == kCompact) EINFEH(100, "ARTOPN", " ");

  const size_t comma = t.find(',');
  OPTASS = comma != std::string::npos && comma + 1 < t.size() && (t[comma + 1] == '1' || t[comma + 1] == '2')
               ? t[comma + 1] - '0'
               : 0;
  ASSINO = false;
  echoAccess(unit, OPTASS.get() != 0);
  if (OPTASS.get() == 2 && ANZPRZ.get() > 1) {
    if (orderedParallelAssembly()) {
      ASSINO = true;
      echo(unit, " IM PARALLELEN FALL WERDEN ELEMENTMATRIZEN IN GLEICHER REIHENFOLGE AUFGEBAUT.");
    } else {
      echoEmpty(unit);
      echo(unit, " DER DATENSATZ ENTHAELT EVTL. DEGENERIERTE ELEMENTE.");
      echo(unit, " IM PARALLELEN FALL WERDEN ELEMENTMATRIZEN");
      echo(unit, " NICHT IN GLEICHER REIHENFOLGE AUFGEBAUT!!!");
      echoEmpty(unit);
    }
  }
  if (MOOFA.get() > 0 && ASSINO.get()) {
    echo(unit, " DIE ELEMENT-SORTIERUNG FUER DIE AUFBAUPHASE WIRD AUSGESCHALTET.");
    MOOFA = 0;
    LOENEU = true;
    // The ordered parallel assembly switches the element sorting off: the equation
    // structure is rebuilt while the block is read.
    if (!setupActions().rebuildEquationStructure("ARTOPN", true)) return;
  }

  LININT("A0    I5    ");
  t = cardText();
  KONDI = INTFLD(1, 0);
  if (!t.starts_with("KONDITIONSZAHL") && !t.starts_with("CONDITION NUMBER"))
    EINFEH(5, "ARTOPN", "CONDITION NUMBER");
  if (KONDI.get() < 0 || KONDI.get() > 3) EINFEH(102, "ARTOPN", fmt::I(KONDI.get(), 8));
  if (KONDI.get() != 0) {
    echoEmpty(unit);
    echo(unit, " BEI VERWENDUNG EINER KOMPAKTSPEICHERTECHNIK IST EINE ABSCHAETZUNG");
    echo(unit, " DER KONDITIONSZAHL ZUR ZEIT NICHT MOEGLICH.");
    KONDI = 0;
  }

  int32_t ivllgs = 0;
  if (LSSODU.get() == 1) ARITER(unit, ivllgs);
  if (BMFLAG.get() && ivllgs == 1) {
    echoEmpty(unit);
    echo(unit, " IN KOMBINATION MIT DER ENTKOPPELTEN MEMBRANE IST EIN PCG-VERFAHREN");
    echo(unit, " ZUR ZEIT NICHT MOEGLICH. DAHER WIRD KEIN ITERATIVES VERFAHREN VERWENDET.");
    ivllgs = 0;
  }
  IVLLGS = ivllgs;

  // GAUSS/UNSYM keeps the full rows (LSSODU 2): the vendor layer factorises the
  // unsymmetric matrix.
  finish(method, kCompact);
}

}  // namespace kovran
