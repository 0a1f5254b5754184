// Keyword 11: damping values of selected unknowns (DofDamping). They stay from block to
// block until a card deletes or replaces them.
#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

void tooFewUnknowns(std::string_view routine, int32_t user) { FEHMLD(67, routine, fmt::I(user, 8)); }

void storeDamping(int32_t, int32_t n, int k, const int marked[], const double v[]) {
  FieldView<double> damping = realField(rfld::DofDamping);
  const int32_t b = intField(ifld::NodeDofStart)(n);
  for (int j = 1; j <= k; ++j)
    if (marked[j]) damping(b + j) = v[j];
}

}  // namespace

void DAMPF1(int32_t unit, int32_t ngr) {
  FieldView<double> damping = realField(rfld::DofDamping);
  const int64_t nsys = std::min<int64_t>(NSYSFR.get(), damping.size());
  for (int64_t k = 1; k <= nsys; ++k) damping(k) = 0.0;

  readNodeValueGroups(unit, ngr,
                      {" WURDEN FOLGENDE DAEMPFUNGSWERTE VORGEGEBEN :", "A16   ",
                       {'D', SHELLM.get() ? 5 : 3, false, 180, "DAMPF1"}, tooFewUnknowns, storeDamping});
}

void DAMPFP(int32_t unit, int32_t given) {
  if (given == 1)
    LININT("A0    I5    ");
  else
    clearGiven(1, 0);
  echoEmpty(unit, 2);
  echo(unit, " DAEMPFUNG");
  echo(unit, " " + std::string(9, '-'));
  const int32_t ngr = INTFLD(1, 0);
  if (ngr < -1) EINFEH(129, "DAMPFP", fmt::I(ngr, 8) + "DAMPING");
  echoEmpty(unit);
  if (ngr == 0) {
    echo(unit, " DIE WERTE FUER \"DAEMPFUNG\" WERDEN NICHT MODIFIZIERT.");
    return;
  }
  if (ngr == -1) {
    echo(unit, " DIE WERTE FUER \"DAEMPFUNG\" WERDEN GELOESCHT.");
  } else {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, intLine(" DER DAEMPFUNG", ngr));
  }
  DAMPF1(unit, ngr);
}

}  // namespace kovran
