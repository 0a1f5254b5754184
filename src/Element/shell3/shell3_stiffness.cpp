// The stiffness phase of the face-node triangle ITSHL1.
#include "Element/shell3/shell3_stiffness.h"

#include <algorithm>
#include <cmath>

#include "Element/common/convergence_factor.h"
#include "Element/common/element_warnings.h"
#include "Element/common/matrix_storage.h"
#include "Element/plasticity/isotropic_tangent.h"
#include "Element/shell3/shell3_gathers.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_points.h"
#include "Element/shell3/shell3_transform.h"
#include "Element/shell_common/thickness_points.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::shell3;

namespace {

// The tenth history increment for the tangent, and ISOTMA's seven work blocks.
constexpr int32_t kWorkPlasticIncrement = 100;
constexpr int32_t kTangentWork[7] = {103, 119, 125, 131, 147, 163, 172};


// Column of B(c, u) (c 0-based: 11, 22, 33, 12, 13, 23) in the operator arrays, one value
// per element; null where B is zero (the thickness row of a translation).
struct StrainColumns {
  const double* b[6][21];
  StrainColumns(const TriangleOperators& op, int64_t nblk) {
    static constexpr int32_t kComp[5] = {0, 1, 3, 4, 5};
    for (int32_t n = 1; n <= 3; ++n) {
      for (int32_t k = 1; k <= 3; ++k) {
        const int32_t m = 3 * (n - 1) + k, t = midUnknown(n, k) - 1, d = directorUnknown(n, k) - 1;
        b[2][t] = nullptr;
        b[2][d] = op.dirThick + nblk * (m - 1);
        for (int32_t r = 1; r <= 5; ++r) {
          b[kComp[r - 1]][t] = op.trans + nblk * (m + 9 * (r - 1) - 1);
          b[kComp[r - 1]][d] = op.dir + nblk * (m + 9 * (r - 1) - 1);
        }
      }
      const int32_t x = extraUnknown(n) - 1;
      b[2][x] = op.extraThick + nblk * (n - 1);
      for (int32_t r = 1; r <= 5; ++r) b[kComp[r - 1]][x] = op.extra + nblk * (n + 3 * (r - 1) - 1);
    }
  }
};

constexpr int32_t kChunk = 32;

// Material stiffness into STORE(e, i, j) for the pairs that FULL asks for: per chunk of
// elements and column j, Dw B(:, j) once, then every row's dot product with it.
template <bool FULL, class Store>
void materialStiffness(const Store& K, int32_t ipkt, const TrianglePoint& pt, const TriangleOperators& op,
                       double* tang) {
  if (pt.nel < 1) return;
  const double wI = inPlaneWeight(pt.ngaus, pt.igaus, pt.etad2);
  const int64_t nb = pt.nblk;
  static constexpr double f[6] = {1, 1, 1, 2, 2, 2};
  for (int32_t d = 0; d < 6; ++d)
    for (int32_t c = 0; c < 6; ++c) {
      double* v = tang + nb * (c + 6 * d);
      const double fcd = f[c] * f[d];
      for (int32_t e = 0; e < pt.nel; ++e) v[e] = (fcd * (((wI * pt.area[e]) * pt.wthk) * pt.thick[e])) * v[e];
    }
  const StrainColumns B(op, nb);
  const bool store = ipkt == 1;
  for (int32_t e0 = 0; e0 < pt.nel; e0 += kChunk) {
    const int32_t ne = std::min(kChunk, pt.nel - e0);
    for (int32_t j = 1; j <= kUnknowns; ++j) {
      double DB[6][kChunk];
      for (int32_t c = 0; c < 6; ++c) {
        double* out = DB[c];
        std::fill_n(out, ne, 0.0);
        for (int32_t d = 0; d < 6; ++d) {
          const double* b = B.b[d][j - 1];
          if (!b) continue;
          const double* Dw = tang + nb * (c + 6 * d) + e0;
          b += e0;
          for (int32_t k = 0; k < ne; ++k) out[k] += Dw[k] * b[k];
        }
      }
      const int32_t last = FULL ? kUnknowns : j;
      for (int32_t i = 1; i <= last; ++i) {
        double s[kChunk] = {};
        for (int32_t c = 0; c < 6; ++c) {
          const double* b = B.b[c][i - 1];
          if (!b) continue;
          b += e0;
          const double* db = DB[c];
          for (int32_t k = 0; k < ne; ++k) s[k] += b[k] * db[k];
        }
        double* slot = &K(1, i, j) + e0;
        if (store)
          std::copy_n(s, ne, slot);
        else
          for (int32_t k = 0; k < ne; ++k) slot[k] += s[k];
      }
    }
  }
}

// One structurally non-zero pair (unknowns a <= b) and its value.
struct Pair {
  int32_t a, b;
};

// The 123 pairs in a fixed order; geometricValues fills their values in the same order.
struct PairTable {
  Pair p[123];
  PairTable() {
    int32_t n = 0;
    auto add = [&](int32_t x, int32_t y) { p[n++] = {std::min(x, y), std::max(x, y)}; };
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = i; j <= 3; ++j) add(midUnknown(i, k), midUnknown(j, k));
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 3; ++j) add(midUnknown(i, k), directorUnknown(j, k));
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = i; j <= 3; ++j) add(directorUnknown(i, k), directorUnknown(j, k));
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 3; ++j) add(midUnknown(i, k), extraUnknown(j));
    for (int32_t i = 1; i <= 3; ++i)
      for (int32_t j = i; j <= 3; ++j) add(extraUnknown(i), extraUnknown(j));
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 3; ++j) add(directorUnknown(i, k), extraUnknown(j));
  }
};
const PairTable& pairs() {
  static const PairTable t;
  return t;
}

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The values of the 123 pairs of element e (stresses already weighted).
void geometricValues(const TrianglePoint& pt, const double N[3], const OutputArray<const double>& sd,
                     const TrianglePointInput& g, int32_t e, double z, const double S[6], double v[123]) {
  const int64_t nb = pt.nblk;
  const BlockArray<const double> dir{g.DIR, nb}, ext{g.EXT, nb}, dmid{g.DMID, nb}, ddir{g.DDIR, nb}, dext{g.DEXT, nb};
  const double T = pt.thick[e - 1], f = z * z - 0.25 * T * T;
  const double S11 = S[0], S22 = S[1], S33 = S[2], S12 = S[3], S13 = S[4], S23 = S[5];
  double Di[3][3], eta[3], Dp[3], Dc[3], Da[2][3], ea[2], a[2][3];
  for (int32_t i = 0; i < 3; ++i) {
    eta[i] = ext(e, i + 1);
    for (int32_t k = 0; k < 3; ++k) Di[i][k] = dir(e, 3 * i + k + 1);
  }
  for (int32_t al = 0; al < 2; ++al) {
    ea[al] = dext(e, al + 1);
    for (int32_t k = 0; k < 3; ++k) a[al][k] = dmid(e, 3 * al + k + 1), Da[al][k] = ddir(e, 3 * al + k + 1);
  }
  for (int32_t k = 0; k < 3; ++k) {
    Dp[k] = N[0] * Di[0][k] + N[1] * Di[1][k] + N[2] * Di[2][k];
    Dc[k] = kC13 * (Di[0][k] + Di[1][k] + Di[2][k]);
  }
  const double ep = N[0] * eta[0] + N[1] * eta[1] + N[2] * eta[2], ec = kC13 * (eta[0] + eta[1] + eta[2]);
  const double hp = z + f * ep, hc = z + f * ec;
  double G1[3], G2[3], G3[3];
  for (int32_t k = 0; k < 3; ++k) {
    G1[k] = a[0][k] + hp * Da[0][k] + f * ea[0] * Dp[k];
    G2[k] = a[1][k] + hp * Da[1][k] + f * ea[1] * Dp[k];
    G3[k] = (1.0 + 2.0 * z * ep) * Dp[k];
  }
  const double Bc = kC13 * (1.0 + 2.0 * z * ec);
  double N1[3], N2[3], t1[3], t2[3], A[3], tc1[3], tc2[3], c1[3][3], c2[3][3], cc1[3][3], cc2[3][3], ecv[3];
  for (int32_t k = 0; k < 3; ++k) ecv[k] = 2.0 * z * kC13 * Dc[k];
  for (int32_t i = 0; i < 3; ++i) {
    N1[i] = sd(e, shapeDeriv(i + 1, 1));
    N2[i] = sd(e, shapeDeriv(i + 1, 2));
    t1[i] = hp * N1[i] + f * ea[0] * N[i];
    t2[i] = hp * N2[i] + f * ea[1] * N[i];
    A[i] = N[i] * (1.0 + 2.0 * z * ep);
    tc1[i] = hc * N1[i] + f * ea[0] * kC13;
    tc2[i] = hc * N2[i] + f * ea[1] * kC13;
    for (int32_t k = 0; k < 3; ++k) {
      c1[k][i] = f * (N1[i] * Dp[k] + N[i] * Da[0][k]);
      c2[k][i] = f * (N2[i] * Dp[k] + N[i] * Da[1][k]);
      cc1[k][i] = f * (N1[i] * Dc[k] + kC13 * Da[0][k]);
      cc2[k][i] = f * (N2[i] * Dc[k] + kC13 * Da[1][k]);
    }
  }
  const double zc = 2.0 * z * kC13 * kC13, DpDp = dot3(Dp, Dp);
  int32_t n = 0;
  double uu[3][3], ud[3][3], dd[3][3];
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) {
      uu[i][j] = S11 * N1[i] * N1[j] + S22 * N2[i] * N2[j] + S12 * (N1[i] * N2[j] + N2[i] * N1[j]);
      ud[i][j] = S11 * N1[i] * t1[j] + S22 * N2[i] * t2[j] + S12 * (N1[i] * t2[j] + N2[i] * t1[j]) +
                 (S13 * N1[i] + S23 * N2[i]) * Bc;
      dd[i][j] = S11 * t1[i] * t1[j] + S22 * t2[i] * t2[j] + S33 * A[i] * A[j] + S12 * (t1[i] * t2[j] + t2[i] * t1[j]) +
                 S13 * (tc1[i] + tc1[j]) * Bc + S23 * (tc2[i] + tc2[j]) * Bc;
    }
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = i; j < 3; ++j) v[n++] = uu[i][j];
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 3; ++j) v[n++] = ud[i][j];
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = i; j < 3; ++j) v[n++] = dd[i][j];
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 3; ++j)
        v[n++] = S11 * N1[i] * c1[k][j] + S22 * N2[i] * c2[k][j] + S12 * (N1[i] * c2[k][j] + N2[i] * c1[k][j]) +
                 (S13 * N1[i] + S23 * N2[i]) * ecv[k];
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = i; j < 3; ++j) {
      double s = 0.0;
      for (int32_t k = 0; k < 3; ++k)
        s += S11 * c1[k][i] * c1[k][j] + S22 * c2[k][i] * c2[k][j] + S12 * (c1[k][i] * c2[k][j] + c2[k][i] * c1[k][j]) +
             S13 * ecv[k] * (cc1[k][i] + cc1[k][j]) + S23 * ecv[k] * (cc2[k][i] + cc2[k][j]);
      v[n++] = s + S33 * (2.0 * z * N[i]) * (2.0 * z * N[j]) * DpDp;
    }
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 3; ++j) {
        const double p1 = f * (N[i] * N1[j] + N[j] * N1[i]), p2 = f * (N[i] * N2[j] + N[j] * N2[i]);
        const double q1 = f * kC13 * (N1[i] + N1[j]), q2 = f * kC13 * (N2[i] + N2[j]);
        const double plane = S11 * (t1[i] * c1[k][j] + p1 * G1[k]) + S22 * (t2[i] * c2[k][j] + p2 * G2[k]) +
                             S12 * (t1[i] * c2[k][j] + t2[i] * c1[k][j] + p2 * G1[k] + p1 * G2[k]);
        const double thick = S33 * 4.0 * z * kC13 * kC13 * G3[k];
        const double shear = S13 * (t1[i] * ecv[k] + c1[k][j] * Bc + zc * G1[k] + q1 * G3[k]) +
                             S23 * (t2[i] * ecv[k] + c2[k][j] * Bc + zc * G2[k] + q2 * G3[k]);
        v[n++] = plane + thick + shear;
      }
}

