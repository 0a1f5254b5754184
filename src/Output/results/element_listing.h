// Element listing of the increment output (AUSGAB, "ELEM" due): per element output
// request the stresses, strains or state variables of its elements, one line per element,
// layer and integration point.
//   ELELST  the listing: unit by WSELKN (0 the listing, 2 or 4 ".ele", else none), its
//           head, per request the body's name block and per wanted code (1 stresses,
//           2 strains, 3 state variables) a title, a column head and the element lines.
//           A blank list, ALL or VAR lists every element of the body in its order; a
//           layer list of ALL prints each element's own layers; the head of the state
//           variables names those of the first listed element's block
//   ELEADR  internal and user number, block (BLKINF := its TYPINF row), type, the start
//           of the block in ElemOutputData and the element's state record; out of core
//           (ELGOOC 1) the records of unit 60 (even increments) or 61 are read on, the
//           unit rewound only for an earlier record
//   BLKNUM  the record of a block holding an element; none: error 14
//   AELERG  the lines of one element; a layer outside 1..NLAY: error 137. Values from
//           column 16, 35 to a line; types below 3 and 5, 6, 8 print as stored, the
//           others' stresses go through SPATRA, their strains through DEHTRA
//   SPATRA  G S G^T with the columns g1, g2, g3 of ELEKOS (no vectors: S as stored)
//   DEHTRA  1/2 ln C (HPTWRT); C = I + 2E for IHEXA2 and ITRIA1, else as stored
//   ELEKOS  triangular shells: KOSSHL at the layer; IHEXA2: KOSHEX at the point
//   KOSSHL  the shell's base vectors at layer L through its own thickness ElemThickness
//   KOSHEX  the deformation gradient F = j J^-1 of the linear eight-node solid
// Lists through RDINTL and LSTELE (unknown numbers: error 11). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "datamanagement/named_arrays.h"

namespace kovran {

using Tensor6 = std::array<double, 6>;  // 11 22 33 12 13 23
using Frame = std::array<std::array<double, 3>, 3>;  // g1, g2, g3

// MAXAUS requests, codes of ELVAUS (the declared LD and NCODES are not used), TOPOLO
// with MAXSET rows; LAGEN is read directly.
void ELELST(int32_t maxaus, int32_t ld, const arrays::IntArray& topolo, int32_t maxset, int32_t ncodes,
            const arrays::IntArray& elvaus, const arrays::IntArray& nsetea, const arrays::TextArray& ellist);
// The listing with the tables of SETINFO.
void ELELST();

void BLKNUM(const arrays::IntArray& blkinf, int32_t& record, int32_t& first, int32_t& count, int32_t element);

// Values of one stored tensor (NCOMP 4 or 6) of element E of type TYPE.
Tensor6 SPATRA(const double* values, int32_t ncomp, const Frame* frame);
Tensor6 DEHTRA(const double* values, int32_t ncomp, int32_t type);
// Base vectors for the stresses of element E at layer L, point P; false when the type has
// none. H: the start of the element's block in ElemOutputData.
bool ELEKOS(int32_t type, int32_t element, int32_t layer, int32_t point, int64_t h, Frame& g);
void KOSSHL(int32_t element, int32_t layer, int64_t h, Frame& g);
void KOSHEX(int32_t element, int32_t point, Frame& g);

}  // namespace kovran
