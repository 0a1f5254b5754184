// Array store: control record, length rule, definitions, blocks, look-ups, options,
// statistics, listings and the error report AMERR. Shared by DmsArea and the pools.
#include "datamanagement/array_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_store.h"

namespace kovran {

namespace {
void out(std::string_view line) { msgLine(line); }

void flushMsg() {
  word_t u = Dms::word(hdr::MSGDEV);
  rio::flush(u > 0 ? u : kMessageUnit);
}

// Blank-padded 8-character form of a name.
std::string name8(std::string_view name) { return Name8(name).str(); }

bool isDms(const StoreRef& s) { return s.ctl == Dms::base(); }
}  // namespace

// Element bytes of a type code, by the byte widths of DmsArea's control record.
int64_t elementBytes(word_t code) {
  if (code < 0 || code == tcode::INT) return Dms::word(hdr::LENINT) > 0 ? Dms::word(hdr::LENINT) : 4;
  if (code == tcode::REAL) return Dms::word(hdr::LENDBL) > 0 ? Dms::word(hdr::LENDBL) : 8;
  return Dms::word(hdr::LENCHR) > 0 ? Dms::word(hdr::LENCHR) : 1;
}

// ---- StoreRef ---------------------------------------------------------------------

Name8 StoreRef::key(int64_t i) const {
  Name8 k;
  word_t a = w(i), b = w(i + 1);
  std::memcpy(k.c, &a, 4);
  std::memcpy(k.c + 4, &b, 4);
  return k;
}

void StoreRef::setKey(int64_t i, const Name8& k) const {
  w(i) = 0;
  w(i + 1) = 0;
  std::memcpy(&w(i), k.c, 4);
  std::memcpy(&w(i + 1), k.c + 4, 4);
}

void StoreRef::outOfRange(int64_t i) const {
  // An index outside the store (a damaged directory or image) ends the run in order.
  msgLine(" " + std::string(label) + ": word " + std::to_string(i) + " outside 1.." + std::to_string(words));
  PRGEND(label);
}

StoreRef dmsStore() { return StoreRef{Dms::base(), Dms::base(), kDmsWords, "DMSAREA"}; }

// One word above the oldest entry: IDIRS in DmsArea, MAXC + 1 in a pool.
int64_t storeTop(const StoreRef& s) { return isDms(s) ? s.c(hdr::IDIRS) : int64_t(s.c(hdr::MAXC)) + 1; }

int64_t storeUsed(const StoreRef& s) {
  return int64_t(s.c(hdr::MAXC)) - s.c(hdr::IDIR) + s.c(hdr::NEXT) + s.c(hdr::NENTRY);
}

namespace {
}  // namespace

void raiseMaxuse(const StoreRef& s) {
  int64_t used = storeUsed(s);
  if (used > s.c(hdr::MAXUSE)) s.c(hdr::MAXUSE) = (word_t)used;
}

namespace {

void setElementSizes(const StoreRef& s) {
  s.c(hdr::LENINT) = s.c(hdr::MACHTY) == 2 ? 8 : 4;
  s.c(hdr::LENDBL) = 8;
  s.c(hdr::LENCHR) = 1;
}

[[noreturn]] void tooSmall(int64_t need, std::string_view routine) {
  out(" BLANK COMMON TO SMALL");
  out(" LENGTH SHOULD BE FAR MORE THAN" + fmt::listInt(need));
  PRGEND(routine);
}
}  // namespace

// ---- initialisation -----------------------------------------------------------------

void AMINIT(word_t nres, word_t narg) {
  StoreRef s = dmsStore();
  s.c(hdr::NENTRY) = 0;
  int64_t first = int64_t(s.c(hdr::LENHDR)) + int64_t(Dms::word(hdr::LENUNT)) * Dms::word(hdr::MAXUNT) + nres;
  int64_t idata = first == 0 ? int64_t(s.c(hdr::LENHDR)) + 1 : ((first & 1) ? first : first + 1);
  s.c(hdr::IDATA) = (word_t)idata;
  s.c(hdr::NEXT) = (word_t)idata;
  if (s.c(hdr::MAXC) < idata - 1) tooSmall(idata, "AMINIT");
  s.c(hdr::IDIRS) = s.c(hdr::IDIR) = s.c(hdr::MAXC) + 1;
  setElementSizes(s);
  s.c(hdr::IBLOPN) = 0;
  s.c(hdr::IBLDIR) = 0;
  s.c(hdr::LENDIR) = ent::LENGTH;
  if (s.c(hdr::MAXUSE) < idata - 1) s.c(hdr::MAXUSE) = (word_t)(idata - 1);
  s.c(hdr::ILAST) = s.c(hdr::IDIRS) - ent::LENGTH;
  s.c(hdr::ISAVE) = 0;
  s.c(hdr::DATUPD) = 1;
  s.c(hdr::DIRUPD) = 1;
  s.c(hdr::IADMOD) = 0;
  s.c(hdr::IHYLOD) = 0;
  s.c(hdr::NUMNXT) = 1;
  s.c(hdr::ICHECK) = 1;
  s.c(hdr::INAMCK) = 1;
  s.c(hdr::IGROW) = narg;
  s.c(hdr::IAMINI) = 1;
  Dms::word(hdr::ParallelSwitch) = 1;
  for (int w = hdr::POOL_L_ACTIVE; w <= hdr::POOL_T_ACTIVE; ++w) Dms::word(w) = 0;
  Dms::word(hdr::RESERVE) = nres;
}

void AMSINI(word_t igrow, word_t isave, const StoreRef& s) {
  s.c(hdr::NENTRY) = 0;
  s.c(hdr::NEXT) = s.c(hdr::LENHDR) + 1;
  s.c(hdr::IDIR) = s.c(hdr::MAXC) + 1;
  if (s.c(hdr::MAXC) < s.c(hdr::LENHDR)) tooSmall(int64_t(s.c(hdr::LENHDR)) + 1, "AMSINI");
  setElementSizes(s);
  s.c(hdr::IBLOPN) = 0;
  s.c(hdr::IBLDIR) = 0;
  s.c(hdr::ILAST) = s.c(hdr::MAXC) - 9;
  s.c(hdr::ISAVE) = isave;
  s.c(hdr::DATUPD) = 1;
  s.c(hdr::DIRUPD) = 1;
  s.c(hdr::IADMOD) = 0;
  s.c(hdr::MAXUSE) = s.c(hdr::LENHDR);
  s.c(hdr::NUMNXT) = 1;
  s.c(hdr::ICHECK) = 1;
  s.c(hdr::INAMCK) = 1;
  s.c(hdr::IGROW) = igrow;
  s.c(hdr::IAMINI) = 1;
}

// ---- length rule ----------------------------------------------------------------------

std::string dimText(int64_t a, int64_t b, std::string_view name) {
  std::string t = fmt::I(a, 8) + fmt::I(b, 8) + name8(name);
  return t;
}

int64_t dataWords(int64_t n, int64_t e, int64_t lenint) {
  if (n <= 0) return 0;
  return (n * e - 1) / lenint + 1;
}

namespace {
word_t typeCode(char letter) {
  switch (letter) {
    case 'I': return tcode::INT;
    case 'R': return tcode::REAL;
    case 'L': return tcode::LOGICAL;
    case 'S': return tcode::SINGLE;
    case 'C': return tcode::CHAR;
    default: return 99;
  }
}

}  // namespace

ArrayLength AMLENG(std::string_view routine, std::string_view name, word_t rows, word_t cols,
                   std::string_view type, const StoreRef& s) {
  ArrayLength r;
  int64_t n = int64_t(rows) * int64_t(cols);
  if (n <= 0) AMERR(3, routine, dimText(rows, cols, name));
  char letter = type.empty() ? ' ' : type[0];
  word_t code = typeCode(letter);
  if (code == 99) AMERR(2, routine, name8(name));
  int64_t lenint = Dms::word(hdr::LENINT) > 0 ? Dms::word(hdr::LENINT) : 4;
  int64_t r64 = rows;
  if (code == tcode::CHAR) {
    int64_t li = s.c(hdr::LENINT) > 0 ? s.c(hdr::LENINT) : 4;
    r64 = (r64 + li - 1) / li * li;
    n = r64 * int64_t(cols);
  }
  int64_t e = elementBytes(code);
  r.code = code;
  r.rows = r64 > kMaxTotal ? rows : (word_t)r64;
  // n < 2^62 and e <= 8: guard the product before forming it.
  if (r64 > kMaxTotal || n > (int64_t(1) << 40)) {
    r.tooLarge = true;
    r.total = kMaxTotal + 2;
    r.code = 0;
    return r;
  }
  int64_t w = dataWords(n, e, lenint);
  r.total = totalOf(w);
  if (r.total > kMaxTotal) {
    r.tooLarge = true;
    r.code = 0;
    return r;
  }
  if (int64_t(s.c(hdr::IDIR)) < int64_t(s.c(hdr::NEXT)) + s.c(hdr::NENTRY) + r.total + 1) r.code = 0;
  return r;
}

// ---- entry writing --------------------------------------------------------------------

// Entry-writing half of a definition: NAME of TOTAL words with the given code.
int64_t storeWriteEntry(const StoreRef& s, std::string_view name, word_t rows, word_t cols, word_t code,
                   int64_t total, std::string_view storageName) {
  int64_t st = s.c(hdr::NEXT);
  int64_t oldEntries = s.c(hdr::NENTRY);
  int64_t next = st + total;
  int64_t idir = int64_t(s.c(hdr::IDIR)) - ent::LENGTH;
  if (idir < next + oldEntries + 1) AMERR(6, storageName, name8(name));
  s.c(hdr::NEXT) = (word_t)next;
  s.c(hdr::NENTRY) += 1;
  s.c(hdr::IDIR) = (word_t)idir;
  int64_t e = idir;
  Name8 k(name);
  s.setKey(e, k);
  s.e(e, ent::NUMBER) = s.c(hdr::NUMNXT);
  s.c(hdr::NUMNXT) += 1;
  raiseMaxuse(s);
  s.e(e, ent::NUMSUB) = s.c(hdr::IBLOPN);
  s.e(e, ent::ROWS) = rows;
  s.e(e, ent::COLUMNS) = cols;
  s.e(e, ent::TYPE) = code;
  s.e(e, ent::ADDRESS) = (word_t)(st + 2);
  s.e(e, ent::SIZE) = (word_t)(total - 4);
  s.e(e, ent::NUSE) = 0;
  s.c(hdr::ILAST) = (word_t)e;
  int64_t b = s.c(hdr::IBLDIR);
  if (s.c(hdr::IBLOPN) != 0 && b > 0 && s.e(b, ent::NUMBER) == s.c(hdr::IBLOPN) &&
      s.e(b, ent::ROWS) == -1 && s.e(b, ent::COLUMNS) == 0 && s.e(b, ent::TYPE) == 0)
    s.e(b, ent::SIZE) += 1;
  s.setKey(st, k);
  s.setKey(st + total - 2, k);
  return e;
}

int64_t resultAddress(const StoreRef& s, int64_t entry) {
  int64_t mode = s.c(hdr::IADMOD);
  return mode <= 0 ? int64_t(s.e(entry, ent::ADDRESS)) : entry + mode - 1;
}

void AMFDEF(std::string_view name, int64_t& addr, word_t rows, word_t cols, word_t code, int64_t total) {
  StoreRef s = dmsStore();
  int64_t e = storeWriteEntry(s, name, rows, cols, code, total, "AMFDEF");
  addr = resultAddress(s, e);
}

void AMDEF(std::string_view name, int64_t& addr, word_t rows, word_t cols, std::string_view type) {
  StoreRef s = dmsStore();
  if (s.c(hdr::ICHECK) > 0 && AMLOOK(name) != 0) AMERR(7, "AMDEF", name8(name));
  ArrayLength len = AMLENG("AMDEF", name, rows, cols, type, s);
  if (len.code == 0) AMERR(6, "AMDEF", name8(name));
  AMFDEF(name, addr, len.rows, cols, len.code, len.total);
}

void AMDEFZ(std::string_view name, int64_t& addr, word_t rows, word_t cols, std::string_view type) {
  AMDEF(name, addr, rows, cols, type);
  AMZERO(name);
}

// ---- blocks ---------------------------------------------------------------------------

int64_t storeOpenBlockEntry(const StoreRef& s, const Name8& key, std::string_view routine,
                            std::string_view text) {
  int64_t idir = int64_t(s.c(hdr::IDIR)) - ent::LENGTH;
  if (idir < int64_t(s.c(hdr::NEXT)) + s.c(hdr::NENTRY) + 1) AMERR(6, routine, text);
  s.c(hdr::IDIR) = (word_t)idir;
  s.c(hdr::NENTRY) += 1;
  int64_t e = idir;
  s.setKey(e, key);
  s.e(e, ent::NUMBER) = s.c(hdr::NUMNXT);
  s.c(hdr::NUMNXT) += 1;
  raiseMaxuse(s);
  s.e(e, ent::NUMSUB) = s.c(hdr::IBLOPN);
  s.e(e, ent::ROWS) = 0;
  s.e(e, ent::COLUMNS) = 0;
  s.e(e, ent::TYPE) = 0;
  s.e(e, ent::ADDRESS) = s.c(hdr::NEXT) + 2;
  s.e(e, ent::SIZE) = 0;
  s.e(e, ent::NUSE) = 0;
  s.c(hdr::IBLDIR) = (word_t)e;
  return e;
}

void AMBLOK(std::string_view name, int op) {
  StoreRef s = dmsStore();
  std::string text = name8(name);
  Name8 k(name);
  if (op == 2) {
    if (s.c(hdr::IBLOPN) != 0) AMERR(23, "AMBLOK", text);
    if (s.c(hdr::ICHECK) > 0) {
      for (int64_t e = storeTop(s) - ent::LENGTH; e >= s.c(hdr::IDIR); e -= ent::LENGTH)
        if (s.key(e) == k) AMERR(7, "AMBLOK", text);
    }
    storeOpenBlockEntry(s, k, "AMBLOK", text);
    return;
  }
  if (op == 1) {
    if (s.c(hdr::IBLOPN) != 0) AMERR(15, "AMBLOK", text);
    int64_t e = AMBLKF(name);
    if (e == 0) AMERR(14, "AMBLOK", text);
    if (s.e(e, ent::ROWS) < 0) AMERR(15, "AMBLOK", text);
    s.e(e, ent::ROWS) = -1;
    s.c(hdr::IBLOPN) = s.e(e, ent::NUMBER);
    s.c(hdr::IBLDIR) = s.c(hdr::ILAST) = (word_t)e;
    return;
  }
  if (op == 0) {
    if (s.c(hdr::IBLOPN) == 0) AMERR(22, "AMBLOK", text);
    int64_t e = s.c(hdr::IBLDIR);
    if (e == 0) AMERR(14, "AMBLOK", text);
    if (s.c(hdr::ICHECK) > 0 && !(s.key(e) == k)) AMERR(20, "AMBLOK", text);
    if (s.e(e, ent::ROWS) == 0) AMERR(22, "AMBLOK", text);
    s.e(e, ent::ROWS) = 0;
    if (s.e(e, ent::NUMSUB) != 0) AMERR(16, "AMBLOK", text);
    s.c(hdr::IBLOPN) = s.e(e, ent::NUMSUB);
    s.c(hdr::ILAST) = (word_t)e;
    return;
  }
  AMERR(1, "AMBLOK", fmt::I(op, 8));
}

// ---- look-ups -------------------------------------------------------------------------

int64_t AMLOOK(std::string_view name) {
  StoreRef s = dmsStore();
  Name8 k(name);
  int64_t idx = 0;
  for (int64_t e = storeTop(s) - ent::LENGTH; e >= s.c(hdr::IDIR); e -= ent::LENGTH) {
    if (s.key(e) == k) {
      s.e(e, ent::NUSE) += 1;
      idx = e;
    }
  }
  return idx;
}

int64_t AMBLKF(std::string_view name) {
  StoreRef s = dmsStore();
  Name8 k(name);
  int64_t top = storeTop(s) - ent::LENGTH, idir = s.c(hdr::IDIR);
  int64_t n = s.c(hdr::NENTRY);
  int64_t c = s.c(hdr::IBLDIR) != 0 ? int64_t(s.c(hdr::IBLDIR)) : top;
  for (int64_t step = 0; step < n; ++step) {
    if (c < idir || c > top) c = top;
    if (s.e(c, ent::TYPE) != 0 || s.e(c, ent::NUMSUB) != 0) {
      c -= ent::LENGTH;
    } else if (!(s.key(c) == k)) {
      c -= ent::LENGTH * (int64_t(s.e(c, ent::SIZE)) + 1);
    } else {
      s.e(c, ent::NUSE) += 1;
      return c;
    }
  }
  return 0;
}

int64_t AMINBL(std::string_view name, int64_t block) {
  StoreRef s = dmsStore();
  Name8 k(name);
  int64_t members = s.e(block, ent::SIZE);
  word_t number = s.e(block, ent::NUMBER);
  for (int64_t j = 1; j <= members; ++j) {
    int64_t e = block - ent::LENGTH * j;
    if (e < s.c(hdr::IDIR)) break;
    if (s.e(e, ent::NUMSUB) == number && s.key(e) == k) {
      s.e(e, ent::NUSE) += 1;
      return e;
    }
  }
  return 0;
}

int64_t AMPEEK(std::string_view block, std::string_view name) {
  StoreRef s = dmsStore();
  if (s.c(hdr::IAMINI) != 1) return 0;
  Name8 kb(block), ka(name);
  for (int64_t e = storeTop(s) - ent::LENGTH; e >= s.c(hdr::IDIR); e -= ent::LENGTH) {
    if (s.e(e, ent::TYPE) != 0 || !(s.key(e) == kb)) continue;
    int64_t members = s.e(e, ent::SIZE);
    for (int64_t j = 1; j <= members && e - ent::LENGTH * j >= s.c(hdr::IDIR); ++j) {
      int64_t m = e - ent::LENGTH * j;
      if (s.e(m, ent::NUMSUB) == s.e(e, ent::NUMBER) && s.key(m) == ka) return s.e(m, ent::ADDRESS);
    }
  }
  return 0;
}

int64_t storeFind(const StoreRef& s, std::string_view name, bool setLast, std::string_view tag) {
  Name8 k(name);
  int64_t top = storeTop(s) - ent::LENGTH;
  int64_t n = s.c(hdr::NENTRY);
  int64_t c = s.c(hdr::ILAST);
  for (int64_t step = 0; step < n; ++step) {
    int64_t idir = s.c(hdr::IDIR);
    if (s.c(hdr::IBLOPN) == 0) {
      if (c < idir || c > top) c = top;
      if (s.key(c) == k) {
        if (s.e(c, ent::NUMSUB) == 0) goto hit;
        c -= ent::LENGTH;
      } else if (s.e(c, ent::NUMSUB) == 0 && s.e(c, ent::TYPE) == 0) {
        c -= ent::LENGTH * (int64_t(s.e(c, ent::SIZE)) + 1);
      } else {
        c -= ent::LENGTH;
      }
    } else {
      int64_t b = s.c(hdr::IBLDIR);
      int64_t low = b - ent::LENGTH * int64_t(s.e(b, ent::SIZE));
      if (c < low || c > top) {
        if (idir < low) {
          std::string line = std::string(" ").append(tag).append(name);
          if (rio::isOpen(7)) rio::writeLine(7, line);
        }
        c = b;
      }
      if (s.e(c, ent::NUMSUB) == s.c(hdr::IBLOPN) && s.key(c) == k) goto hit;
      if (s.e(c, ent::NUMSUB) == 0) {
        int64_t left = c;
        c -= ent::LENGTH;
        if (c >= idir && s.e(c, ent::NUMSUB) != s.c(hdr::IBLOPN))
          c -= ent::LENGTH * int64_t(s.e(left, ent::SIZE));
      } else {
        c -= ent::LENGTH;
      }
    }
  }
  return 0;
hit:
  s.e(c, ent::NUSE) += 1;
  if (setLast) s.c(hdr::ILAST) = (word_t)c;
  return c;
}

int64_t AMFIND(std::string_view name) {
  StoreRef s = dmsStore();
  if (Dms::word(hdr::ParallelSwitch) < 2) return storeFind(s, name, false, "yyy ");
  // Inside a parallel region: read-only scan, last match wins.
  Name8 k(name);
  int64_t top = storeTop(s) - ent::LENGTH, idir = s.c(hdr::IDIR);
  int64_t c = s.c(hdr::IBLDIR) != 0 ? int64_t(s.c(hdr::IBLDIR)) : top;
  int64_t idx = 0;
  for (int64_t step = 0; step < s.c(hdr::NENTRY); ++step) {
    if (c < idir || c > top) c = top;
    if (s.key(c) == k) idx = c;
    c -= ent::LENGTH;
  }
  return idx;
}

namespace {
void clearEntryData(const StoreRef& s, int64_t e) {
  int64_t a = s.e(e, ent::ADDRESS), n = s.e(e, ent::SIZE);
  if (n <= 0) return;
  if (a < 1 || a + n - 1 > s.words) s.outOfRange(a + n - 1);
  if (s.e(e, ent::TYPE) == tcode::CHAR)
    std::memset(s.area + (a - 1), ' ', size_t(n) * size_t(s.c(hdr::LENINT) > 0 ? s.c(hdr::LENINT) : 4));
  else
    std::memset(s.area + (a - 1), 0, size_t(n) * sizeof(word_t));
}
}  // namespace

void clearStoreArray(const StoreRef& s, int64_t e) { clearEntryData(s, e); }

void AMZERO(std::string_view name) {
  StoreRef s = dmsStore();
  int64_t e = 0;
  size_t colon = name.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    std::string_view block = name.substr(0, colon), arr = name.substr(colon + 1);
    int64_t b = AMBLKF(block);
    if (b == 0) AMERR(14, "AMZERO", name8(block));
    e = AMINBL(arr, b);
    if (e == 0) AMERR(9, "AMZERO", name8(arr));
  } else {
    e = AMFIND(name);
    if (e == 0) AMERR(9, "AMZERO", name8(name));
    if (Dms::word(hdr::ParallelSwitch) == 1) s.c(hdr::ILAST) = (word_t)e;
  }
  if (s.e(e, ent::TYPE) == 0) AMERR(31, "AMZERO", name8(name));
  clearEntryData(s, e);
}

