// The records of the tetrahedra ITETA1 (linear), ITETA2 (four nodes) and ITETA3 (ten
// nodes), each with models 1-5 but ITETA1 (model 6).
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily linearTetraFamily();
ElementFamily tetra4Family();
ElementFamily tetra10Family();

}  // namespace kovran
