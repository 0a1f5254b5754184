// Least body until its subsystem is built.
#include "Driver/increment/load_setup.h"

#include "startup/variable_blocks.h"

namespace kovran {

void BESLEI(int32_t mode) {
  constexpr LogVar BESFLA = vars::logVar("BESCHNIT:BESFLA");
  constexpr IntVar IZEITS = vars::intVar("INCITER:IZEITS");
  constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
  constexpr RealVar MINZEI = vars::realVar("INCITER:MINZEI");
  constexpr RealVar MAXZEI = vars::realVar("INCITER:MAXZEI");
  if (mode == 2 && BESFLA.get() && IZEITS.get() != 0)
    DZEIT = MINZEI.get() + (MAXZEI.get() - MINZEI.get()) / 10.0;
}

}  // namespace kovran
