// Geometry of a block of face-node triangular shells.
#include "Element/shell3/shell3_geometry.h"

#include <cmath>

#include "Element/shell3/shell3_layout.h"

namespace kovran {

using namespace kovran::shell3;

// Each formula is one loop over the block's elements (element index innermost).
void TRIGEO(const double* curv, int32_t nblk, const double* thick, const double* sgrad, int32_t nel,
            const TriangleGeometry& out) {
  if (nel < 1) return;
  const BlockArray<const double> x{curv, nblk};
  const BlockArray<double> mid{out.MID, nblk}, dir{out.DIR, nblk}, ext{out.EXT, nblk}, dmid{out.DMID, nblk},
      ddir{out.DDIR, nblk}, dext{out.DEXT, nblk}, nrm{out.NRM, nblk};
  const int64_t n = nel;
  auto g = [&](int32_t c, int32_t a) { return sgrad + n * (shapeDeriv(c, a) - 1); };
  for (int32_t c = 1; c <= 3; ++c) {
    const double* xe = x.col(nodalExtra(c));
    double* o = ext.col(c);
#pragma omp simd
    for (int64_t e = 0; e < n; ++e) o[e] = xe[e];
    for (int32_t k = 1; k <= 3; ++k) {
      const double *lo = x.col(nodal(c, k)), *hi = x.col(nodal(c + 3, k));
      double *m = mid.col(3 * (c - 1) + k), *d = dir.col(3 * (c - 1) + k);
#pragma omp simd
      for (int64_t e = 0; e < n; ++e) {
        m[e] = (lo[e] + hi[e]) * 0.5;
        d[e] = (hi[e] - lo[e]) * (1.0 / thick[e]);
      }
    }
  }
  for (int32_t a = 1; a <= 2; ++a) {
    const double *g1 = g(1, a), *g2 = g(2, a), *g3 = g(3, a);
    for (int32_t k = 1; k <= 3; ++k) {
      const double *m1 = mid.col(k), *m2 = mid.col(3 + k), *m3 = mid.col(6 + k);
      const double *d1 = dir.col(k), *d2 = dir.col(3 + k), *d3 = dir.col(6 + k);
      double *tm = dmid.col(3 * (a - 1) + k), *td = ddir.col(3 * (a - 1) + k);
#pragma omp simd
      for (int64_t e = 0; e < n; ++e) {
        tm[e] = g1[e] * m1[e] + g2[e] * m2[e] + g3[e] * m3[e];
        td[e] = g1[e] * d1[e] + g2[e] * d2[e] + g3[e] * d3[e];
      }
    }
    const double *x1 = ext.col(1), *x2 = ext.col(2), *x3 = ext.col(3);
    double* te = dext.col(a);
#pragma omp simd
    for (int64_t e = 0; e < n; ++e) te[e] = g1[e] * x1[e] + g2[e] * x2[e] + g3[e] * x3[e];
  }
  if (!out.NRM) return;
  double *n1 = nrm.col(1), *n2 = nrm.col(2), *n3 = nrm.col(3);
  const double *x1 = mid.col(1), *y1 = mid.col(2), *z1 = mid.col(3), *x2 = mid.col(4), *y2 = mid.col(5),
               *z2 = mid.col(6), *x3 = mid.col(7), *y3 = mid.col(8), *z3 = mid.col(9);
#pragma omp simd
  for (int64_t e = 0; e < n; ++e) {
    const double px = x2[e] - x1[e], py = y2[e] - y1[e], pz = z2[e] - z1[e];
    const double qx = x3[e] - x1[e], qy = y3[e] - y1[e], qz = z3[e] - z1[e];
    const double wx = py * qz - pz * qy, wy = pz * qx - px * qz, wz = px * qy - py * qx;
    const double s = 1.0 / std::sqrt(wx * wx + wy * wy + wz * wz);
    n1[e] = wx * s;
    n2[e] = wy * s;
    n3[e] = wz * s;
  }
  for (int32_t c = 1; c <= 3; ++c) {
    const double *dx = dir.col(3 * (c - 1) + 1), *dy = dir.col(3 * (c - 1) + 2), *dz = dir.col(3 * (c - 1) + 3);
    double* o = nrm.col(3 + c);
#pragma omp simd
    for (int64_t e = 0; e < n; ++e) o[e] = dx[e] * n1[e] + dy[e] * n2[e] + dz[e] * n3[e];
  }
}

}  // namespace kovran
