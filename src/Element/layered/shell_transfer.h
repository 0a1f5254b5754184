// The geometry of one layered triangle written once for any scalar type: doubles for the
// element steps, dual numbers for the derivative of the transfer (the transfer's part of
// the stiffness).
//   cornerFibre     mid-surface point, unit fibre and thickness of a corner's face nodes
//   elementFrame    the co-rotated frame: e1 along edge 1-2, e3 the normal, the in-plane
//                   axes f1, f2 turned by the polar angle of the in-plane gradient; false
//                   when it cannot be formed
//   transferMatrix  G (21 x 16) of the solid shell: the derivative of the 16 local
//                   quantities over the 21 element unknowns; false when the frame
//                   equations are singular or a thickness is not positive
//   transferForces  G f of local forces f, contracted before the spin
//   shellTransferMatrix, shellTransferForces  the same for the Mindlin and Kirchhoff
//                   shells: D (15 x 10) of the ten local unknowns (ux2, uy2, ux3, uy3,
//                   p1_1, p2_1, .., p2_3) over the fifteen element unknowns (x, y, z and
//                   the turns about T1, T2 of each corner), and D f
// Pure functions of their arguments (any thread, no allocation).
#pragma once

#include <cmath>

#include "Element/common/dual_numbers.h"
#include "Element/layered/layered_block.h"
#include "Element/layered/layered_vectors.h"

