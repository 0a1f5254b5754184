// Integration points through the sheet thickness: the Gauss-Legendre rules of 1 to 10
// points (the layers of shell results, ZKOOR) and Simpson's rule.
//   GAUINT  Gauss points Z and weights W (fractions of T, summing to 1) across a sheet
//           of thickness T, 1..10 points; NLAGE outside 1..10: warning 7 and MAXLAG,
//           still outside: error 1 "NLAGE=" (stops)
//   SIMINT  N equally spaced points and Simpson weights (1, 4, 2, ..., 4, 1)/(3(N-1));
//           N even or below 3: error 1 "NLAGE=" (stops)
//   checkLayerCount  the layer-count check of GAUINT with another fallback
// The rules are constant tables; GAUINT and SIMINT only read them (any thread).
#pragma once

#include <array>
#include <cstdint>

namespace kovran {

constexpr int kMaxGaussPoints = 10;

// The n-point Gauss-Legendre rule on [-1, 1], ascending abscissae, weights summing to 2.
struct GaussRule {
  int n = 0;
  std::array<double, kMaxGaussPoints> x{}, w{};
};
const GaussRule& gaussRule(int n);  // n in 1..10

void GAUINT(int32_t& nlage, double t, double* z, double* w);
void SIMINT(int32_t n, double t, double* z, double* w);

// NLAGE in 1..10 stays; otherwise warning 7 under ROUTINE and FALLBACK, which outside
// 1..10 is error 1 "NLAGE=" (stops).
void checkLayerCount(int32_t& nlage, int32_t fallback, const char* routine);

}  // namespace kovran
