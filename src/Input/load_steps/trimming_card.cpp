// Keyword 8: the trimming operations of a block (block BESCHNIT): the trim line with its
// tool, the cut direction and depth, when the cut is made and the quality limits of the
// cut. The readers only store; the trimming operations read the table.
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
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
using var::BESCH;
using var::BESEND;
using var::BESINK;
using var::BESART;
using var::BEOP;
using var::BESZE;
using var::BESHP;
using var::NDIRV;

constexpr int32_t kMaxOperations = 100;
constexpr double kTolerance = 0.001;
constexpr double kNoDepth = 1e20;

std::string cutText(int32_t flag) {
  switch (flag) {
    case 0: return " ENTFERNT WIRD DER INNERE   BEREICH";
    case 1: return " ENTFERNT WIRD DER AEUSSERE BEREICH";
    default: return " DER ENTLASTUNGSSCHNITT ERFOLGT";
  }
}

// The set of a projected-line name on the current card, from column 1 up to a blank.
int32_t projectedLineFromColumn1() {
  int32_t pos = 1, set = 0;
  listReaders().setName(pos, set, 3, 2);
  return set;
}

double distance(const FieldView<double>& xyz, int32_t a, int32_t b) {
  const double dx = xyz(a, 1) - xyz(b, 1), dy = xyz(a, 2) - xyz(b, 2), dz = xyz(a, 3) - xyz(b, 3);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void resetTable() {
  for (int32_t i = 1; i <= int32_t(BESCH.rows()); ++i) {
    BESCH(i) = 1;
    BESEND(i) = 1;
    BESINK(i) = 0;
    BESART(i) = 0;
    BESZE.set(i, 0.0);
    for (int c = 1; c <= 5; ++c) BEOP(i, c) = 0;
    for (int c = 1; c <= 3; ++c) BESHP.set(i, c, 0.0);
    for (int c = 1; c <= 4; ++c) NDIRV.set(i, c, 0.0);
  }
}

// Every active element of one triangular type, which becomes ELEBES.
void checkBlankType() {
  const FieldView<int32_t> types = intField(ifld::ElemTypeCode);
  const int32_t n = std::min<int64_t>(NAKEL.get(), types.size());
  const int32_t first = n >= 1 ? types(1) : 0;
  if (n < 1 || !elementTraits(first).triangleMesh()) FEHMLD(55, "BESINI", " ");
  for (int32_t e = 2; e <= n; ++e)
    if (types(e) != first) FEHMLD(55, "BESINI", " ");
  ELEBES = first;
}

}  // namespace

