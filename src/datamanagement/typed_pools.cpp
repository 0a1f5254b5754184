// Typed pools: allocation (CMALOC, POOLFR), control records and the per-pool array
// routines. One parametrised family; reports carry each member's own name.
#include "datamanagement/typed_pools.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"

namespace kovran {

const char* poolName(PoolKind k) {
  static const char* n[] = {"LGLOB", "IGLOB", "RGLOB", "TGLOB"};
  return n[poolIndex(k)];
}
char poolLetter(PoolKind k) { return "LIRT"[poolIndex(k)]; }
std::string poolRoutine(PoolKind k, std::string_view head, std::string_view tail) {
  char l = poolLetter(k);
  bool lower = !head.empty() && std::islower(static_cast<unsigned char>(head[0]));
  return std::string(head) + char(lower ? std::tolower(l) : l) + std::string(tail);
}

namespace {
struct PoolSlot {
  word_t* p = nullptr;
  int64_t n = 0;
  uint64_t gen = 0;
  PoolControl ctl;
};
PoolSlot g_pools[kPoolCount];
PoolAllocLimit g_limit;

PoolSlot& slot(PoolKind k) { return g_pools[poolIndex(k)]; }

void addMemint(int64_t delta) {
  int64_t v = int64_t(Dms::word(hdr::MEMINT)) + delta;
  if (v > std::numeric_limits<word_t>::max()) v = std::numeric_limits<word_t>::max();
  if (v < 0) v = 0;
  Dms::word(hdr::MEMINT) = (word_t)v;
}
}  // namespace

void poolAccountMemory(int64_t delta) { addMemint(delta); }

// ---- storage --------------------------------------------------------------------------

word_t* Pools::base(PoolKind k) { return slot(k).p; }
int64_t Pools::length(PoolKind k) { return slot(k).n; }
PoolControl& Pools::control(PoolKind k) { return slot(k).ctl; }
uint64_t Pools::generation(PoolKind k) { return slot(k).gen; }

StoreRef Pools::store(PoolKind k) {
  PoolSlot& s = slot(k);
  return StoreRef{s.ctl.w, s.p, s.n, poolName(k)};
}

word_t& Pools::word(PoolKind k, int64_t i) {
  PoolSlot& s = slot(k);
  if (i < 1 || i > s.n) outOfRange(k, i, 1);
  return s.p[i - 1];
}

double Pools::real(PoolKind k, int64_t i) {
  PoolSlot& s = slot(k);
  if (i < 1 || i + 1 > s.n) outOfRange(k, i, 2);
  double v;
  std::memcpy(&v, s.p + i - 1, 8);
  return v;
}

void Pools::setReal(PoolKind k, int64_t i, double v) {
  PoolSlot& s = slot(k);
  if (i < 1 || i + 1 > s.n) outOfRange(k, i, 2);
  std::memcpy(s.p + i - 1, &v, 8);
}

void Pools::outOfRange(PoolKind k, int64_t i, int64_t n) {
  // An index outside the pool (a damaged table or image) ends the run in order.
  msgLine(" " + std::string(poolName(k)) + ": word " + std::to_string(i) + " (+" + std::to_string(n) +
          ") outside 1.." + std::to_string(slot(k).n));
  PRGEND(poolName(k));
}

void setPoolAllocLimit(const PoolAllocLimit& limit) { g_limit = limit; }

word_t* poolAllocate(int64_t words) {
  if (words < 1 || words > std::numeric_limits<word_t>::max()) return nullptr;
  if (g_limit.failAbove >= 0 && words > g_limit.failAbove) return nullptr;
  if (g_limit.countdown == 0) return nullptr;
  void* p = std::calloc(size_t(words), sizeof(word_t));
  if (p && g_limit.countdown > 0) --g_limit.countdown;
  return static_cast<word_t*>(p);
}

void poolRelease(word_t* p) { std::free(p); }

void poolInstall(PoolKind k, word_t* p, int64_t words) {
  PoolSlot& s = slot(k);
  s.p = p;
  s.n = p ? words : 0;
  ++s.gen;
}

word_t* poolDetach(PoolKind k) {
  PoolSlot& s = slot(k);
  word_t* p = s.p;
  s.p = nullptr;
  s.n = 0;
  ++s.gen;
  return p;
}

// ---- CMALOC / POOLFR --------------------------------------------------------------------

namespace {
// The report unit of CMALOC: MSGDEV, or standard output while it is 0.
void reportLine(std::string_view line) {
  word_t u = Dms::word(hdr::MSGDEV);
  if (u == 0 || !rio::isOpen(u)) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  } else {
    rio::writeLine(u, line);
  }
}

int64_t roundUp1000(int64_t v) { return v % 1000 > 0 ? (v / 1000 + 1) * 1000 : v; }
}  // namespace

