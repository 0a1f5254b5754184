#include "Driver/rezoning/coarsening.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "Driver/rezoning/rezoning_record.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rezoning.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

namespace {

constexpr size_t kMaxTriangles = 20;

void sub3(const double* a, const double* b, double* d) {
  for (int k = 0; k < 3; ++k) d[k] = a[k] - b[k];
}
void cross(const double* u, const double* v, double* n) {
  n[0] = u[1] * v[2] - u[2] * v[1];
  n[1] = u[2] * v[0] - u[0] * v[2];
  n[2] = u[0] * v[1] - u[1] * v[0];
}
double dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

struct Point {
  double p[3];
  Point(CRealTable x, int32_t k) : p{x(k, 1), x(k, 2), x(k, 3)} {}
};

// The unit normal of (A, B, C) from (B - A) x (C - B); false when its length is at most
// 1e-6 of the longest side squared.
bool unitNormal(CRealTable x, int32_t a, int32_t b, int32_t c, double n[3]) {
  const Point pa(x, a), pb(x, b), pc(x, c);
  double u[3], v[3], w[3];
  sub3(pb.p, pa.p, u), sub3(pc.p, pb.p, v), sub3(pa.p, pc.p, w);
  cross(u, v, n);
  const double l2 = std::max({dot(u, u), dot(v, v), dot(w, w)});
  const double len = std::sqrt(dot(n, n));
  if (!(len > 1e-6 * l2)) return false;
  for (int k = 0; k < 3; ++k) n[k] /= len;
  return true;
}

void meanNormal(CRealTable x, int32_t point, std::span<const int32_t> ring, double mean[3]) {
  mean[0] = mean[1] = mean[2] = 0.0;
  int32_t used = 0;
  const size_t k = ring.size();
  for (size_t i = 0; i < k; ++i) {
    double n[3];
    if (!unitNormal(x, point, ring[i], ring[(i + 1) % k], n)) continue;
    for (int d = 0; d < 3; ++d) mean[d] += n[d];
    ++used;
  }
  if (used > 0)
    for (int d = 0; d < 3; ++d) mean[d] /= double(used);
}

void record(std::vector<Triangle>& tris, const Triangle& t, const char* routine) {
  if (tris.size() >= kMaxTriangles) errorStop(147, routine, fmt::I(int64_t(kMaxTriangles), 8));
  tris.push_back(t);
}

// The list entry of Q's list that holds V, and the entry before it (0 at the head).
std::pair<int32_t, int32_t> findEntry(const CoarseningMesh& m, int32_t q, int32_t v) {
  int32_t before = 0;
  for (int32_t e = m.first[size_t(q - 1)]; e > 0; before = e, e = m.next[size_t(e - 1)])
    if (m.ring[size_t(e - 1)] == v) return {e, before};
  return {0, 0};
}

int32_t newEntry(CoarseningMesh& m, int32_t value, int32_t next) {
  const int32_t e = m.nextEntry++;
  m.ring[size_t(e - 1)] = value;
  m.next[size_t(e - 1)] = next;
  return e;
}

// The elements at every point: the mesh's and those appended since, one chain per point.
class Incidence {
 public:
  Incidence(const CoarseningMesh& m) : head_(size_t(std::max<int64_t>(m.x.rows, 0)), 0) {
    elem_.reserve(size_t(3 * std::max(m.nextElem - 1, 0)) + 64);
    link_.reserve(elem_.capacity());
    for (int32_t e = 1; e < m.nextElem; ++e) add(m, e);
  }
  void add(const CoarseningMesh& m, int32_t e) {
    for (int c = 1; c <= 3; ++c) {
      const int32_t p = m.corners(e, c);
      if (p < 1 || size_t(p) > head_.size()) continue;
      elem_.push_back(e);
      link_.push_back(head_[size_t(p - 1)]);
      head_[size_t(p - 1)] = int32_t(elem_.size());
    }
  }
  template <class F>
  void forEach(int32_t p, F&& f) const {
    for (int32_t i = head_[size_t(p - 1)]; i > 0; i = link_[size_t(i - 1)]) f(elem_[size_t(i - 1)]);
  }

