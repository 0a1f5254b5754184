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
// The family table is data, one row per element type (Model/element_traits.h, same
// order): initialisation, stiffness, residual and group set-up routine, the fill of the
// type's interpolation tables and its derived results. The type code is compared with
// the variable's value at each call. A type code without a family is internal error 41
// (checkElementFamily, called by the group loops before their regions); the dispatchers
// never pass a block over silently. Tests install their own families with
// ScopedElementFamily; the table is read inside the regions and changed only outside.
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
#include "datamanagement/variables/glsteur.h"

namespace kovran {

struct ElementFamily {
  std::string name;  // for messages
  std::function<void(const ElementBlock&)> init;
  std::function<bool(const ElementBlock&)> stiffness;
  std::function<bool(const ElementBlock&)> residual;
  // Before the assembly's and the recovery's regions of group GROUP, its material loaded
  // (GRPMAT), MODEL its material model; may stop.
  std::function<void(int32_t group, int32_t model)> groupSetup;
  // Fills the type's interpolation tables of block ELEMTYP (ELTABI, new start); types
  // that share tables name the same routine, which then runs once.
  void (*tables)() = nullptr;
  // Derived result quantities of a block into its output data (true = failed); no
  // family provides them yet.
  std::function<bool(const ElementBlock&)> derived;
};

// The distinct table fills of the family table, in row order.
std::vector<void (*)()> familyTableFills();

// The family of type code TYPE, or null.
const ElementFamily* elementFamily(int32_t type);
// Internal error 41 from NAME when TYPE has no family (serial code only).
const ElementFamily& checkElementFamily(int32_t type, std::string_view name);

// Installs FAMILY for the type-code variable TYPEVAR ("IHEXA1", ...) for the scope's life;
// the row keeps its table fill when FAMILY has none.
class ScopedElementFamily {
 public:
  ScopedElementFamily(std::string_view typeVar, ElementFamily family);
  ~ScopedElementFamily();
  ScopedElementFamily(const ScopedElementFamily&) = delete;
  ScopedElementFamily& operator=(const ScopedElementFamily&) = delete;

 private:
  int index_;
  ElementFamily saved_;
};

// One vector block of a group as the element loops hand it on. Offsets are 1-based
// positions in the fields; stateOffset is 1 when element data are out of core.
struct BlockCall {
  int32_t type = 0, model = 0;
  int32_t first = 1;  // number of the block's first element
  int32_t count = 0;
  int32_t thread = 0;
  int64_t pointOffset = 1;  // FieldI10
  int64_t npt = 0;
  int64_t stateOffset = 1;  // ElemGroupState and ElemGroupStateOld
  int64_t stateLength = 0;  // count * spe
  int64_t outputOffset = 1;  // ElemOutputData
  int64_t outputLength = 0;
  int64_t elementOffset = 1;  // ElemThickness
  int64_t vpp = 0;   // state values per point
  int32_t mode = 0;  // INIEL's N (ELMINI)
  int32_t unit = 0;  // state record unit (out of core)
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
