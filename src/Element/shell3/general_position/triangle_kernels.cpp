#include "Element/shell3/general_position/triangle_kernels.h"

#include "Element/shell3/general_position/block_columns.h"

#include <cmath>

namespace kovran::shell3 {

namespace {

constexpr int kNext[4] = {0, 2, 3, 1};  // L(k)
constexpr int kPrev[4] = {0, 3, 1, 2};  // P(k)

constexpr int n399(int comp, int a, int b) { return comp + 3 * (a - 1) + 27 * (b - 1); }

// eps(comp, i, j): the permutation symbol.
constexpr int permutation(int c, int i, int j) {
  if (c == i || i == j || c == j) return 0;
  return ((i - c + 3) % 3 == 1) ? 1 : -1;
}
// sigma(p, q): 1 for (1, 2), (2, 3), (3, 1), -1 for the reverse, 0 on the diagonal.
constexpr int cyclic(int p, int q) {
  if (p == q) return 0;
  return ((q - p + 3) % 3 == 1) ? 1 : -1;
}

}  // namespace

int32_t LOKAL3(const double* X, double* G, double* A, const double dir[3], double* EA, double* EB, int32_t nblk,
               int32_t nel) {
  const ConstBlock x{X, nblk};
  const Block g{G, nblk}, ea{EA, nblk}, eb{EB, nblk};
  for (int c = 1; c <= 3; ++c)
    for (int32_t e = 0; e < nel; ++e) {
      ea(e, c) = x(e, col33(c, 2)) - x(e, col33(c, 1));
      eb(e, c) = x(e, col33(c, 3)) - x(e, col33(c, 1));
    }
  const double f = 1e-6 * (dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  for (int32_t e = 0; e < nel; ++e) {
    const double a[3] = {ea(e, 1), ea(e, 2), ea(e, 3)}, b[3] = {eb(e, 1), eb(e, 2), eb(e, 3)};
    const double u = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], v = b[0] * b[0] + b[1] * b[1] + b[2] * b[2],
                 w = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double B = u * v - w * w;
    A[e] = 0.5 * std::sqrt(B);
    const double D = dir[0] * a[0] + dir[1] * a[1] + dir[2] * a[2], E = dir[0] * b[0] + dir[1] * b[1] + dir[2] * b[2];
    if (f * A[e] > D * D + E * E) return e + 1;
    double a1[3], a2[3], p[3];
    for (int c = 0; c < 3; ++c) {
      a1[c] = (v / B) * a[c] - (w / B) * b[c];
      a2[c] = (u / B) * b[c] - (w / B) * a[c];
      p[c] = D * a1[c] + E * a2[c];
    }
    const double M = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    double e1[3], e2[3];
    for (int c = 0; c < 3; ++c) {
      e1[c] = p[c] / M;
      e2[c] = (D * b[c] - E * a[c]) / (2.0 * A[e] * M);
    }
    g(e, col23(1, 2)) = a1[0] * e1[0] + a1[1] * e1[1] + a1[2] * e1[2];
    g(e, col23(2, 2)) = a1[0] * e2[0] + a1[1] * e2[1] + a1[2] * e2[2];
    g(e, col23(1, 3)) = a2[0] * e1[0] + a2[1] * e1[1] + a2[2] * e1[2];
    g(e, col23(2, 3)) = a2[0] * e2[0] + a2[1] * e2[1] + a2[2] * e2[2];
    for (int al = 1; al <= 2; ++al) g(e, col23(al, 1)) = -g(e, col23(al, 3)) - g(e, col23(al, 2));
  }
  return 0;
}

void KERN31(const double* G, double* K, double* S, const double* A, const double* T, double* Q, double* L2,
            int32_t nblk, int32_t nel) {
  const ConstBlock g{G, nblk};
  const Block k{K, nblk}, s{S, nblk}, q{Q, nblk}, l2{L2, nblk};
  for (int n = 1; n <= 3; ++n)
    for (int32_t e = 0; e < nel; ++e) {
      const double y = 2.0 * A[e] * g(e, col23(2, n)), x = 2.0 * A[e] * g(e, col23(1, n));
      const double l = y * y + x * x;
      l2(e, n) = l;
      q(e, col23(1, n)) = y / l;
      q(e, col23(2, n)) = -x / l;
    }
  for (int j = 1; j <= 3; ++j) {
    const int L = kNext[j], P = kPrev[j];
    for (int32_t e = 0; e < nel; ++e) {
      const double c = T[e] * T[e] * 0.125, C = (c / A[e] + 1.0) * c;
      for (int al = 1; al <= 2; ++al) {
        const double h = 3.0 * (g(e, col23(al, j)) - g(e, col23(al, L))) / l2(e, P);
        const double i = 3.0 * (g(e, col23(al, j)) - g(e, col23(al, P))) / l2(e, L);
        s(e, col233(al, j, j)) = (h + i) * C;
        s(e, col233(al, L, j)) = -h * C;
        s(e, col233(al, P, j)) = -i * C;
      }
      for (int cc = 1; cc <= 2; ++cc) {
        const double gj = g(e, col23(cc, j)), gl = g(e, col23(cc, L)), gp = g(e, col23(cc, P));
        const double qp = q(e, col23(cc, P)), ql = q(e, col23(cc, L));
        k(e, col333(cc, j, j)) = gj * gj - gp * qp + gl * ql;
        k(e, col333(cc, L, j)) = gp * qp + gj * gl;
        k(e, col333(cc, P, j)) = gj * gp - gl * ql;
      }
      const double fP = q(e, col23(2, P)) * g(e, col23(1, P)) + q(e, col23(1, P)) * g(e, col23(2, P));
      const double fL = q(e, col23(2, L)) * g(e, col23(1, L)) + q(e, col23(1, L)) * g(e, col23(2, L));
      const double g1j = g(e, col23(1, j)), g2j = g(e, col23(2, j));
      k(e, col333(3, j, j)) = 2.0 * g1j * g2j - fP + fL;
      k(e, col333(3, L, j)) = fP + g(e, col23(2, L)) * g1j + g(e, col23(1, L)) * g2j;
      k(e, col333(3, P, j)) = g1j * g(e, col23(2, P)) - fL + g2j * g(e, col23(1, P));
    }
  }
}

void KRUEM3(const double* x, const double* K, double* kappa, const double* d, const double* S, double* gamma,
            int32_t nblk, int32_t nel) {
  const ConstBlock X{x, nblk}, Kb{K, nblk}, D{d, nblk}, Sb{S, nblk};
  const Block kp{kappa, nblk}, gm{gamma, nblk};
  for (int32_t e = 0; e < nel; ++e) {
    for (int c = 1; c <= 3; ++c) kp(e, c) = 0.0;
    for (int c = 1; c <= 2; ++c) gm(e, c) = 0.0;
  }
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 3; ++k)
      for (int32_t e = 0; e < nel; ++e) {
        const double p = X(e, col33(1, k)) * D(e, col33(1, j)) + X(e, col33(2, k)) * D(e, col33(2, j)) +
                         X(e, col33(3, k)) * D(e, col33(3, j));
        for (int c = 1; c <= 3; ++c) kp(e, c) += Kb(e, col333(c, k, j)) * p;
        for (int c = 1; c <= 2; ++c) gm(e, c) += Sb(e, col233(c, k, j)) * p;
      }
}

