// Array store: named arrays of one or two dimensions in a word area, with a directory
// of 10-word entries growing down from the top. One set of rules serves DmsArea (the
// named arrays and array blocks of the run) and each of the four typed pools.
//
//   AMINIT / AMSINI  initialise the store of DmsArea / of a pool control record
//   AMLENG           length rule (type code, total words, fit test)
//   AMDEF / AMDEFZ   define an array of DmsArea (AMDEFZ clears it afterwards)
//   AMBLOK           define (2), open (1), close (0) an array block of DmsArea
//   AMLOOK / AMBLKF / AMINBL  look-ups of DmsArea (raise the use count)
//   AMSSET / AMSALL  options of one store / of DmsArea and every active pool
//   AMSTAT / AMSUSE  statistics
//   ADIRPR / PDIRPR / DIRDMP  directory listings on the message unit
//   AMERR            numbered error report; never returns
//
// Control words, directory entries and array images are file contents (the data-base
// image writes them), so they stay at their word numbers; StoreRef gives bounds-checked
// access to them. Lengths and products are computed in 64 bits; a length that does not
// fit a 32-bit word index is storage error 6.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/dms_area.h"

namespace kovran {

// Word numbers of an ArrayEntry (1-based inside the 10-word entry).
namespace ent {
constexpr int KEY = 1, NUMBER = 3, NUMSUB = 4, ROWS = 5, COLUMNS = 6, TYPE = 7, ADDRESS = 8,
              SIZE = 9, NUSE = 10;
constexpr int LENGTH = 10;
}  // namespace ent

// Type codes of the entries.
namespace tcode {
constexpr word_t BLOCK = 0, INT = 1, REAL = 2, CHAR = 3, LOGICAL = -1, SINGLE = -2;
}

// A store: its 30-word control record and the word area that holds data and directory.
// Control words use the hdr:: numbers (MAXC, NEXT, IDIR, ...).
struct StoreRef {
  word_t* ctl = nullptr;   // control word i is ctl[i-1]
  word_t* area = nullptr;  // area word i is area[i-1]
  int64_t words = 0;       // area length, for the bounds checks
  const char* label = "";  // "DMSAREA", "LGLOB", ...

