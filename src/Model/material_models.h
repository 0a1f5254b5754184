// The registry of the material models 1-9: per model what the element records, the
// group set-up, the derived results and the checks read of it.
//   materialModel(M)   model M's row; a number outside 1-9 gets a row of model 0 with
//                      nothing set
//   admits(M, TYPE)    whether the record of element type TYPE pairs with model M (the
//                      input check's error 26 otherwise)
// Read-only; any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "datamanagement/named_arrays.h"

namespace kovran {

// The criterion of a model's yield surface (Model/yield_criteria.h).
enum class YieldCriterion : int8_t {
  None,
  KinematicHill,  // models 1, 2: quadratic Hill form about the back stress
  Distortional,   // model 3
  VonMises,
  Hill48,
  Barlat89,
  Bbc2003,
};

struct MaterialModel {
  int32_t number = 0;
  // The model's parameter record in block STOFFGB, loaded per group (GRPMAT); models
  // without one leave the name empty.
  std::string_view recordName;
  int32_t recordLength = 0;
  arrays::ArrayPos recordPos{};
  // The 6x6 matrix of the kinematic-hardening laws' tangents (BIST14 of model 1, BIZ340 of
  // model 2) or of model 3's locus (DIALU; its second matrix DIQALU), column-major, loaded
  // with the record; names empty for the other models.
  std::string_view matrixName;
  arrays::ArrayPos matrixPos{};
  std::string_view secondMatrixName;
  arrays::ArrayPos secondMatrixPos{};
  int32_t states = 0;      // history values per point of the general nonlinear families
  int32_t backStress = 0;  // of them, the back-stress components (kinematic hardening)
  YieldCriterion criterion = YieldCriterion::None;
  // The isotropic hardening switch ISOMST the group set-up sets (-1: left as it is).
  int32_t isotropicSwitch = -1;
  bool flowCurve = false;  // hardening from the group's flow curve (NWPAAR := its points)
  // An anisotropic law (7-9): the derived results take its stresses and strains as it
  // stores them (no push-forward, no logarithm).
  bool anisotropic = false;
  bool linearElastic = false;  // model 6
  std::string_view title;      // its line in the element-type report (WRETYP)

  bool hasRecord() const { return recordLength > 0; }
  // The isotropic elasto-plastic law (von Mises with hardening: models 4 and 5).
  bool isotropicPlastic() const { return criterion == YieldCriterion::VonMises && !linearElastic; }
  // The record's array (only when hasRecord()).
  arrays::RealArray record() const { return arrays::RealArray{recordPos}; }
  bool hasMatrix() const { return !matrixName.empty(); }
  // The matrix's 36 values (only when hasMatrix()).
  arrays::RealArray matrix() const { return arrays::RealArray{matrixPos}; }
  // The second matrix's 36 values (only when secondMatrixName is set).
  arrays::RealArray secondMatrix() const { return arrays::RealArray{secondMatrixPos}; }
};

inline constexpr int32_t kMaterialModelCount = 9;
const MaterialModel& materialModel(int32_t m);
bool admits(int32_t m, int32_t type);

}  // namespace kovran
