// The checked build (-DKOVRAN_CHECKED=ON): bounds checks of the views over internal
// arrays, as a debug tier. The checks that guard outside input (data-base words, pool
// and field bounds) stay on in every build.
#pragma once
#include <cstdint>
#include <string_view>

namespace kovran {

#if defined(KOVRAN_CHECKED) && KOVRAN_CHECKED
inline constexpr bool kCheckedBuild = true;
#else
inline constexpr bool kCheckedBuild = false;
#endif

// Index I of the view WHAT outside 1..N: the message line, then the error stop.
[[noreturn]] void viewOutOfRange(std::string_view what, int64_t i, int64_t n);

// I within 1..N, checked in the checked build only.
inline void checkIndex(std::string_view what, int64_t i, int64_t n) {
  if constexpr (kCheckedBuild)
    if (i < 1 || i > n) viewOutOfRange(what, i, n);
}

}  // namespace kovran
