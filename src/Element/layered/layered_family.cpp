// The records of ITSHL3, ITSHL4 and ITSHL5.
#include "Element/layered/layered_family.h"

#include "Element/layered/kirchhoff_element.h"
#include "Element/layered/layered_results.h"
#include "Element/layered/mindlin_element.h"
#include "Element/layered/solid_shell_element.h"
#include "Element/layered/solid_shell_init.h"
#include "Model/material_models.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace {

// The result services STRESS, THICK and PRINC of a layered family.
template <bool (*Stress)(const LayeredBlock&), void (*Thick)(const LayeredBlock&, double*),
          void (*Princ)(const LayeredBlock&, double*, double*, double*, int32_t, int32_t)>
FamilyServices builtServices() {
  FamilyServices s;
  s.layeredStress = Stress;
  s.layeredThick = Thick;
  s.layeredPrinc = Princ;
  return s;
}

}  // namespace

ElementFamily solidShellFamily() {
  ElementFamily f{.name = "ITSHL3",
                  .init = layered::crs_Init,
                  .stiffness = [](const ElementBlock& b) { return layered::crs_Elem(b, 0); },
                  .residual = [](const ElementBlock& b) { return layered::crs_Elem(b, 1); },
                  .groupSetup = [](int32_t, int32_t model) { layered::checkSolidShellGroup(model); },
                  .results = builtServices<layered::crs_Stress, layered::crs_Thick, layered::crs_Princ>(),
                  .stiffnessTemp = layered::kStiffnessArea,
                  .residualTemp = layered::kResidualArea,
                  .traits = {.name = "ITSHL3",
                             .code = vars::intVar("ELEMTYP:ITSHL3"),
                             .nodes = 6,
                             .fourthUnknown = true,
                             .shell = true,
                             .triangularShell = true,
                             .layeredShell = true,
                             .layered = true,
                             .shape = ElementShape::Wedge6,
                             .shearInterpolation = true,
                             .kind = ElementKind::SolidShell},
                  .title = " CRISFIELD-DREIECK-SOLID-SCHALENELEMENT"};
  for (int32_t m = 1; m <= kMaterialModelCount; ++m) {
    const MaterialModel& law = materialModel(m);
    f.models.push_back({m, 1, law.states, 6, 21, 962, 2, 1, 5, 22, 6, 9, law.backStress, 6, 0, 1});
  }
  return f;
}

namespace {

ElementFamily fiveUnknownShell(const char* name, IntVar code, int32_t firstModel, int32_t points,
                               FamilyServices services, bool shearInterpolation, const char* title) {
  ElementFamily f{.name = name,
                  .results = std::move(services),
                  .traits = {.name = name,
                             .code = code,
                             .nodes = 3,
                             .unknownsPerNode = 5,
                             .shell = true,
                             .triangularShell = true,
                             .layeredShell = true,
                             .layered = true,
                             .givenThickness = true,
                             .shape = ElementShape::Tri3,
                             .shearInterpolation = shearInterpolation},
                  .title = title};
  for (int32_t m = firstModel; m <= kMaterialModelCount; ++m)
    f.models.push_back({m, points, 11, 6, 15, 962, 2, 1, 5, 22, 3, 9, 0, 6, 0, 1});
  return f;
}

}  // namespace

ElementFamily mindlinShellFamily() {
  ElementFamily f = fiveUnknownShell("ITSHL4", vars::intVar("ELEMTYP:ITSHL4"), 6, 1,
                                     builtServices<layered::crm_Stress, layered::crm_Thick, layered::crm_Princ>(), true,
                                     " CRISFIELD-DREIECK-MINDLIN-SCHALENELEMENT");
  f.traits.kind = ElementKind::MindlinShell;
  f.init = layered::crm_Init;
  f.stiffness = [](const ElementBlock& b) { return layered::crm_Elem(b, 0); };
  f.residual = [](const ElementBlock& b) { return layered::crm_Elem(b, 1); };
  f.groupSetup = [](int32_t, int32_t model) { layered::checkMindlinShellGroup(model); };
  // The element work area in the solid shell's layout (ELFIN_2D shares it).
  f.stiffnessTemp = layered::kStiffnessArea;
  f.residualTemp = layered::kResidualArea;
  return f;
}

ElementFamily kirchhoffShellFamily() {
  ElementFamily f = fiveUnknownShell("ITSHL5", vars::intVar("ELEMTYP:ITSHL5"), 7, 3,
                                     builtServices<layered::crk_Stress, layered::crk_Thick, layered::crk_Princ>(), false,
                                     " CRISFIELD-DREIECK-KIRCHHOFF-SCHALENELEMENT");
  f.traits.kind = ElementKind::KirchhoffShell;
  f.init = layered::crk_Init;
  f.stiffness = [](const ElementBlock& b) { return layered::crk_Elem(b, 0); };
  f.residual = [](const ElementBlock& b) { return layered::crk_Elem(b, 1); };
  f.groupSetup = [](int32_t, int32_t model) { layered::checkKirchhoffShellGroup(model); };
  f.stiffnessTemp = layered::kStiffnessArea;
  f.residualTemp = layered::kResidualArea;
  return f;
}

}  // namespace kovran
