// A record of material model 3 with the isotropic Hill operator, no back stress at the
// start and a hardening factor of 1: at P = I an elastic point gives the Saint-Venant-
// Kirchhoff stress.
#pragma once

#include <cmath>
#include <vector>

#include "datamanagement/variable_tables.h"

namespace kovran::test {

inline std::vector<double> isotropicDistortionalRecord() {
  std::vector<double> malu(40, 0.0);
  auto M = [&malu](int k) -> double& { return malu[size_t(k - 1)]; };
  M(1) = M(4) = M(6) = 1.0, M(2) = M(3) = M(5) = -0.5, M(7) = M(8) = M(9) = 0.75;
  M(10) = 1.0, M(12) = -0.25, M(16) = 173.383, M(21) = 1.1, M(22) = 9.992;
  M(24) = std::tan(3.14159265358979323846 / 6), M(25) = 0.0;
  vars::intVar("STOFFGB:N0AL") = 4;
  return malu;
}

}  // namespace kovran::test
