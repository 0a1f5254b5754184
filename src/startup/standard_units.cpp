// Placeholder bodies until the standard units land.
#include "startup/standard_units.h"

namespace kovran {
void UNTEND() {}
}  // namespace kovran
