// The stiffness phase of the face-node triangle ITSHL1.
#include "Element/shell3/shell3_stiffness.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Element/common/convergence_factor.h"
#include "Element/common/element_warnings.h"
#include "Element/common/matrix_storage.h"
#include "Element/distortional/distortional_law.h"
#include "Element/distortional/vepala.h"
#include "Element/kinematic/kinematic_tangent.h"
#include "Element/plasticity/isotropic_tangent.h"
#include "Element/shell3/shell3_gathers.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_point_lanes.h"
#include "Element/shell3/shell3_points.h"
#include "Element/shell3/shell3_transform.h"
#include "Element/shell_common/thickness_points.h"
#include "Model/point_lanes.h"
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

constexpr int32_t kChunk = 8;

// Lanes: V double (one element), lanes::Pair (two, SSE2) or Quad (four, AVX2); elements
// E.. of a column. Quad values only live inside the AVX2 kernels (everything they call is
// inlined there), so the ABI note on passing them does not apply (to the end of the file:
// the note comes with the instantiations).
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Quad __attribute__((vector_size(32)));
template <class V>
[[gnu::always_inline]] inline V load(const double* p, int64_t e) {
  V v;
  std::memcpy(&v, p + e, sizeof(V));
  return v;
}
template <class V>
[[gnu::always_inline]] inline void store(double* p, int64_t e, V v) {
  std::memcpy(p + e, &v, sizeof(V));
}

// The kernels run four elements a lane group where the program's kernel set has AVX2 (the
// same operations per lane: the same bits), two otherwise.

// Elements E0..E1 - 1 in lane groups of four (WIDE), two and one.
template <bool WIDE, class F>
[[gnu::always_inline]] inline void laneGroups(int64_t e0, int64_t e1, F& f) {
  int64_t e = e0;
  if constexpr (WIDE)
    for (; e + 4 <= e1; e += 4) f.template operator()<Quad>(e);
  for (; e + 2 <= e1; e += 2) f.template operator()<lanes::Pair>(e);
  if (e < e1) f.template operator()<double>(e);
}

// Unknown u (0-based) is a translation: B has no thickness row there.
constexpr bool kTranslation[kUnknowns] = {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};

// sum_c x_c y_c from 0 in the order of c, without the thickness row c = 2 for a
// translation (where B is zero).
template <class V, bool kTrans>
[[gnu::always_inline]] inline V rowSum(const V x[6], const V y[6]) {
  V s = V{};
  s += x[0] * y[0];
  s += x[1] * y[1];
  if constexpr (!kTrans) s += x[2] * y[2];
  s += x[3] * y[3];
  s += x[4] * y[4];
  s += x[5] * y[5];
  return s;
}

