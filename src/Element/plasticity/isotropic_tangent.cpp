// Tangent of the isotropic elasto-plastic law (material models 4 and 5).
#include "Element/plasticity/isotropic_tangent.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

#include "Element/common/index_search.h"
#include "Element/common/matrix_storage.h"
#include "Element/plasticity/flow_curves.h"
#include "Element/plasticity/point_tensors.h"
#include "Element/plasticity/tensor_logarithm.h"
#include "Model/point_lanes.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;

namespace {
constexpr double kRoot32 = 1.224744871391589;
constexpr double kRoot6 = 2.0 * kRoot32;
constexpr const int* kI = pointtensor::kSymI;
constexpr const int* kJ = pointtensor::kSymJ;

using pointtensor::general;
using pointtensor::symmetric;
using Mat = double[3][3];

// c = a b (entries of either kind: one point's doubles or lane pairs)
template <class A, class B, class C>
inline void mul(const A a[3][3], const B b[3][3], C c[3][3]) {
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}
// a^T b a
inline void congruent(const Mat a, const Mat b, Mat out) {
  Mat t;
  mul(b, a, t);
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) out[i][j] = a[0][i] * t[0][j] + a[1][i] * t[1][j] + a[2][i] * t[2][j];
}
// a b a^T
template <class V>
inline void pushed(const Mat a, const V b[3][3], V out[3][3]) {
  V t[3][3];
  mul(a, b, t);
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) out[i][j] = t[i][0] * a[j][0] + t[i][1] * a[j][1] + t[i][2] * a[j][2];
}

// The plastic part of a point: G of the update, its d eps_p and the flow slope there.
struct PlasticPoint {
  Mat g1;
  double deps, slope;
};

// dS/dE (columns in engineering shears) of the stress update S = G sigma G^T at one point,
// c = C - I of the right Cauchy-Green tensor C and G0 the G of the start. Elastic (pl null): sigma is
// Hooke's law of e = ln Ce (or Ce - I), Ce = G0^T C G0. Plastic: the radial return with
// d(d eps_p) = sqrt(3/2) dq / (3 mu + H) and G = G0 exp(D), D = -sqrt(3/2) d eps_p n.
// Ce - I and, with the logarithmic strain, its spectral derivative: shared by the elastic
// and the plastic tangent of a point.
struct ElasticStrain {
  Mat cm;  // Ce - I = G0^T (C - I) G0 + (G0^T G0 - I), as in the update
  SpectralDerivative lnd{};
};

void elasticStrain(const Mat c, const Mat g0, bool logStrain, ElasticStrain& es) {
  congruent(g0, c, es.cm);
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j)
      es.cm[i][j] += g0[0][i] * g0[0][j] + g0[1][i] * g0[1][j] + g0[2][i] * g0[2][j] - (i == j);
  if (logStrain) es.lnd = logDerivative(es.cm);
}

// What the columns of one point's tangent share.
struct PointSetup {
  const ElasticStrain* es;
  const double (*g0)[3];
  bool logStrain, identity;
  double mu, bulk;
  const PlasticPoint* pl;
  Mat nn, sigma, w;
  SpectralDerivative expd;
  double q;
};

// Entry (m[r[l]][k]) of the lanes' rows R.
template <class V>
inline V rows(const Mat m, const int* r, int k) {
  if constexpr (sizeof(V) == sizeof(double))
    return m[r[0]][k];
  else
    return V{m[r[0]][k], m[r[1]][k]};
}

// T into point I of the point-major tangent array DMAT (leading dimension N).
void scatter6(const double t[6][6], double* dmat, int64_t n, int64_t i) {
  for (int cc = 0; cc < 6; ++cc)
    for (int r = 0; r < 6; ++r) dmat[(6 * cc + r) * n + i] = t[r][cc];
}

