#include "Driver/rezoning/extrapolation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

NodeLists NELCNT(CIntTable conn, int32_t nel, int32_t ncorner, int32_t nnode) {
  NodeLists l;
  l.count.assign(size_t(std::max(nnode, 0)), 0);
  l.start.assign(size_t(std::max(nnode, 0)), 0);
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t j = 1; j <= ncorner; ++j) ++l.count[size_t(conn(e, j) - 1)];
  int32_t s = 1;
  for (int32_t n = 0; n < nnode; ++n) l.start[size_t(n)] = s, s += l.count[size_t(n)];
  l.list.assign(size_t(s), 0);
  std::fill(l.count.begin(), l.count.end(), 0);
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t j = 1; j <= ncorner; ++j) {
      const size_t k = size_t(conn(e, j) - 1);
      l.list[size_t(l.start[k] + l.count[k] - 1)] = e;
      ++l.count[k];
    }
  return l;
}

namespace {
// Position (1-based) of node N among the corners of E; NCORNER when it is none of the
// first corners.
int32_t cornerOf(CIntTable conn, int32_t e, int32_t n, int32_t ncorner) {
  for (int32_t j = 1; j < ncorner; ++j)
    if (conn(e, j) == n) return j;
  return ncorner;
}
}  // namespace

std::vector<int32_t> RANDKN(CIntTable conn, const NodeLists& lists, int32_t nnode, int32_t ncorner) {
  std::vector<int32_t> bound(size_t(std::max(nnode, 0)), 0);
  for (int32_t k = 1; k <= nnode; ++k) {
    const auto elems = lists.of(k);
    if (elems.size() <= 2) {
      bound[size_t(k - 1)] = 1;
      continue;
    }
    int64_t sum = 0;
    for (int32_t e : elems) {
      const int32_t p = cornerOf(conn, e, k, ncorner);
      const int32_t after = conn(e, p % ncorner + 1), before = conn(e, (p + ncorner - 2) % ncorner + 1);
      sum += int64_t(after) - before;
    }
    bound[size_t(k - 1)] = sum != 0;
  }
  return bound;
}

void KOORIP(CRealTable ref, CIntTable conn, RealTable ip, const ExtrapSizes& sz, std::span<const MeshBody> bodies,
            std::vector<std::array<int32_t, 2>>& axes) {
  axes.assign(bodies.size(), {1, 2});
  const bool fits = (sz.ncorner == 3 && (sz.nip == 1 || sz.nip == 3)) || (sz.ncorner == 4 && sz.nip == 4);
  if (!fits) errorStop(140, "KOORIP", fmt::I(sz.ncorner, 4) + fmt::I(sz.nip, 4));
  for (size_t s = 0; s < bodies.size(); ++s) {
    const MeshBody& b = bodies[s];
    if (b.elements <= 0) continue;
    const int32_t e0 = b.firstElement;
    double d[3];
    for (int j = 1; j <= 3; ++j) {
      const double a = ref(conn(e0, 1), j);
      d[j - 1] = std::abs(ref(conn(e0, 2), j) - a) + std::abs(ref(conn(e0, 3), j) - a);
    }
    axes[s] = (d[0] <= d[1] && d[0] <= d[2]) ? std::array<int32_t, 2>{2, 3}
              : (d[1] <= d[0] && d[1] <= d[2]) ? std::array<int32_t, 2>{3, 1}
                                               : std::array<int32_t, 2>{1, 2};
    for (int32_t e = e0; e < e0 + b.elements; ++e)
      for (int a = 0; a < 2; ++a) {
        const int32_t ax = axes[s][size_t(a)];
        double u[4];
        for (int32_t j = 1; j <= sz.ncorner; ++j) u[j - 1] = ref(conn(e, j), ax);
        if (sz.nip == 1) {
          ip(e, 1 + a) = (u[0] + u[1] + u[2]) * 0.3333333333333333;
        } else if (sz.ncorner == 3) {
          for (int k = 0; k < 3; ++k)
            ip(e, 3 * k + 1 + a) = 0.6666666666666666 * u[k] + 0.16666666666666666 * (u[(k + 1) % 3] + u[(k + 2) % 3]);
        } else {
          for (int k = 0; k < 4; ++k)
            ip(e, 3 * k + 1 + a) = 0.6220084679281462 * u[k] +
                                   0.16666666666666663 * (u[(k + 1) % 4] + u[(k + 3) % 4]) +
                                   0.044658198738520435 * u[(k + 2) % 4];
        }
      }
  }
}

