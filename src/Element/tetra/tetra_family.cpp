// The records of ITETA1, ITETA2 and ITETA3.
#include "Element/tetra/tetra_family.h"

#include "Element/tetra/tetra_element.h"
#include "Element/tetra/tetra_geometry.h"
#include "Element/tetra/tetra_nonlinear.h"
#include "Model/material_models.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

namespace {

using namespace kovran::var;

FamilyServices tetra4Services() { return {.ELMT4SHAPE = tetra::tet4Gradients}; }


}  // namespace

ElementFamily linearTetraFamily() {
  return {.name = "ITETA1",
          .init = ELMT4INI,
          .stiffness = ELMT4STIF,
          .residual = ELMT4RHS,
          .groupSetup = [](int32_t,
                           int32_t) { checkTetra4Sizes(LENELM.get(), MXELFR.get(), MXRWOK.get()); },
          .results = tetra4Services(),
          .traits = {.name = "ITETA1",
                     .code = vars::intVar("ELEMTYP:ITETA1"),
                     .nodes = 4,
                     .linear = true,
                     .shape = ElementShape::Tet4,
                     .kind = ElementKind::LinearTetra},
          .models = {{6, 1, 0, 6, 12, 135, 2, 1, 1, 97, 4, 1, 0, 4, 1, 1}},
          .title = " LINEARES TETRAHEDRAL ELEMENT MIT 4 KNOTEN",
          .titleBlanks = 2};
}

ElementFamily tetra4Family() {
  ElementFamily f{.name = "ITETA2",
                  .init = ELMT4NINI,
                  .stiffness = ELMT4NSTIF,
                  .residual = ELMT4NRHS,
                  .groupSetup = [](int32_t group,
                                   int32_t model) { checkSolidGroup(tetra4Type(), group, model, true); },
                  .results = tetra4Services(),
                  .traits = {.name = "ITETA2",
                             .code = vars::intVar("ELEMTYP:ITETA2"),
                             .nodes = 4,
                             .shape = ElementShape::Tet4,
                             .kind = ElementKind::Tetra4},
                  .title = " NICHTLINEARES TETRAHEDRAL ELEMENT 4 KNOTEN",
                  .titleBlanks = 1};
  for (int32_t m = 1; m <= 5; ++m) {
    const MaterialModel& law = materialModel(m);
    f.models.push_back(
        {m, 1, law.states, 6, 12, 600, 2, 1, 1, 1, 4, 9, law.backStress, m == 2 ? 8 : 1, 0, 1});
  }
  return f;
}

ElementFamily tetra10Family() {
  ElementFamily f{.name = "ITETA3",
                  .init = ELMT10INI,
                  .stiffness = ELMT10STIF,
                  .residual = ELMT10RHS,
                  .groupSetup = [](int32_t group,
                                   int32_t model) { checkSolidGroup(tetra10Type(), group, model, true); },
                  .results = {.ELMT10SHAPE = tetra::tet10Gradients},
                  .traits = {.name = "ITETA3",
                             .code = vars::intVar("ELEMTYP:ITETA3"),
                             .nodes = 10,
                             .shape = ElementShape::Tet10,
                             .kind = ElementKind::Tetra10},
                  .title = " NICHTLINEARES TETRAHEDRAL ELEMENT MIT 10 KNOTEN",
                  .titleBlanks = 2};
  // Models 2-5 as model 1 with their own history and back stress; their rows join the
  // type table only in a job that asks for them (the stored table stays that of model 1).
  for (int32_t m = 1; m <= 5; ++m) {
    const MaterialModel& law = materialModel(m);
    f.models.push_back({m, 4, law.states, 6, 30, 600, 2, 1, 1, 4, 10, 9, law.backStress, 4, 0, 1, m != 1});
  }
  return f;
}

}  // namespace kovran
