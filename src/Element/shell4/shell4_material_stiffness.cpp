// LSTIF4: the four-node shell's material stiffness at one thickness point.
#include "Element/shell4/shell4_stiffness_kernels.h"

#include "Element/shell4/shell4_components.h"
#include "datamanagement/kernel_isa.h"

namespace kovran::shell4 {

namespace {

// The operator columns of unknown (n, c): rows 11, 22, 33, 12 (null: the zero row 33 of a
// mid-surface coordinate).
struct OperatorRows {
  const double* row[4][4];  // [g][p]
};

OperatorRows operatorRows(WorkView wk, const MaterialStiffnessColumns& c, int32_t n, int32_t comp,
                          bool fibre) {
  OperatorRows o{};
  const int32_t j = triple(n, comp), base = fibre ? c.bFibre : c.bMid;
  for (int g = 1; g <= 4; ++g) {
    o.row[g - 1][0] = wk.col(base + opColumn(j, g, 1) - 1);
    o.row[g - 1][1] = wk.col(base + opColumn(j, g, 2) - 1);
    o.row[g - 1][2] = fibre ? wk.col(c.bThick + thickColumn(j, g) - 1) : nullptr;
    o.row[g - 1][3] = wk.col(base + opColumn(j, g, 3) - 1);
  }
  return o;
}

// K(i, j) += sum_g sum_p B_g(p, i) CB(4(g - 1) + p) over the rows p that I has.
[[gnu::always_inline]] inline void addEntry(double* k, const OperatorRows& bi, const double* const cb[16],
                                            int32_t nb) {
  const double *r00 = bi.row[0][0], *r01 = bi.row[0][1], *r02 = bi.row[0][2], *r03 = bi.row[0][3];
  const double *r10 = bi.row[1][0], *r11 = bi.row[1][1], *r12 = bi.row[1][2], *r13 = bi.row[1][3];
  const double *r20 = bi.row[2][0], *r21 = bi.row[2][1], *r22 = bi.row[2][2], *r23 = bi.row[2][3];
  const double *r30 = bi.row[3][0], *r31 = bi.row[3][1], *r32 = bi.row[3][2], *r33 = bi.row[3][3];
  // Each element's sum in the order of the four points, rows 11, 22, (33,) 12.
  if (r02 != nullptr) {
#pragma omp simd
    for (int32_t e = 0; e < nb; ++e) {
      double acc = 0.0;
      acc += r00[e] * cb[0][e] + r01[e] * cb[1][e];
      acc += r02[e] * cb[2][e];
      acc += r03[e] * cb[3][e];
      acc += r10[e] * cb[4][e] + r11[e] * cb[5][e];
      acc += r12[e] * cb[6][e];
      acc += r13[e] * cb[7][e];
      acc += r20[e] * cb[8][e] + r21[e] * cb[9][e];
      acc += r22[e] * cb[10][e];
      acc += r23[e] * cb[11][e];
      acc += r30[e] * cb[12][e] + r31[e] * cb[13][e];
      acc += r32[e] * cb[14][e];
      acc += r33[e] * cb[15][e];
      k[e] += acc;
    }
  } else {
#pragma omp simd
    for (int32_t e = 0; e < nb; ++e) {
      double acc = 0.0;
      acc += r00[e] * cb[0][e] + r01[e] * cb[1][e];
      acc += r03[e] * cb[3][e];
      acc += r10[e] * cb[4][e] + r11[e] * cb[5][e];
      acc += r13[e] * cb[7][e];
      acc += r20[e] * cb[8][e] + r21[e] * cb[9][e];
      acc += r23[e] * cb[11][e];
      acc += r30[e] * cb[12][e] + r31[e] * cb[13][e];
      acc += r33[e] * cb[15][e];
      k[e] += acc;
    }
  }
}

[[gnu::always_inline]] inline void lstif4(MatrixView ke, OutputView out, int32_t nb, WorkView wk,
                                          const MaterialStiffnessColumns& c, double wLayer) {
  const double* t = out.col(kOutRefThickness.first);
  // 1. Shear weighting F C F, F = diag(1, 1, 1, 2); 2. the point's volume weight.
  for (int g = 0; g < 4; ++g) {
    const double* w = out.col(kOutPointWeights.first + g);
    for (int p = 1; p <= 4; ++p)
      for (int q = 1; q <= 4; ++q) {
        const double f = (p == 4 ? 2.0 : 1.0) * (q == 4 ? 2.0 : 1.0);
        double* ct = wk.col(c.tangent + 16 * g + mat4(p, q) - 1);
        for (int32_t e = 0; e < nb; ++e) ct[e] = ((w[e] * wLayer) * t[e]) * (f * ct[e]);
      }
  }
  const double* C[4][4][4];  // [g][p][q]
  for (int g = 0; g < 4; ++g)
    for (int p = 1; p <= 4; ++p)
      for (int q = 1; q <= 4; ++q) C[g][p - 1][q - 1] = wk.col(c.tangent + 16 * g + mat4(p, q) - 1);
  double* cbu[16];
  double* cbd[16];
  for (int k = 0; k < 16; ++k) {
    cbu[k] = wk.col(c.cb + k);
    cbd[k] = wk.col(c.cb + 16 + k);
  }
  OperatorRows rows[4][3][2];
  for (int n = 1; n <= 4; ++n)
    for (int comp = 1; comp <= 3; ++comp)
      for (int f = 0; f < 2; ++f) rows[n - 1][comp - 1][f] = operatorRows(wk, c, n, comp, f != 0);
  // 3. Column pairs: C B once, then every row.
  for (int m = 1; m <= 4; ++m)
    for (int comp = 1; comp <= 3; ++comp) {
      const OperatorRows& bu = rows[m - 1][comp - 1][0];
      const OperatorRows& bd = rows[m - 1][comp - 1][1];
      for (int g = 0; g < 4; ++g)
        for (int p = 0; p < 4; ++p) {
          const double *c1 = C[g][p][0], *c2 = C[g][p][1], *c3 = C[g][p][2], *c4 = C[g][p][3];
          const double *u1 = bu.row[g][0], *u2 = bu.row[g][1], *u4 = bu.row[g][3];
          const double *d1 = bd.row[g][0], *d2 = bd.row[g][1], *d3 = bd.row[g][2], *d4 = bd.row[g][3];
          double *ou = cbu[4 * g + p], *od = cbd[4 * g + p];
#pragma omp simd
          for (int32_t e = 0; e < nb; ++e) {
            ou[e] = (c1[e] * u1[e] + c2[e] * u2[e]) + c4[e] * u4[e];
            od[e] = ((c1[e] * d1[e] + c2[e] * d2[e]) + c3[e] * d3[e]) + c4[e] * d4[e];
          }
        }
      const int32_t ju = cornerForce(m, comp, false), jd = cornerForce(m, comp, true);
      for (int n = 1; n <= 4; ++n)
        for (int c2 = 1; c2 <= 3; ++c2) {
          const int32_t iu = cornerForce(n, c2, false), id = cornerForce(n, c2, true);
          addEntry(ke.entry(iu, ju), rows[n - 1][c2 - 1][0], cbu, nb);
          addEntry(ke.entry(id, ju), rows[n - 1][c2 - 1][1], cbu, nb);
          addEntry(ke.entry(iu, jd), rows[n - 1][c2 - 1][0], cbd, nb);
          addEntry(ke.entry(id, jd), rows[n - 1][c2 - 1][1], cbd, nb);
        }
    }
}

KOVRAN_TARGET_AVX2 void lstif4Avx2(MatrixView ke, OutputView out, int32_t nb, WorkView wk,
                                   const MaterialStiffnessColumns& c, double wLayer) {
  lstif4(ke, out, nb, wk, c, wLayer);
}

}  // namespace

void LSTIF4(MatrixView ke, OutputView out, int32_t nb, WorkView wk, const MaterialStiffnessColumns& c,
            double wLayer) {
  if (nb < 1) return;
  if (avx2Kernels())
    lstif4Avx2(ke, out, nb, wk, c, wLayer);
  else
    lstif4(ke, out, nb, wk, c, wLayer);
}

}  // namespace kovran::shell4
