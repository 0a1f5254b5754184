// Layouts of the face-node triangular shells' block arrays (ITSHL2, ITSHL1).
//
// Corner c = 1..3 of the triangle is the pair of face nodes c (first face, z = -t/2) and
// c + 3 (second face, z = +t/2); its mid-surface point is their mean, its director their
// difference over the element's thickness t.
//   block arrays      one row per element of the vector block, leading dimension NBLK
//                     (MXVREL) also for a shorter block; rows NEL + 1..NBLK untouched
//   nodal slots       component k of node n in n + 6(k - 1), the extra value of corner c
//                     (ITSHL1) in 18 + c
//   ElemOutputData    the block's section: leading dimension NEL, 8 columns: ShapeDeriv
//                     N_c,alpha in 2(c - 1) + alpha, AREA in 7, the thickness in 8
//   element unknowns  corner c: mid-surface displacement 6(c - 1) + k, director change
//                     6(c - 1) + 3 + k, extra value 18 + c
//   face-node order   first-face node c: 4(c - 1) + k and its extra value 4c; second-face
//                     node c: 12 + 3(c - 1) + k
//   intermediate      first-face nodes 3(c - 1) + k, second-face 9 + 3(c - 1) + k, extra
//                     values 18 + c (between the passes of the face-node transformation)
//   packed matrix     upper triangle by columns: (i, j), i <= j, at i + j(j - 1)/2
//   full matrix       (i, j) at i + n(j - 1), n the leading order (21 or more)
//   point records     LP values each: stresses 1-6, metric 7-12, history from 13; point
//                     (K through the thickness, P in the plane) of element e starts at
//                     (e - 1) R NLAGE LP + (R (K - 1) + P - 1) LP (0-based), R = NGAUS
// Views check their indices in a checked build.
#pragma once
#include <algorithm>
#include <cstdint>

#include "Element/common/block_view.h"
#include "Element/shell_common/column_range.h"
#include "datamanagement/checked_build.h"

