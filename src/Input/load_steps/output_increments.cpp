// Keywords 18 and 19: post increments (result files) and restart increments.
#include <cmath>
#include <string>

#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/restart.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

// One result-file kind: interval lines and the end-of-block code, which for a value
// other than 0 and 1 carries the final time block B and the interval S within it.
void echoResultFiles(int32_t unit, std::string_view title, int32_t n, double r, double f) {
  echoEmpty(unit);
  echo(unit, title);
  echo(unit, intLine(" INKREMENT-SCHRITTWEITE", n));
  echo(unit, realLine(" ZEIT-SCHRITTWEITE", r));
  if (f == 0.0 || f == 1.0) {
    echo(unit, intLine(" AUSGABE AM ENDE DES INKREMENTELLEN BLOCKS (JA=1)", int64_t(f)));
    return;
  }
  const double whole = std::trunc(f);
  const double block = std::fmod(whole, 100.0);
  const double step = std::trunc(100.0 * (f - whole) + 0.001);
  echo(unit, realLine(" ZEIT-SCHRITTWEITE ZUM BLOCKENDE", step));
  echo(unit, realLine(" ZEITBLOCK MIT OBIGER SCHRITTWEITE", block));
}

void echoRestartFiles(int32_t unit, std::string_view title, int32_t n, double r, int32_t f) {
  echoEmpty(unit);
  echo(unit, title);
  echo(unit, intLine(" INKREMENT-SCHRITTWEITE", n));
  echo(unit, realLine(" ZEIT-SCHRITTWEITE", r));
  echo(unit, intLine(" AUSGABE AM ENDE DES INKREMENTELLEN BLOCKS (JA=1)", f));
}

}  // namespace

void POSTID(int32_t unit, int32_t given) {
  if (given == 1)
    LININT("A0    I5    E10.0 E10.0 I5    E10.0 E10.0 ");
  else
    clearGiven(2, 4);
  echoEmpty(unit, 2);
  echo(unit, " POST INKREMENT");
  echo(unit, " " + std::string(14, '-'));

  NINKAK = INTFLD(1, 0);
  NINKPO = INTFLD(2, 0);
  RINKAK = REAFLD(1, 0.0);
  FINKAK = REAFLD(2, 1.0);
  RINKPO = REAFLD(3, 0.0);
  FINKPO = REAFLD(4, 1.0);

  // Negated tests: a NaN is never an admissible interval.
  if (NINKAK.get() < 0) EINFEH(196, "POSTID", "NINKAK=" + fmt::I(NINKAK.get(), 8));
  if (NINKPO.get() < 0) EINFEH(196, "POSTID", "NINKPO=" + fmt::I(NINKPO.get(), 8));
  if (!(RINKAK.get() >= 0.0)) EINFEH(197, "POSTID", "RINKAK=" + pe(RINKAK.get()));
  if (!(RINKPO.get() >= 0.0)) EINFEH(197, "POSTID", "RINKPO=" + pe(RINKPO.get()));
  if (!(FINKAK.get() >= 0.0)) EINFEH(197, "POSTID", "FINKAK=" + pe(FINKAK.get()));
  if (!(FINKPO.get() >= 0.0)) EINFEH(197, "POSTID", "FINKPO=" + pe(FINKPO.get()));

  echoResultFiles(unit, " AUSGABE-FREQUENZ FUER DIE AKTUALISIERTE POST-DATEI:", NINKAK.get(), RINKAK.get(),
                  FINKAK.get());
  echoResultFiles(unit, " AUSGABE-FREQUENZ FUER DIE FORTLAUFENDEN POST-DATEIEN:", NINKPO.get(), RINKPO.get(),
                  FINKPO.get());
}

void RESTID(int32_t unit, int32_t given) {
  if (given == 1)
    LININT("A0    I5    E10.0 I5    I5    E10.0 I5    ");
  else
    clearGiven(4, 2);
  echoEmpty(unit, 2);
  echo(unit, " RESTART INKREMENT");
  echo(unit, " " + std::string(17, '-'));

  NINKRB = INTFLD(1, 0);
  FINKRB = INTFLD(2, 1);
  NINKRE = INTFLD(3, 0);
  FINKRE = INTFLD(4, 0);
  RINKRB = REAFLD(1, 0.0);
  RINKRE = REAFLD(2, 0.0);

  if (NINKRB.get() < 0) EINFEH(231, "RESTID", fmt::I(NINKRB.get(), 8));
  if (FINKRB.get() < 0 || FINKRB.get() > 1) EINFEH(232, "RESTID", fmt::I(FINKRB.get(), 8));
  if (!(RINKRB.get() >= 0.0)) EINFEH(233, "RESTID", pe(RINKRB.get()));
  if (NINKRE.get() < 0) EINFEH(234, "RESTID", fmt::I(NINKRE.get(), 8));
  if (FINKRE.get() < 0 || FINKRE.get() > 1) EINFEH(235, "RESTID", fmt::I(FINKRE.get(), 8));
  if (!(RINKRE.get() >= 0.0)) EINFEH(236, "RESTID", pe(RINKRE.get()));

  echoRestartFiles(unit, " AUSGABE-FREQUENZ FUER DIE BACK-RESTART DATEIEN:", NINKRB.get(), RINKRB.get(),
                   FINKRB.get());
  echoRestartFiles(unit, " AUSGABE-FREQUENZ FUER DIE USER-RESTART DATEI:", NINKRE.get(), RINKRE.get(),
                   FINKRE.get());
}

}  // namespace kovran
