// Placeholder body until the field sizing lands (INTSTA: equations/stabilisation_setup.cpp).
#include "Driver/equation_setup.h"

namespace kovran {

void FLDGR() {}

}  // namespace kovran
