// The layer steps of the Kirchhoff shell ITSHL5.
#include "Element/layered/kirchhoff_steps.h"

#include <algorithm>
#include <cmath>

#include "Element/layered/layered_vectors.h"

namespace kovran::layered {

namespace {

// The frame and the two sides of element E.
struct Sides {
  double d12[3], d13[3];
  Sides(const WorkView& w, int32_t e) {
    for (int i = 0; i < 3; ++i) {
      const double p1 = w(e, midPos(i + 1, 1));
      d12[i] = w(e, midPos(i + 1, 2)) - p1;
      d13[i] = w(e, midPos(i + 1, 3)) - p1;
    }
  }
};

void frameOf(const WorkView& w, int32_t e, double e1[3], double e2[3], double e3[3]) {
  for (int i = 0; i < 3; ++i) e1[i] = w(e, frame(1, i + 1)), e2[i] = w(e, frame(2, i + 1)), e3[i] = w(e, frame(3, i + 1));
}

// The layer's in-plane gradient h11, h12, h21, h22 at layer L.
struct LayerGradient {
  double z, h11, h12, h21, h22;
  LayerGradient(const CrBlock& blk, int32_t e, int32_t L) {
    const WorkView& w = blk.W;
    z = 0.5 * blk.ZLayer[L - 1] * blk.Init(e).ThickM0();
    h11 = w(e, geo9A(1)) + z * w(e, geo9B(1));
    h12 = w(e, geo9A(2)) + z * w(e, geo9B(2));
    h21 = w(e, geo9A(4)) + z * w(e, geo9B(4));
    h22 = w(e, geo9A(5)) + z * w(e, geo9B(5));
  }
};

// The strain operator of (E11, E22, 2 E12) over the ten local unknowns, mapped by
// LayerOp6: Bh[k][c].
void strainOperator(const CrBlock& blk, int32_t e, const LayerGradient& g, double Bh[kKirchLocal][3]) {
  const WorkView& w = blk.W;
  const CrInit in = blk.Init(e);
  const double x2 = in.X2_Det(), x3 = in.X3_Det(), y3 = in.Y3_Det();
  const double F11 = 1.0 + g.h11, F12 = g.h12, F21 = g.h21, F22 = 1.0 + g.h22;
  double B[kKirchLocal][3];
  B[0][0] = y3 * F11, B[0][1] = -x3 * F12, B[0][2] = y3 * F12 - x3 * F11;
  B[1][0] = y3 * F21, B[1][1] = -x3 * F22, B[1][2] = y3 * F22 - x3 * F21;
  B[2][0] = 0.0, B[2][1] = x2 * F12, B[2][2] = x2 * F11;
  B[3][0] = 0.0, B[3][1] = x2 * F22, B[3][2] = x2 * F21;
  for (int j = 1; j <= 6; ++j) {
    const double g11 = g.z * w(e, kirchOp(1, j)), g12 = g.z * w(e, kirchOp(2, j)), g21 = g.z * w(e, kirchOp(3, j)),
                 g22 = g.z * w(e, kirchOp(4, j));
    double* b = B[3 + j];
    b[0] = F11 * g11 + F21 * g21;
    b[1] = F12 * g12 + F22 * g22;
    b[2] = F11 * g12 + F12 * g11 + F21 * g22 + F22 * g21;
  }
  for (int k = 0; k < kKirchLocal; ++k)
    for (int r = 0; r < 3; ++r) {
      double v = 0.0;
      for (int c = 0; c < 3; ++c) v += w(e, layerOp6(r + 1, c + 1)) * B[k][c];
      Bh[k][r] = v;
    }
}

void clearElement(const WorkView& w, int32_t e) {
  for (int k = 1; k <= 6; ++k) w(e, geo9A(k)) = 0.0, w(e, kirchVec(k)) = 0.0;
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 3; ++i) w(e, frame(k, i)) = k == i ? 1.0 : 0.0;
}

}  // namespace

