// Bit-for-bit equality of two arrays of reals (NaN equal to the same NaN, -0 apart from +0).
#pragma once

#include <cstring>
#include <vector>

namespace kovran::test {

inline bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // memcmp never sees the null data() of an empty vector.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace kovran::test
