// Helpers for blank-padded character data.
#include "datamanagement/text_helpers.h"

#include <cstring>

namespace kovran {

void CHRCPY(int32_t n, char* str, size_t len, void* words) {
  char* w = static_cast<char*>(words);
  if (n == 0) {
    std::memmove(str, w, len);
  } else if (n < 0) {
    size_t m = (size_t)(-(int64_t)n);
    size_t k = m < len ? m : len;
    std::memmove(str, w, k);
    if (k < len) std::memset(str + k, ' ', len - k);
  } else {
    size_t k = (size_t)n < len ? (size_t)n : len;
    std::memmove(w, str, k);
    if (k < (size_t)n) std::memset(w + k, ' ', (size_t)n - k);
  }
}

void BLKFIL(int64_t n, void* buf) {
  if (n > 0) std::memset(buf, ' ', (size_t)n);
}

int32_t LENSTR(std::string_view str) {
  size_t n = str.size();
  while (n > 0 && (unsigned char)str[n - 1] <= 32) --n;
  return (int32_t)n;
}

}  // namespace kovran