int32_t ELGEO_2D(CrBlock& blk) {
  const WorkView& w = blk.W;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    const Sides s(w, e);
    const double l12 = std::sqrt(dot(s.d12, s.d12));
    double e1[3], e2[3], e3[3];
    for (int i = 0; i < 3; ++i) e1[i] = s.d12[i] / l12;
    cross(e1, s.d13, e3);
    const double l3 = std::sqrt(dot(e3, e3));
    if (!(l12 > 0.0) || !(l3 > 0.0) || !std::isfinite(l12) || !std::isfinite(l3)) return clearElement(w, e), e;
    for (double& v : e3) v /= l3;
    cross(e3, e1, e2);
    const double l2 = std::sqrt(dot(e2, e2));
    for (double& v : e2) v /= l2;
    const double x2 = in.X2_Det(), x3 = in.X3_Det(), y3 = in.Y3_Det();
    const double U2 = l12 - in.X2(), U3 = dot(e1, s.d13) - in.X3(), V3 = dot(e2, s.d13) - in.Y3();
    const double h11 = y3 * U2, h12 = x2 * U3 - x3 * U2, h22 = x2 * V3;
    const double den = 2.0 + h11 + h22;
    if (!(den > 0.0) || !std::isfinite(h12)) return clearElement(w, e), e;
    const double th = std::atan(-h12 / den), c = std::cos(th), sn = std::sin(th);
    double a1[3], a2[3];
    for (int i = 0; i < 3; ++i) {
      a1[i] = c * e1[i] + sn * e2[i];
      a2[i] = -sn * e1[i] + c * e2[i];
      w(e, frame(1, i + 1)) = a1[i], w(e, frame(2, i + 1)) = a2[i], w(e, frame(3, i + 1)) = e3[i];
    }
    for (int n = 1; n <= 3; ++n) {
      double d[3];
      for (int i = 0; i < 3; ++i) d[i] = w(e, director(i + 1, n));
      w(e, kirchVec(2 * n - 1)) = dot(a1, d) - in.R0(2 * n - 1);
      w(e, kirchVec(2 * n)) = dot(a2, d) - in.R0(2 * n);
    }
    const double u2 = dot(a1, s.d12) - in.X2(), v2 = dot(a2, s.d12), u3 = dot(a1, s.d13) - in.X3(),
                 v3 = dot(a2, s.d13) - in.Y3();
    w(e, geo9A(1)) = y3 * u2;
    w(e, geo9A(2)) = x2 * u3 - x3 * u2;
    w(e, geo9A(3)) = 0.0;
    w(e, geo9A(4)) = y3 * v2;
    w(e, geo9A(5)) = x2 * v3 - x3 * v2;
    w(e, geo9A(6)) = 0.0;
  }
  return 0;
}

