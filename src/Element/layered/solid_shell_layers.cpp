// The layer steps of the solid shell ITSHL3.
#include "Element/layered/solid_shell_layers.h"

#include <cmath>

#include "Element/layered/layered_matrices.h"

namespace kovran::layered {

namespace {

// Index pairs of the six components 11, 22, 33, 12, 13, 23 (0-based).
constexpr int kPair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};

// The element-frame stress S_c = sum_r Op6(r, c) LayerSig(r) as a symmetric 3 x 3 matrix
// by columns.
void pulledBackStress(const CrBlock& blk, int32_t e, double S[9]) {
  double s6[6];
  for (int c = 1; c <= 6; ++c) {
    double v = 0.0;
    for (int r = 1; r <= 6; ++r) v += blk.W(e, layerOp6(r, c)) * blk.W(e, layerSig(r));
    s6[c - 1] = v;
  }
  for (int c = 0; c < 6; ++c) {
    const int i = kPair[c][0], j = kPair[c][1];
    S[i + 3 * j] = S[j + 3 * i] = s6[c];
  }
}

}  // namespace

void layerGradient(const CrBlock& blk, int32_t e, int32_t L, double H[3][3]) {
  const CrInit in = blk.Init(e);
  const WorkView& w = blk.W;
  const double zeta = blk.ZLayer[L - 1], t0 = in.ThickM0(), z = 0.5 * t0 * zeta, q = 1.0 - zeta * zeta;
  auto A = [&](int k) { return w(e, geo9A(k)); };
  auto Bg = [&](int k) { return w(e, geo9B(k)); };
  H[0][0] = A(1) + z * Bg(1), H[0][1] = A(2) + z * Bg(2), H[0][2] = A(3);
  H[1][0] = A(4) + z * Bg(4), H[1][1] = A(5) + z * Bg(5), H[1][2] = A(6);
  H[2][0] = zeta * A(7) + q * Bg(7), H[2][1] = zeta * A(8) + q * Bg(8), H[2][2] = (2.0 / t0) * (A(9) - 2.0 * zeta * Bg(9));
}

void rightCauchyGreen(const double H[3][3], double C[6]) {
  double F[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) F[i][j] = (i == j ? 1.0 : 0.0) + H[i][j];
  for (int c = 0; c < 6; ++c) {
    const int i = kPair[c][0], j = kPair[c][1];
    C[c] = F[0][i] * F[0][j] + F[1][i] * F[1][j] + F[2][i] * F[2][j];
  }
}


