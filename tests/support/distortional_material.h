// Test fixture of the model-3 laws: the material library's data base (message file and
// listing), FTOL 1e-12, N0AL 4, and the records with their DIALU and DIQALU: the built-in
// AlMg5Mn and the isotropic operator with the built-in distortion and hardening.
#pragma once

#include <array>

#include "Input/materials/material_file.h"
#include "Input/materials/material_parameters.h"
#include "Input/materials/material_store.h"
#include "datamanagement/named_variable.h"
#include "support/distortional_block.h"
#include "support/material_fixture.h"

namespace kovran::test {

class DistortionalMaterialTest : public MaterialTest {
 protected:
  void SetUp() override {
    MaterialTest::SetUp();
    vars::realVar("STOFFGB:FTOL").set(1e-12);
    vars::intVar("STOFFGB:N0AL").set(4);
  }
  std::array<double, 40> almg() {
    MBLSTN(3);
    umatr3();
    BINVAL();
    std::array<double, 40> m{};
    for (int k = 1; k <= 40; ++k) m[size_t(k - 1)] = mat::MALU.get(k);
    return m;
  }
  std::array<double, 40> isotropic(double alpha = 0.026) {
    std::array<double, 40> m = isotropicHardeningRecord(alpha);
    for (int k = 1; k <= 40; ++k) mat::MALU.set(k, m[size_t(k - 1)]);
    BINVAL();
    return m;
  }
  const double* dialu() { return mat::DIALU.values().data(); }
  const double* diqalu() { return mat::DIQALU.values().data(); }
};

}  // namespace kovran::test