int32_t STRN_2D(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    const LayerGradient g(blk, e, L);
    const double E11 = g.h11 + 0.5 * (g.h11 * g.h11 + g.h21 * g.h21);
    const double E22 = g.h22 + 0.5 * (g.h12 * g.h12 + g.h22 * g.h22);
    const double gam = g.h12 + g.h21 + g.h11 * g.h12 + g.h21 * g.h22;
    const double C11 = 1.0 + 2.0 * E11, C22 = 1.0 + 2.0 * E22, C12 = gam;
    const double m = 0.5 * (C11 + C22), d = 0.5 * (C11 - C22), r = std::sqrt(C12 * C12 + d * d);
    double c = 1.0, s = 0.0, a = m, b = m;
    if (r >= 1e-10) c = d / r, s = C12 / r, a = m + r, b = m - r;
    if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a)) {
      for (int i = 1; i <= 3; ++i) {
        w(e, layerEps(i)) = 0.0;
        for (int j = 1; j <= 3; ++j) w(e, layerOp6(i, j)) = 0.0;
      }
      return e;
    }
    const double la = std::log(a), lb = std::log(b), L1 = 0.5 * la, L2 = 0.5 * lb;
    const double e11 = 0.5 * (L1 + L2) + 0.5 * c * (L1 - L2), e22 = 0.5 * (L1 + L2) - 0.5 * c * (L1 - L2),
                 g12 = s * (L1 - L2);
    const double C = in.Cos2M(), S = in.Sin2M(), K = in.CosSinM();
    w(e, layerEps(1)) = C * e11 + S * e22 + K * g12;
    w(e, layerEps(2)) = S * e11 + C * e22 - K * g12;
    w(e, layerEps(3)) = (C - S) * g12 + 2.0 * K * (e22 - e11);
    // (ln a - ln b) / (a - b); close to equal stretches its limit by atanh, which tends to
    // 1/m, so M tends to I/a.
    double k;
    if (std::fabs(a - b) >= 1e-6) {
      k = (la - lb) / (a - b);
    } else {
      const double q = (a - b) / (a + b);
      k = q == 0.0 ? 1.0 / m : 2.0 * std::atanh(q) / ((a + b) * q);
    }
    const double i1 = 1.0 / a, i2 = 1.0 / b, p = 0.5 * (1.0 + c), q = 0.5 * (1.0 - c), h = 0.5 * s;
    double M[3][3];
    M[0][0] = p * p * i1 + q * q * i2 + 2.0 * k * h * h;
    M[1][1] = q * q * i1 + p * p * i2 + 2.0 * k * h * h;
    M[0][1] = M[1][0] = p * q * (i1 + i2) - 2.0 * k * h * h;
    M[0][2] = h * (p * i1 - q * i2) - k * h * c;
    M[1][2] = h * (q * i1 - p * i2) + k * h * c;
    M[2][0] = 2.0 * M[0][2];
    M[2][1] = 2.0 * M[1][2];
    M[2][2] = 2.0 * h * h * (i1 + i2) + k * c * c;
    const double Q[3][3] = {{C, S, K}, {S, C, -K}, {-2.0 * K, 2.0 * K, C - S}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) w(e, layerOp6(i + 1, j + 1)) = Q[i][0] * M[0][j] + Q[i][1] * M[1][j] + Q[i][2] * M[2][j];
  }
  return 0;
}

void FINT_2D(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  const WorkView& el = blk.Elem;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const LayerGradient g(blk, e, L);
    double Bh[kKirchLocal][3];
    strainOperator(blk, e, g, Bh);
    if (blk.Mode == 1) {
      const double s[3] = {w(e, layerSig(1)), w(e, layerSig(2)), w(e, layerSig(3))};
      for (int k = 0; k < kKirchLocal; ++k) el(e, intVec(k + 1)) += Bh[k][0] * s[0] + Bh[k][1] * s[1] + Bh[k][2] * s[2];
      continue;
    }
    double DB[kKirchLocal][3];
    for (int k = 0; k < kKirchLocal; ++k)
      for (int r = 0; r < 3; ++r)
        DB[k][r] = w(e, layerTan(r + 1, 1)) * Bh[k][0] + w(e, layerTan(r + 1, 2)) * Bh[k][1] +
                   w(e, layerTan(r + 1, 3)) * Bh[k][2];
    for (int j = 0; j < kKirchLocal; ++j)
      for (int i = 0; i <= j; ++i)
        el(e, intMat(i + 1, j + 1)) += Bh[i][0] * DB[j][0] + Bh[i][1] * DB[j][1] + Bh[i][2] * DB[j][2];
  }
}

