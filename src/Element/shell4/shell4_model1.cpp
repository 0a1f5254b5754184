// Material model 1 of the four-node shell: predictor, return mapping, stress update.
#include "Element/shell4/shell4_model1.h"

#include <cmath>

#include "Element/common/index_search.h"
#include "Element/common/order5_solver.h"
#include "Element/shell4/shell4_components.h"
#include "Model/point_lanes.h"

namespace kovran {

using namespace kovran::shell4;

namespace {
constexpr double kMinusThird = -1.0 / 3.0;  // the double nearest -1/3
}  // namespace

ShellElastic ShellElastic::of(double E, double nu) {
  ShellElastic e;
  const double den = (1.0 + nu) * (1.0 - 2.0 * nu);
  e.C11 = E * (1.0 - nu) / den;
  e.lambda = E * nu / den;
  e.G = E / (2.0 * (1.0 + nu));
  e.lambda2 = (e.G + e.G) * nu / (1.0 - 2.0 * nu);
  e.nu = nu;
  return e;
}

Model1Material Model1Material::of(const double* p) {
  return {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[9], p[10], p[11], p[15], p[17], p[18], p[19]};
}

void VP14BB(int32_t nb, int32_t nel, int32_t& npl, double ftol, const ShellElastic& el, const double* C,
            double* X, int32_t* LIST, double* SR, double* NW, double* RP, const Model1Material& mt) {
  const double G = el.G, nu = el.nu;
  for (int32_t i = 0; i < nel; ++i) {
    const double F11 = col(X, nb, 5)[i], F22 = col(X, nb, 6)[i], F12 = col(X, nb, 8)[i],
                 F21 = col(X, nb, 9)[i];
    const double C11 = col(C, nb, 1)[i], C22 = col(C, nb, 2)[i], C12 = col(C, nb, 4)[i];
    const double ce11 = F11 * (C11 * F11 + C12 * F21) + F21 * (C12 * F11 + C22 * F21);
    const double ce22 = F12 * (C11 * F12 + C12 * F22) + F22 * (C12 * F12 + C22 * F22);
    const double ce12 = F11 * (C11 * F12 + C12 * F22) + F21 * (C12 * F12 + C22 * F22);
    col(SR, nb, 1)[i] = ce11 - 1.0;
    col(SR, nb, 2)[i] = ce22 - 1.0;
    col(X, nb, 4)[i] = G * ce12;
  }
  for (int32_t i = 0; i < nel; ++i) {
    const double F33 = col(X, nb, 7)[i];
    const double e33 = col(C, nb, 3)[i] * F33 * F33 - 1.0;
    col(SR, nb, 3)[i] = e33;
    const double e11 = col(SR, nb, 1)[i], e22 = col(SR, nb, 2)[i];
    const double t = (e11 + e22 + e33) * G * nu / (1.0 - 2.0 * nu);
    const double s11 = G * e11 + t, s22 = G * e22 + t, s33 = G * e33 + t, s12 = col(X, nb, 4)[i];
    col(X, nb, 1)[i] = s11;
    col(X, nb, 2)[i] = s22;
    col(X, nb, 3)[i] = s33;
    const double P = std::pow(mt.k0 + mt.k1 * col(X, nb, 10)[i], mt.m);
    const double x1 = s11 - mt.a11, x2 = s22 - mt.a22, x3 = s33 - mt.a33;
    const double n1 = P * (mt.H11 * x1 + mt.H12 * x2 + mt.H13 * x3);
    const double n2 = P * (mt.H12 * x1 + mt.H22 * x2 + mt.H23 * x3);
    const double n12 = P * mt.H44 * s12;
    col(NW, nb, 1)[i] = n1;
    col(NW, nb, 2)[i] = n2;
    col(NW, nb, 3)[i] = n12;
    col(SR, nb, 1)[i] = (x1 * n1 + x2 * n2 - x3 * (n1 + n2) + 2.0 * s12 * n12) / mt.Y - 1.0;
  }
  GRLIST(nel, SR, 1, ftol, LIST, npl);
  for (int32_t p = 0; p < npl; ++p) RP[p] = SR[LIST[p] - 1];
}

namespace {

// The passes of one point (V double) or of a pair of points (V lanes::Pair) in registers.
template <class V>
void mapPoints(int64_t nb, int32_t i, int32_t npass, const double* X0, double* X, double* D, const double* C,
               double* JW, double* NW, double* CE, double* MW, double* QW, const ShellElastic& el,
               const Model1Material& mt) {
  using lanes::load, lanes::store;
  const double G = el.G, lam = el.lambda, C11e = el.C11, nu = el.nu;
  auto x0 = [&](int c) { return load<V>(col(X0, nb, c), i); };
  auto d = [&](int c) { return load<V>(col(D, nb, c), i); };
  const V a11 = x0(5), a22 = x0(6), a33 = x0(7), a12 = x0(8), a21 = x0(9);
  const V C11 = load<V>(col(C, nb, 1), i), C22 = load<V>(col(C, nb, 2), i), C33 = load<V>(col(C, nb, 3), i),
          C12 = load<V>(col(C, nb, 4), i);
  V dv[5] = {d(1), d(2), d(3), d(4), d(10)};
  V s11, s22, s33, s12, eps, P, n11, n22, n33, n12, q11, q22, q33, q12, F11, F22, F33, F12, F21;
  V M11, M22, M33, M12, M21, ce11, ce22, ce33, ce12, r[6];  // r: J(5, 5), the right-hand sides
  for (int32_t k = 1;; ++k) {
    // Evaluation at X0 + D.
    s11 = x0(1) + dv[0], s22 = x0(2) + dv[1], s33 = x0(3) + dv[2], s12 = x0(4) + dv[3];
    eps = x0(10) + dv[4];
    const V dl = dv[4];
    P = lanes::pow(mt.k0 + mt.k1 * eps, mt.m);
    const V x1 = s11 - mt.a11, x2 = s22 - mt.a22, x3 = s33 - mt.a33;
    n12 = s12 * mt.H44 * P;
    n11 = (mt.H11 * x1 + mt.H12 * x2 + mt.H13 * x3) * P;
    n22 = (mt.H12 * x1 + mt.H22 * x2 + mt.H23 * x3) * P;
    n33 = -(n11 + n22);
    q33 = 1.0 / (1.0 + dl * n33);
    const V det = (1.0 + dl * n11) * (1.0 + dl * n22) - (dl * n12) * (dl * n12);
    const V rdet = 1.0 / det;
    q11 = (1.0 + dl * n22) * rdet, q22 = (1.0 + dl * n11) * rdet, q12 = -dl * n12 * rdet;
    // F = c F0 Q with c = det(F0 Q)^(-1/3): unit determinant inside the equations, so the
    // stored F gives back the stress it was solved with.
    const V u11 = a11 * q11 + a12 * q12, u12 = a11 * q12 + a12 * q22;
    const V u21 = a21 * q11 + a22 * q12, u22 = a21 * q12 + a22 * q22, u33 = a33 * q33;
    const V sc = lanes::pow((u11 * u22 - u12 * u21) * u33, kMinusThird);
    F11 = sc * u11, F12 = sc * u12, F21 = sc * u21, F22 = sc * u22, F33 = sc * u33;
    M11 = C11 * F11 + C12 * F21, M22 = C12 * F12 + C22 * F22, M33 = C33 * F33;
    M12 = C11 * F12 + C12 * F22, M21 = C12 * F11 + C22 * F21;
    ce11 = M11 * F11 + M21 * F21, ce22 = F12 * M12 + F22 * M22, ce33 = F33 * M33,
    ce12 = F11 * M12 + F21 * M22;
    // The stress equations: the elastic law of the current F minus the iterate.
    const V e11 = ce11 - 1.0, e22 = ce22 - 1.0, e33 = ce33 - 1.0;
    const V t = (e11 + e22 + e33) * G * nu / (1.0 - 2.0 * nu);
    r[1] = G * e11 + t - s11;
    r[2] = G * e22 + t - s22;
    r[3] = G * e33 + t - s33;
    r[4] = G * ce12 - s12;
    const V q = x1 * n11 + x2 * n22 + x3 * n33 + 2.0 * s12 * n12;
    r[5] = 1.0 - q / mt.Y;
    // dP/deps over P: N carries P once.
    const V pr = mt.k1 * mt.m / (mt.k1 * eps + mt.k0);
    r[0] = pr * q / mt.Y;
    if (k >= npass) break;
    // Jacobian.
    V B[4][4];  // B[r][j]
    B[0][0] = C11e * ce11 * q11 + lam * ce12 * q12;
    B[1][0] = lam * ce11 * q11 + C11e * ce12 * q12;
    B[2][0] = lam * (ce11 * q11 + ce12 * q12);
    B[3][0] = G * (ce11 * q12 + ce12 * q11);
    B[0][1] = C11e * ce12 * q12 + lam * ce22 * q22;
    B[1][1] = C11e * ce22 * q22 + lam * ce12 * q12;
    B[2][1] = lam * (ce22 * q22 + ce12 * q12);
    B[3][1] = G * (ce12 * q22 + q12 * ce22);
    B[0][2] = lam * ce33 * q33;
    B[1][2] = lam * ce33 * q33;
    B[2][2] = C11e * ce33 * q33;
    B[3][2] = lanes::splat<V>(0.0);
    B[0][3] = C11e * (ce11 * q12 + ce12 * q11) + lam * (ce12 * q22 + q12 * ce22);
    B[1][3] = C11e * (ce12 * q22 + q12 * ce22) + lam * (ce11 * q12 + ce12 * q11);
    B[2][3] = lam * (ce11 * q12 + ce12 * q22 + ce12 * q11 + q12 * ce22);
    B[3][3] = G * (ce11 * q22 + ce12 * q12 + ce12 * q12 + ce22 * q11);
    // The scale c: d ln c = (q11 dw11 + q22 dw22 + q33 dw33 + 2 q12 dw12) / 3 and Ce grows
    // by 2 d ln c Ce, so each column loses (Cel (Ce11, Ce22, Ce33, 2 Ce12) / 3) times its q.
    const V v1 = (C11e * ce11 + lam * (ce22 + ce33)) / 3.0, v2 = (C11e * ce22 + lam * (ce11 + ce33)) / 3.0,
            v3 = (C11e * ce33 + lam * (ce11 + ce22)) / 3.0, v4 = 2.0 * G * ce12 / 3.0;
    const V gq[4] = {q11, q22, q33, 2.0 * q12}, vs[4] = {v1, v2, v3, v4};
    for (int rr = 0; rr < 4; ++rr)
      for (int j = 0; j < 4; ++j) B[rr][j] -= vs[rr] * gq[j];
    V J[30];
    for (int rr = 0; rr < 4; ++rr) {
      J[jac5(rr + 1, 5) - 1] =
          (B[rr][0] * n11 + B[rr][1] * n22 + B[rr][2] * n33 + B[rr][3] * n12) * (pr * dl + 1.0);
      const V dp = dl * P;
      J[jac5(rr + 1, 1) - 1] = (mt.H11 * B[rr][0] + mt.H12 * B[rr][1] + mt.H13 * B[rr][2]) * dp;
      J[jac5(rr + 1, 2) - 1] = (mt.H12 * B[rr][0] + mt.H22 * B[rr][1] + mt.H23 * B[rr][2]) * dp;
      J[jac5(rr + 1, 3) - 1] = (mt.H13 * B[rr][0] + mt.H23 * B[rr][1] + mt.H33 * B[rr][2]) * dp;
      J[jac5(rr + 1, 4) - 1] = dp * mt.H44 * B[rr][3];
    }
    for (int rr = 1; rr <= 4; ++rr) J[jac5(rr, rr) - 1] += 1.0;
    J[jac5(5, 1) - 1] = 2.0 * n11 / mt.Y;
    J[jac5(5, 2) - 1] = 2.0 * n22 / mt.Y;
    J[jac5(5, 3) - 1] = 2.0 * n33 / mt.Y;
    J[jac5(5, 4) - 1] = n12 * 2.0 / mt.Y * 2.0;
    for (int c = 0; c < 6; ++c) J[24 + c] = r[c];
    solve5(J);
    for (int c = 0; c < 5; ++c) dv[c] += J[rhs5(c + 1) - 1];
  }
  // The final state and the arrays of its evaluation.
  auto put = [&](double* a, int c, V v) { store(col(a, nb, c), i, v); };
  put(X, 1, s11), put(X, 2, s22), put(X, 3, s33), put(X, 4, s12), put(X, 10, eps);
  put(D, 1, dv[0]), put(D, 2, dv[1]), put(D, 3, dv[2]), put(D, 4, dv[3]), put(D, 10, dv[4]);
  put(X, 5, F11), put(X, 6, F22), put(X, 7, F33), put(X, 8, F12), put(X, 9, F21);
  put(D, 5, F11 - x0(5)), put(D, 6, F22 - x0(6)), put(D, 7, F33 - x0(7)), put(D, 8, F12 - x0(8));
  put(D, 9, F21 - x0(9));
  put(NW, 1, n11), put(NW, 2, n22), put(NW, 3, n33), put(NW, 4, n12);
  put(QW, 1, q11), put(QW, 2, q22), put(QW, 3, q33), put(QW, 4, q12);
  put(MW, 1, M11), put(MW, 2, M22), put(MW, 3, M33), put(MW, 4, M12), put(MW, 5, M21);
  put(CE, 1, ce11), put(CE, 2, ce22), put(CE, 3, ce33), put(CE, 4, ce12);
  for (int c = 0; c < 6; ++c) put(JW, 25 + c, r[c]);
}

}  // namespace

void VNE14B(int32_t nb, int32_t i1, int32_t i2, int32_t npass, double* RP, const double* X0, double* X,
            double* D, const double* C, double* JW, double* BW, double* NW, double* CE, double* MW,
            double* QW, const ShellElastic& el, const Model1Material& mt) {
  (void)BW;  // the Jacobian lives in registers
  // Two points at a time, every pass in registers: no pass couples two points, so the
  // results are those of pass-by-pass loops over the block.
  int32_t i = i1 - 1;
  for (; i + 1 < i2; i += 2) mapPoints<lanes::Pair>(nb, i, npass, X0, X, D, C, JW, NW, CE, MW, QW, el, mt);
  if (i < i2) mapPoints<double>(nb, i, npass, X0, X, D, C, JW, NW, CE, MW, QW, el, mt);
  for (int32_t k = i1 - 1; k < i2; ++k) RP[k] = std::fabs(col(JW, nb, 30)[k]);
}

namespace {

// First position of I1..N (1-based) whose measure is not at or below FTOL (a NaN is
// never converged); N + 1 when all are.
int32_t firstUnconverged(int32_t i1, int32_t n, const double* r, double ftol) {
  for (int32_t p = i1; p <= n; ++p)
    if (!(r[p - 1] <= ftol)) return p;
  return n + 1;
}

}  // namespace

void VST14B(int32_t nb, int32_t nel, int32_t ioff, double E, double nu, int32_t* LIST, double* SR,
            const double* C, double* X, double* D, const Model1Work& w, const double* mst14, double ftol,
            Logical& ifail, int32_t* calls) {
  ifail = kFalse;
  if (nel <= 0) return;
  const ShellElastic el = ShellElastic::of(E, nu);
  const Model1Material mt = Model1Material::of(mst14);
  int32_t npl = 0;
  VP14BB(nb, nel, npl, ftol, el, C, X, LIST, SR, w.NW, w.RP, mt);
  for (int32_t i = 0; i < nel; ++i)
    if (!std::isfinite(SR[i])) {
      ifail = kTrue;
      ELWARN(2, "VST14B", ioff + i);
      return;
    }
  if (npl > 0) {
    for (int32_t p = 0; p < npl; ++p) {
      const int32_t i = LIST[p] - 1;
      for (int c = 1; c <= 4; ++c) col(w.CP, nb, c)[p] = col(C, nb, c)[i];
      for (int c = 1; c <= 10; ++c) col(w.XP, nb, c)[p] = col(X, nb, c)[i];
    }
    int32_t i1 = 1, passes = 5, counter = 5;
    for (;;) {
      VNE14B(nb, i1, npl, passes, w.RP, w.XP, w.XN, w.DP, w.CP, w.JW, w.BW, w.NW, w.CE, w.MW, w.QW, el, mt);
      if (calls) ++*calls;
      const int32_t p = firstUnconverged(i1, npl, w.RP, ftol);
      if (p > npl) break;
      passes = 2;
      counter += 2;
      if (counter > 50) {
        ifail = kTrue;
        ELWARN(2, "VST14B", ioff + LIST[p - 1] - 1);
        return;
      }
      i1 = p;
    }
    // A converged point must have flowed forward on a positive hardening base.
    for (int32_t p = 0; p < npl; ++p) {
      const double dl = col(w.DP, nb, 10)[p], base = mt.k0 + mt.k1 * col(w.XN, nb, 10)[p];
      if (!(dl >= 0.0) || !(base > 0.0)) {
        ifail = kTrue;
        ELWARN(2, "VST14B", ioff + LIST[p] - 1);
        return;
      }
    }
    for (int32_t p = 0; p < npl; ++p) {
      const int32_t i = LIST[p] - 1;
      for (int c = 1; c <= 10; ++c) {
        col(D, nb, c)[i] = col(w.DP, nb, c)[p];
        col(X, nb, c)[i] = col(w.XN, nb, c)[p];
      }
    }
  }
  for (int32_t i = 0; i < nel; ++i) {
    const double S11 = col(X, nb, 1)[i], S22 = col(X, nb, 2)[i], S33 = col(X, nb, 3)[i],
                 S12 = col(X, nb, 4)[i];
    const double F11 = col(X, nb, 5)[i], F22 = col(X, nb, 6)[i], F33 = col(X, nb, 7)[i],
                 F12 = col(X, nb, 8)[i], F21 = col(X, nb, 9)[i];
    col(SR, nb, 1)[i] = F11 * (S11 * F11 + S12 * F12) + F12 * (S12 * F11 + S22 * F12);
    col(SR, nb, 2)[i] = F21 * (S11 * F21 + S12 * F22) + F22 * (S12 * F21 + S22 * F22);
    col(SR, nb, 3)[i] = S33 * F33 * F33;
    col(SR, nb, 4)[i] = F11 * (S11 * F21 + S12 * F22) + F12 * (S12 * F21 + S22 * F22);
  }
}

}  // namespace kovran
