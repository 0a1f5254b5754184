// Block kernels of the eight-node volume element at one integration point.
#include "Element/hexa8/hexa8_kernels.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "Element/hexa8/hexa8_layout.h"
#include "datamanagement/fork_policy.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace kovran {
namespace {

using hexa8::nodal;


// One packed entry (r, c) of the linear element's point stiffness.
struct StiffEntry {
  int32_t pos;      // packed position
  int32_t a, i;     // row: node, direction (1-based)
  int32_t b, j;     // column: node, direction
  int32_t k, l;     // the two other directions when i == j
};

// The entries of the four sweeps: row 1 against columns 1-9; the rest of row 1, rows 2-3
// and row 4 against columns 4-12; row 4 against 13-24, rows 5-7; rows 8-24.
std::array<std::vector<StiffEntry>, 4> buildSweeps() {
  std::array<std::vector<StiffEntry>, 4> s;
  auto sweepOf = [](int r, int c) {
    if (r == 1) return c <= 9 ? 0 : 1;
    if (r <= 3) return 1;
    if (r == 4) return c <= 12 ? 1 : 2;
    if (r <= 7) return 2;
    return 3;
  };
  for (int r = 1; r <= 24; ++r)
    for (int c = r; c <= 24; ++c) {
      StiffEntry e{};
      e.pos = hexa8::packed(r, c);
      e.a = (r - 1) / 3 + 1;
      e.i = (r - 1) % 3 + 1;
      e.b = (c - 1) / 3 + 1;
      e.j = (c - 1) % 3 + 1;
      if (e.i == 1) e.k = 2, e.l = 3;
      if (e.i == 2) e.k = 1, e.l = 3;
      if (e.i == 3) e.k = 2, e.l = 1;
      s[std::size_t(sweepOf(r, c))].push_back(e);
    }
  return s;
}
const std::array<std::vector<StiffEntry>, 4>& sweeps() {
  static const auto s = buildSweeps();
  return s;
}

inline double stiffEntry(const StiffEntry& t, const hexa8::BlockView<const double>& dn, int64_t e,
                         double c11, double lam, double g, double lamG) {
  const double nai = dn(e, nodal(t.a, t.i)), nbj = dn(e, nodal(t.b, t.j));
  if (t.i == t.j)
    return c11 * (nai * nbj) +
           g * (dn(e, nodal(t.a, t.k)) * dn(e, nodal(t.b, t.k)) +
                dn(e, nodal(t.a, t.l)) * dn(e, nodal(t.b, t.l)));
  if (t.a == t.b) return lamG * (nai * nbj);
  return lam * (nai * nbj) + g * (dn(e, nodal(t.a, t.j)) * dn(e, nodal(t.b, t.i)));
}

void stiffSweep(const std::vector<StiffEntry>& list, const hexa8::BlockView<const double>& dn,
                const hexa8::BlockView<double>& kp, int64_t e0, int64_t e1, double c11, double lam,
                double g, double lamG) {
  for (const StiffEntry& t : list) {
    double* out = kp.col(t.pos);
    for (int64_t e = e0; e <= e1; ++e) out[e - 1] = stiffEntry(t, dn, e, c11, lam, g, lamG);
  }
}

// Material stiffness B^T (c D) B of one point. Full: all 576 entries added, tangent read
// column-wise, c = DETJ. Packed: the upper triangle overwritten (kFirst) or added, tangent
// read row-wise, c = WG DETJ (multiplied in this order). D is scaled in place.
enum class Storage { Full, PackedFirst, PackedSum };
template <Storage kForm>
void materialStiffness(double* KE, int32_t NV, int32_t NEL, double WG, const double* B, double* D,
                       const double* DETJ, double* DB) {
  if (NEL < 1) return;
  constexpr bool kFull = kForm == Storage::Full;
  const auto b = hexa8::block(B, NV);
  const auto d = hexa8::block(D, NV);
  const auto db = hexa8::block(DB, NV);
  const auto ke = hexa8::block(KE, NV);
  for (int c = 1; c <= 36; ++c)
    for (int32_t e = 1; e <= NEL; ++e)
      d(e, c) = kFull ? d(e, c) * DETJ[e - 1] : d(e, c) * WG * DETJ[e - 1];
  // Chunks of elements: the chunk's columns of B, D B and the matrices stay in the
  // first-level cache over the 24 columns k. The element loops run in SIMD lanes, one
  // element a lane, each sum in the order of j (i) from 1 to 6 starting from 0.
  constexpr int32_t kChunk = 16;
  for (int32_t e0 = 0; e0 < NEL; e0 += kChunk) {
    const int32_t e1 = std::min<int32_t>(NEL, e0 + kChunk);
    for (int k = 1; k <= 24; ++k) {
      const double* bk[6];
      for (int j = 1; j <= 6; ++j) bk[j - 1] = b.col(hexa8::bmat(j, k));
      for (int i = 1; i <= 6; ++i) {
        const double* di[6];
        for (int j = 1; j <= 6; ++j)
          di[j - 1] = d.col(kFull ? hexa8::tangentColumnWise(i, j) : hexa8::tangentRowWise(i, j));
        double* out = db.col(i);
#pragma omp simd
        for (int32_t e = e0; e < e1; ++e) {
          double s = 0.0;
          s += di[0][e] * bk[0][e];
          s += di[1][e] * bk[1][e];
          s += di[2][e] * bk[2][e];
          s += di[3][e] * bk[3][e];
          s += di[4][e] * bk[4][e];
          s += di[5][e] * bk[5][e];
          out[e] = s;
        }
      }
      const double *db1 = db.col(1), *db2 = db.col(2), *db3 = db.col(3), *db4 = db.col(4), *db5 = db.col(5),
                   *db6 = db.col(6);
      for (int r = 1; r <= (kFull ? 24 : k); ++r) {
        double* out = ke.col(kFull ? hexa8::full(r, k, 24) : hexa8::packed(r, k));
        const double *b1 = b.col(hexa8::bmat(1, r)), *b2 = b.col(hexa8::bmat(2, r)), *b3 = b.col(hexa8::bmat(3, r)),
                     *b4 = b.col(hexa8::bmat(4, r)), *b5 = b.col(hexa8::bmat(5, r)), *b6 = b.col(hexa8::bmat(6, r));
#pragma omp simd
        for (int32_t e = e0; e < e1; ++e) {
          double v = 0.0;
          v += b1[e] * db1[e];
          v += b2[e] * db2[e];
          v += b3[e] * db3[e];
          v += b4[e] * db4[e];
          v += b5[e] * db5[e];
          v += b6[e] * db6[e];
          if constexpr (kForm == Storage::PackedFirst)
            out[e] = v;
          else
            out[e] += v;
        }
      }
    }
  }
}

}  // namespace

