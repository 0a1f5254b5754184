// The residual phase of the face-node triangle ITSHL1.
#include "Element/shell3/shell3_residual.h"

#include <algorithm>
#include <cmath>

#include "Element/common/element_warnings.h"
#include "Element/distortional/distortional_law.h"
#include "Element/kinematic/kinematic_laws.h"
#include "Element/plasticity/isotropic_update.h"
#include "Element/shell3/shell3_gathers.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_point_lanes.h"
#include "Element/shell3/shell3_points.h"
#include "Element/shell_common/thickness_points.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::shell3;

namespace {

// Rows 1..NEL of columns FIRST.. FIRST + N - 1.
void clearRows(const BlockArray<double>& a, int32_t first, int32_t n, int32_t nel) {
  for (int32_t c = first; c < first + n; ++c) std::fill_n(a.col(c), nel, 0.0);
}

}  // namespace

int32_t lawResultNotFinite(const double* work, int32_t nblk, int32_t nel, int32_t nh) {
  const BlockArray<const double> wk{work, nblk};
  for (int32_t e = 1; e <= nel; ++e) {
    for (int32_t c = 0; c < 6; ++c)
      if (!std::isfinite(wk(e, kWorkPointStress.first + c))) return e;
    for (int32_t j = 0; j < nh; ++j)
      if (!std::isfinite(wk(e, kWorkHistoryIncr.first + j))) return e;
  }
  return 0;
}

const TriangleLaw& triangleLaw() {
  static const TriangleLaw law = [](const TriangleLawCall& c) {
    Logical fail = kFalse;
    const int32_t point = c.point;
    if (c.model == 4 || c.model == 5) {
      double* const* w = c.work;
      ISOTA(c.nblk, c.nel, c.iel1, c.E, c.nu, c.stress, c.rcg, c.state, c.change, c.iw, &point, w[0], w[1], w[2],
            w[3], w[4], w[5], w[6], w[7], fail);
      return isTrue(fail);
    }
    // The laws' work slots end within both triangles' work areas.
    static_assert(245 + kLawWorkColumns - 1 <= shell3::kWorkColumns && 386 + 6 - 1 <= shell3::kWorkColumns);
    const int64_t nv = c.nblk;
    auto R = [&](int32_t s) { return c.wk + nv * (s - 1); };
    if (c.model == 1)
      VST14A(c.nblk, c.nel, c.iel1, c.E, c.nu, R(40), R(46), R(52), R(218), c.iw, point, R(245), R(275), R(310),
             R(327), R(328), R(345), R(362), R(368), c.param, &fail);
    else if (c.model == 2)
      VZ340A(c.nblk, c.nel, c.iel1, c.E, c.nu, R(40), R(46), R(52), R(218), c.iw, point, R(245), R(275), R(310),
             R(333), R(334), R(357), R(380), R(386), c.param, &fail);
    else if (c.model == 3)
      VALMGA(c.nblk, c.nel, c.iel1, c.E, c.nu, R(40), R(46), R(52), R(218), c.iw, point, R(80), R(103), R(126),
             R(132), R(138), R(139), R(140), R(146), R(245), c.param, &fail);
    return isTrue(fail);
  };
  return law;
}