namespace kovran::layered {

template <class T>
T cornerFibre(const T lo[3], const T up[3], T mid[3], T d[3]) {
  T u[3];
  for (int i = 0; i < 3; ++i) mid[i] = (lo[i] + up[i]) * 0.5, u[i] = up[i] - lo[i];
  using std::sqrt;
  const T t = sqrt(dot(u, u));
  for (int i = 0; i < 3; ++i) d[i] = u[i] / t;
  return t;
}

template <class T>
bool elementFrame(const CrInit& in, const T x[3][3], T f1[3], T f2[3], T e3[3]) {
  using std::atan, std::cos, std::sin, std::sqrt, std::isfinite;
  T d12[3], d13[3];
  for (int i = 0; i < 3; ++i) d12[i] = x[1][i] - x[0][i], d13[i] = x[2][i] - x[0][i];
  const T L = sqrt(dot(d12, d12));
  T e1[3] = {d12[0] / L, d12[1] / L, d12[2] / L}, e2[3];
  cross(e1, d13, e3);
  const T n3 = sqrt(dot(e3, e3));
  for (int i = 0; i < 3; ++i) e3[i] = e3[i] / n3;
  cross(e3, e1, e2);
  const T n2 = sqrt(dot(e2, e2));
  for (int i = 0; i < 3; ++i) e2[i] = e2[i] / n2;
  // The polar angle: N = du/dy, D = 2 + du/dx + dv/dy in the edge frame.
  const T a = L - in.X2(), b = dot(e1, d13) - in.X3(), c = dot(e2, d13) - in.Y3();
  const T N = in.X2_Det() * b - in.X3_Det() * a;
  const T D = in.Y3_Det() * a + 2.0 + in.X2_Det() * c;
  if (!(valueOf(L) > 0.0) || !(valueOf(n3) > 0.0) || !(valueOf(D) > 0.0) || !isfinite(valueOf(N) / valueOf(D)))
    return false;
  const T alpha = atan(-N / D), ca = cos(alpha), sa = sin(alpha);
  for (int i = 0; i < 3; ++i) f1[i] = ca * e1[i] + sa * e2[i], f2[i] = -sa * e1[i] + ca * e2[i];
  return true;
}

// The spin of the frame over the element unknowns: R omega = r for the unknown of
// coordinate i of corner n, with the cross products the rows of G are made of.
template <class T>
struct TransferSpin {
  T f1d12[3], f2d12[3], f1d13[3], f2d13[3], f1d[3][3], f2d[3][3];
  T adj[3][3];  // adj[i][j]: cofactor of R[j][i]
  T rdet;
  bool sound = false;
  TransferSpin(const CrInit& in, const T x[3][3], const T d[3][3], const T f1[3], const T f2[3], const T e3[3]) {
    using std::isfinite;
    T d12[3], d13[3];
    for (int i = 0; i < 3; ++i) d12[i] = x[1][i] - x[0][i], d13[i] = x[2][i] - x[0][i];
    T R[3][3];
    cross(d12, e3, R[0]);
    cross(d13, e3, R[1]);
    cross(f1, d12, f1d12);
    cross(f2, d12, f2d12);
    cross(f1, d13, f1d13);
    cross(f2, d13, f2d13);
    for (int n = 0; n < 3; ++n) cross(f1, d[n], f1d[n]), cross(f2, d[n], f2d[n]);
    for (int i = 0; i < 3; ++i) R[2][i] = in.X3_Det() * f1d12[i] - in.X2_Det() * f1d13[i] + in.Y3_Det() * f2d12[i];
    adj[0][0] = R[1][1] * R[2][2] - R[1][2] * R[2][1];
    adj[0][1] = R[0][2] * R[2][1] - R[0][1] * R[2][2];
    adj[0][2] = R[0][1] * R[1][2] - R[0][2] * R[1][1];
    adj[1][0] = R[1][2] * R[2][0] - R[1][0] * R[2][2];
    adj[1][1] = R[0][0] * R[2][2] - R[0][2] * R[2][0];
    adj[1][2] = R[0][2] * R[1][0] - R[0][0] * R[1][2];
    adj[2][0] = R[1][0] * R[2][1] - R[1][1] * R[2][0];
    adj[2][1] = R[0][1] * R[2][0] - R[0][0] * R[2][1];
    adj[2][2] = R[0][0] * R[1][1] - R[0][1] * R[1][0];
    const T det = R[0][0] * adj[0][0] + R[0][1] * adj[1][0] + R[0][2] * adj[2][0];
    if (!(valueOf(det) != 0.0) || !isfinite(1.0 / valueOf(det))) return;
    rdet = 1.0 / det;
    sound = true;
  }
  void omega(const CrInit& in, const T f1[3], const T f2[3], const T e3[3], int n, int i, T om[3]) const {
    T r[3];
    const T a3[3] = {in.Y3_Det() * f2[i] + (in.X3_Det() - in.X2_Det()) * f1[i], -in.Y3_Det() * f2[i] - in.X3_Det() * f1[i],
                     in.X2_Det() * f1[i]};
    r[0] = n == 0 ? -e3[i] : n == 1 ? e3[i] : T(0.0);
    r[1] = n == 0 ? -e3[i] : n == 2 ? e3[i] : T(0.0);
    r[2] = a3[n];
    for (int k = 0; k < 3; ++k) om[k] = rdet * (adj[k][0] * r[0] + adj[k][1] * r[1] + adj[k][2] * r[2]);
  }
  // The ten mid-surface entries (ux2, uy2, ux3, uy3, p1_m, p2_m) of the row of the unknown
  // of coordinate i of corner n.
  void midRow(const CrInit& in, const T f1[3], const T f2[3], const T e3[3], int n, int i, T M[10]) const {
    T om[3];
    omega(in, f1, f2, e3, n, i, om);
    const double s2 = (n == 1) - (n == 0), s3 = (n == 2) - (n == 0);
    M[0] = dot(f1d12, om) + s2 * f1[i];
    M[1] = dot(f2d12, om) + s2 * f2[i];
    M[2] = dot(f1d13, om) + s3 * f1[i];
    M[3] = dot(f2d13, om) + s3 * f2[i];
    for (int m = 0; m < 3; ++m) M[4 + 2 * m] = dot(f1d[m], om), M[5 + 2 * m] = dot(f2d[m], om);
  }
  // The same rows contracted with the mid-surface forces f[0..9] before the spin: the
  // sum over the rows of f times midRow for every coordinate i of corner n.
  void midForces(const CrInit& in, const T f1[3], const T f2[3], const T e3[3], const double f[10], T Mf[3][3]) const {
    T Y[3];
    for (int c = 0; c < 3; ++c) {
      Y[c] = f[0] * f1d12[c] + f[1] * f2d12[c] + f[2] * f1d13[c] + f[3] * f2d13[c];
      for (int m = 0; m < 3; ++m) Y[c] = Y[c] + f[4 + 2 * m] * f1d[m][c] + f[5 + 2 * m] * f2d[m][c];
    }
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) {
        T om[3];
        omega(in, f1, f2, e3, n, i, om);
        const double s2 = (n == 1) - (n == 0), s3 = (n == 2) - (n == 0);
        Mf[n][i] = dot(Y, om) + s2 * (f[0] * f1[i] + f[1] * f2[i]) + s3 * (f[2] * f1[i] + f[3] * f2[i]);
      }
  }
};

template <class T>
bool positiveThicknesses(const T t[3]) {
  return valueOf(t[0]) > 0.0 && valueOf(t[1]) > 0.0 && valueOf(t[2]) > 0.0;
}

