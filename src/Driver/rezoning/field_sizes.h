// Field sizes after a mesh change: the node-, element- and system-sized fields follow
// NAKKN, NAKEL and NSYSFR (already the new counts), and after a refinement the state and
// the system vectors of every body move so that its new entries follow its old ones.
//   UPDGEO(STAGE)  re-dimensions in stages (a stage and its negative alike):
//                  1 the numbering lists within the bodies, 2 the node and element
//                  data (the linked-node conditions released, NVERKO 0), 3 the number
//                  maps (the identity) and NodeDofStart, 4 the element state and output
//                  (ELMLAE), 5 with BMFLAG the membrane data
//   ELMLAE         state and output lengths of all elements (MXDELG, MXLELG, MXLGRF)
//   UPDSYS         every system vector to NSYSFR rows
//   ZUSVER         room for the new elements' state behind each body's old elements
//                  (in ElemGroupState and its increment-start copy), cleared
//   FRGVER         the system entries of bodies 2.. moved to their new ranges, the
//                  vacated entries (the new nodes' unknowns of the bodies before) 0
//   ZUSKOM / FRGKOM  after a coarsening: the state of every kept old element (old
//                  types and models TYPES, MODELS) and the system entries of every kept
//                  node (old start table STARTS, NC + 1 values) copied to their new
//                  places through RezI93 / RezI94, front to back; the new elements'
//                  slots are left for the state transfer
// Entries a re-dimension adds at the end of a field are cleared here, so every new
// node, element and unknown starts at 0 whatever the field's identifier.
// Moves run in place from the last entry to the first. Failing requests unwind through
// TRCBCK. Main thread.
//   shiftRows   rows FROM .. FROM + COUNT - 1 of every column to TO (>= FROM), then the
//               CLEAR rows at FROM set to 0; a field too small for the move is left
#pragma once

#include <cstdint>
#include <span>

#include "Dafeld/data_fields.h"

namespace kovran::rez {

void UPDGEO(int32_t stage);
void ELMLAE(int64_t& stateLen, int64_t& outLen);
void UPDSYS();
void ZUSVER(int64_t oldStateLen);
void FRGVER();
void ZUSKOM(std::span<const int32_t> types, std::span<const int32_t> models);
void FRGKOM(std::span<const int32_t> starts);

template <class T>
void shiftRows(const FieldView<T>& f, int64_t from, int64_t to, int64_t count, int64_t clear);

extern template void shiftRows(const FieldView<int32_t>&, int64_t, int64_t, int64_t, int64_t);
extern template void shiftRows(const FieldView<double>&, int64_t, int64_t, int64_t, int64_t);

}  // namespace kovran::rez
