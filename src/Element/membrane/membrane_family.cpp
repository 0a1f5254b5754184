// The record of ITRIA1.
#include "Element/membrane/membrane_family.h"

#include "Element/membrane/membrane_element.h"
#include "Element/membrane/membrane_phases.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

ElementFamily membraneFamily() {
  return {.name = "ITRIA1",
          .init = ELMIDM,
          .stiffness = [](const ElementBlock& b) { return ELMADM(b, membraneModel1Tangent()); },
          .residual = [](const ElementBlock& b) { return ELMRDM(b, membraneModel1Update()); },
          .groupSetup = checkMembraneGroup,
          .tables = nullptr,
          .results = {},
          .traits = {.name = "ITRIA1",
                     .code = vars::intVar("ELEMTYP:ITRIA1"),
                     .nodes = 3,
                     .givenThickness = true,
                     .shape = ElementShape::Tri3,
                     .kind = ElementKind::Membrane},
          .models = {{1, 1, 7, 6, 9, 200, 2, 1, 1, 16, 3, 5, 0, 3, 1, 1}},
          .title = " DREIECK-MEMBRANELEMENT"};
}

}  // namespace kovran
