// Placeholder bodies; the pool routines follow.
#include "datamanagement/typed_pools.h"

namespace kovran {
const char* poolName(PoolKind k) {
  static const char* n[] = {"LGLOB", "IGLOB", "RGLOB", "TGLOB"};
  return n[poolIndex(k)];
}
char poolLetter(PoolKind k) { return "LIRT"[poolIndex(k)]; }
std::string poolRoutine(PoolKind k, std::string_view head, std::string_view tail) {
  return std::string(head) + poolLetter(k) + std::string(tail);
}
namespace {
struct PoolSlot {
  word_t* p = nullptr;
  int64_t n = 0;
  uint64_t gen = 0;
  PoolControl ctl;
} g_pools[kPoolCount];
}  // namespace
word_t* Pools::base(PoolKind k) { return g_pools[poolIndex(k)].p; }
int64_t Pools::length(PoolKind k) { return g_pools[poolIndex(k)].n; }
PoolControl& Pools::control(PoolKind k) { return g_pools[poolIndex(k)].ctl; }
StoreRef Pools::store(PoolKind k) {
  auto& s = g_pools[poolIndex(k)];
  return StoreRef{s.ctl.w, s.p, s.n, poolName(k)};
}
uint64_t Pools::generation(PoolKind k) { return g_pools[poolIndex(k)].gen; }
word_t& Pools::word(PoolKind k, int64_t i) {
  auto& s = g_pools[poolIndex(k)];
  if (i < 1 || i > s.n) outOfRange(k, i, 1);
  return s.p[i - 1];
}
double Pools::real(PoolKind k, int64_t i) {
  auto& s = g_pools[poolIndex(k)];
  if (i < 1 || i + 1 > s.n) outOfRange(k, i, 2);
  double v;
  std::memcpy(&v, s.p + i - 1, 8);
  return v;
}
void Pools::setReal(PoolKind k, int64_t i, double v) {
  auto& s = g_pools[poolIndex(k)];
  if (i < 1 || i + 1 > s.n) outOfRange(k, i, 2);
  std::memcpy(s.p + i - 1, &v, 8);
}
void Pools::outOfRange(PoolKind, int64_t, int64_t) { std::abort(); }
void CMALOC(int64_t&, int64_t&, int) {}
void POOLFR(std::string_view) {}
void setPoolAllocLimit(const PoolAllocLimit&) {}
word_t* poolAllocate(int64_t) { return nullptr; }
void poolRelease(word_t*) {}
void poolInstall(PoolKind, word_t*, int64_t) {}
word_t* poolDetach(PoolKind) { return nullptr; }
void poolSetup(PoolKind, int64_t, word_t) {}
void poolReinit(PoolKind, int64_t) {}
void poolBlock(PoolKind, std::string_view, int) {}
int64_t poolFind(PoolKind, std::string_view) { return 0; }
void poolLocate(PoolKind, std::string_view, int64_t& ref, word_t& rows, word_t& cols) { ref = rows = cols = 0; }
void poolDefine(PoolKind, std::string_view, int64_t& addr, word_t, word_t, std::string_view) { addr = 0; }
void poolDefineClear(PoolKind, std::string_view, int64_t& addr, word_t, word_t, std::string_view) { addr = 0; }
void poolClear(PoolKind, std::string_view) {}
void poolRedim(PoolKind, std::string_view, int64_t& addr, word_t, word_t, int64_t&, int& state, int) { addr = 0; state = 0; }
void poolCheck(PoolKind, std::string_view, std::string_view, int64_t) {}
void poolGrow(PoolKind, int64_t&, int64_t, int) {}
}  // namespace kovran
