// Keyword 6: tool control. Three sections in a fixed order: unloading/positioning
// (WERKPO), initial movement (WERKZR), velocities/loads (WERKZV, then the checks of
// WERKCK and WERKIN). Writes the tool tables of block WERKZEUG.
#include <algorithm>
#include <cmath>
#include <string>

#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/tool_card.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/biegopt.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace load_steps {

std::string toolName(int32_t k) {
  std::string name;
  GSETNAM(name, k, 2, kSetNameLength);
  return name;
}

std::string shortName(std::string_view name) {
  return std::string(name.substr(0, std::min(name.find(' '), name.size())));
}

std::string threeValues(double a, double b, double c) { return pe(a) + " " + pe(b) + " " + pe(c) + " "; }

int32_t readToolCard() {
  LININT("A78   ");
  int32_t pos = 1, set = 0;
  listReaders().setName(pos, set, 2, 2);
  if (set < 1 || set > kMaxTools) EINFEH(56, "INSNR ", fmt::I(set, 8));
  return set;
}

}  // namespace load_steps

namespace {

using namespace load_steps;

constexpr int32_t kNvals = kCouplingColumns;

bool begins(std::string_view card, std::string_view word) { return card.substr(0, word.size()) == word; }
double norm3(double a, double b, double c) { return std::sqrt(a * a + b * b + c * c); }

// The first word of a movement card's text: from the first comma on dropped, leading
// blanks removed, up to the next blank.
std::string targetWord(std::string_view text) {
  text = text.substr(0, std::min(text.find(','), text.size()));
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  text = text.substr(b);
  return std::string(text.substr(0, std::min(text.find(' '), text.size())));
}

}  // namespace

void WERKPO(int32_t unit, int32_t n) {
  for (int32_t g = 1; g <= n; ++g) {
    const int32_t k = readToolCard();
    LININT("E10.0 E10.0 E10.0 I5    ");
    for (int c = 1; c <= 3; ++c) VTPOS.set(k, c, REAFLD(c, 0.0));
    const int32_t f = INTFLD(1, 0);
    if (f == 0) {
      ITPOS(k) = -1;
      TSTAR(k) = -1;
      for (int c = 1; c <= 6; ++c) FSOLL.set(k, c, 0.0);
    } else if (f == 1) {
      ITPOS(k) = 1;
    }
    std::string line = " VERSCHIEBUNG FUER: " + toolName(k);
    echo(unit, put(line, 56, "X : " + pe(VTPOS.get(k, 1))));
    std::string y, z;
    echo(unit, put(y, 56, "Y : " + pe(VTPOS.get(k, 2))));
    echo(unit, put(z, 56, "Z : " + pe(VTPOS.get(k, 3))));
  }
}

