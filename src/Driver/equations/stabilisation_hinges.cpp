// Bending hinges of the stabilisation elements.
#include "Driver/equations/stabilisation_hinges.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/element_group.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

// A height below this share of the edge length counts as none.
constexpr double kFlatShare = 1.0e-7;

inline double* col(double* a, int32_t nv, int32_t c) { return a + int64_t(nv) * (c - 1); }
inline const double* col(const double* a, int32_t nv, int32_t c) { return a + int64_t(nv) * (c - 1); }

}  // namespace

void STBGAT(double* xdef, int32_t nv, double* xref, int32_t* map, int32_t first, int32_t len) {
  const auto x = realField(rfld::NodeCoords).pinned();
  const auto u = realField(rfld::DofR36).pinned();
  const auto sn = intField(ifld::StabElemNodes).pinned();
  const auto start = intField(ifld::NodeDofStart).pinned();
  for (int32_t j = 1; j <= 4; ++j)
    for (int32_t i = 1; i <= len; ++i) {
      const int32_t node = sn(first + i - 1, j), d = start(node);
      map[(i - 1) + int64_t(nv) * (j - 1)] = d;
      for (int32_t k = 1; k <= 3; ++k) {
        const int64_t c = int64_t(nv) * ((k - 1) * 4 + j - 1) + (i - 1);
        xref[c] = x(node, k);
        xdef[c] = x(node, k) + u(d + k);
      }
    }
}

void AUFST1(const double* x, double* w, double* n, double* area, int32_t nv, int32_t len, double* work,
            double* kappa, int32_t mode, unsigned char* skip) {
  auto X = [&](int32_t node, int32_t k, int32_t i) { return x[int64_t(nv) * ((k - 1) * 4 + node - 1) + i]; };
  auto W = [&](int32_t c, int32_t i) -> double& { return work[int64_t(nv) * (c - 1) + i]; };
  for (int32_t i = 0; i < len; ++i) {
    double e[3], dc[3], dd[3];
    for (int32_t k = 1; k <= 3; ++k) {
      e[k - 1] = X(2, k, i) - X(1, k, i);
      dc[k - 1] = X(3, k, i) - X(1, k, i);
      dd[k - 1] = X(4, k, i) - X(1, k, i);
    }
    for (int32_t k = 0; k < 3; ++k) W(1 + k, i) = e[k], W(4 + k, i) = dc[k], W(7 + k, i) = dd[k];
    const double ee = mesh::dot3(e, e), cc = mesh::dot3(dc, dc), ddd = mesh::dot3(dd, dd), L = std::sqrt(ee);
    W(10, i) = ee, W(11, i) = cc, W(12, i) = ddd, W(18, i) = L;
    double nabc[3], nadb[3];
    mesh::cross3(e, dc, nabc);
    mesh::cross3(dd, e, nadb);
    const double la = std::sqrt(mesh::dot3(nabc, nabc)), lb = std::sqrt(mesh::dot3(nadb, nadb));
    if (mode == 1) area[i] = 0.5 * (la + lb);
    const double cs = mesh::dot3(nabc, nadb) / (la * lb);
    double h[3];
    if (std::fabs(std::fabs(cs) - 1.0) < 1.0e-7 && cs < 0.0) {
      mesh::cross3(nabc, e, h);
    } else {
      for (int32_t k = 0; k < 3; ++k) h[k] = nabc[k] + nadb[k];
    }
    const double lh = std::sqrt(mesh::dot3(h, h));
    for (int32_t k = 0; k < 3; ++k) n[int64_t(nv) * k + i] = h[k] / lh;
    const double sc = mesh::dot3(dc, e) / L, sd = mesh::dot3(dd, e) / L;
    const double hc = std::sqrt(std::max(cc - sc * sc, 0.0)), hd = std::sqrt(std::max(ddd - sd * sd, 0.0));
    W(13, i) = hc, W(14, i) = hd, W(15, i) = sc, W(16, i) = sd;
    const double beta = 2.0 / (hc + hd);
    W(17, i) = beta;
    double* wi[4] = {w + i, w + nv + i, w + 2 * int64_t(nv) + i, w + 3 * int64_t(nv) + i};
    *wi[2] = beta / hc;
    *wi[3] = beta / hd;
    *wi[0] = beta * ((sc / L - 1.0) / hc + (sd / L - 1.0) / hd);
    *wi[1] = -beta * (sc / hc + sd / hd) / L;
    double k = 0.0;
    for (int32_t node = 1; node <= 4; ++node)
      k += *wi[node - 1] * (n[i] * X(node, 1, i) + n[nv + i] * X(node, 2, i) + n[2 * int64_t(nv) + i] * X(node, 3, i));
    kappa[i] = k;
    const bool bad = !(L > 0.0) || !(hc > kFlatShare * L) || !(hd > kFlatShare * L) || !(lh > 0.0) ||
                     !std::isfinite(k);
    if (bad) skip[i] = 1;
  }
}