void AMCHAR(std::string_view name, int64_t element, std::string& text, std::string_view op) {
  StoreRef s = dmsStore();
  int64_t e = 0;
  size_t colon = name.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    int64_t b = AMBLKF(name.substr(0, colon));
    if (b == 0) AMERR(14, "AMCHAR", name8(name.substr(0, colon)));
    e = AMINBL(name.substr(colon + 1), b);
    if (e == 0) AMERR(9, "AMCHAR", name8(name.substr(colon + 1)));
  } else {
    e = AMFIND(name);
    if (e == 0) AMERR(9, "AMCHAR", name8(name));
  }
  if (s.e(e, ent::TYPE) != tcode::CHAR) AMERR(33, "AMCHAR", name8(name));
  int64_t rows = s.e(e, ent::ROWS);
  if (element < 1 || element > s.e(e, ent::COLUMNS))
    AMERR(5, "AMCHAR", dimText(element, s.e(e, ent::COLUMNS), name));
  int64_t first = (int64_t(s.e(e, ent::ADDRESS)) - 1) * kWordBytes + (element - 1) * rows;  // byte offset
  char* p = reinterpret_cast<char*>(s.area) + first;
  std::string_view o = op;
  while (!o.empty() && o.back() == ' ') o.remove_suffix(1);
  if (o == "PUT") {
    size_t m = text.size() < size_t(rows) ? text.size() : size_t(rows);
    std::memcpy(p, text.data(), m);
    std::memset(p + m, ' ', size_t(rows) - m);
  } else if (o == "GET") {
    text.assign(p, size_t(rows));
  } else {
    AMERR(1, "AMCHAR", std::string(op));
  }
}

