// DEVEXP  exp(A) of the symmetric trace-free tensor A (11 22 33 12 13 23, tensor shears)
//         for the points IA..IE (1-based rows) of a block, in closed form: lambda1 (the
//         eigenvalue of largest magnitude) by ten Newton steps on the characteristic
//         cubic, the two others in closed form, exp(A) = e3 I + F P1 + G Q; a six-term
//         series replaces (e2 - e3)/(lambda2 - lambda3) when |lambda2 - lambda3| <= 1e-6.
//         A range with an eigenvalue above 500 (or not a finite number) is refused as a
//         whole: warning 4 "DEVEXP" for the element of row IA (IEL1 + LIST(IA) - 1) and
//         FLAG true. A tensor with A:A <= RECHGN takes the series I + A + A.A/2.
//         Arguments 8-12 are the caller's work columns; rows outside IA..IE untouched.
#pragma once

#include <cstdint>

#include "Element/common/element_warnings.h"

namespace kovran {

void DEVEXP(int32_t nv, int32_t ia, int32_t ie, int32_t iel1, const int32_t* list, const double* a, double* expa,
            double* prod, double* diff, double* proj, double* f, double* g, Logical& flag);

}  // namespace kovran
