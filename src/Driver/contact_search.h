// Contact search called by the INPUT phase.
//   KONSOR  contact search grid (regions per direction, patch lists per region);
//           called when tools were read again
//   NACKRF  takes the contributions that do not come from the element loop (damping,
//           stabilisation springs) out of the recovery forces DofR41 again
#pragma once

namespace kovran {

void KONSOR();
void NACKRF();

}  // namespace kovran
