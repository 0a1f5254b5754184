// The Hill map Y = P(S) of the kinematic-hardening laws (models 1 and 2) from their
// parameter record (M[k] is entry k of MST14 / MZSTE): the rows 11, 22 and 12 of the
// normal block with the 12 couplings, 33 = -(11 + 22), the shears 13 and 23. Tensors
// 11 22 33 12 13 23 with tensor shears.
#pragma once

namespace kovran {

inline void kinematicHillMap(const double* M, const double S[6], double Y[6]) {
  Y[0] = M[1] * S[0] + M[2] * S[1] + M[3] * S[2] + 2.0 * M[13] * S[3];
  Y[1] = M[2] * S[0] + M[4] * S[1] + M[5] * S[2] + 2.0 * M[14] * S[3];
  Y[2] = -(Y[0] + Y[1]);
  Y[3] = M[13] * S[0] + M[14] * S[1] + M[15] * S[2] + 2.0 * M[7] * S[3];
  Y[4] = 2.0 * M[8] * S[4];
  Y[5] = 2.0 * M[9] * S[5];
}

}  // namespace kovran
