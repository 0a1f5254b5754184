// Pool growth through an image on the scratch unit, memory reorganisation and the
// memory statistics.
#include "datamanagement/pool_growth.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datamanagement/database_image.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"

namespace kovran {

namespace {
FieldRelocateFn g_relocate = nullptr;

struct Rule {
  int64_t smallest, step;
};
Rule ruleOf(PoolKind k) {
  switch (k) {
    case PoolKind::L: return {1000000, 1001000};
    case PoolKind::I: return {10000000, 10001000};
    default: return {20000000, 10001000};
  }
}

void closeUnit(word_t unit, bool keep) {
  if (unit > 0 && rio::isOpen(unit)) DMCLOSE(unit, keep ? "KEEP" : "DELETE");
}

// Allocate pool K with exactly LEN words; false when refused.
bool allocateExactly(PoolKind k, int64_t len) {
  word_t* p = poolAllocate(len);
  if (!p) return false;
  poolInstall(k, p, len);
  poolAccountMemory(len);
  return true;
}
}  // namespace

void setFieldRelocate(FieldRelocateFn fn) { g_relocate = fn; }

GrowthLengths growthLengths(PoolKind k, int64_t length, int64_t need) {
  Rule r = ruleOf(k);
  int64_t b = (length + need) / 1000 * 1000;
  GrowthLengths g;
  g.fallback = b + 1000;
  g.first = g.fallback < r.smallest ? r.smallest : b + r.step;
  // A large pool grows by half at least: the words its images move stay linear in its size.
  g.first = std::max(g.first, (b + b / 2 + 999) / 1000 * 1000);
  return g;
}

std::string growthRoutine(PoolKind k) { return poolRoutine(k, "CM", "RALOC"); }

void poolGrow(PoolKind k, int64_t& length, int64_t need, int code) {
  std::string name = growthRoutine(k);
  GrowthLengths g = growthLengths(k, length, need);
  word_t unit = openUnitByName("SCRATCH");
  if (unit <= 0 || !rio::isOpen(unit)) {
    Dms::word(hdr::AbortFlag) = -code;
    return;
  }
  // A pool whose image cannot be written keeps its contents; the caller unwinds.
  if (!AMSDMP(unit, k, name, false)) {
    closeUnit(unit, false);
    Dms::word(hdr::AbortFlag) = -code;
    return;
  }
  poolAccountMemory(-length);
  if (!Pools::allocated(k)) {
    growthReport(3, name, length);
    PRGEND(name);
  }
  poolRelease(poolDetach(k));
  int64_t newLen = 0;
  if (allocateExactly(k, g.first)) {
    newLen = g.first;
  } else if (allocateExactly(k, g.fallback)) {
    newLen = g.fallback;
  } else {
    growthReport(6, name, g.fallback);
    int64_t size = -1, min = g.fallback;
    CMALOC(size, min, int(k));
    newLen = size;
    if (newLen <= g.fallback) {
      if (code < 2) {
        closeUnit(unit, false);
        growthReport(4, name, g.fallback);
        PRGEND(name);
      }
      Dms::word(hdr::AbortFlag) = -code;
    }
  }
  rio::rewind(unit);
  poolReinit(k, newLen);
  AMSLOAD(unit, k, name);
  closeUnit(unit, false);
  newLen = Pools::control(k)[hdr::MAXC];
  growthReport(7, name, newLen);
  length = newLen;
  if (g_relocate) g_relocate(relocateCode(k));
}

// ---- reorganisation -------------------------------------------------------------------

namespace {
void reorganise(bool reports) {
  if (reports) FLDBEL(2);
  const SolverArrayLengths solver = solverArrayLengths();
  const int64_t* vtot = solver.vmem;
  word_t glob = openUnitByName("IKGLOB");
  bool scratchOpen = rio::isOpen(kScratchUnit);
  word_t second = openUnitByName(scratchOpen ? "IKDUMP" : "SCRATCH");
  GlobDump(glob, "LIRT");
  solverArraySwap(second, 1);
  rio::rewind(glob);
  rio::rewind(second);
  POOLFR("LIRT");
  int64_t used[4], mx[4], dim;
  const word_t codes[4] = {1, 2, 33, 4};
  for (int i = 0; i < 4; ++i) {
    used[i] = mx[i] = 0;
    AMSTAT(codes[i], used[i], mx[i], dim);
  }
  int64_t vec1 = solver.vmemFirst;
  bool tight = vtot[0] + vtot[1] > vec1;
  for (PoolKind k : kAllPools) {
    int i = poolIndex(k);
    int64_t size = tight ? used[i] : mx[i], min = used[i];
    CMALOC(size, min, int(k));
    poolReinit(k, size);
  }
  GlobLoad(glob, "LIRT");
  solverArraySwap(second, 2);
  closeUnit(glob, false);
  closeUnit(second, false);
  FLDBEL(0);
  if (reports) {
    FLDBEL(2);
    MEMSTA(2);
  }
}
}  // namespace

void CHKMEM(int64_t n, std::string_view type, bool& fail) {
  std::string_view t = type.substr(0, type.empty() ? 0 : 1);
  int64_t bytes = 0;
  if (t == "L" || t == "I") bytes = 4;
  else if (t == "R") bytes = 8;
  else {
    numberedError(1, "CHKMEM", type);
    return;
  }
  int64_t count = n > 0 ? n : 0;
  if (count > (int64_t(1) << 60) / bytes) {
    fail = true;
    return;
  }
  void* p = std::malloc(size_t(count * bytes) + 1);
  fail = p == nullptr;
  std::free(p);
}

void SPREOC(int64_t n, std::string_view type, bool& fail) {
  reorganise(true);
  bool f = false;
  CHKMEM(n, type, f);
  fail = f;
}

void SPREOR(int flag) { reorganise((flag & 1) != 0); }

void poolResize(PoolKind k, int64_t length) {
  int64_t used = 0, mx = 0, dim = 0;
  AMSTAT(k == PoolKind::R ? 33 : int(k), used, mx, dim);
  int64_t want = length > 0 ? length : mx;
  if (want < used) want = used;
  word_t unit = openUnitByName("IKGLOB");
  const char letter[2] = {poolLetter(k), 0};
  GlobDump(unit, letter);
  rio::rewind(unit);
  POOLFR(letter);
  int64_t size = want, min = used;
  CMALOC(size, min, int(k));
  poolReinit(k, size);
  GlobLoad(unit, letter);
  closeUnit(unit, false);
  FLDBEL(0);
}

void AMSMEM(int64_t length, std::string_view type, int& pool) {
  static const char* const kTypes[6] = {"L", "I", "R", "TL", "TI", "TR"};
  std::string_view t = type;
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  int pos = 0;
  for (int i = 0; i < 6; ++i)
    if (t == kTypes[i]) pos = i + 1;
  if (pos == 0) AMERR(1, "AMSMEM", std::string(type));
  PoolKind k = pos <= 3 ? PoolKind(pos) : PoolKind::T;
  char elem = pos <= 3 ? t[0] : t[1];
  StoreRef s = Pools::store(k);
  int64_t e = elem == 'R' ? 8 : 4;
  int64_t total = totalOf(dataWords(length > 0 ? length : 1, e, 4));
  bool fits = int64_t(s.c(hdr::NEXT)) + total + s.c(hdr::NENTRY) + 1 <= int64_t(s.c(hdr::IDIR)) - 10;
  pool = pos;
  if (fits) return;
  if (s.c(hdr::IGROW) == 0) {
    pool = 0;
    return;
  }
  int64_t len = s.c(hdr::MAXC);
  poolGrow(k, len, total + 1, 3);
  if (Dms::word(hdr::AbortFlag) != 0) pool = 0;
}

// ---- statistics -----------------------------------------------------------------------

void MEMSTA(int mode) {
  if (mode < 1 || mode > 3) return;
  const SolverArrayLengths solver = solverArrayLengths();
  const int64_t* s = solver.smem;
  const int64_t* v = solver.vmem;
  auto n13 = [](int64_t x) { return fmt::I(x, 13); };
  int64_t pools = 0;
  for (PoolKind k : kAllPools) pools += Pools::allocated(k) ? Pools::word(k, 1) : 0;
  std::vector<std::string> lines;
  lines.push_back("");
  lines.push_back(" DER GESAMTE ANGEFORDERTE SPEICHER BETRAEGT:");
  lines.push_back("               IN INTEGER     IN DOUBLE");
  std::vector<std::string> detail;
  for (PoolKind k : kAllPools)
    detail.push_back(std::string(" ").append(poolName(k)).append("      ").append(
        n13(Pools::allocated(k) ? Pools::word(k, 1) : 0)));
  detail.push_back(" LENSOL     " + n13(s[0]) + " " + n13(s[1]));
  detail.push_back(" LENVEC     " + n13(v[0]) + " " + n13(v[1]));
  std::vector<std::string> tail = {
      " " + std::string(38, '-'),
      " BELEGT     " + n13(pools + s[0] + v[0]) + " " + n13(s[1] + v[1]),
      " ANGEFORDERT" + n13(Dms::word(hdr::MEMINT)) + " " + n13(Dms::word(hdr::MEMDBL)),
  };
  auto write = [&](int unit, bool full) {
    auto out = [&](const std::string& l) {
      if (unit == kMessageUnit) msgLine(l);
      else if (rio::isOpen(unit)) rio::writeLine(unit, l);
    };
    for (auto& l : lines) out(l);
    if (full)
      for (auto& l : detail) out(l);
    for (auto& l : tail) out(l);
  };
  if (mode == 1 || mode == 3) write(kListing, false);
  if (mode == 2 || mode == 3) write(kMessageUnit, true);
}

}  // namespace kovran
