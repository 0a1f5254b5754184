// Material model 2 (Hill yield condition, back stress growing with plastic flow) of the
// four-node shell: stress update at one integration point of every element of a block
// (point index innermost, leading dimension NB, elements 1..NEL).
//   VP34BB  elastic predictor: T = F^T C F, relative stress xi = S(T) - alpha into P(1-4),
//           T into SR, N11, N22, f = xi:N / Y - 1, N12 into N(1-4); plastic points f > FTOL
//   VNE34B  return mapping of the compressed points I1..I2: NIT full Newton iterations
//           (solve5, point by point in registers) on xi and eps_p, then the final
//           evaluation into X, D, N, A, B, Q, M, E and W(26-30) (-R); Q = A^-1 by Cayley-
//           Hamilton with det A taken as 1. Z: |R5| / Y of the final state
//   VZ340B  the driver: predictor, return mapping (5 iterations, then 2 from the first
//           unconverged point while the counter 5 + 2k stays <= 50), F := F Q and alpha +=
//           c dlam N at the plastic points, scatter, P(1-4) := xi + alpha, SR = F S F^T
// P: relative stress 1-4, F 5-9 (11 22 33 12 21), eps_p 10, back stress 11-14; columns
// 5-14 in. The elastic law is the shell's own record of HOOKE1/HOOKE2 (C11 = C22 = C33 =
// lambda + 2G, off-diagonal lambda, G2 = 2G) and c = MZSTE(21). Failures as VST14B's
// (warning 2 "VZ340B", no state update for any element). No region, no allocation.
#pragma once
#include <cstdint>

#include "Element/common/element_warnings.h"

namespace kovran {

// The record model 2's return mapping uses.
struct Model2Material {
  double H11, H12, H13, H22, H23, H44, k0, k1, m, Y, c;
  double C11, C22, C33, C12, C13, C23, G2;
  static Model2Material of(const double* mzste, double E, double nu);
};

// Work of VZ340B (columns of leading dimension NB).
struct Model2Work {
  double* W;    // 30: -R of the final state in 26-30
  double* DW;   // 12: DN, DA, DB
  double* A;    // 4
  double* X0;   // 14: start records of the plastic points
  double* Z;    // 1: measure
  double* D;    // 14: increments, zero on entry
  double* X;    // 14: current records
  double* N;    // 4
  double* T;    // 4: trial elastic C of the plastic points
  double* B;    // 4
  double* M;    // 5
  double* Q;    // 4
  double* HDQ;  // 5: HD, DQ
  double* CE;   // 3: Ce - 1 (diagonal)
};

void VP34BB(int32_t nb, int32_t nel, int32_t& npl, double E, double nu, double ftol, const double* C, double* P,
            int32_t* LIST, double* SR, double* N, const Model2Material& mt);

void VNE34B(int32_t nb, int32_t i1, int32_t i2, int32_t nit, const double* T, const double* X0, double* X, double* D,
            double* W, double* Z, double* N, double* A, double* B, double* Q, double* M, double* HD, double* DN,
            double* DA, double* DB, double* DQ, double* E, const Model2Material& mt);

// CALLS (may be null) counts the VNE34B calls.
void VZ340B(int32_t nb, int32_t nel, int32_t ioff, double E, double nu, int32_t* LIST, double* SR, const double* C,
            double* P, double* DP, const Model2Work& w, const double* mzste, double ftol, Logical& ifail,
            int32_t* calls = nullptr);

}  // namespace kovran
