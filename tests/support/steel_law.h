// Test support: the isotropic law of the example's steel (models 4 and 5 with the
// function flow curve of STEEL4) set in the data base as the material input leaves it:
// Hooke's E and nu, the flow curve A1-A3 and the material tolerance FTOL 1e-5.
#pragma once

#include "datamanagement/variable_tables.h"

namespace kovran::test {

inline void steelLaw(double e = 210000.0, double nu = 0.3) {
  vars::realVar("STOFFGB:HOOKE1") = e;
  vars::realVar("STOFFGB:HOOKE2") = nu;
  vars::intVar("ISOMST") = 1;
  vars::realVar("MATLIB:A1") = 3.981e9;
  vars::realVar("MATLIB:A2") = 8.101e11;
  vars::realVar("MATLIB:A3") = 0.227572209;
  vars::realVar("FTOL") = 1e-5;
}

}  // namespace kovran::test
