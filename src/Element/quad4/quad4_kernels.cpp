// Block kernels of the four-node quadrilaterals.
#include "Element/quad4/quad4_kernels.h"

#include "Element/common/matrix_storage.h"
#include "Element/common/weighted_sum.h"
#include "Element/plasticity/isotropic_tangent.h"
#include "Element/plasticity/isotropic_update.h"
#include "Element/quad4/quad4_point.h"

namespace kovran::quad4 {

namespace {

// Columns of the 3 x 3 x 3 x 3 tensor: (i, j, k, l) at i + 3(j-1) + 9(k-1) + 27(l-1).
constexpr int t4(int i, int j, int k, int l) { return i + 3 * (j - 1) + 9 * (k - 1) + 27 * (l - 1) - 1; }
// The component of an index pair (0: none).
constexpr int kPair[3][3] = {{1, 4, 0}, {4, 2, 0}, {0, 0, 3}};

// The law's six strain components from C - I (11, 22, 33, 12) into columns COL to COL + 5.
void widenStrain(const BlockView<double>& w, int32_t nel, const BlockView<const double>& rcg, int32_t col) {
  for (int32_t e = 1; e <= nel; ++e) {
    for (int k = 1; k <= 4; ++k) w(e, col + k - 1) = rcg(e, k);
    w(e, col + 4) = w(e, col + 5) = 0.0;
  }
}

// A 16-slot record of the law from the 10 history values: slots 1-6 cleared, 7-16 H.
void widenRecord(const BlockView<double>& w, int32_t nel, const BlockView<const double>& h, int32_t col) {
  for (int32_t e = 1; e <= nel; ++e) {
    for (int k = 1; k <= 6; ++k) w(e, col + k - 1) = 0.0;
    for (int k = 1; k <= 10; ++k) w(e, col + 5 + k) = h(e, k);
  }
}

}  // namespace

void QSHAPE(int32_t NV, int32_t NEL, int32_t& IP, const double* X, const double* TH, double* table,
            const ShapeArrays& g, const QuadMode& m, double twoPi) {
  const bool centre = m.fulred || (m.selred && IP == 5);
  if (centre) {
    for (int a = 0; a < 4; ++a) table[a] = 0.25;
    IP = 1;
  } else {
    for (int p = 1; p <= 4; ++p) {
      const PointRule q = pointRule(p, false);
      for (int a = 0; a < 4; ++a) table[4 * (p - 1) + a] = q.N[a];
    }
  }
  const PointRule rule = pointRule(IP, centre);
  const auto x = block(X, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    double xa[4], ya[4];
    for (int a = 1; a <= 4; ++a) xa[a - 1] = x(e, nodal(a, 1)), ya[a - 1] = x(e, nodal(a, 2));
    PointGeometry<double> p;
    const double t = m.plane ? TH[e - 1] : 0.0;
    shapePoint(xa, ya, t, rule, m, twoPi, p);
    const int64_t i = e - 1, n = NV;
    g.detJ()[i] = p.detJ;
    if (m.axisym || m.plane) g.w()[i] = p.w;
    if (m.axisym) g.r()[i] = p.r;
    for (int a = 0; a < 4; ++a) {
      g.dNdx()[i + n * a] = p.dNdx[a];
      g.dNdy()[i + n * a] = p.dNdy[a];
      g.NR()[i + n * a] = p.NR[a];
    }
    for (int k = 0; k < 6; ++k) g.jac()[i + n * k] = p.jac[k];
    g.xxi()[i] = p.xxi, g.xeta()[i] = p.xeta, g.yxi()[i] = p.yxi, g.yeta()[i] = p.yeta;
  }
}

void QBMAT(int32_t NV, int32_t NEL, const double* dNdx, const double* dNdy, const double* NR, double* B) {
  const auto dx = block(dNdx, NV);
  const auto dy = block(dNdy, NV);
  const auto nr = block(NR, NV);
  const auto b = block(B, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    double x[4], y[4], h[4], r[32];
    for (int a = 1; a <= 4; ++a) x[a - 1] = dx(e, a), y[a - 1] = dy(e, a), h[a - 1] = nr(e, a);
    bRows(x, y, h, r);
    for (int j = 1; j <= 32; ++j) b(e, j) = r[j - 1];
  }
}

void QBMEAN(const double* TH, int32_t NEL, const double* X, int32_t NV, double* BBAR, double* dNdx, double* dNdy,
            double* NR, double* work, const QuadMode& m, double twoPi) {
  const int64_t n = NV;
  double table[16];
  if (m.selred) {
    int32_t ip = 5;
    const auto w = block(work, NV);
    const ShapeArrays g{w.col(1), n};
    QSHAPE(NV, NEL, ip, X, TH, table, g, m, twoPi);
    for (int k = 0; k < 4; ++k)
      for (int32_t e = 0; e < NEL; ++e) {
        dNdx[e + n * k] = g.dNdx()[e + n * k];
        dNdy[e + n * k] = g.dNdy()[e + n * k];
        NR[e + n * k] = g.NR()[e + n * k];
      }
    QBMAT(NV, NEL, dNdx, dNdy, NR, BBAR);
    return;
  }
  if (!m.mdilat) return;
  // Work: the point's shape arrays (25), its B (32), the four weight sums.
  const auto w = block(work, NV);
  const ShapeArrays g{w.col(1), n};
  double* B = w.col(26);
  double* sums = w.col(58);
  for (int32_t p = 1; p <= 4; ++p) {
    int32_t ip = p;
    QSHAPE(NV, NEL, ip, X, TH, table, g, m, twoPi);
    QBMAT(NV, NEL, g.dNdx(), g.dNdy(), g.NR(), B);
    VWTSUM(NV, NEL, p, 4, 4, g.w(), sums, g.dNdx(), dNdx);
    VWTSUM(NV, NEL, p, 4, 4, g.w(), sums + n, g.dNdy(), dNdy);
    VWTSUM(NV, NEL, p, 4, 4, g.w(), sums + 2 * n, g.NR(), NR);
    VWTSUM(NV, NEL, p, 4, 32, g.w(), sums + 3 * n, B, BBAR);
  }
}

void QDEFGR(int32_t NV, int32_t NEL, int32_t IP, const double* X, const double* table, const double* dNdx,
            const double* dNdy, const double* NR, double* r, double* F, double* J, const QuadMode& m) {
  const auto x = block(X, NV);
  const auto dx = block(dNdx, NV);
  const auto dy = block(dNdy, NV);
  const auto nr = block(NR, NV);
  const auto f = block(F, NV);
  const double* N = table + 4 * (IP - 1);
  for (int32_t e = 1; e <= NEL; ++e) {
    double xa[4], ya[4], gx[4], gy[4], h[4], Fe[9], re = 0.0, Je;
    for (int a = 1; a <= 4; ++a) {
      xa[a - 1] = x(e, nodal(a, 1)), ya[a - 1] = x(e, nodal(a, 2));
      gx[a - 1] = dx(e, a), gy[a - 1] = dy(e, a), h[a - 1] = nr(e, a);
    }
    defGradient(xa, ya, N, gx, gy, h, m, re, Fe, Je);
    for (int k = 1; k <= 9; ++k) f(e, k) = Fe[k - 1];
    J[e - 1] = Je;
    if (m.axisym) r[e - 1] = re;
  }
}

void QBNONL(int32_t NV, int32_t NEL, int32_t IP, const double* U, const double* table, const double* R,
            const double* dNdx, const double* dNdy, double* dudx, double* dudy, double* dvdx, double* dvdy,
            double* h, double* BNL, const QuadMode& m) {
  const auto u = block(U, NV);
  const auto dx = block(dNdx, NV);
  const auto dy = block(dNdy, NV);
  const auto bnl = block(BNL, NV);
  const double* N = table + 4 * (IP - 1);
  for (int32_t e = 1; e <= NEL; ++e) {
    double ux = 0, uy = 0, vx = 0, vy = 0;
    for (int a = 1; a <= 4; ++a) {
      ux += dx(e, a) * u(e, nodal(a, 1));
      uy += dy(e, a) * u(e, nodal(a, 1));
      vx += dx(e, a) * u(e, nodal(a, 2));
      vy += dy(e, a) * u(e, nodal(a, 2));
    }
    dudx[e - 1] = ux, dudy[e - 1] = uy, dvdx[e - 1] = vx, dvdy[e - 1] = vy;
    double hr = 0.0;
    if (m.axisym) {
      double s = 0.0;
      for (int a = 1; a <= 4; ++a) s += N[a - 1] * u(e, nodal(a, 1));
      hr = s / R[e - 1];
      h[e - 1] = hr;
    }
    for (int a = 1; a <= 4; ++a) {
      const double nx = dx(e, a), ny = dy(e, a);
      bnl(e, bmat(1, udof(a))) = nx * ux;
      bnl(e, bmat(1, vdof(a))) = nx * vx;
      bnl(e, bmat(2, udof(a))) = ny * uy;
      bnl(e, bmat(2, vdof(a))) = ny * vy;
      bnl(e, bmat(3, udof(a))) = m.axisym ? N[a - 1] * hr / R[e - 1] : 0.0;
      bnl(e, bmat(3, vdof(a))) = 0.0;
      bnl(e, bmat(4, udof(a))) = nx * uy + ny * ux;
      bnl(e, bmat(4, vdof(a))) = ny * vx + nx * vy;
    }
  }
}

void QGREEN(int32_t NV, int32_t NEL, int32_t IP, const double* DU, const double* U, const double* table,
            const double* r, const double* dNdx, const double* dNdy, double* h, double* dh, double* G, double* D,
            double* DE, const QuadMode& m) {
  const auto du = block(DU, NV);
  const auto u = block(U, NV);
  const auto dx = block(dNdx, NV);
  const auto dy = block(dNdy, NV);
  const auto g = block(G, NV);
  const auto d = block(D, NV);
  const auto de = block(DE, NV);
  const double* N = table + 4 * (IP - 1);
  for (int32_t e = 1; e <= NEL; ++e) {
    double G11 = 0, G12 = 0, G21 = 0, G22 = 0, D11 = 0, D12 = 0, D21 = 0, D22 = 0;
    for (int a = 1; a <= 4; ++a) {
      const double nx = dx(e, a), ny = dy(e, a);
      const double ua = u(e, nodal(a, 1)), va = u(e, nodal(a, 2));
      const double dua = du(e, nodal(a, 1)), dva = du(e, nodal(a, 2));
      G11 += ua * nx, G12 += ua * ny, G21 += va * nx, G22 += va * ny;
      D11 += dua * nx, D12 += dua * ny, D21 += dva * nx, D22 += dva * ny;
    }
    g(e, 1) = G11, g(e, 2) = G12, g(e, 3) = G21, g(e, 4) = G22;
    d(e, 1) = D11, d(e, 2) = D12, d(e, 3) = D21, d(e, 4) = D22;
    const double a11 = G11 - D11 / 2, a12 = G12 - D12 / 2, a21 = G21 - D21 / 2, a22 = G22 - D22 / 2;
    de(e, 1) = D11 + D11 * a11 + D21 * a21;
    de(e, 2) = D22 + D12 * a12 + D22 * a22;
    de(e, 4) = D12 + D21 + D12 * a11 + D22 * a21 + D11 * a12 + D21 * a22;
    if (m.axisym) {
      double s = 0.0, ds = 0.0;
      for (int a = 1; a <= 4; ++a) s += N[a - 1] * u(e, nodal(a, 1)), ds += N[a - 1] * du(e, nodal(a, 1));
      const double hh = s / r[e - 1], dd = ds / r[e - 1];
      h[e - 1] = hh, dh[e - 1] = dd;
      de(e, 3) = dd + dd * (hh - dd / 2);
    } else {
      de(e, 3) = 0.0;
    }
  }
}

void IN2GRE(const double* DU, int32_t NV, int32_t NEL, const double* F, const double* B, double* eps, double* EG,
            double* E4) {
  const auto du = block(DU, NV);
  const auto f = block(F, NV);
  const auto b = block(B, NV);
  const auto ep = block(eps, NV);
  const auto eg = block(EG, NV);
  const auto e4 = block(E4, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    double d[8], Fe[9], Be[32], s[9], g[9], v[4];
    for (int a = 1; a <= 4; ++a) d[a - 1] = du(e, nodal(a, 1)), d[a + 3] = du(e, nodal(a, 2));
    for (int k = 1; k <= 9; ++k) Fe[k - 1] = f(e, k);
    for (int k = 1; k <= 32; ++k) Be[k - 1] = b(e, k);
    incrementalGreen(d, Fe, Be, s, g, v);
    for (int k = 1; k <= 9; ++k) ep(e, k) = s[k - 1], eg(e, k) = g[k - 1];
    for (int k = 1; k <= 4; ++k) e4(e, k) = v[k - 1];
  }
}

void QBBAR(int32_t NV, int32_t NEL, const double* BC, double* B, double* cv, double* cu, const QuadMode& m) {
  const auto bc = block(BC, NV);
  const auto b = block(B, NV);
  const auto v = block(cv, NV);
  const auto u = block(cu, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    double c[32], be[32], ce[4], de[4];
    for (int k = 1; k <= 32; ++k) c[k - 1] = bc(e, k), be[k - 1] = b(e, k);
    bbarCorrect(c, be, m, ce, de);
    for (int k = 1; k <= 32; ++k) b(e, k) = be[k - 1];
    for (int a = 1; a <= 4; ++a) v(e, a) = ce[a - 1], u(e, a) = de[a - 1];
  }
}

void PI2CAU(int32_t NV, int32_t NEL, const double* J, const double* F, const double* S, double* sigma) {
  const auto f = block(F, NV);
  const auto s = block(S, NV);
  const auto sg = block(sigma, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    double Fe[9], Se[4], out[4], st[9], p[9];
    for (int k = 1; k <= 9; ++k) Fe[k - 1] = f(e, k);
    for (int k = 1; k <= 4; ++k) Se[k - 1] = s(e, k);
    cauchy(J[e - 1], Fe, Se, out, st, p);
    for (int k = 1; k <= 4; ++k) sg(e, k) = out[k - 1];
  }
}

void UPDMAT(int32_t NV, int32_t NEL, const double* F, const double* J, double* D) {
  const auto f = block(F, NV);
  const auto d = block(D, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    double Fe[3][3], a[81] = {}, b[81];
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= 3; ++k) Fe[i - 1][k - 1] = f(e, tensor(i, k));
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        for (int k = 1; k <= 3; ++k)
          for (int l = 1; l <= 3; ++l)
            if (kPair[i - 1][j - 1] && kPair[k - 1][l - 1])
              a[t4(i, j, k, l)] = d(e, dmat(kPair[i - 1][j - 1], kPair[k - 1][l - 1]));
    // c(i, j, k, l) = F(i, I) F(j, J) F(k, K) F(l, L) C(I, J, K, L), one index per pass.
    for (int pass = 0; pass < 4; ++pass) {
      double* from = pass % 2 == 0 ? a : b;
      double* to = pass % 2 == 0 ? b : a;
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
          for (int k = 1; k <= 3; ++k)
            for (int l = 1; l <= 3; ++l) {
              int idx[4] = {i, j, k, l};
              double s = 0.0;
              const int q = idx[pass];
              for (int c = 1; c <= 3; ++c) {
                idx[pass] = c;
                s += Fe[q - 1][c - 1] * from[t4(idx[0], idx[1], idx[2], idx[3])];
              }
              to[t4(i, j, k, l)] = s;
            }
    }
    // After four passes the result is back in a.
    constexpr int kI[4] = {1, 2, 3, 1}, kJ[4] = {1, 2, 3, 2};
    for (int p = 0; p < 4; ++p)
      for (int q = 0; q < 4; ++q) d(e, dmat(p + 1, q + 1)) = a[t4(kI[p], kJ[p], kI[q], kJ[q])] / J[e - 1];
  }
}