void WERKZR(int32_t unit, int32_t n) {
  for (int32_t g = 1; g <= n; ++g) {
    const int32_t k = readToolCard();
    const std::string name = shortName(toolName(k));
    LININT("E10.0 E10.0 E10.0 I5    I5    A40   ");
    double v[3] = {REAFLD(1, 0.0), REAFLD(2, 0.0), REAFLD(3, 0.0)};
    const int32_t nc = INTFLD(1, 0), travel = INTFLD(2, 0);
    std::string w = targetWord(cardState().text());

    int32_t code = 1;
    if (!w.empty()) {
      int32_t isName = 0;
      ZAHTST(w, isName);
      if (isName == 1) {
        CASCNV(w, int(w.size()), 1);
        int32_t s = 0;
        GNAMSET(w, s, 2);
        if (s == 0) EINFEH(56, "WERKZR", w);
        if (TSTAR(k) < 0) code = -(kMaxTools + s);
      }
    }
    for (int c = 1; c <= 3; ++c) VNULL.set(k, c, v[c - 1]);
    WEGTYP(k) = travel;
    if (norm3(v[0], v[1], v[2]) < EPSDS.get()) EINFEH(146, "WERKZR", name);
    // A count below -150 would read as a target rigid body beyond the sets.
    if (nc >= kNvals || nc < -kMaxTools)
      EINFEH(147, "WERKZR", fmt::I(nc, 4) + fmt::I(kNvals - 1, 4) + name);
    if (nc < 0) {
      code = nc;
      if (NAKSET.get() == 1) {
        std::string body;
        GSETNAM(body, 1, 1, kSetNameLength);
        w = shortName(body);
      } else {
        w = "ALL BLANKS";
      }
      for (int c = 1; c <= 3; ++c) VNULL.set(k, c, -VNULL.get(k, c));
    }
    const double len = norm3(VNULL.get(k, 1), VNULL.get(k, 2), VNULL.get(k, 3));
    for (int c = 1; c <= 3; ++c) WKZBEW.set(k, c, VNULL.get(k, c) / len);
    TSTAR(k) = 0;
    INBE(k, 1) = code;

    echoEmpty(unit);
    std::string line = " INITIALBEWEGUNG FUER " + name;
    echo(unit, put(line, 44, ": " + threeValues(VNULL.get(k, 1), VNULL.get(k, 2), VNULL.get(k, 3))));
    if (code < -kMaxTools)
      echo(unit, " UND SOMIT ZUM WERKZEUG " + w + " BEWEGT");
    else if (code <= -1)
      echo(unit, " --> " + w + " WIRD ZUM WERKZEUG BEWEGT.");

    for (int32_t j = 2; j <= nc + 1; ++j) {
      const int32_t kc = readToolCard();
      const std::string name2 = shortName(toolName(kc));
      TSTAR(kc) = 0;
      INBE(k, j) = kc;
      LININT("A0    ");
      int32_t isName = 0;
      ZAHTST(cardState().text(), isName);
      if (isName == 1) {
        LINBCK();
        for (int c = 1; c <= 3; ++c) {
          VNULL.set(kc, c, VNULL.get(k, c));
          WKZBEW.set(kc, c, WKZBEW.get(k, c));
        }
      } else {
        LINREP("E10.0 E10.0 E10.0 ");
        for (int c = 1; c <= 3; ++c) VNULL.set(kc, c, REAFLD(c, 0.0));
        const double lc = norm3(VNULL.get(kc, 1), VNULL.get(kc, 2), VNULL.get(kc, 3));
        if (lc < EPSDS.get()) EINFEH(146, "WERKZR", toolName(kc));
        for (int c = 1; c <= 3; ++c) WKZBEW.set(kc, c, VNULL.get(kc, c) / lc);
      }
      std::string cl = " --> AM WERKZEUG GEKOPPELT " + name2;
      echo(unit, put(cl, 44, ": " + threeValues(VNULL.get(kc, 1), VNULL.get(kc, 2), VNULL.get(kc, 3))));
    }
  }
}