namespace kovran::shell3 {

using Range = ColumnRange;

constexpr int32_t kNodes = 6, kUnknowns = 21, kPackedEntries = 231, kFullEntries = 441;
constexpr int32_t kStressComponents = 6;

// ---- nodal slots ----------------------------------------------------------------------
constexpr int32_t nodal(int32_t n, int32_t k) { return n + 6 * (k - 1); }
constexpr int32_t nodalExtra(int32_t c) { return 18 + c; }

// ---- ElemOutputData (NEL rows) --------------------------------------------------------
inline constexpr Range kOutShapeDeriv{"ShapeDeriv", 1, 6};
inline constexpr Range kOutArea{"AREA", 7, 1};
inline constexpr Range kOutThickness{"Thickness", 8, 1};
inline constexpr int32_t kOutputValues = 8;
constexpr int32_t shapeDeriv(int32_t c, int32_t alpha) { return 2 * (c - 1) + alpha; }

// ---- block work area of ITSHL1 (NBLK rows) --------------------------------------------
inline constexpr Range kWorkMidCornerCoords{"MidCornerCoords", 1, 9};
inline constexpr Range kWorkCornerDirectors{"CornerDirectors", 10, 9};
inline constexpr Range kWorkMidTangents{"MidTangents", 19, 6};
inline constexpr Range kWorkDirectorGradients{"DirectorGradients", 25, 6};
inline constexpr Range kWorkCornerExtraValues{"CornerExtraValues", 31, 3};
inline constexpr Range kWorkExtraGradient{"ExtraGradient", 34, 2};
// The geometry's unit normal and director-normal products, over PointStress.
inline constexpr Range kWorkNormal{"Normal", 40, 6};
inline constexpr Range kWorkPointStress{"PointStress", 40, 6};
inline constexpr Range kWorkPointMetric{"PointMetric", 46, 6};
inline constexpr Range kWorkLawState{"LawState", 52, 6};  // the laws' state block starts here
inline constexpr Range kWorkPointHistory{"PointHistory", 58, 17};
inline constexpr Range kWorkPointHistoryIncr{"PointHistoryIncr", 86, 17};
inline constexpr Range kWorkTransStrainOp{"TransStrainOp", 80, 45};
inline constexpr Range kWorkDirStrainOp{"DirStrainOp", 125, 45};
inline constexpr Range kWorkExtraStrainOp{"ExtraStrainOp", 170, 15};
inline constexpr Range kWorkDirThickOp{"DirThickOp", 185, 9};
inline constexpr Range kWorkExtraThickOp{"ExtraThickOp", 194, 3};
inline constexpr Range kWorkTang{"TANG", 410, 36};
// The residual phase's further ranges (each over columns dead while it lives).
inline constexpr Range kWorkPointZ{"PointZ", 36, 1};            // z of each element's point
inline constexpr Range kWorkLawChange{"LawChange", 218, 16};    // the update's change block
inline constexpr Range kWorkHistoryIncr{"HistoryIncrement", 224, 10};  // in the change block
inline constexpr Range kWorkPointWeight{"PointWeight", 245, 1};  // after the update
inline constexpr Range kWorkLawStrain{"LawStrain", 321, 6};      // C - I for the update
inline constexpr Range kWorkFaceForces{"FaceForces", 1, 18};     // on return, over the geometry
// The update's work arrays (ISOTA's arguments 12 to 19).
inline constexpr int32_t kIsoWorkColumns[8] = {245, 261, 262, 278, 294, 300, 306, 307};
inline constexpr int32_t kWorkColumns = 450;
// The geometry's outputs, valid from the geometry call to the transformation.
inline constexpr Range kWorkGeometry[] = {kWorkMidCornerCoords,   kWorkCornerDirectors,   kWorkMidTangents,
                                          kWorkDirectorGradients, kWorkCornerExtraValues, kWorkExtraGradient,
                                          kWorkNormal};

// ---- unknowns -------------------------------------------------------------------------
constexpr int32_t midUnknown(int32_t c, int32_t k) { return 6 * (c - 1) + k; }
constexpr int32_t directorUnknown(int32_t c, int32_t k) { return 6 * (c - 1) + 3 + k; }
constexpr int32_t extraUnknown(int32_t c) { return 18 + c; }
constexpr int32_t firstFaceUnknown(int32_t c, int32_t k) { return 4 * (c - 1) + k; }
constexpr int32_t faceExtraUnknown(int32_t c) { return 4 * c; }
constexpr int32_t secondFaceUnknown(int32_t c, int32_t k) { return 12 + 3 * (c - 1) + k; }

// ---- element matrices -----------------------------------------------------------------
constexpr int32_t packed(int32_t i, int32_t j) {
  return std::min(i, j) + std::max(i, j) * (std::max(i, j) - 1) / 2;
}
constexpr int64_t full(int32_t i, int32_t j, int32_t n) { return i + int64_t(n) * (j - 1); }

// ---- point records --------------------------------------------------------------------
constexpr int64_t pointRecord(int64_t e, int64_t k, int64_t p, int64_t ngaus, int64_t nlage, int64_t lp) {
  return (e - 1) * ngaus * nlage * lp + (ngaus * (k - 1) + p - 1) * lp;
}

// ---- views ----------------------------------------------------------------------------
// A block array: (element, column), both 1-based, leading dimension NBLK.
template <class T>
using BlockArray = BlockView<T>;

// The block's ElemOutputData section: leading dimension NEL.
template <class T>
struct OutputArray {
  T* base;
  int64_t nel;
  T& operator()(int64_t e, int64_t c) const {
    checkIndex("ElemOutputData", e, nel);
    checkIndex("ElemOutputData column", c, kOutputValues);
    return base[(e - 1) + nel * (c - 1)];
  }
};
template <class T>
OutputArray<T> outputArray(T* base, int64_t nel) {
  return {base, nel};
}

// Packed symmetric element matrices of a block: entry (i, j) of element e, either triangle.
template <class T>
struct PackedMatrices {
  T* base;
  int64_t ld;
  T& operator()(int64_t e, int32_t i, int32_t j) const {
    checkIndex("PackedMatrix", e, ld);
    checkIndex("PackedMatrix row", i, kUnknowns);
    checkIndex("PackedMatrix column", j, kUnknowns);
    return base[(e - 1) + ld * (packed(i, j) - 1)];
  }
};

// Full element matrices of a block, leading order n.
template <class T>
struct FullMatrices {
  T* base;
  int64_t ld;
  int32_t n;
  T& operator()(int64_t e, int32_t i, int32_t j) const {
    checkIndex("FullMatrix", e, ld);
    checkIndex("FullMatrix row", i, n);
    checkIndex("FullMatrix column", j, n);
    return base[(e - 1) + ld * (full(i, j, n) - 1)];
  }
};

}  // namespace kovran::shell3