// ---- options --------------------------------------------------------------------------

void AMSSET(std::string_view key, const StoreRef& s) {
  std::string_view k = key;
  while (!k.empty() && k.back() == ' ') k.remove_suffix(1);
  if (k == "CHECK_ON") s.c(hdr::ICHECK) = 1;
  else if (k == "CHECK_OFF") s.c(hdr::ICHECK) = 0;
  else if (k == "NAME_ON") s.c(hdr::INAMCK) = 1;
  else if (k == "NAME_OFF") s.c(hdr::INAMCK) = 0;
  else if (k == "DIR_STA") s.c(hdr::IADMOD) = 1;
  else if (k == "DIR_ADR") s.c(hdr::IADMOD) = 8;
  else if (k == "DAT_ADR") s.c(hdr::IADMOD) = 0;
  else if (k == "HYLOAD") s.c(hdr::IHYLOD) = 1;
  else if (k == "CLEAR") s.c(hdr::IADMOD) = s.c(hdr::IHYLOD) = s.c(hdr::ICHECK) = s.c(hdr::INAMCK) = 0;
  else AMERR(1, "AMSSET", std::string(key));
}

void AMSALL(std::string_view key) {
  AMSSET(key, dmsStore());
  for (PoolKind k : kAllPools)
    if (Dms::word(hdr::POOL_L_ACTIVE + poolIndex(k)) > 0) AMSSET(key, Pools::store(k));
}

