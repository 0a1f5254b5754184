// Nominal dimensions of the data fields before a rezoning step.
//   DIMANP  every field that must exist against the size its counts give it (scratch
//           fields 7 to 10 hold the nominal sizes of the four families meanwhile)
//   CHKDIM  fields 1..COUNT of one family against nominal sizes: error 159 for the
//           first that differs (after the phase dump)
// Serial code only; nothing is kept.
#pragma once
#include <cstdint>
#include <string_view>

namespace kovran {

void DIMANP();
// W: nominal rows of fields 1..COUNT, then (with columns) their nominal columns; a row
// count of 0 skips the field. ZTAB, STAB: DmsArea words of the rows / columns tables
// (STAB 0 for none).
void CHKDIM(const int32_t* w, int32_t count, int64_t ztab, int64_t stab, std::string_view type);

}  // namespace kovran
