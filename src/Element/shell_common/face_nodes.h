// The face-node pairs of a shell with fibres: node n on face 1 and node n + NC on face 2
// carry corner n of the mid-surface (their mean) and its fibre (their difference over the
// element's thickness t).
//   splitPair      r = (P_high + P_low) 0.5 and d = (P_high - P_low) (1/t), 1/t given
//   pairForces     its transpose: forces F on r and G on d to the two face nodes,
//                  0.5 F - G/t on face 1 and 0.5 F + G/t on face 2
// Pure arithmetic on one corner; callers form 1/t once per element.
#pragma once

namespace kovran {

inline void splitPair(const double low[3], const double high[3], double invT, double r[3], double d[3]) {
  for (int c = 0; c < 3; ++c) {
    r[c] = (high[c] + low[c]) * 0.5;
    d[c] = (high[c] - low[c]) * invT;
  }
}

inline void pairForces(const double f[3], const double g[3], double invT, double low[3], double high[3]) {
  for (int c = 0; c < 3; ++c) {
    const double a = 0.5 * f[c], b = invT * g[c];
    low[c] = a - b;
    high[c] = a + b;
  }
}

}  // namespace kovran