 private:
  std::vector<int32_t> head_, elem_, link_;
};

bool hasCorner(const CoarseningMesh& m, int32_t e, int32_t p) {
  return m.corners(e, 1) == p || m.corners(e, 2) == p || m.corners(e, 3) == p;
}

bool RENETZ(CoarseningMesh& m, std::span<const int32_t> steps, int32_t point, const AngleLimits& lim,
            Incidence& inc, int32_t removal) {
  const int32_t k = m.ringSize[size_t(point - 1)];
  if (k < 3 || k > 6) return false;
  std::vector<int32_t> ring;
  for (int32_t e = m.first[size_t(point - 1)]; e > 0 && int32_t(ring.size()) < k; e = m.next[size_t(e - 1)])
    ring.push_back(m.ring[size_t(e - 1)]);
  if (int32_t(ring.size()) != k) return false;
  double normal[3];
  meanNormal(m.x, point, ring, normal);
  std::vector<Triangle> tris;
  if (k == 3) {
    // One triangle whatever its angles, but not turned over.
    if (DREIQU(m.x, ring[0], ring[1], ring[2], normal, lim) < 0) return false;
    tris.push_back({ring[0], ring[1], ring[2]});
  } else if (!RECONN(m.x, ring, steps, normal, lim, tris)) {
    tris.clear();
    if (!cutStrips(m.x, ring, normal, lim, tris)) return false;
  }
  // Room for the triangles and the entries of their new edges.
  const int64_t t = int64_t(tris.size());
  if (m.nextElem + t - 1 > m.corners.rows || m.nextElem + t - 1 > int64_t(m.elemRemoved.size()) ||
      m.nextEntry + 2 * (t - 1) - 1 > int64_t(m.ring.size()))
    return false;
  KNOENT(m, point);
  for (size_t i = 0; i + 1 < tris.size(); ++i) KNOEIN(m, tris[i][0], tris[i][1], tris[i][2]);
  const bool traced = !m.madeBy.empty() && !m.removedBy.empty();
  auto flag = [&](int32_t e) {
    if (m.elemRemoved[size_t(e - 1)] || !hasCorner(m, e, point)) return;
    m.elemRemoved[size_t(e - 1)] = 1;
    if (traced) m.removedBy[size_t(e - 1)] = removal;
  };
  if (m.scanAll)
    for (int32_t e = 1; e < m.nextElem; ++e) flag(e);
  else
    inc.forEach(point, flag);
  for (const Triangle& tr : tris) {
    const int32_t e = m.nextElem++;
    for (int c = 0; c < 3; ++c) m.corners(e, c + 1) = tr[size_t(c)];
    m.elemRemoved[size_t(e - 1)] = 0;
    if (traced) m.madeBy[size_t(e - 1)] = removal, m.removedBy[size_t(e - 1)] = 0;
    inc.add(m, e);
  }
  return true;
}

}  // namespace

AngleLimits::AngleLimits(double angle, double pi)
    : cosLimit(std::cos(angle * pi / 180.0)), cos30(std::cos(30.0 * pi / 180.0)) {}

int32_t DREIQU(CRealTable x, int32_t a, int32_t b, int32_t c, const double normal[3], const AngleLimits& lim) {
  double n[3];
  if (!unitNormal(x, a, b, c, n) || dot(n, normal) < 1e-6) return -1;
  const Point p[3] = {Point(x, a), Point(x, b), Point(x, c)};
  int32_t good = 0;
  for (int i = 0; i < 3; ++i) {
    double u[3], v[3];
    sub3(p[(i + 1) % 3].p, p[i].p, u), sub3(p[(i + 2) % 3].p, p[i].p, v);
    const double cs = dot(u, v) / std::sqrt(dot(u, u) * dot(v, v));
    if (lim.cosLimit < cs && cs < lim.cos30) ++good;
  }
  return good;
}

bool RECONN(CRealTable x, std::span<const int32_t> ring0, std::span<const int32_t> steps, const double normal[3],
            const AngleLimits& lim, std::vector<Triangle>& tris) {
  std::vector<int32_t> ring(ring0.begin(), ring0.end());
  auto step = [&](int32_t p) { return steps[size_t(p - 1)]; };
  while (ring.size() > 2) {
    const size_t k = ring.size();
    auto prev = [&](size_t i) { return (i + k - 1) % k; };
    auto nxt = [&](size_t i) { return (i + 1) % k; };
    // Ears between two points of the input mesh first, where the ring has one.
    bool inputOnly = false;
    for (size_t i = 0; i < k && !inputOnly; ++i) inputOnly = step(ring[prev(i)]) == 0 && step(ring[nxt(i)]) == 0;
    std::vector<char> tested(k, 0), in(k, 1);
    size_t accepted = 0;
    for (size_t i = 0; i < k; ++i) {
      const size_t a = prev(i), c = nxt(i);
      if (!in[a] || !in[i] || !in[c] || (tested[a] && tested[i] && tested[c])) continue;
      if (inputOnly && !(step(ring[a]) == 0 && step(ring[c]) == 0)) continue;
      tested[a] = tested[i] = tested[c] = 1;
      if (DREIQU(x, ring[a], ring[i], ring[c], normal, lim) == 3) {
        record(tris, {ring[a], ring[i], ring[c]}, "RECONN");
        in[i] = 0, ++accepted;
      } else if (k - (i + 1) < 3) {
        break;
      }
    }
    if (accepted == 0) return false;
    size_t w = 0;
    for (size_t i = 0; i < k; ++i)
      if (in[i]) ring[w++] = ring[i];
    ring.resize(w);
  }
  return true;
}