void KMAT_2D(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  const WorkView& el = blk.Elem;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    double S[3];
    for (int c = 1; c <= 3; ++c)
      S[c - 1] = w(e, layerOp6(1, c)) * w(e, layerSig(1)) + w(e, layerOp6(2, c)) * w(e, layerSig(2)) +
                 w(e, layerOp6(3, c)) * w(e, layerSig(3));
    const double m = 0.5 * (S[0] + S[1]), d = 0.5 * (S[0] - S[1]), r = std::sqrt(S[2] * S[2] + d * d);
    double c = 1.0, s = 0.0, s1 = m, s2 = m;
    if (r >= 1e-10) c = d / r, s = S[2] / r, s1 = m + r, s2 = m - r;
    const double p1 = std::max(s1, 0.0), p2 = std::max(s2, 0.0);
    if (!(p1 > 0.0) && !(p2 > 0.0)) continue;
    const double mp = 0.5 * (p1 + p2), dp = 0.5 * (p1 - p2);
    const double P11 = mp + c * dp, P12 = s * dp, P22 = mp - c * dp;
    const CrInit in = blk.Init(e);
    const double x2 = in.X2_Det(), x3 = in.X3_Det(), y3 = in.Y3_Det();
    const double z = 0.5 * blk.ZLayer[L - 1] * in.ThickM0();
    // G1: (du/dx, du/dy), G2: (dv/dx, dv/dy) over the ten unknowns.
    double G1[kKirchLocal][2] = {}, G2[kKirchLocal][2] = {};
    G1[0][0] = y3, G1[0][1] = -x3, G1[2][1] = x2;
    G2[1][0] = y3, G2[1][1] = -x3, G2[3][1] = x2;
    for (int j = 1; j <= 6; ++j) {
      G1[3 + j][0] = z * w(e, kirchOp(1, j)), G1[3 + j][1] = z * w(e, kirchOp(2, j));
      G2[3 + j][0] = z * w(e, kirchOp(3, j)), G2[3 + j][1] = z * w(e, kirchOp(4, j));
    }
    for (int j = 0; j < kKirchLocal; ++j) {
      const double a1 = P11 * G1[j][0] + P12 * G1[j][1], a2 = P12 * G1[j][0] + P22 * G1[j][1];
      const double b1 = P11 * G2[j][0] + P12 * G2[j][1], b2 = P12 * G2[j][0] + P22 * G2[j][1];
      for (int i = 0; i <= j; ++i)
        el(e, intMat(i + 1, j + 1)) += G1[i][0] * a1 + G1[i][1] * a2 + G2[i][0] * b1 + G2[i][1] * b2;
    }
  }
}

