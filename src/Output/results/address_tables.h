// Address tables of the element state variables and the node data.
//   AKTABR  MODE 1 rebuilds them from the current element groups
#pragma once

#include <cstdint>

namespace kovran {

void AKTABR(int32_t mode);

}  // namespace kovran