template <class T>
bool transferMatrix(const CrInit& in, const T x[3][3], const T d[3][3], const T t[3], const T f1[3], const T f2[3],
                    const T e3[3], T G[kUnknowns][kLocal]) {
  const TransferSpin<T> sp(in, x, d, f1, f2, e3);
  if (!sp.sound || !positiveThicknesses(t)) return false;
  for (int a = 0; a < kUnknowns; ++a)
    for (int k = 0; k < kLocal; ++k) G[a][k] = 0.0;
  for (int n = 0; n < 3; ++n)
    for (int i = 0; i < 3; ++i) {
      T M[kLocal] = {};
      sp.midRow(in, f1, f2, e3, n, i, M);
      T V[kLocal] = {};
      V[4 + 2 * n] = (f1[i] - dot(f1, d[n]) * d[n][i]) / t[n];
      V[5 + 2 * n] = (f2[i] - dot(f2, d[n]) * d[n][i]) / t[n];
      V[10 + n] = 0.5 * d[n][i];
      T* lo = G[7 * n + i];
      T* up = G[7 * n + 3 + i];
      for (int k = 0; k < kLocal; ++k) lo[k] = 0.5 * M[k] - V[k], up[k] = 0.5 * M[k] + V[k];
    }
  for (int n = 0; n < 3; ++n) G[7 * n + 6][13 + n] = in.Thick0(n + 1);
  return true;
}

// P = G f for the local forces f, the rows of transferMatrix contracted with f before the
// spin (fewer operations on dual numbers); false as transferMatrix.
template <class T>
bool transferForces(const CrInit& in, const T x[3][3], const T d[3][3], const T t[3], const T f1[3], const T f2[3],
                    const T e3[3], const double f[kLocal], T P[kUnknowns]) {
  const TransferSpin<T> sp(in, x, d, f1, f2, e3);
  if (!sp.sound || !positiveThicknesses(t)) return false;
  T Mf[3][3];
  sp.midForces(in, f1, f2, e3, f, Mf);
  for (int n = 0; n < 3; ++n)
    for (int i = 0; i < 3; ++i) {
      const T Vf = f[4 + 2 * n] * ((f1[i] - dot(f1, d[n]) * d[n][i]) / t[n]) +
                   f[5 + 2 * n] * ((f2[i] - dot(f2, d[n]) * d[n][i]) / t[n]) + f[10 + n] * (0.5 * d[n][i]);
      P[7 * n + i] = 0.5 * Mf[n][i] - Vf;
      P[7 * n + 3 + i] = 0.5 * Mf[n][i] + Vf;
    }
  for (int n = 0; n < 3; ++n) P[7 * n + 6] = in.Thick0(n + 1) * f[13 + n];
  return true;
}

// The turns of corner n: the director changes by theta2 T1 - theta1 T2, so the rows of
// theta1 and theta2 hold -f.T2 and f.T1 in the columns p1_n, p2_n.
template <class T>
bool shellTransferMatrix(const CrInit& in, const T x[3][3], const T d[3][3], const T t1[3][3], const T t2[3][3],
                         const T f1[3], const T f2[3], const T e3[3], T D[15][10]) {
  const TransferSpin<T> sp(in, x, d, f1, f2, e3);
  if (!sp.sound) return false;
  for (int a = 0; a < 15; ++a)
    for (int k = 0; k < 10; ++k) D[a][k] = 0.0;
  for (int n = 0; n < 3; ++n) {
    for (int i = 0; i < 3; ++i) sp.midRow(in, f1, f2, e3, n, i, D[5 * n + i]);
    D[5 * n + 3][4 + 2 * n] = -dot(f1, t2[n]), D[5 * n + 3][5 + 2 * n] = -dot(f2, t2[n]);
    D[5 * n + 4][4 + 2 * n] = dot(f1, t1[n]), D[5 * n + 4][5 + 2 * n] = dot(f2, t1[n]);
  }
  return true;
}

template <class T>
bool shellTransferForces(const CrInit& in, const T x[3][3], const T d[3][3], const T t1[3][3], const T t2[3][3],
                         const T f1[3], const T f2[3], const T e3[3], const double f[10], T P[15]) {
  const TransferSpin<T> sp(in, x, d, f1, f2, e3);
  if (!sp.sound) return false;
  T Mf[3][3];
  sp.midForces(in, f1, f2, e3, f, Mf);
  for (int n = 0; n < 3; ++n) {
    for (int i = 0; i < 3; ++i) P[5 * n + i] = Mf[n][i];
    const double a = f[4 + 2 * n], b = f[5 + 2 * n];
    P[5 * n + 3] = -(a * dot(f1, t2[n]) + b * dot(f2, t2[n]));
    P[5 * n + 4] = a * dot(f1, t1[n]) + b * dot(f2, t1[n]);
  }
  return true;
}

}  // namespace kovran::layered
