// Keyword 14: nodal loads. A load is a rate in DofR43 on a free unknown (DofI18 1); a
// load on a prescribed unknown frees it, with a warning.
#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

void tooFewUnknowns(std::string_view routine, int32_t user) { EINFEH(185, routine, fmt::I(user, 8)); }

// A load frees a prescribed unknown, with a warning.
void storeLoad(int32_t unit, int32_t n, int k, const int marked[], const double v[]) {
  FieldView<int32_t> kind = intField(ifld::DofI18);
  FieldView<double> value = realField(rfld::DofR43);
  const int32_t b = intField(ifld::NodeDofStart)(n);
  int32_t user = 0;
  for (int j = 1; j <= k; ++j) {
    if (!marked[j]) continue;
    if (kind(b + j) == 0) {
      if (user == 0) user = GENUMK(n, 1);
      echoEmpty(unit);
      echo(unit, " A C H T U N G :");
      echo(unit, " DIE RANDBEDINGUNG DES" + fmt::I(j, 2) + ". FREIWERTS IM KNOTEN" + fmt::I(user, 7));
      echo(unit, " WIRD GELOESCHT, DA DORT EINE KNOTENLAST DEFINIERT");
      echo(unit, " WURDE.");
    }
    kind(b + j) = 1;
    value(b + j) = v[j];
  }
}

}  // namespace

void KNOTL1(int32_t unit, int32_t ngr) {
  FieldView<int32_t> dofs = intField(ifld::NodeI5);
  FieldView<int32_t> first = intField(ifld::NodeDofStart);
  FieldView<int32_t> kind = intField(ifld::DofI18);
  FieldView<double> value = realField(rfld::DofR43);

  const int64_t nsys = std::min<int64_t>({NSYSFR.get(), kind.size(), value.size()});
  for (int64_t k = 1; k <= nsys; ++k)
    if (kind(k) == 1) value(k) = 0.0;

  readNodeValueGroups(unit, ngr,
                      {" WURDEN FOLGENDE KNOTENLASTEN VORGEGEBEN :", "A15   ",
                       {'K', kMaxPatternPositions, true, 184, "KNOTL1"}, tooFewUnknowns, storeLoad});

  if (!AXISYM.get()) return;
  // Axisymmetric: a load per radian becomes the load of the whole ring.
  FieldView<double> coords = realField(rfld::NodeCoords);
  for (int32_t n = 1; n <= NAKKN.get(); ++n) {
    const int32_t b = first(n);
    for (int32_t k = b + 1; k <= b + dofs(n); ++k)
      if (kind(k) == 1) value(k) = value(k) * 2.0 * PI.get() * coords(n, 1);
  }
}

void KNOTLP(int32_t unit, int32_t given) {
  if (given == 1)
    LININT("A0    I5    ");
  else
    clearGiven(1, 0);
  echoEmpty(unit, 2);
  echo(unit, " KNOTENLAST");
  echo(unit, " " + std::string(10, '-'));
  const int32_t ngr = INTFLD(1, 0);
  if (ngr < -1) EINFEH(129, "KNOTLP", fmt::I(ngr, 8) + "NODAL LOAD");
  echoEmpty(unit);
  if (ngr == 0) {
    echo(unit, " DIE WERTE FUER \"KNOTENLAST\" WERDEN NICHT MODIFIZIERT.");
    return;
  }
  if (ngr == -1) {
    echo(unit, " DIE WERTE FUER \"KNOTENLAST\" WERDEN GELOESCHT.");
  } else {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, intLine(" DER KNOTENLAST", ngr));
  }
  KNOTL1(unit, ngr);
}

}  // namespace kovran