template <bool FULL, class Store>
void geometricStiffness(const Store& K, const TrianglePoint& pt, const double* sgrad, const double* z,
                        const TrianglePointInput& g, double* stress) {
  if (pt.nel < 1) return;
  double N[3];
  shapeValues(pt.ngaus, pt.igaus, N);
  const double wI = inPlaneWeight(pt.ngaus, pt.igaus, pt.etad2);
  const BlockArray<double> S{stress, pt.nblk};
  const OutputArray<const double> sd{sgrad, pt.nel};
  const PairTable& tab = pairs();
  for (int32_t e = 1; e <= pt.nel; ++e) {
    const double w = ((wI * pt.area[e - 1]) * pt.wthk) * pt.thick[e - 1];
    double s[6];
    for (int32_t c = 0; c < 6; ++c) s[c] = S(e, c + 1) = w * S(e, c + 1);
    double v[123];
    geometricValues(pt, N, sd, g, e, z[e - 1], s, v);
    for (int32_t q = 0; q < 123; ++q) {
      const Pair& p = tab.p[q];
      K(e, p.a, p.b) += v[q];
      if (FULL && p.a != p.b) K(e, p.b, p.a) += v[q];
    }
  }
}

}  // namespace

void MSTFSY(double* ke, int32_t ipkt, const TrianglePoint& pt, const TriangleOperators& op, double* tang) {
  materialStiffness<false>(PackedMatrices<double>{ke, pt.nblk}, ipkt, pt, op, tang);
}

