// Strain-displacement operators of a block of four-node shells.
#include "Element/shell4/shell4_operators.h"

#include <algorithm>

#include "datamanagement/kernel_isa.h"

namespace kovran::shell4 {

namespace {

[[gnu::always_inline]] inline void cornerLanes(WorkView wk, int32_t cornerInv, int32_t e0, int32_t ne,
                                               double (*ncx)[4][kLaneChunk], double (*ncy)[4][kLaneChunk]) {
  for (int k = 0; k < 4; ++k) {
    const int32_t ci = cornerInv + 4 * k;
    const double *xx = wk.col(ci) + e0, *ex = wk.col(ci + 1) + e0, *xy = wk.col(ci + 2) + e0,
                 *ey = wk.col(ci + 3) + e0;
    for (int n = 0; n < 4; ++n) {
      const double sx = sigmaXi(n, k), se = sigmaEta(n, k);
      double *ox = ncx[n][k], *oy = ncy[n][k];
#pragma omp simd
      for (int32_t i = 0; i < ne; ++i) {
        ox[i] = 0.5 * (sx * xx[i] + se * ex[i]);
        oy[i] = 0.5 * (sx * xy[i] + se * ey[i]);
      }
    }
  }
}

[[gnu::always_inline]] inline void shapeLanes(OutputView out, const Tables& tb, int g, int32_t e0, int32_t ne,
                                              PointLanes& pl) {
  const int32_t pj = kOutPointInverseJacobian.first + 4 * g;
  const double *j1 = out.col(pj) + e0, *j2 = out.col(pj + 1) + e0, *j3 = out.col(pj + 2) + e0,
               *j4 = out.col(pj + 3) + e0;
  for (int k = 0; k < 4; ++k) {
    const int i0 = k + 4 * g;
    const double a1 = tb.dhds1[i0], a2 = tb.dhds2[i0], b1 = tb.dhsds1[i0], b2 = tb.dhsds2[i0];
    double *nx = pl.Nx[k], *ny = pl.Ny[k], *mx = pl.Mx[k], *my = pl.My[k];
#pragma omp simd
    for (int32_t i = 0; i < ne; ++i) {
      nx[i] = a1 * j1[i] + a2 * j2[i];
      ny[i] = a1 * j3[i] + a2 * j4[i];
      mx[i] = b1 * j1[i] + b2 * j2[i];
      my[i] = b1 * j3[i] + b2 * j4[i];
    }
    pl.N[k] = tb.hs1s2[i0];
  }
#pragma omp simd
  for (int32_t i = 0; i < ne; ++i) {
    pl.w11[i] = 2.0 * (j1[i] * j2[i]);
    pl.w22[i] = 2.0 * (j3[i] * j4[i]);
    pl.w12[i] = j1[i] * j4[i] + j3[i] * j2[i];
  }
}

// Chunks of 16 elements, the elements in SIMD lanes: the chunk's corner derivatives and the
// point's shape derivatives in local columns, then each output column in one loop; every
// value in the same order as element by element (same bits).
[[gnu::always_inline]] inline void boper4(OutputView out, int32_t nb, WorkView wk, const OperatorColumns& c,
                                          const Tables& tb, int32_t zCol) {
  constexpr int32_t kChunk = kLaneChunk;
  for (int32_t e0 = 0; e0 < nb; e0 += kChunk) {
    const int32_t ne = std::min<int32_t>(kChunk, nb - e0);
    const double* z = wk.col(zCol) + e0;
    const double *r[4][3], *d[4][3], *Rx[4][3], *Ry[4][3], *Ex[4], *Ey[4];
    for (int n = 0; n < 4; ++n) {
      for (int k = 0; k < 3; ++k) {
        r[n][k] = wk.col(c.mid + 3 * n + k) + e0;
        d[n][k] = wk.col(c.fibres + 3 * n + k) + e0;
        Rx[n][k] = wk.col(c.cornerGrad + 6 * n + k) + e0;
        Ry[n][k] = wk.col(c.cornerGrad + 6 * n + 3 + k) + e0;
      }
      Ex[n] = out.col(kOutEdgeInvVectors.first + 2 * n) + e0;
      Ey[n] = out.col(kOutEdgeInvVectors.first + 2 * n + 1) + e0;
    }
    alignas(64) double Ncx[4][4][kChunk], Ncy[4][4][kChunk];
    cornerLanes(wk, c.cornerInv, e0, ne, Ncx, Ncy);
    alignas(64) double rxe[3][kChunk];
    for (int k = 0; k < 3; ++k) {
      const double *r0 = r[0][k], *r1 = r[1][k], *r2 = r[2][k], *r3 = r[3][k];
      double* o = rxe[k];
#pragma omp simd
      for (int32_t i = 0; i < ne; ++i) o[i] = ((r0[i] - r1[i]) + (r2[i] - r3[i])) * 0.25;
    }
    for (int g = 0; g < 4; ++g) {
      PointLanes pl;
      shapeLanes(out, tb, g, e0, ne, pl);
      const double* N = pl.N;
      const double *w11 = pl.w11, *w22 = pl.w22, *w12 = pl.w12;
      alignas(64) double f[3][kChunk];
      for (int k = 0; k < 3; ++k) {
        const double *d0 = d[0][k], *d1 = d[1][k], *d2 = d[2][k], *d3 = d[3][k];
        double* o = f[k];
#pragma omp simd
        for (int32_t i = 0; i < ne; ++i) o[i] = N[0] * d0[i] + N[1] * d1[i] + N[2] * d2[i] + N[3] * d3[i];
      }
      for (int n = 0; n < 4; ++n) {
        const int p = (n + 3) % 4, q = (n + 1) % 4;  // edge p runs p -> n, edge n runs n -> q
        const double sn = kCornerXi[n] * kCornerEta[n] * 0.25, Nn = N[n];
        const double *mxp = pl.Mx[p], *mxn = pl.Mx[n], *myp = pl.My[p], *myn = pl.My[n];
        const double *exP = Ex[p], *exN = Ex[n], *eyP = Ey[p], *eyN = Ey[n];
        const double *nxn = pl.Nx[n], *nyn = pl.Ny[n];
        // The edge terms and the corner products N_m,x(g) N_n,x[m] of corner n, for all three k.
        alignas(64) double ax[kChunk], bx[kChunk], ay[kChunk], by[kChunk], axy[kChunk], bxy[kChunk];
        alignas(64) double px[4][kChunk], py[4][kChunk], pxy[4][kChunk];
#pragma omp simd
        for (int32_t i = 0; i < ne; ++i) {
          ax[i] = mxp[i] * exP[i], bx[i] = mxn[i] * exN[i], ay[i] = myp[i] * eyP[i], by[i] = myn[i] * eyN[i];
          axy[i] = myp[i] * exP[i] + mxp[i] * eyP[i], bxy[i] = myn[i] * exN[i] + mxn[i] * eyN[i];
        }
        for (int m = 0; m < 4; ++m) {
          const double *nxm = pl.Nx[m], *nym = pl.Ny[m], *cxm = Ncx[n][m], *cym = Ncy[n][m];
          double *ox = px[m], *oy = py[m], *oxy = pxy[m];
#pragma omp simd
          for (int32_t i = 0; i < ne; ++i) {
            ox[i] = nxm[i] * cxm[i];
            oy[i] = nym[i] * cym[i];
            oxy[i] = nym[i] * cxm[i] + nxm[i] * cym[i];
          }
        }
        for (int k = 0; k < 3; ++k) {
          const int32_t j = triple(n + 1, k + 1);
          const double *dp = d[p][k], *dn = d[n][k], *dq = d[q][k], *rp = r[p][k], *rn = r[n][k],
                       *rq = r[q][k];
          const double *d0 = d[0][k], *d1 = d[1][k], *d2 = d[2][k], *d3 = d[3][k];
          const double *rx = wk.col(c.pointGrad + 6 * g + k) + e0,
                       *ry = wk.col(c.pointGrad + 6 * g + 3 + k) + e0;
          const double *Rxn = Rx[n][k], *Ryn = Ry[n][k], *fk = f[k], *xe = rxe[k];
          double* o1 = wk.col(c.bMid + opColumn(j, g + 1, 1) - 1) + e0;
          double* o2 = wk.col(c.bMid + opColumn(j, g + 1, 2) - 1) + e0;
          double* o3 = wk.col(c.bMid + opColumn(j, g + 1, 3) - 1) + e0;
          double* o4 = wk.col(c.bFibre + opColumn(j, g + 1, 1) - 1) + e0;
          double* o5 = wk.col(c.bFibre + opColumn(j, g + 1, 2) - 1) + e0;
          double* o6 = wk.col(c.bFibre + opColumn(j, g + 1, 3) - 1) + e0;
          double* o7 = wk.col(c.bThick + thickColumn(j, g + 1) - 1) + e0;
#pragma omp simd
          for (int32_t i = 0; i < ne; ++i) {
            const double sb = dp[i] + dn[i], sa = dn[i] + dq[i];
            const double eb = rn[i] - rp[i], ea = rq[i] - rn[i];
            const double Dx = sb * ax[i] - sa * bx[i], Dy = sb * ay[i] - sa * by[i],
                         Dxy = axy[i] * sb - bxy[i] * sa;
            const double Fx = eb * ax[i] + ea * bx[i], Fy = eb * ay[i] + ea * by[i],
                         Fxy = axy[i] * eb + bxy[i] * ea;
            double cx = 0.0, cy = 0.0, cxy = 0.0;
            cx += px[0][i] * d0[i];
            cy += py[0][i] * d0[i];
            cxy += pxy[0][i] * d0[i];
            cx += px[1][i] * d1[i];
            cy += py[1][i] * d1[i];
            cxy += pxy[1][i] * d1[i];
            cx += px[2][i] * d2[i];
            cy += py[2][i] * d2[i];
            cxy += pxy[2][i] * d2[i];
            cx += px[3][i] * d3[i];
            cy += py[3][i] * d3[i];
            cxy += pxy[3][i] * d3[i];
            const double tm = sn * fk[i], tf = Nn * xe[i], zz = z[i];
            o1[i] = rx[i] * nxn[i] + zz * ((cx - 3.0 * Dx) - w11[i] * tm);
            o2[i] = ry[i] * nyn[i] + zz * ((cy - 3.0 * Dy) - w22[i] * tm);
            o3[i] = 0.5 * ((ry[i] * nxn[i] + rx[i] * nyn[i]) + zz * ((cxy - 3.0 * Dxy) - 2.0 * w12[i] * tm));
            o4[i] = zz * ((Rxn[i] * nxn[i] - 3.0 * Fx) - w11[i] * tf);
            o5[i] = zz * ((Ryn[i] * nyn[i] - 3.0 * Fy) - w22[i] * tf);
            o6[i] = 0.5 * zz * ((Ryn[i] * nxn[i] + Rxn[i] * nyn[i] - 3.0 * Fxy) - 2.0 * w12[i] * tf);
            o7[i] = Nn * fk[i];
          }
        }
      }
    }
  }
}

KOVRAN_TARGET_AVX2 void boper4Avx2(OutputView out, int32_t nb, WorkView wk, const OperatorColumns& c,
                                   const Tables& tb, int32_t zCol) {
  boper4(out, nb, wk, c, tb, zCol);
}

}  // namespace

void cornerDerivatives(WorkView wk, int32_t cornerInv, int32_t e0, int32_t ne, double (*ncx)[4][kLaneChunk],
                       double (*ncy)[4][kLaneChunk]) {
  cornerLanes(wk, cornerInv, e0, ne, ncx, ncy);
}

void pointLanes(OutputView out, const Tables& tb, int g, int32_t e0, int32_t ne, PointLanes& pl) {
  shapeLanes(out, tb, g, e0, ne, pl);
}

void BOPER4(OutputView out, int32_t nb, WorkView wk, const OperatorColumns& c, const Tables& tb,
            int32_t zCol) {
  if (avx2Kernels())
    boper4Avx2(out, nb, wk, c, tb, zCol);
  else
    boper4(out, nb, wk, c, tb, zCol);
}

}  // namespace kovran::shell4
