// Set lists of keyword cards (node, element and pressure-load element lists) and the
// set-name reader of list cards.
//   SNLNOD  next card ("A78   ") as a node list of the deformable bodies (MODE 1 the
//           list alone, MODE <= 0 a position may stand on the next card, MODE 3 the
//           projected lines with a bracketed rigid-body set); LIST(1..COUNT), at most
//           NMAX entries; afterwards text field 1 holds the list card
//   SNLELM  next card as an element list of a set of CATEGORY
//   SNLDRK  next card as a list of pressure-load elements
//   INTLST  set name of text field 1 from column POS up to the delimiter KIND among the
//           sets of CATEGORY; SETNO its number, POS the delimiter's column
// Bad lists end the run through the input-error catalogue.
#pragma once

#include <cstdint>

namespace kovran {

void SNLNOD(int32_t* list, int32_t nmax, int32_t& count, int32_t mode);
void SNLELM(int32_t* list, int32_t nmax, int32_t& count, int32_t category);
void SNLDRK(int32_t* list, int32_t nmax, int32_t& count);
void INTLST(int32_t& pos, int32_t& setno, int32_t category, int32_t kind);

}  // namespace kovran