void MSTFUS(double* ke, int32_t n, int32_t ipkt, const TrianglePoint& pt, const TriangleOperators& op, double* tang) {
  materialStiffness<true>(FullMatrices<double>{ke, pt.nblk, n}, ipkt, pt, op, tang);
}

void GSTFSY(double* ke, const TrianglePoint& pt, const double* sgrad, const double* z, const TrianglePointInput& g,
            double* stress) {
  geometricStiffness<false>(PackedMatrices<double>{ke, pt.nblk}, pt, sgrad, z, g, stress);
}

void GSTFUS(double* ke, int32_t n, const TrianglePoint& pt, const double* sgrad, const double* z,
            const TrianglePointInput& g, double* stress) {
  geometricStiffness<true>(FullMatrices<double>{ke, pt.nblk, n}, pt, sgrad, z, g, stress);
}

TriangleMatrixForm triangleMatrixForm(int64_t lenelm) {
  TriangleMatrixForm f;
  f.packed = elementMatricesPacked();
  f.n = f.packed ? kUnknowns : fullMatrixOrder(lenelm);
  return f;
}

TriangleMatrixForm checkTriangleMatrix(int64_t lenelm) {
  const TriangleMatrixForm f = triangleMatrixForm(lenelm);
  auto fail = [&](int64_t want) { FEHMLD(112, "ELMAD2", fmt::I(lenelm, 8) + fmt::I(want, 8)); };
  if (f.packed) {
    if (lenelm < kPackedEntries) fail(kPackedEntries);
    return f;
  }
  if (f.n < kUnknowns) {
    // The next square that holds the matrix.
    int64_t r = kUnknowns;
    while (r * r < lenelm) ++r;
    fail(r * r);
  }
  // The face-node transformation keeps the intermediate matrix of order n in the work area.
  const int64_t work = std::max<int64_t>(kWorkColumns, kUnknowns + int64_t(f.n) * (kUnknowns - 1));
  if (MXRWOK.get() < work) FEHMLD(112, "ELMAD2", fmt::I(MXRWOK.get(), 8) + fmt::I(work, 8));
  return f;
}

