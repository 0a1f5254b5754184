// Parallel assembly of the element matrices.
#include "Driver/assembly/element_assembly.h"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "ElementLoops/element_dispatch.h"
#include "ElementLoops/element_gather.h"
#include "ElementLoops/element_loops.h"
#include "ElementLoops/locked_group_loop.h"
#include "Element/common/convergence_factor.h"
#include "Element/common/matrix_storage.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/locks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray ASKIDX{arrays::arrayAt("ELEMTYP:ASKIDX")};
constexpr arrays::IntArray NKNDOF{arrays::arrayAt("ELEMTYP:NKNDOF")};

const double* matrixSlice(int32_t t) {
  return vmemReals(vmem::EVRKK).data() + int64_t(t) * MXVREL.get() * LENELM.get();
}

// Equations of element i of a block whose nodes' first unknowns are UA, in local order.
int32_t equations(const int32_t* ua, int32_t i, int32_t type, int32_t nodes, int32_t* q) {
  const int64_t nv = MXVREL.get();
  int32_t n = 0;
  for (int32_t k = 1; k <= nodes; ++k) {
    const int32_t d = ua[(i - 1) + nv * (k - 1)];
    for (int32_t c = 1; c <= NKNDOF(k, type); ++c) q[n++] = d + c;
  }
  return n;
}

// The positions of a few elements of the calling thread's block.
std::vector<int32_t>& positionChunk() {
  thread_local std::vector<int32_t> pos;
  return pos;
}

const int32_t* nodeAddresses(int32_t t) {
  return threadSlice(vmemInts(vmem::VUADR), t, MXKNEL.get());
}

// Work row of thread t (equation k at w[k - 1]).
double* workRow(int32_t t) { return vmemReals(vmem::VRTMP).data() + int64_t(t) * NSYSFR.get(); }

// Group set-up outside the region; false when the group is skipped.
// Gather, element matrices and the failure test of block b; true when the block may be scattered.
bool computeBlock(const GroupCursor& gc, int32_t b, int32_t t, int32_t unit, bool lockFailure) {
  const BlockCall c = gc.block(b, t, unit);
  ELGATH(gc.nodes, c.first, gc.type, c.count, t, 2);
  const bool failed = ELMAUF(c);
  if (failed) {
    if (lockFailure) {
      LockScope lock(AssemblyLock());
      setIstop(true);
    } else {
      setIstop(true);
    }
  }
  return !failed;
}

}  // namespace

void ASSEKK(int32_t t, int32_t first, int32_t count, int32_t n) {
  const int64_t nv = MXVREL.get(), nakel = NAKEL.get(), np = int64_t(n) * (n + 1) / 2;
  const double* ke = matrixSlice(t);
  const int32_t* eiadr = vmemInts(vmem::EIADR).data();
  double* slots = vmemReals(vmem::VBRKB).data();
  for (int64_t j = 1; j <= np; ++j)
    for (int32_t e = 1; e <= count; ++e)
      slots[eiadr[(first + e - 2) + nakel * (j - 1)] - 1] = ke[(e - 1) + nv * (j - 1)];
}

