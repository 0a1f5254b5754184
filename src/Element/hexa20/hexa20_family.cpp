// The records of IHEXA3 and IHEXA4.
#include "Element/hexa20/hexa20_family.h"

#include "Element/common/shape_tables.h"
#include "Model/material_models.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace {

ElementFamily hexa20Record(const char* name, IntVar code, bool linear, const char* title) {
  return {.name = name,
          .tables = hexa20Tables,
          .results = {.ELMC20SHPD = [](const double*, int32_t, int32_t, const double*, const double*,
                                       const double*, double*) { serviceNotInThisBuild("ELMC20SHPD"); }},
          .traits = {.name = name, .code = code, .nodes = 20, .linear = linear, .shape = ElementShape::Hex20},
          .title = title,
          .titleBlanks = 2};
}

}  // namespace

ElementFamily linearHexa20Family() {
  ElementFamily f = hexa20Record("IHEXA3", vars::intVar("ELEMTYP:IHEXA3"), true,
                                 " LINEARES HEXAHEDRAL ELEMENT MIT 20 KNOTEN");
  f.traits.kind = ElementKind::LinearHexa20;
  f.models = {{6, 27, 0, 6, 60, 600, 2, 1, 1, 4, 20, 0, 0, 8, 1, 1}};
  return f;
}

ElementFamily hexa20Family() {
  ElementFamily f = hexa20Record("IHEXA4", vars::intVar("ELEMTYP:IHEXA4"), false,
                                 " NICHTLINEARES HEXAHEDRAL ELEMENT MIT 20 KNOTEN");
  f.traits.kind = ElementKind::Hexa20;
  for (int32_t m = 1; m <= 5; ++m) {
    const MaterialModel& law = materialModel(m);
    f.models.push_back({m, 27, law.states, 6, 60, 600, 2, 1, 1, 4, 20, 9, law.backStress, 8, 0, 1});
  }
  return f;
}

}  // namespace kovran
