// The material-model rows.
#include "Model/material_models.h"

#include <array>

#include "Model/element_family.h"

namespace kovran {

namespace {

using C = YieldCriterion;

constexpr MaterialModel model(int32_t number, std::string_view record, arrays::ArrayPos pos, int32_t length,
                              int32_t states, int32_t backStress, C criterion, int32_t isotropicSwitch,
                              bool flowCurve, bool anisotropic, bool linearElastic, std::string_view title) {
  MaterialModel m;
  m.number = number;
  m.recordName = record;
  m.recordLength = length;
  m.recordPos = pos;
  m.states = states;
  m.backStress = backStress;
  m.criterion = criterion;
  m.isotropicSwitch = isotropicSwitch;
  m.flowCurve = flowCurve;
  m.anisotropic = anisotropic;
  m.linearElastic = linearElastic;
  m.title = title;
  return m;
}

// number, parameter record, its position, its length, states, back stress, criterion,
// ISOMST, flow curve, anisotropic, linear elastic, report title; models 1 and 2 with
// the matrix of their tangents, model 3 with DIALU and DIQALU.
constexpr MaterialModel withMatrix(MaterialModel m, std::string_view name, arrays::ArrayPos pos) {
  m.matrixName = name;
  m.matrixPos = pos;
  return m;
}

constexpr MaterialModel withSecondMatrix(MaterialModel m, std::string_view name, arrays::ArrayPos pos) {
  m.secondMatrixName = name;
  m.secondMatrixPos = pos;
  return m;
}

constexpr std::array<MaterialModel, kMaterialModelCount> kModels = {
    withMatrix(model(1, "STOFFGB:MST14", arrays::arrayAt("STOFFGB:MST14"), 20, 11, 0, C::KinematicHill, -1, false,
                     false, false, " HILL-MODELL MIT KONSTANTER KINEMATISCHER VERFESTIGUNG:"),
               "STOFFGB:BIST14", arrays::arrayAt("STOFFGB:BIST14")),
    withMatrix(model(2, "STOFFGB:MZSTE", arrays::arrayAt("STOFFGB:MZSTE"), 30, 17, 6, C::KinematicHill, -1, false,
                     false, false, " HILL-MODELL MIT VARIABLER KINEMATISCHER VERFESTIGUNG:"),
               "STOFFGB:BIZ340", arrays::arrayAt("STOFFGB:BIZ340")),
    withSecondMatrix(
        withMatrix(model(3, "STOFFGB:MALU", arrays::arrayAt("STOFFGB:MALU"), 40, 17, 6, C::Distortional, -1, false,
                         false, false, " KESTO-MODELL MIT ALLGEMEINER DISTORSIONSVERFESTIGUNG:"),
                   "STOFFGB:DIALU", arrays::arrayAt("STOFFGB:DIALU")),
        "STOFFGB:DIQALU", arrays::arrayAt("STOFFGB:DIQALU")),
    model(4, "", arrays::ArrayPos{}, 0, 10, 0, C::VonMises, 1, false, false, false,
          " ISOTROPES MODELL MIT VERFESTIGUNG GEMAESS FUNKTION:"),
    model(5, "", arrays::ArrayPos{}, 0, 10, 0, C::VonMises, 0, true, false, false,
          " ISOTROPES MODELL MIT VERFESTIGUNG GEMAESS POLYGON:"),
    model(6, "", arrays::ArrayPos{}, 0, 11, 0, C::VonMises, -1, false, false, true,
          " LINEAR ELASTISCHES HOOKE-MODELL:"),
    model(7, "STOFFGB:MHIL48", arrays::arrayAt("STOFFGB:MHIL48"), 20, 11, 0, C::Hill48, -1, true, true, false,
          " HILL48-MODELL MIT ISOTROPER VERFESTIGUNG NACH SIMO:"),
    model(8, "STOFFGB:MBAR89", arrays::arrayAt("STOFFGB:MBAR89"), 20, 11, 0, C::Barlat89, -1, true, true,
          false, " BARLAT89-MODELL MIT ISOTROPER VERFESTIGUNG NACH SIMO:"),
    model(9, "STOFFGB:MBAN03", arrays::arrayAt("STOFFGB:MBAN03"), 20, 11, 0, C::Bbc2003, -1, true, true,
          false, " BANABIC2003-MODELL MIT ISOTROPER VERFESTIGUNG NACH SIMO:"),
};

constexpr MaterialModel kNone{};

}  // namespace

const MaterialModel& materialModel(int32_t m) {
  return m >= 1 && m <= kMaterialModelCount ? kModels[size_t(m - 1)] : kNone;
}

bool admits(int32_t m, int32_t type) {
  const ElementFamily* f = familyRecord(type);
  if (!f) return false;
  for (const ModelProperties& p : f->models)
    if (p.model == m) return true;
  return false;
}

}  // namespace kovran
