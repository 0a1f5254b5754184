// Typed pools LGLOB, IGLOB, RGLOB, TGLOB: four growable arrays of 4-byte words outside
// DmsArea, each holding an array store of its own (header of 30 words, data from word 31
// upward, 10-word directory entries down from the top).
//
//   CMALOC     allocate a pool (rounded to 1,000 words, retry with 1,000 words less,
//              status 20 when nothing can be had); POOLFR releases pools by letter
//   poolSetup  AMLPIN / AMIPIN / AMRPIN / AMTPIN      control record after allocation
//   poolReinit AMLRIN / AMIRIN / AMRRIN / AMTRIN      control record of a new array
//   poolBlock  AMLBLOC / AMIBLOC / AMRBLOC / AMTBLOC  array blocks: 2 define, 1 open, 0 close
//   poolFind   AMSLFND / AMSIFND / AMSRFND / AMSTFND  look-up (entry word or 0)
//   poolLocate ADLLOC / ADILOC / ADRLOC / ADTLOC      top-level entry whatever block is open
//   poolDefine AMSLDEF / AMSIDEF / ...                define in the open block
//   poolDefineClear AMSxDNL, poolClear AMSxNUL, poolRedim AMSxUDEF, poolCheck AMSxCHK
//
// Every member reports its errors (array-store error report) under its own name, e.g.
// "AMSIDEF" for IGLOB and "AMSRDEF" for RGLOB. Addresses are 1-based word indices into
// the pool, never pointers: a growth moves the whole array (data keep their word
// numbers), a re-dimension moves the data behind the field. Real data start at odd word
// indices, so doubles are 8-byte aligned. Main thread only: no operation takes a lock.
// A growth that fails raises AbortFlag (-3 after a definition, -4 after a re-dimension;
// swapped in LGLOB) and the re-dimension returns ADDR 0: check with TRCBCK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "datamanagement/array_store.h"
#include "datamanagement/checked_build.h"
#include "datamanagement/dms_area.h"

namespace kovran {

enum class PoolKind : int { L = 1, I = 2, R = 3, T = 4 };
constexpr int kPoolCount = 4;
constexpr PoolKind kAllPools[kPoolCount] = {PoolKind::L, PoolKind::I, PoolKind::R, PoolKind::T};
constexpr int poolIndex(PoolKind k) { return static_cast<int>(k) - 1; }
constexpr int kPoolHeaderWords = 30;

// "LGLOB", "IGLOB", "RGLOB", "TGLOB"; letters "L", "I", "R", "T".
const char* poolName(PoolKind k);
char poolLetter(PoolKind k);
// Routine name of a family member: poolRoutine(PoolKind::R, "AMS", "DEF") == "AMSRDEF".
std::string poolRoutine(PoolKind k, std::string_view head, std::string_view tail);

// The 30-word control record of a pool (a StoreControl; word numbers as hdr::).
struct PoolControl {
  word_t w[kPoolHeaderWords] = {};
  word_t& operator[](int i) {
    checkIndex("PoolControl", i, kPoolHeaderWords);
    return w[i - 1];
  }
  word_t operator[](int i) const {
    checkIndex("PoolControl", i, kPoolHeaderWords);
    return w[i - 1];
  }
};

// Storage of the four pools.
class Pools {
 public:
  static word_t* base(PoolKind k);     // word 1 is base(k)[0]; null when not allocated
  static int64_t length(PoolKind k);   // allocated words, 0 when none
  static bool allocated(PoolKind k) { return base(k) != nullptr; }
  static PoolControl& control(PoolKind k);
  static StoreRef store(PoolKind k);   // control record + pool words
  // Raised by every allocation and release of the pool (growth, reorganisation, load).
  static uint64_t generation(PoolKind k);

