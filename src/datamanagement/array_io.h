// One array as one unformatted sequential record.
//   RARRIO  MODE 1 writes A(1..N) (8-byte reals) on UNIT, MODE 2 reads one record
//           into it; any other MODE does nothing
//   IARRIO  the same with 32-bit integers
// An I/O error is general error 81 (write) or 82 (read) for NAME, with UNIT (I3) and
// N (I13) as its text; the run stops. An end of file while reading returns quietly,
// A keeping what it held. A record shorter than N values is an error.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

void RARRIO(std::string_view name, int32_t mode, int32_t unit, double* a, int64_t n);
void IARRIO(std::string_view name, int32_t mode, int32_t unit, int32_t* a, int64_t n);

}  // namespace kovran
