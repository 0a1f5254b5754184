// Layouts of the four-node shell's block arrays.
//
// Corners n = 1..4 at (xi, eta) = (+1,+1), (-1,+1), (-1,-1), (+1,-1); corner n is the pair of
// face nodes n and n + 4. In-plane points g = 1..4 at (+-a, +-a), a = 1/sqrt(3), in corner
// order; edge e runs from corner e to corner e + 1 (edge 4 from 4 to 1).
//   face-node arrays   coordinate c of node k in column k + 8(c - 1) (leading dimension LD)
//   corner triples     component c of corner n in column 3(n - 1) + c
//   ElemOutputData     the per-element record, leading dimension NB (kOut* below)
//   ShellWork          the residual phase's intermediate arrays, leading dimension LD: one
//                      map of its 760 columns (kWork*), shared with the stiffness phase
//   point records      record of thickness point k, in-plane point g of element e begins at
//                      (e - 1) NPS + ((k - 1) 4 + g - 1) NPV (0-based)
// Element forces while the thickness points are summed: corner n's mid-surface triple in
// 6(n - 1) + 1..3, its fibre triple in 6(n - 1) + 4..6; FACES4 turns them into face nodes.
// The stiffness phase numbers its mid-surface unknowns the same way (cornerForce) until
// ATTRA4 turns the matrix to the face nodes' unknowns 3(k - 1) + c (k = 1..8).
#pragma once
#include <cstdint>

#include "Element/shell_common/column_range.h"
#include "datamanagement/checked_build.h"