void QISOTA(int32_t NV, int32_t NEL, int32_t IEL1, double E, double nu, int32_t IP, int32_t* IW, double* S,
            const double* RCG, const double* H, double* DH, double* work, Logical& fail) {
  const auto w = block(work, NV);
  const auto rcg = block(RCG, NV);
  const auto h = block(H, NV);
  const auto dh = block(DH, NV);
  const auto s = block(S, NV);
  // Work: stress 1-6, strain 7-12, start record 13-28, increments 29-44, the law's 45-120.
  widenStrain(w, NEL, rcg, 7);
  widenRecord(w, NEL, h, 13);
  int32_t ip = IP;
  Logical f = kFalse;
  ISOTA(NV, NEL, IEL1, E, nu, w.col(1), w.col(7), w.col(13), w.col(29), IW, &ip, w.col(45), w.col(61), w.col(62),
        w.col(78), w.col(94), w.col(100), w.col(106), w.col(107), f);
  fail = f;
  if (isTrue(f)) return;
  for (int32_t e = 1; e <= NEL; ++e) {
    for (int k = 1; k <= 4; ++k) s(e, k) = w(e, k);
    for (int k = 1; k <= 10; ++k) dh(e, k) = w(e, 34 + k);
  }
}

void QISOTM(int32_t NV, int32_t NEL, int32_t IEL1, int32_t IP, double E, double nu, double factor, int32_t* IW,
            double* D, const double* DH18, const double* RCG, const double* H, const double* DH, double* work,
            Logical& fail) {
  const auto w = block(work, NV);
  const auto rcg = block(RCG, NV);
  const auto h = block(H, NV);
  const auto dh = block(DH, NV);
  const auto d = block(D, NV);
  // Work: tangent 1-36, strain 37-42, record 43-58, increments 59-74, the law's 75-177.
  widenStrain(w, NEL, rcg, 37);
  widenRecord(w, NEL, h, 43);
  widenRecord(w, NEL, dh, 59);
  int32_t ip = IP;
  Logical f = kFalse;
  ISOTMA(NV, NEL, IEL1, E, nu, factor, w.col(1), w.col(37), w.col(43), w.col(59), DH18, IW, IW + NV, &ip, w.col(75),
         w.col(91), w.col(97), w.col(103), w.col(118), w.col(133), w.col(142), f);
  fail = f;
  if (isTrue(f)) return;
  for (int b = 1; b <= 4; ++b)
    for (int a = 1; a <= 4; ++a)
      for (int32_t e = 1; e <= NEL; ++e) d(e, dmat(a, b)) = w(e, a + 6 * (b - 1));
}

