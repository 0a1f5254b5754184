// The records of the tetrahedra ITETA1 (linear), ITETA2 (four nodes) and ITETA3 (ten
// nodes); their phases and result services are not in this build.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily linearTetraFamily();
ElementFamily tetra4Family();
ElementFamily tetra10Family();

}  // namespace kovran
