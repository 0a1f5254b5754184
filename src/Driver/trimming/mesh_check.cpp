#include "Driver/trimming/mesh_check.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "Driver/rezoning/mesh_view.h"
#include "Driver/trimming/cut_vectors.h"
#include "datamanagement/checked_build.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"

namespace kovran::trim {

namespace {

using namespace vec;

constexpr double kDegenerate = 0.001;
constexpr double kFlatPlane = 1e-6;
constexpr double kFlatArea = 0.1;
constexpr double kCos150 = -0.8660254037844386;
constexpr double kShortEdge = 1e-4;
constexpr double kTurnedNormal = 1e-5;
constexpr double kDouble = 0.01;  // squared distance of two merged nodes
constexpr double kThird = 0.3333333333333333;
constexpr int32_t kMaxSteps = 500;
int32_t stepLimit = 0;  // test hook

int32_t& at(std::span<int32_t> s, int32_t n) {
  checkIndex("mesh check entry", n, int64_t(s.size()));
  return s[size_t(n - 1)];
}
int32_t get(std::span<const int32_t> s, int32_t n) {
  checkIndex("mesh check entry", n, int64_t(s.size()));
  return s[size_t(n - 1)];
}

V3 midpoint(const V3& a, const V3& b) { return scale(0.5, add(a, b)); }

// The kink node of triangle E, 0 when its Pc is absent.
int32_t kinkOf(const CheckedMesh& m, int32_t e) {
  if (m.records(e, 7) > kAbsentAbove) return 0;
  const int32_t k = get(m.kink, e);
  if (k != 0) checkIndex("kink node", k, m.nkn);
  return k;
}

// Every entry REMOVED of the triangles becomes SURVIVOR.
void replaceNode(CheckedMesh& m, int32_t removed, int32_t survivor) {
  if (!m.holders) {
    for (int c = 1; c <= 3; ++c)
      for (int32_t e = 1; e <= m.nel; ++e)
        if (m.tri(e, c) == removed) m.tri(e, c) = survivor;
    return;
  }
  NodeHolders& h = *m.holders;
  checkIndex("merged node", removed, int64_t(h.of.size()));
  checkIndex("surviving node", survivor, int64_t(h.of.size()));
  std::vector<int32_t> from = std::move(h.of[size_t(removed - 1)]);
  h.of[size_t(removed - 1)].clear();
  for (const int32_t e : from) {
    bool changed = false;
    for (int c = 1; c <= 3; ++c)
      if (m.tri(e, c) == removed) m.tri(e, c) = survivor, changed = true;
    if (!changed) continue;
    h.of[size_t(survivor - 1)].push_back(e);
    h.touched.push_back(e);
  }
}

// The kept triangles that hold a node twice: deleted, their nodes at the kink node when
// they have one; in order. With holders only the triangles merges changed since the
// last search (the first searches all).
void dropDegenerate(CheckedMesh& m) {
  auto drop = [&](int32_t k) {
    if (m.triKept[size_t(k - 1)] == 0) return;
    const int32_t a = m.tri(k, 1), b = m.tri(k, 2), c = m.tri(k, 3);
    if (a != b && b != c && a != c) return;
    m.triKept[size_t(k - 1)] = 0;
    const int32_t kk = kinkOf(m, k);
    if (kk > 0) {
      const V3 y = row(m.x, kk);
      for (const int32_t n : {a, b, c}) setRow(m.x, n, y);
    }
  };
  if (!m.holders || !m.holders->scanned) {
    for (int32_t k = 1; k <= m.nel; ++k) drop(k);
    if (m.holders) m.holders->scanned = true, m.holders->touched.clear();
    return;
  }
  std::vector<int32_t>& t = m.holders->touched;
  std::sort(t.begin(), t.end());
  t.erase(std::unique(t.begin(), t.end()), t.end());
  for (const int32_t k : t) drop(k);
  t.clear();
}

struct Lengths {
  double ab, bc, ac;
};
Lengths lengths(const CheckedMesh& m, int32_t e) {
  const V3 a = row(m.x, m.tri(e, 1)), b = row(m.x, m.tri(e, 2)), c = row(m.x, m.tri(e, 3));
  const V3 u = sub(b, a), v = sub(c, b), w = sub(c, a);
  return {std::sqrt(dot(u, u)), std::sqrt(dot(v, v)), std::sqrt(dot(w, w))};
}

void markAt(CheckedMesh& m, const Incidence& inc, int32_t n) {
  const int32_t c = inc.count[size_t(n - 1)], f = inc.first[size_t(n - 1)];
  for (int32_t i = 0; i < c; ++i) {
    int32_t& k = at(m.triKept, inc.list[size_t(f - 1 + i)]);
    if (k != 0) k = -1;
  }
}

// The collapse of edge (p, q) of triangle i.
void collapse(CheckedMesh& m, const Incidence& inc, int32_t i, int32_t p, int32_t q, int32_t& changes) {
  const int32_t kappa = kinkOf(m, i);
  const V3 xp = row(m.x, p), xq = row(m.x, q);
  auto both = [&](const V3& y) { setRow(m.x, p, y), setRow(m.x, q, y); };
  const int32_t placedP = get(m.placed, p), placedQ = get(m.placed, q);
  if (kappa != 0 && (p == kappa || q == kappa)) {
    both(row(m.x, kappa));
  } else if (placedP == 1) {
    if (placedQ == 1)
      both(midpoint(xp, xq));
    else
      setRow(m.x, q, xp);
  } else if (placedQ == 1) {
    setRow(m.x, p, xq);
  } else if (at(m.toMove, p) == 1) {
    if (at(m.toMove, q) == 1)
      both(midpoint(xp, xq));
    else
      setRow(m.x, q, xp);
  } else if (at(m.toMove, q) == 1) {
    setRow(m.x, p, xq);
  } else if (at(m.nodeKept, p) == -1) {
    if (at(m.nodeKept, q) == -1)
      both(midpoint(xp, xq));
    else
      setRow(m.x, q, xp);
  } else if (at(m.nodeKept, q) == -1) {
    setRow(m.x, p, xq);
  } else {
    both(midpoint(xp, xq));
  }
  at(m.nodeKept, p) = -1;
  at(m.triKept, i) = 0;
  ++changes;
  if (p != q && get(m.body, p) == get(m.body, q)) {
    int32_t survivor = p, removed = q;
    if (placedP == 0 && placedQ == 1) survivor = q, removed = p;
    if (survivor == q) at(m.nodeKept, q) = -1;
    at(m.nodeKept, removed) = 0;
    replaceNode(m, removed, survivor);
    dropDegenerate(m);
  } else {
    at(m.nodeKept, q) = -1;
  }
  markAt(m, inc, p);
  markAt(m, inc, q);
}

// Each examined triangle in order; EDGE yields (p, q) or false.
template <class Edge>
void collapseLoop(CheckedMesh& m, const Incidence& inc, int32_t& changes, Edge edge) {
  for (int32_t i = 1; i <= m.nel; ++i) {
    if (m.triKept[size_t(i - 1)] != -1) continue;
    int32_t p = 0, q = 0;
    if (edge(i, p, q)) collapse(m, inc, i, p, q, changes);
  }
}

}  // namespace

void ENTCUT(CheckedMesh& m, int32_t& changes, const CutDirection& d) {
  const V3 n1 = arr(d.n1), n2 = arr(d.n2);
  for (int32_t i = 1; i <= m.nel; ++i) {
    if (m.triKept[size_t(i - 1)] != -1) continue;
    const int32_t a = m.tri(i, 1), b = m.tri(i, 2), c = m.tri(i, 3);
    const bool ma = at(m.toMove, a) == 1, mb = at(m.toMove, b) == 1, mc = at(m.toMove, c) == 1;
    if (int(ma) + int(mb) + int(mc) < 2) continue;
    const V3 xa = row(m.x, a), e1 = sub(row(m.x, b), xa), e2 = sub(row(m.x, c), xa), e3 = sub(e2, e1);
    const V3 n = cross(e1, e2);
    const double area = std::sqrt(dot(n, n));
    const double u = dot(n1, e1) * dot(n2, e2) - dot(n1, e2) * dot(n2, e1);
    const double l1 = dot(e1, e1), l2 = dot(e2, e2), l3 = dot(e3, e3);
    auto cosine = [](double s1, double s2, double opposite) {
      const double pr = s1 * s2;
      return pr > 0.0 ? (s1 + s2 - opposite) / (2.0 * std::sqrt(pr)) : 1.0;
    };
    const double ca = cosine(l1, l2, l3), cb = cosine(l1, l3, l2), cc = cosine(l2, l3, l1);
    const bool all = ma && mb && mc;
    const bool obtuse = ca < kCos150 || cb < kCos150 || cc < kCos150;
    if (!(area < kDegenerate || (all && u < kFlatPlane && area < kFlatArea && obtuse))) continue;
    m.triKept[size_t(i - 1)] = 0;
    ++changes;
    int32_t w, v;
    if (ma && mb)
      w = a, v = b;
    else if (ma && mc)
      w = a, v = c;
    else
      w = b, v = c;
    if (get(m.body, w) != get(m.body, v) || all || w == v) continue;  // a node is never merged into itself
    const V3 xw = row(m.x, w), xv = row(m.x, v);
    int32_t survivor = w, removed = v;
    if (get(m.placed, w) == 1) {
      if (get(m.placed, v) == 1) setRow(m.x, w, midpoint(xw, xv));
    } else if (get(m.placed, v) == 1) {
      survivor = v, removed = w;
    } else {
      setRow(m.x, w, midpoint(xw, xv));
    }
    at(m.nodeKept, survivor) = -1;
    at(m.nodeKept, removed) = 0;
    replaceNode(m, removed, survivor);
  }
}

void WINCUT(CheckedMesh& m, const Incidence& inc, int32_t& changes, double angle, double pi) {
  const double limit = angle * pi / 180.0;
  collapseLoop(m, inc, changes, [&](int32_t i, int32_t& p, int32_t& q) {
    const int32_t a = m.tri(i, 1), b = m.tri(i, 2), c = m.tri(i, 3);
    const V3 xa = row(m.x, a), xb = row(m.x, b), xc = row(m.x, c);
    auto unit = [](const V3& v) {
      const double l = std::sqrt(dot(v, v));
      return l > kShortEdge ? scale(1.0 / l, v) : V3{0, 0, 0};
    };
    const V3 uab = unit(sub(xb, xa)), uac = unit(sub(xc, xa)), ubc = unit(sub(xc, xb));
    auto ang = [](const V3& u, const V3& v) { return std::acos(std::clamp(dot(u, v), -1.0, 1.0)); };
    const double wa = ang(uab, uac), wb = ang(scale(-1.0, uab), ubc),
                 wc = ang(scale(-1.0, uac), scale(-1.0, ubc));
    const Lengths l = lengths(m, i);
    if (wa > limit) {
      p = a, q = l.ab > l.ac ? c : b;
    } else if (wb > limit) {
      p = b, q = l.ab > l.bc ? c : a;
    } else if (wc > limit) {
      p = c, q = l.ac > l.bc ? b : a;
    } else {
      return false;
    }
    return true;
  });
}

void KANCUT(CheckedMesh& m, const Incidence& inc, int32_t& changes, double ratio) {
  collapseLoop(m, inc, changes, [&](int32_t i, int32_t& p, int32_t& q) {
    const int32_t a = m.tri(i, 1), b = m.tri(i, 2), c = m.tri(i, 3);
    const Lengths l = lengths(m, i);
    if (l.ab <= l.ac && l.ab <= l.bc) {
      if (!(l.ab < std::max(l.ac, l.bc) / ratio)) return false;
      p = a, q = b;
    } else if (l.ac <= l.ab && l.ac <= l.bc) {
      if (!(l.ac < std::max(l.ab, l.bc) / ratio)) return false;
      p = a, q = c;
    } else {
      if (!(l.bc < std::max(l.ac, l.ab) / ratio)) return false;
      p = b, q = c;
    }
    return true;
  });
}

void UMKCUT(CheckedMesh& m, const Incidence& inc, CRealTable uncutX, CIntTable uncutTri, int32_t& changes) {
  collapseLoop(m, inc, changes, [&](int32_t i, int32_t& p, int32_t& q) {
    const int32_t a = m.tri(i, 1), b = m.tri(i, 2), c = m.tri(i, 3);
    const V3 xa = row(m.x, a);
    const V3 nc = cross(sub(row(m.x, b), xa), sub(row(m.x, c), xa));
    if (!(std::sqrt(dot(nc, nc)) > kTurnedNormal)) return false;
    const V3 ua = row(uncutX, uncutTri(i, 1));
    const V3 nu = cross(sub(row(uncutX, uncutTri(i, 2)), ua), sub(row(uncutX, uncutTri(i, 3)), ua));
    if (!(dot(nc, nu) < 0.0)) return false;
    const Lengths l = lengths(m, i);
    if (l.ab <= l.bc && l.ab <= l.ac)
      p = a, q = b;
    else if (l.bc <= l.ab && l.bc <= l.ac)
      p = b, q = c;
    else
      p = a, q = c;
    return true;
  });
}

void LAGCUT(const TrimLine& line, CheckedMesh& m, const CutDirection& d, int32_t cutfla, double pi,
            int32_t& changes) {
  PointInPolygon polygon(line, d, pi);
  for (int32_t i = 1; i <= m.nel; ++i) {
    if (m.triKept[size_t(i - 1)] != -1) continue;
    const int32_t k[3] = {m.tri(i, 1), m.tri(i, 2), m.tri(i, 3)};
    const V3 c = scale(kThird, add(add(row(m.x, k[0]), row(m.x, k[1])), row(m.x, k[2])));
    const bool inside = line.n2 > 0 && polygon(c.data()) != 0;
    if (inside != (cutfla == 0)) continue;
    if (at(m.toMove, k[0]) + at(m.toMove, k[1]) + at(m.toMove, k[2]) > 2) {
      m.triKept[size_t(i - 1)] = 0;
    } else {
      for (const int32_t n : k) at(m.toMove, n) = 1;
    }
    ++changes;
  }
}

void DOPCUT(CheckedMesh& m, bool sweep) {
  // A merged node is never a survivor later, nor a survivor merged, so the triangles take
  // their survivors in one pass at the end.
  std::vector<int32_t> into;
  auto merge = [&](int32_t i, const V3& xi, int32_t j) {
    if (m.nodeKept[size_t(j - 1)] != -1) return;
    const V3 dj = sub(row(m.x, j), xi);
    if (!(dot(dj, dj) < kDouble) || get(m.body, i) != get(m.body, j)) return;
    m.nodeKept[size_t(j - 1)] = 0;
    if (into.empty()) into.assign(size_t(m.nkn), 0);
    into[size_t(j - 1)] = i;
  };
  if (!sweep) {
    for (int32_t i = 1; i <= m.nkn; ++i) {
      if (m.nodeKept[size_t(i - 1)] != -1) continue;
      const V3 xi = row(m.x, i);
      for (int32_t j = i + 1; j <= m.nkn; ++j) merge(i, xi, j);
    }
  } else {
    // The moved nodes by x: a pair closer than 0.1 is closer along x, so each node looks
    // only at its x window, its partners in ascending order as the full loop takes them.
    std::vector<std::pair<double, int32_t>> byX;
    for (int32_t i = 1; i <= m.nkn; ++i)
      if (m.nodeKept[size_t(i - 1)] == -1) byX.push_back({row(m.x, i)[0], i});
    std::sort(byX.begin(), byX.end());
    const double reach = std::sqrt(kDouble) * (1.0 + 1e-9);
    std::vector<int32_t> partners;
    for (int32_t i = 1; i <= m.nkn; ++i) {
      if (m.nodeKept[size_t(i - 1)] != -1) continue;
      const V3 xi = row(m.x, i);
      auto lo = std::lower_bound(byX.begin(), byX.end(), std::pair{xi[0] - reach, INT32_MIN});
      partners.clear();
      for (auto it = lo; it != byX.end() && it->first <= xi[0] + reach; ++it)
        if (it->second > i) partners.push_back(it->second);
      std::sort(partners.begin(), partners.end());
      for (const int32_t j : partners) merge(i, xi, j);
    }
  }
  if (into.empty()) return;
  if (m.holders) {
    for (int32_t j = 1; j <= m.nkn; ++j)
      if (into[size_t(j - 1)] != 0) replaceNode(m, j, into[size_t(j - 1)]);
    return;
  }
  for (int c = 1; c <= 3; ++c)
    for (int32_t e = 1; e <= m.nel; ++e) {
      const int32_t n = m.tri(e, c);
      if (n >= 1 && n <= m.nkn && into[size_t(n - 1)] != 0) m.tri(e, c) = into[size_t(n - 1)];
    }
}

void MARCUT(CheckedMesh& m, std::span<int32_t> mark, int32_t& changes) {
  std::fill_n(mark.begin(), m.nkn, 0);
  for (int32_t e = 1; e <= m.nel; ++e)
    if (m.triKept[size_t(e - 1)] != 0)
      for (int c = 1; c <= 3; ++c) at(mark, m.tri(e, c)) = 1;
  for (int32_t n = 1; n <= m.nkn; ++n)
    if (mark[size_t(n - 1)] == 0) m.nodeKept[size_t(n - 1)] = 0;
  for (int32_t e = 1; e <= m.nel; ++e) {
    if (m.triKept[size_t(e - 1)] != 1) continue;
    for (int c = 1; c <= 3; ++c)
      if (at(m.nodeKept, m.tri(e, c)) == -1) {
        m.triKept[size_t(e - 1)] = -1;
        ++changes;
        break;
      }
  }
}

int32_t meshCheck(const TrimLine& line, CheckedMesh& m, CRealTable uncutX, CIntTable uncutTri,
                  const CutDirection& d, const CheckParameters& p) {
  const int32_t nkn = std::max(m.nkn, 1);
  const size_t rows = static_cast<size_t>(nkn);
  std::vector<int32_t> count(rows), first(rows), list, mark(rows);
  auto incidence = [&] {
    int32_t len = 0;
    const CIntTable tri = m.tri;
    rez::NELTRI(tri, m.nel, count, first, m.nkn, {}, len, 0);
    list.assign(size_t(std::max(len, 1)), 0);
    rez::NELTRI(tri, m.nel, count, first, m.nkn, list, len, 1);
  };
  incidence();
  NodeHolders holders;
  if (p.grids) {
    holders.of.resize(size_t(std::max(m.nkn, 0)));
    for (int32_t n = 1; n <= m.nkn; ++n) {
      const int32_t c = count[size_t(n - 1)], f = first[size_t(n - 1)];
      holders.of[size_t(n - 1)].assign(list.begin() + (f - 1), list.begin() + (f - 1 + c));
    }
    m.holders = &holders;
  }
  struct Release {
    CheckedMesh& m;
    ~Release() { m.holders = nullptr; }
  } release{m};
  const int32_t steps = stepLimit > 0 ? stepLimit : kMaxSteps;
  for (int32_t s = 1; s <= steps; ++s) {
    const Incidence inc{count, first, list};
    int32_t changes = 0;
    ENTCUT(m, changes, d);
    if (p.closedLine) LAGCUT(line, m, d, p.cutfla, p.pi, changes);
    WINCUT(m, inc, changes, p.angle, p.pi);
    KANCUT(m, inc, changes, p.ratio);
    DOPCUT(m, p.grids);
    UMKCUT(m, inc, uncutX, uncutTri, changes);
    MARCUT(m, mark, changes);
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, " NETZ-UEBERPRUEFUNGSSCHRITT : " + fmt::I(s, 4));
    if (changes == 0) {
      rio::writeLine(kListing, "");
      rio::writeLine(kListing, " NETZ-UEBERPRUEFUNG BEENDET.");
      return s;
    }
    incidence();
  }
  rio::writeLine(kListing, " WARNING: THE MESH CHECK OF THE CUT STOPPED AFTER 500 STEPS.");
  return steps;
}

void setCheckStepLimit(int32_t steps) { stepLimit = steps; }

}  // namespace kovran::trim
