// Keyword 12: nodal transformations. Each group gives its nodes a local system, built
// from two directions of the axis card; NodeI49 holds a node's system number (0 for the
// global axes) and FieldR49 row C the global components of the x, y and z axes of
// system C.
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr int kValues = 9;

struct Vec {
  double x, y, z;
};
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec normalised(const Vec& a) {
  const double l = std::sqrt(dot(a, a));
  // + 0.0: a negative zero component is listed and stored as 0.
  return {a.x / l + 0.0, a.y / l + 0.0, a.z / l + 0.0};
}

std::string axisLine(std::string_view label, const Vec& v) {
  std::string s = at(label, 30) + ": ";
  for (double c : {v.x, v.y, v.z}) s += fmt::PE(c, 13, 6) + " ";
  return s;
}

}  // namespace

static void TRANB2(int32_t unit, const std::vector<int32_t>& nodes, int32_t c, std::vector<double>& systems) {
  Vec a{REAFLD(1, 0.0), REAFLD(2, 0.0), REAFLD(3, 0.0)};
  Vec b{REAFLD(4, 0.0), REAFLD(5, 0.0), REAFLD(6, 0.0)};
  const double eps = EPS3.get();
  // Negated tests: a NaN component never passes.
  if (!(dot(a, a) >= eps)) EINFEH(181, "TRANB2", fmt::PE(eps, 13, 6));
  a = normalised(a);
  if (!(dot(b, b) >= eps)) EINFEH(181, "TRANB2", fmt::PE(eps, 13, 6));
  b = normalised(b);
  if (!(1.0 - std::fabs(dot(a, b)) >= eps)) EINFEH(182, "TRANB2", " ");
  const Vec z = normalised(cross(a, b));
  const Vec y = normalised(cross(z, a));
  const Vec& x = a;

  echoEmpty(unit);
  echo(unit, axisLine(" LOKALE X-Achse", x));
  echo(unit, axisLine(" LOKALE Y-Achse", y));
  echo(unit, axisLine(" LOKALE Z-Achse", z));

  for (double v : {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z}) systems.push_back(v);
  FieldView<int32_t> map = intField(ifld::NodeNumMapA);
  FieldView<int32_t> frame = intField(ifld::NodeI49);
  for (int32_t listed : nodes) frame(map(listed)) = c;
}

void TRANB1(int32_t unit, int32_t ntr) {
  const int32_t nakkn = NAKKN.get();
  if (nakkn > 0 && intField(ifld::NodeI49).size() < nakkn) IDAFL(1, ifld::NodeI49, nakkn, 1);
  if (nakkn > 0)
    for (int32_t& v : intField(ifld::NodeI49).span().first(size_t(nakkn))) v = 0;

  // Nine values per system, one system after another, until the block is read.
  std::vector<double> systems;
  int32_t c = 0;
  for (int32_t g = 1; g <= ntr; ++g) {
    const std::vector<int32_t> nodes = readNodeList(nakkn, 1);
    echoEmpty(unit);
    echo(unit, " FUER DIE FOLGENDEN KNOTEN :");
    echo(unit, listCardEcho());
    echoEmpty(unit);
    echo(unit, " WURDEN FOLGENDE TRANSFORMATIONEN VORGEGEBEN :");
    LININT("E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 ");
    ++c;
    TRANB2(unit, nodes, c, systems);
  }

  if (c == 0) {
    RDAFL(0, rfld::FieldR49, 1, 1);
    return;
  }
  RDAFL(1, rfld::FieldR49, c, kValues);
  FieldView<double> frames = realField(rfld::FieldR49);
  for (int32_t k = 1; k <= c; ++k)
    for (int j = 1; j <= kValues; ++j) frames(k, j) = systems[size_t((k - 1) * kValues + j - 1)];
}

void TRANBP(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " TRANSFORMATIONEN");
  echo(unit, " " + std::string(16, '-'));
  InputCardState& st = cardState();
  if (given == 1) {
    LININT("A0    I5    ");
  } else {
    clearGiven(1, 0);
    st.intFields[1] = 0;
  }
  const int32_t ntr = INTFLD(1, 0);
  if (ntr < -1) EINFEH(129, "TRANBP", fmt::I(ntr, 8) + "NODAL TRANSFORMATIONS");
  echoEmpty(unit);
  if (ntr == -1) {
    echo(unit, " DIE WERTE FUER \"TRANSFORMATIONEN\" WERDEN GELOESCHT.");
    TRANB1(unit, 0);
  } else if (ntr == 0) {
    echo(unit, " DIE WERTE FUER \"TRANSFORMATIONEN\" WERDEN NICHT MODIFIZIERT.");
  } else {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, countLine(" DER TRANSFORMATIONEN", ntr));
    TRANB1(unit, ntr);
  }
}

}  // namespace kovran