void STBSTF(const double* xref, int32_t nv, int32_t len, int32_t first, double* s, const double* area,
            const double* dkappa, int32_t* list, double* c42, double* c50, double* c80) {
  const auto pairs = intField(ifld::StabI181).pinned();
  const auto thick = realField(rfld::ElemThickness).pinned();
  const auto r10 = realField(rfld::FieldR10).pinned();
  double* sigf = c50;
  double* eps = c50 + nv;
  double* eng = c50 + 2 * int64_t(nv);
  double* ze = c50 + 3 * int64_t(nv);
  double* t = c80;
  double* hh = c80 + nv;
  double* E = c80 + 2 * int64_t(nv);
  double* D = c80 + 3 * int64_t(nv);
  for (int32_t i = 0; i < len; ++i) {
    const int32_t ea = pairs(first + i, 1), eb = pairs(first + i, 2);
    const int32_t ba = INBLK(ea), bb = INBLK(eb);
    t[i] = 0.5 * (thick(ea) + thick(eb));
    hh[i] = 0.5 * t[i];
    E[i] = 0.5 * (r10(ElementGroup(ba).parameterStart()) + r10(ElementGroup(bb).parameterStart()));
    D[i] = E[i] * t[i] * t[i] * t[i] / 12.0;
  }
  const double rp = BMSIGF.get(), ag = EPS30.get();
  // A uniform elongation of zero leaves no hardening (input refuses it).
  const double hard = ag > 0.0 ? (BMZUGF.get() - rp) / std::sqrt(ag) : 0.0;
  const int64_t row = 8;  // type ITRIA1, material model 1
  const int64_t nstate = (int64_t(TYPSTD(row, 3)) + 2 * int64_t(TYPSTD(row, 4))) * TYPSTD(row, 2);
  if (ELGOOC.get() == 1) {
    for (int32_t i = 0; i < len; ++i) {
      s[i] = D[i] * area[i];
      auto X = [&](int32_t node, int32_t k) { return xref[int64_t(nv) * ((k - 1) * 4 + node - 1) + i]; };
      double e[3], c[3], d[3];
      for (int32_t k = 1; k <= 3; ++k) e[k - 1] = X(2, k) - X(1, k), c[k - 1] = X(3, k) - X(1, k), d[k - 1] = X(4, k) - X(1, k);
      auto crossLen = [](const double* a, const double* b) {
        const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
        return std::sqrt(x * x + y * y + z * z);
      };
      const double a0 = 0.5 * (crossLen(e, c) + crossLen(d, e));
      eps[i] = a0 > 0.0 && area[i] > 0.0 ? std::log(std::max(area[i] / a0, a0 / area[i])) : 0.0;
    }
  } else {
    const auto st = realField(rfld::ElemGroupState).pinned();
    for (int32_t i = 0; i < len; ++i) {
      s[i] = D[i] * area[i];
      const int32_t ea = pairs(first + i, 1), eb = pairs(first + i, 2);
      eps[i] = nstate > 0 ? 0.5 * (st(nstate * ea) + st(nstate * eb)) : 0.0;
    }
  }
  for (int32_t i = 0; i < len; ++i) {
    // A shrunk element has no hardening strain.
    eng[i] = std::max(std::exp(eps[i]) - 1.0, 0.0);
    sigf[i] = rp + hard * std::sqrt(eng[i]);
  }
  int32_t m = 0;
  for (int32_t i = 0; i < len; ++i) {
    if (!(dkappa[i] > 0.001)) continue;
    ze[i] = sigf[i] / (dkappa[i] * E[i]);
    if (ze[i] < hh[i]) list[m++] = i + 1;
  }
  for (int32_t l = 0; l < m; ++l) {
    const int32_t i = list[l] - 1;
    const double dk = dkappa[i], h = hh[i], z = ze[i], e = eng[i], sf = sigf[i];
    const double a1 = dk * h + e, a2 = dk * z + e;
    const double P = std::sqrt(a1 * a1 * a1) * (3.0 * dk * h - 2.0 * e) - std::sqrt(a2 * a2 * a2) * (3.0 * dk * z - 2.0 * e);
    const double C = 2.0 * hard / (15.0 * sf * dk * dk);
    const double R = z * z / 3.0 + rp * (t[i] * t[i] / 8.0 - z * z / 2.0) / sf;
    c42[l] = P, c42[nv + l] = C, c42[2 * int64_t(nv) + l] = R;
    c42[3 * int64_t(nv) + l] = (R + C * P) * 2.0 * E[i] * area[i] * z;
  }
  for (int32_t l = 0; l < m; ++l) {
    const int32_t i = list[l] - 1;
    s[i] = std::max(CPSTAB.get() * s[i], c42[3 * int64_t(nv) + l]);
  }
}

