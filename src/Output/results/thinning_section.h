// The thickness section of a result file ("SCALAR ELEMENT DATA", "THINNING [%]") and the
// per-body counts of every derived section head.
//   KRPSKA  B(b) = FACTOR x A(b, 2), b = 1..NAKSET (A = TOPOLO: nodes per body)
//   KRPSUM  B(b) = FACTOR x sum of V(L(p, 2), 2) over the positions p of body b in T
//           (T = TOPOLO: columns 3 and 4 first position and count), 0 for none
//   sectionCounts  the count record of a section head; formatted (I2,100IW), the layout
//           repeated after 101 integers
//   POSDAE  MODE 1 writes the section head (title, NAKSET + 1 counts, name); every mode
//           returns M, the largest points per layer of the groups in use (0: none)
//   DAEBER  the values of VRTMP (NAKEL rows, M columns) position by position, n =
//           ElemI59(k, 2) of element k = TrimI105(p, 2); zeros for 20-node hexahedra;
//           then "THINNING_MIN" and "THINNING_MAX" (from +-1.0E30 in single precision)
//           over the values computed: the zeros of IQUAD1/2 and of ITSHL4's columns
//           after the first are written but not taken
// Values outside the tables (an element or count out of range) write as count 0.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Output/results/result_records.h"

namespace kovran {

// The single-precision 1.0E30 the extremes start from.
inline constexpr double kExtremeStart = double(1.0E30f);

void sectionCounts(ResultRecords& rec, const std::vector<int32_t>& v, int32_t width);
std::vector<int32_t> KRPSKA(int32_t factor);
std::vector<int32_t> KRPSUM(int32_t factor);
int32_t POSDAE(ResultRecords& rec, int32_t mode);
void DAEBER(ResultRecords& rec, int32_t m);

}  // namespace kovran
