// The material-model rows.
#include "Model/material_models.h"

#include <array>

namespace kovran {

namespace {

constexpr std::array<MaterialModel, kMaterialModelCount> kModels = {{
    {1, 11, 0},
    {2, 17, 6},
    {3, 17, 6},
    {4, 10, 0},
    {5, 10, 0},
    {6, 11, 0},
    {7, 11, 0},
    {8, 11, 0},
    {9, 11, 0},
}};

constexpr MaterialModel kNone{};

}  // namespace

const MaterialModel& materialModel(int32_t m) {
  return m >= 1 && m <= kMaterialModelCount ? kModels[size_t(m - 1)] : kNone;
}

}  // namespace kovran
