// Services of element families that the derived results call, as one installable table.
// The standard entry of a family not in this build stops with error 41; tests install
// doubles for the lifetime of a FamilyServicesGuard.
//   TRIGEO       triangular shells with face nodes (the family's own TRIGEO, element e at
//                the thickness TH[e - 1]): per element the corner directors
//                d_a (columns 3(a - 1) + c), corner values chi_a (10-12), in-plane
//                derivatives A1 (13-15), A2 (16-18), B1 (19-21), B2 (22-24), c1 (25),
//                c2 (26) of the mid-surface, director and chi, the unit normal (27-29)
//                into GEO (NV x kTriangleGeometryColumns); true when it failed
//   ELMT4SHAPE   four-node tetrahedron: dN_a / dX_k (column a + 4(k - 1)) into GRAD
//   ELMT10SHAPE  ten-node tetrahedron at volume coordinates L: dN_a / dX_k (column a +
//                10(k - 1)) into GRAD and det J into DETJ
//   ELMC20SHPD   20-node hexahedron from the natural derivatives DR, DS, DT (20 each) of
//                one point: dN_a / dX_k (column a + 20(k - 1)) into GRAD
//   layeredStress[3]  crs_Stress, crm_Stress, crk_Stress: the layer stresses of a block of
//                ITSHL3, ITSHL4, ITSHL5 in place into the output form; true when failed
//   layeredThick[3]   crs_Thick, crm_Thick, crk_Thick: thickness change in per cent into
//                THICK (NV x 8): crs columns 1-8 cleared, value in 1; crm column 1; crk 1-3
//   layeredPrinc[3]   crs_Princ, crm_Princ, crk_Princ: principal values (5 per point) and
//                the two directions (3 per point) of 3 points of layer LAYER, kind 1
//                stresses, 2 strains, into the three parts of the principal-value work
// Called inside the regions of the result writers, one vector block per call.
#pragma once

#include <cstdint>
#include <functional>

#include "Model/element_group.h"

namespace kovran {

inline constexpr int32_t kTriangleGeometryColumns = 29;

// A vector block of layered triangular shells as the result writers hand it on.
struct LayeredBlock {
  const double* U = nullptr;  // EVRYY slice
  int32_t NV = 0, MXELFR = 0;
  double* SE = nullptr;  // the block's part of OELGT
  int64_t stateLength = 0;
  const double* OUT = nullptr;  // the block's part of ElemOutputData
  int64_t outputLength = 0;
  double* WK = nullptr;  // VRWOK slice
  int32_t MXRWOK = 0;
  int32_t first = 1, NEL = 0, model = 0;
  GroupRecord GR;
};

struct FamilyServices {
  std::function<bool(const double* x, int32_t nv, const GroupRecord& gr, const double* th, const double* out,
                     int32_t nel, int32_t first, double* geo)>
      TRIGEO;
  std::function<void(const double* x, int32_t nv, int32_t nel, double* grad)> ELMT4SHAPE;
  std::function<void(const double* x, const double l[4], int32_t nv, int32_t nel, double* grad, double* detj)>
      ELMT10SHAPE;
  std::function<void(const double* x, int32_t nv, int32_t nel, const double* dr, const double* ds, const double* dt,
                     double* grad)>
      ELMC20SHPD;
  std::function<bool(const LayeredBlock& b)> layeredStress[3];
  std::function<void(const LayeredBlock& b, double* thick)> layeredThick[3];
  std::function<void(const LayeredBlock& b, double* values, double* first, double* second, int32_t layer,
                     int32_t kind)>
      layeredPrinc[3];
};

const FamilyServices& familyServices();

class FamilyServicesGuard {
 public:
  explicit FamilyServicesGuard(const FamilyServices& table);
  ~FamilyServicesGuard();
  FamilyServicesGuard(const FamilyServicesGuard&) = delete;
  FamilyServicesGuard& operator=(const FamilyServicesGuard&) = delete;

 private:
  FamilyServices saved_;
};

}  // namespace kovran