void KSIGMA(double* K, int32_t NV, int32_t NEL, double* S, const double* w, const double* dNdx, const double* dNdy,
            const double* NR) {
  const auto k = block(K, NV);
  const auto s = block(S, NV);
  const auto dx = block(dNdx, NV);
  const auto dy = block(dNdy, NV);
  const auto nr = block(NR, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    for (int c = 1; c <= 4; ++c) s(e, c) = s(e, c) * w[e - 1];
    const double s1 = s(e, 1), s2 = s(e, 2), s3 = s(e, 3), s4 = s(e, 4);
    for (int a = 1; a <= 4; ++a)
      for (int b = 1; b <= 4; ++b) {
        const double G = dx(e, a) * (s1 * dx(e, b) + s4 * dy(e, b)) + dy(e, a) * (s4 * dx(e, b) + s2 * dy(e, b));
        k(e, point8(udof(a), udof(b))) += G + nr(e, a) * nr(e, b) * s3;
        k(e, point8(vdof(a), vdof(b))) += G;
      }
  }
}

void QKMAT(double* K, int32_t NV, int32_t NEL, double* D, const double* B, const double* w) {
  const auto k = block(K, NV);
  const auto d = block(D, NV);
  const auto b = block(B, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    for (int c = 1; c <= 16; ++c) d(e, c) = d(e, c) * w[e - 1];
    for (int j = 1; j <= 8; ++j) {
      // t = D B(:, j); K(l, j) += B(:, l) . t (the derivative of B^T S over dof j).
      double t[4];
      for (int a = 1; a <= 4; ++a) {
        double s = 0.0;
        for (int c = 1; c <= 4; ++c) s += d(e, dmat(a, c)) * b(e, bmat(c, j));
        t[a - 1] = s;
      }
      for (int l = 1; l <= 8; ++l) {
        double s = 0.0;
        for (int a = 1; a <= 4; ++a) s += b(e, bmat(a, l)) * t[a - 1];
        k(e, point8(l, j)) += s;
      }
    }
  }
}

