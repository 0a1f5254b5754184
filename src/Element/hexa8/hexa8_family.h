// The records of the eight-node hexahedra: IHEXA1 (finite strain, isotropic plasticity)
// and IHEXA2 (linear).
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily hexa8NonlinearFamily();
ElementFamily hexa8LinearFamily();

}  // namespace kovran
