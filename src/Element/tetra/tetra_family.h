// The records of the tetrahedra ITETA1 (linear), ITETA2 (four nodes) and ITETA3 (ten
// nodes). ITETA1's phases, the initialisations of ITETA2 and ITETA3 and both shape
// services are built; the stiffness and residual of ITETA2 and ITETA3 are not in this
// build (their groups stop at set-up, error 41).
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily linearTetraFamily();
ElementFamily tetra4Family();
ElementFamily tetra10Family();

}  // namespace kovran