LayerKinematics::LayerKinematics(const CrBlock& blk, int32_t e, int32_t L) {
  const CrInit in = blk.Init(e);
  const WorkView& w = blk.W;
  const double zeta = blk.ZLayer[L - 1], t0 = in.ThickM0(), z = 0.5 * t0 * zeta, q = 1.0 - zeta * zeta;
  layerGradient(blk, e, L, H);
  for (auto& m : dH)
    for (auto& r : m)
      for (double& v : r) v = 0.0;
  const double x2 = in.X2_Det(), x3 = in.X3_Det(), y3 = in.Y3_Det();
  // Mid-surface corners 2 and 3.
  dH[0][0][0] = y3, dH[0][0][1] = -x3;
  dH[1][1][0] = y3, dH[1][1][1] = -x3;
  dH[2][0][1] = x2;
  dH[3][1][1] = x2;
  // Director changes p1_n, p2_n: in-plane derivatives times z, transverse by ShearInt.
  const double gx[3] = {-y3, y3, 0.0}, gy[3] = {x3 - x2, -x3, x2};
  for (int n = 0; n < 3; ++n)
    for (int p = 0; p < 2; ++p) {
      double(&d)[3][3] = dH[4 + 2 * n + p];
      d[p][0] = z * gx[n], d[p][1] = z * gy[n];
      d[0][2] = w(e, shearInt(1, 2 * n + p + 1));
      d[1][2] = w(e, shearInt(2, 2 * n + p + 1));
    }
  // Thickness change h_n and thickness stretch g_n.
  for (int n = 0; n < 3; ++n) {
    double(&h)[3][3] = dH[10 + n];
    h[2][0] = zeta * gx[n], h[2][1] = zeta * gy[n], h[2][2] = (2.0 / t0) / 3.0;
    double(&g)[3][3] = dH[13 + n];
    g[2][0] = q * gx[n], g[2][1] = q * gy[n], g[2][2] = -(2.0 / t0) * 2.0 * zeta / 3.0;
  }
  const double F11 = 1.0 + H[0][0], F22 = 1.0 + H[1][1], F33 = 1.0 + H[2][2];
  const double H12 = H[0][1], H13 = H[0][2], H21 = H[1][0], H23 = H[1][2], H31 = H[2][0], H32 = H[2][1];
  for (int k = 0; k < kLocal; ++k) {
    const double(&d)[3][3] = dH[k];
    double* b = B[k];
    b[0] = F11 * d[0][0] + H21 * d[1][0] + H31 * d[2][0];
    b[1] = H12 * d[0][1] + F22 * d[1][1] + H32 * d[2][1];
    b[2] = H13 * d[0][2] + H23 * d[1][2] + F33 * d[2][2];
    b[3] = F11 * d[0][1] + H12 * d[0][0] + F22 * d[1][0] + H21 * d[1][1] + H31 * d[2][1] + H32 * d[2][0];
    if (k < 4) {
      // The transverse shears' dependence on the in-plane corner displacements is left out.
      b[4] = b[5] = 0.0;
    } else {
      b[4] = F11 * d[0][2] + H13 * d[0][0] + H21 * d[1][2] + H23 * d[1][0] + F33 * d[2][0] + H31 * d[2][2];
      b[5] = F22 * d[1][2] + H23 * d[1][1] + H12 * d[0][2] + H13 * d[0][1] + F33 * d[2][1] + H32 * d[2][2];
    }
  }
}

int32_t STRN_3D(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    double H[3][3];
    layerGradient(blk, e, L, H);
    const double F11 = 1.0 + H[0][0], F22 = 1.0 + H[1][1], F33 = 1.0 + H[2][2];
    const double det = F11 * (F22 * F33 - H[1][2] * H[2][1]) + H[0][1] * (H[1][2] * H[2][0] - H[1][0] * F33) +
                       H[0][2] * (H[1][0] * H[2][1] - F22 * H[2][0]);
    if (!(det > 0.0) || !std::isfinite(det)) return e;
    double C[6], Lg[6], J[6][6], D[3], V[9];
    rightCauchyGreen(H, C);
    if (!LogStrain(C, Lg, J, D, V)) return e;
    const Rotation rot(blk.Init(e));
    double eps[6];
    rot.apply(Lg, eps);
    for (int r = 1; r <= 6; ++r) w(e, layerEps(r)) = eps[r - 1];
    // LayerOp6 = Rot J, column by column.
    for (int j = 0; j < 6; ++j) {
      double col[6], out[6];
      for (int c = 0; c < 6; ++c) col[c] = J[c][j];
      rot.apply(col, out);
      for (int c = 1; c <= 6; ++c) w(e, layerOp6(c, j + 1)) = out[c - 1];
    }
  }
  return 0;
}

