// The tool-contact state of the nodes (NodeContactFaces) and the contact-set memory
// (NodeI66), with the one helper that changes a node's state.
//   P1 (column 1)  the tool patch the node is fixed on, 0 = free of the tools
//   P2 (column 2)  a second patch when the node is held on the edge of P1 and P2
// Invariant: P2 is 0 whenever P1 is 0. Releasing from P1 moves P2 up (a node on an edge
// keeps the other patch, a node on a patch becomes free); releasing from P2 clears it.
// Patches may be passed signed (a search's penetrated patch is negative); the stored
// number is the magnitude. The contact routines change a node's state only through
// ToolContact (the field set-up, the increment save and the rigid-body transport clear or
// restore the field whole).
// A node's rows belong to one thread at a time: the views take no lock. A view holds
// the field's place as it was when made (make it after the field is defined; the
// parallel loops make theirs before the region).
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"

namespace kovran::contact {

class ToolContact {
 public:
  ToolContact();
  int32_t nodes() const { return rows_; }
  int32_t p1(int32_t n) const { return c1_[n - 1]; }
  int32_t p2(int32_t n) const { return c2_ ? c2_[n - 1] : 0; }
  bool free(int32_t n) const { return p1(n) == 0; }
  // Fixed on patch P alone.
  void fix(int32_t n, int32_t p);
  // Held on the edge of P and Q (Q 0: on P alone).
  void fixEdge(int32_t n, int32_t p, int32_t q);
  void releaseP1(int32_t n);
  void releaseP2(int32_t n);
  // Released from every patch of TOOL (PatchI67 gives a patch's tool): the patch the
  // release counts for (the old P1, or P2 when only that one was TOOL's), 0 for none.
  int32_t releaseTool(int32_t n, int32_t tool);
  void clear(int32_t n) { set(n, 0, 0); }

 private:
  void set(int32_t n, int32_t a, int32_t b);
  int32_t* c1_ = nullptr;
  int32_t* c2_ = nullptr;
  int32_t rows_ = 0;
};

// Tool (rigid set) of patch P, 0 for no patch.
int32_t toolOfPatch(int32_t p);

// PERKON(MODE): MODE 1 stores the contact set, any other mode first tests it: when
// KRITEK is false, ITEIK > 2 and column 1 of NodeContactFaces equals the set of two
// calls ago but not the last one, KRITEK := true with a listing line. Then column 2 of
// NodeI66 moves to column 1 and the current set into column 2.
void PERKON(int32_t mode);

// Whether the last status update fixed or released a node: the in-contact flags of NodeI66's
// two columns after PERKON (the set the last solve had, the set after the update) differ.
// A change of patch alone is no change.
bool contactSetChanged();

}  // namespace kovran::contact
