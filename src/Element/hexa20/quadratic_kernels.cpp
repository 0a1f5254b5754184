// Kernels lent to the ten-node tetrahedron and the twenty-node hexahedron.
#include "Element/hexa20/quadratic_kernels.h"

#include "datamanagement/fork_policy.h"

namespace kovran {

namespace {
// Strain increment from the two gradients of one element (row-major 3x3).
inline void strainIncrement(const double H[3][3], const double D[3][3], double out[6]) {
  for (int k = 0; k < 3; ++k) {
    double s = D[k][k];
    for (int m = 0; m < 3; ++m) s += D[m][k] * H[m][k] - 0.5 * D[m][k] * D[m][k];
    out[k] = s;
  }
  constexpr int pk[3] = {0, 0, 1}, pl[3] = {1, 2, 2};
  for (int p = 0; p < 3; ++p) {
    int k = pk[p], l = pl[p];
    double s = D[k][l] + D[l][k];
    for (int m = 0; m < 3; ++m) s += D[m][k] * H[m][l] + H[m][k] * D[m][l] - D[m][k] * D[m][l];
    out[3 + p] = s;
  }
}

template <int NN>
void gradients(const double* du, const double* u, int64_t nv, int32_t e, const double* dn, double H[3][3],
               double D[3][3]) {
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 3; ++q) {
      double sh = 0.0, sd = 0.0;
      for (int j = 0; j < NN; ++j) {
        double d = dn[(j + NN * q) * nv + e];
        sh += d * u[(j + NN * p) * nv + e];
        sd += d * du[(j + NN * p) * nv + e];
      }
      H[p][q] = sh;
      D[p][q] = sd;
    }
}
}  // namespace

namespace {
template <int NN>
void kinematics(const double* du, const double* u, int32_t nv, int32_t nel, const double* dn, double* de, double* h,
                double* dh) {
  for (int32_t e = 0; e < nel; ++e) {
    double H[3][3], D[3][3], out[6];
    gradients<NN>(du, u, nv, e, dn, H, D);
    strainIncrement(H, D, out);
    for (int c = 0; c < 6; ++c) de[int64_t(c) * nv + e] = out[c];
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 3; ++q) {
        h[int64_t(3 * p + q) * nv + e] = H[p][q];
        dh[int64_t(3 * p + q) * nv + e] = D[p][q];
      }
  }
}
}  // namespace

void T10KIN(const double* du, const double* u, int32_t nv, int32_t nel, const double* dn, double* de,
            double* h, double* dh) {
  kinematics<10>(du, u, nv, nel, dn, de, h, dh);
}

void ELMT4NEPS(const double* du, const double* u, int32_t nv, int32_t nel, const double* dn, double* de, double* h,
               double* dh) {
  kinematics<4>(du, u, nv, nel, dn, de, h, dh);
}

void C20EPS(const double* du, const double* u, int32_t nv, int32_t nel, const double* dn, double* de) {
  for (int32_t e = 0; e < nel; ++e) {
    double H[3][3], D[3][3], out[6];
    gradients<20>(du, u, nv, e, dn, H, D);
    strainIncrement(H, D, out);
    for (int c = 0; c < 6; ++c) de[int64_t(c) * nv + e] = out[c];
  }
}

namespace {
void weightStresses(int32_t nv, int32_t nel, double wg, const double* detj, double* sig) {
  for (int c = 0; c < 6; ++c)
    for (int32_t e = 0; e < nel; ++e) sig[int64_t(c) * nv + e] = sig[int64_t(c) * nv + e] * wg * detj[e];
}


// RE(., k) = B(., k)^T SIG for the first NDOF unknowns of the B layout 6(k-1)+c, set (IGP 1)
// or added.
template <int NDOF>
void tetraForces(double* re, int32_t nv, int32_t nel, double wg, int32_t igp, const double* detj, const double* b,
                 double* sig) {
  if (nel >= 1) weightStresses(nv, nel, wg, detj, sig);
  const int64_t n = nv;
  forkedFor(forkWorthwhile(nel, ForkGrain::Element), 0, NDOF, [&](int k) {
    for (int32_t e = 0; e < nel; ++e) {
      double t = 0.0;
      for (int c = 0; c < 6; ++c) t += b[(6 * k + c) * n + e] * sig[c * n + e];
      re[k * n + e] = igp == 1 ? t : re[k * n + e] + t;
    }
  });
}
}  // namespace

void ELMT10RHSADD(double* re, int32_t nv, const void*, int32_t nel, double wg, int32_t igp, const double* detj,
                  const double* b, double* sig) {
  tetraForces<30>(re, nv, nel, wg, igp, detj, b, sig);
}

void ELMT4NRES(double* re, int32_t nv, int32_t nel, const double* vol, const double* b, double* sig) {
  tetraForces<12>(re, nv, nel, 1.0, 1, vol, b, sig);
}

void ELMC20NRHSADD(double* re, int32_t nv, int32_t nel, const void*, double wg, const double* detj,
                   const double* b, double* sig) {
  if (nel >= 1) weightStresses(nv, nel, wg, detj, sig);
  const int64_t n = nv;
  forkedFor(forkWorthwhile(nel, ForkGrain::Element), 0, 60, [&](int k) {
    for (int32_t e = 0; e < nel; ++e) {
      double t = 0.0;
      for (int c = 0; c < 6; ++c) t += b[(60 * c + k) * n + e] * sig[c * n + e];
      re[k * n + e] += t;
    }
  });
}

}  // namespace kovran
