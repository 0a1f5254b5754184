// Face-node transformation of the ITSHL1 element matrices.
#include "Element/shell3/shell3_transform.h"

#include <algorithm>
#include <array>

#include "Element/shell3/shell3_layout.h"

namespace kovran {

using namespace kovran::shell3;

namespace {

// An intermediate position: a face-node coordinate (u, d, first or second face) or an
// extra value (x).
struct Side {
  int32_t u = 0, d = 0, x = 0;
  bool second = false;
};

constexpr Side side(int32_t i) {
  Side s;
  if (i > 18) {
    s.x = i;
    return s;
  }
  const int32_t f = i > 9 ? i - 9 : i;
  s.u = midUnknown((f - 1) / 3 + 1, (f - 1) % 3 + 1);
  s.d = directorUnknown((f - 1) / 3 + 1, (f - 1) % 3 + 1);
  s.second = i > 9;
  return s;
}

// Intermediate position of face-node position I.
constexpr int32_t intermediate(int32_t I) {
  if (I > 12) return I - 3;
  return I % 4 == 0 ? 18 + I / 4 : I - (I - 1) / 4;
}

constexpr auto kSides = [] {
  std::array<Side, 22> s{};
  for (int32_t i = 1; i <= 21; ++i) s[size_t(i)] = side(i);
  return s;
}();

// Elements per pass: the reciprocal thicknesses of a chunk are formed once.
constexpr int32_t kChunk = 64;

// OUT[e] = 0.5 A[e] -+ r[e] B[e] over M elements.
inline void combine(double* out, const double* a, const double* b, const double* r, bool second, int32_t m) {
  if (second) {
#pragma omp simd
    for (int32_t e = 0; e < m; ++e) out[e] = 0.5 * a[e] + r[e] * b[e];
  } else {
#pragma omp simd
    for (int32_t e = 0; e < m; ++e) out[e] = 0.5 * a[e] - r[e] * b[e];
  }
}

}  // namespace

void ATRAUS(double* mat, int32_t ld, int32_t n, int32_t nel, double* work, const double* thick) {
  if (nel < 1 || n < kUnknowns) return;
  for (int32_t e0 = 0; e0 < nel; e0 += kChunk) {
    const int32_t m = std::min(kChunk, nel - e0);
    double r[kChunk];
    for (int32_t e = 0; e < m; ++e) r[e] = 1.0 / thick[e0 + e];
    auto K = [&](int32_t i, int32_t j) { return mat + e0 + int64_t(ld) * (full(i, j, n) - 1); };
    auto W = [&](int32_t i, int32_t j) { return work + e0 + int64_t(ld) * (full(i, j, n) - 1); };
    // Rows: W(i, j) = R_i(j) for every column j of K.
    for (int32_t j = 1; j <= kUnknowns; ++j)
      for (int32_t i = 1; i <= kUnknowns; ++i) {
        const Side& s = kSides[size_t(i)];
        if (s.x)
          std::copy_n(K(s.x, j), m, W(i, j));
        else
          combine(W(i, j), K(s.u, j), K(s.d, j), r, s.second, m);
      }
    // Columns, into the face-node positions.
    for (int32_t I = 1; I <= kUnknowns; ++I) {
      const int32_t i = intermediate(I);
      for (int32_t J = 1; J <= kUnknowns; ++J) {
        const Side& s = kSides[size_t(intermediate(J))];
        if (s.x)
          std::copy_n(W(i, s.x), m, K(I, J));
        else
          combine(K(I, J), W(i, s.u), W(i, s.d), r, s.second, m);
      }
    }
  }
}

void ATRASY(double* mat, int32_t ld, int32_t nel, double* work, const double* thick) {
  if (nel < 1) return;
  for (int32_t e0 = 0; e0 < nel; e0 += kChunk) {
    const int32_t m = std::min(kChunk, nel - e0);
    double r[kChunk], ru[kChunk], rd[kChunk];
    for (int32_t e = 0; e < m; ++e) r[e] = 1.0 / thick[e0 + e];
    auto K = [&](int32_t i, int32_t j) { return mat + e0 + int64_t(ld) * (packed(i, j) - 1); };
    auto W = [&](int32_t i, int32_t j) { return work + e0 + int64_t(ld) * (packed(i, j) - 1); };
    // Each entry (i <= j) of the intermediate order: the row combination first.
    for (int32_t j = 1; j <= kUnknowns; ++j) {
      const Side& b = kSides[size_t(j)];
      for (int32_t i = 1; i <= j; ++i) {
        const Side& a = kSides[size_t(i)];
        if (a.x) {
          std::copy_n(K(a.x, b.x), m, W(i, j));
        } else if (b.x) {
          combine(W(i, j), K(a.u, b.x), K(a.d, b.x), r, a.second, m);
        } else {
          combine(ru, K(a.u, b.u), K(a.d, b.u), r, a.second, m);
          combine(rd, K(a.u, b.d), K(a.d, b.d), r, a.second, m);
          combine(W(i, j), ru, rd, r, b.second, m);
        }
      }
    }
    for (int32_t J = 1; J <= kUnknowns; ++J)
      for (int32_t I = 1; I <= J; ++I) std::copy_n(W(intermediate(I), intermediate(J)), m, K(I, J));
  }
}

}  // namespace kovran