bool cutStrips(CRealTable x, std::span<const int32_t> ring0, const double normal[3], const AngleLimits& lim,
               std::vector<Triangle>& tris) {
  const size_t k0 = ring0.size();
  for (size_t rot = 0; rot < k0; ++rot) {
    std::vector<int32_t> ring(k0);
    for (size_t i = 0; i < k0; ++i) ring[i] = ring0[(i + rot) % k0];
    std::vector<Triangle> got;
    bool done = false;
    for (;;) {
      if (ring.size() <= 3) {
        done = ring.size() == 3 && DREIQU(x, ring[0], ring[1], ring[2], normal, lim) == 3;
        if (done) record(got, {ring[0], ring[1], ring[2]}, "RENETZ");
        break;
      }
      std::vector<char> in(ring.size(), 1);
      size_t removed = 0;
      for (size_t i = 0; i + 2 < ring.size();) {
        if (DREIQU(x, ring[i], ring[i + 1], ring[i + 2], normal, lim) == 3) {
          record(got, {ring[i], ring[i + 1], ring[i + 2]}, "RENETZ");
          in[i + 1] = 0, ++removed, i += 2;
        } else {
          i += 1;
        }
      }
      if (removed == 0) break;
      size_t w = 0;
      for (size_t i = 0; i < ring.size(); ++i)
        if (in[i]) ring[w++] = ring[i];
      ring.resize(w);
    }
    if (done) {
      tris.insert(tris.end(), got.begin(), got.end());
      return true;
    }
  }
  return false;
}

void KNOLOE(CoarseningMesh& m, int32_t q, int32_t point) {
  const auto [e, before] = findEntry(m, q, point);
  if (e == 0) return;
  if (before == 0)
    m.first[size_t(q - 1)] = m.next[size_t(e - 1)];
  else
    m.next[size_t(before - 1)] = m.next[size_t(e - 1)];
  m.ringSize[size_t(q - 1)] -= 1;
}

void KNOENT(CoarseningMesh& m, int32_t point) {
  std::vector<int32_t> ring;
  for (int32_t e = m.first[size_t(point - 1)]; e > 0 && int32_t(ring.size()) < m.ringSize[size_t(point - 1)];
       e = m.next[size_t(e - 1)])
    ring.push_back(m.ring[size_t(e - 1)]);
  const bool bound = m.boundary[size_t(point - 1)] != 0 && ring.size() >= 2;
  for (size_t i = 0; i < ring.size(); ++i) {
    const int32_t q = ring[i];
    if (bound && (i == 0 || i + 1 == ring.size())) {
      // The boundary neighbours take each other in the point's place.
      const auto [e, before] = findEntry(m, q, point);
      if (e > 0) m.ring[size_t(e - 1)] = i == 0 ? ring.back() : ring.front();
      (void)before;
    } else {
      KNOLOE(m, q, point);
    }
  }
  m.first[size_t(point - 1)] = -1;
  m.ringSize[size_t(point - 1)] = 0;
}

bool KNOEIN(CoarseningMesh& m, int32_t a, int32_t b, int32_t c) {
  if (m.nextEntry + 1 > int32_t(m.ring.size())) return false;
  // C right after B in A's list.
  const auto [eb, unused] = findEntry(m, a, b);
  (void)unused;
  if (eb > 0) {
    m.next[size_t(eb - 1)] = newEntry(m, c, m.next[size_t(eb - 1)]);
    m.ringSize[size_t(a - 1)] += 1;
  }
  // A right before B in C's list (at the head when B is first).
  const auto [fb, before] = findEntry(m, c, b);
  if (fb > 0) {
    const int32_t e = newEntry(m, a, fb);
    if (before == 0)
      m.first[size_t(c - 1)] = e;
    else
      m.next[size_t(before - 1)] = e;
    m.ringSize[size_t(c - 1)] += 1;
  }
  return true;
}

