// What the element dispatchers hand to an element family for one vector block.
//
// Block arrays are the calling thread's sections of the solver vector arrays (leading
// dimension NV = MXVREL, element index innermost; rows 1..NEL belong to the block) or the
// block's parts of the element data fields. Pointers a family does not use may be null.
// The family reports failure by its return value (true = failed); it then has printed its
// element warning, which raised ISTOP. An initialisation that finds bad input leaves an
// error in *INITFAIL (when given) for the element loop to raise after its region.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Model/element_group.h"

namespace kovran {

// A warning found by a family's initialisation: warning NR of ROUTINE with TEXT, for
// ELEMENT (internal number). KEY orders the messages of a group (the element's set and
// number in its set, which the element sort of a threaded run does not change); 0: the
// internal number.
struct InitWarning {
  int32_t element = 0;
  int32_t nr = 0;
  std::string routine, text;
  int64_t key = 0;
  int64_t order() const { return key ? key : element; }
};

// An error found by a family's initialisation: general error NR of ROUTINE with TEXT, for
// ELEMENT (internal number). Element 0: none. The element loop raises the group's error
// of the lowest order after its region, behind the group's warnings that come before it,
// so the messages follow the element order for every thread count. A NOTE (element and
// set, for a message without them) goes to the message file ahead of it. INPUT: NR is an
// input error (EINFEH), else a general one.
struct InitFailure {
  int32_t element = 0;
  int32_t nr = 0;
  bool input = false;
  std::string routine, text, note;
  int64_t key = 0;
  std::vector<InitWarning> warnings;  // the block's, in element order
  bool failed() const { return element > 0; }
  int64_t order() const { return key ? key : element; }
};

struct ElementBlock {
  // Gathered nodal arrays (NV x 24 for the eight-node element).
  const double* XE = nullptr;  // reference coordinates (VKNGE)
  const double* XC = nullptr;  // current coordinates (B-bar modes only)
  const double* XM = nullptr;  // mid-increment coordinates (B-bar modes only)
  const double* DU = nullptr;  // displacement increment of the increment (VERXX)
  const double* U = nullptr;   // EVRYY: totals for nonlinear types, DofR36 values otherwise
  int32_t NV = 0;              // leading dimension (MXVREL)
  int32_t ICO = 1;             // index of the block's first coordinate
  // Element matrices and internal forces.
  double* KE = nullptr;  // NV x LENELM (EVRKK)
  int32_t LENELM = 0;
  int32_t MXELFR = 0;
  double* RE = nullptr;  // NV x MXELFR (VERBB)
  // Work.
  int32_t* IW = nullptr;  // NV x MXIWOK
  int32_t MXIWOK = 0;
  double* WK = nullptr;  // NV x MXRWOK (VKNGM / VRWOK section)
  int32_t MXRWOK = 0;
  double* TW = nullptr;  // NV x MXTWOK (VETMP section; shells only)
  int32_t MXTWOK = 0;
  // The block's parts of the element data fields.
  double* SE = nullptr;   // ElemGroupState: point records at the start of the increment
  double* SD = nullptr;   // their changes during the increment (temporary field 11)
  double* OUT = nullptr;  // ElemOutputData
  double* VOL = nullptr;  // ElemR8, whole field: element i at VOL[i - 1]
  double* TH = nullptr;   // ElemThickness from the block's first element (one per element)
  const int32_t* I185 = nullptr;  // ElemI185, whole field: element i at I185[i - 1]
  int32_t* IPF = nullptr;  // the block's point flags (FieldI10)
  // Element group.
  GroupRecord GR;  // the group's record (a copy of its TYPINF row)
  // The parameter record of the group's material model (MST14 of model 1, MZSTE of 2,
  // MALU of 3, ...: MaterialModel::recordLength values); null for a model without one.
  const double* PARAM = nullptr;
  int32_t IEL1 = 1;   // number of the block's first element
  int32_t NEL = 0;    // elements in the block
  int32_t MODEL = 0;  // material model of the group
  int32_t NGP = 0;    // integration points per element (initialisation)
  int32_t LP = 0;     // point-record length (initialisation)
  int32_t IMODE = 0;  // initialisation mode: 0 states, 1 volumes and output data, 2 both
  InitFailure* INITFAIL = nullptr;  // initialisation: the block's first error, if any
};

}  // namespace kovran
