// Stress update of the isotropic elasto-plastic law (material models 4 and 5).
#include "Element/plasticity/isotropic_update.h"

#include <algorithm>
#include <cmath>

#include "Element/common/index_search.h"
#include "Element/plasticity/deviator_exponential.h"
#include "Element/plasticity/flow_curves.h"
#include "Element/plasticity/point_tensors.h"
#include "Element/plasticity/tensor_logarithm.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;

namespace {
constexpr double kRoot32 = 1.224744871391589;  // sqrt(3/2)
constexpr double kRoot6 = 2.449489742783178;
constexpr int kMaxPasses = 60;

// Column c (1-based) of a point array.
template <class T>
inline T* col(T* a, int64_t nv, int c) {
  return a + (c - 1) * nv;
}

using pointtensor::general;
using pointtensor::kSymI;
using pointtensor::kSymJ;
using pointtensor::putGeneral;
using pointtensor::symmetric;

// First position of the range whose flow stress or slope is not finite, or 0.
int32_t firstNonFinite(int32_t ifirst, int32_t ilast, const double* sigy, const double* dsig) {
  if (flowValuesFinite(ifirst, ilast, sigy, dsig)) return 0;
  for (int32_t k = ifirst; k <= ilast; ++k)
    if (!std::isfinite(sigy[k - 1]) || !std::isfinite(dsig[k - 1])) return k;
  return 0;
}
}  // namespace

IsoUpdateWork::IsoUpdateWork(int32_t n)
    : nv(n),
      lplasV(size_t(2 * n), 0),
      spk2(size_t(6 * n)),
      psta0(size_t(16 * n)),
      pfyld(size_t(n)),
      pdsta(size_t(16 * n)),
      psta1(size_t(16 * n)),
      wpt(size_t(6 * n)),
      pexpd(size_t(6 * n)),
      psnrm(size_t(n)),
      wten(size_t(14 * n)) {}

void ISOPA(int32_t nv, int32_t npt, int32_t& nplas, int32_t iel1, int32_t* lplas, const double* rcg, double* state,
           double* ael, double* wpt, double* pfyld, double* psnrm, double* wten, double emod, double pnu,
           double alamb, double gmod, Logical& ifail) {
  const int64_t n = nv;
  // 1. Ce - I = G^T (C - I) G + (G^T G - I): the part that changes with C keeps its digits.
  for (int32_t i = 0; i < npt; ++i) {
    double g[3][3], c[3][3], t[3][3];
    general(col(state, n, 7), n, i, g);
    symmetric(rcg, n, i, c);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) t[a][b] = c[a][0] * g[0][b] + c[a][1] * g[1][b] + c[a][2] * g[2][b];  // (C - I) G
    for (int s = 0; s < 6; ++s) {
      int a = kSymI[s], b = kSymJ[s];
      double gg = g[0][a] * g[0][b] + g[1][a] * g[1][b] + g[2][a] * g[2][b] - (a == b ? 1.0 : 0.0);
      double v = (g[0][a] * t[0][b] + g[1][a] * t[1][b] + g[2][a] * t[2][b]) + gg;
      ael[s * n + i] = v;
      wpt[s * n + i] = v;
    }
  }
  // 2. A - I = 2 eps_e: ln Ce, or Ce - I with ENGFLG.
  if (!ENGFLG.get()) HPTWRT(nv, npt, wpt, ael, col(wten, n, 1), col(wten, n, 7), col(wten, n, 13), col(wten, n, 14));
  // 3. Trial stress.
  const double bulk3 = 2.0 * gmod + 3.0 * alamb;
  for (int32_t i = 0; i < npt; ++i) {
    double m = (ael[0 * n + i] + ael[1 * n + i] + ael[2 * n + i]) / 3.0;
    for (int c = 0; c < 3; ++c) state[c * n + i] = gmod * (ael[c * n + i] - m);
    for (int c = 3; c < 6; ++c) state[c * n + i] = gmod * ael[c * n + i];
    wpt[i] = m * bulk3 * 1.5;
  }
  // 4. Flow curve at the stored eps_p.
  double* eps = col(state, n, 16);
  if (ISOMST.get() != 0) {
    double e = emod, p = pnu;
    USOVER(nv, 1, npt, 1, eps, col(wpt, n, 5), col(wpt, n, 6), e, p);
    if (int32_t bad = firstNonFinite(1, npt, col(wpt, n, 5), col(wpt, n, 6))) {
      ifail = kTrue;
      ELWARN(2, "ISOPA", iel1 + bad - 1);
      return;
    }
  } else {
    IsoPolygon poly = isotropicPolygon();
    int32_t ipoint = 0;
    HARDEN(nv, 1, npt, ipoint, col(lplas, n, 2), eps, col(wpt, n, 5), col(wpt, n, 6), poly.gamma, poly.aiso,
           poly.biso, NWPAAR.get(), ifail);
    if (isTrue(ifail)) {
      ELWARN(3, "ISOPA", iel1 + ipoint - 1);
      return;
    }
  }
  // 5. Yield test.
  for (int32_t i = 0; i < npt; ++i) {
    double s11 = state[i], s22 = state[n + i], s33 = state[2 * n + i];
    double s12 = state[3 * n + i], s13 = state[4 * n + i], s23 = state[5 * n + i];
    double ss = s11 * s11 + s22 * s22 + s33 * s33 + 2.0 * (s12 * s12 + s13 * s13 + s23 * s23);
    psnrm[i] = ss;
    wpt[n + i] = std::sqrt(ss);
    double sy = wpt[4 * n + i];
    wpt[2 * n + i] = 1.5 * ss / (sy * sy) - 1.0;
  }
  // 6, 7. Plastic points.
  GRLIST(npt, col(wpt, n, 3), 1, FTOL.get(), lplas, nplas);
  for (int32_t k = 0; k < nplas; ++k) pfyld[k] = wpt[2 * n + lplas[k] - 1];
}

