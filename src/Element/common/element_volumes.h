// Element volumes of the initialisation routines.
//   VOLHX8  volume of an eight-node hexahedron: det J of the trilinear map summed over
//           the 2x2x2 Gauss points (exact); negative for faces given in the other order
//   VOLPR6  volume of a six-node prism as the collapsed hexahedron (1,2,3,1,4,5,6,4)
//   Q4INIH  |det J| at the 2x2 Gauss points and the volume of a block of four-node
//           quadrilaterals: axisymmetric (ITYP 2, 2*pi*sum r*detJ) or plane (T*sum detJ)
// No state, no failure path.
#pragma once

#include <cstdint>

namespace kovran {

void VOLHX8(const double* x, const double* y, const double* z, double& vol);
void VOLPR6(const double* x, const double* y, const double* z, double& vol);
// XE(NV, 8): columns 1-4 first coordinate (radius), 5-8 second coordinate of nodes 1-4;
// DETJ(NV, 4). Arguments 6 and 8 of the calling sequence carry nothing.
void Q4INIH(const double* t, int32_t nel, double* vol, const double* xe, int32_t nv, const void* unused6,
            double* detj, const void* unused8, int32_t ityp);

}  // namespace kovran
