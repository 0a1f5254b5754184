// Kinematics of one integration point of a block of ITSHL1 shells.
#include "Element/shell3/shell3_kinematics.h"

#include <algorithm>

#include "Element/shell3/shell3_geometry.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_point_lanes.h"
#include "Element/shell3/shell3_points.h"

namespace kovran {

using namespace kovran::shell3;

TriangleBlockViews triangleBlockGeometry(const ElementBlock& b) {
  const BlockArray<double> wk{b.WK, b.NV};
  auto col = [&](const Range& r) { return wk.col(r.first); };
  TRIGEO(b.U, b.NV, b.TH, b.OUT, b.NEL,
         {col(kWorkMidCornerCoords), col(kWorkCornerDirectors), col(kWorkCornerExtraValues), col(kWorkMidTangents),
          col(kWorkDirectorGradients), col(kWorkExtraGradient), nullptr});
  return {{col(kWorkCornerDirectors), col(kWorkCornerExtraValues), col(kWorkMidTangents), col(kWorkDirectorGradients),
           col(kWorkExtraGradient)},
          {col(kWorkTransStrainOp), col(kWorkDirStrainOp), col(kWorkExtraStrainOp), col(kWorkDirThickOp),
           col(kWorkExtraThickOp)}};
}

[[gnu::always_inline]] static inline void metr32(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus,
                                                 const double* z, const double* thick,
                                                 const TrianglePointInput& g, double* metric) {
  double n[3];
  shapeValues(ngaus, igaus, n);
  const GeometryColumns c(g, nblk);
  const BlockArray<double> out{metric, nblk};
  double *m1 = out.col(1), *m2 = out.col(2), *m3 = out.col(3), *m4 = out.col(4), *m5 = out.col(5), *m6 = out.col(6);
  for (int32_t e0 = 0; e0 < nel; e0 += kLanes) {
    const int32_t m = std::min(kLanes, nel - e0);
    double zl[kLanes], fl[kLanes];
    heights(z, thick, e0, m, zl, fl);
    BaseLanes p;
    p.point(c, n, e0, m, zl, fl);
    const auto& G = p.G;
#pragma omp simd
    for (int32_t l = 0; l < m; ++l) {
      m1[e0 + l] = G[0][0][l] * G[0][0][l] + G[0][1][l] * G[0][1][l] + G[0][2][l] * G[0][2][l];
      m2[e0 + l] = G[1][0][l] * G[1][0][l] + G[1][1][l] * G[1][1][l] + G[1][2][l] * G[1][2][l];
      m3[e0 + l] = G[2][0][l] * G[2][0][l] + G[2][1][l] * G[2][1][l] + G[2][2][l] * G[2][2][l];
      m4[e0 + l] = G[0][0][l] * G[1][0][l] + G[0][1][l] * G[1][1][l] + G[0][2][l] * G[1][2][l];
    }
    if (ngaus != 1) p.centre(c, e0, m, zl, fl);
#pragma omp simd
    for (int32_t l = 0; l < m; ++l) {
      m5[e0 + l] = G[0][0][l] * G[2][0][l] + G[0][1][l] * G[2][1][l] + G[0][2][l] * G[2][2][l];
      m6[e0 + l] = G[1][0][l] * G[2][0][l] + G[1][1][l] * G[2][1][l] + G[1][2][l] * G[2][2][l];
    }
  }
}

KOVRAN_TARGET_AVX2 static void metr32Avx2(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus,
                                          const double* z, const double* thick, const TrianglePointInput& g,
                                          double* metric) {
  metr32(nel, nblk, ngaus, igaus, z, thick, g, metric);
}

void METR32(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus, const double* z, const double* thick,
            const TrianglePointInput& g, double* metric) {
  if (avx2Kernels())
    metr32Avx2(nel, nblk, ngaus, igaus, z, thick, g, metric);
  else
    metr32(nel, nblk, ngaus, igaus, z, thick, g, metric);
}

// Chunks of kLanes elements, the columns of each output a SIMD loop over the chunk's
// lanes with the element-by-element arithmetic.
[[gnu::always_inline]] static inline void deps32(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus,
                                                 const double* sgrad, const double* z, const double* thick,
                                                 const TrianglePointInput& g, const TriangleOperators& op) {
  double n[3];
  shapeValues(ngaus, igaus, n);
  const GeometryColumns c(g, nblk);
  const BlockArray<double> tr{op.trans, nblk}, dr{op.dir, nblk}, ex{op.extra, nblk}, dt{op.dirThick, nblk},
      et{op.extraThick, nblk};
  const int64_t ns = nel;
  for (int32_t e0 = 0; e0 < nel; e0 += kLanes) {
    const int32_t m = std::min(kLanes, nel - e0);
    double zl[kLanes], fl[kLanes];
    heights(z, thick, e0, m, zl, fl);
    BaseLanes p, q;
    p.point(c, n, e0, m, zl, fl);
    q.centre(c, e0, m, zl, fl);
    const double *ea0 = c.ea[0] + e0, *ea1 = c.ea[1] + e0;
    // Products of the point values independent of the corner.
    double qs3[kLanes], dq1[kLanes], dq2[kLanes], dp3[kLanes];
#pragma omp simd
    for (int32_t l = 0; l < m; ++l) {
      qs3[l] = kC13 * q.s[l];
      dq1[l] = q.G[0][0][l] * q.D[0][l] + q.G[0][1][l] * q.D[1][l] + q.G[0][2][l] * q.D[2][l];
      dq2[l] = q.G[1][0][l] * q.D[0][l] + q.G[1][1][l] * q.D[1][l] + q.G[1][2][l] * q.D[2][l];
      dp3[l] = p.G[2][0][l] * p.D[0][l] + p.G[2][1][l] * p.D[1][l] + p.G[2][2][l] * p.D[2][l];
    }
    for (int i = 1; i <= 3; ++i) {
      const double Ni = n[i - 1];
      const double *N1 = sgrad + ns * (shapeDeriv(i, 1) - 1) + e0, *N2 = sgrad + ns * (shapeDeriv(i, 2) - 1) + e0;
      double t1[kLanes], t2[kLanes], tc1[kLanes], tc2[kLanes];
#pragma omp simd
      for (int32_t l = 0; l < m; ++l) {
        t1[l] = p.h[l] * N1[l] + fl[l] * ea0[l] * Ni;
        t2[l] = p.h[l] * N2[l] + fl[l] * ea1[l] * Ni;
        tc1[l] = q.h[l] * N1[l] + fl[l] * ea0[l] * kC13;
        tc2[l] = q.h[l] * N2[l] + fl[l] * ea1[l] * kC13;
      }
      for (int k = 1; k <= 3; ++k) {
        const int j = 3 * (i - 1) + k, x = k - 1;
        const double *G1 = p.G[0][x], *G2 = p.G[1][x], *G3 = p.G[2][x], *Q1 = q.G[0][x], *Q2 = q.G[1][x],
                     *Q3 = q.G[2][x];
        double *o1 = tr.col(j) + e0, *o2 = tr.col(9 + j) + e0, *o3 = tr.col(18 + j) + e0, *o4 = tr.col(27 + j) + e0,
               *o5 = tr.col(36 + j) + e0;
#pragma omp simd
        for (int32_t l = 0; l < m; ++l) {
          o1[l] = N1[l] * G1[l];
          o2[l] = N2[l] * G2[l];
          o3[l] = 0.5 * (N2[l] * G1[l] + N1[l] * G2[l]);
          o4[l] = 0.5 * N1[l] * Q3[l];
          o5[l] = 0.5 * N2[l] * Q3[l];
        }
        double *r1 = dr.col(j) + e0, *r2 = dr.col(9 + j) + e0, *r3 = dr.col(18 + j) + e0, *r4 = dr.col(27 + j) + e0,
               *r5 = dr.col(36 + j) + e0, *r6 = dt.col(j) + e0;
#pragma omp simd
        for (int32_t l = 0; l < m; ++l) {
          r1[l] = t1[l] * G1[l];
          r2[l] = t2[l] * G2[l];
          r3[l] = 0.5 * (t2[l] * G1[l] + t1[l] * G2[l]);
          r4[l] = 0.5 * (tc1[l] * Q3[l] + qs3[l] * Q1[l]);
          r5[l] = 0.5 * (tc2[l] * Q3[l] + qs3[l] * Q2[l]);
          r6[l] = Ni * p.s[l] * G3[l];
        }
      }
      const double *Da0x = c.Da[0][0] + e0, *Da0y = c.Da[0][1] + e0, *Da0z = c.Da[0][2] + e0;
      const double *Da1x = c.Da[1][0] + e0, *Da1y = c.Da[1][1] + e0, *Da1z = c.Da[1][2] + e0;
      double *x1 = ex.col(i) + e0, *x2 = ex.col(3 + i) + e0, *x3 = ex.col(6 + i) + e0, *x4 = ex.col(9 + i) + e0,
             *x5 = ex.col(12 + i) + e0, *x6 = et.col(i) + e0;
      const auto &G = p.G, &Q = q.G;
      const auto &D = p.D, &C = q.D;
#pragma omp simd
      for (int32_t l = 0; l < m; ++l) {
        const double w1x = N1[l] * D[0][l] + Ni * Da0x[l], w1y = N1[l] * D[1][l] + Ni * Da0y[l],
                     w1z = N1[l] * D[2][l] + Ni * Da0z[l];
        const double w2x = N2[l] * D[0][l] + Ni * Da1x[l], w2y = N2[l] * D[1][l] + Ni * Da1y[l],
                     w2z = N2[l] * D[2][l] + Ni * Da1z[l];
        const double c1x = N1[l] * C[0][l] + kC13 * Da0x[l], c1y = N1[l] * C[1][l] + kC13 * Da0y[l],
                     c1z = N1[l] * C[2][l] + kC13 * Da0z[l];
        const double c2x = N2[l] * C[0][l] + kC13 * Da1x[l], c2y = N2[l] * C[1][l] + kC13 * Da1y[l],
                     c2z = N2[l] * C[2][l] + kC13 * Da1z[l];
        const double f = fl[l], ze = zl[l];
        x1[l] = f * (G[0][0][l] * w1x + G[0][1][l] * w1y + G[0][2][l] * w1z);
        x2[l] = f * (G[1][0][l] * w2x + G[1][1][l] * w2y + G[1][2][l] * w2z);
        x3[l] = 0.5 * f *
                ((G[0][0][l] * w2x + G[0][1][l] * w2y + G[0][2][l] * w2z) +
                 (G[1][0][l] * w1x + G[1][1][l] * w1y + G[1][2][l] * w1z));
        x4[l] = 0.5 * (f * (Q[2][0][l] * c1x + Q[2][1][l] * c1y + Q[2][2][l] * c1z) + 2.0 * ze * kC13 * dq1[l]);
        x5[l] = 0.5 * (f * (Q[2][0][l] * c2x + Q[2][1][l] * c2y + Q[2][2][l] * c2z) + 2.0 * ze * kC13 * dq2[l]);
        x6[l] = 2.0 * ze * Ni * dp3[l];
      }
    }
  }
}

KOVRAN_TARGET_AVX2 static void deps32Avx2(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus,
                                          const double* sgrad, const double* z, const double* thick,
                                          const TrianglePointInput& g, const TriangleOperators& op) {
  deps32(nel, nblk, ngaus, igaus, sgrad, z, thick, g, op);
}

void DEPS32(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus, const double* sgrad, const double* z,
            const double* thick, const TrianglePointInput& g, const TriangleOperators& op) {
  if (avx2Kernels())
    deps32Avx2(nel, nblk, ngaus, igaus, sgrad, z, thick, g, op);
  else
    deps32(nel, nblk, ngaus, igaus, sgrad, z, thick, g, op);
}

}  // namespace kovran