void BIEG31(const double* x, const double* K, double* BX, double* SX, const double* d, const double* S, double* BD,
            double* SD, int32_t nblk, int32_t nel) {
  const int64_t ld = nblk;
  auto col = [ld](auto* p, int c) { return p + ld * (c - 1); };
  // Three-term sums over m in SIMD lanes of elements.
  auto sums = [&](const double* ker, int c, int n, int comp, int (*at)(int, int, int), double* byX, double* byD) {
    const double *kx1 = col(ker, at(c, n, 1)), *kx2 = col(ker, at(c, n, 2)), *kx3 = col(ker, at(c, n, 3)),
                 *kd1 = col(ker, at(c, 1, n)), *kd2 = col(ker, at(c, 2, n)), *kd3 = col(ker, at(c, 3, n)),
                 *d1 = col(d, col33(comp, 1)), *d2 = col(d, col33(comp, 2)), *d3 = col(d, col33(comp, 3)),
                 *x1 = col(x, col33(comp, 1)), *x2 = col(x, col33(comp, 2)), *x3 = col(x, col33(comp, 3));
#pragma omp simd
    for (int32_t e = 0; e < nel; ++e) {
      double sx = 0.0, sd = 0.0;
      sx += kx1[e] * d1[e];
      sd += kd1[e] * x1[e];
      sx += kx2[e] * d2[e];
      sd += kd2[e] * x2[e];
      sx += kx3[e] * d3[e];
      sd += kd3[e] * x3[e];
      byX[e] = sx;
      byD[e] = sd;
    }
  };
  for (int n = 1; n <= 3; ++n)
    for (int comp = 1; comp <= 3; ++comp) {
      for (int c = 1; c <= 3; ++c)
        sums(K, c, n, comp, [](int i, int j, int l) { return col333(i, j, l); }, col(BX, col333(c, comp, n)),
             col(BD, col333(c, comp, n)));
      for (int c = 1; c <= 2; ++c)
        sums(S, c, n, comp, [](int i, int j, int l) { return col233(i, j, l); }, col(SX, col233(c, comp, n)),
             col(SD, col233(c, comp, n)));
    }
}