// Column COL of the tangent (V double) or the columns COL and COL + 1 (V lanes::Pair, one
// column per lane, each formed as alone).
template <class V>
void tangentColumns(const PointSetup& p, int col, double out[6][6], double (*elastic)[6]) {
  constexpr int kLanes = int(sizeof(V) / sizeof(double));
  const SpectralDerivative& lnd = p.es->lnd;
  const double(*g0)[3] = p.g0;
  const double mu = p.mu, bulk = p.bulk;
  const V zero = lanes::splat<V>(0.0);
  const int* a = kI + col;
  const int* b = kJ + col;
  V de[3][3];
  // The unit strain X of the column (2 e_a e_a, or e_a e_b + e_b e_a): dCe = G0^T X G0 =
  // g_a g_b^T + g_b g_a^T with g_a the row a of G0, and in the eigenbasis
  // V^T dCe V = w_a w_b^T + w_b w_a^T with w_a the row a of W.
  if (p.logStrain) {
    V wa[3], wb[3], y[3][3], t[3][3];
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) {
      wa[r] = rows<V>(p.w, a, r);
      wb[r] = rows<V>(p.w, b, r);
    }
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r)
#pragma GCC unroll 3
      for (int u = r; u < 3; ++u) y[r][u] = y[u][r] = lnd.f[r][u] * (wa[r] * wb[u] + wb[r] * wa[u]);
    mul(lnd.v, y, t);
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
      for (int j = i; j < 3; ++j)
        de[i][j] = de[j][i] = t[i][0] * lnd.v[j][0] + t[i][1] * lnd.v[j][1] + t[i][2] * lnd.v[j][2];
  } else {
    V ga[3], gb[3];
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) {
      ga[r] = rows<V>(g0, a, r);
      gb[r] = rows<V>(g0, b, r);
    }
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j) de[i][j] = ga[i] * gb[j] + gb[i] * ga[j];
  }
  V tr = de[0][0] + de[1][1] + de[2][2];
  V ds[3][3], dsig[3][3], ds0[3][3];
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) ds[i][j] = mu * (de[i][j] - (i == j ? tr / 3.0 : zero));
  const V dp = bulk * tr / 2.0;
  auto put = [&](const V m[3][3], double (*to)[6]) {
#pragma GCC unroll 6
    for (int r = 0; r < 6; ++r)
#pragma GCC unroll 2
      for (int l = 0; l < kLanes; ++l) to[r][col + l] = lanes::lane(m[kI[r]][kJ[r]], l);
  };
  auto elasticColumn = [&](V to[3][3]) {
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j) dsig[i][j] = ds[i][j] + (i == j ? dp : zero);
    if (p.identity)
      std::copy(&dsig[0][0], &dsig[0][0] + 9, &to[0][0]);
    else
      pushed(g0, dsig, to);
  };
  const PlasticPoint* pl = p.pl;
  if (!pl) {
    elasticColumn(ds0);
  } else {
    if (elastic) {
      V de0[3][3];
      elasticColumn(de0);
      put(de0, elastic);
    }
    const Mat& nn = p.nn;
    const double q = p.q;
    V dq = zero;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j) dq += nn[i][j] * ds[i][j];
    const V ddeps = kRoot32 * dq / (3.0 * mu + pl->slope);
    V dd[3][3], dexp[3][3], dg[3][3], t1[3][3], t2[3][3];
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j) {
        V dflow = ddeps * nn[i][j] + pl->deps * (ds[i][j] - nn[i][j] * dq) / q;  // d(d eps_p n)
        dsig[i][j] = ds[i][j] - kRoot6 * mu * dflow + (i == j ? dp : zero);
        dd[i][j] = -kRoot32 * dflow;
      }
    applySpectral(p.expd, dd, dexp);
    mul(g0, dexp, dg);
    pushed(pl->g1, dsig, ds0);
    mul(dg, p.sigma, t1);
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j)
        t2[i][j] = t1[i][0] * pl->g1[j][0] + t1[i][1] * pl->g1[j][1] + t1[i][2] * pl->g1[j][2];
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j) ds0[i][j] += t2[i][j] + t2[j][i];
  }
  put(ds0, out);
}

// The trial deviator NN = mu dev(e) of e = ln Ce (or Ce - I) of a point's decomposition,
// TR = tr e; returns |NN|.
double trialDeviator(const ElasticStrain& es, bool logStrain, double mu, Mat nn, double& tr) {
  const Mat& cm = es.cm;
  const SpectralDerivative& lnd = es.lnd;
  Mat e{};
  if (logStrain) {
    double g[3];
#pragma GCC unroll 3
    for (int a = 0; a < 3; ++a) g[a] = logOfPrincipal(lnd.l[a]);
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j)
        e[i][j] = g[0] * lnd.v[i][0] * lnd.v[j][0] + g[1] * lnd.v[i][1] * lnd.v[j][1] + g[2] * lnd.v[i][2] * lnd.v[j][2];
  } else {
    std::copy(&cm[0][0], &cm[0][0] + 9, &e[0][0]);
  }
  tr = e[0][0] + e[1][1] + e[2][2];
  double ss = 0.0;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
      nn[i][j] = mu * (e[i][j] - (i == j ? tr / 3.0 : 0.0));
      ss += nn[i][j] * nn[i][j];
    }
  return std::sqrt(ss);
}

