// The result stream: one output file in text, binary, compressed text or compressed
// binary form (MODE 1, 2, -1, -2: bit 0 set = text, negative = gzip members).
//   STROPN  open on PATH(1:LEN): LEN := 0 when the file cannot be created, -1 when a
//           stream is open already (that stream stays open and intact); a compressor
//           that cannot start falls back to the plain form, the name ending "asc"/"bin"
//   STRREA  |N| reals, STRINT |N| integers, STRTXT |LEN| characters; N <= 0 (LEN < 0)
//           continues the line in the text forms
//   STRCLS  close: UNIT := -1 when no stream was open, -2 when a write of the stream
//           failed (resultStreamFailure tells file and reason); left as it is otherwise.
//           A compressed stream goes to the result writer, which compresses and writes
//           it while the caller goes on: its write failures come with the next STRWAI
//   STRWAI  waits until the writer has written and closed every compressed stream
//           closed before (TEAM: the calling thread's OpenMP team helps compress);
//           UNIT := -2 when a write of one of them failed (resultStreamFailure tells
//           the first), left as it is otherwise
//   STRFLS  internal: hands N pending bytes to the writer's blocks
// Text: reals " 0.0" or %14.6e / %15.6e (16 values: " 1.0", " 0.0", %16.8e / %17.8e),
// integers %d / " %d", then a line feed or, to continue, one blank. Binary: doubles and
// 4-byte integers little-endian; strings as a length word and the text padded to 4.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kovran {

void STROPN(int32_t mode, int32_t level, int32_t& len, std::span<char> path);
void STRREA(const double* values, int32_t n);
void STRINT(const int32_t* values, int32_t n);
void STRTXT(int32_t len, const char* text);
void STRCLS(int32_t& unit);
void STRFLS(int32_t n);
void STRWAI(int32_t& unit, bool team = true);

// Compressed streams closed and not yet written whole, or a failed one not yet reported.
bool resultFilesInFlight();

bool resultStreamOpen();

struct ResultStreamFailure {
  std::string file, reason;
};
const ResultStreamFailure& resultStreamFailure();

}  // namespace kovran
