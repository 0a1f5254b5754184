// Kernels of the general-position triangle's shell set-up, on the three nodes of every
// element of a vector block. Block arrays have NBLK rows (element index innermost, first
// index of a multi-index fastest); only rows 1..NEL are touched. k, j = 1..3 nodes,
// comp = 1..3 global components, a = comp + 3 (k - 1), alpha = 1, 2 local directions.
//   LOKAL3  X (3, 3) reference points -> G (2, 3) shape-function gradients in the local
//           frame (e1 = DIR projected into the plane), A the area; EA, EB (3) work.
//           Returns the number (1-based) of the first element nearly perpendicular to
//           DIR, 1e-6 |DIR|^2 A > (DIR.a)^2 + (DIR.b)^2, and stops there; else 0
//   KERN31  the bending kernel K (3, 3, 3) and the transverse-shear kernel S (2, 3, 3) of
//           the reference triangle, each element's thickness T (1); Q (2, 3), L2 (3) work
//           (L2: the squared length of the edge opposite each node)
//   KRUEM3  curvature kappa (3) and shear gamma (2) of a configuration x (3, 3) with
//           directors d (3, 3): sum over k, j of K(c, k, j) x_k . d_j (S for gamma)
//   BIEG31  their first variations: BX, SX by x_k(comp), BD, SD by d_j(comp)
//   NORM31  W = (x2 - x1) x (x3 - x1), RW = 1/|W|, RW2 = 1/|W|^2, n = W RW; with DERIV
//           also DW (3, 9) = dW/dx_a (untouched otherwise)
//   EN1ZR1  SW (9) = n . dW/dx_a, DN (3, 9) = dn/dx_a, D2N (3, 9, 9) = d2n/dx_a dx_b
//   ZENTR3  C := G; GC (2, 3) = G centred over the three nodes
// Serial on the calling thread; no state, no messages. Coincident points give
// non-finite values that are returned as they are.
#pragma once

#include <cstdint>

namespace kovran::shell3 {

int32_t LOKAL3(const double* X, double* G, double* A, const double dir[3], double* EA, double* EB, int32_t nblk,
               int32_t nel);
void KERN31(const double* G, double* K, double* S, const double* A, const double* T, double* Q, double* L2,
            int32_t nblk, int32_t nel);
void KRUEM3(const double* x, const double* K, double* kappa, const double* d, const double* S, double* gamma,
            int32_t nblk, int32_t nel);
void BIEG31(const double* x, const double* K, double* BX, double* SX, const double* d, const double* S, double* BD,
            double* SD, int32_t nblk, int32_t nel);
void NORM31(const double* x, double* n, bool deriv, double* DW, double* RW, double* RW2, double* W, int32_t nblk,
            int32_t nel);
void EN1ZR1(const double* n, double* DN, double* D2N, const double* DW, const double* RW, const double* RW2,
            double* SW, int32_t nblk, int32_t nel);
void ZENTR3(const double* G, double* GC, double* C, int32_t nblk, int32_t nel);

}  // namespace kovran::shell3
