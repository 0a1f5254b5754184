// The records of the quadrilaterals IQUAD2 (axisymmetric) and IQUAD1 (plane strain);
// their phases are not in this build.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily axisymmetricQuadFamily();
ElementFamily planeStrainQuadFamily();

}  // namespace kovran
