// A vector block of the output copy of the element state, as the derived result
// writers hand it to the per-type routines: the calling thread's work slices and the
// block's parts of OELGT and ElemOutputData.
#pragma once

#include <omp.h>

#include <cstdint>

#include "ElementLoops/element_loops.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "datamanagement/floating_point_mode.h"

namespace kovran {

struct ResultBlock {
  GroupRecord GR;  // BLKINF
  int32_t type = 0, model = 0, first = 1, NEL = 0;
  int32_t NV = 0, MXKOEL = 0, MXELFR = 0, MXRWOK = 0;
  const double* XE = nullptr;       // VKNGE slice: reference coordinates
  const double* U = nullptr;        // EVRYY slice (ELGATH mode 4: DofR36, plus X for shells)
  double* WK = nullptr;             // VRWOK slice, MXRWOK columns
  double* SE = nullptr;             // the block's part of OELGT
  int64_t spe = 0;                  // state values per element
  const double* OUT = nullptr;      // the block's part of ElemOutputData
  int64_t ope = 0;                  // output values per element
  double thickness = 0.0;           // ElemThickness of the block's first element
  const double* TH = nullptr;       // ElemThickness of the block's elements (null: all at thickness)
  const double* weights = nullptr;  // through-thickness weights of the group (layers)

  // The type's formulation (Model/element_traits.h).
  ElementKind kind() const { return kindOf(type); }
};

// Vector block V of the group under cursor C for thread T: its elements, the thread's
// VKNGE, EVRYY and VRWOK slices (WORK columns of the last), its part of OELGT (STATE, the
// whole copy) and of ElemOutputData (OUT, null when there is none). The caller sets the
// thickness and the weights where its routine reads them.
ResultBlock resultBlock(const GroupCursor& c, const GroupRecord& gr, int32_t type, int32_t v, int32_t t,
                        int32_t work, double* state, const double* out);

// Every vector block of the group under cursor C (record GR) on the team, static schedule:
// BODY(b, v, t) with b = resultBlock(C, GR, TYPE, v, t, WORK, STATE, OUT). Called on the
// main thread; nothing inside may stop.
template <class Body>
void forEachResultBlock(const GroupCursor& c, const GroupRecord& gr, int32_t type, int32_t work,
                        double* state, const double* out, Body&& body) {
  const int32_t nthr = teamSize();
  LoopRegion region;
#pragma omp parallel num_threads(nthr)
  {
    enterParallelRegion();
    const int32_t t = omp_get_thread_num();
#pragma omp for schedule(static)
    for (int32_t v = 1; v <= c.blocks; ++v) {
      ResultBlock b = resultBlock(c, gr, type, v, t, work, state, out);
      body(b, v, t);
    }
  }
}

// The offset of each point's record within an element's state (point m at (m - 1)·VPP),
// in temporary field 6 sized to the group's points; null when the group has none or the
// field cannot be had (CALLER's after-call check then holds).
const int32_t* pointOffsets(const GroupCursor& c, const char* caller);

// The cache lines of words [OFFSET, OFFSET + WORDS) of every element's state in the
// block, fetched ahead of their use (WRITE: for writing). No effect on any value.
inline void prefetchState(const ResultBlock& b, int64_t offset, int32_t words, bool write) {
  if (words <= 0) return;
  for (int32_t e = 0; e < b.NEL; ++e) {
    const double* r = b.SE + int64_t(e) * b.spe + offset;
    for (int32_t w = 0; w < words; w += 8) {
      if (write)
        __builtin_prefetch(r + w, 1, 3);
      else
        __builtin_prefetch(r + w, 0, 3);
    }
    if (write)
      __builtin_prefetch(r + words - 1, 1, 3);
    else
      __builtin_prefetch(r + words - 1, 0, 3);
  }
}

struct LayeredBlock;
// The block as the layered shells' family services take it.
LayeredBlock layered(const ResultBlock& b);
struct ElementBlock;
// The block as the element families' kernels take it: coordinates, displacements, work
// slice, state and output copy, group record and element range.
ElementBlock elementBlock(const ResultBlock& b);

}  // namespace kovran
