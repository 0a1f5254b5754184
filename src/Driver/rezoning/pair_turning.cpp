#include "Driver/rezoning/pair_turning.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/rezoning/extrapolation.h"
#include "Driver/rezoning/inverse_distance.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Driver/rezoning/tool_search.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/rezoning.h"

namespace kovran::rez {

namespace {

// Side S of element E oriented from its lower node: corners B, D of the side and C
// opposite; SWAPPED when the element runs through the side from the higher node.
struct Side {
  int32_t b = 0, d = 0, c = 0;
  bool swapped = false;
};
Side orient(CIntTable conn, int32_t e, int32_t s) {
  Side o{s, s % 3 + 1, (s + 1) % 3 + 1, false};
  if (conn(e, o.d) < conn(e, o.b)) std::swap(o.b, o.d), o.swapped = true;
  return o;
}

double distance(CRealTable x, int32_t a, int32_t b) {
  const double dx = x(b, 1) - x(a, 1), dy = x(b, 2) - x(a, 2), dz = x(b, 3) - x(a, 3);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Heron's squared area of the triangle A, B, C in X.
double squaredArea(CRealTable x, int32_t a, int32_t b, int32_t c) {
  const double p = distance(x, a, b), q = distance(x, b, c), r = distance(x, c, a);
  const double s = 0.5 * (p + q + r);
  return s * (s - p) * (s - q) * (s - r);
}

// Element E becomes the triangle N: corners, sides, area and longest side from the
// current coordinates (the normal stays).
void rewrite(const PairMesh& m, int32_t e, const int32_t n[3]) {
  for (int c = 0; c < 3; ++c) m.conn(e, c + 1) = n[c];
  int32_t one[3] = {n[0], n[1], n[2]}, longest = 0;
  double area = 0, sides[3], normal[3];
  RZGEOM(CIntTable{one, 1, 3}, m.cur, {&area, 1}, RealTable{sides, 1, 3}, RealTable{normal, 1, 3}, {&longest, 1},
         1);
  m.area[size_t(e - 1)] = area;
  for (int c = 0; c < 3; ++c) m.sides(e, c + 1) = sides[c];
  m.longest[size_t(e - 1)] = longest;
}

}  // namespace

void FLPKAN(const PairMesh& m, std::span<const int32_t> marks, std::span<int32_t> flat, int32_t& na,
            std::span<int32_t> cand, int32_t& nb, std::span<int32_t> flags) {
  na = 0, nb = 0;
  std::fill_n(flags.begin(), size_t(m.nel), 0);
  for (int32_t i = 1; i <= m.nel; ++i) {
    if (flags[size_t(i - 1)] || marks[size_t(i - 1)]) continue;
    const int32_t s = m.longest[size_t(i - 1)];
    const int32_t v = m.neigh(s, i);
    if (v == 0) continue;
    const bool tied = v < 0;
    const int32_t w = std::abs(v);
    if (flags[size_t(w - 1)] || marks[size_t(w - 1)]) continue;
    const Side a = orient(m.conn, i, s), b = orient(m.conn, w, m.longest[size_t(w - 1)]);
    if (!tied && (a.swapped == b.swapped || m.conn(i, a.b) != m.conn(w, b.b) || m.conn(i, a.d) != m.conn(w, b.d)))
      continue;
    flags[size_t(i - 1)] = flags[size_t(w - 1)] = 1;
    const int32_t pi = m.conn(i, a.c), pw = m.conn(w, b.c);
    const double V = m.sides(i, s), A = distance(m.cur, pi, pw);
    if (V / A < 0.9) continue;
    double c = 0;
    for (int k = 1; k <= 3; ++k) c += m.normal(i, k) * m.normal(w, k);
    if (c < 1e-6) continue;
    if (c > 0.996 && V / A > 1.4 && !tied) {
      flat[size_t(na++)] = i, flat[size_t(na++)] = w;
      for (int k = 1; k <= 3; ++k) m.normal(i, k) = 0.0, m.normal(w, k) = 0.0;
      continue;
    }
    const int32_t nB = m.conn(i, a.b), nD = m.conn(i, a.d);
    double u[3], t[3], n[3];
    for (int k = 0; k < 3; ++k) u[k] = (m.cur(nD, k + 1) - m.cur(nB, k + 1)) / V, t[k] = (m.cur(pw, k + 1) - m.cur(pi, k + 1)) / A;
    n[0] = u[1] * t[2] - u[2] * t[1], n[1] = u[2] * t[0] - u[0] * t[2], n[2] = u[0] * t[1] - u[1] * t[0];
    const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    double gap = 0;
    for (int k = 0; k < 3; ++k) gap += (m.cur(nB, k + 1) - m.cur(pi, k + 1)) * n[k] / nl;
    if (std::abs(gap) > 0.05 * m.thick[size_t(i - 1)]) cand[size_t(nb++)] = i, cand[size_t(nb++)] = w;
  }
}

int32_t FLPAUS(const PairMesh& m, std::span<int32_t> turned, int32_t na, std::span<int32_t> cand, int32_t nb,
               const PairMarks& pm, int32_t& nmark) {
  auto at = [](std::span<int32_t> s, int32_t e) -> int32_t& { return s[size_t(e - 1)]; };
  for (int32_t k = 0; k < na; ++k) {
    at(pm.turn, turned[size_t(k)]) = 1;
    cand[size_t(nb + k)] = turned[size_t(k)];
  }
  nb += na;
  for (int32_t e = 1; e <= m.nel; ++e)
    if (at(pm.marks, e)) at(pm.turn, e) = 0;
  auto refine = [&](int32_t e, int32_t w) {
    nmark += 2;
    for (int32_t x : {e, w}) at(pm.marks, x) = 1, at(pm.second, x) = 1, at(pm.four, x) = 0;
  };
  int32_t T = 0;
  for (int32_t k = 0; k + 1 < nb; k += 2) {
    const int32_t e = cand[size_t(k)], s = m.longest[size_t(e - 1)], v = m.neigh(s, e);
    if (v == 0) continue;
    if (v < 0) {
      const int32_t w = -v;
      if (at(pm.turn, e) || at(pm.turn, w)) {
        for (int32_t x : {e, w}) {
          if (!at(pm.marks, x)) at(pm.marks, x) = 1, ++nmark;
          at(pm.four, x) = 0, at(pm.second, x) = 1, at(pm.turn, x) = 0;
        }
      }
      continue;
    }
    const int32_t w = v;
    const Side a = orient(m.conn, e, s), b = orient(m.conn, w, m.longest[size_t(w - 1)]);
    if (a.swapped == b.swapped || m.conn(e, a.b) != m.conn(w, b.b) || m.conn(w, b.d) != m.conn(e, a.d)) continue;
    const int32_t lo = m.conn(e, a.b), hi = m.conn(e, a.d), P = m.conn(e, a.c), Q = m.conn(w, b.c);
    const double h = m.thick[size_t(e - 1)], hw = m.thick[size_t(w - 1)];
    const double V = m.sides(e, s), A = distance(m.cur, P, Q);
    if (at(pm.turn, e) && at(pm.turn, w)) {
      const double d1e = m.normal(e, 1), d2e = m.normal(e, 2), d3e = m.normal(e, 3);
      const double d1w = m.normal(w, 1), d2w = m.normal(w, 2), d3w = m.normal(w, 3);
      bool done = false;
      if (std::abs((d2e - d3e) + (d2w - d3w)) < 0.1 * h && d3e < 0.55 * h && d3w < 0.55 * h) {
        const bool fromHigh = m.conn(e, s) == hi;
        const int32_t X = fromHigh ? Q : P, Y = fromHigh ? P : Q;
        const int32_t ne[3] = {X, lo, Y}, nw[3] = {Y, hi, X};
        if (squaredArea(m.ref, ne[0], ne[1], ne[2]) > 1.0 && squaredArea(m.ref, nw[0], nw[1], nw[2]) > 1.0) {
          rewrite(m, e, ne);
          rewrite(m, w, nw);
          turned[size_t(T++)] = e, turned[size_t(T++)] = w;
          done = true;
        }
      }
      if (!done) {
        const bool lying = d1e >= 0 && d1w >= 0 && d2e - d1e <= 0.5 * h && d2w - d1w <= 0.5 * hw;
        if (!lying && V > 3 * h) refine(e, w);
      }
    } else if (!at(pm.marks, e) && !at(pm.marks, w)) {
      const double r = V / A;
      if (r > 2 || (r > 1.5 && V > 5 * h && pm.value[size_t(e - 1)] < -0.5 && pm.value[size_t(w - 1)] < -0.5))
        refine(e, w);
    }
    at(pm.turn, e) = 0, at(pm.turn, w) = 0;
  }
  return T;
}

PairMesh pairMesh() {
  return {fieldTable(intField(ifld::RezI81)),   fieldTable(realField(rfld::RezR80)),
          fieldTable(realField(rfld::RezR81)),  realField(rfld::RezR82).span(),
          fieldTable(realField(rfld::RezR84)),  fieldTable(realField(rfld::RezR85)),
          fieldTable(intField(ifld::RezI84)),   intField(ifld::RezI90).span(),
          realField(rfld::ElemThickness).span(), var::NAKTEL};
}

int32_t turnElementPairs(const std::function<void(int32_t)>& transfer) {
  const int32_t cap = RezoningControl::elemRows, nel = var::NAKTEL;
  if (tempIntField(tfld::ElemD1).size() < nel) TDAFL(0, tfld::ElemD1, std::max(nel, 1), 1);
  if (intField(ifld::RezI89).size() < nel) IDAFL(0, ifld::RezI89, std::max(nel, 1), 1);
  if (TRCBCK("REFELM")) return 0;
  int32_t na = 0, nb = 0;
  FLPKAN(pairMesh(), logicalField(lfld::RezL99).span(), intField(ifld::RezI89).span(), na,
         intField(ifld::RezI99).span(), nb, tempIntField(tfld::ElemD1).span());
  if (nb == 0) {
    RezoningControl::flip = false;
    return 0;
  }
  if (var::EXTMET.get() == 0) {
    bool failed = false;
    REZEXT(false, failed);
    var::EXTMET = 0;
    if (failed || TRCBCK("REFELM")) {
      RezoningControl::flip = false;
      return 0;
    }
  }
  LDAFL(0, lfld::RezL98, std::max(cap, 1), 1);
  if (TRCBCK("REFELM")) return 0;
  {
    const std::span<int32_t> t = logicalField(lfld::RezL98).span();
    std::fill(t.begin(), t.end(), 0);
  }
  int32_t nturn = GEOCR4(0.0, 0, nb);
  if (TRCBCK("REFELM")) return 0;
  if (na + nturn < 1) {
    RezoningControl::flip = false;
    LDAFL(0, lfld::RezL98, 1, 1);
    return 0;
  }
  int32_t nmark = 0;
  nturn = FLPAUS(pairMesh(), intField(ifld::RezI89).span(), na, intField(ifld::RezI99).span(), nb,
                 {logicalField(lfld::RezL99).span(), logicalField(lfld::RezL81).span(),
                  logicalField(lfld::RezL82).span(), logicalField(lfld::RezL98).span(),
                  tempRealField(tfld::ElemD16).span()},
                 nmark);
  LDAFL(0, lfld::RezL98, 1, 1);
  if (nturn < 1) {
    RezoningControl::flip = false;
    return 0;
  }
  REZELM(intField(ifld::RezI86).rows());
  if (TRCBCK("REFELM")) return 0;
  contact::listing("");
  contact::listing(" ANZAHL DER UMGEDREHTEN ELEMENT-PAARE IM INKREMENT" + fmt::I(var::INKI, 6) + " : " + "     " +
                   fmt::I(nturn / 2, 8));
  if (transfer)
    transfer(nturn);
  else
    IDWINT(nturn);
  return nturn;
}

}  // namespace kovran::rez