void VKSTIF(int32_t NV, int32_t NEL, double C11, double ALAM, double GMOD, double* KP,
            const double* DN) {
  const auto dn = hexa8::block(DN, NV);
  const auto kp = hexa8::block(KP, NV);
  const double lamG = ALAM + GMOD;
  const auto& s = sweeps();
  stiffSweep(s[0], dn, kp, 1, NEL, C11, ALAM, GMOD, lamG);
  const bool fork = forkWorthwhile(NEL, ForkGrain::Element);
  for (int sw = 1; sw <= 3; ++sw) {
    if (!fork) {
      stiffSweep(s[std::size_t(sw)], dn, kp, 1, NEL, C11, ALAM, GMOD, lamG);
      continue;
    }
#pragma omp parallel
    {
      // Static split of 1..NEL into one contiguous piece per thread.
      const int64_t nt = omp_get_num_threads(), t = omp_get_thread_num();
      const int64_t n = NEL, e0 = 1 + n * t / nt, e1 = n * (t + 1) / nt;
      stiffSweep(s[std::size_t(sw)], dn, kp, e0, e1, C11, ALAM, GMOD, lamG);
    }
  }
}

void VHOOKE(int32_t LD, int32_t N, const double* DN, const double* U, double* EPS, double C11,
            double C12, double G, double* SIG, double* F) {
  if (N < 1) return;
  const auto dn = hexa8::block(DN, LD);
  const auto u = hexa8::block(U, LD);
  const auto eps = hexa8::block(EPS, LD);
  const auto sig = hexa8::block(SIG, LD);
  const auto f = hexa8::block(F, LD);
  const double c11 = C11, c12 = C12, g = G;
  forkedFor(forkWorthwhile(N, ForkGrain::Element), 1, N + 1, [&](int32_t e) {
    double exx = 0, eyy = 0, ezz = 0, gxy = 0, gyz = 0, gxz = 0;
    for (int k = 1; k <= 8; ++k) {
      const double nx = dn(e, nodal(k, 1)), ny = dn(e, nodal(k, 2)), nz = dn(e, nodal(k, 3));
      const double ux = u(e, nodal(k, 1)), uy = u(e, nodal(k, 2)), uz = u(e, nodal(k, 3));
      exx += nx * ux;
      eyy += ny * uy;
      ezz += nz * uz;
      gxy += nx * uy + ny * ux;
      gyz += ny * uz + nz * uy;
      gxz += nx * uz + nz * ux;
    }
    eps(e, 1) = exx, eps(e, 2) = eyy, eps(e, 3) = ezz, eps(e, 4) = gxy, eps(e, 5) = gyz, eps(e, 6) = gxz;
    const double sxx = c11 * exx + c12 * (eyy + ezz), syy = c11 * eyy + c12 * (ezz + exx),
                 szz = c11 * ezz + c12 * (eyy + exx), sxy = g * gxy, syz = g * gyz, sxz = g * gxz;
    sig(e, 1) = sxx, sig(e, 2) = syy, sig(e, 3) = szz, sig(e, 4) = sxy, sig(e, 5) = syz, sig(e, 6) = sxz;
    for (int k = 1; k <= 8; ++k) {
      const double nx = dn(e, nodal(k, 1)), ny = dn(e, nodal(k, 2)), nz = dn(e, nodal(k, 3));
      f(e, 3 * k - 2) = nx * sxx + ny * sxy + nz * sxz;
      f(e, 3 * k - 1) = nx * sxy + ny * syy + nz * syz;
      f(e, 3 * k) = nx * sxz + ny * syz + nz * szz;
    }
  });
}

