// The layer steps of the Mindlin shell ITSHL4.
#include "Element/layered/mindlin_steps.h"

#include <cmath>

#include "Element/layered/kirchhoff_steps.h"
#include "Element/layered/layered_matrices.h"
#include "Element/layered/layered_vectors.h"

namespace kovran::layered {

namespace {

constexpr int kLocal2DS = 10;

// The layer gradient H (rows u, v; columns x, y, z) of element E at layer L and its
// derivatives dH over the ten local unknowns.
struct ShellKinematics {
  double H[2][3];
  double dH[kLocal2DS][2][3];
  ShellKinematics(const CrBlock& blk, int32_t e, int32_t L) {
    const WorkView& w = blk.W;
    const CrInit in = blk.Init(e);
    const double z = 0.5 * in.ThickM0() * blk.ZLayer[L - 1];
    shellLayerGradient(blk, e, L, H);
    for (auto& m : dH)
      for (auto& r : m)
        for (double& v : r) v = 0.0;
    const double x2 = in.X2_Det(), x3 = in.X3_Det(), y3 = in.Y3_Det();
    dH[0][0][0] = y3, dH[0][0][1] = -x3;
    dH[1][1][0] = y3, dH[1][1][1] = -x3;
    dH[2][0][1] = x2;
    dH[3][1][1] = x2;
    const double gx[3] = {-y3, y3, 0.0}, gy[3] = {x3 - x2, -x3, x2};
    for (int n = 0; n < 3; ++n)
      for (int p = 0; p < 2; ++p) {
        const int j = 2 * n + p;
        double(&d)[2][3] = dH[4 + j];
        d[p][0] = z * gx[n], d[p][1] = z * gy[n];
        d[0][2] = w(e, shearInt(1, j + 1));
        d[1][2] = w(e, shearInt(2, j + 1));
      }
  }
  // The Green-Lagrange operator (G11, G22, 2 G12, 2 G13, 2 G23) over the unknowns.
  void greenLagrange(double B[kLocal2DS][5]) const {
    const double F11 = 1.0 + H[0][0], H12 = H[0][1], H13 = H[0][2], H21 = H[1][0], F22 = 1.0 + H[1][1], H23 = H[1][2];
    for (int k = 0; k < kLocal2DS; ++k) {
      const double(&d)[2][3] = dH[k];
      double* b = B[k];
      b[0] = F11 * d[0][0] + H21 * d[1][0];
      b[1] = H12 * d[0][1] + F22 * d[1][1];
      b[2] = F11 * d[0][1] + H12 * d[0][0] + H21 * d[1][1] + F22 * d[1][0];
      if (k < 4) {
        b[3] = b[4] = 0.0;
      } else {
        b[3] = H13 * d[0][0] + H23 * d[1][0] + F11 * d[0][2] + H21 * d[1][2];
        b[4] = H13 * d[0][1] + H23 * d[1][1] + H12 * d[0][2] + F22 * d[1][2];
      }
    }
  }
};

void clearLayer(const WorkView& w, int32_t e) {
  for (int r = 1; r <= 6; ++r) w(e, layerEps(r)) = 0.0;
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c) w(e, layerOp6(r, c)) = 0.0;
}

}  // namespace

void shellLayerGradient(const CrBlock& blk, int32_t e, int32_t L, double H[2][3]) {
  const WorkView& w = blk.W;
  const double z = 0.5 * blk.Init(e).ThickM0() * blk.ZLayer[L - 1];
  H[0][0] = w(e, geo9A(1)) + z * w(e, geo9B(1));
  H[0][1] = w(e, geo9A(2)) + z * w(e, geo9B(2));
  H[0][2] = w(e, geo9A(3));
  H[1][0] = w(e, geo9A(4)) + z * w(e, geo9B(4));
  H[1][1] = w(e, geo9A(5)) + z * w(e, geo9B(5));
  H[1][2] = w(e, geo9A(6));
}

bool ShellLogStrain(const double C[5], double E[5], double J[5][5]) {
  constexpr int kOf[5] = {0, 1, 3, 4, 5};  // the components 11, 22, 12, 13, 23 of six
  const double C6[6] = {C[0], C[1], 1.0, C[2], C[3], C[4]};
  double E6[6], J6[6][6], D[3], V[9];
  if (!LogStrain(C6, E6, J6, D, V)) return false;
  for (int r = 0; r < 5; ++r) {
    E[r] = E6[kOf[r]];
    for (int c = 0; c < 5; ++c) J[r][c] = J6[kOf[r]][kOf[c]];
  }
  return true;
}