int32_t ELFIN_2D(CrBlock& blk) {
  const WorkView& w = blk.W;
  const WorkView& el = blk.Elem;
  const bool stiffness = blk.Mode == 0;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    const Sides sd(w, e);
    double a1[3], a2[3], e3[3];
    frameOf(w, e, a1, a2, e3);
    const double x2 = in.X2_Det(), x3 = in.X3_Det(), y3 = in.Y3_Det();
    double c1[3], c2[3], g[3], t[3], a1d12[3], a1d13[3], a2d12[3], a2d13[3];
    cross(sd.d12, e3, c1);
    cross(sd.d13, e3, c2);
    cross(a1, sd.d12, a1d12);
    cross(a1, sd.d13, a1d13);
    cross(a2, sd.d12, a2d12);
    cross(a2, sd.d13, a2d13);
    for (int i = 0; i < 3; ++i) g[i] = x3 * a1d12[i] - x2 * a1d13[i] + y3 * a2d12[i];
    // The inverse of the frame system by its adjugate (rows c1, c2, g).
    cross(c2, g, t);
    const double det = dot(c1, t);
    if (!(det != 0.0) || !std::isfinite(det)) {
      for (int i = 1; i <= kKirchUnknowns; ++i) {
        if (stiffness)
          for (int j = 1; j <= kKirchUnknowns; ++j) el(e, elemMat(i, j)) = 0.0;
        else
          el(e, elemVec(i)) = 0.0;
      }
      return e;
    }
    double inv[3][3];  // columns: the adjugate's columns over det
    {
      double k1[3], k2[3], k3[3];
      cross(c2, g, k1), cross(g, c1, k2), cross(c1, c2, k3);
      for (int i = 0; i < 3; ++i) inv[i][0] = k1[i] / det, inv[i][1] = k2[i] / det, inv[i][2] = k3[i] / det;
    }
    double aw[3][2][3];  // e1' x W_b, e2' x W_b
    for (int n = 0; n < 3; ++n) {
      double d[3];
      for (int i = 0; i < 3; ++i) d[i] = w(e, director(i + 1, n + 1));
      cross(a1, d, aw[n][0]);
      cross(a2, d, aw[n][1]);
    }
    double D[kKirchUnknowns][kKirchLocal] = {};
    for (int n = 0; n < 3; ++n) {
      for (int j = 0; j < 3; ++j) {
        double dd12[3] = {}, dd13[3] = {};
        if (n == 0) dd12[j] = dd13[j] = -1.0;
        if (n == 1) dd12[j] = 1.0;
        if (n == 2) dd13[j] = 1.0;
        const double b[3] = {dot(e3, dd12), dot(e3, dd13), -x3 * dot(a1, dd12) + x2 * dot(a1, dd13) - y3 * dot(a2, dd12)};
        double ph[3];
        for (int i = 0; i < 3; ++i) ph[i] = inv[i][0] * b[0] + inv[i][1] * b[1] + inv[i][2] * b[2];
        double* row = D[5 * n + j];
        row[0] = dot(a1d12, ph) + dot(a1, dd12);
        row[1] = dot(a2d12, ph) + dot(a2, dd12);
        row[2] = dot(a1d13, ph) + dot(a1, dd13);
        row[3] = dot(a2d13, ph) + dot(a2, dd13);
        for (int m = 0; m < 3; ++m) row[4 + 2 * m] = dot(aw[m][0], ph), row[5 + 2 * m] = dot(aw[m][1], ph);
      }
      double T1[3], T2[3];
      for (int i = 0; i < 3; ++i) T1[i] = w(e, nodeMatA(i + 1, n + 1)), T2[i] = w(e, nodeMatB(i + 1, n + 1));
      D[5 * n + 3][4 + 2 * n] = -dot(a1, T2), D[5 * n + 3][5 + 2 * n] = -dot(a2, T2);
      D[5 * n + 4][4 + 2 * n] = dot(a1, T1), D[5 * n + 4][5 + 2 * n] = dot(a2, T1);
    }
    if (!stiffness) {
      for (int a = 0; a < kKirchUnknowns; ++a) {
        double v = 0.0;
        for (int k = 0; k < kKirchLocal; ++k)
          if (D[a][k] != 0.0) v += D[a][k] * el(e, intVec(k + 1));
        el(e, elemVec(a + 1)) = v;
      }
      continue;
    }
    double K[kKirchLocal][kKirchLocal];
    for (int j = 0; j < kKirchLocal; ++j)
      for (int i = 0; i <= j; ++i) K[i][j] = K[j][i] = el(e, intMat(i + 1, j + 1));
    for (int j = 0; j < kKirchLocal; ++j)
      for (int i = j + 1; i < kKirchLocal; ++i) el(e, intMat(i + 1, j + 1)) = K[i][j];
    double DK[kKirchUnknowns][kKirchLocal];
    for (int a = 0; a < kKirchUnknowns; ++a)
      for (int l = 0; l < kKirchLocal; ++l) {
        double v = 0.0;
        for (int k = 0; k < kKirchLocal; ++k)
          if (D[a][k] != 0.0) v += D[a][k] * K[k][l];
        DK[a][l] = v;
      }
    for (int b = 0; b < kKirchUnknowns; ++b)
      for (int a = 0; a <= b; ++a) {
        double v = 0.0;
        for (int l = 0; l < kKirchLocal; ++l)
          if (D[b][l] != 0.0) v += DK[a][l] * D[b][l];
        el(e, elemMat(a + 1, b + 1)) = el(e, elemMat(b + 1, a + 1)) = v;
      }
  }
  return 0;
}

}  // namespace kovran::layered
