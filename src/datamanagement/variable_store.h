// Variable store: typed named scalars at fixed words of DmsArea.
//
//   VMINIT  reserve the top of the area: block directory, then the variable region
//   VMBLOK  define (2), open (1) or close (0) a variable block
//   VMSETN  define a variable with its initial value in the open block, or among the
//           global variables when no block is open (integer, logical, real*8, char*8)
//   VMIDIR  word of a variable's entry by NAME, ":NAME" (global) or "BLOCK:NAME"
//   VMBIDX  directory position of a block
//   VBTRAC / VARTRC / DMSPAR   trace flags and trace selections
//   VMLIST  status report on the message unit
//   VMERR   numbered error report; all but 11 and 14 end the run
//   VMVSTA / VMBSTA  statistics for the field occupancy report
//
// Global variables grow upward from the bottom of the region, block variables downward
// from its top; a variable's entry never moves once start-up is over, so its value
// word is a constant (named_variable.h gives typed handles on it). Serial code only.
#pragma once
#include <cstdint>
#include <string_view>

#include "datamanagement/dms_area.h"

namespace kovran {

// Control words of the variable store in DmsHeader.
namespace vmw {
constexpr int DIRLEN = 31, STAT_BLK4 = 32, DIRFIRST = 33, NEXTBLK = 34, BOTTOM = 35,
              DIREND = 36, OPENBLK = 37, NBLK = 38, MAXBLC = 39, CAPBLK = 40, VARLEN = 41,
              STAT_VAR4 = 42, VARFIRST = 43, NEXTVAR = 44, NEXTGLOB = 45, TRCBLK = 46,
              SEARCH = 47, NVAR = 48, MAXVAR = 49, CAPVAR = 50, LABEL = 51, OPENKEY = 53,
              TRCVAR = 56, INIT = 59;
}  // namespace vmw

// Entry layouts (word offsets from the entry's first word, 0-based).
namespace vme {
constexpr int KEY = 0, VALUE = 2, SUBTYPE = 3, TYPE = 4, NUMBER = 5, SPARE = 6, TRACE = 7;
constexpr int TYPE_SCALAR = 1, TYPE_REAL8 = 2, TYPE_CHAR8 = 3;
constexpr int SUB_INT = 0, SUB_LOG = 1, SUB_REAL4 = 2;
// Block directory entry.
constexpr int B_FIRST = 2, B_LAST = 3, B_NUMBER = 4, B_SPARE = 6;
constexpr int LEN = 8;
}  // namespace vme

// Initialise the variable store at the top of DmsArea (called by DMSINI); 0 means
// 100 variables and 10 blocks.
void VMINIT(word_t nvar, word_t nblk);

// Block operations: mode 2 define (the block stays open), 1 open, 0 close.
void VMBLOK(std::string_view name, word_t mode);

// Define a variable with its initial value.
void VMSETN(std::string_view name, word_t value);       // integer
void VMSETN(std::string_view name, bool value);         // logical
void VMSETN(std::string_view name, double value);       // 8-byte real
void VMSETN(std::string_view name, std::string_view value);  // character*8
inline void VMSETN(std::string_view name, const char* value) {
  VMSETN(name, std::string_view(value));
}
// Logical given as a word: its lowest bit is kept.
void VMSETL(std::string_view name, word_t value);

// Word number of the entry of NAME / ":NAME" / "BLOCK:NAME", 0 when not found.
word_t VMIDIR(std::string_view name);
// Directory position of block NAME, 0 when none.
word_t VMBIDX(std::string_view name);

void VBTRAC(std::string_view block, word_t flag);
void VARTRC(std::string_view name, word_t flag);
void DMSPAR(word_t mode, word_t value);

// Variable directory listing titled with TITLE.
void VMLIST(std::string_view title);
// Error report of the store. Returns for 11 and 14, ends the run for every other number.
void VMERR(word_t number, std::string_view routine, std::string_view text);

// Statistics of variables and blocks: slots, largest count, count in use, fourth word.
void VMVSTA(word_t out[4]);
void VMBSTA(word_t out[4]);

}  // namespace kovran