int32_t ELGEO_2DS(CrBlock& blk) {
  const WorkView& w = blk.W;
  const int32_t bad = ELGEO_2D(blk);
  const int32_t last = bad != 0 ? bad : blk.nElem;
  for (int32_t e = 1; e <= last; ++e) {
    for (int k = 1; k <= 9; ++k) w(e, geo9B(k)) = 0.0;
    if (e == bad) {
      w(e, geo9A(3)) = w(e, geo9A(6)) = 0.0;
      break;
    }
    const TriangleGradient g(blk.Init(e));
    double p[6];
    for (int j = 0; j < 6; ++j) p[j] = w(e, kirchVec(j + 1));
    w(e, geo9B(1)) = g.dx(p[0], p[2], p[4]);
    w(e, geo9B(2)) = g.dy(p[0], p[2], p[4]);
    w(e, geo9B(4)) = g.dx(p[1], p[3], p[5]);
    w(e, geo9B(5)) = g.dy(p[1], p[3], p[5]);
    double s1 = 0.0, s2 = 0.0;
    for (int j = 0; j < 6; ++j) s1 += w(e, shearInt(1, j + 1)) * p[j], s2 += w(e, shearInt(2, j + 1)) * p[j];
    w(e, geo9A(3)) = s1;
    w(e, geo9A(6)) = s2;
  }
  return bad;
}

int32_t STRN_2DS(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    double H[2][3];
    shellLayerGradient(blk, e, L, H);
    const double H11 = H[0][0], H12 = H[0][1], H13 = H[0][2], H21 = H[1][0], H22 = H[1][1], H23 = H[1][2];
    const double C[5] = {1.0 + 2.0 * H11 + H11 * H11 + H21 * H21, 1.0 + 2.0 * H22 + H12 * H12 + H22 * H22,
                         (1.0 + H11) * H12 + H21 * (1.0 + H22), (1.0 + H11) * H13 + H21 * H23,
                         H12 * H13 + (1.0 + H22) * H23};
    double E[5], J[5][5];
    if (!ShellLogStrain(C, E, J)) return clearLayer(w, e), e;
    const double c2 = in.Cos2M(), s2 = in.Sin2M(), cs = in.CosSinM(), c = in.CosM(), s = in.SinM();
    w(e, layerEps(1)) = c2 * E[0] + s2 * E[1] + cs * E[2];
    w(e, layerEps(2)) = s2 * E[0] + c2 * E[1] - cs * E[2];
    w(e, layerEps(3)) = (c2 - s2) * E[2] + 2.0 * cs * (E[1] - E[0]);
    w(e, layerEps(4)) = c * E[3] + s * E[4];
    w(e, layerEps(5)) = c * E[4] - s * E[3];
    w(e, layerEps(6)) = 0.0;
    for (int k = 0; k < 5; ++k) {
      w(e, layerOp6(1, k + 1)) = c2 * J[0][k] + s2 * J[1][k] + cs * J[2][k];
      w(e, layerOp6(2, k + 1)) = s2 * J[0][k] + c2 * J[1][k] - cs * J[2][k];
      w(e, layerOp6(3, k + 1)) = -2.0 * cs * J[0][k] + 2.0 * cs * J[1][k] + (c2 - s2) * J[2][k];
      w(e, layerOp6(4, k + 1)) = c * J[3][k] + s * J[4][k];
      w(e, layerOp6(5, k + 1)) = c * J[4][k] - s * J[3][k];
    }
  }
  return 0;
}

void FINT_2DS(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  const WorkView& el = blk.Elem;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const ShellKinematics k(blk, e, L);
    double Bgl[kLocal2DS][5], B[kLocal2DS][5];
    k.greenLagrange(Bgl);
    for (int i = 0; i < kLocal2DS; ++i)
      for (int r = 0; r < 5; ++r) {
        double v = 0.0;
        for (int c = 0; c < 5; ++c) v += w(e, layerOp6(r + 1, c + 1)) * Bgl[i][c];
        B[i][r] = v;
      }
    // The local forces: IntVec in residual mode, LocalForce in the stiffness pass.
    for (int i = 0; i < kLocal2DS; ++i) {
      double v = 0.0;
      for (int r = 0; r < 5; ++r) v += B[i][r] * w(e, layerSig(r + 1));
      if (blk.Mode == 1)
        el(e, intVec(i + 1)) += v;
      else
        w(e, localForce(i + 1)) += v;
    }
    if (blk.Mode == 1) continue;
    double DB[kLocal2DS][5];
    for (int j = 0; j < kLocal2DS; ++j)
      for (int r = 0; r < 5; ++r) {
        double v = 0.0;
        for (int c = 0; c < 5; ++c) v += w(e, layerTan(r + 1, c + 1)) * B[j][c];
        DB[j][r] = v;
      }
    for (int j = 0; j < kLocal2DS; ++j)
      for (int i = 0; i <= j; ++i) {
        double v = 0.0;
        for (int r = 0; r < 5; ++r) v += B[i][r] * DB[j][r];
        el(e, intMat(i + 1, j + 1)) += v;
      }
  }
}

