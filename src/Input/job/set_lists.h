// Node, element and pressure-load set lists of keyword cards: one data card (at most 78
// columns) with a set name and, in parentheses, the members (an integer list or a
// position); a name alone means every member. Results are internal numbers.
//   SNLNOD  nodes; KIND 1 deformable bodies, -1 the position may stand on the next
//           card, 3 projected lines with an optional "[tool]" (its set number follows
//           the list when there is room)
//   SNLELM  elements of category 1..4;  SNLDRK  pressure-load patches of a body
//   RDNPOS  position "x, y, z, tolerance" of the list part (or of the next card)
//   KNOPOS  keeps the listed nodes the position selects and prints them
//   KNOLST, ELMLST  a read list (or "all") made internal
// Errors: input error 54 for "(" without ")", 89 for a patch outside the body, the
// list errors of RDINTL/INTLST and the number look-ups of the set services.
#pragma once

#include <cstdint>
#include <span>

namespace kovran {

struct NodePosition {
  double x = 0, y = 0, z = 0, tolerance = 0;
  bool xGiven = false, yGiven = false, zGiven = false, radius = false, any = false;
};

void SNLNOD(std::span<int32_t> list, int32_t capacity, int32_t& count, int32_t kind);
void SNLELM(std::span<int32_t> list, int32_t capacity, int32_t& count, int32_t category);
void SNLDRK(std::span<int32_t> list, int32_t capacity, int32_t& count);
void RDNPOS(int32_t pos, NodePosition& p, int32_t kind);
void KNOPOS(std::span<int32_t> list, int32_t& count, const NodePosition& p);
void KNOLST(std::span<int32_t> list, int32_t& count, int32_t set, int32_t category, bool all);
void ELMLST(std::span<int32_t> list, int32_t& count, int32_t set, int32_t category, bool all);

}  // namespace kovran
