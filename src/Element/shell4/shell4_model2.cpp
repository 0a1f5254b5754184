// Material model 2 of the four-node shell: predictor, return mapping, stress update.
#include "Element/shell4/shell4_model2.h"

#include <cmath>

#include "Element/common/index_search.h"
#include "Element/common/order5_solver.h"
#include "Element/shell4/shell4_components.h"
#include "Model/point_lanes.h"

namespace kovran {

using namespace kovran::shell4;

Model2Material Model2Material::of(const double* p, double E, double nu) {
  Model2Material m{};
  m.H11 = p[0], m.H12 = p[1], m.H13 = p[2], m.H22 = p[3], m.H23 = p[4], m.H44 = p[6];
  m.k0 = p[9], m.k1 = p[10], m.m = p[11], m.Y = p[15], m.c = p[20];
  const double den = (1.0 + nu) * (1.0 - 2.0 * nu), lam = E * nu / den, G = E / (2.0 * (1.0 + nu));
  m.C11 = m.C22 = m.C33 = E * (1.0 - nu) / den;
  m.C12 = m.C13 = m.C23 = lam;
  m.G2 = 2.0 * G;
  return m;
}

void VP34BB(int32_t nb, int32_t nel, int32_t& npl, double E, double nu, double ftol, const double* C,
            double* P, int32_t* LIST, double* SR, double* N, const Model2Material& mt) {
  const double G = E / ((1.0 + nu) * 2.0), L = nu / (1.0 - 2.0 * nu);
  for (int32_t i = 0; i < nel; ++i) {
    const double C11 = col(C, nb, 1)[i], C22 = col(C, nb, 2)[i], C33 = col(C, nb, 3)[i],
                 C12 = col(C, nb, 4)[i];
    const double F11 = col(P, nb, 5)[i], F22 = col(P, nb, 6)[i], F33 = col(P, nb, 7)[i],
                 F12 = col(P, nb, 8)[i], F21 = col(P, nb, 9)[i];
    const double T11 = (C11 * F11 + C12 * F21) * F11 + (C12 * F11 + C22 * F21) * F21;
    const double u = C11 * F12 + C12 * F22, v = C12 * F12 + C22 * F22;
    const double T22 = F12 * u + F22 * v, T12 = F11 * u + F21 * v, T33 = C33 * F33 * F33;
    col(SR, nb, 1)[i] = T11, col(SR, nb, 2)[i] = T22, col(SR, nb, 3)[i] = T33, col(SR, nb, 4)[i] = T12;
    const double s = ((T11 - 3.0) + T22 + T33) * L - 1.0;
    const double x1 = (T11 + s) * G - col(P, nb, 11)[i], x2 = (T22 + s) * G - col(P, nb, 12)[i];
    const double x3 = (T33 + s) * G - col(P, nb, 13)[i], x4 = T12 * G - col(P, nb, 14)[i];
    col(P, nb, 1)[i] = x1, col(P, nb, 2)[i] = x2, col(P, nb, 3)[i] = x3, col(P, nb, 4)[i] = x4;
    const double h = std::pow(mt.k1 * col(P, nb, 10)[i] + mt.k0, mt.m);
    const double n11 = (mt.H11 * x1 + mt.H12 * x2 + mt.H13 * x3) * h;
    const double n22 = (mt.H12 * x1 + mt.H22 * x2 + mt.H23 * x3) * h;
    const double n12 = mt.H44 * x4 * h;
    col(N, nb, 1)[i] = n11, col(N, nb, 2)[i] = n22, col(N, nb, 4)[i] = n12;
    col(N, nb, 3)[i] = ((x1 * n11 + x2 * n22) - x3 * (n11 + n22) + 2.0 * x4 * n12) / mt.Y - 1.0;
  }
  GRLIST(nel, col(N, nb, 3), 1, ftol, LIST, npl);
}

namespace {

// One point (V double) or a pair of points (V lanes::Pair) of the return mapping: unknowns,
// start values and the quantities of the last evaluation, all in registers.
template <class V>
struct MapState {
  V T11, T22, T33, T12, a11, a22, a33, a12;  // T, start back stress
  V x1, x2, x3, x4, x5, dl;                  // xi, eps_p, dlam
  V h, N[4], A11, A22, A33, A12, B11, B22, B33, B12, Q11, Q22, Q33, Q12, M11, M21, M12, M22, M33;
  V E11, E22, E33;
  V W[30];  // the system: J(r, c) at 5(c - 1) + r - 1, -R at 25 + r - 1
};

// The residuals -R1..-R5 at the current state, with N, A, B, Q, M and E.
template <class V>
void evaluate(MapState<V>& v, const Model2Material& mt) {
  const V x1 = v.x1, x2 = v.x2, x3 = v.x3, x4 = v.x4, x5 = v.x5, dl = v.dl;
  const V h = lanes::pow(mt.k0 + mt.k1 * x5, mt.m);
  v.h = h;  // for the Jacobian of the same state
  const V n11 = h * (mt.H11 * x1 + mt.H12 * x2 + mt.H13 * x3);
  const V n22 = h * (mt.H12 * x1 + mt.H22 * x2 + mt.H23 * x3);
  const V n33 = -(n11 + n22), n12 = h * mt.H44 * x4;
  v.N[0] = n11, v.N[1] = n22, v.N[2] = n33, v.N[3] = n12;
  const V A11 = 1.0 + dl * n11, A22 = 1.0 + dl * n22, A33 = 1.0 + dl * n33, A12 = dl * n12;
  v.A11 = A11, v.A22 = A22, v.A33 = A33, v.A12 = A12;
  v.W[29] = -(x1 * n11 + x2 * n22 + x3 * n33 + 2.0 * x4 * n12 - mt.Y);
  const V B11 = A11 * A11 + A12 * A12, B22 = A22 * A22 + A12 * A12, B33 = A33 * A33, B12 = (A11 + A22) * A12;
  v.B11 = B11, v.B22 = B22, v.B33 = B33, v.B12 = B12;
  const V I2 = 10.0 / 3.0 - (A11 * B11 + A22 * B22 + A33 * B33 + 2.0 * A12 * B12) / 9.0;
  const V Q11 = B11 - 3.0 * A11 + I2, Q22 = B22 - 3.0 * A22 + I2, Q33 = B33 - 3.0 * A33 + I2,
          Q12 = B12 - 3.0 * A12;
  v.Q11 = Q11, v.Q22 = Q22, v.Q33 = Q33, v.Q12 = Q12;
  const V T11 = v.T11, T22 = v.T22, T33 = v.T33, T12 = v.T12;
  const V M11 = T11 * Q11 + T12 * Q12, M21 = T22 * Q12 + T12 * Q11, M12 = T12 * Q22 + T11 * Q12,
          M22 = T22 * Q22 + T12 * Q12, M33 = T33 * Q33;
  v.M11 = M11, v.M21 = M21, v.M12 = M12, v.M22 = M22, v.M33 = M33;
  const V ce12 = Q22 * M21 + Q12 * M11;
  v.W[28] = -(x4 + v.a12 + mt.c * A12 - 0.5 * mt.G2 * ce12);
  const V E11 = Q11 * M11 + Q12 * M21 - 1.0, E22 = Q12 * M12 + Q22 * M22 - 1.0, E33 = Q33 * M33 - 1.0;
  v.E11 = E11, v.E22 = E22, v.E33 = E33;
  const V S11 = 0.5 * (mt.C11 * E11 + mt.C12 * E22 + mt.C13 * E33);
  const V S22 = 0.5 * (mt.C12 * E11 + mt.C22 * E22 + mt.C23 * E33);
  const V S33 = 0.5 * (mt.C13 * E11 + mt.C23 * E22 + mt.C33 * E33);
  v.W[25] = -(x1 + v.a11 + mt.c * dl * n11 - S11);
  v.W[26] = -(x2 + v.a22 + mt.c * dl * n22 - S22);
  v.W[27] = -(x3 + v.a33 + mt.c * dl * n33 - S33);
}

// The exact Jacobian of evaluate's residuals into W(1..25).
template <class V>
void jacobian(MapState<V>& v, const Model2Material& mt) {
  const V x1 = v.x1, x2 = v.x2, x3 = v.x3, x4 = v.x4, x5 = v.x5, dl = v.dl;
  const V h = v.h, hp = h * (mt.k1 * mt.m) / (mt.k0 + mt.k1 * x5);
  const V* N = v.N;
  const V zero = lanes::splat<V>(0.0);
  const V A11 = v.A11, A22 = v.A22, A33 = v.A33, A12 = v.A12;
  const V B11 = v.B11, B22 = v.B22, B33 = v.B33, B12 = v.B12;
  const V Q11 = v.Q11, Q22 = v.Q22, Q33 = v.Q33, Q12 = v.Q12;
  const V M11 = v.M11, M21 = v.M21, M12 = v.M12, M22 = v.M22, M33 = v.M33;
  const V T11 = v.T11, T22 = v.T22, T33 = v.T33, T12 = v.T12;
  for (int j = 1; j <= 5; ++j) {
    V dN[4], J5;
    switch (j) {
      case 1: dN[0] = h * mt.H11, dN[1] = h * mt.H12, dN[3] = zero; break;
      case 2: dN[0] = h * mt.H12, dN[1] = h * mt.H22, dN[3] = zero; break;
      case 3: dN[0] = h * mt.H13, dN[1] = h * mt.H23, dN[3] = zero; break;
      case 4: dN[0] = zero, dN[1] = zero, dN[3] = h * mt.H44; break;
      default:
        dN[0] = hp * (mt.H11 * x1 + mt.H12 * x2 + mt.H13 * x3);
        dN[1] = hp * (mt.H12 * x1 + mt.H22 * x2 + mt.H23 * x3);
        dN[3] = hp * mt.H44 * x4;
    }
    dN[2] = -(dN[0] + dN[1]);
    V dA[4];
    for (int k = 0; k < 4; ++k) dA[k] = dl * dN[k] + (j == 5 ? N[k] : zero);
    if (j <= 3)
      J5 = N[j - 1] + x1 * dN[0] + x2 * dN[1] + x3 * dN[2];
    else if (j == 4)
      J5 = 2.0 * (N[3] + x4 * dN[3]);
    else
      J5 = x1 * dN[0] + x2 * dN[1] + x3 * dN[2] + 2.0 * x4 * dN[3];
    const V dB11 = 2.0 * (A11 * dA[0] + A12 * dA[3]), dB22 = 2.0 * (A22 * dA[1] + A12 * dA[3]);
    const V dB33 = 2.0 * A33 * dA[2], dB12 = (dA[0] + dA[1]) * A12 + (A11 + A22) * dA[3];
    const V dI2 = -(A11 * dB11 + B11 * dA[0] + A22 * dB22 + B22 * dA[1] + A33 * dB33 + B33 * dA[2] +
                    2.0 * (A12 * dB12 + B12 * dA[3])) /
                  9.0;
    const V dQ11 = dB11 - 3.0 * dA[0] + dI2, dQ22 = dB22 - 3.0 * dA[1] + dI2, dQ33 = dB33 - 3.0 * dA[2] + dI2;
    const V dQ12 = dB12 - 3.0 * dA[3];
    const V t11 = T11 * dQ11 + T12 * dQ12, t21 = T12 * dQ11 + T22 * dQ12;
    const V t12 = T11 * dQ12 + T12 * dQ22, t22 = T12 * dQ12 + T22 * dQ22;
    const V dE11 = M11 * dQ11 + M21 * dQ12 + Q11 * t11 + Q12 * t21;
    const V dE22 = M12 * dQ12 + M22 * dQ22 + Q12 * t12 + Q22 * t22;
    const V dE33 = (T33 * Q33 + M33) * dQ33;
    const V dC12 = M11 * dQ12 + M21 * dQ22 + Q12 * t11 + Q22 * t21;
    V* w = v.W + 5 * (j - 1);
    w[0] = (j == 1 ? 1.0 : 0.0) + mt.c * dA[0] - 0.5 * (mt.C11 * dE11 + mt.C12 * dE22 + mt.C13 * dE33);
    w[1] = (j == 2 ? 1.0 : 0.0) + mt.c * dA[1] - 0.5 * (mt.C12 * dE11 + mt.C22 * dE22 + mt.C23 * dE33);
    w[2] = (j == 3 ? 1.0 : 0.0) + mt.c * dA[2] - 0.5 * (mt.C13 * dE11 + mt.C23 * dE22 + mt.C33 * dE33);
    w[3] = (j == 4 ? 1.0 : 0.0) + mt.c * dA[3] - 0.5 * mt.G2 * dC12;
    w[4] = J5;
  }
}

template <class V>
void mapPoints(int64_t nb, int32_t i, int32_t nit, const double* T, const double* X0, double* X, double* D,
               double* W, double* N, double* A, double* B, double* Q, double* M, double* E,
               const Model2Material& mt) {
  using lanes::load, lanes::store;
  auto x0 = [&](int c) { return load<V>(col(X0, nb, c), i); };
  MapState<V> v;
  v.T11 = load<V>(col(T, nb, 1), i), v.T22 = load<V>(col(T, nb, 2), i), v.T33 = load<V>(col(T, nb, 3), i),
  v.T12 = load<V>(col(T, nb, 4), i);
  v.a11 = x0(11), v.a22 = x0(12), v.a33 = x0(13), v.a12 = x0(14);
  const V s1 = x0(1), s2 = x0(2), s3 = x0(3), s4 = x0(4), s5 = x0(10);
  V dv[5] = {load<V>(col(D, nb, 1), i), load<V>(col(D, nb, 2), i), load<V>(col(D, nb, 3), i),
             load<V>(col(D, nb, 4), i), load<V>(col(D, nb, 10), i)};
  for (int32_t it = 0;; ++it) {
    v.x1 = s1 + dv[0], v.x2 = s2 + dv[1], v.x3 = s3 + dv[2], v.x4 = s4 + dv[3], v.x5 = s5 + dv[4],
    v.dl = dv[4];
    evaluate(v, mt);
    if (it == nit) break;
    jacobian(v, mt);
    solve5(v.W);
    for (int c = 0; c < 5; ++c) dv[c] += v.W[25 + c];
  }
  // The final state and the arrays of its evaluation.
  store(col(X, nb, 1), i, v.x1), store(col(X, nb, 2), i, v.x2), store(col(X, nb, 3), i, v.x3);
  store(col(X, nb, 4), i, v.x4), store(col(X, nb, 10), i, v.x5);
  for (int c = 0; c < 4; ++c) store(col(D, nb, c + 1), i, dv[c]);
  store(col(D, nb, 10), i, dv[4]);
  for (int c = 0; c < 4; ++c) store(col(N, nb, c + 1), i, v.N[c]);
  store(col(A, nb, 1), i, v.A11), store(col(A, nb, 2), i, v.A22), store(col(A, nb, 3), i, v.A33);
  store(col(A, nb, 4), i, v.A12);
  store(col(B, nb, 1), i, v.B11), store(col(B, nb, 2), i, v.B22), store(col(B, nb, 3), i, v.B33);
  store(col(B, nb, 4), i, v.B12);
  store(col(Q, nb, 1), i, v.Q11), store(col(Q, nb, 2), i, v.Q22), store(col(Q, nb, 3), i, v.Q33);
  store(col(Q, nb, 4), i, v.Q12);
  store(col(M, nb, 1), i, v.M11), store(col(M, nb, 2), i, v.M21), store(col(M, nb, 3), i, v.M12);
  store(col(M, nb, 4), i, v.M22), store(col(M, nb, 5), i, v.M33);
  store(col(E, nb, 1), i, v.E11), store(col(E, nb, 2), i, v.E22), store(col(E, nb, 3), i, v.E33);
  for (int c = 26; c <= 30; ++c) store(col(W, nb, c), i, v.W[c - 1]);
}

}  // namespace

void VNE34B(int32_t nb, int32_t i1, int32_t i2, int32_t nit, const double* T, const double* X0, double* X,
            double* D, double* W, double* Z, double* N, double* A, double* B, double* Q, double* M,
            double* HD, double* DN, double* DA, double* DB, double* DQ, double* E, const Model2Material& mt) {
  (void)HD, (void)DN, (void)DA, (void)DB, (void)DQ;  // per-point derivatives live in registers
  // Two points at a time, every iteration in registers: no iteration couples two points, so
  // the results are those of iteration-by-iteration loops over the block.
  int32_t i = i1 - 1;
  for (; i + 1 < i2; i += 2) mapPoints<lanes::Pair>(nb, i, nit, T, X0, X, D, W, N, A, B, Q, M, E, mt);
  if (i < i2) mapPoints<double>(nb, i, nit, T, X0, X, D, W, N, A, B, Q, M, E, mt);
  for (int32_t k = i1 - 1; k < i2; ++k) Z[k] = std::fabs(col(W, nb, 30)[k]) / mt.Y;
}

void VZ340B(int32_t nb, int32_t nel, int32_t ioff, double E, double nu, int32_t* LIST, double* SR,
            const double* C, double* P, double* DP, const Model2Work& w, const double* mzste, double ftol,
            Logical& ifail, int32_t* calls) {
  ifail = kFalse;
  if (nel <= 0) return;
  const Model2Material mt = Model2Material::of(mzste, E, nu);
  int32_t npl = 0;
  VP34BB(nb, nel, npl, E, nu, ftol, C, P, LIST, SR, w.N, mt);
  for (int32_t i = 0; i < nel; ++i)
    if (!std::isfinite(col(w.N, nb, 3)[i])) {
      ifail = kTrue;
      ELWARN(2, "VZ340B", ioff + i);
      return;
    }
  if (npl > 0) {
    for (int32_t k = 0; k < npl; ++k) {
      const int32_t i = LIST[k] - 1;
      for (int c = 1; c <= 4; ++c) col(w.T, nb, c)[k] = col(SR, nb, c)[i];
      for (int c = 1; c <= 14; ++c) col(w.X0, nb, c)[k] = col(P, nb, c)[i];
    }
    int32_t i1 = 1, nit = 5, n = 5;
    for (;;) {
      VNE34B(nb, i1, npl, nit, w.T, w.X0, w.X, w.D, w.W, w.Z, w.N, w.A, w.B, w.Q, w.M, w.HDQ, w.DW,
             col(w.DW, nb, 5), col(w.DW, nb, 9), col(w.HDQ, nb, 2), w.CE, mt);
      if (calls) ++*calls;
      int32_t p = i1;
      while (p <= npl && w.Z[p - 1] <= ftol) ++p;  // a NaN measure never converged
      if (p > npl) break;
      nit = 2;
      n += 2;
      if (n > 50) {
        ifail = kTrue;
        ELWARN(2, "VZ340B", ioff + LIST[p - 1] - 1);
        return;
      }
      i1 = p;
    }
    for (int32_t k = 0; k < npl; ++k) {
      const double dl = col(w.D, nb, 10)[k], base = mt.k0 + mt.k1 * col(w.X, nb, 10)[k];
      if (!(dl >= 0.0) || !(base > 0.0)) {
        ifail = kTrue;
        ELWARN(2, "VZ340B", ioff + LIST[k] - 1);
        return;
      }
    }
    for (int32_t k = 0; k < npl; ++k) {
      auto x0 = [&](int c) { return col(w.X0, nb, c)[k]; };
      auto x = [&](int c) -> double& { return col(w.X, nb, c)[k]; };
      auto d = [&](int c) -> double& { return col(w.D, nb, c)[k]; };
      const double Q11 = col(w.Q, nb, 1)[k], Q22 = col(w.Q, nb, 2)[k], Q33 = col(w.Q, nb, 3)[k],
                   Q12 = col(w.Q, nb, 4)[k];
      const double F11 = x0(5), F22 = x0(6), F33 = x0(7), F12 = x0(8), F21 = x0(9);
      x(5) = F11 * Q11 + F12 * Q12;
      x(6) = F21 * Q12 + F22 * Q22;
      x(7) = Q33 * F33;
      x(8) = F11 * Q12 + Q22 * F12;
      x(9) = Q11 * F21 + F22 * Q12;
      for (int c = 5; c <= 9; ++c) d(c) = x(c) - x0(c);
      const double t = d(10) * mt.c;
      for (int l = 1; l <= 4; ++l) {
        d(10 + l) = col(w.N, nb, l)[k] * t;
        x(10 + l) = x0(10 + l) + d(10 + l);
      }
    }
    for (int c = 1; c <= 14; ++c)
      for (int32_t k = 0; k < npl; ++k) {
        col(DP, nb, c)[LIST[k] - 1] = col(w.D, nb, c)[k];
        col(P, nb, c)[LIST[k] - 1] = col(w.X, nb, c)[k];
      }
  }
  for (int c = 1; c <= 4; ++c)
    for (int32_t i = 0; i < nel; ++i) col(P, nb, c)[i] += col(P, nb, c + 10)[i];
  for (int32_t i = 0; i < nel; ++i) {
    const double S11 = col(P, nb, 1)[i], S22 = col(P, nb, 2)[i], S33 = col(P, nb, 3)[i],
                 S12 = col(P, nb, 4)[i];
    const double F11 = col(P, nb, 5)[i], F22 = col(P, nb, 6)[i], F33 = col(P, nb, 7)[i],
                 F12 = col(P, nb, 8)[i], F21 = col(P, nb, 9)[i];
    col(SR, nb, 3)[i] = S33 * F33 * F33;
    const double a = S11 * F21 + S12 * F22, b = S12 * F21 + S22 * F22;
    col(SR, nb, 1)[i] = (S11 * F11 + S12 * F12) * F11 + (S12 * F11 + S22 * F12) * F12;
    col(SR, nb, 2)[i] = F21 * a + F22 * b;
    col(SR, nb, 4)[i] = F11 * a + F12 * b;
  }
}

}  // namespace kovran
