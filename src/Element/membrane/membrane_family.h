// The record of the triangular membrane ITRIA1.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily membraneFamily();

}  // namespace kovran
