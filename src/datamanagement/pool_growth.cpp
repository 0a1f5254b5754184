// Pool growth: the growth rule, then a reload of the pool image into a longer array.
#include "datamanagement/pool_growth.h"

#include <cstring>

#include "datamanagement/stop_routine.h"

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
}  // namespace

void setFieldRelocate(FieldRelocateFn fn) { g_relocate = fn; }

GrowthLengths growthLengths(PoolKind k, int64_t length, int64_t need) {
  Rule r = ruleOf(k);
  int64_t b = (length + need) / 1000 * 1000;
  GrowthLengths g;
  g.fallback = b + 1000;
  g.first = g.fallback < r.smallest ? r.smallest : b + r.step;
  return g;
}

void poolGrow(PoolKind k, int64_t& length, int64_t need, int code) {
  GrowthLengths g = growthLengths(k, length, need);
  StoreRef old = Pools::store(k);
  int64_t newLen = g.first;
  word_t* p = poolAllocate(newLen);
  if (!p) {
    newLen = g.fallback;
    p = poolAllocate(newLen);
  }
  if (!p) {
    Dms::word(hdr::AbortFlag) = -code;
    return;
  }
  int64_t next = old.c(hdr::NEXT), idir = old.c(hdr::IDIR), maxc = old.c(hdr::MAXC);
  std::memcpy(p, old.area, size_t(next - 1) * sizeof(word_t));
  int64_t dirWords = maxc - idir + 1;
  int64_t shift = evenDown(newLen) - maxc;
  std::memcpy(p + (idir + shift - 1), old.area + (idir - 1), size_t(dirWords) * sizeof(word_t));
  poolRelease(poolDetach(k));
  poolInstall(k, p, newLen);
  PoolControl& c = Pools::control(k);
  c[hdr::MAXC] = (word_t)evenDown(newLen);
  p[0] = c[hdr::MAXC];
  c[hdr::IDIR] += (word_t)shift;
  c[hdr::ILAST] += (word_t)shift;
  if (c[hdr::IBLDIR] != 0) c[hdr::IBLDIR] += (word_t)shift;
  length = c[hdr::MAXC];
  if (g_relocate) g_relocate(11 * (poolIndex(k) + 1));
}

}  // namespace kovran