// ---- statistics -----------------------------------------------------------------------

void AMSUSE(int64_t& used, int64_t& largest, int64_t& dimension, const StoreRef& s) {
  used = storeUsed(s);
  largest = s.c(hdr::MAXUSE);
  dimension = s.c(hdr::MAXC);
}

void AMSTAT(word_t code, int64_t& used, int64_t& largest, int64_t& dimension) {
  dimension = 0;
  auto active = [](PoolKind k) { return Dms::word(hdr::POOL_L_ACTIVE + poolIndex(k)) > 0; };
  switch (code) {
    case 0: AMSUSE(used, largest, dimension, dmsStore()); return;
    case 1: case 2: case 4: case 33: {
      PoolKind k = code == 33 ? PoolKind::R : static_cast<PoolKind>(code);
      if (active(k)) AMSUSE(used, largest, dimension, Pools::store(k));
      return;
    }
    case 3:
      if (active(PoolKind::R)) {
        AMSUSE(used, largest, dimension, Pools::store(PoolKind::R));
        int64_t f = Dms::word(vmw::LABEL) > 0 ? Dms::word(vmw::LABEL) : 2;
        used /= f, largest /= f, dimension /= f;
      }
      return;
    case -1: case -2: case -3: case -4: {
      PoolKind k = static_cast<PoolKind>(-code);
      if (active(k)) {
        StoreRef s = Pools::store(k);
        AMSUSE(used, largest, dimension, s);
        s.c(hdr::MAXUSE) = (word_t)used;
      }
      return;
    }
    default: return;
  }
}

