// BGAUS6, VSOLV5: Gauss-Jordan elimination of the order-5 system of every point.
#include "Element/common/order5_solver.h"

namespace kovran {

void BGAUS6(int32_t nv, int32_t ifirst, int32_t ilast, double* ab) { order5::eliminate5<6>(nv, ifirst, ilast, ab); }

void VSOLV5(int32_t n, int32_t i1, int32_t i2, double* t) { order5::eliminate5<5>(n, i1, i2, t); }

}  // namespace kovran
