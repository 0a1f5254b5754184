// Element sort for the parallel assembly, and its undo.
//
//   VSORELF  the common core: outer face list (BELTOP) into FaceI68 (NAFLA x 6), the
//            element graph and the three-phase thread partition of every element block
//            (ELGRAF) into FieldI40 (NGRP x 9*ANZPRZ), and the element tables renumbered
//            to match (ELPERM). Without a partition (one thread, MOOFA 0, ASSINO set, a
//            work array not to be had) MOOFA := 0 and the order stays.
//   VSOREL1  TrimI57 and ElemR8 to NAKEL rows, the sort, TrimI57 over the new order, the
//            element state records of ElemGroupState moved with their elements, and the
//            element references of the stabilisation elements (StabI181) renumbered
//   VSOREL2  the sort without state: TrimI57, ElemR8, VSORELF, StabI181
//   RSOREL1  back to the order of input, state records moved back; the order of input
//            already: AKTABR(4) only
//   RSOREL2  back to the order of input without state
//
// TrimI105 (NAKEL x 2) records the order: column 1 gives for the element now at
// position i its position in the order of input, column 2 the inverse. Both are the
// identity after input and after the undo; the sort composes column 1 with its
// permutation. Renumbering keeps every element inside its block's range of positions.
//
// Fields: FaceI68, FieldI40, TrimI57, ElemR8 defined here; temporary fields 1 (old
// state starts), 6 (state lengths), 8 to 10 and 20 as work fields, released (1 x 1) on
// return; ElemGroupStateOld (temporary 11) holds the copy of the state and is left
// zero; ElemD16 is the real work field of the undo. The face scratch table is sized
// from the face rows of the element types present.
//
// Errors unwind through TRCBCK with the routine's name; the face list stops on an
// element type without face builder (FEHMLD 46); a state record outside ElemGroupState
// stops with FEHMLD 41. Main thread only; the copy utilities open their own loops.
#pragma once

#include <cstdint>

namespace kovran {

// The order of input of the elements as TrimI105 records it, for loops whose result must
// not depend on the element sort (sums, first-come choices, lists): element(p) is the
// element at input position p, inputPosition(e) the input position of element e. Without
// the table (not defined for every element) both are the identity. Valid until the next
// field definition.
class InputOrder {
 public:
  static InputOrder current();
  int32_t element(int32_t p) const { return toElement_ ? toElement_[p - 1] : p; }
  int32_t inputPosition(int32_t e) const { return toPosition_ ? toPosition_[e - 1] : e; }
  // Column 2 (null without the table).
  const int32_t* elements() const { return toElement_; }

 private:
  const int32_t* toPosition_ = nullptr;  // column 1
  const int32_t* toElement_ = nullptr;   // column 2
};

void VSOREL1();
void VSOREL2();
void VSORELF();
void RSOREL1();
void RSOREL2();

}  // namespace kovran