// ---- listings -------------------------------------------------------------------------

namespace {
const char* typeText(word_t code) {
  switch (code) {
    case 1: return " INT  ";
    case 2: return " DOUB ";
    case 3: return " CHAR ";
    case -1: return " LOG  ";
    case -2: return " REAL ";
    case 0: return "INDEX ";
    default: return "******";
  }
}

std::string entryLine(const StoreRef& s, int64_t e, int64_t first) {
  std::string blockCol = s.e(e, ent::NUMSUB) == 0 ? std::string("   GL   ") : fmt::I(s.e(e, ent::NUMSUB), 8);
  std::string nm = s.key(e).str();
  word_t type = s.e(e, ent::TYPE);
  if (type == 0 && s.e(e, ent::COLUMNS) == 0) {
    return fmt::I(first, 6) + "  " + nm + fmt::I(s.e(e, ent::SIZE), 3) + " " + std::string(19, '-') + "  " +
           "INDEX " + std::string(11, '-') + fmt::I(s.e(e, ent::ADDRESS), 10) + "  " + blockCol +
           fmt::I(s.e(e, ent::NUSE), 10) + fmt::I(e, 10);
  }
  return fmt::I(first, 6) + "  " + nm + "  " + fmt::I(s.e(e, ent::ROWS), 10) + " " +
         fmt::I(s.e(e, ent::COLUMNS), 10) + "  " + typeText(type) + fmt::I(s.e(e, ent::SIZE), 10) + " " +
         fmt::I(s.e(e, ent::ADDRESS), 10) + "  " + blockCol + fmt::I(s.e(e, ent::NUSE), 10) + fmt::I(e, 10);
}

void listHead(std::string_view title, std::string_view firstCol) {
  out(std::string(78, '='));
  out(">> AM-SYSTEM STATUS REPORT : LIST OF ARRAYS AFTER " + std::string(title));
  out(std::string(78, '-'));
  out(std::string(firstCol) + "   NAME  NUMSUB  ROWS    COLUMNS   TYPE       SIZE" + "    ADDRESS   INDEX");
  out(std::string(78, '.'));
}

std::string pair(std::string_view a, int64_t x, std::string_view b, int64_t y) {
  return std::string(a) + fmt::I(x, 10) + std::string(31, ' ') + std::string(b) + fmt::I(y, 10);
}
}  // namespace