void STBDYA(const double* w, const double* n, const double* s, const double* w0, const double* n0, double* p,
            double* q, int32_t nv, int32_t len) {
  for (int32_t a = 0; a < 3; ++a)
    for (int32_t b = 0; b < 3; ++b)
      for (int32_t i = 0; i < len; ++i) p[int64_t(nv) * (3 * a + b) + i] = s[i] * n0[int64_t(nv) * a + i] * n[int64_t(nv) * b + i];
  for (int32_t I = 0; I < 4; ++I)
    for (int32_t J = 0; J < 4; ++J)
      for (int32_t i = 0; i < len; ++i) q[int64_t(nv) * (4 * I + J) + i] = w0[int64_t(nv) * I + i] * w[int64_t(nv) * J + i];
}

void AUFST4(const double* xref, int32_t nv, int32_t len, double* scratch, const double* p, const double* q,
            double* fab, double* fcd) {
  // Per node J and direction b: sum over I and a of Q(I, J) P(a, b) X0(I, a).
  for (int32_t J = 0; J < 4; ++J) {
    double* f = J < 2 ? fab + int64_t(nv) * 3 * J : fcd + int64_t(nv) * 3 * (J - 2);
    for (int32_t b = 0; b < 3; ++b)
      for (int32_t i = 0; i < len; ++i) {
        double sum = 0.0;
        for (int32_t I = 0; I < 4; ++I) {
          const double qij = q[int64_t(nv) * (4 * I + J) + i];
          for (int32_t a = 0; a < 3; ++a) {
            const double pq = qij * p[int64_t(nv) * (3 * a + b) + i];
            scratch[int64_t(nv) * (3 * I + a) + i] = pq;
            sum += pq * xref[int64_t(nv) * (a * 4 + I) + i];
          }
        }
        f[int64_t(nv) * b + i] = sum;
      }
  }
}

