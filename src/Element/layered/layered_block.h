// The block record of the layered triangular shells: CrBlock (sizes, options, layer
// rule, the views on the block arrays), its material part CrMat and the per-element
// initial data CrInit.
//
//   W       the block's real work slice (leading dimension NV, element innermost); every
//           view below is a named range of its components (kW*), read through the
//           component functions and WorkView, which checks the element in a checked build
//   Init    one CrInit record of 22 reals per element (the group's ElemOutputData),
//           element outermost
//   State   the block's ElemGroupState (start of the increment), read only
//   StateInc  the block's ElemGroupStateOld: the changes of the values since then
//   Elem    the element work area (VETMP slice): ElemMat (21 x 21) then IntMat
//           (16 x 16) in stiffness mode, ElemVec (21) then IntVec (16) in residual mode
//
// A record lives on the stack of one element call and is private to its thread; it holds
// no allocation.
#pragma once

#include <cstdint>

#include "datamanagement/checked_build.h"

namespace kovran {
struct ElementBlock;
}

namespace kovran::layered {

inline constexpr int32_t kMaxLayers = 10;
inline constexpr int32_t kMaxPoints = 63;
inline constexpr int32_t kMaxFlowPoints = 100;
inline constexpr int32_t kInitValues = 22;  // reals of one CrInit record
inline constexpr int32_t kWorkComponents = 450;
inline constexpr int32_t kUnknowns = 21, kLocal = 16;
// Element work area per element: matrix and integrated matrix, vector and integrated vector.
inline constexpr int32_t kStiffnessArea = kUnknowns * kUnknowns + kLocal * kLocal;  // 697
inline constexpr int32_t kResidualArea = kUnknowns + kLocal;                        // 37

// The result services place W behind the principal-value and thinning columns of their
// work slice (columns 1-46).
inline constexpr int32_t kResultWorkOffset = 48;
// Components of W (1-based first component of each view).
inline constexpr int32_t kMidPos = 1, kNodeMatA = 10, kNodeMatB = 19, kDirector = 28;
inline constexpr int32_t kElemVec1 = 37, kElemVec2 = 40, kElemVec3 = 43;
inline constexpr int32_t kLayerSig = 46, kLayerEps = 52, kLayerTan = 58;
inline constexpr int32_t kGeo9A = 94, kGeo9B = 103, kShearInt = 112, kLayerOp6 = 124;
inline constexpr int32_t kThickNode = 160;
// The Kirchhoff shell: KirchOp (4 x 6), the derivative of the bending gradient (du/dx,
// du/dy, dv/dx, dv/dy) per unit thickness coordinate over the six bending unknowns at
// the current in-plane point, and KirchVec (6), the bending unknowns.
inline constexpr int32_t kKirchOp = 166, kKirchVec = 190;
// The local forces in the stiffness pass (16 of the solid shell, 10 of the Mindlin and
// Kirchhoff shells), for the transfer's part of the stiffness.
inline constexpr int32_t kLocalForce = 196;

// Component of (i, n) of MidPos and Director (coordinate i of corner n).
constexpr int32_t midPos(int32_t i, int32_t n) { return kMidPos + (i - 1) + 3 * (n - 1); }
constexpr int32_t director(int32_t i, int32_t n) { return kDirector + (i - 1) + 3 * (n - 1); }
// ElemVec1..3: the frame vector k, coordinate i.
constexpr int32_t frame(int32_t k, int32_t i) { return kElemVec1 + 3 * (k - 1) + (i - 1); }
constexpr int32_t layerSig(int32_t r) { return kLayerSig + r - 1; }
constexpr int32_t layerEps(int32_t r) { return kLayerEps + r - 1; }
constexpr int32_t layerTan(int32_t r, int32_t c) { return kLayerTan + (r - 1) + 6 * (c - 1); }
constexpr int32_t geo9A(int32_t k) { return kGeo9A + k - 1; }
constexpr int32_t geo9B(int32_t k) { return kGeo9B + k - 1; }
constexpr int32_t shearInt(int32_t i, int32_t j) { return kShearInt + (i - 1) + 2 * (j - 1); }
constexpr int32_t layerOp6(int32_t r, int32_t c) { return kLayerOp6 + (r - 1) + 6 * (c - 1); }
constexpr int32_t kirchOp(int32_t r, int32_t c) { return kKirchOp + (r - 1) + 4 * (c - 1); }
constexpr int32_t kirchVec(int32_t k) { return kKirchVec + k - 1; }
constexpr int32_t localForce(int32_t k) { return kLocalForce + k - 1; }
// ThickNode (1, n): current thickness, (2, n): thickness-stretch unknown.
constexpr int32_t thickNode(int32_t k, int32_t n) { return kThickNode + (k - 1) + 2 * (n - 1); }
// The element work area: ElemMat (a, b), IntMat (k, l) behind it; ElemVec (a), IntVec (k).
constexpr int32_t elemMat(int32_t a, int32_t b) { return a + kUnknowns * (b - 1); }
constexpr int32_t intMat(int32_t k, int32_t l) { return kUnknowns * kUnknowns + k + kLocal * (l - 1); }
constexpr int32_t elemVec(int32_t a) { return a; }
constexpr int32_t intVec(int32_t k) { return kUnknowns + k; }

// Fields of CrInit (1-based).
inline constexpr int32_t kX2 = 1, kX3 = 2, kY3 = 3, kX2Det = 4, kX3Det = 5, kY3Det = 6, kR0 = 7, kThick0 = 13,
                         kThickM0 = 16, kVol0 = 17, kCosM = 18, kSinM = 19, kCos2M = 20, kSin2M = 21,
                         kCosSinM = 22;

// One element's CrInit record.
struct CrInit {
  double* r;
  double& X2() const { return r[kX2 - 1]; }
  double& X3() const { return r[kX3 - 1]; }
  double& Y3() const { return r[kY3 - 1]; }
  double& X2_Det() const { return r[kX2Det - 1]; }
  double& X3_Det() const { return r[kX3Det - 1]; }
  double& Y3_Det() const { return r[kY3Det - 1]; }
  double& R0(int32_t k) const { return r[kR0 + k - 2]; }  // k = 1..6
  double& Thick0(int32_t n) const { return r[kThick0 + n - 2]; }
  double& ThickM0() const { return r[kThickM0 - 1]; }
  double& Vol0() const { return r[kVol0 - 1]; }
  double& CosM() const { return r[kCosM - 1]; }
  double& SinM() const { return r[kSinM - 1]; }
  double& Cos2M() const { return r[kCos2M - 1]; }
  double& Sin2M() const { return r[kSin2M - 1]; }
  double& CosSinM() const { return r[kCosSinM - 1]; }
};

// A block array seen by (element, component), both 1-based; the element is checked
// against NV and the component against the array's width in a checked build.
struct WorkView {
  double* base = nullptr;
  int64_t nv = 0;
  int32_t width = 0;
  double& operator()(int64_t e, int32_t c) const {
    checkIndex("CrBlock element", e, nv);
    checkIndex("CrBlock component", c, width);
    return base[(e - 1) + nv * (c - 1)];
  }
  double* col(int32_t c) const { return base + nv * (c - 1); }
};

// The material data of one call.
struct CrMat {
  int32_t Model = 0;
  double E = 0.0, Nu = 0.0, C11 = 0.0, C12 = 0.0, G = 0.0, Gs = 0.0;
  double InvE = 0.0, MNuE = 0.0, InvG = 0.0, InvGs = 0.0;
  double HillCoef[6] = {}, BarCoef[7] = {}, BbcCoef[12] = {};
  double FlowY = 0.0, FlowH = 0.0;
  double PtScal[8] = {};
  int32_t nFlow = 0;
  double FlowSig[kMaxFlowPoints] = {}, FlowEps[kMaxFlowPoints] = {}, FlowSlope[kMaxFlowPoints] = {};
  int32_t LawNelMax = 0, LawNel = 0, ElemBase = 1;
  double ScaleFac = 0.0;
  // The first iteration of an increment: a point with plastic strain on its yield surface
  // gets the tangent of continued loading (the return mappings).
  bool StartTangent = false;
};

struct CrBlock {
  int32_t nElem = 0, nCorner = 3, nNodeDof = 7;
  int32_t nStress = 6, nStrain = 6, nHist = 0, nLayer = 1, nPlanePt = 1;
  int32_t PtStride = 0, LayerStride = 0, ElemStride = 0;
  int32_t Mode = 0;  // 0 stiffness, 1 residual
  int32_t iShear = 0;
  double FShear = 0.0, Fskf = 1.0;
  double ZLayer[kMaxLayers] = {}, WLayer[kMaxLayers] = {};
  double WPlane[3] = {};  // weights of the in-plane points (Kirchhoff shell)
  int32_t LayerOfPt[kMaxPoints] = {}, PlaneOfPt[kMaxPoints] = {};
  int32_t ModelCode = 0;
  CrMat Mat;
  WorkView W;     // the work components 1-450
  WorkView Elem;  // the element work area
  double* InitBase = nullptr;
  int32_t InitCount = 0;
  const double* State = nullptr;
  double* StateInc = nullptr;
  int64_t StateLength = 0;
  const ElementBlock* Block = nullptr;  // the call's block (the block laws of models 1-5)

