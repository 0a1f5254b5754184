// The records of the tetrahedra ITETA1 (linear), ITETA2 (four nodes) and ITETA3 (ten
// nodes). ITETA1's phases and the four-node shape service are built; the phases of
// ITETA2 and ITETA3 and ITETA3's shape service are not in this build.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily linearTetraFamily();
ElementFamily tetra4Family();
ElementFamily tetra10Family();

}  // namespace kovran
