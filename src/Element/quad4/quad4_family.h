// The records of the quadrilaterals IQUAD2 (axisymmetric) and IQUAD1 (plane strain),
// with the phases of quad4_element.h.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily axisymmetricQuadFamily();
ElementFamily planeStrainQuadFamily();

}  // namespace kovran