void VDBMAT(double* KE, int32_t NV, int32_t LENELM, int32_t NEL, const double* B, double* D,
            const double* DETJ, double* DB) {
  materialStiffness<Storage::Full>(KE, NV, NEL, 1.0, B, D, DETJ, DB);
}

void VKM1MK(double* KE, int32_t NV, int32_t LENELM, int32_t NEL, double WG, const double* B,
            double* D, const double* DETJ, double* DB) {
  materialStiffness<Storage::PackedFirst>(KE, NV, NEL, WG, B, D, DETJ, DB);
}

void VKMSMK(double* KE, int32_t NV, int32_t LENELM, int32_t NEL, double WG, const double* B,
            double* D, const double* DETJ, double* DB) {
  materialStiffness<Storage::PackedSum>(KE, NV, NEL, WG, B, D, DETJ, DB);
}

void VGEOMA(double* KE, int32_t NV, int32_t LENELM, int32_t NEL, double WG, int32_t ISYM,
            const double* DETJ, const double* SIG, double* GAB, const double* DN) {
  const auto dn = hexa8::block(DN, NV);
  const auto sig = hexa8::block(SIG, NV);
  const auto gab = hexa8::block(GAB, NV);
  const auto ke = hexa8::block(KE, NV);
  auto pair = [](int a, int b) { return 9 * (a - 1) - a * (a - 1) / 2 + (b - a + 1); };
  // Chunks of elements over the pairs (a, b), the elements in SIMD lanes; each entry is
  // the sum over k and l in order of (dN_a,k s_kl) dN_b,l.
  constexpr int32_t kChunk = 16;
  const double* sk[3][3] = {{sig.col(1), sig.col(4), sig.col(5)},
                            {sig.col(4), sig.col(2), sig.col(6)},
                            {sig.col(5), sig.col(6), sig.col(3)}};
  forkedFor(forkWorthwhile(NEL, ForkGrain::Element), 0, (NEL + kChunk - 1) / kChunk, [&](int32_t c) {
    const int32_t e0 = c * kChunk, e1 = std::min<int32_t>(NEL, e0 + kChunk);
    for (int a = 1; a <= 8; ++a) {
      const double *xa = dn.col(nodal(a, 1)), *ya = dn.col(nodal(a, 2)), *za = dn.col(nodal(a, 3));
      for (int b = a; b <= 8; ++b) {
        const double *xb = dn.col(nodal(b, 1)), *yb = dn.col(nodal(b, 2)), *zb = dn.col(nodal(b, 3));
        double* out = gab.col(pair(a, b));
#pragma omp simd
        for (int32_t e = e0; e < e1; ++e) {
          double v = 0.0;
          v += xa[e] * sk[0][0][e] * xb[e];
          v += xa[e] * sk[0][1][e] * yb[e];
          v += xa[e] * sk[0][2][e] * zb[e];
          v += ya[e] * sk[1][0][e] * xb[e];
          v += ya[e] * sk[1][1][e] * yb[e];
          v += ya[e] * sk[1][2][e] * zb[e];
          v += za[e] * sk[2][0][e] * xb[e];
          v += za[e] * sk[2][1][e] * yb[e];
          v += za[e] * sk[2][2][e] * zb[e];
          out[e] = v;
        }
      }
    }
  });
  if (NEL < 1) return;
  using hexa8::dof;
  if (ISYM == 0) {
    for (int a = 1; a <= 8; ++a)
      for (int j = 1; j <= 3; ++j) {
        double* out = ke.col(hexa8::full(dof(a, j), dof(a, j), 24));
        const double* g = gab.col(pair(a, a));
#pragma omp simd
        for (int32_t e = 0; e < NEL; ++e) out[e] += g[e] * DETJ[e];
      }
    for (int a = 1; a <= 8; ++a)
      for (int b = a + 1; b <= 8; ++b) {
        const double* g = gab.col(pair(a, b));
        for (int j = 1; j <= 3; ++j) {
          double* up = ke.col(hexa8::full(dof(a, j), dof(b, j), 24));
          double* lo = ke.col(hexa8::full(dof(b, j), dof(a, j), 24));
#pragma omp simd
          for (int32_t e = 0; e < NEL; ++e) {
            const double v = g[e] * DETJ[e];
            up[e] += v;
            lo[e] += v;
          }
        }
      }
    return;
  }
  for (int a = 1; a <= 8; ++a)
    for (int b = a; b <= 8; ++b) {
      const double* g = gab.col(pair(a, b));
      for (int j = 1; j <= 3; ++j) {
        double* out = ke.col(hexa8::packed(dof(a, j), dof(b, j)));
#pragma omp simd
        for (int32_t e = 0; e < NEL; ++e) out[e] += g[e] * WG * DETJ[e];
      }
    }
}

}  // namespace kovran
