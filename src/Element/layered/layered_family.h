// The records of the layered shells ITSHL3 (solid shell), ITSHL4 (Mindlin) and ITSHL5
// (Kirchhoff). ITSHL3 and ITSHL4 have their phases (linear elasticity); the result
// services of all three and the phases of ITSHL5 are not in this build.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily solidShellFamily();
ElementFamily mindlinShellFamily();
ElementFamily kirchhoffShellFamily();

}  // namespace kovran