namespace {
// The values of element E at its point of node N: value (l - 1) NQ + q at
// (l - 1) NIP NQ + q - 1 from the pointer returned.
const double* pointOf(std::span<const double> state, CIntTable conn, int32_t e, int32_t n, const ExtrapSizes& sz) {
  const int32_t p = sz.nip == 1 ? 1 : cornerOf(conn, e, n, sz.ncorner);
  return state.data() + int64_t(e - 1) * sz.perElement() + int64_t(p - 1) * sz.nq;
}

// Calls F(v, k) for the values v of that point, k = 0 .. NVALS - 1 in value order.
template <class F>
void eachValue(const double* at, const ExtrapSizes& sz, F&& f) {
  const int64_t layer = int64_t(sz.nip) * sz.nq;
  int32_t k = 0;
  for (int32_t l = 0; l < sz.nlay; ++l, at += layer)
    for (int32_t q = 0; q < sz.nq; ++q) f(at[q], k++);
}

// EXTRAP with the sums in ACC (NVALS values).
void average(CIntTable conn, int32_t n, std::span<const int32_t> elems, std::span<const double> state,
             RealTable values, const ExtrapSizes& sz, double* acc) {
  const int32_t nv = sz.nvals();
  double* out = values.p + (n - 1);
  if (sz.nip != 1 && sz.nip != sz.ncorner) {
    for (int32_t k = 0; k < nv; ++k) out[k * values.rows] = 0.0;
    errorStop(139, "EXTRAP", "");
  }
  // A node without elements keeps zeros: nothing to average.
  std::fill_n(acc, nv, 0.0);
  for (int32_t e : elems) eachValue(pointOf(state, conn, e, n, sz), sz, [acc](double v, int32_t k) { acc[k] += v; });
  const double c = double(elems.size());
  for (int32_t k = 0; k < nv; ++k) out[k * values.rows] = elems.empty() ? 0.0 : acc[k] / c;
}
}  // namespace

void EXTRAP(CIntTable conn, int32_t n, std::span<const int32_t> elems, std::span<const double> state,
            RealTable values, const ExtrapSizes& sz) {
  checkIndex("rezoning table row", n, values.rows);
  checkIndex("rezoning table column", sz.nvals(), values.cols);
  std::vector<double> acc(size_t(std::max(sz.nvals(), 1)));
  average(conn, n, elems, state, values, sz, acc.data());
}

namespace {
void basis(double x, double y, int32_t nterms, double* p) {
  p[0] = 1.0, p[1] = x, p[2] = y;
  if (nterms == 4) p[3] = x * y;
  if (nterms == 6) p[3] = x * x, p[4] = x * y, p[5] = y * y;
}

// A := inverse of the 3 x 3 matrix A by cofactors; false when |det A| is below EPS
// times the product of the diagonal (Hadamard's bound of a positive matrix): a measure
// of collinear points that does not depend on the unit or the size of the patch.
bool INV3X3(double* a, double eps) {
  auto m = [&](int i, int j) { return a[(j - 1) * 3 + i - 1]; };
  const double c11 = m(2, 2) * m(3, 3) - m(2, 3) * m(3, 2), c12 = m(2, 3) * m(3, 1) - m(2, 1) * m(3, 3),
               c13 = m(2, 1) * m(3, 2) - m(2, 2) * m(3, 1);
  const double det = m(1, 1) * c11 + m(1, 2) * c12 + m(1, 3) * c13;
  const double scale = std::abs(m(1, 1) * m(2, 2) * m(3, 3));
  if (!(std::abs(det) > eps * scale)) return false;
  double inv[9];
  inv[0] = c11, inv[1] = c12, inv[2] = c13;
  inv[3] = m(1, 3) * m(3, 2) - m(1, 2) * m(3, 3);
  inv[4] = m(1, 1) * m(3, 3) - m(1, 3) * m(3, 1);
  inv[5] = m(1, 2) * m(3, 1) - m(1, 1) * m(3, 2);
  inv[6] = m(1, 2) * m(2, 3) - m(1, 3) * m(2, 2);
  inv[7] = m(1, 3) * m(2, 1) - m(1, 1) * m(2, 3);
  inv[8] = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
  // inv holds the cofactors by rows of the transpose: entry (i, j) of the inverse is
  // cofactor (j, i) / det, stored column by column.
  for (int k = 0; k < 9; ++k) a[k] = inv[k] / det;
  return true;
}

// Elimination without row exchanges of the N x N matrix A for NRHS columns of B (entry i
// of column r at r RS + i IS); false when a pivot is below EPS times its original
// diagonal entry.
bool eliminate(double* a, int n, double* b, int nrhs, double eps, int64_t rs, int64_t is) {
  double diag[6];
  for (int i = 0; i < n; ++i) diag[i] = std::abs(a[i * n + i]);
  for (int k = 0; k < n; ++k) {
    const double piv = a[k * n + k];
    if (!(std::abs(piv) > eps * diag[k])) return false;
    for (int i = k + 1; i < n; ++i) {
      const double f = a[k * n + i] / piv;
      for (int j = k; j < n; ++j) a[j * n + i] -= f * a[j * n + k];
      for (int r = 0; r < nrhs; ++r) b[r * rs + i * is] -= f * b[r * rs + k * is];
    }
  }
  for (int r = 0; r < nrhs; ++r)
    for (int i = n - 1; i >= 0; --i) {
      double s = b[r * rs + i * is];
      for (int j = i + 1; j < n; ++j) s -= a[j * n + i] * b[r * rs + j * is];
      b[r * rs + i * is] = s / a[i * n + i];
    }
  return true;
}
}  // namespace

