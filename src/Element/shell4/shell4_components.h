// Component orders of the four-node shell's material update (1-based column numbers).
//   symmetric 4-vectors   11, 22, 33, 12 (stress, back stress, C, flow direction)
//   F, R, V (5 values)    11, 22, 33, 12, 21 (F = inverse plastic deformation gradient)
//   M = T Q of model 2    11, 21, 12, 22, 33
//   4x4 per point         (r, c) in column r + 4(c - 1); the 4x8 systems go on with 17..32
//   5x5 per point         J(r, c) in column 5(c - 1) + r, right-hand side r in 25 + r
// Tangents link the stress to the Green-Lagrange strain with engineering shear (2 E12).
// Point records: model 1 stress 1-4, F 5-9, eps_p 10; model 2 relative stress 1-4, F 5-9,
// eps_p 10, back stress 11-14.
#pragma once
#include <cstdint>

namespace kovran::shell4 {

enum Sym4 : int32_t { k11 = 1, k22 = 2, k33 = 3, k12 = 4 };
enum Gen5 : int32_t { f11 = 1, f22 = 2, f33 = 3, f12 = 4, f21 = 5 };
enum Prod5 : int32_t { m11 = 1, m21 = 2, m12 = 3, m22 = 4, m33 = 5 };

constexpr int32_t mat4(int32_t r, int32_t c) { return r + 4 * (c - 1); }
constexpr int32_t jac5(int32_t r, int32_t c) { return 5 * (c - 1) + r; }
constexpr int32_t rhs5(int32_t r) { return 25 + r; }

inline constexpr int32_t kRecS = 1, kRecF = 5, kRecEps = 10, kRecAlpha = 11;
inline constexpr int32_t kModel1Columns = 10, kModel2Columns = 14;

// Column C (1-based) of a block array of leading dimension LD.
inline double* col(double* a, int64_t ld, int32_t c) { return a + ld * (c - 1); }
inline const double* col(const double* a, int64_t ld, int32_t c) { return a + ld * (c - 1); }

}  // namespace kovran::shell4
