// CRC-32 of RFC 1952 (reflected polynomial 0xEDB88320), used by the gzip writer and
// reader and by the checked records of the record I/O (restart points).
// crc32Update takes and returns the finished value, so crc32Update(0, ...) starts a
// new sum and pieces may be chained. A message followed by its own sum, low byte
// first, sums to kCrc32Residue.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovran {

uint32_t crc32Update(uint32_t crc, const void* data, size_t n);

inline constexpr uint32_t kCrc32Residue = 0x2144DF1Cu;

}  // namespace kovran