void FINT_3D(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  const WorkView& el = blk.Elem;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const LayerKinematics k(blk, e, L);
    // The local forces: IntVec in residual mode, LocalForce in the stiffness pass.
    double S[6];
    for (int c = 1; c <= 6; ++c) {
      double v = 0.0;
      for (int r = 1; r <= 6; ++r) v += w(e, layerOp6(r, c)) * w(e, layerSig(r));
      S[c - 1] = v;
    }
    for (int i = 0; i < kLocal; ++i) {
      double v = 0.0;
      for (int c = 0; c < 6; ++c) v += k.B[i][c] * S[c];
      if (blk.Mode == 1)
        el(e, intVec(i + 1)) += v;
      else
        w(e, localForce(i + 1)) += v;
    }
    if (blk.Mode == 1) continue;
    double Bt[kLocal][6], TB[kLocal][6];
    for (int i = 0; i < kLocal; ++i)
      for (int r = 1; r <= 6; ++r) {
        double v = 0.0;
        for (int c = 1; c <= 6; ++c) v += w(e, layerOp6(r, c)) * k.B[i][c - 1];
        Bt[i][r - 1] = v;
      }
    for (int i = 0; i < kLocal; ++i)
      for (int c = 1; c <= 6; ++c) {
        double v = 0.0;
        for (int r = 1; r <= 6; ++r) v += Bt[i][r - 1] * w(e, layerTan(r, c));
        TB[i][c - 1] = v;
      }
    for (int j = 0; j < kLocal; ++j)
      for (int i = 0; i <= j; ++i) {
        double v = 0.0;
        for (int c = 0; c < 6; ++c) v += TB[i][c] * Bt[j][c];
        el(e, intMat(i + 1, j + 1)) += v;
      }
  }
}

void KMAT_3D(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const LayerKinematics k(blk, e, L);
    double S[9], Pp[3][3];
    pulledBackStress(blk, e, S);
    if (PositivePart3(S, Pp))
      addInitialStress(Pp, k.dH, [&](int32_t a, int32_t b, double v) { blk.Elem(e, intMat(a, b)) += v; });
    // The stress over the curvature of the log strain: IntMat += B M B^T (the block laws
    // of models 1-5 take the Green strain).
    if (blk.ModelCode <= 5) continue;
    double sig[6], s[6];
    for (int r = 0; r < 6; ++r) sig[r] = w(e, layerSig(r + 1));
    if (sig[0] == 0.0 && sig[1] == 0.0 && sig[2] == 0.0 && sig[3] == 0.0 && sig[4] == 0.0 && sig[5] == 0.0) continue;
    Rotation(blk.Init(e)).applyTransposed(sig, s);
    double C[6], Lg[6], J[6][6], D[3], V[9], M[6][6];
    rightCauchyGreen(k.H, C);
    if (!LogStrain(C, Lg, J, D, V)) continue;
    LogStrainCurvature(D, V, s, M);
    addCongruence(k.B, M, [&](int32_t a, int32_t b, double v) { blk.Elem(e, intMat(a, b)) += v; });
  }
}

void HOOKE_3D(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  const double E = blk.Mat.E, nu = blk.Mat.Nu;
  const double C11 = E * (1.0 - nu) / ((1.0 + nu) * (1.0 - 2.0 * nu)), C12 = nu * C11 / (1.0 - nu),
               G = E / (2.0 + 2.0 * nu);
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const double wt = blk.Init(e).Vol0() * blk.WLayer[L - 1];
    if (blk.Mode == 0)
      for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) {
          const double d = r <= 3 && c <= 3 ? (r == c ? C11 : C12) : (r == c ? G : 0.0);
          w(e, layerTan(r, c)) = wt * d;
        }
    double eps[6], sig[6];
    for (int r = 0; r < 6; ++r) eps[r] = w(e, layerEps(r + 1));
    sig[0] = C11 * eps[0] + C12 * (eps[1] + eps[2]);
    sig[1] = C11 * eps[1] + C12 * (eps[0] + eps[2]);
    sig[2] = C11 * eps[2] + C12 * (eps[0] + eps[1]);
    sig[3] = G * eps[3], sig[4] = G * eps[4], sig[5] = G * eps[5];
    const int64_t s = blk.pointBase(e, L);
    for (int j = 0; j < 6; ++j) {
      blk.stateInc(s + j) = sig[j] - blk.state(s + j);
      blk.stateInc(s + blk.nStress + j) = eps[j] - blk.state(s + blk.nStress + j);
    }
    for (int j = 0; j < 6; ++j) w(e, layerSig(j + 1)) = wt * sig[j];
  }
}

}  // namespace kovran::layered
