// Integration points of the face-node triangles in the plane: area coordinates and
// weights of the rules of 1, 3 and 4 points (the fourth, the centroid, weighs ETAD2, the
// others (1 - ETAD2)/3). Through the thickness: ThicknessPoints (shell_common), placed per
// element by its own thickness.
#pragma once

#include <cstdint>

namespace kovran::shell3 {

inline constexpr double kC23 = 2.0 / 3.0, kC16 = 1.0 / 6.0, kC13 = 1.0 / 3.0;

constexpr bool inPlaneRule(int32_t ngaus) { return ngaus == 1 || ngaus == 3 || ngaus == 4; }

// (N1, N2, N3) of point P of rule NGAUS: 2/3 at corner P for points 1-3 of rules 3 and 4,
// the centroid otherwise.
inline void shapeValues(int32_t ngaus, int32_t p, double n[3]) {
  n[0] = n[1] = n[2] = kC13;
  if (ngaus == 1 || p < 1 || p > 3) return;
  n[0] = n[1] = n[2] = kC16;
  n[p - 1] = kC23;
}

inline double inPlaneWeight(int32_t ngaus, int32_t p, double etad2) {
  if (ngaus == 1) return 1.0;
  if (ngaus == 3) return kC13;
  return p == 4 ? etad2 : (1.0 - etad2) / 3.0;
}

}  // namespace kovran::shell3
