// Helpers for blank-padded character data.
//   CHRCPY  copy between a character string and characters held in words
//           (four to a word, in memory order):
//             N = 0: STR := the first L characters of WORDS
//             N < 0: STR(1..min(-N, L)) := the first characters of WORDS, the rest blanks
//             N > 0: WORDS(1..N) := STR padded with blanks to N characters
//   BLKFIL  N blanks into BUF (nothing for N <= 0)
//   LENSTR  length without trailing blanks and control characters (codes <= 32)
//   startsWith, rtrim  the prefix test; the text without trailing blanks and zero bytes
//   textPart  the text up to LENSTR (without trailing blanks and control characters)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

void CHRCPY(int32_t n, char* str, size_t len, void* words);
// STR as a std::string of its current length (N <= 0 overwrites it in place).
inline void CHRCPY(int32_t n, std::string& str, void* words) { CHRCPY(n, str.data(), str.size(), words); }
void BLKFIL(int64_t n, void* buf);
// S cut or padded with blanks to N characters.
inline std::string padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}
int32_t LENSTR(std::string_view str);
// Whether S begins with P.
inline bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// S without trailing blanks and zero bytes.
inline std::string rtrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string(s.substr(0, n));
}
// S up to its LENSTR length.
inline std::string textPart(std::string_view s) { return std::string(s.substr(0, size_t(LENSTR(s)))); }

}  // namespace kovran
