// Tangents of the kinematic-hardening laws (material models 1 and 2) for a block of
// points in the full stress state: the 6x6 dS/dE (Green-Lagrange strain, engineering
// shears in the columns; entry (r, c) in column r + 6(c - 1), point index innermost).
//   VEP14A / VEP34A  every point the elastic tangent lambda_L Bp x Bp + 2G Pi(Bp),
//           Bp = Qp Qp^T; with PHI >= 1e-10 the points whose hardening variable grew in
//           the increment (column 16 of DH > 0: LIST, ascending) are packed, the plastic
//           part (VP14AA / VP34AA) and the pull-back VEPTRF give the correction 2F, and
//           PHI 2F is added as tangentSymmetrisation() asks: 0 as it is, 1 its symmetric
//           part, 2 of each mirrored pair the entry of smaller magnitude (a tie of
//           opposite signs: the upper one for both, so the pair stays symmetric).
//           A point whose multiplier increment is not positive, whose Hill gradient norm
//           is tiny (<= 1e-12 G) or whose correction is not finite keeps its elastic
//           tangent; such points are counted (kinematicElasticFallbacks) and, with a debug
//           level, named by a listing line.
//   Arguments: N leading dimension, NPT points, E, NU, PHI; TAN (36) out; C (6); H the
//   history at the current iterate in columns 7-17 (model 2: 7-23; Qp 7-15, eps 16,
//   model 2 alpha 17-22, lambda last), columns 1-6 overwritten; DH its increments in the
//   same columns, columns 1-12 overwritten; LIST out; IP not read; then the work arrays
//   T (36), P (9), V (9), PACK and START (the history width each), KINV (36), S (6),
//   QP (9), LAM, EPS (1), D (36), M (36); PARAM MST14 / MZSTE. The 6x6 matrix of the law
//   comes from the model's record (materialModel(m).matrix()). No allocation, no failure.
// VEPTRF  the pull-back of both drivers on the packed rows (see the .cpp).
#pragma once

#include <cstdint>

namespace kovran {

void VEP14A(int32_t n, int32_t npt, double E, double nu, double phi, double* tan, const double* C, double* H,
            double* dH, int32_t* list, const int32_t* ip, double* T, double* P, double* V, double* pack,
            double* start, double* kinv, double* S, double* qp, double* lam, double* eps, double* D,
            double* M, const double* mst14);
void VEP34A(int32_t n, int32_t npt, double E, double nu, double phi, double* tan, const double* C, double* H,
            double* dH, int32_t* list, const int32_t* ip, double* T, double* P, double* V, double* pack,
            double* start, double* kinv, double* S, double* qp, double* lam, double* eps, double* D,
            double* M, const double* mzste);

// The arrays of the pull-back on rows 1..M: KINV (in: K^-1; out: 2F), QP, PACK (columns
// 1-6 Bp, 7-15 A), V, S, D in; W (START columns 1-9), P, M, T scratch.
struct PullBackArrays {
  int64_t n = 0;
  int32_t m = 0;
  double* kinv = nullptr;
  const double* qp = nullptr;
  const double* pack = nullptr;
  const double* V = nullptr;
  const double* S = nullptr;
  const double* D = nullptr;
  double* W = nullptr;
  double* P = nullptr;
  double* M = nullptr;
  double* T = nullptr;
};
void VEPTRF(const PullBackArrays& a, double G, double lambdaL);

// Points given the elastic tangent in place of an unusable correction, since the start.
int64_t kinematicElasticFallbacks();

}  // namespace kovran
