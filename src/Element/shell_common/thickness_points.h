// Integration points through the thickness of a shell block.
//   ThicknessPoints  the unit rule of a block, set up once (GAUINT or SIMINT for the
//                    weights and the count checks); z(k, t) places point k across an
//                    element of thickness t with the arithmetic of GAUINT or SIMINT for
//                    that thickness, so a block of one thickness keeps the rule's bits
//   layerRuleFault   the count a rule cannot give (Gauss 1..10, Simpson odd 3..21): the
//                    count, else 0; checked at group set-up, never inside the loops
// Weights sum to 1 (fractions of the thickness). No state; any thread.
#pragma once

#include <cstdint>

namespace kovran {

constexpr int32_t kMaxShellLayers = 21;

struct ThicknessPoints {
  int32_t n = 0;
  bool simpson = false;
  double unit[kMaxShellLayers] = {};  // Gauss abscissae on [-1, 1]
  double w[kMaxShellLayers] = {};
  // Thickness coordinate of point k (1-based) for thickness t.
  double z(int32_t k, double t) const {
    if (simpson) return double(k - 1) * (t / double(n - 1)) - t / 2.0;
    return n == 1 ? 0.0 : unit[k - 1] * t / 2.0;
  }
};

// NLAGE points, Simpson's rule when SIMPSON (the group record's entry 16 not 0).
ThicknessPoints thicknessPoints(int32_t nlage, bool simpson);

int32_t layerRuleFault(int32_t nlage, bool simpson);

}  // namespace kovran
