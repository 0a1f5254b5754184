// Address tables of the element state, rebuilt after every change of mesh or blocks.
//   AKTABR  MODE 1 rebuilds when a rebuild is pending; 2 and 3 rebuild now (rezoning,
//           trimming); 4 rebuilds TrimI57 now and leaves the rest pending
// Tables (integer fields, identifier 1):
//   TrimI57  start of each element's state record, blocks in order
//   NodeI54  element node slots referring to each node
//   ElemI58  block of each element in output order
//   ElemI59  column 1: 1 or 2 for an eight-node hexahedron collapsed to a wedge;
//            column 2: output shape code of each element in output order
// The pending switch lives in the process: the first call of a run rebuilds everything.
//
// Element rows of a wedge (ElemI59 column 1: 1 nodes 1 = 4 and 5 = 8, 2 nodes 3 = 4 and
// 7 = 8; any other value a regular element) from the values of its four in-plane points:
//   WedgeCopy::Replace  the four points in place; flag 1: point 1 the mean of 1 and 3,
//                       flag 2: point 3 the mean of 3 and 4 (yield stress, principal
//                       values and vectors)
//   WedgeCopy::Pair     as Replace, the other point of the pair taking the mean as well
//                       (thickness)
//   WedgeCopy::Compact  three columns; flag 1: (mean of 1 and 3, 2, 4), flag 2: (1, 2, mean
//                       of 3 and 4) (stress, strain and state items)
// wedgeSource gives column C's points A and B (A == B: that point alone, A == 0: the column
// is not written); wedgeColumns the columns written.
#pragma once

#include <cstdint>

namespace kovran {

void AKTABR(int32_t mode);
// Whether a rebuild is pending (RunState: a new run starts with one).
bool elementTablesPending();

enum class WedgeCopy { Replace, Pair, Compact };
struct WedgeSource {
  int32_t a = 0, b = 0;
};
WedgeSource wedgeSource(int32_t flag, int32_t column, WedgeCopy copy);
int32_t wedgeColumns(int32_t flag, WedgeCopy copy);
// Column C's value from the point values VALUE(i): the point, or the mean of two.
template <class Value>
double wedgeValue(const WedgeSource& s, Value&& value) {
  return s.a == s.b ? value(s.a) : (value(s.a) + value(s.b)) / 2.0;
}

}  // namespace kovran
