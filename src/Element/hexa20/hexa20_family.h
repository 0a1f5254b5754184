// The records of the 20-node hexahedra IHEXA3 (linear) and IHEXA4: IHEXA3's phases, the
// initialisation of both, their interpolation tables and the shape service are built; the
// stiffness and residual of IHEXA4 are not in this build (its groups stop at set-up,
// error 41).
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily linearHexa20Family();
ElementFamily hexa20Family();

}  // namespace kovran