namespace {
// patchFit with NT terms and the right-hand sides in B (NVALS x NT values: those of term i
// together, so the sums run along the point's values).
template <int nt>
bool fitAt(CRealTable ref, CIntTable conn, CRealTable ip, int32_t n, std::span<const int32_t> elems,
           std::span<const double> state, const std::array<int32_t, 2>& axes, RealTable values, const ExtrapSizes& sz,
           double eps, double* b) {
  const int32_t nv = sz.nvals();
  const double xn = ref(n, axes[0]), yn = ref(n, axes[1]);
  double a[36] = {};
  std::fill_n(b, size_t(nt) * size_t(nv), 0.0);
  for (int32_t e : elems) {
    const int32_t p = sz.nip == 1 ? 1 : cornerOf(conn, e, n, sz.ncorner);
    double pb[6];
    basis(ip(e, 3 * p - 2) - xn, ip(e, 3 * p - 1) - yn, nt, pb);
    for (int j = 0; j < nt; ++j)
      for (int i = 0; i < nt; ++i) a[j * nt + i] += pb[i] * pb[j];
    const double* at = pointOf(state, conn, e, n, sz);
    const int64_t layer = int64_t(sz.nip) * sz.nq;
    for (int i = 0; i < nt; ++i) {
      double* bi = b + size_t(i) * size_t(nv);
      const double w = pb[i];
      for (int32_t l = 0; l < sz.nlay; ++l) {
        const double* v = at + l * layer;
        double* bl = bi + l * sz.nq;
        for (int32_t q = 0; q < sz.nq; ++q) bl[q] += w * v[q];
      }
    }
  }
  double* out = values.p + (n - 1);
  if (nt == 3) {
    if (!INV3X3(a, eps)) return false;
    // In coordinates relative to the node the polynomial there is its first coefficient.
    for (int32_t k = 0; k < nv; ++k) out[k * values.rows] = a[0] * b[k] + a[3] * b[nv + k] + a[6] * b[2 * nv + k];
    return true;
  }
  if (!eliminate(a, nt, b, nv, eps, 1, nv)) return false;
  for (int32_t k = 0; k < nv; ++k) out[k * values.rows] = b[k];
  return true;
}

bool fitAt(CRealTable ref, CIntTable conn, CRealTable ip, int32_t n, std::span<const int32_t> elems,
           std::span<const double> state, const std::array<int32_t, 2>& axes, RealTable values, const ExtrapSizes& sz,
           double eps, double* b) {
  switch (sz.nterms) {
    case 3: return fitAt<3>(ref, conn, ip, n, elems, state, axes, values, sz, eps, b);
    case 4: return fitAt<4>(ref, conn, ip, n, elems, state, axes, values, sz, eps, b);
    case 6: return fitAt<6>(ref, conn, ip, n, elems, state, axes, values, sz, eps, b);
    default: return false;
  }
}
}  // namespace

bool patchFit(CRealTable ref, CIntTable conn, CRealTable ip, int32_t n, std::span<const int32_t> elems,
              std::span<const double> state, const std::array<int32_t, 2>& axes, RealTable values,
              const ExtrapSizes& sz, double eps) {
  checkIndex("rezoning table row", n, values.rows);
  checkIndex("rezoning table column", sz.nvals(), values.cols);
  std::vector<double> b(size_t(std::max(sz.nterms, 1)) * size_t(std::max(sz.nvals(), 1)));
  return fitAt(ref, conn, ip, n, elems, state, axes, values, sz, eps, b.data());
}

