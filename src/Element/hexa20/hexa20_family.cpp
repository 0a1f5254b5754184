// The records of IHEXA3 and IHEXA4.
#include "Element/hexa20/hexa20_family.h"

#include "Element/common/shape_tables.h"
#include "Element/hexa20/hexa20_element.h"
#include "Element/hexa20/hexa20_geometry.h"
#include "Element/hexa20/hexa20_nonlinear.h"
#include "Model/material_models.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

namespace {

using namespace kovran::var;

// The derived results' shape service: the Cartesian derivatives of one point.
void resultDerivatives(const double* x, int32_t nv, int32_t nel, const double* dr, const double* ds, const double* dt,
                       double* grad) {
  hexa20::ELMC20SHPD(x, nv, nel, dr, ds, dt, nullptr, grad);
}

ElementFamily hexa20Record(const char* name, IntVar code, bool linear, const char* title) {
  return {.name = name,
          .tables = hexa20Tables,
          .results = {.ELMC20SHPD = resultDerivatives},
          .traits = {.name = name, .code = code, .nodes = 20, .linear = linear, .shape = ElementShape::Hex20},
          .title = title,
          .titleBlanks = 2};
}

}  // namespace

ElementFamily linearHexa20Family() {
  ElementFamily f = hexa20Record("IHEXA3", vars::intVar("ELEMTYP:IHEXA3"), true,
                                 " LINEARES HEXAHEDRAL ELEMENT MIT 20 KNOTEN");
  f.init = [](const ElementBlock& b) { ELMC20INI(b, false); };
  f.stiffness = ELMC20STIF;
  f.residual = ELMC20RHS;
  f.groupSetup = [](int32_t, int32_t) { checkHexa20Sizes(LENELM.get(), MXELFR.get(), MXRWOK.get()); };
  f.traits.kind = ElementKind::LinearHexa20;
  f.models = {{6, 27, 0, 6, 60, 600, 2, 1, 1, 4, 20, 0, 0, 8, 1, 1}};
  return f;
}

ElementFamily hexa20Family() {
  ElementFamily f = hexa20Record("IHEXA4", vars::intVar("ELEMTYP:IHEXA4"), false,
                                 " NICHTLINEARES HEXAHEDRAL ELEMENT MIT 20 KNOTEN");
  f.init = [](const ElementBlock& b) { ELMC20INI(b, true); };
  f.stiffness = ELMC20NSTIF;
  f.residual = ELMC20NRHS;
  f.groupSetup = [](int32_t group, int32_t model) { checkSolidGroup(hexa20Type(), group, model, false); };
  f.traits.kind = ElementKind::Hexa20;
  for (int32_t m = 1; m <= 5; ++m) {
    const MaterialModel& law = materialModel(m);
    f.models.push_back({m, 27, law.states, 6, 60, 600, 2, 1, 1, 4, 20, 9, law.backStress, 8, 0, 1});
  }
  return f;
}

}  // namespace kovran
