// The element blocks (element groups) of the mesh: rows of GRPINF and TYPINF (ELEMTYP),
// NAKBLK of them in use.
#pragma once

#include <cstdint>

namespace kovran {

constexpr int32_t kMaxElementBlocks = 100;

}  // namespace kovran
