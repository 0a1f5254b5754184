// Data-base image: DmsArea and the typed pools as unformatted sequential records.
//
//   DMWR / DMWR1      a word range as records of LENREC words ("W..." write, "R..." read)
//   AMDUMP / AMLOAD   the DmsArea image (text record, sizes, header, data, directory);
//                     DMDUMP / DMLOAD around them keep the running program's words
//   AMSDMP / AMSLOAD  the image of one pool (sizes, control words, data, directory)
//   DatDump / DatLoad restart image: DmsArea, pool sizes, IGLOB and RGLOB
//   GlobDump / GlobLoad  pool sizes and the named pools (reorganisation)
//
// The first record names the image revision ("Diroz Uvidovodar Udirer 4.1 dumped");
// an image of another revision is refused. A write error stops the run after the record
// report: no image that looks complete is left behind. On a checked unit (restart
// points) a record that fails its CRC-32 refuses the image as damaged (error 82). The loader checks every count and record length against the running
// program (header length, first data word, ranges inside the area or the pool) before
// it writes a word, and refuses a damaged file; end of file inside a range is an error.
// Main thread only, between increments.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/dms_area.h"
#include "datamanagement/typed_pools.h"

namespace kovran {

// Word range AREA(1..N) on UNIT. IERR 0 on success, 1 when a record failed (reported).
void DMWR(word_t* area, int64_t n, int unit, std::string_view mode, int& ierr);
void DMWR1(word_t* area, int64_t n, int unit, std::string_view mode, int& ierr);

// Revision of the image format; 4.1: the records of a restart point carry their CRC-32;
// 4.2: the rezoning call's record among the words of block ZUSTAND; 4.3: the increment
// start's rezoning words LREZDU and TREZLT and the kept integers of the tools' search
// regions there too.
inline constexpr std::string_view kImageRevision = "4.3";
// The revision an image's first record names ("4.0", "4.1"), empty for a record that is
// not the first record of an image.
std::string imageRevision(std::string_view title);

// The 80-character first record of a DmsArea image for the present date.
std::string imageTitle();

void AMDUMP(int unit);
void AMLOAD(int unit);
void DMDUMP(int unit);
void DMLOAD(int unit);

// One pool. AMSDMP returns false when a record could not be written; with STOPONERROR
// the run then ends (restart images), otherwise the caller decides (growth).
bool AMSDMP(int unit, PoolKind k, std::string_view label, bool stopOnError = true);
void AMSLOAD(int unit, PoolKind k, std::string_view label);

// One record of N words: MODE "WRITE" or "READ" (end of file: DMERR with "DMIOSC").
void DMIOSC(word_t* area, int unit, std::string_view mode, int64_t n);
// Copy a pool of OLDLEN words into a longer array of NEWLEN words: data in place, the
// directory to the new top, control words moved; CTRL is the pool's control record.
void AMSCOPY(const word_t* oldPool, int64_t oldLen, word_t* newPool, int64_t newLen, PoolControl& ctrl);

void DatDump(int unit);
void DatLoad(int unit, int mode);
void GlobDump(int unit, std::string_view letters);
void GlobLoad(int unit, std::string_view letters);

}  // namespace kovran
