// Least body until its subsystem is built.
#include "Driver/equations/vector_blocks.h"

namespace kovran {

void VEKBLR(int32_t, int32_t) {}

}  // namespace kovran