void QKPACK(double* K, int32_t NV, int32_t NEL, bool packed, int32_t LD, int32_t LENELM) {
  const auto k = block(K, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    double m[12][12] = {};
    for (int q = 1; q <= 8; ++q)
      for (int r = 1; r <= 8; ++r) m[solverOf(r) - 1][solverOf(q) - 1] = k(e, point8(r, q));
    for (int a = 1; a <= 4; ++a) m[3 * a - 1][3 * a - 1] = 1.0;
    if (packed) {
      for (int j = 1; j <= 12; ++j)
        for (int i = 1; i <= j; ++i) k(e, quad4::packed(i, j)) = m[i - 1][j - 1];
    } else {
      for (int c = 1; c <= LENELM; ++c) k(e, c) = 0.0;
      for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 12; ++r) k(e, (c - 1) * LD + r) = m[r - 1][c - 1];
    }
  }
  if (!packed) toRowStorage(K, NV, 12, LD, NEL);
}

void QRHSMK(double* R, int32_t NV, int32_t NEL, double* S, const double* w, const double* B) {
  const auto r = block(R, NV);
  const auto s = block(S, NV);
  const auto b = block(B, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    for (int c = 1; c <= 4; ++c) s(e, c) = s(e, c) * w[e - 1];
    for (int j = 1; j <= 8; ++j) {
      double v = 0.0;
      for (int c = 1; c <= 4; ++c) v += b(e, bmat(c, j)) * s(e, c);
      r(e, j) += v;
    }
  }
}

}  // namespace kovran::quad4
