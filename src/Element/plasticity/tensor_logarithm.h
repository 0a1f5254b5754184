// HPTWRT  ln C of the symmetric tensor C (order 11 22 33 12 13 23, tensor shears) at the
//         points 1..N of a block, in closed form from the principal values (the isolated
//         one, lambda1, by ten Newton steps on the deviatoric cubic) and eigenprojections:
//           ln C = ln(lambda3) I + DL13 * TP1 + DL23 * TQ2
//         A spherical point (|det s|, s:s <= RECHGN) takes ln of its own diagonal and
//         leaves TP1, DL13, DL23 alone. Principal values below 1e-8 are clamped for the
//         logarithm only. No failure path; no state.
#pragma once

#include <cstdint>

namespace kovran {

void HPTWRT(int32_t nv, int32_t n, const double* ct, double* tln, double* tq2, double* tp1, double* dl13,
            double* dl23);

}  // namespace kovran
