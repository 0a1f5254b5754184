// Checks of the numbered data fields and the memory probe.
//   DAFCHK(NAME)   bound check: end marks of every field and scratch field, tables against
//                  the pool entries (error 41), scratch fields still defined (listing)
//   CHKMRS         CHKMEM (pool_growth.h), with one reorganisation (SPREOR 0) between two probes
// Serial code only; nothing is kept.
#pragma once
#include <cstdint>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "datamanagement/pool_growth.h"

namespace kovran {

void DAFCHK(std::string_view name);
void CHKMRS(int64_t n, std::string_view type, bool& fail);

}  // namespace kovran
