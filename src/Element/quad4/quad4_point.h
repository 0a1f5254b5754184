// One element at one point of the four-node quadrilaterals: the arithmetic that the block
// kernels run for every element of a block, written once for any scalar type (double for
// the kernels, the dual numbers of the B-bar tangent, which differentiates the same
// operations).
//   pointRule      parent coordinates, Gauss weight, N and dN/dxi, dN/deta of point IP
//                  (1-4) or of the centre
//   shapePoint     det J, weight, radius, dN/dx, dN/dy, N/r of the configuration x, y
//   bRows          the 4 x 8 B matrix of the derivatives
//   bbarCorrect    B-bar: the volumetric part of B replaced by that of the reference BC
//   defGradient    F (in-plane part and F33) and det F of the configuration x, y
//   incrementalGreen  F^T eps(B dU) F, (E11, E22, E33, 2 E12)
//   cauchy         F S F^T / J of S (11, 22, 33, 12)
// No state; NaN and Inf travel on (the phases test det J, r and J).
#pragma once
#include <cstdint>

#include "Element/quad4/quad4_layout.h"

namespace kovran::quad4 {

inline double absOf(double v) { return v < 0.0 ? -v : v; }

struct PointRule {
  double xi = 0, eta = 0, G = 1;
  double N[4] = {}, dxi[4] = {}, deta[4] = {};
};

// The centre is taken under FULRED, and under SELRED for point 5.
inline PointRule pointRule(int32_t ip, bool centre) {
  PointRule p;
  if (!centre) {
    p.xi = kGauss * kNodeXi[ip - 1];
    p.eta = kGauss * kNodeEta[ip - 1];
  } else {
    p.G = 4.0;
  }
  for (int a = 0; a < 4; ++a) {
    p.N[a] = centre ? 0.25 : (1.0 + kNodeXi[a] * p.xi) * (1.0 + kNodeEta[a] * p.eta) / 4.0;
    p.dxi[a] = centre ? kNodeXi[a] * 0.25 : kNodeXi[a] * (1.0 + kNodeEta[a] * p.eta) / 4.0;
    p.deta[a] = centre ? kNodeEta[a] * 0.25 : kNodeEta[a] * (1.0 + kNodeXi[a] * p.xi) / 4.0;
  }
  return p;
}

template <class T>
struct PointGeometry {
  T detJ{}, w{}, r{};
  T dNdx[4]{}, dNdy[4]{}, NR[4]{};
  T jac[6]{};  // ax, bx, cx, ay, by, cy
  T xxi{}, xeta{}, yxi{}, yeta{};
};

// W and R are written only in the mode that defines them (AXISYM: both, PLANE: w).
template <class T>
void shapePoint(const T x[4], const T y[4], const T& thickness, const PointRule& p, const QuadMode& m, double twoPi,
                PointGeometry<T>& g) {
  g.jac[0] = (x[0] - x[1] - x[2] + x[3]) / 4.0;
  g.jac[1] = (x[0] + x[1] - x[2] - x[3]) / 4.0;
  g.jac[2] = (x[0] - x[1] + x[2] - x[3]) / 4.0;
  g.jac[3] = (y[0] - y[1] - y[2] + y[3]) / 4.0;
  g.jac[4] = (y[0] + y[1] - y[2] - y[3]) / 4.0;
  g.jac[5] = (y[0] - y[1] + y[2] - y[3]) / 4.0;
  g.xxi = g.jac[0] + g.jac[2] * p.eta;
  g.xeta = g.jac[1] + g.jac[2] * p.xi;
  g.yxi = g.jac[3] + g.jac[5] * p.eta;
  g.yeta = g.jac[4] + g.jac[5] * p.xi;
  g.detJ = g.xxi * g.yeta - g.yxi * g.xeta;
  if (m.axisym) {
    g.r = p.N[0] * x[0] + p.N[1] * x[1] + p.N[2] * x[2] + p.N[3] * x[3];
    g.w = p.G * absOf(g.detJ) * twoPi * g.r;
  } else if (m.plane) {
    g.w = p.G * absOf(g.detJ) * thickness;
  }
  for (int a = 0; a < 4; ++a) {
    g.dNdx[a] = (p.dxi[a] * g.yeta - p.deta[a] * g.yxi) / g.detJ;
    g.dNdy[a] = (p.deta[a] * g.xxi - p.dxi[a] * g.xeta) / g.detJ;
    g.NR[a] = m.axisym ? p.N[a] / g.r : T(0.0);
  }
}

template <class T>
void bRows(const T dNdx[4], const T dNdy[4], const T NR[4], T B[32]) {
  for (int j = 0; j < 32; ++j) B[j] = T(0.0);
  for (int a = 1; a <= 4; ++a) {
    B[bmat(1, udof(a)) - 1] = dNdx[a - 1];
    B[bmat(2, vdof(a)) - 1] = dNdy[a - 1];
    B[bmat(3, udof(a)) - 1] = NR[a - 1];
    B[bmat(4, udof(a)) - 1] = dNdy[a - 1];
    B[bmat(4, vdof(a)) - 1] = dNdx[a - 1];
  }
}

// Each normal-strain row gains a third of the difference of the volumetric entries of BC
// and B; CU and CV (node 1-4) are the corrections of the u- and v-dofs.
template <class T>
void bbarCorrect(const T BC[32], T B[32], const QuadMode& m, T cv[4], T cu[4]) {
  for (int a = 1; a <= 4; ++a) {
    const int u = udof(a) - 1, v = vdof(a) - 1;
    if (m.axisym)
      cu[a - 1] = (BC[u] - B[u] + BC[16 + u] - B[16 + u]) * (1.0 / 3.0);
    else
      cu[a - 1] = (BC[u] - B[u]) * (1.0 / 3.0);
    cv[a - 1] = (BC[8 + v] - B[8 + v]) * (1.0 / 3.0);
  }
  for (int k = 0; k < 3; ++k)
    for (int a = 1; a <= 4; ++a) {
      B[8 * k + udof(a) - 1] = B[8 * k + udof(a) - 1] + cu[a - 1];
      B[8 * k + vdof(a) - 1] = B[8 * k + vdof(a) - 1] + cv[a - 1];
    }
}

// F (3 x 3 by columns) of the configuration x, y against the reference derivatives; the
// current radius R (AXISYM) and det F.
template <class T>
void defGradient(const T x[4], const T y[4], const double N[4], const T dNdx[4], const T dNdy[4], const T NR[4],
                 const QuadMode& m, T& r, T F[9], T& J) {
  T f11(0.0), f21(0.0), f12(0.0), f22(0.0);
  for (int a = 0; a < 4; ++a) {
    f11 = f11 + dNdx[a] * x[a];
    f21 = f21 + dNdx[a] * y[a];
    f12 = f12 + dNdy[a] * x[a];
    f22 = f22 + dNdy[a] * y[a];
  }
  T f33(1.0);
  if (m.axisym) {
    r = N[0] * x[0] + N[1] * x[1] + N[2] * x[2] + N[3] * x[3];
    f33 = (NR[0] + NR[1] + NR[2] + NR[3]) * r;
  }
  for (int k = 0; k < 9; ++k) F[k] = T(0.0);
  F[tensor(1, 1) - 1] = f11;
  F[tensor(2, 1) - 1] = f21;
  F[tensor(1, 2) - 1] = f12;
  F[tensor(2, 2) - 1] = f22;
  F[tensor(3, 3) - 1] = f33;
  J = (f11 * f22 - f12 * f21) * f33;
}

// The small-strain increment of B and the nodal increments du (u of nodes 1-4, then v),
// pulled back with F: EPS and EG as 3 x 3 tensors, E4 = (E11, E22, E33, 2 E12).
template <class T>
void incrementalGreen(const T du[8], const T F[9], const T B[32], T eps[9], T EG[9], T E4[4]) {
  T g[4];
  for (int k = 0; k < 4; ++k) {
    T s(0.0);
    for (int a = 1; a <= 4; ++a) {
      s = s + B[8 * k + udof(a) - 1] * du[a - 1];
      s = s + B[8 * k + vdof(a) - 1] * du[a + 3];
    }
    g[k] = s;
  }
  for (int k = 0; k < 9; ++k) eps[k] = T(0.0);
  eps[tensor(1, 1) - 1] = g[0];
  eps[tensor(2, 2) - 1] = g[1];
  eps[tensor(3, 3) - 1] = g[2];
  eps[tensor(1, 2) - 1] = eps[tensor(2, 1) - 1] = g[3] / 2.0;
  // EG(i, j) = sum_k F(k, i) (sum_l eps(k, l) F(l, j)): one index at a time.
  T ef[9];
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 3; ++j) {
      T s(0.0);
      for (int l = 1; l <= 3; ++l) s = s + eps[tensor(k, l) - 1] * F[tensor(l, j) - 1];
      ef[tensor(k, j) - 1] = s;
    }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      T s(0.0);
      for (int k = 1; k <= 3; ++k) s = s + F[tensor(k, i) - 1] * ef[tensor(k, j) - 1];
      EG[tensor(i, j) - 1] = s;
    }
  E4[0] = EG[tensor(1, 1) - 1];
  E4[1] = EG[tensor(2, 2) - 1];
  E4[2] = EG[tensor(3, 3) - 1];
  E4[3] = EG[tensor(1, 2) - 1] * 2.0;
}

