// Element work dispatch: hands one vector block to the routine of its element family.
//   ELMINI  initialisation of a block (group set-up of INIEL): clears the block's point
//           flags and state (mode 0, 2) and output data (mode 1, 2), calls the family's
//           initialisation; out of core writes the block's state record on unit 60;
//           returns the error the family found in the block's input (none: element 0)
//   ELMAUF  element matrices of a block into the thread's EVRKK slice; out of core reads
//           the state record from the given unit first and, from the second Newton or
//           contact iteration on, the increment record from unit 62
//   ELMRES  element residuals of a block into the thread's VERBB slice; out of core reads
//           the state record and, unless the call failed or the bending/membrane coupling
//           runs, writes the increment record on unit 62
//
// The families are the element types' records (Model/element_family.h): initialisation,
// stiffness, residual and group set-up routine and the fill of the type's interpolation
// tables. The type code is compared with the variable's value at each call. A type code
// without a record is internal error 41, a record whose phases are not in this build
// stops through notInThisBuild (checkElementFamily, called by the group loops before
// their regions); the dispatchers never pass a block over silently. Tests install their
// own families with ScopedElementFamily.
//
// A failure of a family (true) means it printed its element warning (ISTOP raised).
// The dispatchers run inside the callers' regions, one block per call and thread; they
// define no field and take no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Element/element_block.h"
#include "Model/element_family.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

// The distinct table fills of the family table, in row order.
std::vector<void (*)()> familyTableFills();

// The record of type code TYPE when its phases are in this build, or null.
const ElementFamily* elementFamily(int32_t type);
// Internal error 41 from NAME when TYPE has no record, the stop of a family not in this
// build when its phases are not built (serial code only).
const ElementFamily& checkElementFamily(int32_t type, std::string_view name);

// One vector block of a group as the element loops hand it on. Offsets are 1-based
// positions in the fields; stateOffset is 1 when element data are out of core.
struct BlockCall {
  int32_t type = 0, model = 0;
  int32_t first = 1;  // number of the block's first element
  int32_t count = 0;
  int32_t thread = 0;
  int64_t pointOffset = 1;  // FieldI10
  int64_t npt = 0;
  int64_t stateOffset = 1;   // ElemGroupState and ElemGroupStateOld
  int64_t stateLength = 0;   // count * spe
  int64_t outputOffset = 1;  // ElemOutputData
  int64_t outputLength = 0;
  int64_t elementOffset = 1;  // ElemThickness
  int64_t vpp = 0;            // state values per point
  int32_t mode = 0;           // INIEL's N (ELMINI)
  int32_t unit = 0;           // state record unit (out of core)
};

// Thread T's slice of a vector-block work array: LEN values per element of a block of
// MXVREL, from T * MXVREL * LEN; null when the array is not sized for it.
template <class T>
T* threadSlice(std::span<T> a, int64_t t, int64_t len) {
  const int64_t nv = var::MXVREL.get(), off = t * nv * len;
  if (a.empty() || len <= 0 || off + nv * len > (int64_t)a.size()) return nullptr;
  return a.data() + off;
}

// The block's initialisation error, if the family found one (raised by the caller).
InitFailure ELMINI(const BlockCall& c);
// True when the family failed.
bool ELMAUF(const BlockCall& c);
bool ELMRES(const BlockCall& c);

}  // namespace kovran
