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

// The most values a gather moves (the history of models 2 and 3).
constexpr int32_t kMaxGathered = 17;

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

// Element outer (one record each), the record's values inner, over column pointers
// taken once.
void GATPTA(int32_t nblk, int32_t nel, int32_t sel, int32_t lay, int32_t ipt, const double* state,
            const double* dstate, double* sig, double* cg, double* his, double* dhis, int32_t model,
            const GroupRecord& gr) {
  if (nel < 1) return;
  const PointWalk w(gr, lay, ipt);
  const int64_t nb = nblk;
  auto sum = [&](double* target, int64_t offset, int32_t count) {
    double* t[kMaxGathered];
    for (int32_t c = 0; c < count; ++c) t[c] = target + nb * c;
    const double* s = state + w.first + offset;
    const double* d = dstate + w.first + offset;
    for (int64_t e = 0; e < nel; ++e, s += w.stride, d += w.stride)
      for (int32_t c = 0; c < count; ++c) t[c][e] = s[c] + d[c];
  };
  if (sel == 1 || sel == 6) sum(sig, 0, 6);
  if (sel == 2 || sel == 5 || sel == 6) sum(cg, w.ncomp, 6);
  if (sel == 3 || sel == 5 || sel == 6) {
    const int32_t nh = triangleHistoryCount(model);
    if (nh == 0) return;
    sum(his, 2 * w.ncomp, nh);
    double* t[kMaxGathered];
    for (int32_t j = 0; j < nh; ++j) t[j] = dhis + nb * j;
    const double* d = dstate + w.first + 2 * w.ncomp;
    for (int64_t e = 0; e < nel; ++e, d += w.stride)
      for (int32_t j = 0; j < nh; ++j) t[j][e] = d[j];
  }
}

void GATPTR(int32_t nblk, int32_t nel, int32_t mode, int32_t lay, int32_t ipt, const double* state, double* dstate,
            double* his, const double* dhis, int32_t model, const GroupRecord& gr) {
  const int32_t nh = triangleHistoryCount(model);
  if (nel < 1 || nh == 0 || (mode != 1 && mode != 2)) return;
  const PointWalk w(gr, lay, ipt);
  const int64_t nb = nblk, at = w.first + 2 * w.ncomp;
  if (mode == 1) {
    double* t[kMaxGathered];
    for (int32_t j = 0; j < nh; ++j) t[j] = his + nb * j;
    const double* s = state + at;
    for (int64_t e = 0; e < nel; ++e, s += w.stride)
      for (int32_t j = 0; j < nh; ++j) t[j][e] = s[j];
    return;
  }
  const double* f[kMaxGathered];
  for (int32_t j = 0; j < nh; ++j) f[j] = dhis + nb * j;
  double* d = dstate + at;
  for (int64_t e = 0; e < nel; ++e, d += w.stride)
    for (int32_t j = 0; j < nh; ++j) d[j] = f[j][e];
}

}  // namespace kovran