// dS/dE (columns in engineering shears) of the stress update S = G sigma G^T at one point,
// from Ce - I and G0 the G of the start; see tangentColumns. With PL, ELASTIC (when given)
// also receives the elastic tangent of the point: the unit strains of the columns are
// formed once for both. PAIRS: the columns two at a time in lanes (the same bits).
void pointTangent(const ElasticStrain& es, const Mat g0, bool logStrain, double mu, double bulk,
                  const PlasticPoint* pl, double out[6][6], double (*elastic)[6] = nullptr, bool pairs = true) {
  PointSetup p{&es, g0, logStrain, true, mu, bulk, pl, {}, {}, {}, {}, 0.0};
  const SpectralDerivative& lnd = es.lnd;
  if (pl) {  // the trial state again, from the same decomposition
    double tr;
    p.q = trialDeviator(es, logStrain, mu, p.nn, tr);
    const double beta = 1.0 - kRoot6 * mu * pl->deps / p.q;
    Mat d;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j) {
        p.sigma[i][j] = beta * p.nn[i][j] + (i == j ? bulk * tr / 2.0 : 0.0);
        p.nn[i][j] /= p.q;
        d[i][j] = -kRoot32 * pl->deps * p.nn[i][j];
      }
    p.expd = expDerivative(d);
  }
  // G0 = I (a point that never yielded): no transport
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) p.identity &= g0[i][j] == (i == j ? 1.0 : 0.0);
  // W = G0 V: the eigenbasis seen from the reference configuration
  if (logStrain) mul(g0, lnd.v, p.w);
  if (pairs) {
    for (int col = 0; col < 6; col += 2) tangentColumns<lanes::Pair>(p, col, out, elastic);
  } else {
#pragma GCC unroll 6
    for (int col = 0; col < 6; ++col) tangentColumns<double>(p, col, out, elastic);
  }
}
}  // namespace

void isoPointTangent(const double rcg[6], const double g0[9], const double* g1, double deps, double slope, double mu,
                     double bulk, bool logStrain, bool pairs, double t[36], double* te) {
  Mat c, g;
  symmetric(rcg, 1, 0, c);
  general(g0, 1, 0, g);
  ElasticStrain es;
  elasticStrain(c, g, logStrain, es);
  PlasticPoint pl{};
  if (g1) {
    general(g1, 1, 0, pl.g1);
    pl.deps = deps;
    pl.slope = slope;
  }
  double out[6][6], el[6][6];
  pointTangent(es, g, logStrain, mu, bulk, g1 ? &pl : nullptr, out, g1 && te ? el : nullptr, pairs);
  scatter6(out, t, 1, 0);
  if (g1 && te) scatter6(el, te, 1, 0);
}

IsoTangentWork::IsoTangentWork(int32_t nv)
    : lplas(size_t(nv), 0),
      lseg(size_t(nv), 0),
      pstat(size_t(16 * nv)),
      prcg(size_t(6 * nv)),
      ptau(size_t(6 * nv)),
      pkin(size_t(15 * nv)),
      pwork(size_t(15 * nv)),
      pn0(size_t(9 * nv)),
      pdmat(size_t(36 * nv)) {}

