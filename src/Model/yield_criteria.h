// The yield criteria of the material models, one function per criterion: the equivalent
// stress of one stress state. S holds the components 11, 22, 33, 12, 13, 23; FORM is the
// stress state: 3 the full state, 2 plane stress with the transverse shears 13 and 23 (the
// shells), 1 plane stress (11, 22, 12 only). P is a parameter record read from 1 (P[k]
// is parameter k): MHIL48 for Hill48, MBAR89 for Barlat89, MBAN03 for BBC2003.
//   vonMises         sqrt(3/2 s':s') of the full state
//   vonMisesReduced  the same of a reduced state, the components written out (FORM 3:
//                    the full state in that form)
//   hill48, barlat89, bbc2003  the anisotropic criteria in the same forms
// Pure functions; any thread.
#pragma once

#include <cstdint>

namespace kovran {

double vonMises(const double s[6]);
double vonMisesReduced(const double s[6], int32_t form);
double hill48(const double s[6], const double* p, int32_t form);
double barlat89(const double s[6], const double* p, int32_t form);
double bbc2003(const double s[6], const double* p, int32_t form);

}  // namespace kovran