void CMALOC(int64_t& size, int64_t& min, int kind) {
  if (kind < 1 || kind > kPoolCount) {
    numberedError(1, "CMALOC", "IFLAG");
    PRGEND("CMALOC");
  }
  PoolKind k = static_cast<PoolKind>(kind);
  min = roundUp1000(min);
  int64_t r = size < 0 ? int64_t(2000000000) : roundUp1000(size);
  if (r < min) r = min;
  int64_t len = r;
  word_t* p = nullptr;
  for (;;) {
    p = poolAllocate(len);
    if (p || len <= 1000) break;
    len -= 1000;
  }
  std::string stars = " " + std::string(40, '*');
  if (!p) {
    reportLine("");
    reportLine("");
    reportLine(stars);
    reportLine(" FATAL ERROR REPORTED BY MAIN PROGRAM");
    reportLine(" Global data fields could not be allocated !");
    reportLine(" Size of required memory space  = " + fmt::I(len, 15));
    reportLine(stars);
    std::fflush(stdout);
    rio::flushAll();
    endProcess(20);
  }
  if (slot(k).p) poolRelease(poolDetach(k));  // a pool is allocated once at a time
  poolInstall(k, p, len);
  size = len;
  addMemint(size);
  if (size != r) {
    reportLine("");
    reportLine("");
    reportLine(stars);
    reportLine(" WARNING: Expected  memory" + fmt::I(r, 15));
    reportLine("          Allocated memory" + fmt::I(size, 15));
    reportLine(stars);
  }
  // The array comes cleared from the allocator.
}

namespace {
PoolReleaseFailFn g_releaseFail = nullptr;
}
void setPoolReleaseFailure(PoolReleaseFailFn fn) { g_releaseFail = fn; }

void POOLFR(std::string_view letters) {
  for (PoolKind k : kAllPools) {
    if (letters.find(poolLetter(k)) == std::string_view::npos) continue;
    PoolSlot& s = slot(k);
    if (!s.p) {
      // Nothing to release: data-field report 10 names the pool and ends the run.
      if (g_releaseFail) g_releaseFail(poolName(k), s.ctl[hdr::MAXC]);
      msgLine(" Der angegebene Speicher konnte nicht freigegeben werden!");
      PRGEND("POOLFR");
    }
    addMemint(-int64_t(s.p[0]));
    poolRelease(poolDetach(k));
  }
}

// ---- control record -----------------------------------------------------------------

void poolSetup(PoolKind k, int64_t length, word_t igrow) {
  PoolSlot& s = slot(k);
  PoolControl& c = s.ctl;
  c[hdr::MSGDEV] = Dms::word(hdr::MSGDEV);
  c[hdr::MACHTY] = Dms::word(hdr::MACHTY);
  c[hdr::LENHDR] = kPoolHeaderWords;
  int64_t len = evenDown(length < s.n ? length : s.n);
  c[hdr::MAXC] = (word_t)len;
  if (s.p && s.n >= 1) s.p[0] = c[hdr::MAXC];
  AMSINI(igrow, 0, Pools::store(k));
  c[hdr::MACKEY] = Dms::word(hdr::MACKEY);
  c[hdr::MACKEY + 1] = Dms::word(hdr::MACKEY + 1);
  Dms::word(hdr::POOL_L_ACTIVE + poolIndex(k)) = 1;
}