namespace {

// The elastic tangent of point I of C and G0 into DMAT (leading dimension N).
void elasticPoint(int64_t n, int32_t i, const double* rcg, const Mat g0, bool logStrain, double mu, double bulk,
                  double* dmat) {
  Mat c;
  symmetric(rcg, n, i, c);
  ElasticStrain es;
  elasticStrain(c, g0, logStrain, es);
  double t[6][6];
  pointTangent(es, g0, logStrain, mu, bulk, nullptr, t);
  scatter6(t, dmat, n, i);
}

// The plastic tangents of the gathered points into PDMAT; with DMAT also their elastic
// tangents, at row LPLAS(k) of DMAT, from the same decomposition.
void plasticPoints(int32_t nv, int32_t nplas, double mu, double bulk, const double* pdeps, const double* pslope,
                   const double* prcg, const double* pg0, const double* pstat, double* pdmat, bool logStrain,
                   const int32_t* lplas, double* dmat) {
  const int64_t n = nv;
  forkedFor(forkWorthwhile(nplas, ForkGrain::MaterialPoint), 0, nplas, [&](int32_t k) {
    PlasticPoint pl;
    Mat c, g0;
    symmetric(prcg, n, k, c);
    general(pg0, n, k, g0);
    general(pstat + 6 * n, n, k, pl.g1);
    pl.deps = pdeps[k];
    pl.slope = pslope[k];
    ElasticStrain es;
    elasticStrain(c, g0, logStrain, es);
    double t[6][6], te[6][6];
    pointTangent(es, g0, logStrain, mu, bulk, &pl, t, dmat ? te : nullptr);
    if (dmat) scatter6(te, dmat, n, lplas[k] - 1);
    scatter6(t, pdmat, n, k);
  });
}

}  // namespace

void ISOTVA(int32_t nv, int32_t nplas, double mu, double bulk, const double* pdeps, const double* pslope,
            const double* prcg, const double* pg0, const double* pstat, double* pdmat, bool logStrain) {
  plasticPoints(nv, nplas, mu, bulk, pdeps, pslope, prcg, pg0, pstat, pdmat, logStrain, nullptr, nullptr);
}