int32_t DERKNO(CoarseningMesh& m, std::vector<int32_t>& candidates, std::span<const int32_t> steps, int32_t current,
               const AngleLimits& lim) {
  auto step = [&](int32_t p) { return steps[size_t(p - 1)]; };
  std::erase_if(candidates, [&](int32_t p) {
    return p < 1 || size_t(p) > steps.size() || !(step(p) > 0 && step(p) != current);
  });
  if (candidates.empty()) return 0;
  std::stable_sort(candidates.begin(), candidates.end(), [&](int32_t p, int32_t q) {
    return step(p) != step(q) ? step(p) > step(q) : p > q;
  });
  Incidence inc(m);
  int32_t removed = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    int32_t now = 0;
    for (const int32_t p : candidates) {
      if (m.pointRemoved[size_t(p - 1)] || !RENETZ(m, steps, p, lim, inc, removed + now + 1)) continue;
      m.pointRemoved[size_t(p - 1)] = 1;
      m.nextNode -= 1;
      ++now;
    }
    removed += now;
    if (now == 0 || removed == int32_t(candidates.size())) break;
  }
  return removed;
}

double coarseningAngle() {
  double angle = 180.0;
  for (int32_t i = 1; i <= var::NREZLI; ++i)
    if (REZKRI(i) == 7) angle = std::min(angle, REZLIM.get(i, 1));
  return angle;
}

void REZDER(int32_t, int32_t& result, bool& failed) {
  failed = false;
  result = 0;
  const int32_t ecap = RezoningControl::elemRows, ncap = RezoningControl::nodeRows;
  const bool pairs = RezoningControl::facePairs;
  LDAFL(0, lfld::RezL82, ecap, 1);
  LDAFL(0, lfld::RezL83, ncap, 1);
  IDAFL(0, ifld::RezI88, ecap, 2);
  if (TRCBCK("REZDER")) return;
  std::ranges::fill(logicalField(lfld::RezL82).span(), 0);
  std::ranges::fill(logicalField(lfld::RezL83).span(), 0);
  std::ranges::fill(intField(ifld::RezI88).span(), 0);
  // The creation step of every mesh point (with pairs that of its second node).
  const int32_t npoints = var::NAKTKN;
  std::vector<int32_t> steps(size_t(std::max(npoints, 0)), 0);
  {
    const FieldView<int32_t> created = intField(ifld::NodeI42);
    for (int32_t p = 1; p <= npoints; ++p) {
      const int32_t n = pairs ? intField(ifld::RezI82)(2 * p) : p;
      steps[size_t(p - 1)] = n >= 1 && n <= created.size() ? created(n) : 0;
    }
  }
  const std::span<int32_t> listed = intField(ifld::RezI89).span();
  std::vector<int32_t> candidates(listed.begin(),
                                  listed.begin() + std::clamp<int64_t>(var::NDERKN, 0, int64_t(listed.size())));
  CoarseningMesh m{fieldTable(realField(rfld::RezR81)),  fieldTable(intField(ifld::RezI81)),
                   intField(ifld::RezI84).span(),        intField(ifld::RezI85).span(),
                   intField(ifld::RezI86).span(),        intField(ifld::RezI87).span(),
                   logicalField(lfld::RezL81).span(),    logicalField(lfld::RezL82).span(),
                   logicalField(lfld::RezL83).span(),    var::NXTKNO.get(),
                   var::NXTELE.get(),                    var::NXTNLI.get()};
  const std::span<int32_t> trace = intField(ifld::RezI88).span();
  m.madeBy = trace.first(size_t(ecap)), m.removedBy = trace.subspan(size_t(ecap), size_t(ecap));
  const int32_t n = DERKNO(m, candidates, steps, var::NRELEV, AngleLimits(coarseningAngle(), var::PI));
  std::ranges::copy(candidates, listed.begin());
  var::NXTKNO = m.nextNode, var::NXTELE = m.nextElem, var::NXTNLI = m.nextEntry;
  var::NDERKN = pairs ? 2 * n : n;
  if (n == 0) {
    contact::listing(" DIE NETZVERGROEBERUNG IST AUSGESCHALTET.");
    result = -1;
    return;
  }
  var::NAKTKN = var::NXTKNO - 1;
  var::NAKTEL = var::NXTELE - 1;
  RezoningControl::nodesAfter = pairs ? 2 * var::NXTKNO - 2 : var::NXTKNO - 1;
  RezoningControl::elemsAfter = var::NAKTEL.get();
}

}  // namespace kovran::rez
