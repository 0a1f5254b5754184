// The records of the layered shells ITSHL3 (solid shell), ITSHL4 (Mindlin) and ITSHL5
// (Kirchhoff); their phases and result services are not in this build.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily solidShellFamily();
ElementFamily mindlinShellFamily();
ElementFamily kirchhoffShellFamily();

}  // namespace kovran