void poolReinit(PoolKind k, int64_t length) {
  PoolSlot& s = slot(k);
  PoolControl& c = s.ctl;
  word_t igrow = c[hdr::IGROW], isave = c[hdr::ISAVE];
  int64_t len = evenDown(length < s.n ? length : s.n);
  c[hdr::MAXC] = (word_t)len;
  if (s.p && s.n >= 1) s.p[0] = c[hdr::MAXC];
  AMSINI(igrow, isave, Pools::store(k));
}

// ---- blocks and look-ups --------------------------------------------------------------

namespace {
std::string name8(std::string_view n) { return Name8(n).str(); }

bool endMarksHold(const StoreRef& s, int64_t e) {
  int64_t a = s.e(e, ent::ADDRESS), n = s.e(e, ent::SIZE);
  if (n < 0 || a - 2 < 1 || a + n + 1 > s.words) return false;
  Name8 k = s.key(e);
  return s.key(a - 2) == k && s.key(a + n) == k;
}

int growthCode(PoolKind k, bool define) {
  if (k == PoolKind::L) return define ? 4 : 3;
  return define ? 3 : 4;
}
}  // namespace

int64_t poolFind(PoolKind k, std::string_view name) {
  StoreRef s = Pools::store(k);
  if (!s.area) return 0;
  return storeFind(s, name, true, "zzz ");
}

void poolBlock(PoolKind k, std::string_view name, int op) {
  StoreRef s = Pools::store(k);
  std::string routine = poolRoutine(k, "AM", "BLOC");
  std::string text = name8(name);
  Name8 key(name);
  if (op == 2) {
    if (s.c(hdr::IBLOPN) != 0) AMERR(23, routine, text);
    if (s.c(hdr::ICHECK) > 0 && poolFind(k, name) != 0) AMERR(7, routine, text);
    storeOpenBlockEntry(s, key, routine, text);
    return;
  }
  if (op == 1) {
    int64_t e = poolFind(k, name);
    if (e == 0) AMERR(14, routine, text);
    if (s.e(e, ent::TYPE) != 0) AMERR(12, routine, text);
    if (s.e(e, ent::ROWS) < 0 || s.c(hdr::IBLOPN) != 0) AMERR(15, routine, text);
    s.c(hdr::IBLDIR) = (word_t)e;
    s.e(e, ent::ROWS) = -1;
    s.c(hdr::IBLOPN) = s.e(e, ent::NUMBER);
    return;
  }
  if (op == 0) {
    if (s.c(hdr::IBLOPN) == 0) AMERR(22, routine, text);
    int64_t e = s.c(hdr::IBLDIR);
    if (e == 0) AMERR(14, routine, text);
    if (s.c(hdr::ICHECK) > 0 && !(s.key(e) == key)) AMERR(20, routine, text);
    if (s.e(e, ent::ROWS) == 0) AMERR(22, routine, text);
    s.e(e, ent::ROWS) = 0;
    if (s.e(e, ent::NUMSUB) != 0) AMERR(16, routine, text);
    s.c(hdr::IBLOPN) = s.e(e, ent::NUMSUB);
    s.c(hdr::IBLDIR) = 0;
    s.c(hdr::ILAST) = (word_t)e;
    return;
  }
  AMERR(1, routine, fmt::I(op, 8));
}

void poolLocate(PoolKind k, std::string_view name, int64_t& ref, word_t& rows, word_t& cols) {
  StoreRef s = Pools::store(k);
  std::string routine = poolRoutine(k, "AD", "LOC");
  bool open = s.c(hdr::IBLOPN) != 0;
  word_t sOpen = s.c(hdr::IBLOPN), sDir = s.c(hdr::IBLDIR), sLast = s.c(hdr::ILAST);
  if (open) {
    s.c(hdr::ILAST) = s.c(hdr::IBLDIR);
    s.c(hdr::IBLOPN) = 0;
    s.c(hdr::IBLDIR) = 0;
  }
  int64_t e = poolFind(k, name);
  if (e == 0) AMERR(9, routine, name8(name));
  if (s.c(hdr::INAMCK) > 0 && s.e(e, ent::TYPE) != 0 && !endMarksHold(s, e)) AMERR(11, routine, name8(name));
  rows = s.e(e, ent::ROWS);
  cols = s.e(e, ent::COLUMNS);
  ref = e + 7;
  if (open) {
    s.c(hdr::IBLOPN) = sOpen;
    s.c(hdr::IBLDIR) = sDir;
    s.c(hdr::ILAST) = sLast;
  }
}

