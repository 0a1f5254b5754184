// Address tables of the element state records and node data.
//   AKTABR(MODE)  rebuilds the tables of integer fields 57, 54, 58 and 59 from the
//                 element-block table; MODE 4 marks them outdated and rebuilds only the
//                 state-record starts TrimI57 at once, the others at the next call
#pragma once

#include <cstdint>

namespace kovran {

void AKTABR(int32_t mode);

}  // namespace kovran