void ADIRPR(std::string_view title) {
  StoreRef s = dmsStore();
  if (s.c(hdr::IAMINI) == 0) {
    out("");
    out(std::string(80, '='));
    out(">> AM-SYSTEM STATUS REPORT NOT POSSIBLE ");
    out("   AM-SYSTEM IS NOT INITIALIZED");
    out(std::string(80, '='));
    return;
  }
  listHead(title, "   NUM ");
  for (int64_t e = storeTop(s) - ent::LENGTH; e >= s.c(hdr::IDIR); e -= ent::LENGTH)
    out(entryLine(s, e, s.e(e, ent::NUMBER)));
  out(std::string(78, '-'));
  out(pair(" IDIR  = ", s.c(hdr::IDIR), " NEXT = ", s.c(hdr::NEXT)));
  out(pair(" IDIRS = ", s.c(hdr::IDIRS), " MAXC = ", s.c(hdr::MAXC)));
  out(pair(" DATUPD= ", s.c(hdr::DATUPD), "MAXUSE= ", s.c(hdr::MAXUSE)));
  out(" DIRUPD= " + fmt::I(s.c(hdr::DIRUPD), 10));
  out("");
  flushMsg();
}

void PDIRPR(std::string_view title, const StoreRef& s, int64_t fields) {
  listHead(title, "   KEY ");
  int64_t k = 0;
  for (int64_t e = storeTop(s) - ent::LENGTH; e >= s.c(hdr::IDIR); e -= ent::LENGTH) {
    ++k;
    int64_t first = (k >= 2 && fields > 0) ? int64_t(Dms::word(fields + k - 2)) : 0;
    out(entryLine(s, e, first));
  }
  out(std::string(78, '-'));
  out(pair(" IDIR  = ", s.c(hdr::IDIR), " NEXT = ", s.c(hdr::NEXT)));
  out(pair(" MAXUSE= ", s.c(hdr::MAXUSE), " MAXC = ", s.c(hdr::MAXC)));
  out(" DATUPD= " + fmt::I(s.c(hdr::DATUPD), 10));
  out("");
  flushMsg();
}

