// MATERIAL LIBRARY block: where the data of each calibration number GTYP come from
// (a library file NAME.mbl, the built-in "STANDARD", or inline values of "NO_MBL_1",
// "NO_MBL_4", "NO_MBL_6" / "OHNE_MBL_..."). Arrays and variables of block MATLIB.
//   INPLIB   the whole block from its first card; MODE 1 from the .t51 trailer,
//            MODE 2 from the job file; LUNIT the listing
//   MATLIB0  early scan of the .t51 file: sets MATLES, skips the block, or steps back
//            one card when the next card is not the block's first card
//   MATNEUL  NBLOCK card groups into MATGRP, MATNAM and (inline data) MDIR
//   MBLSTD   default assignment: MATNAM(1..MXMATY) = "STANDARD", MATGRP(i) = i
//   MATCHK   plausibility of the inline values of MODEL (1, 4, 6); input error 48
// Library-file names are checked to be plain file names (checkMaterialName) when read.
// Every fault is an input error that stops; warning 25 for a positive rolling angle.
#pragma once

#include <cstdint>
#include <span>

#include "datamanagement/named_arrays.h"

namespace kovran {

void INPLIB(int32_t mode, int32_t lunit);
void MATLIB0();
void MATNEUL(int32_t lunit, int32_t nblock, int32_t maxgtp, int32_t ncol, const arrays::IntArray& matgrp,
             const arrays::RealArray& mdir, const arrays::TextArray& matnam);
void MBLSTD(int32_t lunit, int32_t maxgtp, const arrays::IntArray& matgrp, const arrays::TextArray& matnam);
void MATCHK(int32_t model, std::span<const double> values, int32_t gtyp);

// The inline-data model of a name (1, 4, 6), 0 for any other name.
int32_t inlineModel(std::string_view name);

}  // namespace kovran
