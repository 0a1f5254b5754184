// Total-Lagrangian kernels of the nonlinear eight-node element at one integration point.
//
//   VBETAL  6 x 24 strain-displacement matrix of the Green-Lagrange strain, F = I + H:
//           H from the total displacements (HGIVEN false) or as given (true)
//   VGREEN  exact Green-Lagrange strain increment E(U) - E(U - DU) through the mid-increment
//           gradient M = H - DH/2 (engineering shears), with H and DH
//   VRH1MK  RE  = B^T (WG DETJ SIG) for the first point; scales SIG in place
//   VRHSMK  RE += B^T (WG DETJ SIG) for the later points; scales SIG in place
//
// Strain order 11, 22, 33, 12, 13, 23; B(e, dof, row) in column dof + 24(row - 1);
// gradients row by row, H(p, q) = du_p/dX_q in column 3(p-1) + q. Rows 1..NEL only.
// No state, no failure path. The loops over nodes and elements run in a static parallel
// loop of their own for blocks of 16 elements or more outside another region.
#pragma once
#include <cstdint>

namespace kovran {

void VBETAL(const double* U, int32_t NV, int32_t NEL, bool HGIVEN, const double* DN, double* BL,
            double* H);
void VGREEN(const double* DU, const double* U, int32_t NV, int32_t NEL, const double* DN,
            double* DE, double* H, double* DH);
void VRH1MK(double* RE, int32_t NV, int32_t MXELFR, int32_t NEL, double WG, const double* DETJ,
            const double* B, double* SIG);
void VRHSMK(double* RE, int32_t NV, int32_t MXELFR, int32_t NEL, double WG, const double* DETJ,
            const double* B, double* SIG);

}  // namespace kovran
