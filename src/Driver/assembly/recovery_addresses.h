// Slot tables of the ordered recovery: every element contribution to the system vector
// gets a private slot, and the slots of each unknown are summed in a fixed order.
//
//   INSRHS  RHSADR, ADRREN and ASRIDX for the current element blocks and numbering
//
// Table layout (1-based, column-major, element index innermost):
//   RHSADR(e, k), NROWS x MXELFR (NROWS the row dimension of ElemNodes, the row
//     dimension it is addressed with): e's k-th unknown in node order; while the table
//     is built the unknown's number, when done the contribution's slot within the slots
//     of that unknown in e's block.
//   ADRREN(q, b), NQ = NSYSFR + 1 rows x NAKBLK columns: the slots of unknown q in block
//     b are ADRREN(q, b) .. ADRREN(q + 1, b) - 1, numbered from 1 in every block;
//     cleared first, then rows ASRIDX(b, 1) .. ASRIDX(b, 2) + 1 of every block with
//     elements are written.
//   ASRIDX(b, 1..2): smallest and largest unknown block b touches; (2147483647, 0) for a
//     block without elements.
//   The slots of one unknown are handed out from the last element of the block to the
//   first; summing from the highest slot down adds in ascending element order.
//
// Errors (stop): an element with more unknowns than MXELFR: FEHMLD 112 "INSRHS" (MXELFR
// and the count, I8 each); an unknown outside 1..NSYSFR or a node outside 1..NAKKN:
// FEHMLD 135 "INSRHS". Serial code before the recovery's parallel regions.
#pragma once

#include <cstdint>

namespace kovran {

// RHSADR has NROWS rows and MXELFR columns; CNTE NROWS entries, CNTQ NQ entries.
void INSRHS(const int32_t* elemNodes, int32_t nrows, int32_t ncols, const int32_t* nodeDofStart,
            int32_t* adrren, int32_t nq, int32_t* rhsadr, int32_t* cnte, int32_t* cntq, int32_t nakblk,
            int32_t mxelfr);

}  // namespace kovran