void STBSYM(const double* w, const double* n, const double* s, double* snn, double* ww, int32_t nv, int32_t len) {
  int32_t c = 0;
  for (int32_t a = 0; a < 3; ++a)
    for (int32_t b = a; b < 3; ++b, ++c)
      for (int32_t i = 0; i < len; ++i) snn[int64_t(nv) * c + i] = s[i] * n[int64_t(nv) * a + i] * n[int64_t(nv) * b + i];
  c = 0;
  for (int32_t I = 0; I < 4; ++I)
    for (int32_t J = I; J < 4; ++J, ++c)
      for (int32_t i = 0; i < len; ++i) ww[int64_t(nv) * c + i] = w[int64_t(nv) * I + i] * w[int64_t(nv) * J + i];
}

void STBMAT(double* k, int32_t nv, int32_t len, const double* snn, const double* ww) {
  auto symIndex = [](int32_t a, int32_t b, int32_t n) {
    if (a > b) std::swap(a, b);
    return a * n - a * (a - 1) / 2 + (b - a);  // packed row-wise upper triangle, 0-based
  };
  for (int32_t qd = 1; qd <= 12; ++qd)
    for (int32_t pd = 1; pd <= qd; ++pd) {
      const int32_t I = (pd - 1) / 3, a = (pd - 1) % 3, J = (qd - 1) / 3, b = (qd - 1) % 3;
      const double* x = ww + int64_t(nv) * symIndex(I, J, 4);
      const double* y = snn + int64_t(nv) * symIndex(a, b, 3);
      double* out = k + int64_t(nv) * (stabPacked(pd, qd) - 1);
      for (int32_t i = 0; i < len; ++i) out[i] = x[i] * y[i];
    }
}

int32_t STBBLK(double* rw, int32_t nv, int32_t mxrwok, int32_t* iw, int32_t mxiwok, int32_t* map, double* fab,
               double* fcd, int32_t first, int32_t len) {
  if (len <= 0) return 0;
  std::vector<unsigned char> skip(size_t(len), 0);
  double* xdef = col(rw, nv, 9);
  double* xref = col(rw, nv, 28);
  STBGAT(xdef, nv, xref, map, first, len);
  AUFST1(xref, col(rw, nv, 21), col(rw, nv, 25), nullptr, nv, len, col(rw, nv, 42), col(rw, nv, 41), 0, skip.data());
  AUFST1(xdef, col(rw, nv, 2), col(rw, nv, 6), col(rw, nv, 40), nv, len, col(rw, nv, 42), col(rw, nv, 60), 1,
         skip.data());
  int32_t skipped = 0;
  for (int32_t i = 0; i < len; ++i) {
    if (skip[size_t(i)]) {
      // No stiffness and no force: weights, normals and the area of the hinge cleared.
      for (int32_t c : {2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 27, 40, 41, 60}) col(rw, nv, c)[i] = 0.0;
      ++skipped;
    }
    col(rw, nv, 41)[i] = std::fabs(col(rw, nv, 60)[i] - col(rw, nv, 41)[i]);
  }
  STBSTF(xref, nv, len, first, col(rw, nv, 1), col(rw, nv, 40), col(rw, nv, 41), iw, col(rw, nv, 42),
         col(rw, nv, 50), col(rw, nv, 80));
  STBDYA(col(rw, nv, 2), col(rw, nv, 6), col(rw, nv, 1), col(rw, nv, 21), col(rw, nv, 25), col(rw, nv, 76),
         col(rw, nv, 85), nv, len);
  AUFST4(xref, nv, len, col(rw, nv, 40), col(rw, nv, 76), col(rw, nv, 85), fab, fcd);
  STBSYM(col(rw, nv, 2), col(rw, nv, 6), col(rw, nv, 1), col(rw, nv, 79), col(rw, nv, 85), nv, len);
  STBMAT(col(rw, nv, 1), nv, len, col(rw, nv, 79), col(rw, nv, 85));
  return skipped;
}

}  // namespace kovran