// Material stiffness into STORE(e, i, j) for the pairs that FULL asks for, two elements at
// a time in SSE2 lanes (the odd last one alone): the pair's B and Dw copied out once, then
// per column j Dw B(:, j) and every row's dot product with it; each sum in the order of
// the element-by-element form. Chunks of kChunk elements keep their matrix lines in the
// first-level cache.
template <bool FULL, bool WIDE, class Store>
[[gnu::always_inline]] inline void materialStiffness(const Store& K, int32_t ipkt, const TrianglePoint& pt, const TriangleOperators& op,
                       double* tang) {
  if (pt.nel < 1) return;
  const double wI = inPlaneWeight(pt.ngaus, pt.igaus, pt.etad2);
  const int64_t nb = pt.nblk;
  static constexpr double f[6] = {1, 1, 1, 2, 2, 2};
  for (int32_t e0 = 0; e0 < pt.nel; e0 += kChunk) {
    const int32_t m = std::min(kChunk, pt.nel - e0);
    double w[kChunk];
#pragma omp simd
    for (int32_t l = 0; l < m; ++l) w[l] = ((wI * pt.area[e0 + l]) * pt.wthk) * pt.thick[e0 + l];
    for (int32_t d = 0; d < 6; ++d)
      for (int32_t c = 0; c < 6; ++c) {
        double* v = tang + nb * (c + 6 * d) + e0;
        const double fcd = f[c] * f[d];
#pragma omp simd
        for (int32_t l = 0; l < m; ++l) v[l] = (fcd * w[l]) * v[l];
      }
  }
  const StrainColumns B(op, nb);
  const double* Dw[6][6];
  for (int32_t c = 0; c < 6; ++c)
    for (int32_t d = 0; d < 6; ++d) Dw[c][d] = tang + nb * (c + 6 * d);
  double* kcol[kUnknowns];
  for (int32_t j = 1; j <= kUnknowns; ++j) kcol[j - 1] = &K(1, 1, j);
  const bool add = ipkt != 1;
  const int64_t ld = nb;
  auto lanesAt = [&]<class V>(int64_t e) __attribute__((always_inline)) {
    V b[kUnknowns][6], dw[6][6];
    for (int32_t u = 0; u < kUnknowns; ++u)
      for (int32_t c = 0; c < 6; ++c) b[u][c] = B.b[c][u] ? load<V>(B.b[c][u], e) : V{};
    for (int32_t c = 0; c < 6; ++c)
      for (int32_t d = 0; d < 6; ++d) dw[c][d] = load<V>(Dw[c][d], e);
    for (int32_t j = 0; j < kUnknowns; ++j) {
      V db[6];
      if (kTranslation[j]) {
#pragma GCC unroll 6
        for (int32_t c = 0; c < 6; ++c) db[c] = rowSum<V, true>(dw[c], b[j]);
      } else {
#pragma GCC unroll 6
        for (int32_t c = 0; c < 6; ++c) db[c] = rowSum<V, false>(dw[c], b[j]);
      }
      double* slot = kcol[j];
      const int32_t last = FULL ? kUnknowns : j + 1;
      for (int32_t i = 0; i < last; ++i, slot += ld) {
        const V s = kTranslation[i] ? rowSum<V, true>(b[i], db) : rowSum<V, false>(b[i], db);
        store(slot, e, add ? load<V>(slot, e) + s : s);
      }
    }
  };
  for (int32_t e0 = 0; e0 < pt.nel; e0 += kChunk) laneGroups<WIDE>(e0, std::min(pt.nel, e0 + kChunk), lanesAt);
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

template <class V>
[[gnu::always_inline]] inline V dot3(const V a[3], const V b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The values of the 123 pairs of element E (0-based; with V lanes::Pair also E + 1),
// stresses already weighted.
template <class V>
[[gnu::always_inline]] inline void geometricValues(const double N[3], const double* const sd[3][2], const GeometryColumns& c, int64_t e, V z,
                     V T, const V S[6], V v[123]) {
  const V f = z * z - 0.25 * T * T;
  const V S11 = S[0], S22 = S[1], S33 = S[2], S12 = S[3], S13 = S[4], S23 = S[5];
  V Di[3][3], eta[3], Dp[3], Dc[3], Da[2][3], ea[2], a[2][3];
  for (int32_t i = 0; i < 3; ++i) {
    eta[i] = load<V>(c.eta[i], e);
    for (int32_t k = 0; k < 3; ++k) Di[i][k] = load<V>(c.D[i][k], e);
  }
  for (int32_t al = 0; al < 2; ++al) {
    ea[al] = load<V>(c.ea[al], e);
    for (int32_t k = 0; k < 3; ++k)
      a[al][k] = load<V>(c.a[al][k], e), Da[al][k] = load<V>(c.Da[al][k], e);
  }
  for (int32_t k = 0; k < 3; ++k) {
    Dp[k] = N[0] * Di[0][k] + N[1] * Di[1][k] + N[2] * Di[2][k];
    Dc[k] = kC13 * (Di[0][k] + Di[1][k] + Di[2][k]);
  }
  const V ep = N[0] * eta[0] + N[1] * eta[1] + N[2] * eta[2], ec = kC13 * (eta[0] + eta[1] + eta[2]);
  const V hp = z + f * ep, hc = z + f * ec;
  V G1[3], G2[3], G3[3];
  for (int32_t k = 0; k < 3; ++k) {
    G1[k] = a[0][k] + hp * Da[0][k] + f * ea[0] * Dp[k];
    G2[k] = a[1][k] + hp * Da[1][k] + f * ea[1] * Dp[k];
    G3[k] = (1.0 + 2.0 * z * ep) * Dp[k];
  }
  const V Bc = kC13 * (1.0 + 2.0 * z * ec);
  V N1[3], N2[3], t1[3], t2[3], A[3], tc1[3], tc2[3], c1[3][3], c2[3][3], cc1[3][3], cc2[3][3], ecv[3];
  for (int32_t k = 0; k < 3; ++k) ecv[k] = 2.0 * z * kC13 * Dc[k];
  for (int32_t i = 0; i < 3; ++i) {
    N1[i] = load<V>(sd[i][0], e);
    N2[i] = load<V>(sd[i][1], e);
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
  const V zc = 2.0 * z * kC13 * kC13, DpDp = dot3(Dp, Dp);
  int32_t n = 0;
  V uu[3][3], ud[3][3], dd[3][3];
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
      V s = V{};
      for (int32_t k = 0; k < 3; ++k)
        s += S11 * c1[k][i] * c1[k][j] + S22 * c2[k][i] * c2[k][j] + S12 * (c1[k][i] * c2[k][j] + c2[k][i] * c1[k][j]) +
             S13 * ecv[k] * (cc1[k][i] + cc1[k][j]) + S23 * ecv[k] * (cc2[k][i] + cc2[k][j]);
      v[n++] = s + S33 * (2.0 * z * N[i]) * (2.0 * z * N[j]) * DpDp;
    }
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 3; ++j) {
        const V p1 = f * (N[i] * N1[j] + N[j] * N1[i]), p2 = f * (N[i] * N2[j] + N[j] * N2[i]);
        const V q1 = f * kC13 * (N1[i] + N1[j]), q2 = f * kC13 * (N2[i] + N2[j]);
        const V plane = S11 * (t1[i] * c1[k][j] + p1 * G1[k]) + S22 * (t2[i] * c2[k][j] + p2 * G2[k]) +
                             S12 * (t1[i] * c2[k][j] + t2[i] * c1[k][j] + p2 * G1[k] + p1 * G2[k]);
        const V thick = S33 * 4.0 * z * kC13 * kC13 * G3[k];
        const V shear = S13 * (t1[i] * ecv[k] + c1[k][j] * Bc + zc * G1[k] + q1 * G3[k]) +
                             S23 * (t2[i] * ecv[k] + c2[k][j] * Bc + zc * G2[k] + q2 * G3[k]);
        v[n++] = plane + thick + shear;
      }
}

template <bool FULL, bool WIDE, class Store>
[[gnu::always_inline]] inline void geometricStiffness(const Store& K, const TrianglePoint& pt, const double* sgrad, const double* z,
                        const TrianglePointInput& g, double* stress) {
  if (pt.nel < 1) return;
  double N[3];
  shapeValues(pt.ngaus, pt.igaus, N);
  const double wI = inPlaneWeight(pt.ngaus, pt.igaus, pt.etad2);
  const int64_t nb = pt.nblk;
  const BlockArray<double> S{stress, nb};
  const GeometryColumns c(g, nb);
  const double* sd[3][2];
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t al = 0; al < 2; ++al) sd[i][al] = sgrad + int64_t(pt.nel) * (shapeDeriv(i + 1, al + 1) - 1);
  const PairTable& tab = pairs();
  double* kab[123];
  double* kba[123];
  for (int32_t q = 0; q < 123; ++q) {
    const Pair& p = tab.p[q];
    kab[q] = &K(1, p.a, p.b);
    kba[q] = FULL && p.a != p.b ? &K(1, p.b, p.a) : nullptr;
  }
  double* Sc[6];
  for (int32_t k = 0; k < 6; ++k) Sc[k] = S.col(k + 1);
  auto lanesAt = [&]<class V>(int64_t e) __attribute__((always_inline)) {
    const V w = ((wI * load<V>(pt.area, e)) * pt.wthk) * load<V>(pt.thick, e);
    V s[6];
    for (int32_t k = 0; k < 6; ++k) {
      s[k] = w * load<V>(Sc[k], e);
      store(Sc[k], e, s[k]);
    }
    V v[123];
    geometricValues<V>(N, sd, c, e, load<V>(z, e), load<V>(pt.thick, e), s, v);
    for (int32_t q = 0; q < 123; ++q) {
      store(kab[q], e, load<V>(kab[q], e) + v[q]);
      if (FULL && kba[q]) store(kba[q], e, load<V>(kba[q], e) + v[q]);
    }
  };
  laneGroups<WIDE>(0, pt.nel, lanesAt);
}