// Each force column a SIMD loop over the elements with the element-by-element sums.
[[gnu::always_inline]] static inline void ifor32(double* re, int32_t nblk, int32_t ngaus, int32_t p,
                                                 const double* area, int32_t nel, double wthk,
                                                 const double* thick, double etad2,
                                                 const TriangleOperators& op, const double* stress,
                                                 double* weight) {
  const double w = inPlaneWeight(ngaus, p, etad2);
  const BlockArray<double> f{re, nblk};
  const BlockArray<const double> D{op.trans, nblk}, R{op.dir, nblk}, X{op.extra, nblk}, T{op.dirThick, nblk},
      U{op.extraThick, nblk}, S{stress, nblk};
#pragma omp simd
  for (int32_t e = 0; e < nel; ++e) weight[e] = w * area[e] * wthk * thick[e];
  const double *S1 = S.col(1), *S2 = S.col(2), *S3 = S.col(3), *S4 = S.col(4), *S5 = S.col(5), *S6 = S.col(6);
  const double* W = weight;
  for (int32_t n = 1; n <= 3; ++n) {
    for (int32_t i = 1; i <= 3; ++i) {
      const int32_t j = 3 * (n - 1) + i;
      const double *d1 = D.col(j), *d2 = D.col(9 + j), *d4 = D.col(18 + j), *d5 = D.col(27 + j), *d6 = D.col(36 + j);
      double* fu = f.col(6 * (n - 1) + i);
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e)
        fu[e] += W[e] * (d1[e] * S1[e] + d2[e] * S2[e] + 2.0 * (d4[e] * S4[e] + d5[e] * S5[e] + d6[e] * S6[e]));
      const double *r1 = R.col(j), *r2 = R.col(9 + j), *r3 = T.col(j), *r4 = R.col(18 + j), *r5 = R.col(27 + j),
                   *r6 = R.col(36 + j);
      double* fd = f.col(6 * (n - 1) + 3 + i);
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e)
        fd[e] += W[e] * (r1[e] * S1[e] + r2[e] * S2[e] + r3[e] * S3[e] +
                         2.0 * (r4[e] * S4[e] + r5[e] * S5[e] + r6[e] * S6[e]));
    }
    const double *x1 = X.col(n), *x2 = X.col(3 + n), *x3 = U.col(n), *x4 = X.col(6 + n), *x5 = X.col(9 + n),
                 *x6 = X.col(12 + n);
    double* fx = f.col(18 + n);
#pragma omp simd
    for (int32_t e = 0; e < nel; ++e)
      fx[e] += W[e] * (x1[e] * S1[e] + x2[e] * S2[e] + x3[e] * S3[e] +
                       2.0 * (x4[e] * S4[e] + x5[e] * S5[e] + x6[e] * S6[e]));
  }
}

KOVRAN_TARGET_AVX2 static void ifor32Avx2(double* re, int32_t nblk, int32_t ngaus, int32_t p,
                                          const double* area, int32_t nel, double wthk, const double* thick,
                                          double etad2, const TriangleOperators& op, const double* stress,
                                          double* weight) {
  ifor32(re, nblk, ngaus, p, area, nel, wthk, thick, etad2, op, stress, weight);
}

void IFOR32(double* re, int32_t nblk, int32_t ngaus, int32_t p, const double* area, int32_t nel, double wthk,
            const double* thick, double etad2, const TriangleOperators& op, const double* stress,
            double* weight) {
  if (avx2Kernels())
    ifor32Avx2(re, nblk, ngaus, p, area, nel, wthk, thick, etad2, op, stress, weight);
  else
    ifor32(re, nblk, ngaus, p, area, nel, wthk, thick, etad2, op, stress, weight);
}

// In place over chunks of kLanes elements: the chunk's 21 element values copied out, then
// each face-node column a SIMD loop over the chunk (pairForces' arithmetic).
void FTRA32(double* re, int32_t nblk, int32_t nel, double* face, const double* thick) {
  const BlockArray<double> f{re, nblk}, g{face, nblk};
  for (int32_t e0 = 0; e0 < nel; e0 += kLanes) {
    const int32_t m = std::min(kLanes, nel - e0);
    double F[21][kLanes], a[kLanes];
    for (int32_t q = 1; q <= 21; ++q) std::copy_n(f.col(q) + e0, m, F[q - 1]);
#pragma omp simd
    for (int32_t l = 0; l < m; ++l) a[l] = 1.0 / thick[e0 + l];
    for (int32_t n = 1; n <= 3; ++n) {
      for (int32_t i = 1; i <= 3; ++i) {
        const double *fu = F[6 * (n - 1) + i - 1], *fd = F[6 * (n - 1) + 3 + i - 1];
        double *glo = g.col(3 * (n - 1) + i) + e0, *ghi = g.col(9 + 3 * (n - 1) + i) + e0;
        double *flo = f.col(firstFaceUnknown(n, i)) + e0, *fhi = f.col(secondFaceUnknown(n, i)) + e0;
#pragma omp simd
        for (int32_t l = 0; l < m; ++l) {
          const double x = 0.5 * fu[l], y = a[l] * fd[l];
          glo[l] = flo[l] = x - y;
          ghi[l] = fhi[l] = x + y;
        }
      }
      std::copy_n(F[18 + n - 1], m, f.col(faceExtraUnknown(n)) + e0);
    }
  }
}