namespace kovran::shell4 {

// A column range of a block array: first column (1-based) and width.
using Range = ColumnRange;

// ---- ElemOutputData (NB rows) --------------------------------------------------------
inline constexpr Range kOutEdgeInvVectors{"EdgeInvVectors", 1, 8};
inline constexpr Range kOutPointWeights{"PointWeights", 9, 4};
inline constexpr Range kOutPointInverseJacobian{"PointInverseJacobian", 13, 16};
inline constexpr Range kOutCentreInverseJacobian{"CentreInverseJacobian", 29, 4};
inline constexpr Range kOutRefThickness{"ElemRefThickness", 33, 1};
inline constexpr Range kOutCentreJacobianDet{"CentreJacobianDet", 34, 1};
inline constexpr int32_t kOutputValues = 34;

// ---- ShellWork (LD rows) --------------------------------------------------------------
inline constexpr Range kWorkNodeMidCoords{"NodeMidCoords", 1, 12};
inline constexpr Range kWorkNodeFibres{"NodeFibres", 13, 12};
inline constexpr Range kWorkLayerZ{"LayerZ", 25, 1};  // z of the current thickness point
inline constexpr Range kWorkCentreSurfaceGrad{"CentreSurfaceGrad", 33, 6};
inline constexpr Range kWorkPointSurfaceGrad{"PointSurfaceGrad", 39, 24};
inline constexpr Range kWorkPointStress{"PointStress", 87, 16};
inline constexpr Range kWorkPointBOpMid{"PointBOpMid", 103, 144};
inline constexpr Range kWorkPointBOpFibre{"PointBOpFibre", 247, 144};
inline constexpr Range kWorkPointBOpThick{"PointBOpThick", 391, 48};
inline constexpr Range kWorkPointCauchyGreenMid{"PointCauchyGreenMid", 439, 12};
inline constexpr Range kWorkPointCauchyGreenBend{"PointCauchyGreenBend", 451, 16};
inline constexpr Range kWorkPointCauchyGreenThick{"PointCauchyGreenThick", 467, 4};
inline constexpr Range kWorkPointCauchyGreen{"PointCauchyGreen", 471, 16};
inline constexpr Range kWorkPointCauchyGreenIncr{"PointCauchyGreenIncr", 487, 16};
inline constexpr Range kWorkLawVarsIn{"LawVariablesIn", 503, 20};
inline constexpr Range kWorkLawVarsOut{"LawVariablesOut", 523, 20};
inline constexpr Range kWorkLawWork{"LawWork", 543, 178};
inline constexpr Range kWorkCornerSurfaceGrad{"CornerSurfaceGrad", 721, 24};
inline constexpr Range kWorkCornerInverseJacobian{"CornerInverseJacobian", 745, 16};
inline constexpr int32_t kWorkColumns = 760;

// Reused ranges: they live over others that are dead at the time of use.
//   GEOME4's centre tangents and fibre test over the operators (before BOPER4 runs)
inline constexpr Range kWorkCentreTangentXi{"CentreTangentXi", 103, 3};
inline constexpr Range kWorkCentreTangentEta{"CentreTangentEta", 106, 3};
inline constexpr Range kWorkNodeFibreCheck{"NodeFibreCheck", 109, 4};
//   CAUCH4's corner and edge values over the tensor of the thickness point (before 7a)
inline constexpr Range kWorkCauchyScratch{"CauchyScratch", 471, 12};
//   the material law's cleared second work range (its argument 16)
inline constexpr Range kWorkLawWorkCleared{"LawWorkCleared", 610, 20};

// The stiffness phase's ranges, each over columns that are dead while it lives.
//   loop over the thickness points for the stress stiffness: second strain derivatives
inline constexpr Range kWorkStrainSecondMid{"StrainSecondMid", 103, 192};    // d2E / dr dr
inline constexpr Range kWorkStrainSecondBend{"StrainSecondBend", 295, 192};  // d2E / dr dd (per z)
inline constexpr Range kWorkPointVolume{"PointVolume", 487, 4};              // dV of the point
//   loop for the material stiffness: the tangent's inputs (current values) and output
inline constexpr Range kWorkTangentCauchyGreen{"TangentCauchyGreen", 439, 16};  // C of the 4 points
inline constexpr Range kWorkTangentHistory{"TangentHistory", 455, 20};  // a law record's entries 1..20
inline constexpr Range kWorkTangentPlasticIncr{"TangentPlasticIncrement", 475, 1};  // eps_p's increment
inline constexpr Range kWorkPointTangent{"PointTangent", 499, 64};     // 16 per point
inline constexpr Range kWorkTangentTimesB{"TangentTimesB", 563, 32};   // C B of a column pair
//   the transformation to face nodes, over everything
inline constexpr Range kWorkMatrixRows{"MatrixRows", 1, 576};          // T^T K, (r, c) in r + 24(c - 1)
inline constexpr Range kWorkInverseThickness{"InverseThickness", 577, 1};

// The ranges live in each stage of the stiffness phase (the layout test checks each set).
inline constexpr Range kStiffnessStressStage[] = {
    kWorkNodeMidCoords, kWorkNodeFibres,       kWorkLayerZ,           kWorkCentreSurfaceGrad,
    kWorkPointSurfaceGrad, kWorkPointStress,   kWorkStrainSecondMid,  kWorkStrainSecondBend,
    kWorkPointVolume,   kWorkCornerSurfaceGrad, kWorkCornerInverseJacobian};
inline constexpr Range kStiffnessMaterialStage[] = {
    kWorkNodeMidCoords,      kWorkNodeFibres,         kWorkLayerZ,          kWorkCentreSurfaceGrad,
    kWorkPointSurfaceGrad,   kWorkPointBOpMid,        kWorkPointBOpFibre,   kWorkPointBOpThick,
    kWorkTangentCauchyGreen, kWorkTangentHistory,     kWorkTangentPlasticIncr, kWorkPointTangent,
    kWorkTangentTimesB,      kWorkCornerSurfaceGrad,  kWorkCornerInverseJacobian};
inline constexpr Range kStiffnessTransformStage[] = {kWorkMatrixRows, kWorkInverseThickness};

// The work arrays of the material update (the law's arguments 12 to 24).
inline constexpr int32_t kLawWorkColumns[13] = {543, 573, 585, 589, 609, 610, 630, 650, 654, 658, 663, 668, 672};

// Every primary range, in column order (the layout test checks that they are disjoint).
inline constexpr Range kWorkMap[] = {
    kWorkNodeMidCoords,        kWorkNodeFibres,         kWorkLayerZ,           kWorkCentreSurfaceGrad,
    kWorkPointSurfaceGrad,     kWorkPointStress,        kWorkPointBOpMid,      kWorkPointBOpFibre,
    kWorkPointBOpThick,        kWorkPointCauchyGreenMid, kWorkPointCauchyGreenBend, kWorkPointCauchyGreenThick,
    kWorkPointCauchyGreen,     kWorkPointCauchyGreenIncr, kWorkLawVarsIn,      kWorkLawVarsOut,
    kWorkLawWork,              kWorkCornerSurfaceGrad,  kWorkCornerInverseJacobian};
inline constexpr Range kWorkReused[] = {kWorkCentreTangentXi, kWorkCentreTangentEta, kWorkNodeFibreCheck,
                                        kWorkCauchyScratch, kWorkLawWorkCleared};

// ---- indices ---------------------------------------------------------------------------
constexpr int32_t faceNode(int32_t k, int32_t c) { return k + 8 * (c - 1); }
constexpr int32_t triple(int32_t n, int32_t c) { return 3 * (n - 1) + c; }
constexpr int32_t cornerForce(int32_t n, int32_t c, bool fibre) { return 6 * (n - 1) + (fibre ? 3 : 0) + c; }
// Operators: dof j = triple(n, c), row m = 3(g - 1) + s (s 1: 11, 2: 22, 3: 12).
constexpr int32_t opColumn(int32_t j, int32_t g, int32_t s) { return j + 12 * (3 * (g - 1) + s - 1); }
constexpr int32_t thickColumn(int32_t j, int32_t g) { return j + 12 * (g - 1); }
constexpr int64_t pointRecord(int64_t e, int64_t k, int64_t g, int64_t nps, int64_t npv) {
  return (e - 1) * nps + ((k - 1) * 4 + g - 1) * npv;
}

// Point-record entries (1-based) with NPT = 4.
inline constexpr int32_t kRecStress = 1, kRecCauchyGreen = 5, kRecHistory = 9, kRecHistory2 = 15;
inline constexpr int32_t kStressComponents = 4;

// Element matrices of a block (EVRKK): entry (r, c) of full square storage in column
// (c - 1) MXELFR + r, packed upper triangle (r <= c) in column c (c - 1) / 2 + r.
constexpr int64_t fullEntry(int32_t r, int32_t c, int32_t mxelfr) { return int64_t(c - 1) * mxelfr + r; }
constexpr int64_t packedEntry(int32_t r, int32_t c) { return int64_t(c) * (c - 1) / 2 + r; }
// Second strain derivatives: point g, component s (1: 11, 2: 22, 3: 12), node pair (a, b).
constexpr int32_t pairColumn(int32_t g, int32_t s, int32_t a, int32_t b) {
  return 48 * (g - 1) + 16 * (s - 1) + 4 * (a - 1) + b;
}

// Natural coordinates of the corners.
inline constexpr double kCornerXi[4] = {1, -1, -1, 1};
inline constexpr double kCornerEta[4] = {1, 1, -1, -1};
// Twice the derivatives of N_n (0-based n) at corner k: xi_n (1 + eta_n eta_k) / 2 by xi,
// eta_n (1 + xi_n xi_k) / 2 by eta.
constexpr double sigmaXi(int n, int k) { return kCornerXi[n] * (1.0 + kCornerEta[n] * kCornerEta[k]) / 2.0; }
constexpr double sigmaEta(int n, int k) { return kCornerEta[n] * (1.0 + kCornerXi[n] * kCornerXi[k]) / 2.0; }

// A block array of leading dimension LD (the framework's block arrays and ShellWork).
struct WorkView {
  double* base;
  int64_t ld;
  double& operator()(int64_t e, int64_t c) const {
    checkIndex("ShellWork", e, ld);
    return base[(e - 1) + ld * (c - 1)];
  }
  double* col(int64_t c) const { return base + ld * (c - 1); }
};
// The block's ElemOutputData: leading dimension NB.
struct OutputView {
  double* base;
  int64_t nb;
  double& operator()(int64_t e, int64_t c) const {
    checkIndex("ElemOutputData", e, nb);
    checkIndex("ElemOutputData column", c, kOutputValues);
    return base[(e - 1) + nb * (c - 1)];
  }
  double* col(int64_t c) const { return base + nb * (c - 1); }
};
// Read-only face-node coordinates (LD rows).
struct FaceView {
  const double* base;
  int64_t ld;
  double operator()(int64_t e, int32_t k, int32_t c) const {
    checkIndex("FacePointCoords", e, ld);
    return base[(e - 1) + ld * (faceNode(k, c) - 1)];
  }
};

}  // namespace kovran::shell4