void ISONEA(int32_t nv, int32_t ifirst, int32_t ilast, int32_t iel1, int32_t* lplas, int32_t nstep, const double* peps0,
            double* peps, double* pdeps, double* pfyld, double* wpt, const double* psnrm, double emod, double pnu,
            double gmod, Logical& ifail) {
  const int64_t n = nv;
  const double c = 1.0 / (3.0 * gmod);
  double* sy = col(wpt, n, 5);
  double* h = col(wpt, n, 6);
  for (int32_t step = 0; step < nstep; ++step) {
    if (ISOMST.get() != 0) {
      double e = emod, p = pnu;
      USOVER(nv, ifirst, ilast, 1, peps, sy, h, e, p);
      if (int32_t bad = firstNonFinite(ifirst, ilast, sy, h)) {
        ifail = kTrue;
        ELWARN(2, "ISONEA", iel1 + lplas[bad - 1] - 1);
        return;
      }
    } else {
      IsoPolygon poly = isotropicPolygon();
      int32_t ipoint = 0;
      HARDEN(nv, ifirst, ilast, ipoint, col(lplas, n, 2), peps, sy, h, poly.gamma, poly.aiso, poly.biso,
             NWPAAR.get(), ifail);
      if (isTrue(ifail)) {
        ELWARN(3, "ISONEA", iel1 + lplas[ipoint - 1] - 1);
        return;
      }
    }
    for (int32_t k = ifirst - 1; k < ilast; ++k)
      peps[k] = peps[k] - (peps[k] - peps0[k] + (sy[k] - kRoot32 * psnrm[k]) * c) / (h[k] * c + 1.0);
  }
  for (int32_t k = ifirst - 1; k < ilast; ++k) {
    double d = peps[k] - peps0[k];
    pdeps[k] = d;
    double t = kRoot32 * psnrm[k] - 3.0 * gmod * d;
    pfyld[k] = t * t / (sy[k] * sy[k]) - 1.0;
  }
}