void BESIN1(int32_t unit, int32_t nbes) {
  for (int32_t i = 1; i <= nbes; ++i) {
    LININT("A78   ");
    const std::string card(cardState().card());
    const int32_t line = projectedLineFromColumn1();
    int32_t tool = 0;
    const std::string toolName = textBetween(card, '[', ']');
    if (!toolName.empty()) {
      GNAMSET(toolName, tool, 2);
      if (tool == 0)
        WRNMLD(1, "BESIN1", " WARNING: THE TOOL <" + toolName + "> OF TRIM LINE " + nameToBlank(setName(line, 3)) +
                                " IS NO RIGID BODY: THE TRIM LINE HAS NO TOOL.");
    }
    TOPSIK(line, 5) = tool;
    BEOP(i, 1) = line;
    echoEmpty(unit);
    echo(unit, " BESCHNITT-POLYGON  : " + setName(line, 3));

    LININT("A0    E10.0 ");
    int32_t isName = 0;
    ZAHTST(cardState().text(), isName);
    if (isName == 1) {
      const int32_t dirSet = setInTextField(3);
      BEOP(i, 2) = dirSet;
      NDIRV.set(i, 4, REAFLD(1, 0.0));
      // Two nodes make the direction; one would take a node of the next set.
      if (TOPSIK(dirSet, 2) != 2) FEHMLD(57, "BESIN1", " ");
      echo(unit, " BESCHNITT-RICHTUNG : " + setName(dirSet, 3));
    } else {
      BEOP(i, 2) = 0;
      LINREP("E10.0 E10.0 E10.0 E10.0 ");
      const double d[4] = {REAFLD(1, 0.0), REAFLD(2, 0.0), REAFLD(3, 1.0), REAFLD(4, 0.0)};
      for (int c = 1; c <= 4; ++c) NDIRV.set(i, c, d[c - 1]);
      echo(unit, at(" BESCHNITT-RICHTUNG : ", 32) + pe(d[0]) + " " + pe(d[1]) + " " + pe(d[2]) + " ");
    }
    const double depth = std::abs(NDIRV.get(i, 4));
    if (depth == 0.0) {
      echo(unit, " BESCHNITTTIEFE NICHT DEFINIERT (UNENDLICH).");
      NDIRV.set(i, 4, kNoDepth);
    } else {
      NDIRV.set(i, 4, depth);
      echo(unit, realLine(" MAXIMALE BESCHNITTTIEFE", depth));
    }

    LININT("I5    E10.0 I5    I5    I5    I5    E10.0 E10.0 E10.0 ");
    int32_t inc = INTFLD(1, 0);
    const double time = REAFLD(1, 0.0);
    const int32_t cut = INTFLD(2, 0), timing = INTFLD(3, 1);
    // No time given: the last increment of the block, or its first (the one after the
    // increments computed so far).
    if (inc == 0 && time < EPS4.get()) inc = timing == 1 ? 1 : INKI.get() + 1;
    if (inc <= 0 && time <= 0.0) EINFEH(160, "BESIN1", " ");
    if (cut < 0 || cut > 2) EINFEH(135, "BESIN1", "CUTFLA=" + fmt::I(cut, 8));
    if (timing < 0 || timing > 1) EINFEH(161, "BESIN1", " ");
    BESZE.set(i, time);
    BESINK(i) = inc;
    BEOP(i, 3) = cut;
    BEOP(i, 4) = INTFLD(4, 0);
    BEOP(i, 5) = INTFLD(5, 0);
    const std::string text = cutText(cut);
    if (timing == 0) {
      BESEND(i) = 1;
      if (inc > 0) echo(unit, countLine(text + " IM INKREMENT", inc));
      if (time > 0.0) echo(unit, realLine(text + " ZUM ZEITPUNKT", time));
    } else {
      BESEND(i) = 0;
      echo(unit, text + " ZUM ENDE DES AKTUELLEN BLOCKS");
      if (inc > 0) echo(unit, countLine(" ANZAHL INKREMENT VOR BLOCK-ENDE", inc));
      if (time > 0.0) echo(unit, realLine(" ANZAHL ZEITEINHEITEN VOR BLOCK-ENDE", time));
    }

    const double limit[3] = {REAFLD(2, 3.0), REAFLD(3, 150.0), REAFLD(4, 4.0)};
    for (int c = 1; c <= 3; ++c) BESHP.set(i, c, limit[c - 1]);
    if (limit[0] < 1.0) EINFEH(237, "BESIN1", " ");
    if (limit[1] < 60.0 || limit[1] > 160.0) EINFEH(238, "BESIN1", " ");
    if (limit[2] < 1.0) EINFEH(239, "BESIN1", " ");
    echo(unit, " MAXIMALER ZULAESSIGER ABSTAND");
    echo(unit, at(" ZWISCHEN LOESCHENDEN KNOTEN UND SEKANTEN", 58) + ": " + fmt::F(limit[0], 5, 2) + " x DICKE");
    echo(unit, realLine(" MAXIMALER ZULAESSIGER WINKEL IM SEKANTEN-ELEMMENT", limit[1]));
    echo(unit, realLine(" MAXIMALES ZULAESSIGES KANTENVERHAELTNIS IM ELEMENT", limit[2]));
  }
}

void BESCHK(int32_t nbes) {
  const FieldView<int32_t> ends = intField(ifld::LineSegNodes);
  const FieldView<double> xyz = realField(rfld::LinePointCoords);
  for (int32_t i = 1; i <= nbes; ++i) {
    const std::string ii = fmt::I(i, 8);
    const int32_t dirSet = BEOP(i, 2);
    std::string dirName = "VECTOR";
    if (dirSet > 0) {
      dirName = setName(dirSet, 3);
      if (TOPSIK(dirSet, 2) != 2 || TOPSIK(dirSet, 4) != 1) EINFEH(162, "BESCHK", ii + dirName);
      const int32_t a = TOPSIK(dirSet, 1);
      for (int c = 1; c <= 3; ++c) NDIRV.set(i, c, xyz(a, c) - xyz(a + 1, c));
    }
    const double dx = NDIRV.get(i, 1), dy = NDIRV.get(i, 2), dz = NDIRV.get(i, 3);
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < kTolerance) EINFEH(163, "BESCHK", ii + dirName);

    const int32_t line = BEOP(i, 1);
    const std::string lineName = setName(line, 3);
    const int32_t first = TOPSIK(line, 3), count = TOPSIK(line, 4);
    for (int32_t e = first; e < first + count; ++e)
      if (distance(xyz, ends(e, 1), ends(e, 2)) < kTolerance)
        EINFEH(164, "BESCHK", fmt::I(e - first + 1, 4) + fmt::I(i, 4) + lineName);
    for (int32_t e = first; e + 1 < first + count; ++e)
      if (ends(e, 2) != ends(e + 1, 1)) EINFEH(165, "BESCHK", ii + lineName);
    const bool closed = count > 0 && distance(xyz, ends(first, 1), ends(first + count - 1, 2)) < kTolerance;
    const int32_t cut = BEOP(i, 3);
    if (closed) {
      if (cut == 2) EINFEH(243, "BESCHK", ii + lineName);
      BESART(i) = 0;
    } else {
      if (cut != 2) EINFEH(244, "BESCHK", ii + lineName);
      BESART(i) = 1;
    }
  }
}