bool ELMRD2(const ElementBlock& b) { return ELMRD2(b, triangleLaw()); }

bool ELMRD2(const ElementBlock& b, const TriangleLaw& law) {
  const int32_t nel = b.NEL, nv = b.NV;
  const double E = HOOKE1.get(), nu = HOOKE2.get(), etad2 = ETAD2.get();
  const int32_t ngaus = b.GR.pointsPerLayer(), nlage = b.GR.layers(), ncomp = b.GR.stressComponents();
  const int64_t lp = b.GR.pointRecordLength();
  const int32_t nh = triangleHistoryCount(b.MODEL);
  const ThicknessPoints tp = thicknessPoints(nlage, b.GR.thicknessRule() != 0);
  const BlockArray<double> wk{b.WK, nv};
  auto col = [&](const Range& r) { return wk.col(r.first); };
  // The whole force section, also the rows past the block.
  std::fill_n(b.RE, int64_t(nv) * b.MXELFR, 0.0);
  if (nel < 1) return false;
  const auto [geo, ops] = triangleBlockGeometry(b);
  const double* area = b.OUT + int64_t(nel) * (kOutArea.first - 1);
  double* z = col(kWorkPointZ);
  TriangleLawCall call;
  call.nblk = nv, call.nel = nel, call.iel1 = b.IEL1, call.model = b.MODEL, call.E = E, call.nu = nu;
  call.stress = col(kWorkPointStress), call.rcg = col(kWorkLawStrain), call.state = col(kWorkLawState);
  call.change = col(kWorkLawChange), call.iw = b.IW, call.wk = b.WK, call.param = b.PARAM;
  for (int i = 0; i < 8; ++i) call.work[i] = wk.col(kIsoWorkColumns[i]);
  auto record = [&](int32_t e, int32_t k, int32_t p) { return pointRecord(e, k, p, ngaus, nlage, lp); };
  for (int32_t k = 1; k <= tp.n; ++k) {
    for (int32_t e = 1; e <= nel; ++e) z[e - 1] = tp.z(k, b.TH[e - 1]);
    for (int32_t p = 1; p <= ngaus; ++p) {
      METR32(nel, nv, ngaus, p, z, b.TH, geo, col(kWorkPointMetric));
      {
        const int64_t r1 = record(1, k, p) + ncomp, step = record(2, k, p) - record(1, k, p);
        const double* C = col(kWorkPointMetric);
        double* L = col(kWorkLawStrain);
        double* sd = b.SD + r1;
        const double* se = b.SE + r1;
        for (int64_t e = 0; e < nel; ++e, sd += step, se += step)
          for (int32_t c = 0; c < 6; ++c) {
            const double v = C[e + int64_t(nv) * c];
            sd[c] = v - se[c];
            L[e + int64_t(nv) * c] = c < 3 ? v - 1.0 : v;
          }
      }
      GATPTR(nv, nel, 1, k, p, b.SE, b.SD, wk.col(kWorkLawState.first + 6), nullptr, b.MODEL, b.GR);
      clearRows(wk, kWorkLawChange.first, kWorkLawChange.width, nel);
      call.point = p;
      if (law(call)) return true;
      if (const int32_t bad = lawResultNotFinite(b.WK, nv, nel, nh)) {
        ELWARN(2, "ELMRD2", b.IEL1 + bad - 1);
        return true;
      }
      GATPTR(nv, nel, 2, k, p, b.SE, b.SD, nullptr, col(kWorkHistoryIncr), b.MODEL, b.GR);
      {
        const int64_t r1 = record(1, k, p), step = record(2, k, p) - r1;
        const double* S = col(kWorkPointStress);
        double* sd = b.SD + r1;
        const double* se = b.SE + r1;
        for (int64_t e = 0; e < nel; ++e, sd += step, se += step)
          for (int32_t c = 0; c < 6; ++c) sd[c] = S[e + int64_t(nv) * c] - se[c];
      }
      DEPS32(nel, nv, ngaus, p, b.OUT, z, b.TH, geo, ops);
      IFOR32(b.RE, nv, ngaus, p, area, nel, tp.w[k - 1], b.TH, etad2, ops, col(kWorkPointStress),
             col(kWorkPointWeight));
    }
  }
  FTRA32(b.RE, nv, nel, col(kWorkFaceForces), b.TH);
  return false;
}

}  // namespace kovran
