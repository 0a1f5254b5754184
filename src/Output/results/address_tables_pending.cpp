// Least body until its subsystem is built.
#include "Output/results/address_tables.h"

namespace kovran {

void AKTABR(int32_t) {}

}  // namespace kovran