// The kernels in either lane width; the wide ones compiled for AVX2.
template <bool FULL, class Store>
KOVRAN_TARGET_AVX2 void materialWide(const Store& K, int32_t ipkt, const TrianglePoint& pt,
                                                  const TriangleOperators& op, double* tang) {
  materialStiffness<FULL, true>(K, ipkt, pt, op, tang);
}
template <bool FULL, class Store>
void material(const Store& K, int32_t ipkt, const TrianglePoint& pt, const TriangleOperators& op, double* tang) {
  if (avx2Kernels())
    materialWide<FULL>(K, ipkt, pt, op, tang);
  else
    materialStiffness<FULL, false>(K, ipkt, pt, op, tang);
}
template <bool FULL, class Store>
KOVRAN_TARGET_AVX2 void geometricWide(const Store& K, const TrianglePoint& pt, const double* sgrad,
                                                   const double* z, const TrianglePointInput& g, double* stress) {
  geometricStiffness<FULL, true>(K, pt, sgrad, z, g, stress);
}
template <bool FULL, class Store>
void geometric(const Store& K, const TrianglePoint& pt, const double* sgrad, const double* z,
               const TrianglePointInput& g, double* stress) {
  if (avx2Kernels())
    geometricWide<FULL>(K, pt, sgrad, z, g, stress);
  else
    geometricStiffness<FULL, false>(K, pt, sgrad, z, g, stress);
}

}  // namespace

