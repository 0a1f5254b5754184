// The list of element families: every element type's record (Model/element_family.h),
// in the order of the types.
//   standardElementFamilies()  the records, built anew
//   installStandardElementFamilies()  installs them (start-up; serial code only)
// A new family is its folder under Element/ and its line in the list.
#pragma once

#include <vector>

#include "Model/element_family.h"

namespace kovran {

std::vector<ElementFamily> standardElementFamilies();
void installStandardElementFamilies();

}  // namespace kovran