  static word_t& word(PoolKind k, int64_t i);  // bounds-checked
  static double real(PoolKind k, int64_t i);   // 8-byte real over words i, i+1
  static void setReal(PoolKind k, int64_t i, double v);
  [[noreturn]] static void outOfRange(PoolKind k, int64_t i, int64_t n);
};

// ---- allocation -----------------------------------------------------------------
// Allocate pool KIND (1..4) with at least MIN and at most SIZE words (both rounded up to
// 1,000; negative SIZE: 2,000,000,000). SIZE := granted, MIN := rounded. Adds to MEMINT,
// clears every word. Status 20 when not even 1,000 words can be had.
void CMALOC(int64_t& size, int64_t& min, int kind);
// Release every pool whose letter occurs in LETTERS ("LIRT").
void POOLFR(std::string_view letters);

// Data-field report 10 for a pool that cannot be released, installed by the field
// manager; the release then ends the run.
using PoolReleaseFailFn = void (*)(const char* pool, int64_t length);
void setPoolReleaseFailure(PoolReleaseFailFn fn);

// Test hook under the pool allocator: allocations fail when more than failAbove words
// are asked (negative: no limit) or once countdown successful allocations were made
// (negative: never). Reset with setPoolAllocLimit({}).
struct PoolAllocLimit {
  int64_t failAbove = -1;
  int countdown = -1;
};
void setPoolAllocLimit(const PoolAllocLimit& limit);
// Raw allocation of a pool array, through the hook; null on failure. The array is zero.
word_t* poolAllocate(int64_t words);
void poolRelease(word_t* p);
// MEMINT := MEMINT + DELTA (kept inside a word).
void poolAccountMemory(int64_t delta);
// Install an already allocated array as pool K (used by growth and reorganisation).
void poolInstall(PoolKind k, word_t* p, int64_t words);
// Detach pool K without releasing it; returns the array.
word_t* poolDetach(PoolKind k);

// ---- control record -------------------------------------------------------------
// AMxPIN: after the first allocation (length made even; active flag in DmsHeader 91..94).
void poolSetup(PoolKind k, int64_t length, word_t igrow);
// AMxRIN: re-initialise for a new array of LENGTH words, keeping IGROW and ISAVE.
void poolReinit(PoolKind k, int64_t length);

// ---- per-pool array management ---------------------------------------------------
void poolBlock(PoolKind k, std::string_view name, int op);
int64_t poolFind(PoolKind k, std::string_view name);
// REF := directory word holding the entry's ADDRESS (entry + 7); ROWS, COLS of the entry.
void poolLocate(PoolKind k, std::string_view name, int64_t& ref, word_t& rows, word_t& cols);
// ADDR := ADDRESS of the new array (0 when a growth failed; AbortFlag tells).
void poolDefine(PoolKind k, std::string_view name, int64_t& addr, word_t rows, word_t cols,
                std::string_view type);
void poolDefineClear(PoolKind k, std::string_view name, int64_t& addr, word_t rows, word_t cols,
                     std::string_view type);
void poolClear(PoolKind k, std::string_view name);
// Re-dimension the array whose entry starts at IDX. STATE: 0 same total (nothing moved),
// 1 changed in place, 2 the pool was grown first (IDX is set anew; every REF is stale).
// CLEAR odd: gained words are cleared (blanks for C). On a failed growth ADDR := 0.
void poolRedim(PoolKind k, std::string_view name, int64_t& addr, word_t rows, word_t cols,
               int64_t& idx, int& state, int clear);
// End-mark check of the array whose entry starts at IDX; errors with ROUTINE.
void poolCheck(PoolKind k, std::string_view routine, std::string_view name, int64_t idx);

// True when the four end-mark words of the array at IDX hold its key.
bool poolEndMarksHold(PoolKind k, int64_t idx);

// Growth of a full pool by at least NEED words (CMLRALOC .. CMTRALOC); LENGTH := new
// length. Failure: AbortFlag := -CODE (CODE >= 2) or the run ends.
void poolGrow(PoolKind k, int64_t& length, int64_t need, int code);

// ---- typed views -----------------------------------------------------------------
// An array of T in a pool whose 1-based start word is read on every use, either from a
// DmsArea word (a field table element such as IDATIA(n)) or given fixed. The pool's base
// is read on every use too, so a view survives growth, reload and re-dimensions in front.
// Do not keep the pointer of data() across a definition or re-dimension in the pool.
template <class T>
class PoolArray {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8, "pool elements are 4 or 8 bytes");

 public:
  static constexpr int64_t kWordsPer = sizeof(T) / 4;
  PoolArray() = default;
  // Start word from DmsArea word SLOT; COUNT elements (negative: unknown, only the pool's
  // own length bounds the index).
  static PoolArray fromSlot(PoolKind k, int64_t slot, int64_t count) {
    PoolArray a;
    a.kind_ = k, a.slot_ = slot, a.count_ = count;
    return a;
  }
  static PoolArray fixed(PoolKind k, int64_t start, int64_t count) {
    PoolArray a;
    a.kind_ = k, a.start_ = start, a.count_ = count;
    return a;
  }
  int64_t start() const { return slot_ > 0 ? Dms::word(slot_) : start_; }
  int64_t size() const { return count_; }
  PoolKind kind() const { return kind_; }
  // Pointer to element 1; checks that COUNT elements lie inside the pool.
  T* data() const {
    int64_t s = start();
    int64_t n = count_ > 0 ? count_ : 0;
    if (s < 1 || s + n * kWordsPer - 1 > Pools::length(kind_)) Pools::outOfRange(kind_, s, n);
    return reinterpret_cast<T*>(Pools::base(kind_) + (s - 1));
  }
  // Element i (1-based), bounds-checked against COUNT and the pool.
  T& operator()(int64_t i) const {
    if (i < 1 || (count_ >= 0 && i > count_)) Pools::outOfRange(kind_, start() + (i - 1) * kWordsPer, 1);
    int64_t wd = start() + (i - 1) * kWordsPer;
    if (wd < 1 || wd + kWordsPer - 1 > Pools::length(kind_)) Pools::outOfRange(kind_, wd, kWordsPer);
    return reinterpret_cast<T*>(Pools::base(kind_) + (wd - 1))[0];
  }
  // Element (i, j) of a ROWS x n array stored by columns.
  T& operator()(int64_t i, int64_t j, int64_t rows) const { return (*this)((j - 1) * rows + i); }

 private:
  PoolKind kind_ = PoolKind::I;
  int64_t slot_ = 0;
  int64_t start_ = 0;
  int64_t count_ = 0;
};

using IntPoolArray = PoolArray<int32_t>;
using RealPoolArray = PoolArray<double>;

}  // namespace kovran
