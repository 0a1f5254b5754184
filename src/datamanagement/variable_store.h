// Variable store: typed named scalars at fixed words of DmsArea.
#pragma once
#include <string_view>
#include "datamanagement/dms_area.h"

namespace kovran {
// Initialise the variable store at the top of DmsArea (called by DMSINI).
void VMINIT(word_t nvar, word_t nblk);
// Variable directory listing titled with TITLE.
void VMLIST(std::string_view title);
// Statistics of variables and blocks: slots, largest count, count in use, fourth word.
void VMVSTA(word_t out[4]);
void VMBSTA(word_t out[4]);
}  // namespace kovran
