// Material model 2 of the four-node shell: predictor, return mapping, stress update.
#include "Element/shell4/shell4_model2.h"

#include <cmath>

#include "Element/common/index_search.h"
#include "Element/common/order5_solver.h"
#include "Element/shell4/shell4_components.h"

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

void VP34BB(int32_t nb, int32_t nel, int32_t& npl, double E, double nu, double ftol, const double* C, double* P,
            int32_t* LIST, double* SR, double* N, const Model2Material& mt) {
  const double G = E / ((1.0 + nu) * 2.0), L = nu / (1.0 - 2.0 * nu);
  for (int32_t i = 0; i < nel; ++i) {
    const double C11 = col(C, nb, 1)[i], C22 = col(C, nb, 2)[i], C33 = col(C, nb, 3)[i], C12 = col(C, nb, 4)[i];
    const double F11 = col(P, nb, 5)[i], F22 = col(P, nb, 6)[i], F33 = col(P, nb, 7)[i], F12 = col(P, nb, 8)[i],
                 F21 = col(P, nb, 9)[i];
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

struct Views {
  int64_t nb;
  const double *T, *X0;
  double *X, *D, *W, *Z, *N, *A, *B, *Q, *M, *E;
  double& t(int c, int32_t i) const { return const_cast<double*>(T)[(c - 1) * nb + i]; }
  double x0(int c, int32_t i) const { return X0[(c - 1) * nb + i]; }
  double& x(int c, int32_t i) const { return X[(c - 1) * nb + i]; }
  double& d(int c, int32_t i) const { return D[(c - 1) * nb + i]; }
  double& w(int c, int32_t i) const { return W[(c - 1) * nb + i]; }
  double& n(int c, int32_t i) const { return N[(c - 1) * nb + i]; }
  double& a(int c, int32_t i) const { return A[(c - 1) * nb + i]; }
  double& b(int c, int32_t i) const { return B[(c - 1) * nb + i]; }
  double& q(int c, int32_t i) const { return Q[(c - 1) * nb + i]; }
  double& m(int c, int32_t i) const { return M[(c - 1) * nb + i]; }
  double& e(int c, int32_t i) const { return E[(c - 1) * nb + i]; }
};

// The residuals -R1..-R5 at the current state, with N, A, B, Q, M and E.
void evaluate(const Views& v, int32_t i, const Model2Material& mt) {
  const double x1 = v.x(1, i), x2 = v.x(2, i), x3 = v.x(3, i), x4 = v.x(4, i), x5 = v.x(10, i), dl = v.d(10, i);
  const double h = std::pow(mt.k0 + mt.k1 * x5, mt.m);
  v.Z[i] = h;  // for the Jacobian of the same state
  const double n11 = h * (mt.H11 * x1 + mt.H12 * x2 + mt.H13 * x3);
  const double n22 = h * (mt.H12 * x1 + mt.H22 * x2 + mt.H23 * x3);
  const double n33 = -(n11 + n22), n12 = h * mt.H44 * x4;
  v.n(1, i) = n11, v.n(2, i) = n22, v.n(3, i) = n33, v.n(4, i) = n12;
  const double A11 = 1.0 + dl * n11, A22 = 1.0 + dl * n22, A33 = 1.0 + dl * n33, A12 = dl * n12;
  v.a(1, i) = A11, v.a(2, i) = A22, v.a(3, i) = A33, v.a(4, i) = A12;
  v.w(30, i) = -(x1 * n11 + x2 * n22 + x3 * n33 + 2.0 * x4 * n12 - mt.Y);
  const double B11 = A11 * A11 + A12 * A12, B22 = A22 * A22 + A12 * A12, B33 = A33 * A33, B12 = (A11 + A22) * A12;
  v.b(1, i) = B11, v.b(2, i) = B22, v.b(3, i) = B33, v.b(4, i) = B12;
  const double I2 = 10.0 / 3.0 - (A11 * B11 + A22 * B22 + A33 * B33 + 2.0 * A12 * B12) / 9.0;
  const double Q11 = B11 - 3.0 * A11 + I2, Q22 = B22 - 3.0 * A22 + I2, Q33 = B33 - 3.0 * A33 + I2,
               Q12 = B12 - 3.0 * A12;
  v.q(1, i) = Q11, v.q(2, i) = Q22, v.q(3, i) = Q33, v.q(4, i) = Q12;
  const double T11 = v.t(1, i), T22 = v.t(2, i), T33 = v.t(3, i), T12 = v.t(4, i);
  const double M11 = T11 * Q11 + T12 * Q12, M21 = T22 * Q12 + T12 * Q11, M12 = T12 * Q22 + T11 * Q12,
               M22 = T22 * Q22 + T12 * Q12, M33 = T33 * Q33;
  v.m(1, i) = M11, v.m(2, i) = M21, v.m(3, i) = M12, v.m(4, i) = M22, v.m(5, i) = M33;
  const double ce12 = Q22 * M21 + Q12 * M11;
  v.w(29, i) = -(x4 + v.x0(14, i) + mt.c * A12 - 0.5 * mt.G2 * ce12);
  const double E11 = Q11 * M11 + Q12 * M21 - 1.0, E22 = Q12 * M12 + Q22 * M22 - 1.0, E33 = Q33 * M33 - 1.0;
  v.e(1, i) = E11, v.e(2, i) = E22, v.e(3, i) = E33;
  const double S11 = 0.5 * (mt.C11 * E11 + mt.C12 * E22 + mt.C13 * E33);
  const double S22 = 0.5 * (mt.C12 * E11 + mt.C22 * E22 + mt.C23 * E33);
  const double S33 = 0.5 * (mt.C13 * E11 + mt.C23 * E22 + mt.C33 * E33);
  v.w(26, i) = -(x1 + v.x0(11, i) + mt.c * dl * n11 - S11);
  v.w(27, i) = -(x2 + v.x0(12, i) + mt.c * dl * n22 - S22);
  v.w(28, i) = -(x3 + v.x0(13, i) + mt.c * dl * n33 - S33);
}

// The exact Jacobian of evaluate's residuals into W(1..25).
void jacobian(const Views& v, int32_t i, const Model2Material& mt) {
  const double x1 = v.x(1, i), x2 = v.x(2, i), x3 = v.x(3, i), x4 = v.x(4, i), x5 = v.x(10, i), dl = v.d(10, i);
  const double h = v.Z[i], hp = h * (mt.k1 * mt.m) / (mt.k0 + mt.k1 * x5);
  const double N[4] = {v.n(1, i), v.n(2, i), v.n(3, i), v.n(4, i)};
  const double A11 = v.a(1, i), A22 = v.a(2, i), A33 = v.a(3, i), A12 = v.a(4, i);
  const double B11 = v.b(1, i), B22 = v.b(2, i), B33 = v.b(3, i), B12 = v.b(4, i);
  const double Q11 = v.q(1, i), Q22 = v.q(2, i), Q33 = v.q(3, i), Q12 = v.q(4, i);
  const double M11 = v.m(1, i), M21 = v.m(2, i), M12 = v.m(3, i), M22 = v.m(4, i), M33 = v.m(5, i);
  const double T11 = v.t(1, i), T22 = v.t(2, i), T33 = v.t(3, i), T12 = v.t(4, i);
  for (int j = 1; j <= 5; ++j) {
    double dN[4], J5;
    switch (j) {
      case 1: dN[0] = h * mt.H11, dN[1] = h * mt.H12, dN[3] = 0.0; break;
      case 2: dN[0] = h * mt.H12, dN[1] = h * mt.H22, dN[3] = 0.0; break;
      case 3: dN[0] = h * mt.H13, dN[1] = h * mt.H23, dN[3] = 0.0; break;
      case 4: dN[0] = 0.0, dN[1] = 0.0, dN[3] = h * mt.H44; break;
      default:
        dN[0] = hp * (mt.H11 * x1 + mt.H12 * x2 + mt.H13 * x3);
        dN[1] = hp * (mt.H12 * x1 + mt.H22 * x2 + mt.H23 * x3);
        dN[3] = hp * mt.H44 * x4;
    }
    dN[2] = -(dN[0] + dN[1]);
    double dA[4];
    for (int k = 0; k < 4; ++k) dA[k] = dl * dN[k] + (j == 5 ? N[k] : 0.0);
    if (j <= 3)
      J5 = N[j - 1] + x1 * dN[0] + x2 * dN[1] + x3 * dN[2];
    else if (j == 4)
      J5 = 2.0 * (N[3] + x4 * dN[3]);
    else
      J5 = x1 * dN[0] + x2 * dN[1] + x3 * dN[2] + 2.0 * x4 * dN[3];
    const double dB11 = 2.0 * (A11 * dA[0] + A12 * dA[3]), dB22 = 2.0 * (A22 * dA[1] + A12 * dA[3]);
    const double dB33 = 2.0 * A33 * dA[2], dB12 = (dA[0] + dA[1]) * A12 + (A11 + A22) * dA[3];
    const double dI2 = -(A11 * dB11 + B11 * dA[0] + A22 * dB22 + B22 * dA[1] + A33 * dB33 + B33 * dA[2] +
                         2.0 * (A12 * dB12 + B12 * dA[3])) /
                       9.0;
    const double dQ11 = dB11 - 3.0 * dA[0] + dI2, dQ22 = dB22 - 3.0 * dA[1] + dI2, dQ33 = dB33 - 3.0 * dA[2] + dI2;
    const double dQ12 = dB12 - 3.0 * dA[3];
    const double t11 = T11 * dQ11 + T12 * dQ12, t21 = T12 * dQ11 + T22 * dQ12;
    const double t12 = T11 * dQ12 + T12 * dQ22, t22 = T12 * dQ12 + T22 * dQ22;
    const double dE11 = M11 * dQ11 + M21 * dQ12 + Q11 * t11 + Q12 * t21;
    const double dE22 = M12 * dQ12 + M22 * dQ22 + Q12 * t12 + Q22 * t22;
    const double dE33 = (T33 * Q33 + M33) * dQ33;
    const double dC12 = M11 * dQ12 + M21 * dQ22 + Q12 * t11 + Q22 * t21;
    v.w(jac5(1, j), i) = (j == 1 ? 1.0 : 0.0) + mt.c * dA[0] - 0.5 * (mt.C11 * dE11 + mt.C12 * dE22 + mt.C13 * dE33);
    v.w(jac5(2, j), i) = (j == 2 ? 1.0 : 0.0) + mt.c * dA[1] - 0.5 * (mt.C12 * dE11 + mt.C22 * dE22 + mt.C23 * dE33);
    v.w(jac5(3, j), i) = (j == 3 ? 1.0 : 0.0) + mt.c * dA[2] - 0.5 * (mt.C13 * dE11 + mt.C23 * dE22 + mt.C33 * dE33);
    v.w(jac5(4, j), i) = (j == 4 ? 1.0 : 0.0) + mt.c * dA[3] - 0.5 * mt.G2 * dC12;
    v.w(jac5(5, j), i) = J5;
  }
}

}  // namespace

void VNE34B(int32_t nb, int32_t i1, int32_t i2, int32_t nit, const double* T, const double* X0, double* X, double* D,
            double* W, double* Z, double* N, double* A, double* B, double* Q, double* M, double* HD, double* DN,
            double* DA, double* DB, double* DQ, double* E, const Model2Material& mt) {
  (void)HD, (void)DN, (void)DA, (void)DB, (void)DQ;  // per-point derivatives live in registers
  const Views v{nb, T, X0, X, D, W, Z, N, A, B, Q, M, E};
  auto entry = [&] {
    for (int32_t i = i1 - 1; i < i2; ++i)
      for (int c : {1, 2, 3, 4, 10}) v.x(c, i) = v.x0(c, i) + v.d(c, i);
  };
  entry();
  for (int32_t it = 0; it < nit; ++it) {
    for (int32_t i = i1 - 1; i < i2; ++i) {
      evaluate(v, i, mt);
      jacobian(v, i, mt);
    }
    VSOLV5(nb, i1, i2, W);
    for (int32_t i = i1 - 1; i < i2; ++i) {
      for (int c = 1; c <= 4; ++c) v.d(c, i) += v.w(rhs5(c), i);
      v.d(10, i) += v.w(rhs5(5), i);
    }
    entry();
  }
  for (int32_t i = i1 - 1; i < i2; ++i) {
    evaluate(v, i, mt);
    Z[i] = std::fabs(v.w(30, i)) / mt.Y;
  }
}

void VZ340B(int32_t nb, int32_t nel, int32_t ioff, double E, double nu, int32_t* LIST, double* SR, const double* C,
            double* P, double* DP, const Model2Work& w, const double* mzste, double ftol, Logical& ifail,
            int32_t* calls) {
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
      VNE34B(nb, i1, npl, nit, w.T, w.X0, w.X, w.D, w.W, w.Z, w.N, w.A, w.B, w.Q, w.M, w.HDQ, w.DW, col(w.DW, nb, 5),
             col(w.DW, nb, 9), col(w.HDQ, nb, 2), w.CE, mt);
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
    const double S11 = col(P, nb, 1)[i], S22 = col(P, nb, 2)[i], S33 = col(P, nb, 3)[i], S12 = col(P, nb, 4)[i];
    const double F11 = col(P, nb, 5)[i], F22 = col(P, nb, 6)[i], F33 = col(P, nb, 7)[i], F12 = col(P, nb, 8)[i],
                 F21 = col(P, nb, 9)[i];
    col(SR, nb, 3)[i] = S33 * F33 * F33;
    const double a = S11 * F21 + S12 * F22, b = S12 * F21 + S22 * F22;
    col(SR, nb, 1)[i] = (S11 * F11 + S12 * F12) * F11 + (S12 * F11 + S22 * F12) * F12;
    col(SR, nb, 2)[i] = F21 * a + F22 * b;
    col(SR, nb, 4)[i] = F11 * a + F12 * b;
  }
}

}  // namespace kovran
