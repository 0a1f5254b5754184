// Shell set-up of a vector block of general-position triangles (ITSHL2): from the face
// nodes of both configurations, every geometric and kinematic quantity the through-
// thickness strains, the element stiffness and the internal forces need.
//   SHEINI  per corner k: x_k = (lower + upper)/2, d_k = (upper - lower)/t_e (t_e the
//           element's own thickness); the local frame of the reference triangle (x axis:
//           DIR1 projected), shape gradients, area; the kernels; metric, curvature and
//           shear measures of both configurations and their change; their first
//           variations; the normals with derivatives; the stretch and extra-value
//           quantities. MODE 11 stops after those (step of the residual phase before the
//           material update); 22 and 44 add the membrane variations, the director
//           gradient and the director-normal variations.
// Arrays are block arrays of leading dimension NBLK (first index fastest), rows 1..NEL
// touched. FaceCoordsRef (3, 2, 3) and FaceCoordsCur (7, 3) are read completely before
// any output is written: the callers may pass them in the storage of BendOpMid and
// ShearOpMid. Several outputs serve as work storage of earlier steps and receive their
// final content later (after MODE 11: ShearQuadOpExt holds a copy of ShapeGrad,
// ShearOpDirZ / ThickOpMid 1/|W| / 1/|W|^2, MembHessMid dW/dx, ShearOpMidZ n . dW/dx).
// Status 1: DIR1 nearly perpendicular to element ELEMENT (the first; nothing after the
// frame is computed). Status 2: director DIRECTOR of element ELEMENT (the first) lies
// on the negative side of the current mid-surface; the set-up is completed.
// Serial on the calling thread; no messages.
#pragma once

#include <cstdint>

namespace kovran::shell3 {

struct ShellSetup {
  const double* FaceCoordsRef;  // 18 (comp, face, k)
  const double* FaceCoordsCur;  // 21 (lower x y z, upper x y z, extra; k)
  double* BendOpMid;            // 27 (c, comp, k)
  double* ShearOpMid;           // 18 (c, comp, k)
  double* ShearOpMidZ;          // 18 (alpha, a)
  double* BendOpDir;            // 27 (c, comp, j)
  double* ShearOpDir;           // 18 (c, comp, j)
  double* ShearOpDirZ;          // 18 (alpha, comp, k)
  double* MembOpMid;            // 27 (c, comp, k)
  double* ThickOpMid;           // 9 (a)
  double* ShearQuadOpExt;       // 6 (alpha, k)
  double* NormalCur;            // 3
  double* ElemArea;             // 1
  double* ShearLinCur;          // 2
  double* ShearQuadCur;         // 2
  double* ShearChange;          // 2
  double* CurvChange;           // 3
  double* MetricCur;            // 3
  double* StretchLin;           // 1
  double* StretchCur;           // 1
  double* ShearHessMid;         // 162 (alpha, a, b)
  double* ThickHessMid;         // 81 (a, b)
  double* MembHessMid;          // 27 (c, k, l)
  double* BendKernel;           // 27 (c, k, j)
  double* NormalDeriv;          // 27 (comp, a)
  double* ShearKernel;          // 18 (c, k, j)
  double* ShapeGrad;            // 6 (alpha, k)
  double* NormalHess;           // 243 (comp, a, b)
  double* ShapeGradCtr2;        // 6
  double* DirGrad;              // 6 (alpha, comp)
  double* ShapeGradCtr;         // 6
  double* BaseVecCur;           // 6 (alpha, comp)
  double* MidRef;               // 9 (comp, k)
  double* DirRef;               // 9
  double* MidCur;               // 9
  double* DirCur;               // 9
  double* ExtraCur;             // 3
  double* NormalRef;            // 3
  double* DirNormalCur;         // 3
  double* DirMean;              // 3
  double* CurvRef;              // 3
  double* DirNormalRef;         // 3
  double* StretchNode;          // 3
  double* ShearRef;             // 2
};

struct SetupStatus {
  int32_t status = 0;    // 0, 1 or 2 (above)
  int32_t element = 0;   // 1-based, the first element of that status
  int32_t director = 0;  // with status 2: the corner whose director flipped
};

SetupStatus SHEINI(int32_t mode, const double* thick, const double dir1[3], int32_t nblk, int32_t nel,
                   const ShellSetup& a);

}  // namespace kovran::shell3
