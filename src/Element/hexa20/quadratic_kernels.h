// Kernels lent to the ten-node tetrahedron and the twenty-node hexahedron, one Gauss
// point of a block of elements (element index innermost, leading dimension NV).
//   T10KIN  Green-Lagrange strain increment E(U) - E(U - DU) of the ten-node
//           tetrahedron (engineering shears, order XX YY ZZ XY XZ YZ) and the two
//           displacement gradients H, DH (entry (p,q) in column 3(p-1)+q)
//   ELMT4NEPS  the same for the four-node tetrahedron (DN: column j + 4(a-1))
//   C20EPS  the same for the twenty-node hexahedron, without the gradients
//   ELMT10RHSADD   RE += WG*DETJ*B^T*SIG (30 dofs, B column 6(k-1)+c); IGP 1 overwrites
//   ELMT4NRES      RE = VOL*B^T*SIG for the four-node tetrahedron (12 dofs, B column
//                  6(k-1)+c), overwrites
//   ELMC20NRHSADD  the same for 60 dofs (B column 60(c-1)+k), always adds
// Both force kernels leave SIG weighted by WG*DETJ. DU, U, DN: column j + n(a-1) holds
// component a of node j. The force loop runs in a static parallel region over the dofs
// (on the calling thread inside another region, also one of a single thread, and for
// blocks too small to pay for a team); no state, no failure path.
#pragma once

#include <cstdint>

namespace kovran {

void T10KIN(const double* du, const double* u, int32_t nv, int32_t nel, const double* dn, double* de,
            double* h, double* dh);
void ELMT4NEPS(const double* du, const double* u, int32_t nv, int32_t nel, const double* dn, double* de, double* h,
               double* dh);
void C20EPS(const double* du, const double* u, int32_t nv, int32_t nel, const double* dn, double* de);
void ELMT10RHSADD(double* re, int32_t nv, const void* unused3, int32_t nel, double wg, int32_t igp,
                  const double* detj, const double* b, double* sig);
void ELMT4NRES(double* re, int32_t nv, int32_t nel, const double* vol, const double* b, double* sig);
void ELMC20NRHSADD(double* re, int32_t nv, int32_t nel, const void* unused4, double wg, const double* detj,
                   const double* b, double* sig);

}  // namespace kovran