// ---- definitions ----------------------------------------------------------------------

void poolDefine(PoolKind k, std::string_view name, int64_t& addr, word_t rows, word_t cols,
                std::string_view type) {
  addr = 0;
  std::string routine = poolRoutine(k, "AMS", "DEF");
  StoreRef s = Pools::store(k);
  if (s.c(hdr::ICHECK) > 0 && poolFind(k, name) != 0) AMERR(7, routine, name8(name));
  ArrayLength len = AMLENG(routine, name, rows, cols, type, s);
  if (len.tooLarge) AMERR(6, routine, name8(name));
  int64_t t = len.total;
  auto fits = [&] {
    return int64_t(s.c(hdr::NEXT)) + t + s.c(hdr::NENTRY) + 1 <= int64_t(s.c(hdr::IDIR)) - ent::LENGTH;
  };
  if (!fits()) {
    if (s.c(hdr::IGROW) == 0) AMERR(6, routine, name8(name));
    int64_t length = s.c(hdr::MAXC);
    poolGrow(k, length, t + 1, growthCode(k, true));
    s = Pools::store(k);
    // A failed growth unwinds the caller through AbortFlag.
    if (Dms::word(hdr::AbortFlag) != 0 && !fits()) return;
  }
  int64_t e = storeWriteEntry(s, name, len.rows, cols, len.code, t, poolRoutine(k, "ams", "fdef"));
  addr = resultAddress(s, e);
}

void poolDefineClear(PoolKind k, std::string_view name, int64_t& addr, word_t rows, word_t cols,
                     std::string_view type) {
  poolDefine(k, name, addr, rows, cols, type);
  if (addr != 0) poolClear(k, name);
}

void poolClear(PoolKind k, std::string_view name) {
  std::string routine = poolRoutine(k, "AMS", "NUL");
  StoreRef s = Pools::store(k);
  int64_t e = poolFind(k, name);
  if (e == 0) AMERR(9, routine, name8(name));
  if (s.e(e, ent::TYPE) == 0) AMERR(31, routine, name8(name));
  clearStoreArray(s, e);
}