void MSTFSY(double* ke, int32_t ipkt, const TrianglePoint& pt, const TriangleOperators& op, double* tang) {
  material<false>(PackedMatrices<double>{ke, pt.nblk}, ipkt, pt, op, tang);
}

void MSTFUS(double* ke, int32_t n, int32_t ipkt, const TrianglePoint& pt, const TriangleOperators& op, double* tang) {
  material<true>(FullMatrices<double>{ke, pt.nblk, n}, ipkt, pt, op, tang);
}

void GSTFSY(double* ke, const TrianglePoint& pt, const double* sgrad, const double* z, const TrianglePointInput& g,
            double* stress) {
  geometric<false>(PackedMatrices<double>{ke, pt.nblk}, pt, sgrad, z, g, stress);
}

void GSTFUS(double* ke, int32_t n, const TrianglePoint& pt, const double* sgrad, const double* z,
            const TrianglePointInput& g, double* stress) {
  geometric<true>(FullMatrices<double>{ke, pt.nblk, n}, pt, sgrad, z, g, stress);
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

void triangleKinematicTangent(double* wk, int64_t nv, int32_t nel, int32_t model, double E, double nu, double fac,
                              int32_t* iw, int32_t point, const double* param) {
  auto R = [&](int32_t c) { return wk + nv * (c - 1); };
  const int32_t n = int32_t(nv);
  if (model == 1)
    VEP14A(n, nel, E, nu, fac, R(410), R(46), R(52), R(80), iw, &point, R(103), R(139), R(148), R(157), R(174),
           R(191), R(227), R(233), R(242), R(243), R(244), R(280), param);
  else if (model == 2)
    VEP34A(n, nel, E, nu, fac, R(410), R(46), R(52), R(80), iw, &point, R(103), R(139), R(148), R(157), R(180),
           R(203), R(239), R(245), R(254), R(255), R(256), R(292), param);
  else
    VEPALA(n, nel, E, nu, fac, R(410), R(46), R(52), R(80), iw, point, R(103), R(139), R(148), R(154), R(168),
           R(191), R(214), R(250), R(308), R(314), R(323), R(324), R(325), R(331), R(367), param);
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
      if (b.MODEL >= 1 && b.MODEL <= 3) {
        triangleKinematicTangent(b.WK, nv, nel, b.MODEL, E, nu, fac, b.IW, p, b.PARAM);
      } else if (tangent(call))
        return true;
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