void NORM31(const double* x, double* n, bool deriv, double* DW, double* RW, double* RW2, double* W, int32_t nblk,
            int32_t nel) {
  const ConstBlock X{x, nblk};
  const Block nb{n, nblk}, dw{DW, nblk}, w{W, nblk};
  constexpr int kU[4] = {0, 2, 3, 1}, kV[4] = {0, 3, 1, 2};
  for (int i = 1; i <= 3; ++i) {
    const int U = kU[i], V = kV[i];
    for (int32_t e = 0; e < nel; ++e)
      w(e, i) = (X(e, col33(V, 3)) - X(e, col33(V, 1))) * X(e, col33(U, 2)) +
                (X(e, col33(U, 1)) - X(e, col33(U, 3))) * X(e, col33(V, 2)) +
                (X(e, col33(U, 3)) * X(e, col33(V, 1)) - X(e, col33(V, 3)) * X(e, col33(U, 1)));
  }
  if (deriv)
    for (int i = 1; i <= 3; ++i) {
      const int U = kU[i], V = kV[i];
      for (int32_t e = 0; e < nel; ++e) {
        for (int k = 1; k <= 3; ++k) dw(e, col39(i, col33(i, k))) = 0.0;
        dw(e, col39(i, col33(U, 1))) = X(e, col33(V, 2)) - X(e, col33(V, 3));
        dw(e, col39(i, col33(U, 2))) = X(e, col33(V, 3)) - X(e, col33(V, 1));
        dw(e, col39(i, col33(U, 3))) = X(e, col33(V, 1)) - X(e, col33(V, 2));
        dw(e, col39(i, col33(V, 1))) = X(e, col33(U, 3)) - X(e, col33(U, 2));
        dw(e, col39(i, col33(V, 2))) = X(e, col33(U, 1)) - X(e, col33(U, 3));
        dw(e, col39(i, col33(V, 3))) = X(e, col33(U, 2)) - X(e, col33(U, 1));
      }
    }
  for (int32_t e = 0; e < nel; ++e) {
    const double q = w(e, 1) * w(e, 1) + w(e, 2) * w(e, 2) + w(e, 3) * w(e, 3);
    RW2[e] = 1.0 / q;
    RW[e] = 1.0 / std::sqrt(q);
    for (int c = 1; c <= 3; ++c) nb(e, c) = w(e, c) * RW[e];
  }
}