void poolRedim(PoolKind k, std::string_view name, int64_t& addr, word_t rows, word_t cols, int64_t& idx,
               int& state, int clear) {
  std::string routine = poolRoutine(k, "AMS", "UDEF");
  std::string moving = poolRoutine(k, "am", "frdef");
  StoreRef s = Pools::store(k);
  int64_t n = int64_t(rows) * int64_t(cols);
  if (n < 1) AMERR(3, routine, dimText(rows, cols, name));
  if (idx < s.c(hdr::IDIR) || idx > int64_t(s.c(hdr::MAXC)) - 9) AMERR(9, routine, name8(name));
  if (s.e(idx, ent::TYPE) == 0) AMERR(31, routine, name8(name));
  addr = 0;
  s.e(idx, ent::NUSE) += 1;

  int64_t lenint = s.c(hdr::LENINT) > 0 ? s.c(hdr::LENINT) : 4;
  int64_t lendbl = s.c(hdr::LENDBL) > 0 ? s.c(hdr::LENDBL) : 8;
  int64_t e = lenint;
  if (k == PoolKind::R || (k == PoolKind::T && s.e(idx, ent::TYPE) == tcode::REAL)) e = lendbl;
  if (n > (int64_t(1) << 40)) AMERR(6, routine, name8(name));
  int64_t words = dataWords(n, e, lenint);
  int64_t tNew = totalOf(words);
  if (tNew > kMaxTotal) AMERR(6, routine, name8(name));
  int64_t tOld = int64_t(s.e(idx, ent::SIZE)) + 4;

  if (tNew == tOld) {
    s.e(idx, ent::ROWS) = rows;
    s.e(idx, ent::COLUMNS) = cols;
    addr = s.c(hdr::IADMOD) > 0 ? idx + s.c(hdr::IADMOD) - 1 : int64_t(s.e(idx, ent::ADDRESS));
    state = 0;
    return;
  }
  int64_t d = tNew - tOld;
  if (int64_t(s.c(hdr::NEXT)) + s.c(hdr::NENTRY) + d > s.c(hdr::IDIR)) {
    if (s.c(hdr::IGROW) == 0) AMERR(6, routine, name8(name));
    int64_t length = s.c(hdr::MAXC);
    poolGrow(k, length, d, growthCode(k, false));
    state = 2;
    // The entry is untouched when the growth failed.
    if (Dms::word(hdr::AbortFlag) != 0) return;
    s = Pools::store(k);
    idx = poolFind(k, name);
    if (idx == 0) AMERR(9, moving, name8(name));
  } else {
    state = 1;
  }

  int64_t oldNext = s.c(hdr::NEXT);
  int64_t newNext = oldNext + d;
  if (newNext + s.c(hdr::NENTRY) > s.c(hdr::IDIR)) AMERR(6, moving, name8(name));
  s.c(hdr::DATUPD) += 1;
  int64_t st = int64_t(s.e(idx, ent::ADDRESS)) - 2;
  int64_t oldSize = s.e(idx, ent::SIZE);
  s.e(idx, ent::ROWS) = rows;
  s.e(idx, ent::COLUMNS) = cols;
  s.e(idx, ent::SIZE) = (word_t)(tNew - 4);
  s.c(hdr::ILAST) = (word_t)idx;
  s.c(hdr::NEXT) = (word_t)newNext;
  raiseMaxuse(s);

  if (st + tNew != newNext) {
    int64_t from = st + tOld, count = oldNext - from;
    if (from < 1 || oldNext - 1 > s.words || from + d < 1 || oldNext - 1 + d > s.words)
      AMERR(6, moving, name8(name));
    if (count > 0) std::memmove(s.area + (from + d - 1), s.area + (from - 1), size_t(count) * sizeof(word_t));
    for (int64_t c = int64_t(s.c(hdr::MAXC)) - 9; c >= s.c(hdr::IDIR); c -= ent::LENGTH)
      if (s.e(c, ent::ADDRESS) > st + 2) s.e(c, ent::ADDRESS) += (word_t)d;
  }
  if (d < 0) {
    int64_t a = st + 2 + words, b = st + tNew - 3;
    if (b >= a) std::memset(s.area + (a - 1), 0, size_t(b - a + 1) * sizeof(word_t));
  } else if (clear & 1) {
    int64_t a = st + 2 + oldSize;
    if (s.e(idx, ent::TYPE) == tcode::CHAR)
      std::memset(s.area + (a - 1), ' ', size_t(d) * size_t(lenint));
    else
      std::memset(s.area + (a - 1), 0, size_t(d + 1) * sizeof(word_t));
  }
  s.setKey(st + tNew - 2, s.key(idx));
  addr = s.c(hdr::IADMOD) > 0 ? idx + s.c(hdr::IADMOD) - 1 : st + 2;
}

bool poolEndMarksHold(PoolKind k, int64_t idx) {
  StoreRef s = Pools::store(k);
  if (idx < s.c(hdr::IDIR) || idx > int64_t(s.c(hdr::MAXC)) - 9) return false;
  return endMarksHold(s, idx);
}

void poolCheck(PoolKind k, std::string_view routine, std::string_view name, int64_t idx) {
  StoreRef s = Pools::store(k);
  if (idx < s.c(hdr::IDIR) || idx > int64_t(s.c(hdr::MAXC)) - 9) AMERR(9, routine, name8(name));
  if (s.e(idx, ent::TYPE) == 0) AMERR(31, routine, name8(name));
  if (!endMarksHold(s, idx)) AMERR(11, routine, name8(name));
}

}  // namespace kovran
