// Array store: named arrays in DmsArea and the shared store layout of the pools.
#pragma once
#include <cstdint>
#include <string_view>
#include "datamanagement/dms_area.h"

namespace kovran {
// Initialise the array store of DmsArea (called by DMSINI).
void AMINIT(word_t nres, word_t narg);
// Statistics of a store: code 0 DmsArea, 1..4 the pools L, I, R (8-byte values), T;
// -1..-4 also restart that pool's largest-use mark. Returns used, largest, dimension.
void AMSTAT(word_t code, int64_t& used, int64_t& largest, int64_t& dimension);
// Directory listings of every array store, titled with TITLE.
void DIRDMP(std::string_view title);
}  // namespace kovran
