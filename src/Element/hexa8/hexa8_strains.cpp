// Total-Lagrangian kernels of the nonlinear eight-node element at one integration point.
#include "Element/hexa8/hexa8_strains.h"

#include "Element/hexa8/hexa8_layout.h"
#include "datamanagement/fork_policy.h"

namespace kovran {
namespace {

using hexa8::bmat;
using hexa8::nodal;


inline int32_t grad(int p, int q) { return 3 * (p - 1) + q; }

// Gradient G(p, q) = sum_a X(e, a, p) dN_a/dX_q of element e.
void gradient(const hexa8::BlockView<const double>& x, const hexa8::BlockView<const double>& dn,
              int64_t e, double g[3][3]) {
  for (int p = 1; p <= 3; ++p)
    for (int q = 1; q <= 3; ++q) {
      double s = 0.0;
      for (int a = 1; a <= 8; ++a) s += x(e, nodal(a, p)) * dn(e, nodal(a, q));
      g[p - 1][q - 1] = s;
    }
}

template <bool kFirst>
void internalForces(double* RE, int32_t NV, int32_t NEL, double WG, const double* DETJ,
                    const double* B, double* SIG) {
  if (NEL < 1) return;
  const auto sig = hexa8::block(SIG, NV);
  const auto b = hexa8::block(B, NV);
  const auto re = hexa8::block(RE, NV);
  for (int i = 1; i <= 6; ++i)
    for (int32_t e = 1; e <= NEL; ++e) sig(e, i) = sig(e, i) * WG * DETJ[e - 1];
  forkedFor(forkWorthwhile(NEL, ForkGrain::Element), 1, 25, [&](int k) {
    for (int32_t e = 1; e <= NEL; ++e) {
      double v = 0.0;
      for (int i = 1; i <= 6; ++i) v += b(e, bmat(i, k)) * sig(e, i);
      if constexpr (kFirst)
        re(e, k) = v;
      else
        re(e, k) += v;
    }
  });
}

}  // namespace

void VBETAL(const double* U, int32_t NV, int32_t NEL, bool HGIVEN, const double* DN, double* BL,
            double* H) {
  if (NEL < 1) return;
  const auto u = hexa8::block(U, NV);
  const auto dn = hexa8::block(DN, NV);
  const auto bl = hexa8::block(BL, NV);
  const auto h = hexa8::block(H, NV);
  if (!HGIVEN)
    for (int32_t e = 1; e <= NEL; ++e) {
      double g[3][3];
      gradient(u, dn, e, g);
      for (int p = 1; p <= 3; ++p)
        for (int q = 1; q <= 3; ++q) h(e, grad(p, q)) = g[p - 1][q - 1];
    }
  auto F = [&](int64_t e, int p, int q) { return h(e, grad(p, q)) + (p == q ? 1.0 : 0.0); };
  for (int a = 1; a <= 8; ++a)
    for (int j = 1; j <= 3; ++j)
      for (int32_t e = 1; e <= NEL; ++e)
        bl(e, bmat(j, 3 * (a - 1) + j)) = dn(e, nodal(a, j)) * F(e, j, j);
  forkedFor(forkWorthwhile(NEL, ForkGrain::Element), 1, 9, [&](int a) {
    for (int j = 1; j <= 3; ++j) {
      const int c = 3 * (a - 1) + j;
      for (int32_t e = 1; e <= NEL; ++e) {
        const double n1 = dn(e, nodal(a, 1)), n2 = dn(e, nodal(a, 2)), n3 = dn(e, nodal(a, 3));
        const double f1 = F(e, j, 1), f2 = F(e, j, 2), f3 = F(e, j, 3);
        if (j != 1) bl(e, bmat(1, c)) = n1 * f1;
        if (j != 2) bl(e, bmat(2, c)) = n2 * f2;
        if (j != 3) bl(e, bmat(3, c)) = n3 * f3;
        bl(e, bmat(4, c)) = n1 * f2 + n2 * f1;
        bl(e, bmat(5, c)) = n1 * f3 + n3 * f1;
        bl(e, bmat(6, c)) = n2 * f3 + n3 * f2;
      }
    }
  });
}

void VGREEN(const double* DU, const double* U, int32_t NV, int32_t NEL, const double* DN,
            double* DE, double* H, double* DH) {
  const auto du = hexa8::block(DU, NV);
  const auto u = hexa8::block(U, NV);
  const auto dn = hexa8::block(DN, NV);
  const auto de = hexa8::block(DE, NV);
  const auto h = hexa8::block(H, NV);
  const auto dh = hexa8::block(DH, NV);
  forkedFor(forkWorthwhile(NEL, ForkGrain::Element), 1, NEL + 1, [&](int32_t e) {
    double g[3][3], d[3][3], m[3][3];
    gradient(u, dn, e, g);
    gradient(du, dn, e, d);
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 3; ++q) {
        h(e, grad(p + 1, q + 1)) = g[p][q];
        dh(e, grad(p + 1, q + 1)) = d[p][q];
        m[p][q] = g[p][q] - 0.5 * d[p][q];
      }
    for (int k = 0; k < 3; ++k) {
      double s = d[k][k];
      for (int mm = 0; mm < 3; ++mm) s += d[mm][k] * m[mm][k];
      de(e, k + 1) = s;
    }
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int p = 0; p < 3; ++p) {
      const int k = pairs[p][0], l = pairs[p][1];
      double s = d[k][l] + d[l][k];
      for (int mm = 0; mm < 3; ++mm) s += d[mm][k] * m[mm][l] + m[mm][k] * d[mm][l];
      de(e, 4 + p) = s;
    }
  });
}

void VRH1MK(double* RE, int32_t NV, int32_t MXELFR, int32_t NEL, double WG, const double* DETJ,
            const double* B, double* SIG) {
  internalForces<true>(RE, NV, NEL, WG, DETJ, B, SIG);
}

void VRHSMK(double* RE, int32_t NV, int32_t MXELFR, int32_t NEL, double WG, const double* DETJ,
            const double* B, double* SIG) {
  internalForces<false>(RE, NV, NEL, WG, DETJ, B, SIG);
}

}  // namespace kovran
