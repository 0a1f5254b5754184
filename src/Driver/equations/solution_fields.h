// Element blocks (element groups) and the solution-vector data fields.
//   VEKBLK1  element blocks of the input mesh: maximal runs of consecutive elements of
//            equal (type code, material model, material set); GRPINF, TYPINF, NAKBLK,
//            FieldR10 sized for the blocks' material data; more than 100: error 27
//   VEKBLR   the existing blocks re-attached to the current element order; THICK: mean
//            sheet thickness again; SPLIT: vector-block split and FieldI10 again. A run
//            that fits no later block is internal error 41
//   FLDGR    vector-block split, work-array limits (MXVREL, MXRWOK, MXELFR, MXLWOK,
//            MXIWOK) and state lengths (MXDELG, MXLELG, MXLGRF), then FELDEF
//   FELDEF   defines the solution-vector fields for the current NSYSFR, NAKKN, NAKEL
//   splitVectorBlocks  the split of FLDGR step 1: TYPINF columns 8 and 9 of every
//            block with elements and MXVREL, the rows of the block arrays (blockRows of
//            the longest block); returns the FieldI10 length
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"
#include "Model/element_blocks.h"

namespace kovran {

void VEKBLK1(const FieldView<int32_t>& type, const FieldView<int32_t>& model, const FieldView<int32_t>& mset,
             int32_t rows);
void VEKBLR(bool split, bool thick);
void FLDGR();
void FELDEF(int32_t l10);
int32_t splitVectorBlocks();

}  // namespace kovran
