// Common parts of the element loops (initialisation, assembly, recovery).
#include "ElementLoops/element_loops.h"

#include <omp.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Dafeld/data_fields.h"
#include "ElementLoops/address_tables.h"
#include "Model/element_group.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using namespace kovran::var;

namespace {
constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};
constexpr arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};
}  // namespace

void GroupCursor::load(int32_t group) {
  g = group;
  const ElementGroup eg(g);
  eg.copyRecord(BLKINF);
  first = eg.firstElement();
  count = eg.elementCount();
  L = eg.vectorLength();
  lastCount = eg.lastBlockCount();
  blocks = eg.blockCount();
  npt = eg.pointsPerElement();
  vpp = eg.pointRecordLength();
  spe = eg.stateLength();
  ope = eg.outputValues();
  dofs = eg.dofsPerElement();
  type = eg.type();
  model = eg.model();
  nodes = type >= 1 && type <= TYPNOD.size() ? TYPNOD(type) : 0;
}

void GroupCursor::advance() {
  state += spe * count;
  output += int64_t(ope) * count;
  point += npt * blocks;
  element += count;
}

BlockCall GroupCursor::block(int32_t b, int32_t t, int32_t unit) const {
  BlockCall c;
  const int64_t before = int64_t(L) * (b - 1);
  c.type = type;
  c.model = model;
  c.first = first + int32_t(before);
  c.count = blockCount(b);
  c.thread = t;
  c.pointOffset = point + int64_t(b - 1) * npt;
  c.npt = npt;
  c.stateOffset = ELGOOC.get() == 1 ? 1 : state + before * spe;
  c.stateLength = int64_t(c.count) * spe;
  c.outputOffset = output + before * ope;
  c.outputLength = int64_t(c.count) * ope;
  c.elementOffset = element + before;
  c.vpp = vpp;
  c.unit = unit;
  return c;
}

ThreadRecord THRPAR(int32_t g, int32_t t, int32_t nthr, int32_t L) {
  auto f = intField(ifld::FieldI40);
  std::vector<int32_t> sched(size_t(12) * nthr);
  PRTSCH(f.span().data(), f.rows(), nthr, sched.data(), L, g);
  ThreadRecord r;
  for (int32_t p = 0; p < 3; ++p) {
    const int32_t* s = sched.data() + 12 * t + 4 * p;
    r.pass[p] = {s[0], s[1], s[2], s[3]};
  }
  return r;
}

int32_t teamSize() { return std::max<int32_t>(1, ANZPRZ.get()); }

LoopRegion::LoopRegion() : dynamic_(omp_get_dynamic()), levels_(omp_get_max_active_levels()) {
  omp_set_dynamic(0);
  omp_set_max_active_levels(1);
  Dms::word(hdr::ParallelSwitch) = teamSize();
}

LoopRegion::~LoopRegion() {
  Dms::word(hdr::ParallelSwitch) = 1;
  omp_set_dynamic(dynamic_);
  omp_set_max_active_levels(levels_);
}

void slotGroupLoop(const SlotPass& pass) {
  const int32_t nthr = teamSize();
  GroupCursor gc;
  for (int32_t g = 1; g <= NAKBLK.get() && !istop(); ++g) {
    if (!pass.setUp(gc, g)) {
      gc.advance();
      continue;
    }
    int32_t lo = 0, hi = -1;
    pass.range(g, lo, hi);
    // Runs of neighbouring blocks per thread, a few per thread and group: neighbours share
    // nodes, so a thread's next blocks find the shared slots and nodal values in its own
    // caches, and two threads seldom write one line. The slots, and so the sums, are the
    // same for any hand-out.
    const int32_t run = std::clamp(gc.blocks / (8 * nthr), 1, 16);
    {
      LoopRegion region;
#pragma omp parallel num_threads(nthr)
      {
        enterParallelRegion();
        const int32_t t = omp_get_thread_num();
#pragma omp for schedule(dynamic, run)
        for (int32_t b = 1; b <= gc.blocks; ++b) {
          if (istop()) continue;
          pass.block(gc, b, t);
        }
        // No thread raises ISTOP after the barrier: every thread takes the same branch.
        if (!istop()) {
          const int32_t* adr = pass.addresses(g);
          const double* slots = vmemReals(vmem::VBRKB).data();
          double* a = pass.target();
#pragma omp for schedule(guided, 1)
          for (int32_t k = lo; k <= hi; ++k) {
            double s = a[k - 1];
            for (int32_t j = adr[k] - 1; j >= adr[k - 1]; --j) s += slots[j - 1];
            a[k - 1] = s;
          }
        }
      }
    }
    if (istop()) break;
    gc.advance();
  }
}

void BlockRing::reserve(int32_t slots, int64_t nv, int64_t columns, int64_t addressColumns) {
  slots_ = std::max(slots, 1);
  nv_ = std::max<int64_t>(nv, 1);
  columns_ = std::max<int64_t>(columns, 0);
  addressColumns_ = std::max<int64_t>(addressColumns, 0);
  const size_t nval = size_t(slots_) * size_t(nv_ * columns_),
               nadr = size_t(slots_) * size_t(nv_ * addressColumns_);
  if (values_.size() < nval) values_.resize(nval);
  if (addresses_.size() < nadr) addresses_.resize(nadr);
}

void BlockRing::put(int32_t slot, int32_t count, const BlockData& d) {
  const size_t n = size_t(std::clamp<int64_t>(count, 0, nv_));
  double* v = values_.data() + size_t(slot) * size_t(nv_ * columns_);
  for (int64_t j = 0; j < std::min(columns_, d.columns); ++j)
    std::memcpy(v + j * nv_, d.values + j * nv_, n * sizeof(double));
  int32_t* a = addresses_.data() + size_t(slot) * size_t(nv_ * addressColumns_);
  for (int64_t j = 0; j < std::min(addressColumns_, d.addressColumns); ++j)
    std::memcpy(a + j * nv_, d.addresses + j * nv_, n * sizeof(int32_t));
}

BlockData BlockRing::at(int32_t slot) const {
  return {values_.data() + size_t(slot) * size_t(nv_ * columns_), columns_,
          addresses_.data() + size_t(slot) * size_t(nv_ * addressColumns_), addressColumns_};
}

BlockRing& orderedBlockRing() {
  static BlockRing ring;
  return ring;
}

}  // namespace kovran
