// Placeholder bodies until the increment driver lands: no load step is run and EXIERR
// keeps its value.
#include "Driver/increment_driver.h"

namespace kovran {

void DRIVER() {}
void NORSYS() {}

}  // namespace kovran