const TriangleTangent& triangleTangent() {
  static const TriangleTangent tangent = [](const TriangleTangentCall& c) {
    Logical fail = kFalse;
    double* const* w = c.work;
    const int32_t point = c.point;
    ISOTMA(c.nblk, c.nel, c.iel1, c.E, c.nu, c.fac, c.tang, c.rcg, c.state, c.dstate, c.deps, c.iw, c.iw + c.nblk,
           &point, w[0], w[1], w[2], w[3], w[4], w[5], w[6], fail);
    return isTrue(fail);
  };
  return tangent;
}

bool ELMAD2(const ElementBlock& b) { return ELMAD2(b, triangleTangent()); }

bool ELMAD2(const ElementBlock& b, const TriangleTangent& tangent) {
  const int32_t nel = b.NEL, nv = b.NV;
  const int32_t ngaus = b.GR.pointsPerLayer(), nlage = b.GR.layers();
  if (!inPlaneRule(ngaus)) FEHMLD(111, "ELMAD2", fmt::I(ngaus, 2));
  const TriangleMatrixForm form = checkTriangleMatrix(b.LENELM);
  if (nel < 1) return false;
  const double E = HOOKE1.get(), nu = HOOKE2.get(), etad2 = ETAD2.get();
  const ThicknessPoints tp = thicknessPoints(nlage, b.GR.thicknessRule() != 0);
  const BlockArray<double> wk{b.WK, nv};
  auto col = [&](const Range& r) { return wk.col(r.first); };
  const auto [geo, ops] = triangleBlockGeometry(b);
  const double fac = (ITEI.get() == 1 && ITEIK.get() == 1) ? 0.0 : SKALFK(SKALD1.get(), SKALD2.get());
  const int32_t nh = triangleHistoryCount(b.MODEL);
  TriangleTangentCall call;
  call.nblk = nv, call.nel = nel, call.iel1 = b.IEL1, call.model = b.MODEL, call.E = E, call.nu = nu, call.fac = fac;
  call.tang = col(kWorkTang), call.rcg = col(kWorkLawStrain), call.state = col(kWorkLawState);
  call.dstate = wk.col(kWorkPointHistoryIncr.first - 6), call.deps = wk.col(kWorkPlasticIncrement), call.iw = b.IW;
  for (int i = 0; i < 7; ++i) call.work[i] = wk.col(kTangentWork[i]);
  TrianglePoint pt;
  pt.nblk = nv, pt.nel = nel, pt.ngaus = ngaus, pt.etad2 = etad2, pt.thick = b.TH;
  pt.area = b.OUT + int64_t(nel) * (kOutArea.first - 1);
  double* z = col(kWorkPointZ);
  int32_t ipkt = 0;
  for (int32_t k = 1; k <= tp.n; ++k) {
    for (int32_t e = 1; e <= nel; ++e) z[e - 1] = tp.z(k, b.TH[e - 1]);
    pt.wthk = tp.w[k - 1];
    for (int32_t p = 1; p <= ngaus; ++p) {
      ++ipkt;
      GATPTA(nv, nel, 6, k, p, b.SE, b.SD, col(kWorkPointStress), col(kWorkPointMetric), col(kWorkPointHistory),
             col(kWorkPointHistoryIncr), b.MODEL, b.GR);
      for (int32_t c = 1; c <= 6; ++c)
        for (int32_t e = 1; e <= nel; ++e)
          wk(e, kWorkLawStrain.first + c - 1) = wk(e, kWorkPointMetric.first + c - 1) - (c <= 3 ? 1.0 : 0.0);
      if (nh >= 10)
        for (int32_t e = 1; e <= nel; ++e) wk(e, kWorkPlasticIncrement) = wk(e, kWorkPointHistoryIncr.first + 9);
      call.point = p;
      if (tangent(call)) return true;
      pt.igaus = p;
      DEPS32(nel, nv, ngaus, p, b.OUT, z, b.TH, geo, ops);
      if (form.packed) {
        MSTFSY(b.KE, ipkt, pt, ops, col(kWorkTang));
        GSTFSY(b.KE, pt, b.OUT, z, geo, col(kWorkPointStress));
      } else {
        MSTFUS(b.KE, form.n, ipkt, pt, ops, col(kWorkTang));
        GSTFUS(b.KE, form.n, pt, b.OUT, z, geo, col(kWorkPointStress));
      }
    }
  }
  if (form.packed) {
    ATRASY(b.KE, nv, nel, wk.col(1), b.TH);
    return false;
  }
  ATRAUS(b.KE, nv, form.n, nel, wk.col(1), b.TH);
  toRowStorage(b.KE, nv, form.n, form.n, nel);
  return false;
}

}  // namespace kovran