void ISOTA(int32_t nv, int32_t npt, int32_t iel1, double emod, double pnu, double* spk2, const double* rcg, double* state,
           double* dstate, int32_t* lplas, const void*, double* psta0, double* pfyld, double* pdsta, double* psta1,
           double* wpt, double* pexpd, double* psnrm, double* wten, Logical& ifail) {
  const int64_t n = nv;
  const double alamb = pnu * emod / ((1.0 - 2.0 * pnu) * (1.0 + pnu));
  const double gmod = emod / (2.0 * (1.0 + pnu));
  // Cleared on the calling thread: the law opens no region of its own.
  std::fill(dstate, dstate + 16 * n, 0.0);
  std::fill(pdsta, pdsta + 16 * n, 0.0);
  int32_t nplas = 0;
  ISOPA(nv, npt, nplas, iel1, lplas, rcg, state, spk2, wpt, pfyld, psnrm, wten, emod, pnu, alamb, gmod, ifail);
  if (isTrue(ifail)) return;
  for (int c = 0; c < 3; ++c)
    for (int32_t i = 0; i < npt; ++i) state[c * n + i] += wpt[i] / 3.0;
  if (nplas > 0) {
    // 6. Gather.
    for (int32_t k = 0; k < nplas; ++k) {
      int32_t i = lplas[k] - 1;
      wpt[2 * n + k] = wpt[i];
      psnrm[k] = wpt[n + i];
    }
    for (int c = 0; c < 16; ++c)
      for (int32_t k = 0; k < nplas; ++k) {
        int32_t i = lplas[k] - 1;
        psta0[c * n + k] = c < 3 ? state[c * n + i] - wpt[i] / 3.0 : state[c * n + i];
      }
    for (int32_t k = 0; k < nplas; ++k) psta1[15 * n + k] = state[15 * n + lplas[k] - 1];
    // 7. Return mapping.
    const double ftol = FTOL.get();
    int32_t j = 1, m = 5, passes = 5;
    for (;;) {
      ISONEA(nv, j, nplas, iel1, lplas, m, col(psta0, n, 16), col(psta1, n, 16), col(pdsta, n, 16), pfyld, wpt, psnrm,
             emod, pnu, gmod, ifail);
      if (isTrue(ifail)) return;
      int32_t p = j - 1 + GRFIRS(nplas - j + 1, pfyld + (j - 1), 1, ftol);
      if (p > nplas) break;
      m = 1;
      if (++passes > kMaxPasses) {
        ifail = kTrue;
        ELWARN(2, "ISOTA", iel1 + lplas[p - 1] - 1);
        return;
      }
      j = p;
    }
    // The converged strains: finite, and inside the polygon of a model-5 material.
    {
      const double* e = col(psta1, n, 16);
      int32_t bad = 0, nr = 2;
      for (int32_t k = 0; k < nplas && bad == 0; ++k)
        if (!std::isfinite(e[k]) || !std::isfinite(pdsta[15 * n + k])) bad = k + 1;
      if (bad == 0 && ISOMST.get() == 0) {
        IsoPolygon poly = isotropicPolygon();
        int32_t np = NWPAAR.get();
        double lo = np >= 1 ? poly.gamma[0] : 0.0, hi = np >= 1 ? poly.gamma[np - 1] : 0.0;
        for (int32_t k = 0; k < nplas && bad == 0; ++k)
          if (!(e[k] >= lo && e[k] < hi)) bad = k + 1, nr = 3;
      }
      if (bad != 0) {
        ifail = kTrue;
        ELWARN(nr, "ISOTA", iel1 + lplas[bad - 1] - 1);
        return;
      }
    }
    // 8. Radial return of the stress.
    for (int32_t k = 0; k < nplas; ++k) {
      double d = pdsta[15 * n + k], q = psnrm[k], p = wpt[2 * n + k] / 3.0;
      double beta = 1.0 - kRoot6 * gmod * d / q;
      for (int c = 0; c < 3; ++c) psta1[c * n + k] = psta0[c * n + k] * beta + p;
      for (int c = 3; c < 6; ++c) psta1[c * n + k] = psta0[c * n + k] * beta;
    }
    // 9. D = -d eps_p N and its exponential.
    for (int c = 0; c < 6; ++c)
      for (int32_t k = 0; k < nplas; ++k)
        spk2[c * n + k] = 0.0 - psta0[c * n + k] * (pdsta[15 * n + k] * kRoot32) / psnrm[k];
    DEVEXP(nv, 1, nplas, iel1, lplas, spk2, pexpd, pdsta, col(wten, n, 1), col(wten, n, 7), col(wten, n, 13),
           col(wten, n, 14), ifail);
    if (isTrue(ifail)) return;
    // 10. New state of the plastic points, then scatter.
    for (int32_t k = 0; k < nplas; ++k) {
      double p = wpt[2 * n + k] / 3.0;
      for (int c = 0; c < 3; ++c) psta0[c * n + k] += p;
      for (int c = 0; c < 6; ++c) pdsta[c * n + k] = psta1[c * n + k] - psta0[c * n + k];
      double g0[3][3], q[3][3], g1[3][3];
      general(col(psta0, n, 7), n, k, g0);
      symmetric(pexpd, n, k, q);
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) g1[a][b] = g0[a][0] * q[0][b] + g0[a][1] * q[1][b] + g0[a][2] * q[2][b];
      putGeneral(col(psta1, n, 7), n, k, g1);
      double dg[3][3];
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) dg[a][b] = g1[a][b] - g0[a][b];
      putGeneral(col(pdsta, n, 7), n, k, dg);
    }
    for (int c = 0; c < 16; ++c)
      for (int32_t k = 0; k < nplas; ++k) {
        int32_t i = lplas[k] - 1;
        dstate[c * n + i] = pdsta[c * n + k];
        state[c * n + i] = psta1[c * n + k];
      }
  }
  // 11. Pull-back S = G sigma G^T.
  for (int32_t i = 0; i < npt; ++i) {
    double g[3][3], s[3][3], t[3][3];
    general(col(state, n, 7), n, i, g);
    symmetric(state, n, i, s);
    for (int a = 0; a < 3; ++a)
      for (int d = 0; d < 3; ++d) t[a][d] = g[a][0] * s[0][d] + g[a][1] * s[1][d] + g[a][2] * s[2][d];
    for (int c = 0; c < 6; ++c) {
      int a = kSymI[c], b = kSymJ[c];
      spk2[c * n + i] = t[a][0] * g[b][0] + t[a][1] * g[b][1] + t[a][2] * g[b][2];
    }
  }
}

}  // namespace kovran