// sigma = F S F^T / J; ST receives S as a tensor, P the product before the division.
template <class T>
void cauchy(const T& J, const T F[9], const T S[4], T sigma[4], T ST[9], T P[9]) {
  for (int k = 0; k < 9; ++k) ST[k] = T(0.0);
  ST[tensor(1, 1) - 1] = S[0];
  ST[tensor(2, 2) - 1] = S[1];
  ST[tensor(3, 3) - 1] = S[2];
  ST[tensor(1, 2) - 1] = ST[tensor(2, 1) - 1] = S[3];
  T fs[9];
  for (int i = 1; i <= 3; ++i)
    for (int l = 1; l <= 3; ++l) {
      T s(0.0);
      for (int k = 1; k <= 3; ++k) s = s + F[tensor(i, k) - 1] * ST[tensor(k, l) - 1];
      fs[tensor(i, l) - 1] = s;
    }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      T s(0.0);
      for (int l = 1; l <= 3; ++l) s = s + fs[tensor(i, l) - 1] * F[tensor(j, l) - 1];
      P[tensor(i, j) - 1] = s;
    }
  sigma[0] = P[tensor(1, 1) - 1] / J;
  sigma[1] = P[tensor(2, 2) - 1] / J;
  sigma[2] = P[tensor(3, 3) - 1] / J;
  sigma[3] = P[tensor(1, 2) - 1] / J;
}

}  // namespace kovran::quad4