void WERKZP(int32_t unit, int32_t given) {
  if (INKI.get() == 0) {
    NHTEXT = 1;
    NHBEID = 1;
    NHEFST = 15.0;
    NHEGEW = 0.0;
    TSTAR.fill(-1);
    for (int32_t k = 1; k <= kMaxTools; ++k) PSPACE.set(k, -1.0);
    TFROMD = 0;
    MAXWE = EPS1.get();
  }
  POSBIE = false;
  ITPOS.fill(0);
  ToolCardState card;
  for (int32_t k = 1; k <= kMaxTools; ++k) {
    TSCOPY(k) = TSTAR(k);
    card.previousKind[size_t(k)] = BSTAR(k);
  }

  // Unloading/positioning.
  if (given == 1) {
    LININT("A0    ");
    LININT("A0    I5    ");
    const std::string_view t = cardState().text();
    if (!begins(t, "ENTLASTUNG") && !begins(t, "UNLOADING") && !begins(t, "POSITIONIERUNG") &&
        !begins(t, "POSITIONING"))
      EINFEH(4, "WERKZP", "UNLOADING/POSITIONING");
  } else {
    clearGiven(1, 0);
  }
  echoEmpty(unit, 2);
  echo(unit, " WERKZEUGSTEUERUNG");
  echo(unit, " " + std::string(17, '-'));
  echoEmpty(unit);
  echo(unit, " ENTLASTUNG/POSITIONIERUNG:");
  echo(unit, " " + std::string(26, '-'));
  const int32_t n1 = INTFLD(1, 0);
  if (n1 < 0) EINFEH(145, "WERKZP", fmt::I(n1, 8) + "unloading/positioning");
  echoEmpty(unit);
  if (n1 >= 1) {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, countLine(" DER ENTLASTUNG/POSITIONIERUNG", n1));
    WERKPO(unit, n1);
  } else {
    echo(unit, " ES WIRD KEINE WERKZUEG-ENTLASTUNG/POSITIONIERUNG AUSGEFUEHRT.");
  }

  // Initial movement.
  if (given == 1) {
    LININT("A0    I5    ");
    const std::string_view t = cardState().text();
    if (!begins(t, "INITIALBEWEGUNG") && !begins(t, "INITIAL MOVEMENT")) EINFEH(4, "WERKZP", "INITIAL MOVEMENT");
  } else {
    clearGiven(1, 0);
  }
  echoEmpty(unit);
  echo(unit, " INITIALBEWEGUNG:");
  echo(unit, " " + std::string(16, '-'));
  const int32_t n2 = INTFLD(1, 0);
  if (n2 < 0) EINFEH(145, "WERKZP", fmt::I(n2, 8) + "initial movement");
  echoEmpty(unit);
  if (n2 >= 1) {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, countLine(" DER INITIALBEWEGUNG", n2));
    INBE.fill(0);
    for (int32_t k = 1; k <= kMaxTools; ++k)
      for (int c = 1; c <= 3; ++c) VNULL.set(k, c, 0.0);
    WERKZR(unit, n2);
    echoEmpty(unit);
    echo(unit, " DIE INITIALBEWEGUNGEN DER WERKZEUGE SIND TEIL IHRES GESAMTVORSCHUBES.");
  } else {
    echo(unit, " ES WIRD KEINE WERKZEUG-INITIALBEWEGUNG AUSGEFUEHRT.");
  }

  // Velocities/loads.
  if (given == 1) {
    LININT("A0    E10.0 I5    I5    ");
    const std::string_view t = cardState().text();
    if (!begins(t, "GESCHWINDIGKEITEN/LASTEN") && !begins(t, "VELOCITY/LOADS")) EINFEH(4, "WERKZP", "VELOCITY/LOADS");
  } else {
    clearGiven(2, 1);
  }
  echoEmpty(unit);
  echo(unit, " GESCHWINDIGKEITEN/LASTEN:");
  echo(unit, " " + std::string(25, '-'));
  const int32_t n3 = INTFLD(1, 0);
  if (n3 >= 1) TFROMD = 0;
  TFROMD = INTFLD(2, TFROMD.get());
  if (TFROMD.get() < 0 || TFROMD.get() > 3) EINFEH(127, "WERKZP", "TFROMD=" + fmt::I(TFROMD.get(), 8));
  MAXWE = REAFLD(1, MAXWE.get());
  if (!(MAXWE.get() > 0.0)) EINFEH(131, "WERKZP", "MAXWE=" + pe(MAXWE.get()));
  if (n3 < -1) EINFEH(145, "WERKZP", fmt::I(n3, 8) + "tool movement");
  if (n3 >= 0) {
    echoEmpty(unit);
    echo(unit, realLine(" RELATIVE GENAUIGKEIT KRAFTGESTEUERTER WERKZEUGE", MAXWE.get()));
  }
  if (n3 >= 1) {
    echoEmpty(unit);
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, countLine(" DER GESCHWINDIGKEITEN/LASTEN", n3));
  } else if (n3 == 0) {
    echo(unit, " DIE PARAMETER FUER \"GESCHWINDIGKEITEN/LASTEN\" WERDEN NICHT MODIFIZIERT.");
  } else {
    echoEmpty(unit, 2);
    echo(unit, " DIE PARAMETER FUER \"GESCHWINDIGKEITEN/LASTEN\" WERDEN GELOESCHT.");
  }

  if (n3 != 0) {
    IFKA = 0;
    IFKB = 0;
    IFKC = 0;
    IFKD = 0;
    IFKE = 0;
    IFKF = 0;
    IFKCFL = false;
    for (int32_t k = 1; k <= toolsInUse(); ++k) {
      TSTAR(k) = std::min<int32_t>(TSTAR(k), 0);
      BSTAR(k) = 0;
    }
    for (int32_t k = 1; k <= kMaxTools; ++k) {
      for (int c = 1; c <= 12; ++c) VSTAR.set(k, c, 0.0);
      for (int c = 1; c <= 3; ++c) {
        FSOLL.set(k, c, 0.0);
        FSLAVE.set(k, c, 0.0);
      }
    }
    CUPLED.fill(0);
  }
  if (n3 >= 1) {
    WERKZV(unit, n3, card);
    WERKCK(card);
    WERKIN(unit);
  }
  KONMAX = IFKD.get() == 1 ? -0.1 : 1.0;
}

}  // namespace kovran
