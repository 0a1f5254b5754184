// Placeholders until the increment routines land: no look-ahead pass, no iteration.
#include "Driver/increment/increment_steps.h"

namespace kovran {

void CPS01(int32_t&, int32_t& inkcod) {
  if (inkcod > 0) inkcod = 0;
}

void CPS02(int32_t*, int32_t, int32_t&) {}

}  // namespace kovran
