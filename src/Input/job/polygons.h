// Polygon file ".t56" (unit IKFUN, optional): named polygons of points with increasing
// abscissa, one set per polygon (FUNNAM, TOPFUN, FieldR172 x, ordinate 1, ordinate 2).
//   RNODT56  the N point lines of one polygon into FieldR172 rows FIRST + 1 ... FIRST + N:
//            x and two ordinates, or x and one ordinate used twice; fewer than two
//            numbers or an abscissa not above the previous one is input error 34, a
//            negative abscissa input error 131
#pragma once

#include <cstdint>

namespace kovran {

void RNODT56(int32_t first, int32_t n);

}  // namespace kovran
