// Pool growth and memory reorganisation.
//   CMLRALOC .. CMTRALOC (poolGrow)  grow a full pool through an image on a scratch unit
//   growthLengths                    the growth rule: first length and fallback
//   CHKMEM                           can N elements of TYPE ("L", "I", "R") be had from the heap now?
//   SPREOC / SPREOR                  reorganise all pools to their use
//   MEMSTA                           memory statistics of the pools and the solver arrays
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/typed_pools.h"

namespace kovran {

// After a growth the field manager locates its blocks again (DAFLOC with 11, 22, 33, 44);
// installed by the field manager.
using FieldRelocateFn = void (*)(int code);
// The code of pool K: 11, 22, 33, 44 for L, I, R, T.
constexpr int32_t relocateCode(PoolKind k) { return 11 * (poolIndex(k) + 1); }
void setFieldRelocate(FieldRelocateFn fn);

struct GrowthLengths {
  int64_t first = 0;     // length tried first: the fixed step, or half as much again when that is more
  int64_t fallback = 0;  // F: the smallest multiple of 1,000 above L + NEED
};
// Growth rule of pool K for present length L and NEED words.
GrowthLengths growthLengths(PoolKind k, int64_t length, int64_t need);

// Growth of pool K (CMLRALOC, CMIRALOC, CMRRALOC, CMTRALOC) is poolGrow of
// typed_pools.h; its name in reports and as image label:
std::string growthRoutine(PoolKind k);

void CHKMEM(int64_t n, std::string_view type, bool& fail);

// Reorganisation: all pools and solver arrays out, pools re-allocated at their use (or
// high-water mark), everything back; then probe N elements of TYPE ("L", "I", "R").
void SPREOC(int64_t n, std::string_view type, bool& fail);
// The same without the probe; FLAG odd adds the reports.
void SPREOR(int flag);
// Resize one pool to LENGTH words (its high-water mark when LENGTH <= 0, never below its
// present use) through its image on IKGLOB.
void poolResize(PoolKind k, int64_t length);
// Room for an array of LENGTH elements of type "L", "I", "R", "TL", "TI", "TR": POOL := the
// letter's position 1..6 when it fits or the pool was grown, else 0.
void AMSMEM(int64_t length, std::string_view type, int& pool);

// Memory statistics: 1 short form on the listing (96), 2 full form on the message file,
// 3 both; other modes write nothing.
void MEMSTA(int mode);

}  // namespace kovran
