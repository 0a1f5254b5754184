// CRC-32 of RFC 1952 (reflected polynomial 0xEDB88320), used by the gzip writer and
// reader. crc32Update takes and returns the finished value, so crc32Update(0, ...)
// starts a new sum and pieces may be chained.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovran {

uint32_t crc32Update(uint32_t crc, const void* data, size_t n);

}  // namespace kovran
