// The counts of a rezoning call as plain numbers (RezoningControl's words), and the
// elements a refinement made from an element (RezI85 heads, RezI86 elements, RezI87 the
// next entry), for the routines that build and fill the new net.
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/rezoning_record.h"

namespace kovran::rez {

inline int32_t nodesOld() { return RezoningControl::nodesBefore; }
inline int32_t nodesNew() { return RezoningControl::nodesAfter; }
inline int32_t elemsOld() { return RezoningControl::elemsBefore; }
inline int32_t elemsNew() { return RezoningControl::elemsAfter; }
inline bool pairs() { return RezoningControl::facePairs; }

// F on every element made from E, in list order (none for E beyond the heads).
template <class F>
void forChildren(int32_t e, F&& f) {
  const auto head = intField(ifld::RezI85).pinned(), elem = intField(ifld::RezI86).pinned();
  const auto next = intField(ifld::RezI87).pinned();
  if (e > head.size()) return;
  for (int32_t l = head(e); l > 0; l = next(l)) f(elem(l));
}

}  // namespace kovran::rez
