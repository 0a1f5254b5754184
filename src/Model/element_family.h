// The record of an element type: its traits, its pairings with material models (the rows
// of TYPSTD), the routines of its phases and the services its derived results call. Each
// type's record is built in its family's folder under Element/; the list of families
// (Element/element_families.cpp) installs them at start-up, in the order of the types.
//   installElementFamilies(ROWS)  the records, one per element type (serial code only)
//   elementFamilies()     the installed records in their order; empty before
//   familyRecord(TYPE)    the record whose type-code variable holds TYPE now, or null
//   resultServices(TYPE)  its result services (empty ones for a code of no type)
// A record whose phases are all empty is a family not in this build: its group set-up
// stops (checkElementFamily). Tests install their own phases with ScopedElementFamily and
// their own result services with ScopedResultServices; the records are read inside the
// regions and changed only outside.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Model/element_group.h"
#include "datamanagement/named_arrays.h"
#include "Model/element_traits.h"

namespace kovran {

struct ElementBlock;  // Element/element_block.h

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

// Services of an element family that the derived results call; a type fills those of
// its kind, the others stay empty.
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
//   layeredStress  crs_Stress, crm_Stress, crk_Stress: the layer stresses of a block of
//                ITSHL3, ITSHL4, ITSHL5 in place into the output form; true when failed
//   layeredThick   crs_Thick, crm_Thick, crk_Thick: thickness change in per cent into
//                THICK (NV x 8): crs columns 1-8 cleared, value in 1; crm column 1; crk 1-3
//   layeredPrinc   crs_Princ, crm_Princ, crk_Princ: principal values (5 per point) and
//                the two directions (3 per point) of 3 points of layer LAYER, kind 1
//                stresses, 2 strains, into the three parts of the principal-value work
// Called inside the regions of the result writers, one vector block per call.
struct FamilyServices {
  std::function<bool(const double* x, int32_t nv, const GroupRecord& gr, const double* th, const double* out,
                     int32_t nel, int32_t first, double* geo)>
      TRIGEO{};
  std::function<void(const double* x, int32_t nv, int32_t nel, double* grad)> ELMT4SHAPE{};
  std::function<void(const double* x, const double l[4], int32_t nv, int32_t nel, double* grad, double* detj)>
      ELMT10SHAPE{};
  std::function<void(const double* x, int32_t nv, int32_t nel, const double* dr, const double* ds, const double* dt,
                     double* grad)>
      ELMC20SHPD{};
  std::function<bool(const LayeredBlock& b)> layeredStress{};
  std::function<void(const LayeredBlock& b, double* thick)> layeredThick{};
  std::function<void(const LayeredBlock& b, double* values, double* first, double* second, int32_t layer,
                     int32_t kind)>
      layeredPrinc{};
};

// One admissible pairing of the type with material model MODEL: TYPSTD properties 2-5,
// 7-15, 17 and 18 (1 is always 1, 6 is BLOCKL, 16 is 0). ON_DEMAND: the row is kept out of
// the start table (which every restart point stores) and written when a job's group or
// block-length card asks for the pairing (storeTypeRow).
struct ModelProperties {
  int32_t model;
  int32_t p2, p3, p4, p5, p7, p8, p9, p10, p11, p12, p13, p14, p15, p17, p18;
  bool onDemand = false;
};

// The record; its phases may be replaced (ScopedElementFamily), its traits stay.
struct ElementFamily {
  std::string name{};  // for messages
  std::function<void(const ElementBlock&)> init{};
  std::function<bool(const ElementBlock&)> stiffness{};
  std::function<bool(const ElementBlock&)> residual{};
  // Before the assembly's and the recovery's regions of group GROUP, its material loaded
  // (GRPMAT), MODEL its material model; may stop.
  std::function<void(int32_t group, int32_t model)> groupSetup{};
  // Fills the type's interpolation tables of block ELEMTYP (ELTABI, new start); types
  // that share tables name the same routine, which then runs once.
  void (*tables)() = nullptr;
  FamilyServices results{};
  // Reals per element of the element work area VETMP (ElementBlock::TW) that the
  // stiffness and the residual phase need; the group loops check them before their
  // regions (error 112). 0: none.
  int32_t stiffnessTemp = 0, residualTemp = 0;
  ElementTraits traits{};
  std::vector<ModelProperties> models{};
  // The type's lines in the element-type report (WRETYP) after TITLEBLANKS blank lines;
  // the second may be empty.
  std::string_view title{}, title2{};
  int32_t titleBlanks = 0;

  // Whether the family's phases are in this build.
  bool built() const { return init || stiffness || residual; }
};

void installElementFamilies(std::vector<ElementFamily> rows);
// Row TYPE + MXELTY (model - 1) of TYPSTD (MXELTY x MXMATY x NPROP) from R, column 6
// BLOCKL; nothing outside the table.
void writeTypeRow(const arrays::IntArray& typstd, int32_t mxelty, int32_t mxmaty, int32_t nprop, int32_t type,
                  const ModelProperties& r);
// The row of TYPE and MODEL when the pairing is admitted on demand and its row is still
// empty (the group records of a job's elements, a block-length card ask for it).
void storeTypeRow(int32_t type, int32_t model);
// The stop of a result service whose family is not in this build (error 41).
[[noreturn]] void serviceNotInThisBuild(const char* routine);
std::span<const ElementFamily> elementFamilies();
const ElementFamily* familyRecord(int32_t type);
const FamilyServices& resultServices(int32_t type);

// Installs FAMILY's phases and name (its table fill, when it has one) for the type-code
// variable TYPEVAR ("IHEXA1", ...) for the scope's life; the record keeps its traits,
// models, result services and, when FAMILY has none, its table fill.
class ScopedElementFamily {
 public:
  ScopedElementFamily(std::string_view typeVar, ElementFamily family);
  ~ScopedElementFamily();
  ScopedElementFamily(const ScopedElementFamily&) = delete;
  ScopedElementFamily& operator=(const ScopedElementFamily&) = delete;

 private:
  int index_;
  std::string name_;
  std::function<void(const ElementBlock&)> init_;
  std::function<bool(const ElementBlock&)> stiffness_, residual_;
  std::function<void(int32_t, int32_t)> groupSetup_;
  void (*tables_)() = nullptr;
};

// Installs the entries SERVICES sets as result services of every record, or of the record
// of type-code variable TYPEVAR, for the scope's life (each type calls only the entries of
// its kind).
class ScopedResultServices {
 public:
  explicit ScopedResultServices(const FamilyServices& services);
  ScopedResultServices(std::string_view typeVar, const FamilyServices& services);
  ~ScopedResultServices();
  ScopedResultServices(const ScopedResultServices&) = delete;
  ScopedResultServices& operator=(const ScopedResultServices&) = delete;

 private:
  std::vector<FamilyServices> saved_;
};

}  // namespace kovran