namespace {

// Element after element, each entry in order; the positions of a few elements are read
// column by column first (EIADR runs over the elements).
void positionScatter(int32_t first, int32_t count, int32_t n, const double* ke) {
  constexpr int32_t kChunk = 16;
  const int64_t nv = MXVREL.get(), nakel = NAKEL.get(), np = int64_t(n) * (n + 1) / 2;
  const int32_t* eiadr = vmemInts(vmem::EIADR).data();
  double* a = smemReals(smem::SYSMKB).data();
  std::vector<int32_t>& pos = positionChunk();
  if (pos.size() < size_t(np) * kChunk) pos.resize(size_t(np) * kChunk);
  for (int32_t e0 = 1; e0 <= count; e0 += kChunk) {
    const int32_t m = std::min(kChunk, count - e0 + 1);
    for (int64_t j = 1; j <= np; ++j) {
      const int32_t* from = eiadr + (first + e0 - 2) + nakel * (j - 1);
      for (int32_t i = 0; i < m; ++i) pos[size_t(i) * size_t(np) + size_t(j - 1)] = from[i];
    }
    for (int32_t i = 0; i < m; ++i) {
      const int32_t* p = pos.data() + size_t(i) * size_t(np);
      const double* k = ke + (e0 - 1 + i);
      for (int64_t j = 1; j <= np; ++j) a[p[j - 1] - 1] += k[nv * (j - 1)];
    }
  }
}

// The row scatter of ASSEKS (PACKED: upper triangle of a packed element matrix, only the
// columns at or right of the row's equation) and ASSEKU (full element matrix).
template <bool PACKED>
void scatterRows(int32_t t, int32_t count, int32_t type, int32_t nodes, const BlockData& d) {
  // Full matrices of order sqrt(LENELM), the order the element families write (never
  // less than the largest element's).
  const int64_t nv = MXVREL.get(), ld = std::max<int64_t>(fullMatrixOrder(LENELM.get()), MXELFR.get());
  const double* ke = d.values;
  const int32_t* ia = smemInts(smem::SCOLS).data();
  const int32_t* ja = smemInts(smem::SROWI).data();
  double* a = smemReals(smem::SYSMKB).data();
  double* w = workRow(t);
  // A repeated equation of one element (LDEVOL) is summed, as in the packed kernel.
  const bool add = LDEVOL.get();
  if (add) std::fill(w, w + NSYSFR.get(), 0.0);
  std::vector<int32_t> q(size_t(std::max(MXELFR.get(), 1)) + 60);
  for (int32_t e = 1; e <= count; ++e) {
    const int32_t n = equations(d.addresses, e, type, nodes, q.data());
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t r = q[i - 1];
      for (int32_t j = 1; j <= n; ++j) {
        int64_t entry;
        if constexpr (PACKED) {
          if (q[j - 1] < r) continue;
          const int32_t lo = std::min(i, j), hi = std::max(i, j);
          entry = int64_t(hi) * (hi - 1) / 2 + lo - 1;
        } else {
          entry = (i - 1) * ld + j - 1;
        }
        const double v = ke[(e - 1) + nv * entry];
        if (add)
          w[q[j - 1] - 1] += v;
        else
          w[q[j - 1] - 1] = v;
      }
      for (int32_t p = ia[r - 1]; p < ia[r]; ++p) {
        a[p - 1] += w[ja[p - 1] - 1];
        w[ja[p - 1] - 1] = 0.0;
      }
    }
  }
}

}  // namespace

BlockData matrixBlockData(int32_t t, int32_t n) {
  const int64_t np = int64_t(n) * (n + 1) / 2;
  return {matrixSlice(t), elementMatricesPacked() ? np : int64_t(LENELM.get()), nodeAddresses(t),
          int64_t(MXKNEL.get())};
}

void ASSEKA(int32_t first, int32_t count, int32_t n, const BlockData& d) {
  positionScatter(first, count, n, d.values);
}

void ASSEKS(int32_t t, int32_t count, int32_t type, int32_t nodes, const BlockData& d) {
  scatterRows<true>(t, count, type, nodes, d);
}

void ASSEKU(int32_t t, int32_t count, int32_t type, int32_t nodes, const BlockData& d) {
  scatterRows<false>(t, count, type, nodes, d);
}

void ASSEKV(int32_t t, int32_t first, int32_t count, int32_t type, int32_t nodes, int32_t n,
            const BlockData& d) {
  if (!elementMatricesPacked())
    ASSEKU(t, count, type, nodes, d);
  else if (OPTASS.get() > 0)
    ASSEKA(first, count, n, d);
  else
    ASSEKS(t, count, type, nodes, d);
}

void ASSEK1(int32_t unit, int64_t m) {
  const int64_t ld = int64_t(smemInts(smem::SROWI).size()) + 1;  // rows of ADRKEN
  (void)m;
  slotGroupLoop({[](GroupCursor& gc, int32_t g) { return setUpGroup(gc, g, "ASSEK1"); },
                 [unit](const GroupCursor& gc, int32_t b, int32_t t) {
                   if (computeBlock(gc, b, t, unit, false))
                     ASSEKK(t, gc.blockFirst(b), gc.blockCount(b), gc.dofs);
                 },
                 [](int32_t g, int32_t& lo, int32_t& hi) { lo = ASKIDX(g, 1), hi = ASKIDX(g, 2); },
                 [ld](int32_t g) { return vmemInts(vmem::ADRKEN).data() + ld * (g - 1); },
                 [] { return smemReals(smem::SYSMKB).data(); }});
}

void ASSEK2(int32_t unit) {
  lockedGroupLoop(
      unit, NAKBLK.get(), MOOFA.get() > 0,
      [](GroupCursor& gc, int32_t g) { return setUpGroup(gc, g, "ASSEK2"); },
      [](const BlockCall& c, const GroupCursor& gc, int32_t t) {
        ELGATH(gc.nodes, c.first, gc.type, c.count, t, 2);
        return !ELMAUF(c);
      },
      [](const BlockCall& c, const GroupCursor& gc, int32_t t, const BlockData& d) {
        ASSEKV(t, c.first, c.count, gc.type, gc.nodes, gc.dofs, d);
      },
      [](const GroupCursor& gc, int32_t t) { return matrixBlockData(t, gc.dofs); });
}

}  // namespace kovran
