// Least body until its subsystem is built.
// RETTER gives up (no repetition); AUSFAE knows the increment intervals and the block end
// of the full and the current-state output only; BSTEND ends the stabilisation runs.
#include "Driver/increment/increment_end.h"

#include "datamanagement/variable_tables.h"

namespace kovran {

void RETTER(std::string_view, int32_t& iret) {
  vars::logVar("INCITER:WEITER").set(false);
  iret = 1;
}

void LSRETT(int32_t) {}

bool AUSFAE(std::string_view key, int32_t) {
  int32_t n = 0;
  double d = 0.0;
  if (key == "FORT") {
    n = vars::intVar("DATPOST:NINKPO").get();
    d = vars::realVar("DATPOST:FINKPO").get();
  } else if (key == "AKTU") {
    n = vars::intVar("DATPOST:NINKAK").get();
    d = vars::realVar("DATPOST:FINKAK").get();
  } else {
    return false;
  }
  const int32_t inki = vars::intVar("INCITER:INKI").get();
  if (n > 0 && inki % n == 0) return true;
  if (int64_t(d) == 0) return false;
  return inki >= vars::intVar("INCITER:INKE").get() ||
         (vars::intVar("INCITER:IZEITS").get() > 0 &&
          vars::realVar("INCITER:GZEIT").get() >= vars::realVar("INCITER:ZIEZEI").get());
}

void BSTEND(int32_t mode) {
  if (mode != 1) vars::logVar("BESCHNIT:FLGSFC").set(false);
}

}  // namespace kovran