void BESINP(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " BESCHNITT");
  echo(unit, " " + std::string(9, '-'));
  if (given == 1)
    LININT("A0    I5    I5    I5    ");
  else
    clearGiven(3, 0);
  const int32_t nbes = INTFLD(1, 0);
  EINSFC = INTFLD(2, 0);
  const int32_t output = INTFLD(3, 0);
  if (nbes < -1) EINFEH(129, "BESINP", fmt::I(nbes, 8) + "TRIMMING OPERATION");
  if (nbes >= 1 && ELGOOC.get() == 1) EINFEH(157, "BESINP", " ");
  if (EINSFC.get() < -1 || EINSFC.get() > 4) EINFEH(158, "BESINP", fmt::I(EINSFC.get(), 8));
  CUTERG = output == 1;
  if (CUTERG.get()) {
    echoEmpty(unit);
    echo(unit, " KONTROLL-AUSGABE DER BESCHNITTENEN/UNBESCHNITTENEN");
    echoEmpty(unit);
    echo(unit, " GEOMETRIEN IN *.BS1 BZW. *.BS2 UND *.BS3.");
  }
  echoEmpty(unit);
  if (nbes == -1) {
    echo(unit, " DIE PARAMETER FUER \"BESCHNITT\" WERDEN GELOESCHT.");
  } else if (nbes == 0) {
    echo(unit, " DIE PARAMETER FUER \"BESCHNITT\" WERDEN NICHT MODIFIZIERT.");
  } else {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, countLine(" DES BESCHNITTES", nbes));
  }
  if (nbes >= 1) {
    static const char* const kLevels[] = {"STABILISIERUNG IST AKTIV", "GERINGE STABILISIERUNG",
                                          "MODERATE STABILISIERUNG", "STARKE STABILISIERUNG",
                                          "SEHR STARKE STABILISIERUNG"};
    echoEmpty(unit);
    if (EINSFC.get() == -1) {
      echo(unit, " BESCHNITTSTABILISERIUNG IST AUSGESCHALTET.");
    } else {
      echo(unit, " BESCHNITTSTABILISERIUNG IST EINGESCHALTET,");
      echoEmpty(unit);
      echo(unit, std::string(" START-STUFE : ") + kLevels[EINSFC.get()]);
    }
  }
  if (nbes == 0) {
    ELEBES = 0;
    NAKBES = 0;
    return;
  }
  const int32_t rows = std::min<int32_t>(MAXBES.get(), int32_t(BESCH.rows()));
  if (nbes > std::min(rows, kMaxOperations))
    EINFEH(159, "BESINP", fmt::I(nbes, 4) + fmt::I(std::min(rows, kMaxOperations), 4) + "the trimming parameters");
  resetTable();
  if (nbes == -1) {
    ELEBES = 0;
    NAKBES = -1;
    return;
  }
  BESIN1(unit, nbes);
  BESCHK(nbes);
  checkBlankType();
  NAKBES = nbes;
  if (ANALYS.get() != 0 && !kBuiltFeatures.trimming) {
    UFLUSH(unit);
    notInThisBuild("BESINP", MissingFeature::TrimmingCard);
  }
}

void checkTrimmingTimes() {
  for (int32_t i = 1; i <= NAKBES.get(); ++i) {
    const int32_t inc = BESINK(i);
    if (inc <= 0) continue;
    const bool fromStart = (BESEND(i) & 1) != 0;
    const bool outside = fromStart ? inc < INKA.get() || inc > INKE.get() : inc > INKANZ.get();
    if (!outside) continue;
    const int32_t line = BEOP(i, 1);
    WRNMLD(1, "BESIN1",
           " WARNING: TRIMMING OPERATION" + fmt::I(i, 4) + " (TRIM LINE " + nameToBlank(setName(line, 3)) +
               (fromStart ? ") IS TIMED AT INCREMENT" : ") IS TIMED AT INCREMENTS BEFORE THE BLOCK END:") +
               fmt::I(inc, 8) + ", OUTSIDE ITS BLOCK: IT IS NEVER CARRIED OUT.");
  }
}

}  // namespace kovran
