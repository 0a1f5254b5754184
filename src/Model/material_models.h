// The material models 1-9 as the element records and the checks see them.
//   materialModel(M)   model M's row; a number outside 1-9 gets a row of model 0 with
//                      nothing set
// Read-only; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

struct MaterialModel {
  int32_t number = 0;
  int32_t states = 0;     // history values per point of the general nonlinear families
  int32_t backStress = 0;  // of them, the back-stress components (kinematic hardening)
};

inline constexpr int32_t kMaterialModelCount = 9;
const MaterialModel& materialModel(int32_t m);

}  // namespace kovran
