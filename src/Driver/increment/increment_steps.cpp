// Placeholders until the increment end lands: the tool-load step advances the process
// time and the end asks for the next increment
// until the block's last one.
#include "Driver/increment/increment_steps.h"

#include "startup/variable_blocks.h"

namespace kovran {

namespace {
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr RealVar GZEIT = vars::realVar("INCITER:GZEIT");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
}  // namespace

void CPS04(int32_t& inki, int32_t& inkcod) { inkcod = inki >= INKE.get() ? -6 : 0; }

void WKLAST(bool accepted) {
  if (!accepted) return;
  GZEIT = GZEIT.get() + DZEIT.get();
}

}  // namespace kovran