void ISOTMA(int32_t nv, int32_t npt, int32_t iel1, double emod, double pnu, double wtan, double* dmat, const double* rcg,
            double* state, double* dstate, const double* deps, int32_t* lplas, int32_t* lseg, const void*,
            double* pstat, double* prcg, double*, double* pkin, double* pwork, double*, double* pdmat,
            Logical& ifail) {
  const int64_t n = nv;
  const double bulk = emod / (3.0 * (1.0 - 2.0 * pnu));
  const double mu = emod / (2.0 * (1.0 + pnu));
  const bool logStrain = !ENGFLG.get();
  auto D = [&](double* m, int r, int c) { return m + (6 * c + r) * n; };  // 0-based (r, c) column
  auto startOf = [&](int32_t i, Mat g0) {  // G0 = G - dG of the point's update
    Mat g, dg;
    general(state + 6 * n, n, i, g);
    general(dstate + 6 * n, n, i, dg);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) g0[a][b] = g[a][b] - dg[a][b];
  };
  // The plastic points get their elastic tangent with the plastic one, from one
  // decomposition; every other point here (at the start of an increment every point).
  const bool plastic = !(1e-10 > wtan);
  // At the start of an increment no point has flowed yet (d eps_p = 0 everywhere): one that
  // has yielded before is a candidate for the tangent of continued loading, kept below if it
  // lies on its yield surface.
  const bool start = plastic && ITEI.get() == 1 && ITEIK.get() == 1;
  int32_t nplas = 0;
  if (start) {
    for (int32_t i = 0; i < npt; ++i)
      if (state[15 * n + i] > 0.0) lplas[nplas++] = i + 1;
  } else if (plastic) {
    GRLIST(npt, deps, 1, 0.0, lplas, nplas);
  }
  forkedFor(forkWorthwhile(npt, ForkGrain::MaterialPoint), 0, npt, [&](int32_t i) {
    if (plastic && !start && deps[i] > 0.0) return;  // in LPLAS (GRLIST's test)
    Mat g0;
    startOf(i, g0);
    elasticPoint(n, i, rcg, g0, logStrain, mu, bulk, dmat);
  });
  // The elastic tangent is unsymmetric at finite elastic strain: symmetrised as Dep is.
  const int32_t sym = tangentSymmetrisation();
  auto symmetrise = [&] {
    if (sym != 1 && sym != 2) return;
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < c; ++r) {
        double* u = D(dmat, r, c);
        double* l = D(dmat, c, r);
        for (int32_t i = 0; i < npt; ++i) {
          u[i] = l[i] = symmetrisedEntry(sym, u[i], l[i], true);
        }
      }
  };
  // A failed flow curve leaves the elastic tangent at every point.
  auto elasticOnly = [&] {
    for (int32_t k = 0; k < nplas; ++k) {
      Mat g0;
      startOf(lplas[k] - 1, g0);
      elasticPoint(n, lplas[k] - 1, rcg, g0, logStrain, mu, bulk, dmat);
    }
    symmetrise();
  };
  if (nplas == 0) {
    symmetrise();
    return;
  }
  // Gather C, G0, the updated stress, G and eps_p.
  for (int32_t k = 0; k < nplas; ++k) {
    int32_t i = lplas[k] - 1;
    for (int c = 0; c < 6; ++c) prcg[c * n + k] = rcg[c * n + i];
    for (int c = 0; c < 16; ++c) pstat[c * n + k] = state[c * n + i];
    for (int c = 6; c < 15; ++c) pkin[(c - 6) * n + k] = state[c * n + i] - dstate[c * n + i];
    pwork[2 * n + k] = deps[i];
  }
  // Flow-curve slope at eps_p.
  double* sy = pwork;
  double* hs = pwork + n;
  if (ISOMST.get() != 0) {
    double e = emod, p = pnu;
    USOVER(nv, 1, nplas, 1, pstat + 15 * n, sy, hs, e, p);
    if (!flowValuesFinite(1, nplas, sy, hs)) {
      int32_t bad = 1;
      while (bad <= nplas && std::isfinite(sy[bad - 1]) && std::isfinite(hs[bad - 1])) ++bad;
      elasticOnly();
      ifail = kTrue;
      ELWARN(2, "ISOTMA", iel1 + lplas[bad - 1] - 1);
      return;
    }
  } else {
    IsoPolygon poly = isotropicPolygon();
    int32_t ipoint = 0;
    HARDEN(nv, 1, nplas, ipoint, lseg, pstat + 15 * n, sy, hs, poly.gamma, poly.aiso, poly.biso, NWPAAR.get(), ifail);
    if (isTrue(ifail)) {
      elasticOnly();
      ELWARN(3, "ISOTMA", iel1 + lplas[ipoint - 1] - 1);
      return;
    }
  }
  if (start) {
    // Keep the candidates on their yield surface: the update's measure f (a converged return
    // leaves |f| <= FTOL) at least -FTOL. A point that unloaded keeps its elastic tangent.
    // LSEG holds the keep flags: HARDEN's segments are not read after it.
    const double ftol = FTOL.get();
    int32_t* keep = lseg;
    forkedFor(forkWorthwhile(nplas, ForkGrain::MaterialPoint), 0, nplas, [&](int32_t k) {
      Mat c, g0, nn;
      symmetric(prcg, n, k, c);
      general(pkin, n, k, g0);
      ElasticStrain es;
      elasticStrain(c, g0, logStrain, es);
      double tr;
      const double q = trialDeviator(es, logStrain, mu, nn, tr);
      keep[k] = 1.5 * q * q / (sy[k] * sy[k]) - 1.0 >= -ftol ? 1 : 0;
    });
    int32_t m = 0;
    for (int32_t k = 0; k < nplas; ++k) {
      if (!keep[k]) continue;
      if (m != k) {
        lplas[m] = lplas[k];
        for (int c = 0; c < 6; ++c) prcg[c * n + m] = prcg[c * n + k];
        for (int c = 0; c < 16; ++c) pstat[c * n + m] = pstat[c * n + k];
        for (int c = 0; c < 9; ++c) pkin[c * n + m] = pkin[c * n + k];
        for (int c = 0; c < 3; ++c) pwork[c * n + m] = pwork[c * n + k];  // sy, hs, d eps_p
      }
      ++m;
    }
    nplas = m;
    if (nplas == 0) {
      symmetrise();
      return;
    }
  }
  plasticPoints(nv, nplas, mu, bulk, pwork + 2 * n, hs, prcg, pkin, pstat, pdmat, logStrain, lplas,
                start ? nullptr : dmat);  // at the start DMAT holds every elastic tangent
  symmetrise();
  // Blend.
  if (sym < 0 || sym > 2) return;
  for (int32_t k = 0; k < nplas; ++k) {
    int32_t i = lplas[k] - 1;
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 6; ++r) {
        double a = D(pdmat, r, c)[k], b = D(pdmat, c, r)[k], dep = a;
        if (sym == 1) dep = (a + b) * 0.5;
        if (sym == 2) dep = std::fabs(b) < std::fabs(a) ? b : a;
        double* de = D(dmat, r, c) + i;
        *de = *de + wtan * (dep - *de);
      }
  }
}

}  // namespace kovran
