// Total-Lagrangian kernels of the nonlinear eight-node element at one integration point.
#include "Element/hexa8/hexa8_strains.h"

#include <algorithm>

#include "Element/hexa8/hexa8_layout.h"
#include "datamanagement/fork_policy.h"

namespace kovran {
namespace {

using hexa8::bmat;
using hexa8::nodal;


inline int32_t grad(int p, int q) { return 3 * (p - 1) + q; }

// Gradient G(p, q) = sum_a X(e, a, p) dN_a/dX_q into column grad(p, q) of G for the
// elements e0 + 1 .. e1, in SIMD lanes; each sum in the order of the nodes a = 1..8.
void gradientColumns(const hexa8::BlockView<const double>& x, const hexa8::BlockView<const double>& dn,
                     const hexa8::BlockView<double>& g, int32_t e0, int32_t e1) {
  for (int p = 1; p <= 3; ++p)
    for (int q = 1; q <= 3; ++q) {
      const double* xa[8];
      const double* na[8];
      for (int a = 1; a <= 8; ++a) xa[a - 1] = x.col(nodal(a, p)), na[a - 1] = dn.col(nodal(a, q));
      double* out = g.col(grad(p, q));
#pragma omp simd
      for (int32_t e = e0; e < e1; ++e) {
        double s = 0.0;
        s += xa[0][e] * na[0][e];
        s += xa[1][e] * na[1][e];
        s += xa[2][e] * na[2][e];
        s += xa[3][e] * na[3][e];
        s += xa[4][e] * na[4][e];
        s += xa[5][e] * na[5][e];
        s += xa[6][e] * na[6][e];
        s += xa[7][e] * na[7][e];
        out[e] = s;
      }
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
  // The elements in SIMD lanes, each sum in the order of i from 1 to 6 starting from 0.
  const double *s1 = sig.col(1), *s2 = sig.col(2), *s3 = sig.col(3), *s4 = sig.col(4), *s5 = sig.col(5),
               *s6 = sig.col(6);
  forkedFor(forkWorthwhile(NEL, ForkGrain::Element), 1, 25, [&](int k) {
    const double *b1 = b.col(bmat(1, k)), *b2 = b.col(bmat(2, k)), *b3 = b.col(bmat(3, k)), *b4 = b.col(bmat(4, k)),
                 *b5 = b.col(bmat(5, k)), *b6 = b.col(bmat(6, k));
    double* out = re.col(k);
#pragma omp simd
    for (int32_t e = 0; e < NEL; ++e) {
      double v = 0.0;
      v += b1[e] * s1[e];
      v += b2[e] * s2[e];
      v += b3[e] * s3[e];
      v += b4[e] * s4[e];
      v += b5[e] * s5[e];
      v += b6[e] * s6[e];
      if constexpr (kFirst)
        out[e] = v;
      else
        out[e] += v;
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
  if (!HGIVEN) gradientColumns(u, dn, h, 0, NEL);
  // The B columns in SIMD lanes, F(p, q) = H(p, q) + delta_pq.
  auto hc = [&](int p, int q) { return h.col(grad(p, q)); };
  forkedFor(forkWorthwhile(NEL, ForkGrain::Element), 1, 9, [&](int a) {
    const double *n1 = dn.col(nodal(a, 1)), *n2 = dn.col(nodal(a, 2)), *n3 = dn.col(nodal(a, 3));
    for (int j = 1; j <= 3; ++j) {
      const int c = 3 * (a - 1) + j;
      const double *h1 = hc(j, 1), *h2 = hc(j, 2), *h3 = hc(j, 3);
      const double d1 = j == 1 ? 1.0 : 0.0, d2 = j == 2 ? 1.0 : 0.0, d3 = j == 3 ? 1.0 : 0.0;
      double *b1 = bl.col(bmat(1, c)), *b2 = bl.col(bmat(2, c)), *b3 = bl.col(bmat(3, c));
      double *b4 = bl.col(bmat(4, c)), *b5 = bl.col(bmat(5, c)), *b6 = bl.col(bmat(6, c));
#pragma omp simd
      for (int32_t e = 0; e < NEL; ++e) {
        const double f1 = h1[e] + d1, f2 = h2[e] + d2, f3 = h3[e] + d3;
        b1[e] = n1[e] * f1;
        b2[e] = n2[e] * f2;
        b3[e] = n3[e] * f3;
        b4[e] = n1[e] * f2 + n2[e] * f1;
        b5[e] = n1[e] * f3 + n3[e] * f1;
        b6[e] = n2[e] * f3 + n3[e] * f2;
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
  // Chunks of 16 elements: the two gradients in SIMD lanes, then the strain element by element.
  constexpr int32_t kChunk = 16;
  forkedFor(forkWorthwhile(NEL, ForkGrain::Element), 0, (NEL + kChunk - 1) / kChunk, [&](int32_t c) {
    const int32_t e0 = c * kChunk, e1 = std::min<int32_t>(NEL, e0 + kChunk);
    gradientColumns(u, dn, h, e0, e1);
    gradientColumns(du, dn, dh, e0, e1);
    for (int32_t e = e0 + 1; e <= e1; ++e) {
      double d[3][3], m[3][3];
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) {
          d[p][q] = dh(e, grad(p + 1, q + 1));
          m[p][q] = h(e, grad(p + 1, q + 1)) - 0.5 * d[p][q];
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
