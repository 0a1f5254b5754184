// Checks of the numbered data fields and the memory probe.
//   DAFCHK(NAME)   bound check: end marks of every field and scratch field, tables against
//                  the pool entries (error 41), scratch fields still defined (listing)
//   CHKMEM         can N elements of TYPE ("L", "I", "R") be had from the heap now?
//   CHKMRS         the same, with one reorganisation (SPREOR 0) between two probes
//   DIMANP/CHKDIM  fields against their nominal sizes (error 159 for the first that differs)
// Serial code only; nothing is kept.
#pragma once
#include <cstdint>
#include <string_view>

#include "Dafeld/data_fields.h"

namespace kovran {

void DAFCHK(std::string_view name);
void CHKMEM(int64_t n, std::string_view type, bool& fail);
void CHKMRS(int64_t n, std::string_view type, bool& fail);
// W: nominal rows of fields 1..COUNT, then (with columns) their nominal columns; a row
// count of 0 skips the field. ZTAB, STAB: DmsArea words of the rows / columns tables
// (STAB 0 for none).
// Every field that must exist against the size its counts give it, before a rezoning step.
void DIMANP();
void CHKDIM(const int32_t* w, int32_t count, int64_t ztab, int64_t stab, std::string_view type);

}  // namespace kovran
