// Precomputed assembly addresses, thread schedules and element state addresses.
//
//   ELMLEN  storage form of an element matrix: full (MXELFR^2, LKVOLL set) with
//           LSSODU = 2, SYMFLA = 0 or (FLAG = 0) a block holding elements of a type with
//           full storage (IQSHL1), else
//           the packed upper triangle (MXELFR(MXELFR+1)/2); LENELM := LEN
//   INSADR  scatter table EIADR, and with ordered assembly the slot tables ADRKEN and
//           ASKIDX
//   PRTSCH  one element block's phase schedule of every thread from FieldI40
//   ELVADR  start and length of each element's state record in ElemGroupState
//
// Table layout (all 1-based, column-major, element index innermost):
//   Packed entry p of an element matrix, for element unknowns i <= j (j = 1..nf):
//     p = j(j-1)/2 + i (upper triangle column by column). The element's unknowns are
//     its nodes' unknowns in node order: NodeDofStart(n) + 1 .. + NKNDOF(j, type).
//   EIADR(e, p), NAKEL rows x NPACK = MXELFR(MXELFR+1)/2 columns:
//     plain:   the position q in SROWI/SYSMKB that receives entry p of e's matrix
//     ordered: e's private slot for entry p within the slots of e's element block
//   ADRKEN(q, b), (NNZ + 1) rows x NAKBLK columns (NNZ stored entries; position q):
//     the slots of position q in block b are ADRKEN(q, b) .. ADRKEN(q + 1, b) - 1,
//     numbered from 1 in every block. The table is cleared first, then rows
//     ASKIDX(b, 1) .. ASKIDX(b, 2) + 1 of every block holding elements are written.
//     The slot buffer of block b needs max over q of ADRKEN(q, b) - 1 values.
//   ASKIDX(b, 1..2): first and last position of the rows that block b touches;
//     (2147483647, 0) for a block without elements.
//   Slot order: the slots of one position are handed out from the last element of the
//     block to the first, so the first element holds the highest slot; summing the
//     slots from the highest down to ADRKEN(q, b) adds the contributions in ascending
//     element order, whatever thread wrote them.
//   SCHED: 12 integers per thread, per phase L (4(L-1) + 1..4): first element, number
//     of vector blocks, first vector block, elements in the last vector block (BLKLEN
//     when the count is a whole number of vector blocks or 0).
//
// Errors (stop): nf(nf+1)/2 > NPACK or an element whose nodes carry another number of
// unknowns than its block's nf: FEHMLD 112 "INSADR" (NPACK and the need, I8 each); a
// pair of unknowns not in the matrix structure or outside 1..NSYSFR: FEHMLD 135
// "INSADR"; ELVADR with a type or model outside the type table: FEHMLD 41 "ELVADR".
// Serial code before the parallel regions; the tables are read-only inside them.
#pragma once

#include <cstdint>

#include "datamanagement/named_arrays.h"

namespace kovran {

void ELMLEN(int32_t& len, int32_t flag);

// ELEMNODES has NROWS rows and NCOLS columns; EIADR LDE (>= NAKEL) rows and NPACK
// columns; SCOLS NSYSFR + 1 entries, SROWI NNZ; ADRKEN LDK (NNZ + 1) rows and NAKBLK
// columns, CNTE LDE entries and CNTP NNZ entries (the three only with ORDERED).
void INSADR(const int32_t* elemNodes, int32_t nrows, int32_t ncols, const int32_t* nodeDofStart,
            int32_t* eiadr, int32_t lde, int32_t npack, const int32_t* scols, int32_t nsysfr,
            const int32_t* srowi, int32_t nnz, int32_t* adrken, int32_t ldk, int32_t nakblk, int32_t* cnte,
            int32_t* cntp, bool ordered);

// F40 with LDF40 rows; SCHED holds 12 * NTHR integers.
void PRTSCH(const int32_t* f40, int32_t ldf40, int32_t nthr, int32_t* sched, int32_t blklen, int32_t g);

// TYPSTD viewed as NTYP x NMOD x 21.
void ELVADR(const int32_t* type, const int32_t* model, int32_t* start, int32_t* size, int32_t nakel,
            const arrays::IntArray& typstd, int32_t ntyp, int32_t nmod);

}  // namespace kovran
