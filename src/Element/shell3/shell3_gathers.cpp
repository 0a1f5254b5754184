// State of one integration point of a block of triangular shells.
#include "Element/shell3/shell3_gathers.h"

#include "Element/shell3/shell3_layout.h"

namespace kovran {

using namespace kovran::shell3;

namespace {

// Start (0-based) of element 1's record of the point and the element stride.
struct PointWalk {
  int64_t first, stride, ncomp;
  PointWalk(const GroupRecord& gr, int32_t lay, int32_t ipt)
      : first(pointRecord(1, lay, ipt, gr.pointsPerLayer(), gr.layers(), gr.pointRecordLength())),
        stride(gr.stateLength()),
        ncomp(gr.stressComponents()) {}
  int64_t at(int64_t e) const { return first + (e - 1) * stride; }
};

}  // namespace

int32_t triangleHistoryCount(int32_t model) {
  switch (model) {
    case 1: return 11;
    case 2:
    case 3: return 17;
    case 4:
    case 5: return 10;
    default: return 0;
  }
}

void GATPTA(int32_t nblk, int32_t nel, int32_t sel, int32_t lay, int32_t ipt, const double* state,
            const double* dstate, double* sig, double* cg, double* his, double* dhis, int32_t model,
            const GroupRecord& gr) {
  if (nel < 1) return;
  const PointWalk w(gr, lay, ipt);
  auto sum = [&](double* target, int64_t offset, int32_t count) {
    const BlockArray<double> t{target, nblk};
    for (int64_t e = 1; e <= nel; ++e) {
      const int64_t p = w.at(e) + offset;
      for (int32_t c = 1; c <= count; ++c) t(e, c) = state[p + c - 1] + dstate[p + c - 1];
    }
  };
  if (sel == 1 || sel == 6) sum(sig, 0, 6);
  if (sel == 2 || sel == 5 || sel == 6) sum(cg, w.ncomp, 6);
  if (sel == 3 || sel == 5 || sel == 6) {
    const int32_t nh = triangleHistoryCount(model);
    if (nh == 0) return;
    sum(his, 2 * w.ncomp, nh);
    const BlockArray<double> d{dhis, nblk};
    for (int64_t e = 1; e <= nel; ++e) {
      const int64_t p = w.at(e) + 2 * w.ncomp;
      for (int32_t j = 1; j <= nh; ++j) d(e, j) = dstate[p + j - 1];
    }
  }
}

void GATPTR(int32_t nblk, int32_t nel, int32_t mode, int32_t lay, int32_t ipt, const double* state, double* dstate,
            double* his, const double* dhis, int32_t model, const GroupRecord& gr) {
  const int32_t nh = triangleHistoryCount(model);
  if (nel < 1 || nh == 0 || (mode != 1 && mode != 2)) return;
  const PointWalk w(gr, lay, ipt);
  for (int64_t e = 1; e <= nel; ++e) {
    const int64_t p = w.at(e) + 2 * w.ncomp;
    for (int32_t j = 1; j <= nh; ++j) {
      if (mode == 1)
        BlockArray<double>{his, nblk}(e, j) = state[p + j - 1];
      else
        dstate[p + j - 1] = BlockArray<const double>{dhis, nblk}(e, j);
    }
  }
}

}  // namespace kovran
