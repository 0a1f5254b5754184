// Contact search called by the INPUT phase.
//   KONSOR  contact search grid (regions per direction, patch lists per region);
//           called when tools were read again
#pragma once

namespace kovran {

void KONSOR();

}  // namespace kovran