void EXTAUS(CRealTable ref, CIntTable conn, std::span<const double> state, RealTable values, const ExtrapSizes& sz,
            std::span<const MeshBody> bodies, double eps) {
  int32_t nnode = 0, nel = 0;
  for (const MeshBody& b : bodies) nnode += b.nodes, nel = std::max(nel, b.firstElement + b.elements - 1);
  const NodeLists lists = NELCNT(conn, nel, sz.ncorner, nnode);
  checkIndex("rezoning table row", nnode, values.rows);
  checkIndex("rezoning table column", sz.nvals(), values.cols);
  // One work array for every node: the sums of the averaging, the fit's right-hand sides.
  std::vector<double> work(size_t(std::max(sz.nterms, 1)) * size_t(std::max(sz.nvals(), 1)));
  if (sz.nip == 3 && sz.ncorner == 3) {
    for (int32_t n = 1; n <= nnode; ++n) average(conn, n, lists.of(n), state, values, sz, work.data());
    return;
  }
  const std::vector<int32_t> bound = RANDKN(conn, lists, nnode, sz.ncorner);
  std::vector<double> ipv(size_t(std::max(nel, 1)) * size_t(3 * sz.nip), 0.0);
  const RealTable ip{ipv.data(), std::max(nel, 1), 3 * sz.nip};
  std::vector<std::array<int32_t, 2>> axes;
  KOORIP(ref, conn, ip, sz, bodies, axes);
  int32_t n = 0;
  for (size_t s = 0; s < bodies.size(); ++s)
    for (int32_t k = 0; k < bodies[s].nodes; ++k) {
      ++n;
      const auto elems = lists.of(n);
      if (bound[size_t(n - 1)] || !fitAt(ref, conn, ip, n, elems, state, axes[s], values, sz, eps, work.data()))
        average(conn, n, elems, state, values, sz, work.data());
    }
}

int32_t extrapolationMethod(int32_t type, bool refine) {
  if (!refine) return 1;
  switch (kindOf(type)) {
    case ElementKind::Membrane:
    case ElementKind::SolidShell:
    case ElementKind::MindlinShell: return 0;
    case ElementKind::KirchhoffShell: return 3;
    default: return 1;
  }
}

void REZEXT(bool refine, bool& failed) {
  failed = false;
  const int32_t nblk = groupCount();
  const int32_t type = ElementGroup(1).type();
  for (int32_t g = 2; g <= nblk; ++g)
    if (ElementGroup(g).type() != type) errorStop(72, "REZEXT", "");
  var::EXTMET = extrapolationMethod(type, refine);
  if (var::EXTMET == 0) return;
  ExtrapSizes sz;
  int32_t maxVars = 0, maxStress = 0, nodes = 3;
  sz.nip = 0, sz.nlay = 0;
  for (int32_t g = 1; g <= std::max(nblk, 1); ++g) {
    const ElementGroup grp(g);
    sz.nip = std::max(sz.nip, grp.pointsPerLayer());
    maxVars = std::max(maxVars, grp.stateVariables());
    maxStress = std::max(maxStress, grp.stressComponents());
    sz.nlay = std::max(sz.nlay, grp.layers());
    nodes = grp.nodes();
  }
  sz.nq = maxVars + 2 * maxStress;
  sz.ncorner = (nodes == 3 || nodes == 4) ? nodes : nodes / 2;
  sz.nterms = sz.ncorner == 3 ? 3 : sz.ncorner == 4 ? 4 : 6;
  const int32_t nkn = var::NAKTKN;
  RDAFL(0, rfld::RezR83, std::max(nkn, 1), std::max(sz.nvals(), 1));
  if (TRCBCK("REZEXT")) return;
  static constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
  std::vector<MeshBody> bodies;
  const bool pairs = RezoningControl::facePairs;
  for (int32_t s = 1; s <= var::NAKSET; ++s)
    bodies.push_back({TOPOLO(s, 3), TOPOLO(s, 4), pairs ? TOPOLO(s, 2) / 2 : TOPOLO(s, 2)});
  if (bodies.empty()) bodies.push_back({1, var::NAKTEL, nkn});
  EXTAUS(fieldTable(realField(rfld::RezR80)), fieldTable(intField(ifld::RezI81)),
         realField(rfld::ElemGroupState).span(), fieldTable(realField(rfld::RezR83)), sz, bodies,
         1000.0 * var::RECHGN);
}

}  // namespace kovran::rez
