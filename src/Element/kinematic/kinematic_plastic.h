// The plastic part of the tangents of the kinematic-hardening laws at the yielding points
// of a block, packed into rows 1..M (leading dimension N, point index innermost; symmetric
// tensors 11 22 33 12 13 23 with tensor shears, general ones 11 22 33 12 13 23 21 31 32,
// 6x6 matrices column-major): the linearised return mapping of the exponential update in
// the deviatoric basis (11 22 12 13 23), inverted per point.
//   VP14AA  model 1 (constant back stress X of MST14 17-20, multiplier increment
//           f_x (lambda - lambda0), M symmetric from the twelve entries of BIST14 the law
//           uses: (1,1..4) (2,2..4) (3,3..4) (4,4) (5,5) (6,6) and their mirrors)
//   VP34AA  model 2 (back stress of the point, exponential back-stress terms
//           e = exp(-XMUE/Y1 dl), p = -expm1(-XMUE/Y1 dl) Y1/dl; M from the 18 stored
//           entries of BIZ340: the leading 4x4 block, (5,5), (6,6); the others count zero)
// Both leave S, V = Qp^T C A, D (the derivative of exp of the flow increment, EXPDIF),
// K^-1 (VSINV5) and, per point, dl and the gradient norm w, on which the driver decides
// whether the correction is usable (dl > 0, w not tiny, finite). No test, no message:
// a point with dl = 0 or w = 0 gets non-finite values in its own rows only.
#pragma once

#include <cstdint>

namespace kovran {

struct KinPlasticArrays {
  int64_t n = 0;
  int32_t m = 0;
  const double* A = nullptr;   // Qp at the start of the increment (9)
  const double* qp = nullptr;  // Qp (9)
  double* eta = nullptr;       // Ce, then the relative stress eta (6)
  const double* C = nullptr;   // right Cauchy-Green tensor (6)
  double* flow = nullptr;      // the flow increment -dl b / w, input of EXPDIF (6)
  double* dlam = nullptr;      // dl, the multiplier increment
  double* S = nullptr;         // stress of Ce (6)
  const double* lam0 = nullptr;
  const double* lam = nullptr;
  const double* eps = nullptr;     // hardening variable
  double* V = nullptr;             // Qp^T C A (9)
  double* kinv = nullptr;          // EXPDIF's work, then M, then K^-1 (36)
  double* R = nullptr;             // V X + X V^T of the columns X of D (36)
  double* h = nullptr;             // hardening function
  double* t = nullptr;             // EXPDIF's work, then t (model 2: finally p)
  double* dh = nullptr;            // its derivative
  double* v = nullptr;             // exp of the flow increment, then Qp^T C (9)
  double* w = nullptr;             // norm of the Hill gradient
  double* kc = nullptr;            // EXPDIF's work, then k_c
  double* cb = nullptr;            // contraction, then c_B = h / t
  double* K = nullptr;             // the 5x5 system, left as its LU factors (36)
  double* D = nullptr;             // derivative of the exponential (36)
  const double* alpha = nullptr;   // model 2: back stress (6)
  const double* alpha0 = nullptr;  // model 2: back stress at the start of the increment (6)
};

struct KinMaterial {
  double G = 0.0, nu = 0.0;
  const double* P = nullptr;  // MST14 / MZSTE, P(k) at P[k - 1]
  const double* B = nullptr;  // BIST14 / BIZ340 (36, column-major)
};

void VP14AA(const KinPlasticArrays& a, const KinMaterial& mat);
void VP34AA(const KinPlasticArrays& a, const KinMaterial& mat);

}  // namespace kovran
