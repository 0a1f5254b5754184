// Keyword 13: boundary conditions. DofI18 marks the prescribed unknowns (0) and DofR43
// holds their values, read as rates: the driver prescribes value x DZEIT per increment.
#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/node_element_sets.h"
#include "Model/symmetry_edges.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr int kPositions = kMaxPatternPositions;

}  // namespace

void RANDB0() {
  FieldView<int32_t> kind = intField(ifld::DofI18);
  FieldView<double> value = realField(rfld::DofR43);
  // Over the unknowns both fields hold (a data base without unknowns has none).
  const int64_t n = std::min<int64_t>({NSYSFR.get(), kind.size(), value.size()});
  for (int64_t k = 1; k <= n; ++k)
    if (kind(k) == 0) {
      kind(k) = 1;
      value(k) = 0.0;
    }
  FieldView<int32_t> edge = intField(ifld::NodeI17);
  if (MEMTYP.get() == 0 && edge.start() > 0 && edge.size() >= NAKKN.get())
    for (int32_t i = 1; i <= NAKKN.get(); ++i) edge(i) = 0;
  MITSYM = false;
}

void RANDB1(int32_t unit, int32_t ngr) {
  FieldView<int32_t> dofs = intField(ifld::NodeI5);
  FieldView<int32_t> first = intField(ifld::NodeDofStart);
  FieldView<int32_t> map = intField(ifld::NodeNumMapA);
  FieldView<int32_t> kind = intField(ifld::DofI18);
  FieldView<double> value = realField(rfld::DofR43);

  for (int32_t g = 1; g <= ngr; ++g) {
    int code[kPositions + 1] = {};
    double v[kPositions + 1] = {};
    const std::vector<int32_t> nodes = readNodeGroup(unit, NAKKN.get());
    echo(unit, " WURDEN FOLGENDE RANDBEDINGUNGEN MODIFIZIERT :");
    echo(unit, " FREIHEITSGRAD           VORGESCHRIEBENER WERT");

    auto [text, p] = readPatternCard("A24   ");
    // A symmetry edge of a coupled membrane: "S" is "R", and the group's nodes are marked.
    bool symmetry = false;
    if (MEMTYP.get() == 0)
      for (size_t i = 0; i < p && i < text.size(); ++i)
        if (text[i] == 'S') text[i] = 'R', symmetry = true;
    const int k = scanCodeCard(text, p, 'R', 183, "RANDB1", code);

    readPositionValues(unit, k, code, v, "RANDB1");
    if (symmetry) {
      MITSYM = true;
      echoEmpty(unit);
      echo(unit, " GEKOPPELTE MEMBRAN: KNOTEN GEHOEREN ZUM SYMMETRIERAND");
    }
    FieldView<int32_t> edge = intField(ifld::NodeI17);

    for (int32_t listed : nodes) {
      const int32_t n = map(listed);
      if (dofs(n) < k) FEHMLD(68, "RANDB1", fmt::I(GENUMK(n, 1), 8));
      const int32_t b = first(n);
      if (symmetry && n <= edge.size()) edge(n) = 1;
      for (int i = 1; i <= k; ++i) {
        if (code[i] == 1) {
          kind(b + i) = 0;
          value(b + i) = v[i];
        } else if (code[i] == -1) {
          kind(b + i) = 1;
          value(b + i) = 0.0;
        }
      }
    }
  }

  if (!AXISYM.get() && !PLANE.get()) return;
  bool changed = false;
  for (int32_t n = 1; n <= NAKKN.get(); ++n) {
    if (dofs(n) < 3) continue;  // no third unknown of its own
    int32_t& z = kind(first(n) + 3);
    if (z == 1) {
      z = 0;
      changed = true;
    }
  }
  if (!changed) return;
  echoEmpty(unit);
  echo(unit, " HINWEIS:");
  echo(unit, " ES WURDE FUER MINDESTENS EINEN KNOTEN KEINE RANDBEDINGUNG IN Z-RICHTUNG");
  echo(unit, " EINGEGEBEN, OBWOHL MIT DEM AXIALSYMMETRISCHEN ELEMENT ODER DEM ELEMENT");
  echo(unit, " FUER DEN EBENEN VERZERRUNGSZUSTAND GERECHNET WIRD. ES WURDEN AUTOMATISCH");
  echo(unit, " DIE ENTSPRECHENDEN RANDBEDINGUNGEN GENERIERT.");
}

void RANDBP(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " RANDBEDINGUNGEN");
  echo(unit, " " + std::string(15, '-'));
  InputCardState& st = cardState();
  if (given == 1) {
    LININT("A0    I5    I5    ");
  } else {
    clearGiven(2, 0);
    st.intFields[1] = st.intFields[2] = 0;
  }
  const int32_t ngr = INTFLD(1, 0);
  int32_t keep = INTFLD(2, 0);
  if (INKI.get() == 0) keep = 0;

  if (ngr < -1) EINFEH(129, "RANDBP", fmt::I(ngr, 8) + "BOUNDARY CONDITIONS");
  echoEmpty(unit);
  if (ngr == -1) {
    echo(unit, " DIE WERTE FUER \"RANDBEDINGUNGEN\" WERDEN GELOESCHT.");
    keep = 0;
  } else if (ngr == 0) {
    echo(unit, " DIE WERTE FUER \"RANDBEDINGUNGEN\" WERDEN NICHT MODIFIZIERT.");
  } else {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, countLine(" DER RANDBEDINGUNGEN", ngr));
  }
  if (ngr == 0 && INKI.get() != 0) return;

  if (MEMTYP.get() == 0) IDAFL(1, ifld::NodeI17, std::max(NAKKN.get(), 1), 1);
  if (keep == 0) RANDB0();
  if (ngr >= 1) RANDB1(unit, ngr);
  if (MITSYM.get())
    BAUSYM(1);
  else
    IDAFL(0, ifld::NodeI17, 1, 1);
}

}  // namespace kovran
