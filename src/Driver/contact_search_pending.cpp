// Least body until its subsystem is built.
#include "Driver/contact_search.h"

namespace kovran {

void NACKRF() {}

}  // namespace kovran
