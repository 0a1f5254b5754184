// The record of the four-node shell IQSHL1.
#pragma once

#include "Model/element_family.h"

namespace kovran {

ElementFamily fourNodeShellFamily();

}  // namespace kovran
