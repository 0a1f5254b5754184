// Least body until its subsystem is built.
#include "Driver/equations/nodal_forces.h"

namespace kovran {

void NACKRF() {}

}  // namespace kovran
