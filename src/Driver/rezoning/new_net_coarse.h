// The new net after a coarsening: the rezoning mesh (old triangles flagged removed in
// RezL82, the replacing ones appended, removed points in RezL83) becomes the model's
// nodes and elements, every body kept one contiguous range. A coarsening only shrinks,
// so every field is compacted in place, front to back, with its old row lengths, and
// shrunk after.
//   NEUNET   counts (error 149 when nodes were gained or no element removed), RezI93 /
//            RezI94 (final element and node number of each creation number, 0 removed;
//            kept until REZDEL), then the steps below with the field sizes, unknowns,
//            links, element state and system vectors
//   ACTSET   the body of each new element from its corners (error 157 when they lie
//            in two bodies); with node pairs both nodes of a removed point flagged
//   BKNEL2   final numbers body by body, the new elements after the kept old ones of
//            their body; TOPOLO and the numbering lists; error 158 for a wrong count
//   KNOKOM / KTKKOM  node and contact node rows to their final rows
//   ELKNUM / ELMKOM / ELKNOK  old elements' nodes renumbered, their rows moved, the
//            corners of every kept triangle written (with pairs the face nodes in
//            columns 4 to 6, else those columns 0)
//   NEUTYP   a new triangle takes type, model and TrimI9 of the first element it
//            replaces and the area-weighted thickness of all it replaces (through the
//            removals of RezI88, replaced new triangles by what they replaced)
//   UPDVLO   volume loads after a refinement: each new element the rows of the element
//            it came from, every row at its final number
//   coarsenedLoads  after a coarsening: pressure elements and volume loads through
//            RezI93 / RezI94, those of removed elements dropped; a new element the
//            volume loads of the first old element it replaces
//   compactRows  rows 1..N of a field to the rows MAP gives (0: dropped), front to back;
//            a field with fewer rows is left
// The counts are RezoningControl's. Errors stop through FEHMLD; failed requests unwind
// through TRCBCK. Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "Dafeld/data_fields.h"

namespace kovran::rez {

void NEUNET();
void ACTSET();
void BKNEL2();
void KNOKOM();
void KTKKOM();
void ELKNUM();
void ELMKOM();
void ELKNOK();
void UPDVLO();
void coarsenedLoads();

template <class T>
void compactRows(const FieldView<T>& f, std::span<const int32_t> map, int64_t n);

extern template void compactRows(const FieldView<int32_t>&, std::span<const int32_t>, int64_t);
extern template void compactRows(const FieldView<double>&, std::span<const int32_t>, int64_t);

}  // namespace kovran::rez