void KMAT_2DS(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    double S[5];
    for (int c = 0; c < 5; ++c) {
      double v = 0.0;
      for (int r = 0; r < 5; ++r) v += w(e, layerOp6(r + 1, c + 1)) * w(e, layerSig(r + 1));
      S[c] = v;
    }
    double A[9] = {S[0], S[2], S[3], S[2], S[1], S[4], S[3], S[4], 0.0}, P[3][3];
    const ShellKinematics k(blk, e, L);
    if (PositivePart3(A, P)) {
      P[2][2] = 0.0;
      addInitialStress(P, k.dH, [&](int32_t a, int32_t b, double v) { blk.Elem(e, intMat(a, b)) += v; });
    }
    // The stress over the curvature of the log strain (C33 = 1): IntMat += B M B^T over
    // the Green strain's operator.
    double sig[5];
    for (int r = 0; r < 5; ++r) sig[r] = w(e, layerSig(r + 1));
    if (sig[0] == 0.0 && sig[1] == 0.0 && sig[2] == 0.0 && sig[3] == 0.0 && sig[4] == 0.0) continue;
    const CrInit in = blk.Init(e);
    const double c2 = in.Cos2M(), s2 = in.Sin2M(), cs = in.CosSinM(), c = in.CosM(), s = in.SinM();
    const double t6[6] = {c2 * sig[0] + s2 * sig[1] - 2.0 * cs * sig[2], s2 * sig[0] + c2 * sig[1] + 2.0 * cs * sig[2], 0.0,
                          cs * (sig[0] - sig[1]) + (c2 - s2) * sig[2],     c * sig[3] - s * sig[4],
                          s * sig[3] + c * sig[4]};
    const double F11 = 1.0 + k.H[0][0], F22 = 1.0 + k.H[1][1];
    const double C6[6] = {F11 * F11 + k.H[1][0] * k.H[1][0], k.H[0][1] * k.H[0][1] + F22 * F22, 1.0,
                          F11 * k.H[0][1] + k.H[1][0] * F22, F11 * k.H[0][2] + k.H[1][0] * k.H[1][2],
                          k.H[0][1] * k.H[0][2] + F22 * k.H[1][2]};
    double E6[6], J6[6][6], D[3], V[9], M6[6][6];
    if (!LogStrain(C6, E6, J6, D, V)) continue;
    LogStrainCurvature(D, V, t6, M6);
    constexpr int kOf[5] = {0, 1, 3, 4, 5};
    double Bgl[kLocal2DS][5], M5[5][5];
    k.greenLagrange(Bgl);
    for (int p = 0; p < 5; ++p)
      for (int q = 0; q < 5; ++q) M5[p][q] = M6[kOf[p]][kOf[q]];
    addCongruence(Bgl, M5, [&](int32_t a, int32_t b, double v) { blk.Elem(e, intMat(a, b)) += v; });
  }
}

void HOOKE_2DS(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  const double E = blk.Mat.E, nu = blk.Mat.Nu;
  const double D = E / (1.0 - nu * nu), D12 = nu * D, G = (1.0 - nu) * 0.5 * D;
  // Stored value of each of the five components.
  constexpr int kSlot[5] = {0, 1, 3, 4, 5};
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const double wt = blk.Init(e).Vol0() * blk.WLayer[L - 1];
    if (blk.Mode == 0)
      for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) {
          const double d = r <= 2 && c <= 2 ? (r == c ? D : D12) : (r == c ? G : 0.0);
          w(e, layerTan(r, c)) = wt * d;
        }
    double eps[5], sig[5];
    for (int r = 0; r < 5; ++r) eps[r] = w(e, layerEps(r + 1));
    sig[0] = D * eps[0] + D12 * eps[1];
    sig[1] = D12 * eps[0] + D * eps[1];
    sig[2] = G * eps[2], sig[3] = G * eps[3], sig[4] = G * eps[4];
    const int64_t s = blk.pointBase(e, L);
    for (int j = 0; j < 5; ++j) {
      blk.stateInc(s + kSlot[j]) = sig[j] - blk.state(s + kSlot[j]);
      blk.stateInc(s + blk.nStress + kSlot[j]) = eps[j] - blk.state(s + blk.nStress + kSlot[j]);
    }
    blk.stateInc(s + 2) = 0.0;
    blk.stateInc(s + blk.nStress + 2) = 0.0;
    for (int j = 0; j < 5; ++j) w(e, layerSig(j + 1)) = wt * sig[j];
    w(e, layerSig(6)) = 0.0;
  }
}

int32_t ELFIN_2DS(CrBlock& blk) { return ELFIN_2D(blk); }

}  // namespace kovran::layered
