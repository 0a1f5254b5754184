// DmsArea: the data-management area of 280,000 4-byte words, numbered from 1.
// The header (words 1-100) and every store live at fixed words; the data-base
// image writes them as they stand, so values are kept at their words and read
// through the accessors below, never as C++ globals.
//
//   DMSINI  initialise the area (array store, variable store, machine key)
//   DMOGET  read an option word (DEBUG, TRACE, LEVEL, TIME, TERM, PRINT)
//   DMOSET  set an option word ("NO..." forms clear it)
//   PHSDMP  phase marker: store listings when DEBUG >= 4
//   NAMKEY / KEYNAM  8-character keys in two words
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kovran {

using word_t = int32_t;
constexpr int64_t kWordBytes = sizeof(word_t);  // characters of a word (AMCHAR)
constexpr int64_t kDmsWords = 280000;

// Header word numbers (1-based).
namespace hdr {
constexpr int MAXC = 1, NENTRY = 2, NEXT = 3, IDIR = 4, LENINT = 5, LENDBL = 6, LENCHR = 7,
              IBLOPN = 8, IBLDIR = 9, MSGDEV = 10, ILAST = 11, ISAVE = 12, LENREC = 13,
              DATUPD = 14, DIRUPD = 15, IADMOD = 16, IHYLOD = 17, LENDIR = 18, IDATA = 19,
              IDIRS = 20, MACKEY = 21, MAXUSE = 23, NUMNXT = 24, ICHECK = 25, INAMCK = 26,
              MACHTY = 27, IGROW = 28, IAMINI = 29, LENHDR = 30;
// Variable store words 31-56 are named by the variable store itself.
constexpr int VM_FIRST = 31, VM_LAST = 56;
constexpr int ParallelSwitch = 57, RESERVE = 58, VMINIT_DONE = 59, TRCDEV = 60, DEBUG = 61,
              TRACE = 62, LEVEL = 63, TIME = 64, TERM = 65, PRINT = 66, MEMINT = 67,
              MEMDBL = 68, TRCERR = 69, AbortFlag = 90, POOL_L_ACTIVE = 91,
              POOL_I_ACTIVE = 92, POOL_R_ACTIVE = 93, POOL_T_ACTIVE = 94, LENUNT = 95,
              MAXUNT = 96, NUMUNT = 97, IUNTAB = 98, IDMINI = 99;
constexpr int LENGTH = 100;
}  // namespace hdr

// Fixed layout with the default sizes.
constexpr int64_t kReserveWords = 64;
constexpr int64_t kUnitTableFirst = 165;

// Eight blank-padded bytes; equal keys have equal bytes.
struct Name8 {
  char c[8];
  Name8() { std::memset(c, ' ', 8); }
  explicit Name8(std::string_view s) {
    std::memset(c, ' ', 8);
    std::memcpy(c, s.data(), s.size() < 8 ? s.size() : 8);
  }
  std::string str() const { return std::string(c, 8); }
  std::string trimmed() const;
  bool operator==(const Name8& o) const { return std::memcmp(c, o.c, 8) == 0; }
};

// The area itself; word(i) is 1-based and bounds-checked.
class Dms {
 public:
  static word_t* base();  // word 1 is base()[0]
  static word_t& word(int64_t i);
  static word_t hdr(int i) { return word(i); }
  static void setHdr(int i, word_t v) { word(i) = v; }

  static double real(int64_t i);  // 8-byte real over words i, i+1
  static void setReal(int64_t i, double v);
  static Name8 key(int64_t i);  // 8-character key over words i, i+1
  static void setKey(int64_t i, const Name8& k);
  static std::string chars(int64_t i, int64_t n);  // n characters from word i
  static void setChars(int64_t i, int64_t n, std::string_view s);  // blank-padded

  static void clear();  // all words to 0
  [[noreturn]] static void outOfRange(int64_t i, int64_t n);
};

// Option words.
void DMOGET(std::string_view key, word_t& value);
void DMOSET(std::string_view key, word_t value);

// Initialise the area after the unit table (machine "LINUX", 720, 40, 64, 0).
void DMSINI(std::string_view machine, word_t nvar, word_t nblk, word_t nres, word_t narg);

void PHSDMP(std::string_view name);

// Keys.
void NAMKEY(std::string_view name, word_t key[2]);
std::string KEYNAM(const word_t key[2], size_t len = 8);
float WRDREL(word_t w);

// even(x): rounded down to an even number.
constexpr int64_t evenDown(int64_t x) { return x - (x & 1); }

}  // namespace kovran
