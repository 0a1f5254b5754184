// The records of IHEXA1 and IHEXA2.
#include "Element/hexa8/hexa8_family.h"

#include "Element/common/shape_tables.h"
#include "Element/hexa8/hexa8_element.h"
#include "Element/hexa8/hexa8_nonlinear.h"
#include "Model/material_models.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"

namespace kovran {

using namespace kovran::var;

ElementFamily hexa8NonlinearFamily() {
  ElementFamily f{
      .name = "IHEXA1",
      .init = VININL,
      .stiffness = VSTFNL,
      .residual = VRESNL,
      .groupSetup = [](int32_t,
                       int32_t model) { checkHexa8Group(model, LENELM.get(), MXELFR.get(), MXRWOK.get()); },
      .tables = brickTables,
      .results = {},
      .traits = {.name = "IHEXA1",
                 .code = vars::intVar("ELEMTYP:IHEXA1"),
                 .nodes = 8,
                 .layered = true,
                 .shape = ElementShape::Hex8,
                 .kind = ElementKind::NonlinearBrick},
      .title = " NICHTLINEARES VOLUMENELEMENT"};
  for (int32_t m = 1; m <= 5; ++m) {
    const MaterialModel& law = materialModel(m);
    f.models.push_back({m, 4, law.states, 6, 24, 600, 2, 1, 2, 1, 8, 9, law.backStress, 8, 0, 1});
  }
  return f;
}

ElementFamily hexa8LinearFamily() {
  return {.name = "IHEXA2",
          .init = VINILN,
          .stiffness = VSTFLN,
          .residual = VRESLN,
          .groupSetup = [](int32_t,
                           int32_t) { checkHexa8Sizes(false, LENELM.get(), MXELFR.get(), MXRWOK.get()); },
          .tables = brickTables,
          .results = {},
          .traits = {.name = "IHEXA2",
                     .code = vars::intVar("ELEMTYP:IHEXA2"),
                     .nodes = 8,
                     .linear = true,
                     .shape = ElementShape::Hex8,
                     .kind = ElementKind::LinearBrick},
          .models = {{6, 8, 1, 6, 24, 385, 1, 1, 1, 1, 8, 1, 0, 8, 1, 1}},
          .title = " LINEARES VOLUMENELEMENT"};
}

}  // namespace kovran
