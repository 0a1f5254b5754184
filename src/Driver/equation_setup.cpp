// Placeholder bodies until the equation set-up lands.
#include "Driver/equation_setup.h"

namespace kovran {

void INTSTA() {}
void FLDGR() {}

}  // namespace kovran
