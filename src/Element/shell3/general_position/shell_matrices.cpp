#include "Element/shell3/general_position/shell_matrices.h"

#include "Element/shell3/general_position/block_columns.h"

#include <algorithm>
#include <type_traits>

#include "datamanagement/kernel_isa.h"

namespace kovran::shell3 {

namespace {

constexpr int kRow[3] = {1, 2, 4};  // strain rows of the in-plane components 11, 22, 12
constexpr int kChunk = 32;          // elements whose D B are held at once

// B of point L of elements E0..E1-1 into BW (entry (r, j) of element e in column
// r + 6 (j - 1), row e - E0, leading dimension LDB), the volume weight into VW (row e - E0).
[[gnu::always_inline]] inline void strainMatrix(const ThicknessRule& rule, int32_t l, const double* thick,
                                                const ShellSetup& a, double* BW, int64_t ldb, double* VW,
                                                int32_t nblk, int32_t e0, int32_t e1) {
  const Block memb{a.MembOpMid, nblk}, bend{a.BendOpMid, nblk}, thickOp{a.ThickOpMid, nblk},
      shear{a.ShearOpMid, nblk}, shearZ{a.ShearOpMidZ, nblk}, bendDir{a.BendOpDir, nblk},
      shearDir{a.ShearOpDir, nblk}, shearDirZ{a.ShearOpDirZ, nblk}, normal{a.NormalCur, nblk},
      quad{a.ShearQuadOpExt, nblk};
  const double zeta = rule.zeta[l];
  auto B = [&](int r, int j) { return BW + ldb * (r - 1 + 6 * (j - 1)); };  // row e - E0
  auto col = [](const Block& x, int c) { return &x(0, c); };
  for (int n = 1; n <= 3; ++n) {
    for (int ax = 1; ax <= 3; ++ax) {
      const int p = 3 * (n - 1) + ax, u = 7 * (n - 1) + ax, w = u + 3;
      for (int c = 1; c <= 3; ++c) {
        const double *mb = col(memb, c + 3 * (p - 1)), *bd = col(bend, c + 3 * (p - 1)),
                     *bdd = col(bendDir, c + 3 * (p - 1));
        double *bu = B(kRow[c - 1], u), *bw = B(kRow[c - 1], w);
#pragma omp simd
        for (int32_t i = 0; i < e1 - e0; ++i) {
          const int32_t e = e0 + i;
          const double z = zeta * thick[e] / 2.0;
          bu[i] = mb[e] + z * bd[e];
          bw[i] = z * bdd[e];
        }
      }
      {
        const double *to = col(thickOp, p), *nc = col(normal, ax);
        double *bu = B(3, u), *bw = B(3, w);
#pragma omp simd
        for (int32_t i = 0; i < e1 - e0; ++i) {
          const int32_t e = e0 + i;
          bu[i] = to[e];
          bw[i] = nc[e] / 3.0;
        }
      }
      for (int s = 1; s <= 2; ++s) {
        const double *sm = col(shear, s + 2 * (p - 1)), *smz = col(shearZ, s + 2 * (p - 1)),
                     *sd = col(shearDir, s + 2 * (p - 1)), *sdz = col(shearDirZ, s + 2 * (p - 1));
        double *bu = B(4 + s, u), *bw = B(4 + s, w);
#pragma omp simd
        for (int32_t i = 0; i < e1 - e0; ++i) {
          const int32_t e = e0 + i;
          const double z = zeta * thick[e] / 2.0;
          bu[i] = sm[e] + z * smz[e];
          bw[i] = sd[e] + z * sdz[e];
        }
      }
    }
    const int x = 7 * n;
    const double *q1 = col(quad, 1 + 2 * (n - 1)), *q2 = col(quad, 2 + 2 * (n - 1));
    double *b1 = B(1, x), *b2 = B(2, x), *b3 = B(3, x), *b4 = B(4, x), *b5 = B(5, x), *b6 = B(6, x);
#pragma omp simd
    for (int32_t i = 0; i < e1 - e0; ++i) {
      const int32_t e = e0 + i;
      const double t = thick[e], z = zeta * t / 2.0, q = z * z - t * t / 12.0;
      b1[i] = 0.0, b2[i] = 0.0, b4[i] = 0.0;
      b3[i] = zeta / (6.0 * t);
      b5[i] = q * q1[e];
      b6[i] = q * q2[e];
    }
  }
  const double weight = rule.weight[l];
#pragma omp simd
  for (int32_t i = 0; i < e1 - e0; ++i) VW[i] = thick[e0 + i] * weight * a.ElemArea[e0 + i];
}

// The internal values of a corner's mid-surface displacement sit where the face form has
// the lower face node, the director change where it has the upper one.
void faceForces(const double* thick, double* F, int32_t nblk, int32_t nel) {
  const Block f{F, nblk};
  for (int n = 1; n <= 3; ++n)
    for (int ax = 1; ax <= 3; ++ax) {
      const int lo = 7 * (n - 1) + ax, up = lo + 3;
      for (int32_t e = 0; e < nel; ++e) {
        const double fu = f(e, lo), fw = f(e, up), t = thick[e];
        f(e, lo) = fu / 2.0 - fw / t;
        f(e, up) = fu / 2.0 + fw / t;
      }
    }
}

bool isExtra(int i) { return i % 7 == 0; }
bool isDirector(int i) { return !isExtra(i) && (i - 1) % 7 >= 3; }

// Slot i (1..21) of the internal unknowns: corner n, axis ax (0 for the extra value).
struct Slot {
  bool mid, dir;
  int n, ax;
};
constexpr Slot slotOf(int i) {
  const int n = (i - 1) / 7 + 1, w = (i - 1) % 7;
  return {w < 3, w >= 3 && w < 6, n, w < 3 ? w + 1 : w < 6 ? w - 2 : 0};
}

// Tr^T K Tr of a chunk of elements E0..E1-1 in place, from K's upper triangle, mirrored.
// Entry (a, b) of the internal matrix is the accumulated (min, max).
[[gnu::always_inline]] inline void faceMatrix(const double* thick, double* K, int32_t nblk, int32_t e0,
                                              int32_t e1) {
  const int32_t ne = e1 - e0;
  auto in = [&](int i, int j) -> const double* {
    return K + int64_t(nblk) * (std::min(i, j) - 1 + 21 * (std::max(i, j) - 1)) + e0;
  };
  alignas(64) double out[231][kChunk];
  // Mid-surface slot i (1..3 within a corner), its director slot i + 3.
  for (int j = 1; j <= 21; ++j)
    for (int i = 1; i <= j; ++i) {
      const bool ei = isExtra(i), ej = isExtra(j);
      double* v = out[i - 1 + j * (j - 1) / 2];
      if (ei && ej) {
        const double* kx = in(i, j);
#pragma omp simd
        for (int32_t c = 0; c < ne; ++c) v[c] = kx[c];
      } else if (ej || ei) {
        const int m = ei ? j : i, x = ei ? i : j;  // m the face slot, x the extra value
        const int u = isDirector(m) ? m - 3 : m, w = u + 3;
        const double *ku = in(u, x), *kw = in(w, x), *t = thick + e0;
        if (isDirector(m)) {
#pragma omp simd
          for (int32_t c = 0; c < ne; ++c) v[c] = ku[c] / 2.0 + kw[c] / t[c];
        } else {
#pragma omp simd
          for (int32_t c = 0; c < ne; ++c) v[c] = ku[c] / 2.0 - kw[c] / t[c];
        }
      } else {
        const bool upI = isDirector(i), upJ = isDirector(j);
        const int ui = upI ? i - 3 : i, wi = ui + 3, uj = upJ ? j - 3 : j, wj = uj + 3;
        const double *puu = in(ui, uj), *puw = in(ui, wj), *pwu = in(wi, uj), *pww = in(wi, wj),
                     *pt = thick + e0;
        // One loop for each pair of face sides (lower / upper of i and of j).
        auto entries = [&](auto form) {
#pragma omp simd
          for (int32_t c = 0; c < ne; ++c) {
            const double t = pt[c], t2 = t * t, twoT = 2.0 * t;
            const double kuu = puu[c], kuw = puw[c], kwu = pwu[c], kww = pww[c];
            if constexpr (form() == 0)
              v[c] = kuu / 4.0 - (kuw + kwu) / twoT + kww / t2;
            else if constexpr (form() == 1)
              v[c] = kuu / 4.0 + (kuw - kwu) / twoT - kww / t2;
            else if constexpr (form() == 2)
              v[c] = kuu / 4.0 - (kuw - kwu) / twoT - kww / t2;
            else
              v[c] = kuu / 4.0 + (kuw + kwu) / twoT + kww / t2;
          }
        };
        if (!upI && !upJ)
          entries(std::integral_constant<int, 0>{});
        else if (!upI)
          entries(std::integral_constant<int, 1>{});
        else if (!upJ)
          entries(std::integral_constant<int, 2>{});
        else
          entries(std::integral_constant<int, 3>{});
      }
    }
  for (int j = 1; j <= 21; ++j)
    for (int i = 1; i <= j; ++i) {
      const double* v = out[i - 1 + j * (j - 1) / 2];
      double *kij = K + int64_t(nblk) * (i - 1 + 21 * (j - 1)) + e0,
             *kji = K + int64_t(nblk) * (j - 1 + 21 * (i - 1)) + e0;
#pragma omp simd
      for (int32_t c = 0; c < ne; ++c) kij[c] = kji[c] = v[c];
    }
}

// The same for a matrix that need not be symmetric: Tr^T K Tr entry by entry.
[[gnu::always_inline]] inline void faceMatrixWhole(const double* thick, double* K, int32_t nblk, int32_t e0,
                                                   int32_t e1) {
  const int32_t ne = e1 - e0;
  alignas(64) double in[441][kChunk];
  for (int c = 0; c < 441; ++c) std::copy_n(K + int64_t(nblk) * c + e0, ne, in[c]);
  // The internal slots of face slot i: u = (lower + upper) / 2 with 1/2, w = (upper -
  // lower) / t with -+ 1/t; an extra value itself with 1.
  auto slots = [](int i, int* slot) {
    if (isExtra(i)) return slot[0] = i, 1;
    const int u = isDirector(i) ? i - 3 : i;
    slot[0] = u, slot[1] = u + 3;
    return 2;
  };
  const double* pt = thick + e0;
  for (int j = 1; j <= 21; ++j) {
    int sj[2];
    const int nj = slots(j, sj);
    const bool upJ = isDirector(j);
    for (int i = 1; i <= 21; ++i) {
      int si[2];
      const int ni = slots(i, si);
      const bool upI = isDirector(i);
      double* kij = K + int64_t(nblk) * (i - 1 + 21 * (j - 1)) + e0;
      const double *i0j0 = in[si[0] - 1 + 21 * (sj[0] - 1)], *i0j1 = in[si[0] - 1 + 21 * (sj[nj - 1] - 1)],
                   *i1j0 = in[si[ni - 1] - 1 + 21 * (sj[0] - 1)],
                   *i1j1 = in[si[ni - 1] - 1 + 21 * (sj[nj - 1] - 1)];
      // v = sum of fi[a] fj[b] in(si[a], sj[b]), a outer, from 0.
      if (ni == 1 && nj == 1) {
#pragma omp simd
        for (int32_t c = 0; c < ne; ++c) {
          double v = 0.0;
          v += 1.0 * 1.0 * i0j0[c];
          kij[c] = v;
        }
      } else if (ni == 1) {
#pragma omp simd
        for (int32_t c = 0; c < ne; ++c) {
          const double t = pt[c], fj1 = upJ ? 1.0 / t : -1.0 / t;
          double v = 0.0;
          v += 1.0 * 0.5 * i0j0[c];
          v += 1.0 * fj1 * i0j1[c];
          kij[c] = v;
        }
      } else if (nj == 1) {
#pragma omp simd
        for (int32_t c = 0; c < ne; ++c) {
          const double t = pt[c], fi1 = upI ? 1.0 / t : -1.0 / t;
          double v = 0.0;
          v += 0.5 * 1.0 * i0j0[c];
          v += fi1 * 1.0 * i1j0[c];
          kij[c] = v;
        }
      } else {
#pragma omp simd
        for (int32_t c = 0; c < ne; ++c) {
          const double t = pt[c], fi1 = upI ? 1.0 / t : -1.0 / t, fj1 = upJ ? 1.0 / t : -1.0 / t;
          double v = 0.0;
          v += 0.5 * 0.5 * i0j0[c];
          v += 0.5 * fj1 * i0j1[c];
          v += fi1 * 0.5 * i1j0[c];
          v += fi1 * fj1 * i1j1[c];
          kij[c] = v;
        }
      }
    }
  }
}

}  // namespace

void SHECAU(const ThicknessRule& rule, const double* thick, double* C, const ShellSetup& a, int32_t nblk,
            int32_t nel) {
  const Block c{C, nblk}, metric{a.MetricCur, nblk}, curv{a.CurvChange, nblk}, shear{a.ShearChange, nblk},
      lin{a.ShearLinCur, nblk}, quad{a.ShearQuadCur, nblk};
  for (int32_t l = 0; l < rule.nlage; ++l) {
    const int at = 6 * l;
    for (int32_t e = 0; e < nel; ++e) {
      const double t = thick[e], z = rule.zeta[l] * t * 0.5, q = z * z - t * t / 12.0;
      c(e, at + 1) = metric(e, 1) + 2.0 * z * curv(e, 1);
      c(e, at + 2) = metric(e, 2) + 2.0 * z * curv(e, 2);
      c(e, at + 3) = a.StretchCur[e] + 2.0 * z * a.StretchLin[e];
      c(e, at + 4) = metric(e, 3) + z * curv(e, 3);
      c(e, at + 5) = shear(e, 1) + z * lin(e, 1) + q * quad(e, 1);
      c(e, at + 6) = shear(e, 2) + z * lin(e, 2) + q * quad(e, 2);
    }
  }
}

void SHEFOR(const ThicknessRule& rule, const double* thick, const double* S, const ShellSetup& a, double* BW,
            double* VW, double* F, int32_t nblk, int32_t nel) {
  if (nel <= 0) return;
  const Block f{F, nblk}, b{BW, nblk};
  const Block s{const_cast<double*>(S), nblk};
  for (int32_t l = 0; l < rule.nlage; ++l) {
    strainMatrix(rule, l, thick, a, BW, nblk, VW, nblk, 0, nel);
    for (int j = 1; j <= 21; ++j)
      for (int32_t e = 0; e < nel; ++e) {
        double sum = 0.0;
        for (int r = 1; r <= 6; ++r) sum += b(e, r + 6 * (j - 1)) * s(e, r + 6 * l);
        f(e, j) += VW[e] * sum;
      }
  }
  faceForces(thick, F, nblk, nel);
}

namespace {

[[gnu::always_inline]] inline void shesti(const ThicknessRule& rule, const double* thick, const double* S,
                                          const double* D, const ShellSetup& a, double* K, int32_t nblk,
                                          int32_t nel, bool whole) {
  const int64_t ld = nblk;
  auto col = [ld](const double* p, int c) { return p + ld * (c - 1); };
  // A chunk of elements at a time over every point: its B, D B and matrix columns stay in
  // the caches. The element loops run in SIMD lanes (one element a lane), every sum in the
  // order of r from 1 to 6 starting from 0. The second variation G is formed entry by
  // entry where it is not zero: pairs of mid-surface displacements and pairs of a
  // mid-surface displacement with a director change (its structural zeros add nothing).
  for (int32_t e0 = 0; e0 < nel; e0 += kChunk) {
    const int32_t e1 = std::min<int32_t>(nel, e0 + kChunk), ne = e1 - e0;
    alignas(64) double bw[126][kChunk], vw[kChunk], z[kChunk], db[21][6][kChunk];
    for (int32_t l = 0; l < rule.nlage; ++l) {
      const double zeta = rule.zeta[l];
      strainMatrix(rule, l, thick, a, bw[0], kChunk, vw, nblk, e0, e1);
#pragma omp simd
      for (int32_t c = 0; c < ne; ++c) z[c] = zeta * thick[e0 + c] / 2.0;
      // D B
      for (int j = 1; j <= 21; ++j)
        for (int r = 1; r <= 6; ++r) {
          const double* dq[6];
          for (int q = 1; q <= 6; ++q) dq[q - 1] = col(D, r + 6 * (q - 1) + 36 * l) + e0;
          const double *b1 = bw[6 * (j - 1)], *b2 = bw[1 + 6 * (j - 1)], *b3 = bw[2 + 6 * (j - 1)],
                       *b4 = bw[3 + 6 * (j - 1)], *b5 = bw[4 + 6 * (j - 1)], *b6 = bw[5 + 6 * (j - 1)];
          double* out = db[j - 1][r - 1];
#pragma omp simd
          for (int32_t c = 0; c < ne; ++c) {
            double v = 0.0;
            v += dq[0][c] * b1[c];
            v += dq[1][c] * b2[c];
            v += dq[2][c] * b3[c];
            v += dq[3][c] * b4[c];
            v += dq[4][c] * b5[c];
            v += dq[5][c] * b6[c];
            out[c] = v;
          }
        }
      const double *s1 = col(S, 1 + 6 * l) + e0, *s2 = col(S, 2 + 6 * l) + e0, *s3 = col(S, 3 + 6 * l) + e0,
                   *s4 = col(S, 4 + 6 * l) + e0, *s5 = col(S, 5 + 6 * l) + e0, *s6 = col(S, 6 + 6 * l) + e0;
      // K(i, j) += VW (B(., i) . D B(., j) + S . G(., i, j)) for i <= j (every i when whole).
      for (int j = 1; j <= 21; ++j)
        for (int i = 1; i <= (whole ? 21 : j); ++i) {
          double* kij = K + ld * (i - 1 + 21 * (j - 1)) + e0;
          const double *bi1 = bw[6 * (i - 1)], *bi2 = bw[1 + 6 * (i - 1)], *bi3 = bw[2 + 6 * (i - 1)],
                       *bi4 = bw[3 + 6 * (i - 1)], *bi5 = bw[4 + 6 * (i - 1)], *bi6 = bw[5 + 6 * (i - 1)];
          const double *dj1 = db[j - 1][0], *dj2 = db[j - 1][1], *dj3 = db[j - 1][2], *dj4 = db[j - 1][3],
                       *dj5 = db[j - 1][4], *dj6 = db[j - 1][5];
          auto material = [&](int32_t c) {
            double m = 0.0;
            m += bi1[c] * dj1[c];
            m += bi2[c] * dj2[c];
            m += bi3[c] * dj3[c];
            m += bi4[c] * dj4[c];
            m += bi5[c] * dj5[c];
            m += bi6[c] * dj6[c];
            return m;
          };
          const Slot si = slotOf(i), sj = slotOf(j);
          if (si.mid && sj.mid) {
            // Corner-axes (n, ax) of i and (m, bx) of j.
            const int n = si.n, ax = si.ax, m = sj.n, bx = sj.ax, p = 3 * (n - 1) + ax, pp = 3 * (m - 1) + bx;
            const double *h1 = col(a.MembHessMid, 1 + 3 * (m - 1) + 9 * (n - 1)) + e0,
                         *h2 = col(a.MembHessMid, 2 + 3 * (m - 1) + 9 * (n - 1)) + e0,
                         *h3 = col(a.MembHessMid, 3 + 3 * (m - 1) + 9 * (n - 1)) + e0,
                         *th = col(a.ThickHessMid, pp + 9 * (p - 1)) + e0,
                         *sh1 = col(a.ShearHessMid, 1 + 2 * (p - 1) + 18 * (pp - 1)) + e0,
                         *sh2 = col(a.ShearHessMid, 2 + 2 * (p - 1) + 18 * (pp - 1)) + e0;
            if (ax == bx) {
#pragma omp simd
              for (int32_t c = 0; c < ne; ++c) {
                const double mat = material(c);
                double st = 0.0;
                st += s1[c] * h1[c];
                st += s2[c] * h2[c];
                st += s3[c] * th[c];
                st += s4[c] * h3[c];
                st += s5[c] * (z[c] * sh1[c]);
                st += s6[c] * (z[c] * sh2[c]);
                kij[c] += vw[c] * (mat + st);
              }
            } else {
#pragma omp simd
              for (int32_t c = 0; c < ne; ++c) {
                const double mat = material(c);
                double st = 0.0;
                st += s3[c] * th[c];
                st += s5[c] * (z[c] * sh1[c]);
                st += s6[c] * (z[c] * sh2[c]);
                kij[c] += vw[c] * (mat + st);
              }
            }
          } else if ((si.mid && sj.dir) || (si.dir && sj.mid)) {
            // The mid-surface slot (n, ax), the director slot (m, bx).
            const Slot mid = si.mid ? si : sj, dir = si.mid ? sj : si;
            const int n = mid.n, ax = mid.ax, m = dir.n, bx = dir.ax, p = 3 * (n - 1) + ax;
            const double *k1 = col(a.BendKernel, 1 + 3 * (n - 1) + 9 * (m - 1)) + e0,
                         *k2 = col(a.BendKernel, 2 + 3 * (n - 1) + 9 * (m - 1)) + e0,
                         *k3 = col(a.BendKernel, 3 + 3 * (n - 1) + 9 * (m - 1)) + e0,
                         *nd = col(a.NormalDeriv, bx + 3 * (p - 1)) + e0,
                         *sk1 = col(a.ShearKernel, 1 + 2 * (n - 1) + 6 * (m - 1)) + e0,
                         *sk2 = col(a.ShearKernel, 2 + 2 * (n - 1) + 6 * (m - 1)) + e0,
                         *g1 = col(a.ShapeGrad, 1 + 2 * (m - 1)) + e0,
                         *g2 = col(a.ShapeGrad, 2 + 2 * (m - 1)) + e0;
            if (ax == bx) {
#pragma omp simd
              for (int32_t c = 0; c < ne; ++c) {
                const double mat = material(c), zc = z[c];
                double st = 0.0;
                st += s1[c] * (zc * k1[c]);
                st += s2[c] * (zc * k2[c]);
                st += s3[c] * (nd[c] / 3.0);
                st += s4[c] * (zc * k3[c]);
                st += s5[c] * (sk1[c] + zc * nd[c] * g1[c]);
                st += s6[c] * (sk2[c] + zc * nd[c] * g2[c]);
                kij[c] += vw[c] * (mat + st);
              }
            } else {
#pragma omp simd
              for (int32_t c = 0; c < ne; ++c) {
                const double mat = material(c), zc = z[c];
                double st = 0.0;
                st += s3[c] * (nd[c] / 3.0);
                st += s5[c] * (0.0 + zc * nd[c] * g1[c]);
                st += s6[c] * (0.0 + zc * nd[c] * g2[c]);
                kij[c] += vw[c] * (mat + st);
              }
            }
          } else {
            // G is zero: the stress part is +0, which leaves the (never -0) material sum as it is.
#pragma omp simd
            for (int32_t c = 0; c < ne; ++c) kij[c] += vw[c] * material(c);
          }
        }
    }
    if (whole)
      faceMatrixWhole(thick, K, nblk, e0, e1);
    else
      faceMatrix(thick, K, nblk, e0, e1);
  }
}

KOVRAN_TARGET_AVX2 void shestiAvx2(const ThicknessRule& rule, const double* thick, const double* S,
                                   const double* D, const ShellSetup& a, double* K, int32_t nblk, int32_t nel,
                                   bool whole) {
  shesti(rule, thick, S, D, a, K, nblk, nel, whole);
}

}  // namespace

void SHESTI(const ThicknessRule& rule, const double* thick, const double* S, const double* D,
            const ShellSetup& a, double* K, int32_t nblk, int32_t nel, bool whole) {
  if (nel <= 0) return;
  if (avx2Kernels())
    shestiAvx2(rule, thick, S, D, a, K, nblk, nel, whole);
  else
    shesti(rule, thick, S, D, a, K, nblk, nel, whole);
}

}  // namespace kovran::shell3
