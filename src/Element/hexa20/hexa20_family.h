// The records of the 20-node hexahedra IHEXA3 (linear) and IHEXA4; their phases and
// result services are not in this build, their interpolation tables are.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily linearHexa20Family();
ElementFamily hexa20Family();

}  // namespace kovran