void EN1ZR1(const double* n, double* DN, double* D2N, const double* DW, const double* RW, const double* RW2,
            double* SW, int32_t nblk, int32_t nel) {
  const int64_t ld = nblk;
  auto col = [ld](auto* p, int c) { return p + ld * (c - 1); };
  const double *n1 = col(n, 1), *n2 = col(n, 2), *n3 = col(n, 3);
  // Element loops in SIMD lanes: the inputs are not written here.
  for (int a = 1; a <= 9; ++a) {
    const double *w1 = col(DW, col39(1, a)), *w2 = col(DW, col39(2, a)), *w3 = col(DW, col39(3, a));
    double *sw = col(SW, a), *d1 = col(DN, col39(1, a)), *d2 = col(DN, col39(2, a)), *d3 = col(DN, col39(3, a));
#pragma omp simd
    for (int32_t e = 0; e < nel; ++e) {
      const double s = n1[e] * w1[e] + n2[e] * w2[e] + n3[e] * w3[e];
      sw[e] = s;
      d1[e] = RW[e] * (w1[e] - s * n1[e]);
      d2[e] = RW[e] * (w2[e] - s * n2[e]);
      d3[e] = RW[e] * (w3[e] - s * n3[e]);
    }
  }
  for (int b = 1; b <= 9; ++b) {
    const int j = (b - 1) % 3 + 1, qn = (b - 1) / 3 + 1;
    const double *wb1 = col(DW, col39(1, b)), *wb2 = col(DW, col39(2, b)), *wb3 = col(DW, col39(3, b)),
                 *sbc = col(SW, b);
    for (int a = 1; a <= 9; ++a) {
      const int i = (a - 1) % 3 + 1, pn = (a - 1) / 3 + 1;
      const int sg = cyclic(pn, qn);
      // W_ab(comp) = eps(comp, i, j) sigma(p, q): a constant vector for the pair.
      const double w0 = double(permutation(1, i, j) * sg), w1 = double(permutation(2, i, j) * sg),
                   w2 = double(permutation(3, i, j) * sg);
      const double *wa1 = col(DW, col39(1, a)), *wa2 = col(DW, col39(2, a)), *wa3 = col(DW, col39(3, a)),
                   *sac = col(SW, a);
      double *h1 = col(D2N, n399(1, a, b)), *h2 = col(D2N, n399(2, a, b)), *h3 = col(D2N, n399(3, a, b));
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        const double N1 = n1[e], N2 = n2[e], N3 = n3[e];
        const double nw = N1 * w0 + N2 * w1 + N3 * w2;
        const double wawb = wa1[e] * wb1[e] + wa2[e] * wb2[e] + wa3[e] * wb3[e];
        const double sa = sac[e], sb = sbc[e], rw = RW[e], rw2 = RW2[e];
        h1[e] = rw * (w0 - nw * N1) - rw2 * (sb * wa1[e] + sa * wb1[e] + (wawb - 3.0 * sa * sb) * N1);
        h2[e] = rw * (w1 - nw * N2) - rw2 * (sb * wa2[e] + sa * wb2[e] + (wawb - 3.0 * sa * sb) * N2);
        h3[e] = rw * (w2 - nw * N3) - rw2 * (sb * wa3[e] + sa * wb3[e] + (wawb - 3.0 * sa * sb) * N3);
      }
    }
  }
}

void ZENTR3(const double* G, double* GC, double* C, int32_t nblk, int32_t nel) {
  const ConstBlock g{G, nblk};
  const Block gc{GC, nblk}, c{C, nblk};
  for (int col = 1; col <= 6; ++col)
    for (int32_t e = 0; e < nel; ++e) c(e, col) = g(e, col);
  for (int k = 1; k <= 3; ++k) {
    const int k1 = k == 1 ? 2 : 1, k2 = k == 3 ? 2 : 3;
    for (int al = 1; al <= 2; ++al)
      for (int32_t e = 0; e < nel; ++e)
        gc(e, col23(al, k)) = (2.0 * c(e, col23(al, k)) - c(e, col23(al, k1)) - c(e, col23(al, k2))) * (1.0 / 3.0);
  }
}

}  // namespace kovran::shell3
