// The records of the 20-node hexahedra IHEXA3 (linear, model 6) and IHEXA4 (models 1-5),
// with their interpolation tables and the shape service.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily linearHexa20Family();
ElementFamily hexa20Family();

}  // namespace kovran
