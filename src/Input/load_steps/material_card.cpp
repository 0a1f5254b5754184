// Keyword 17, MATERIAL: the parameters every material law reads (FTOL, SYMFLA, SKALD1,
// SKALD2) and the global orthotropy direction DIR1, kept also in ZUSTAND:CARDIR because
// GRPMAT puts a layered group's own direction into DIR1. The pairing of SYMFLA 0 with the
// symmetric solver (input error 193) is checked when the whole block is read (EININK),
// whatever the order of the MATERIAL and EQUATION SOLVER cards.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::RealArray DIR1{arrays::arrayAt("STOFFGB:DIR1")};
constexpr arrays::RealArray CARDIR{arrays::arrayAt("ZUSTAND:CARDIR")};

void echoTolerance(int32_t unit) {
  echo(unit, " ABBRUCHKRITERIUM DER NEWTON-ITERATION IN DEN");
  echo(unit, realLine(" STOFFGESETZ-ROUTINEN", FTOL.get()));
}

}  // namespace

void MATERP(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " MATERIAL");
  echo(unit, " " + std::string(8, '-'));
  if (given != 1 && INKI.get() > 0) {
    // A later block without the card keeps everything but lowers the tolerance.
    echoEmpty(unit);
    echo(unit, " DIE PARAMETER FUER \"MATERIAL\" WERDEN NICHT MODIFIZIERT.");
    FTOL = std::min(FTOL.get(), 1e-5);
    echoTolerance(unit);
    return;
  }
  if (given == 1)
    LININT("A0    E10.0 I5    E10.0 E10.0 E10.0 E10.0 E10.0 ");
  else
    clearGiven(2, 6);

  const bool membrane = MEMBRN.get() == 1 && MEMTYP.get() == 1;
  SYMFLA = INTFLD(1, 1);
  FTOL = REAFLD(1, 1e-5);
  SKALD1 = REAFLD(2, membrane ? 0.95 : 0.5);
  SKALD2 = REAFLD(3, membrane ? 10.0 : 5.0);
  double d[3] = {REAFLD(4, 1.0), REAFLD(5, 0.0), REAFLD(6, 0.0)};

  // Negated tests: a NaN is never admissible.
  if (!(FTOL.get() > 0.0)) EINFEH(191, "MATERP", pe(FTOL.get()));
  // The return mapping cannot meet a tolerance of a few rounding units.
  constexpr double kReachable = 64.0 * std::numeric_limits<double>::epsilon();
  if (FTOL.get() < kReachable) {
    WRNMLD(1, "MATERP", " WARNING: the material tolerance FTOL =" + pe(FTOL.get()) + " is below what double");
    WRNMLD(1, "MATERP", " precision reaches (" + pe(kReachable) + "): the return mapping may not converge.");
  }
  echoTolerance(unit);
  const int32_t symfla = SYMFLA.get();
  if (symfla < 0 || symfla > 2) EINFEH(192, "MATERP", fmt::I(symfla, 8));
  if (symfla == 0)
    echo(unit, " DIE STOFFMATRIX WIRD NICHT SYMMETRISIERT.");
  else if (symfla == 1)
    echo(unit, " DIE STOFFMATRIX WIRD DURCH MITTELWERTBILDUNG SYMMETRISIERT.");
  else {
    echo(unit, " DIE STOFFMATRIX WIRD DURCH GLEICHSETZEN MIT DEN BETRAGSMAESSIG");
    echo(unit, " KLEINEREN WERT SYMMETRISIERT.");
  }
  if (!(SKALD1.get() >= 0.0)) EINFEH(194, "MATERP", pe(SKALD1.get()));
  if (!(SKALD2.get() >= 0.0)) EINFEH(195, "MATERP", pe(SKALD2.get()));
  echo(unit, " 1. PARAMETER DER FUNKTION ZUR DAEMPFUNG DER");
  echo(unit, realLine(" PLASTISCHEN STOFFMATRIX", SKALD1.get()));
  echo(unit, " 2. PARAMETER DER FUNKTION ZUR DAEMPFUNG DER");
  echo(unit, realLine(" PLASTISCHEN STOFFMATRIX", SKALD2.get()));

  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(len >= 1e-5)) {
    d[0] = 1.0;
    d[1] = d[2] = 0.0;
  } else {
    for (double& c : d) c /= len;
  }
  for (int k = 0; k < 3; ++k) {
    DIR1.set(k + 1, d[k]);
    CARDIR.set(k + 1, d[k]);
  }
  const char* axis[3] = {"X : ", "Y : ", "Z : "};
  for (int k = 0; k < 3; ++k)
    echo(unit, at(k == 0 ? " GLOBALE ORTHOTROPIERICHTUNG FUER ALLGEMEINE LAGE" : "", 56) + axis[k] + pe(d[k]));
}

}  // namespace kovran
