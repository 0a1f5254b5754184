// Least body until its subsystem is built: increment intervals and the block end only.
#include "Driver/increment/output_due.h"

#include "startup/variable_blocks.h"

namespace kovran {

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

}  // namespace kovran
