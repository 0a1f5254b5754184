// Contact work arrays (CONMEM).
#include "Solver/Zelmar_PKesto/contact_work_arrays.h"

#include <omp.h>

#include <algorithm>
#include <cstring>

#include "Dafeld/data_fields.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"

namespace kovran {

using namespace kovran::var;

namespace {

ContactWork g_work;

// The seven arrays in allocation (and release) order.
enum Slot { PAT1, PAT2, MEL1, MEL2, MEL3, MEL4, MELR, kSlots };

bool held(Slot s) {
  switch (s) {
    case PAT1: return g_work.kwpat1.data() != nullptr;
    case PAT2: return g_work.kwpat2.data() != nullptr;
    case MEL1: return g_work.kwmel1.data() != nullptr;
    case MEL2: return g_work.kwmel2.data() != nullptr;
    case MEL3: return g_work.kwmel3.data() != nullptr;
    case MEL4: return g_work.kwmel4.data() != nullptr;
    default: return g_work.kwmelr.data() != nullptr;
  }
}

bool allocate(Slot s, int64_t len) {
  if (len < 0 || len > INT32_MAX) return false;
  const size_t bytes = (size_t)len * (s == MELR ? sizeof(double) : sizeof(int32_t));
  void* p = solverAllocate(bytes);
  if (!p) return false;
  switch (s) {
    case PAT1: g_work.kwpat1 = {static_cast<int32_t*>(p), (size_t)len}; break;
    case PAT2: g_work.kwpat2 = {static_cast<int32_t*>(p), (size_t)len}; break;
    case MEL1: g_work.kwmel1 = {static_cast<int32_t*>(p), (size_t)len}; break;
    case MEL2: g_work.kwmel2 = {static_cast<int32_t*>(p), (size_t)len}; break;
    case MEL3: g_work.kwmel3 = {static_cast<int32_t*>(p), (size_t)len}; break;
    case MEL4: g_work.kwmel4 = {static_cast<int32_t*>(p), (size_t)len}; break;
    default: g_work.kwmelr = {static_cast<double*>(p), (size_t)len}; break;
  }
  return true;
}

// Releases one array if it is held; a refused release is fatal.
void release(Slot s) {
  if (!held(s)) return;
  void* p = nullptr;
  int64_t len = 0;
  auto take = [&](auto& span) {
    p = span.data();
    len = (int64_t)span.size();
    span = {};
  };
  switch (s) {
    case PAT1: take(g_work.kwpat1); break;
    case PAT2: take(g_work.kwpat2); break;
    case MEL1: take(g_work.kwmel1); break;
    case MEL2: take(g_work.kwmel2); break;
    case MEL3: take(g_work.kwmel3); break;
    case MEL4: take(g_work.kwmel4); break;
    default: take(g_work.kwmelr); break;
  }
  if (!solverRelease(p)) DAFFEH(10, "CONMEM", len);
}

// KWPAT1 cleared: T slices of NAPAT marks, on a team of T when that pays, each thread
// its own slice (at 8 threads and 50k patches 1.6 MB the calling thread cleared alone
// before each status loop).
void clearMarks(int32_t* marks, int64_t napat, int64_t t) {
  const bool team = t > 1 && forkWorthwhile(napat * t, ForkGrain::VectorValue);
#pragma omp parallel for schedule(static) num_threads(int(std::min<int64_t>(t, 1024))) if (team)
  for (int64_t k = 0; k < t; ++k) std::memset(marks + k * napat, 0, size_t(napat) * sizeof(int32_t));
}

// Error exit: message 12, the failure flags, and the arrays of this call released.
void fail(int64_t len, const bool (&mine)[kSlots]) {
  DAFFEH(12, "CONMEM", len);
  setIstop(true);
  Dms::word(hdr::AbortFlag) = (word_t)std::clamp<int64_t>(len, 1, INT32_MAX);
  for (int s = 0; s < kSlots; ++s)
    if (mine[s]) release(static_cast<Slot>(s));
}

}  // namespace

const ContactWork& contactWork() { return g_work; }

void CONMEM(int32_t n, int32_t mode) {
  const int64_t t = ANZPRZ.get();
  const int64_t napat = NAPAT.get();
  const int32_t imelde = IMELDE.get();
  const int64_t e = t * (int64_t)n;

  if (mode <= 0) {
    // Only what is held is given back, so a changed message level or thread count
    // between the paired calls cannot free an array twice or leak one.
    release(PAT1);
    release(PAT2);
    if (e >= 1) {
      if (imelde > 2) {
        release(MEL1);
        release(MEL2);
      }
      if (mode < -1) {
        release(MEL3);
        release(MEL4);
      }
      if (imelde >= 2) release(MELR);
    }
    return;
  }

  bool mine[kSlots] = {};
  const int64_t lp = napat * t;
  for (Slot s : {PAT1, PAT2}) {
    release(s);  // a pairing slip of the caller must not leak the old array
    bool ok = allocate(s, lp);
    if (!ok && lp <= INT32_MAX) {
      int32_t failed = 1;
      reorganiseMemory(lp, "I", failed);
      if (failed == 0) ok = allocate(s, lp);
    }
    if (!ok) return fail(lp, mine);
    mine[s] = true;
    if (s == PAT1 && lp > 0) clearMarks(g_work.kwpat1.data(), napat, t);
  }
  if (e < 1) return;
  if (imelde >= 3) {
    std::initializer_list<Slot> cols = {MEL1, MEL2};
    std::initializer_list<Slot> all = {MEL1, MEL2, MEL3, MEL4};
    for (Slot s : (mode >= 2 ? all : cols)) {
      release(s);
      if (!allocate(s, e)) return fail(e, mine);
      mine[s] = true;
    }
  }
  if (imelde >= 2) {
    release(MELR);
    if (!allocate(MELR, e)) return fail(e, mine);
    mine[MELR] = true;
  }
}

}  // namespace kovran