  CrInit Init(int32_t e) const {
    checkIndex("CrInit", e, InitCount);
    return {InitBase + int64_t(e - 1) * kInitValues};
  }
  // Position (0-based) of value 1 of sampling point K of element E in State/StateInc.
  int64_t pointBase(int32_t e, int32_t k) const {
    return int64_t(e - 1) * ElemStride + int64_t(LayerOfPt[k - 1] - 1) * LayerStride +
           int64_t(PlaneOfPt[k - 1] - 1) * PtStride;
  }
  double state(int64_t at) const {
    checkIndex("State", at + 1, StateLength);
    return State[at];
  }
  double& stateInc(int64_t at) const {
    checkIndex("StateInc", at + 1, StateLength);
    return StateInc[at];
  }
};

// The layer rule of the solid and Mindlin shells: GAUINT with thickness 2 (nLayer may
// be replaced by its fallback), every layer one sampling point.
void LayerPoints3D(CrBlock& blk);
// The Kirchhoff shell's: GAUINT layers, three in-plane points per layer at the area
// coordinates XiPt, EtaPt with the weights WPlane; sampling point 3 (L - 1) + j is point j
// of layer L; the layer and element strides and the state length of three points per
// layer.
inline constexpr double kXiPt[3] = {0.16666666666667, 0.66666666666667, 0.16666666666667};
inline constexpr double kEtaPt[3] = {0.16666666666667, 0.16666666666667, 0.66666666666667};
inline constexpr double kPlaneWeight = 0.33333333333333;
void LayerPoints2D(CrBlock& blk);

// LocalForce cleared in the stiffness pass, before the layer loop adds to it.
void clearLocalForces(const CrBlock& blk);

}  // namespace kovran::layered
