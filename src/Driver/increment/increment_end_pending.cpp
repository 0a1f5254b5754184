// Least body until its subsystem is built.
// RETTER gives up (no repetition); BSTEND ends the stabilisation runs.
#include "Driver/increment/increment_end.h"

#include "datamanagement/variable_tables.h"

namespace kovran {

void RETTER(std::string_view, int32_t& iret) {
  vars::logVar("INCITER:WEITER").set(false);
  iret = 1;
}

void LSRETT(int32_t) {}

bool AUSFAE(std::string_view, int32_t) { return false; }

void BSTEND(int32_t mode) {
  if (mode != 1) vars::logVar("BESCHNIT:FLGSFC").set(false);
}

}  // namespace kovran
