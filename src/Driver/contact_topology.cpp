// Placeholder bodies until the tools and contact geometry land.
#include "Driver/contact_topology.h"

namespace kovran {

void NUKGE2() {}
void NUKGEA() {}

}  // namespace kovran
