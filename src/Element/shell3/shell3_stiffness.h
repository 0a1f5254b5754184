// The stiffness phase of the face-node triangle ITSHL1 and its point kernels.
//
//   MSTFSY  one point's material stiffness B^T Dw B, Dw = w F D F, F = diag(1, 1, 1, 2, 2,
//           2), w = w_I AREA WTHK t_e, into the packed matrices (upper triangle, i <= j,
//           no symmetrisation of an unsymmetric D); TANG is left holding Dw
//   MSTFUS  the same in full storage of leading order N (both triangles)
//           Both store at IPKT 1 (the old content is not read) and add at later points.
//           Products with the zero thickness row of a translation are skipped, so entries
//           between translations never read row or column 3 of D.
//   GSTFSY  one point's geometric stiffness: the 123 structurally non-zero pairs (equal
//           components of translations and directors, every pair with an extra value) of
//           the second derivative of S : E with the weighted stresses held fixed; at the
//           in-plane points off the centroid the director-extra pairs take point values
//           in their shear terms and 4z/9 in their thickness term. PointStress is left
//           holding the weighted stresses
//   GSTFUS  the same added to (i, j) and (j, i) of full matrices of leading order N
//   ELMAD2  per block: TRIGEO, the factor FAC (0 in the first iteration of the first
//           contact iteration, else SKALFK(SKALD1, SKALD2)), then per point (layer K
//           outer, in-plane P inner): GATPTA (stresses, metric, history), the tangent of
//           models 4 and 5 (ISOTMA), DEPS32, the material and then the geometric
//           stiffness; ATRASY or ATRAUS last. True when the tangent failed (its warning
//           raised ISTOP; the block is not scattered). Packed when the assembly scatters
//           packed matrices (LSSODU 1), full of order sqrt(LENELM) otherwise
//   checkTriangleMatrix  group set-up: the room of LENELM for that form (error 112 under
//           ELMAD2; a full length must be the square of an order of 21 or more); the form
// Every element uses its own thickness t_e. Rows 1..NEL only; elements in SIMD lanes with
// the element-by-element arithmetic (the same bits for any block length), on the calling
// thread; no region, no lock, no state.
#pragma once

#include <cstdint>
#include <functional>

#include "Element/element_block.h"
#include "Element/shell3/shell3_kinematics.h"

namespace kovran {

// One integration point: layer K with weight WTHK, in-plane point P of rule NGAUS.
struct TrianglePoint {
  int32_t nblk = 0, nel = 0, ngaus = 1, igaus = 1;
  double wthk = 1.0, etad2 = 0.5;
  const double* area = nullptr;   // one per element
  const double* thick = nullptr;  // one per element
};

void MSTFSY(double* ke, int32_t ipkt, const TrianglePoint& pt, const TriangleOperators& op, double* tang);
void MSTFUS(double* ke, int32_t n, int32_t ipkt, const TrianglePoint& pt, const TriangleOperators& op, double* tang);

// z holds each element's height of the point; SGRAD is ElemOutputData's ShapeDeriv.
void GSTFSY(double* ke, const TrianglePoint& pt, const double* sgrad, const double* z, const TrianglePointInput& g,
            double* stress);
void GSTFUS(double* ke, int32_t n, const TrianglePoint& pt, const double* sgrad, const double* z,
            const TrianglePointInput& g, double* stress);

// The storage the stiffness phase writes: packed (231) or full of order n.
struct TriangleMatrixForm {
  bool packed = false;
  int32_t n = 0;
};
TriangleMatrixForm triangleMatrixForm(int64_t lenelm);
TriangleMatrixForm checkTriangleMatrix(int64_t lenelm);

// One tangent call at in-plane point P: ISOTMA's arguments.
struct TriangleTangentCall {
  int32_t nblk = 0, nel = 0, iel1 = 0, point = 0, model = 0;
  double E = 0.0, nu = 0.0, fac = 0.0;
  double* tang = nullptr;
  const double* rcg = nullptr;  // C - I
  double* state = nullptr;      // 6 work columns, then the current history
  double* dstate = nullptr;     // 6 work columns, then the history increments
  const double* deps = nullptr;  // the tenth history increment
  int32_t* iw = nullptr;         // two integer columns
  double* work[7] = {};
};
// True when the tangent failed (it printed its message; the caller raises nothing more).
using TriangleTangent = std::function<bool(const TriangleTangentCall&)>;
const TriangleTangent& triangleTangent();

// The tangent of model 1, 2 or 3 at point POINT of the triangles' work area WK (leading
// dimension NV): C itself in slots 46-51, the history from 58 and its increments from 86
// (the gathers' slots), the tangent into 410-445, work in the slots 103-402 of the laws'
// argument tables; PARAM MST14, MZSTE or MALU.
void triangleKinematicTangent(double* wk, int64_t nv, int32_t nel, int32_t model, double E, double nu, double fac,
                              int32_t* iw, int32_t point, const double* param);

bool ELMAD2(const ElementBlock& b);
bool ELMAD2(const ElementBlock& b, const TriangleTangent& tangent);

}  // namespace kovran
