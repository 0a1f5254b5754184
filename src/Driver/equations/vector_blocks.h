// Element blocks and vector blocks of the assembly.
//   VEKBLR  rebuilds the element-block tables and the split of the element blocks into
//           vector blocks (M1, M2; the equation-solver card passes -1, -1)
// Failures raise AbortFlag (after-call check by the caller).
#pragma once

#include <cstdint>

namespace kovran {

void VEKBLR(int32_t m1, int32_t m2);

}  // namespace kovran
