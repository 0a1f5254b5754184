// Load set-up of the contact iteration.
//   BESLEI  MODE 1: trimming stabilisation of the load set-up; MODE 2 (after an accepted
//           increment): a trimming increment under automatic time steps chooses the next
//           step DZEIT := MINZEI + (MAXZEI - MINZEI) / 10; other MODEs do nothing
#pragma once

#include <cstdint>

namespace kovran {

void BESLEI(int32_t mode);

}  // namespace kovran
