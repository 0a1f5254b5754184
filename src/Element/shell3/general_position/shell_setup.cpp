#include "Element/shell3/general_position/shell_setup.h"

#include "Element/shell3/general_position/block_columns.h"
#include "Element/shell3/general_position/triangle_kernels.h"

namespace kovran::shell3 {

SetupStatus SHEINI(int32_t mode, const double* thick, const double dir1[3], int32_t nblk, int32_t nel,
                   const ShellSetup& a) {
  SetupStatus st;
  const int64_t ld = nblk;
  auto B = [ld](double* p) { return Block{p, ld}; };

  // 2. mid-surface points and directors of both configurations (the inputs are read
  // here only: their storage may be that of the operators written later)
  {
    const ConstBlock ref{a.FaceCoordsRef, ld}, cur{a.FaceCoordsCur, ld};
    const Block mr = B(a.MidRef), dr = B(a.DirRef), mc = B(a.MidCur), dc = B(a.DirCur), xc = B(a.ExtraCur);
    for (int k = 1; k <= 3; ++k) {
      for (int c = 1; c <= 3; ++c)
        for (int32_t e = 0; e < nel; ++e) {
          const double rt = 1.0 / thick[e];
          const double lo = ref(e, c + 6 * (k - 1)), up = ref(e, c + 3 + 6 * (k - 1));
          mr(e, col33(c, k)) = (lo + up) * 0.5;
          dr(e, col33(c, k)) = (up - lo) * rt;
          const double clo = cur(e, c + 7 * (k - 1)), cup = cur(e, c + 3 + 7 * (k - 1));
          mc(e, col33(c, k)) = (clo + cup) * 0.5;
          dc(e, col33(c, k)) = (cup - clo) * rt;
        }
      for (int32_t e = 0; e < nel; ++e) xc(e, k) = cur(e, 7 * k);
    }
  }

  // 3. local frame; 4. kernels
  if (const int32_t bad = LOKAL3(a.MidRef, a.ShapeGrad, a.ElemArea, dir1, a.NormalRef, a.DirNormalCur, nblk, nel)) {
    st.status = 1, st.element = bad;
    return st;
  }
  KERN31(a.ShapeGrad, a.BendKernel, a.ShearKernel, a.ElemArea, thick, a.ShearQuadOpExt, a.DirNormalCur, nblk, nel);

  // 5. current membrane metric; the directors against the current mid-surface
  const Block g = B(a.ShapeGrad), base = B(a.BaseVecCur), metric = B(a.MetricCur), mc = B(a.MidCur),
              dc = B(a.DirCur);
  for (int al = 1; al <= 2; ++al)
    for (int c = 1; c <= 3; ++c)
      for (int32_t e = 0; e < nel; ++e)
        base(e, col23(al, c)) =
            g(e, col23(al, 1)) * mc(e, col33(c, 1)) + g(e, col23(al, 2)) * mc(e, col33(c, 2)) + g(e, col23(al, 3)) * mc(e, col33(c, 3));
  for (int32_t e = 0; e < nel; ++e) {
    const double g1[3] = {base(e, 1), base(e, 3), base(e, 5)}, g2[3] = {base(e, 2), base(e, 4), base(e, 6)};
    metric(e, 1) = g1[0] * g1[0] + g1[1] * g1[1] + g1[2] * g1[2];
    metric(e, 2) = g2[0] * g2[0] + g2[1] * g2[1] + g2[2] * g2[2];
    metric(e, 3) = g1[0] * g2[0] + g1[1] * g2[1] + g1[2] * g2[2];
    if (st.status == 0) {
      const double w[3] = {g1[1] * g2[2] - g1[2] * g2[1], g1[2] * g2[0] - g1[0] * g2[2], g1[0] * g2[1] - g1[1] * g2[0]};
      for (int k = 1; k <= 3 && st.status == 0; ++k)
        if (w[0] * dc(e, col33(1, k)) + w[1] * dc(e, col33(2, k)) + w[2] * dc(e, col33(3, k)) < 0.0)
          st.status = 2, st.element = e + 1, st.director = k;
    }
  }

  // 6.-9. measures of both configurations, their variations and change
  KRUEM3(a.MidRef, a.BendKernel, a.CurvRef, a.DirRef, a.ShearKernel, a.ShearRef, nblk, nel);
  KRUEM3(a.MidCur, a.BendKernel, a.CurvChange, a.DirCur, a.ShearKernel, a.ShearChange, nblk, nel);
  BIEG31(a.MidCur, a.BendKernel, a.BendOpMid, a.ShearOpMid, a.DirCur, a.ShearKernel, a.BendOpDir, a.ShearOpDir, nblk,
         nel);
  {
    const Block kc = B(a.CurvChange), kr = B(a.CurvRef), gc = B(a.ShearChange), gr = B(a.ShearRef);
    for (int c = 1; c <= 3; ++c)
      for (int32_t e = 0; e < nel; ++e) kc(e, c) = kc(e, c) - kr(e, c);
    for (int c = 1; c <= 2; ++c)
      for (int32_t e = 0; e < nel; ++e) gc(e, c) = gc(e, c) - gr(e, c);
  }

  // 10.-13. normals with their derivatives, centred gradients
  NORM31(a.MidRef, a.NormalRef, false, nullptr, a.ShearOpDirZ, a.ThickOpMid, a.DirNormalCur, nblk, nel);
  NORM31(a.MidCur, a.NormalCur, true, a.MembHessMid, a.ShearOpDirZ, a.ThickOpMid, a.DirNormalCur, nblk, nel);
  EN1ZR1(a.NormalCur, a.NormalDeriv, a.NormalHess, a.MembHessMid, a.ShearOpDirZ, a.ThickOpMid, a.ShearOpMidZ, nblk,
         nel);
  ZENTR3(a.ShapeGrad, a.ShapeGradCtr, a.ShearQuadOpExt, nblk, nel);
  ZENTR3(a.ShapeGrad, a.ShapeGradCtr2, a.ShearQuadOpExt, nblk, nel);

  // 14. thickness and extra-value quantities
  const Block n = B(a.NormalCur), nr = B(a.NormalRef), dr = B(a.DirRef), dnc = B(a.DirNormalCur),
              dnr = B(a.DirNormalRef), stretch = B(a.StretchNode), mean = B(a.DirMean), gctr = B(a.ShapeGradCtr),
              gctr2 = B(a.ShapeGradCtr2), xc = B(a.ExtraCur), lin = B(a.ShearLinCur), quad = B(a.ShearQuadCur);
  for (int32_t e = 0; e < nel; ++e) {
    const double rt2 = 1.0 / (thick[e] * thick[e]);
    for (int k = 1; k <= 3; ++k) {
      dnc(e, k) = n(e, 1) * dc(e, col33(1, k)) + n(e, 2) * dc(e, col33(2, k)) + n(e, 3) * dc(e, col33(3, k));
      dnr(e, k) = nr(e, 1) * dr(e, col33(1, k)) + nr(e, 2) * dr(e, col33(2, k)) + nr(e, 3) * dr(e, col33(3, k));
      stretch(e, k) = (dnc(e, k) - dnr(e, k)) * 2.0 + 1.0;
    }
    for (int c = 1; c <= 3; ++c) mean(e, c) = (dc(e, col33(c, 1)) + dc(e, col33(c, 2)) + dc(e, col33(c, 3))) * (1.0 / 3.0);
    a.StretchCur[e] = (stretch(e, 1) + stretch(e, 2) + stretch(e, 3)) * (1.0 / 3.0);
    for (int al = 1; al <= 2; ++al) {
      lin(e, al) = 0.5 * (gctr(e, col23(al, 1)) * stretch(e, 1) + gctr(e, col23(al, 2)) * stretch(e, 2) +
                          gctr(e, col23(al, 3)) * stretch(e, 3));
      quad(e, al) = (0.5 * rt2) * (gctr2(e, col23(al, 1)) * xc(e, 1) + gctr2(e, col23(al, 2)) * xc(e, 2) +
                                   gctr2(e, col23(al, 3)) * xc(e, 3));
    }
    a.StretchLin[e] = (xc(e, 1) + xc(e, 2) + xc(e, 3)) * (1.0 / 3.0) * rt2;
  }

  // 15. the residual phase's first call ends here
  if (mode == 11) return st;

  // Steps 16 to 20: element loops in SIMD lanes over column pointers (no output of a step
  // is an input of the same step).
  auto cp = [ld](const double* p, int c) { return p + ld * (c - 1); };
  auto wp = [ld](double* p, int c) { return p + ld * (c - 1); };

  // 16. membrane variations
  for (int k = 1; k <= 3; ++k) {
    const double *g1k = cp(a.ShapeGrad, col23(1, k)), *g2k = cp(a.ShapeGrad, col23(2, k));
    for (int c = 1; c <= 3; ++c) {
      const double *b1 = cp(a.BaseVecCur, col23(1, c)), *b2 = cp(a.BaseVecCur, col23(2, c));
      double *m1 = wp(a.MembOpMid, col333(1, c, k)), *m2 = wp(a.MembOpMid, col333(2, c, k)),
             *m3 = wp(a.MembOpMid, col333(3, c, k));
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        const double g1 = b1[e], g2 = b2[e];
        m1[e] = g1k[e] * g1;
        m2[e] = g2k[e] * g2;
        m3[e] = g1k[e] * g2 + g2k[e] * g1;
      }
    }
    for (int l = 1; l <= 3; ++l) {
      const double *g1l = cp(a.ShapeGrad, col23(1, l)), *g2l = cp(a.ShapeGrad, col23(2, l));
      double *h1 = wp(a.MembHessMid, col333(1, k, l)), *h2 = wp(a.MembHessMid, col333(2, k, l)),
             *h3 = wp(a.MembHessMid, col333(3, k, l));
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        h1[e] = g1k[e] * g1l[e];
        h2[e] = g2k[e] * g2l[e];
        h3[e] = g1k[e] * g2l[e] + g2k[e] * g1l[e];
      }
    }
  }

  // 17. director gradient
  for (int al = 1; al <= 2; ++al)
    for (int c = 1; c <= 3; ++c) {
      const double *c1 = cp(a.ShapeGradCtr, col23(al, 1)), *c2 = cp(a.ShapeGradCtr, col23(al, 2)),
                   *c3 = cp(a.ShapeGradCtr, col23(al, 3)), *d1 = cp(a.DirCur, col33(c, 1)),
                   *d2 = cp(a.DirCur, col33(c, 2)), *d3 = cp(a.DirCur, col33(c, 3));
      double* out = wp(a.DirGrad, col23(al, c));
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) out[e] = c1[e] * d1[e] + c2[e] * d2[e] + c3[e] * d3[e];
    }

  // 18. second variations of the director-normal terms
  const double *dg11 = cp(a.DirGrad, col23(1, 1)), *dg12 = cp(a.DirGrad, col23(1, 2)),
               *dg13 = cp(a.DirGrad, col23(1, 3)), *dg21 = cp(a.DirGrad, col23(2, 1)),
               *dg22 = cp(a.DirGrad, col23(2, 2)), *dg23 = cp(a.DirGrad, col23(2, 3)), *mn1 = cp(a.DirMean, 1),
               *mn2 = cp(a.DirMean, 2), *mn3 = cp(a.DirMean, 3);
  for (int b = 1; b <= 9; ++b)
    for (int aa = 1; aa <= 9; ++aa) {
      const int h = 1 + 3 * (aa - 1) + 27 * (b - 1);
      const double *nh1 = cp(a.NormalHess, h), *nh2 = cp(a.NormalHess, h + 1), *nh3 = cp(a.NormalHess, h + 2);
      double *s1 = wp(a.ShearHessMid, 1 + 2 * (aa - 1) + 18 * (b - 1)),
             *s2 = wp(a.ShearHessMid, 2 + 2 * (aa - 1) + 18 * (b - 1)), *th = wp(a.ThickHessMid, aa + 9 * (b - 1));
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        const double h1 = nh1[e], h2 = nh2[e], h3 = nh3[e];
        s1[e] = h1 * dg11[e] + h2 * dg12[e] + h3 * dg13[e];
        s2[e] = h1 * dg21[e] + h2 * dg22[e] + h3 * dg23[e];
        th[e] = h1 * mn1[e] + h2 * mn2[e] + h3 * mn3[e];
      }
    }

  // 19. derivative of the quadratic shear by the extra values
  const Block qext = B(a.ShearQuadOpExt);
  for (int col = 1; col <= 6; ++col)
    for (int32_t e = 0; e < nel; ++e) qext(e, col) = gctr2(e, col) * (0.5 * (1.0 / (thick[e] * thick[e])));

  // 20. first variations of the director-normal terms
  for (int aa = 1; aa <= 9; ++aa) {
    const int d = 1 + 3 * (aa - 1);
    const double *nd1 = cp(a.NormalDeriv, d), *nd2 = cp(a.NormalDeriv, d + 1), *nd3 = cp(a.NormalDeriv, d + 2);
    double *z1 = wp(a.ShearOpMidZ, 1 + 2 * (aa - 1)), *z2 = wp(a.ShearOpMidZ, 2 + 2 * (aa - 1)),
           *tom = wp(a.ThickOpMid, aa);
#pragma omp simd
    for (int32_t e = 0; e < nel; ++e) {
      const double d1 = nd1[e], d2 = nd2[e], d3 = nd3[e];
      z1[e] = d1 * dg11[e] + d2 * dg12[e] + d3 * dg13[e];
      z2[e] = d1 * dg21[e] + d2 * dg22[e] + d3 * dg23[e];
      tom[e] = d1 * mn1[e] + d2 * mn2[e] + d3 * mn3[e];
    }
  }
  const Block sdz = B(a.ShearOpDirZ);
  for (int k = 1; k <= 3; ++k)
    for (int c = 1; c <= 3; ++c)
      for (int al = 1; al <= 2; ++al)
        for (int32_t e = 0; e < nel; ++e) sdz(e, col233(al, c, k)) = n(e, c) * gctr(e, col23(al, k));
  return st;
}

}  // namespace kovran::shell3