  word_t& c(int i) const { return ctl[i - 1]; }
  word_t& w(int64_t i) const {
    if (i < 1 || i > words) outOfRange(i);
    return area[i - 1];
  }
  // Word j (1..10) of the entry starting at directory word e.
  word_t& e(int64_t entry, int j) const { return w(entry + j - 1); }
  Name8 key(int64_t i) const;
  void setKey(int64_t i, const Name8& k) const;
  [[noreturn]] void outOfRange(int64_t i) const;
};

// The store of DmsArea.
StoreRef dmsStore();

// ---- initialisation -------------------------------------------------------------
// Initialise the array store of DmsArea (called by DMSINI).
void AMINIT(word_t nres, word_t narg);
// Initialise the control record of a pool whose MAXC, MSGDEV, MACHTY, LENHDR are set.
void AMSINI(word_t igrow, word_t isave, const StoreRef& s);

// ---- length rule ----------------------------------------------------------------
struct ArrayLength {
  word_t code = 0;     // type code; 0 when the array does not fit into the store
  int64_t total = 0;   // total words: data rounded up to even, plus 4 key words
  word_t rows = 0;     // rows as stored (type C: rounded up to a multiple of LENINT)
  bool tooLarge = false;  // total beyond a 32-bit word index (reported as error 6)
};
// Length rule of array NAME in store S; errors 2 and 3 are reported with ROUTINE.
ArrayLength AMLENG(std::string_view routine, std::string_view name, word_t rows, word_t cols,
                   std::string_view type, const StoreRef& s);
// Words of n elements of e bytes for a store with LENINT bytes per word (64-bit).
int64_t dataWords(int64_t n, int64_t e, int64_t lenint);
// Total length for w data words: w + 4 rounded up to even.
inline int64_t totalOf(int64_t w) { return ((w + 3) / 2) * 2 + 2; }

// ---- DmsArea arrays and blocks --------------------------------------------------
// Define an array of DmsArea under the open block; ADDR := address by IADMOD.
void AMDEF(std::string_view name, int64_t& addr, word_t rows, word_t cols, std::string_view type);
// The same, then the array is cleared (zero words; blanks for type C).
void AMDEFZ(std::string_view name, int64_t& addr, word_t rows, word_t cols,
            std::string_view type);
// Array blocks: op 2 define, 1 open, 0 close.
void AMBLOK(std::string_view name, int op);
// Entry-writing half of AMDEF for a caller that applied the length rule itself.
void AMFDEF(std::string_view name, int64_t& addr, word_t rows, word_t cols, word_t code, int64_t total);
// Length rule without fit test, by type code (negative codes take LENINT bytes).
// Look-ups; return the entry's first directory word or 0.
int64_t AMLOOK(std::string_view name);
int64_t AMBLKF(std::string_view name);
int64_t AMINBL(std::string_view name, int64_t block);
// In the open block or at top level, from ILAST; raises NUSE, keeps ILAST. Inside a
// parallel region (ParallelSwitch >= 2) a read-only scan.
int64_t AMFIND(std::string_view name);
// ADDRESS of array NAME of block BLOCK, or 0; changes nothing (listings, reports).
int64_t AMPEEK(std::string_view block, std::string_view name);
// Clear a named array of DmsArea ("NAME" or "BLOCK:NAME"): zeros, blanks for type C.
void AMZERO(std::string_view name);
// Element ELEMENT of a character array: OP "PUT" writes TEXT, "GET" reads it.
void AMCHAR(std::string_view name, int64_t element, std::string& text, std::string_view op);
// Message unit ("ERR") or save unit ("SAV") of DmsArea: read, or set when SET.
void VASIO(std::string_view key, word_t& unit, bool set);

// Shared by DmsArea and the pools.
// One word above the oldest entry: IDIRS in DmsArea, MAXC + 1 in a pool.
int64_t storeTop(const StoreRef& s);
// The pool look-up rule from ILAST (TAG "zzz " for pools, "yyy " for DmsArea).
int64_t storeFind(const StoreRef& s, std::string_view name, bool setLast, std::string_view tag);
// Place an entry of TOTAL words at NEXT under the open block; error 6 with STORAGENAME
// when the room rule fails. Returns the entry's first directory word.
int64_t storeWriteEntry(const StoreRef& s, std::string_view name, word_t rows, word_t cols, word_t code,
                        int64_t total, std::string_view storageName);
// Opens a block entry for KEY under the directory (error 6 with ROUTINE when no room
// is left) and makes it the current block. Returns the entry's first directory word.
int64_t storeOpenBlockEntry(const StoreRef& s, const Name8& key, std::string_view routine,
                            std::string_view text);
// Address handed out for an entry by IADMOD.
int64_t resultAddress(const StoreRef& s, int64_t entry);
// MAXUSE := max(MAXUSE, used words).
void raiseMaxuse(const StoreRef& s);
// Element bytes of a type code by DmsArea's widths.
int64_t elementBytes(word_t code);
// Largest total length that fits a 32-bit word index.
constexpr int64_t kMaxTotal = 2147483646;
// Zero words (blanks for type C) over the data of the entry at E.
void clearStoreArray(const StoreRef& s, int64_t e);

// ---- options and statistics -----------------------------------------------------
void AMSSET(std::string_view key, const StoreRef& s);
void AMSALL(std::string_view key);
// code 0 DmsArea, 1 LGLOB, 2 IGLOB, 3 RGLOB in 8-byte reals, 33 RGLOB in words, 4 TGLOB;
// -1..-4 also restart that pool's MAXUSE at the present use. Unknown: only SIZE = 0.
void AMSTAT(word_t code, int64_t& used, int64_t& largest, int64_t& dimension);
void AMSUSE(int64_t& used, int64_t& largest, int64_t& dimension, const StoreRef& s);
// Used words MAXC - IDIR + NEXT + NENTRY of a store.
int64_t storeUsed(const StoreRef& s);

// ---- listings -------------------------------------------------------------------
void ADIRPR(std::string_view title);
// Directory of a pool; FIELDS is the DmsArea word of its field identifier table (0: none).
void PDIRPR(std::string_view title, const StoreRef& s, int64_t fields);
void DIRDMP(std::string_view title);

// ---- errors ---------------------------------------------------------------------
// The routine trace's "PRINT" request, installed by the routine trace (TRCPRT is
// called directly while none is installed).
using TracePrintFn = void (*)();
void setTracePrint(TracePrintFn fn);
[[noreturn]] void AMERR(int number, std::string_view routine, std::string_view text);
// The 24-character text of errors 3 to 5: two numbers (I8) and the array name.
std::string dimText(int64_t a, int64_t b, std::string_view name);

}  // namespace kovran
