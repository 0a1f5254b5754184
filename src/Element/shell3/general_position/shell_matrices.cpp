#include "Element/shell3/general_position/shell_matrices.h"

#include "Element/shell3/general_position/block_columns.h"

#include <algorithm>

namespace kovran::shell3 {

namespace {


constexpr int kRow[3] = {1, 2, 4};  // strain rows of the in-plane components 11, 22, 12
constexpr int kChunk = 16;          // elements whose D B are held at once

// B of point L into BW (entry (r, j) in column r + 6 (j - 1)), the volume weight into VW.
void strainMatrix(const ThicknessRule& rule, int32_t l, const double* thick, const ShellSetup& a, double* BW,
                  double* VW, int32_t nblk, int32_t nel) {
  const Block b{BW, nblk};
  const Block memb{a.MembOpMid, nblk}, bend{a.BendOpMid, nblk}, thickOp{a.ThickOpMid, nblk},
      shear{a.ShearOpMid, nblk}, shearZ{a.ShearOpMidZ, nblk}, bendDir{a.BendOpDir, nblk},
      shearDir{a.ShearOpDir, nblk}, shearDirZ{a.ShearOpDirZ, nblk}, normal{a.NormalCur, nblk},
      quad{a.ShearQuadOpExt, nblk};
  const double zeta = rule.zeta[l];
  auto B = [&](int32_t e, int r, int j) -> double& { return b(e, r + 6 * (j - 1)); };
  for (int n = 1; n <= 3; ++n) {
    for (int ax = 1; ax <= 3; ++ax) {
      const int p = 3 * (n - 1) + ax, u = 7 * (n - 1) + ax, w = u + 3;
      for (int32_t e = 0; e < nel; ++e) {
        const double z = zeta * thick[e] / 2.0;
        for (int c = 1; c <= 3; ++c) {
          B(e, kRow[c - 1], u) = memb(e, c + 3 * (p - 1)) + z * bend(e, c + 3 * (p - 1));
          B(e, kRow[c - 1], w) = z * bendDir(e, c + 3 * (p - 1));
        }
        B(e, 3, u) = thickOp(e, p);
        B(e, 3, w) = normal(e, ax) / 3.0;
        for (int s = 1; s <= 2; ++s) {
          B(e, 4 + s, u) = shear(e, s + 2 * (p - 1)) + z * shearZ(e, s + 2 * (p - 1));
          B(e, 4 + s, w) = shearDir(e, s + 2 * (p - 1)) + z * shearDirZ(e, s + 2 * (p - 1));
        }
      }
    }
    const int x = 7 * n;
    for (int32_t e = 0; e < nel; ++e) {
      const double t = thick[e], z = zeta * t / 2.0, q = z * z - t * t / 12.0;
      for (int r : kRow) B(e, r, x) = 0.0;
      B(e, 3, x) = zeta / (6.0 * t);
      for (int s = 1; s <= 2; ++s) B(e, 4 + s, x) = q * quad(e, s + 2 * (n - 1));
    }
  }
  for (int32_t e = 0; e < nel; ++e) VW[e] = thick[e] * rule.weight[l] * a.ElemArea[e];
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

void faceMatrix(const double* thick, double* K, int32_t nblk, int32_t nel) {
  const Block k{K, nblk};
  double in[22][22], out[22][22];
  for (int32_t e = 0; e < nel; ++e) {
    const double t = thick[e], t2 = t * t, twoT = 2.0 * t;
    for (int j = 1; j <= 21; ++j)
      for (int i = 1; i <= 21; ++i) in[i][j] = k(e, i + 21 * (j - 1));
    // Mid-surface slot i (1..3 within a corner), its director slot i + 3.
    for (int j = 1; j <= 21; ++j)
      for (int i = 1; i <= j; ++i) {
        const bool ei = isExtra(i), ej = isExtra(j);
        double v;
        if (ei && ej) {
          v = in[i][j];
        } else if (ej || ei) {
          const int m = ei ? j : i, x = ei ? i : j;  // m the face slot, x the extra value
          const int u = isDirector(m) ? m - 3 : m, w = u + 3;
          v = isDirector(m) ? in[u][x] / 2.0 + in[w][x] / t : in[u][x] / 2.0 - in[w][x] / t;
        } else {
          const bool upI = isDirector(i), upJ = isDirector(j);
          const int ui = upI ? i - 3 : i, wi = ui + 3, uj = upJ ? j - 3 : j, wj = uj + 3;
          const double kuu = in[ui][uj], kuw = in[ui][wj], kwu = in[wi][uj], kww = in[wi][wj];
          if (!upI && !upJ)
            v = kuu / 4.0 - (kuw + kwu) / twoT + kww / t2;
          else if (!upI && upJ)
            v = kuu / 4.0 + (kuw - kwu) / twoT - kww / t2;
          else if (upI && !upJ)
            v = kuu / 4.0 - (kuw - kwu) / twoT - kww / t2;
          else
            v = kuu / 4.0 + (kuw + kwu) / twoT + kww / t2;
        }
        out[i][j] = out[j][i] = v;
      }
    for (int j = 1; j <= 21; ++j)
      for (int i = 1; i <= 21; ++i) k(e, i + 21 * (j - 1)) = out[i][j];
  }
}

// The same for a matrix that need not be symmetric: Tr^T K Tr entry by entry.
void faceMatrixWhole(const double* thick, double* K, int32_t nblk, int32_t nel) {
  const Block k{K, nblk};
  double in[22][22];
  for (int32_t e = 0; e < nel; ++e) {
    const double t = thick[e];
    for (int j = 1; j <= 21; ++j)
      for (int i = 1; i <= 21; ++i) in[i][j] = k(e, i + 21 * (j - 1));
    // The internal slots of face slot i with their factors: u = (lower + upper) / 2,
    // w = (upper - lower) / t, an extra value itself.
    auto terms = [t](int i, int* slot, double* f) {
      if (isExtra(i)) {
        slot[0] = i, f[0] = 1.0;
        return 1;
      }
      const bool up = isDirector(i);
      const int u = up ? i - 3 : i;
      slot[0] = u, f[0] = 0.5;
      slot[1] = u + 3, f[1] = up ? 1.0 / t : -1.0 / t;
      return 2;
    };
    for (int j = 1; j <= 21; ++j) {
      int sj[2];
      double fj[2];
      const int nj = terms(j, sj, fj);
      for (int i = 1; i <= 21; ++i) {
        int si[2];
        double fi[2];
        const int ni = terms(i, si, fi);
        double v = 0.0;
        for (int a = 0; a < ni; ++a)
          for (int b = 0; b < nj; ++b) v += fi[a] * fj[b] * in[si[a]][sj[b]];
        k(e, i + 21 * (j - 1)) = v;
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
    strainMatrix(rule, l, thick, a, BW, VW, nblk, nel);
    for (int j = 1; j <= 21; ++j)
      for (int32_t e = 0; e < nel; ++e) {
        double sum = 0.0;
        for (int r = 1; r <= 6; ++r) sum += b(e, r + 6 * (j - 1)) * s(e, r + 6 * l);
        f(e, j) += VW[e] * sum;
      }
  }
  faceForces(thick, F, nblk, nel);
}

void SHESTI(const ThicknessRule& rule, const double* thick, const double* S, const double* D, double* GW,
            const ShellSetup& a, double* BW, double* VW, double* K, int32_t nblk, int32_t nel, bool whole) {
  if (nel <= 0) return;
  const Block k{K, nblk}, b{BW, nblk}, g{GW, nblk};
  const Block s{const_cast<double*>(S), nblk}, d{const_cast<double*>(D), nblk};
  const Block mhess{a.MembHessMid, nblk}, thess{a.ThickHessMid, nblk}, shess{a.ShearHessMid, nblk},
      kernel{a.BendKernel, nblk}, nderiv{a.NormalDeriv, nblk}, skernel{a.ShearKernel, nblk},
      grad{a.ShapeGrad, nblk};
  auto G = [&](int32_t e, int r, int i, int j) -> double& { return g(e, r + 6 * (i - 1) + 126 * (j - 1)); };
  for (int32_t l = 0; l < rule.nlage; ++l) {
    const double zeta = rule.zeta[l];
    strainMatrix(rule, l, thick, a, BW, VW, nblk, nel);
    // The second variation at its pattern: pairs of mid-surface displacements and pairs
    // of a mid-surface displacement with a director change (both orders).
    for (int n = 1; n <= 3; ++n)
      for (int ax = 1; ax <= 3; ++ax) {
        const int p = 3 * (n - 1) + ax, i = 7 * (n - 1) + ax;
        for (int m = 1; m <= 3; ++m)
          for (int bx = 1; bx <= 3; ++bx) {
            const int pp = 3 * (m - 1) + bx, ju = 7 * (m - 1) + bx, jw = ju + 3;
            for (int32_t e = 0; e < nel; ++e) {
              const double z = zeta * thick[e] / 2.0;
              if (ax == bx)
                for (int c = 1; c <= 3; ++c) G(e, kRow[c - 1], i, ju) = mhess(e, c + 3 * (m - 1) + 9 * (n - 1));
              G(e, 3, i, ju) = thess(e, pp + 9 * (p - 1));
              for (int sh = 1; sh <= 2; ++sh) G(e, 4 + sh, i, ju) = z * shess(e, sh + 2 * (p - 1) + 18 * (pp - 1));
              double uw[7];
              for (int c = 1; c <= 3; ++c)
                uw[kRow[c - 1]] = ax == bx ? z * kernel(e, c + 3 * (n - 1) + 9 * (m - 1)) : 0.0;
              uw[3] = nderiv(e, bx + 3 * (p - 1)) / 3.0;
              for (int sh = 1; sh <= 2; ++sh)
                uw[4 + sh] = (ax == bx ? skernel(e, sh + 2 * (n - 1) + 6 * (m - 1)) : 0.0) +
                             z * nderiv(e, bx + 3 * (p - 1)) * grad(e, sh + 2 * (m - 1));
              for (int r = 1; r <= 6; ++r) G(e, r, i, jw) = G(e, r, jw, i) = uw[r];
            }
          }
      }
    // K(i, j) += VW (B(., i) . D B(., j) + S . G(., i, j)) for i <= j (every i when whole),
    // D B a chunk at a time.
    for (int32_t e0 = 0; e0 < nel; e0 += kChunk) {
      const int32_t ne = std::min<int32_t>(kChunk, nel - e0);
      double db[6][22][kChunk];
      for (int j = 1; j <= 21; ++j)
        for (int r = 1; r <= 6; ++r)
          for (int32_t c = 0; c < ne; ++c) {
            const int32_t e = e0 + c;
            double v = 0.0;
            for (int q = 1; q <= 6; ++q) v += d(e, r + 6 * (q - 1) + 36 * l) * b(e, q + 6 * (j - 1));
            db[r - 1][j][c] = v;
          }
      for (int j = 1; j <= 21; ++j)
        for (int i = 1; i <= (whole ? 21 : j); ++i)
          for (int32_t c = 0; c < ne; ++c) {
            const int32_t e = e0 + c;
            double material = 0.0, stress = 0.0;
            for (int r = 1; r <= 6; ++r) {
              material += b(e, r + 6 * (i - 1)) * db[r - 1][j][c];
              stress += s(e, r + 6 * l) * G(e, r, i, j);
            }
            k(e, i + 21 * (j - 1)) += VW[e] * (material + stress);
          }
    }
  }
  if (whole) return faceMatrixWhole(thick, K, nblk, nel);
  for (int j = 1; j <= 21; ++j)
    for (int i = 1; i < j; ++i)
      for (int32_t e = 0; e < nel; ++e) k(e, j + 21 * (i - 1)) = k(e, i + 21 * (j - 1));
  faceMatrix(thick, K, nblk, nel);
}

}  // namespace kovran::shell3
