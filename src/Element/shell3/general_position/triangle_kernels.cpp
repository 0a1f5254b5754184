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
  const ConstBlock X{x, nblk}, Kb{K, nblk}, D{d, nblk}, Sb{S, nblk};
  const Block bx{BX, nblk}, sx{SX, nblk}, bd{BD, nblk}, sd{SD, nblk};
  for (int n = 1; n <= 3; ++n)
    for (int comp = 1; comp <= 3; ++comp)
      for (int32_t e = 0; e < nel; ++e) {
        for (int c = 1; c <= 3; ++c) {
          double byX = 0.0, byD = 0.0;
          for (int m = 1; m <= 3; ++m) {
            byX += Kb(e, col333(c, n, m)) * D(e, col33(comp, m));
            byD += Kb(e, col333(c, m, n)) * X(e, col33(comp, m));
          }
          bx(e, col333(c, comp, n)) = byX;
          bd(e, col333(c, comp, n)) = byD;
        }
        for (int c = 1; c <= 2; ++c) {
          double byX = 0.0, byD = 0.0;
          for (int m = 1; m <= 3; ++m) {
            byX += Sb(e, col233(c, n, m)) * D(e, col33(comp, m));
            byD += Sb(e, col233(c, m, n)) * X(e, col33(comp, m));
          }
          sx(e, col233(c, comp, n)) = byX;
          sd(e, col233(c, comp, n)) = byD;
        }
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
  const ConstBlock N{n, nblk}, dw{DW, nblk};
  const Block dn{DN, nblk}, d2n{D2N, nblk}, sw{SW, nblk};
  for (int a = 1; a <= 9; ++a)
    for (int32_t e = 0; e < nel; ++e) {
      sw(e, a) = N(e, 1) * dw(e, col39(1, a)) + N(e, 2) * dw(e, col39(2, a)) + N(e, 3) * dw(e, col39(3, a));
      for (int c = 1; c <= 3; ++c) dn(e, col39(c, a)) = RW[e] * (dw(e, col39(c, a)) - sw(e, a) * N(e, c));
    }
  for (int b = 1; b <= 9; ++b) {
    const int j = (b - 1) % 3 + 1, qn = (b - 1) / 3 + 1;
    for (int a = 1; a <= 9; ++a) {
      const int i = (a - 1) % 3 + 1, pn = (a - 1) / 3 + 1;
      const int sg = cyclic(pn, qn);
      // W_ab(comp) = eps(comp, i, j) sigma(p, q): a constant vector for the pair.
      double wab[3];
      for (int c = 1; c <= 3; ++c) wab[c - 1] = double(permutation(c, i, j) * sg);
      for (int32_t e = 0; e < nel; ++e) {
        const double nw = N(e, 1) * wab[0] + N(e, 2) * wab[1] + N(e, 3) * wab[2];
        const double wawb = dw(e, col39(1, a)) * dw(e, col39(1, b)) + dw(e, col39(2, a)) * dw(e, col39(2, b)) +
                            dw(e, col39(3, a)) * dw(e, col39(3, b));
        const double sa = sw(e, a), sb = sw(e, b);
        for (int c = 1; c <= 3; ++c)
          d2n(e, n399(c, a, b)) =
              RW[e] * (wab[c - 1] - nw * N(e, c)) -
              RW2[e] * (sb * dw(e, col39(c, a)) + sa * dw(e, col39(c, b)) + (wawb - 3.0 * sa * sb) * N(e, c));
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
