// The layer steps of the Kirchhoff shell ITSHL5.
#include "Element/layered/kirchhoff_steps.h"

#include <algorithm>
#include <cmath>

#include "Element/common/dual_numbers.h"
#include "Element/layered/layered_matrices.h"
#include "Element/layered/layered_vectors.h"
#include "Element/layered/shell_transfer.h"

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
void strainOperator(const CrBlock& blk, int32_t e, const LayerGradient& g, double Bh[kKirchLocal][3],
                    double (*raw)[3] = nullptr) {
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
      if (raw) raw[k][r] = B[k][r];
    }
}

// The stress over the curvature of the log strain (C33 = 1): IntMat += B M B^T over the
// Green strain's operator B (E11, E22, 2 E12).
void addLogCurvature(CrBlock& blk, int32_t e, int32_t L) {
  const WorkView& w = blk.W;
  const double s1 = w(e, layerSig(1)), s2 = w(e, layerSig(2)), s12 = w(e, layerSig(3));
  if (s1 == 0.0 && s2 == 0.0 && s12 == 0.0) return;
  const CrInit in = blk.Init(e);
  const double C = in.Cos2M(), S = in.Sin2M(), K = in.CosSinM();
  const double t6[6] = {C * s1 + S * s2 - 2.0 * K * s12, S * s1 + C * s2 + 2.0 * K * s12, 0.0,
                        K * (s1 - s2) + (C - S) * s12,   0.0,                            0.0};
  const LayerGradient g(blk, e, L);
  const double F11 = 1.0 + g.h11, F12 = g.h12, F21 = g.h21, F22 = 1.0 + g.h22;
  const double C6[6] = {F11 * F11 + F21 * F21, F12 * F12 + F22 * F22, 1.0, F11 * F12 + F21 * F22, 0.0, 0.0};
  double E6[6], J6[6][6], D[3], V[9], M6[6][6];
  if (!LogStrain(C6, E6, J6, D, V)) return;
  LogStrainCurvature(D, V, t6, M6);
  constexpr int kOf[3] = {0, 1, 3};
  double M3[3][3], Bh[kKirchLocal][3], B[kKirchLocal][3];
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 3; ++q) M3[p][q] = M6[kOf[p]][kOf[q]];
  strainOperator(blk, e, g, Bh, B);
  addCongruence(B, M3, [&](int32_t a, int32_t b, double v) { blk.Elem(e, intMat(a, b)) += v; });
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
    double x[3][3], a1[3], a2[3], e3[3];
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) x[n][i] = w(e, midPos(i + 1, n + 1));
    if (!elementFrame(in, x, a1, a2, e3)) return clearElement(w, e), e;
    for (int i = 0; i < 3; ++i)
      w(e, frame(1, i + 1)) = a1[i], w(e, frame(2, i + 1)) = a2[i], w(e, frame(3, i + 1)) = e3[i];
    const double x2 = in.X2_Det(), x3 = in.X3_Det(), y3 = in.Y3_Det();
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
    // The local forces: IntVec in residual mode, LocalForce in the stiffness pass.
    const double s[3] = {w(e, layerSig(1)), w(e, layerSig(2)), w(e, layerSig(3))};
    for (int k = 0; k < kKirchLocal; ++k) {
      const double v = Bh[k][0] * s[0] + Bh[k][1] * s[1] + Bh[k][2] * s[2];
      if (blk.Mode == 1)
        el(e, intVec(k + 1)) += v;
      else
        w(e, localForce(k + 1)) += v;
    }
    if (blk.Mode == 1) continue;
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
    addLogCurvature(blk, e, L);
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

namespace {

// The element's corners, directors and node vectors of the work components.
struct CornerData {
  double x[3][3], d[3][3], t1[3][3], t2[3][3];
  CornerData(const WorkView& w, int32_t e) {
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) {
        x[n][i] = w(e, midPos(i + 1, n + 1)), d[n][i] = w(e, director(i + 1, n + 1));
        t1[n][i] = w(e, nodeMatA(i + 1, n + 1)), t2[n][i] = w(e, nodeMatB(i + 1, n + 1));
      }
  }
};

// The transfer's part of the stiffness: Kg(a, b) = d(sum_k D(a, k) f_k) / du_b for the
// local forces f of the stiffness pass, by D on dual numbers over the fifteen unknowns: a
// turn theta1 (theta2) of corner n moves its director by -T2 (T1), T2 by the director
// (T1 by minus the director), as the Newton update turns the node frames.
void transferCurvature(const CrInit& in, const CornerData& c, const WorkView& w, int32_t e,
                       double Kg[kKirchUnknowns][kKirchUnknowns]) {
  using D15 = DualNumber<kKirchUnknowns>;
  D15 x[3][3], d[3][3], t1[3][3], t2[3][3], f1[3], f2[3], e3[3];
  for (int n = 0; n < 3; ++n)
    for (int i = 0; i < 3; ++i) {
      x[n][i] = c.x[n][i], x[n][i].d[5 * n + i] = 1.0;
      d[n][i] = c.d[n][i], d[n][i].d[5 * n + 3] = -c.t2[n][i], d[n][i].d[5 * n + 4] = c.t1[n][i];
      t1[n][i] = c.t1[n][i], t1[n][i].d[5 * n + 4] = -c.d[n][i];
      t2[n][i] = c.t2[n][i], t2[n][i].d[5 * n + 3] = c.d[n][i];
    }
  for (int a = 0; a < kKirchUnknowns; ++a)
    for (int b = 0; b < kKirchUnknowns; ++b) Kg[a][b] = 0.0;
  double f[kKirchLocal];
  for (int k = 0; k < kKirchLocal; ++k) f[k] = w(e, localForce(k + 1));
  D15 P[kKirchUnknowns];
  if (!elementFrame(in, x, f1, f2, e3) || !shellTransferForces(in, x, d, t1, t2, f1, f2, e3, f, P)) return;
  for (int a = 0; a < kKirchUnknowns; ++a)
    for (int b = 0; b < kKirchUnknowns; ++b) Kg[a][b] = P[a].d[b];
}

}  // namespace

int32_t ELFIN_2D(CrBlock& blk) {
  const WorkView& w = blk.W;
  const WorkView& el = blk.Elem;
  const bool stiffness = blk.Mode == 0;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    const CornerData c(w, e);
    double a1[3], a2[3], e3[3];
    frameOf(w, e, a1, a2, e3);
    double D[kKirchUnknowns][kKirchLocal];
    if (!shellTransferMatrix(in, c.x, c.d, c.t1, c.t2, a1, a2, e3, D)) {
      for (int i = 1; i <= kKirchUnknowns; ++i) {
        if (stiffness)
          for (int j = 1; j <= kKirchUnknowns; ++j) el(e, elemMat(i, j)) = 0.0;
        else
          el(e, elemVec(i)) = 0.0;
      }
      return e;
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
    double Kg[kKirchUnknowns][kKirchUnknowns];
    transferCurvature(in, c, w, e, Kg);
    for (int b = 0; b < kKirchUnknowns; ++b)
      for (int a = 0; a <= b; ++a) {
        double v = 0.0;
        for (int l = 0; l < kKirchLocal; ++l)
          if (D[b][l] != 0.0) v += DK[a][l] * D[b][l];
        v += 0.5 * (Kg[a][b] + Kg[b][a]);
        el(e, elemMat(a + 1, b + 1)) = el(e, elemMat(b + 1, a + 1)) = v;
      }
  }
  return 0;
}

}  // namespace kovran::layered