void DIRDMP(std::string_view title) {
  ADIRPR(title);
  static const char* tables[4] = {"IDATLK", "IDATIK", "IDATRK", nullptr};
  for (PoolKind k : kAllPools) {
    if (Dms::word(hdr::POOL_L_ACTIVE + poolIndex(k)) <= 0 || !Pools::allocated(k)) continue;
    int64_t fields = tables[poolIndex(k)] ? AMPEEK("DAFELD", tables[poolIndex(k)]) : 0;
    PDIRPR(title, Pools::store(k), fields);
  }
  solverArrayReport(title);
}

// ---- errors ---------------------------------------------------------------------------

namespace {
TracePrintFn g_tracePrint = nullptr;
}
void setTracePrint(TracePrintFn fn) { g_tracePrint = fn; }

namespace {
bool listedError(int n) {
  switch (n) {
    case 6: case 7: case 8: case 9: case 10: case 13: case 14: case 16: case 31: case 35: return true;
    default: return false;
  }
}
}  // namespace

void AMERR(int number, std::string_view routine, std::string_view text) {
  std::string t(text);
  auto L = [](std::string s) { out(" " + s); };
  std::string n1 = t.size() >= 8 ? t.substr(0, 8) : t;
  std::string n2 = t.size() >= 16 ? t.substr(8, 8) : std::string();
  std::string nm = t.size() > 16 ? t.substr(16) : std::string();
  out(std::string(80, '='));
  out(">>> AM-SYSTEM : ERROR NUMBER" + fmt::I(number, 3) + "   PROGRAM UNIT " + std::string(routine));
  out("");
  switch (number) {
    case 1: L("UNDEFINED OPERATION - OP : " + t); break;
    case 2: L("ILLEGAL DATA TYPE GIVEN FOR ARRAY " + t); L("TYP: only I, L, S, R, C possible !"); break;
    case 3: L("ILLEGAL DIMENSIONS GIVEN FOR ARRAY " + nm); L("NR=" + n1 + "  NC=" + n2); break;
    case 4: L("ROW NUMBER OUT OF RANGE - ARRAY : " + nm); L("NR_ACT=" + n1 + "  NR_MAX=" + n2); break;
    case 5: L("COLUMN NUMBER OUT OF RANGE - ARRAY : " + nm); L("NC_ACT=" + n1 + "  NC_MAX=" + n2); break;
    case 6: L("STORAGE EXCEEDED DEFINING ARRAY " + t); break;
    case 7: L("ARRAY " + t + " ALREADY EXISTS"); break;
    case 8: L("INCOMPATIBLE ARRAYS FOR DUPLICATION " + t); break;
    case 9: L("ARRAY NOT FOUND - NAME : " + t); break;
    case 10: L("ROW/COLUMN NUMBER OUT OF RANGE " + t); break;
    case 11:
      L(std::string(46, '*'));
      L("INTERNAL ERROR WHILE CHECKING BOUNDS OF ARRAY");
      L(t);
      L("END MARK HAS BEEN OVERWRITTEN. PROGRAM STOPS !");
      L(std::string(46, '*'));
      break;
    case 12: L("SIMPLE ARRAY " + t + " IS NOT ALLOWED TO BE"); L("HANDLED WITH ROUTINE >AMBLOC<"); break;
    case 13: L("INDEX ARRAY " + t + " CANNOT BE HANDLED WITH"); L("THAT ROUTINE, USE >AMBLOC< INSTEAD"); break;
    case 14: L("ARRAY " + t + " NOT FOUND IN DIRECTORY"); break;
    case 15: L("OPEN OF BLOCK >" + t + "< FAILED"); L("BLOCK ALREADY OPENED"); break;
    case 16: L("ARRAY >" + t + "< CONTAINS MORE THAN TEN"); L("INDEX ARRAYS; CLOSE FAILED"); break;
    case 17:
      L("STORAGE EXCEEDED DURING LOAD FROM DMS-FILE");
      L("AVAILABLE SPACE FOR AM/VM-SYSTEM IS : " + fmt::listInt(Dms::word(hdr::MAXC)));
      L("TOTAL DATA LENGTH TO LOAD AM- AND VM-SYSTEM:" + t);
      break;
    case 18: L("WHILE LOADING ARRAY >" + t + "<: STORAGE EXCEEDED"); break;
    case 19: L("STORAGE EXCEEDED WHILE DEFINING WORKING SPACE"); L("TO " + t); break;
    case 20: L("CLOSE OF ARRAY >" + t + "< FAILED"); L(">CLOSE CALLS< IN WRONG ORDER"); break;
    case 21: L("YOU TRIED TO DELETE OR DUMP ARRAY"); L("    >" + t + "< WITHOUT CLOSING IT BEFORE"); break;
    case 22: L("CLOSE OF ARRAY >" + t + "< FAILED"); L("ARRAY ALREADY CLOSED"); break;
    case 23: L("DEFINE OF BLOCK >" + t + "< FAILED"); L("BLOCK ALREADY OPENED"); break;
    case 24: L("FLAG >" + t + "< DOESN'T EXIST"); break;
    case 25: L("ILLEGAL LENGTH GIVEN FOR LOCAL ARRAY " + t); break;
    case 26:
      L("LENGTH OF LOCAL ARRAY EXCEEDED");
      L("LENGTH OF DIRECTORY IS NOW " + fmt::listInt(Dms::word(hdr::LENDIR)));
      break;
    case 27: L("AMDLOC CALLED WITH WRONG ARGUMENT - NAME=" + t); L("NAME MUST BE : INDEXNAME/ARRAYNAME"); break;
    case 28: L("END-OF-FILE DURING READ / FILE IS EMPTY"); break;
    case 29: L("INVALID UNIT NUMBER GIVEN FOR ARRAY " + t); break;
    case 30:
      L("ERROR IN PATH: ARRAY " + t);
      L("ARRAY IS NOT AN INDEX ARRAY");
      L("PATH CANNOT BE TRACED FURTHER");
      break;
    case 31: L("ERROR IN PATH: ARRAY " + t); L("ARRAY IS NOT A DATA ARRAY"); break;
    case 32: L("DUMP OR LOAD FAILS " + t); L("UNLESS DM-SYSTEM IS INTIALIZED"); break;
    case 33: L("ILLEGAL DATA TYPE GIVEN FOR ARRAY " + t); L("TYP: only for Char"); break;
    case 34: L("ILLEGAL DATA TYPE GIVEN FOR ARRAY " + t); L("TYP: not for Char"); break;
    case 35:
      L("LOADING ARRAY >" + t + "< FAILED.");
      L("ARRAY ALREADY EXISTENT, ALTHOUGH");
      L("IT SHOULD HAVE BEEN DELETED BEFORE;");
      L("MAY BE DOUBLE DEFINITIONS, SET NAME CHECK ON");
      break;
    case 36:
      L("DUMP OF ARRAY >" + t + "<");
      L("ADDITIONAL ID-NUMBER IS LESS THAN ZERO");
      L("ARRAY CANNOT DUMPED");
      break;
    default: L("ERROR NUMBER" + fmt::listInt(number) + " NOT DEFINED"); break;
  }
  if (Dms::word(hdr::TRCERR) == 1) {
    if (g_tracePrint) g_tracePrint();
    else TRCPRT("PRINT");
  }
  if (listedError(number)) DIRDMP("AT ERROR NO. " + fmt::I(number, 2));
  PRGEND(routine);
}

// ---- no caller in the system ----------------------------------------------------------

void VASIO(std::string_view key, word_t& unit, bool set) {
  std::string_view k = key;
  while (!k.empty() && k.back() == ' ') k.remove_suffix(1);
  int w = k == "ERR" ? hdr::MSGDEV : k == "SAV" ? hdr::ISAVE : 0;
  if (w == 0) {
    out(" VASIO : UNKNOWN KEY " + std::string(key));
    PRGEND("VASIO ");
  }
  if (set) Dms::word(w) = unit;
  else unit = Dms::word(w);
}

}  // namespace kovran
