// Distance of a blank node from the tool patches (flat contact).
#include "Driver/contact/tool_distance.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Driver/contact/smoothed_projection.h"
#include "Model/mesh_points.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/locks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran::contact {

using namespace kovran::var;

namespace {

double distance3(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(mesh::dot3(d, d));
}

// The smoothed grid filters of the live scopes (main thread); the grid's runs are held
// by the scope's RunsHold.
struct ScopedFilters {
  int depth = 0;
  tools::PatchSurfaceFields surface;
  std::shared_ptr<const TriangleFilters> filters;
  uint64_t key = 0;
};
ScopedFilters scoped;
uint64_t filterReadings = 0;  // never reused: a key of a closed scope matches nothing

// The grid filters and set-ups of the patches, in the buffer of the last call when no
// geometry holds it: there a patch whose plane and gathered values are as they were keeps
// its records (the tool stands between contact iterations).
std::shared_ptr<const TriangleFilters> triangleFilters(const tools::PatchSurfaceFields& surface, int32_t napat) {
  static std::shared_ptr<TriangleFilters> last;
  if (!last || last.use_count() > 1) last = std::make_shared<TriangleFilters>();
  const size_t n = size_t(std::max(napat, 0));
  const bool kept = last->filter.size() == n && last->setup.size() == n;
  if (!kept) {
    last->filter.clear(), last->setup.clear();
    last->filter.resize(n), last->setup.resize(n);
  }
  TriangleFilter* f = last->filter.data();
  TriangleSetup* s = last->setup.data();
#pragma omp parallel for schedule(static) if (forkWorthwhile(napat, ForkGrain::Node))
  for (int32_t p = 1; p <= napat; ++p)
    if (!kept || !sameTriangle(surface, p, f[p - 1], s[p - 1])) triangleFilter(surface, p, f[p - 1], s[p - 1]);
  return last;
}

bool sameSurface(const tools::PatchSurfaceFields& a, const tools::PatchSurfaceFields& b) {
  return a.napat == b.napat && a.napatv == b.napatv && a.planes == b.planes && a.ldPlanes == b.ldPlanes &&
         a.corners == b.corners && a.points == b.points && a.ldPoints == b.ldPoints && a.normals20 == b.normals20 &&
         a.normals21 == b.normals21 && a.ldNormals == b.ldNormals && a.lengths == b.lengths &&
         a.tangents == b.tangents && a.flatPatch == b.flatPatch && a.pairFlag == b.pairFlag;
}

// The filters: the scope's while the smoothing fields are where they were, else read.
// KEY: the scope's reading, 0 outside a scope.
std::shared_ptr<const TriangleFilters> filtersOf(const tools::PatchSurfaceFields& surface, int32_t napat,
                                                             uint64_t& key) {
  key = 0;
  if (scoped.depth > 0 && scoped.filters && sameSurface(scoped.surface, surface)) {
    key = scoped.key;
    return scoped.filters;
  }
  std::shared_ptr<const TriangleFilters> f = triangleFilters(surface, napat);
  if (scoped.depth > 0) scoped.surface = surface, scoped.filters = f, scoped.key = key = ++filterReadings;
  return f;
}

}  // namespace

ToolGeometryScope::ToolGeometryScope() { ++scoped.depth; }

ToolGeometryScope::~ToolGeometryScope() {
  if (--scoped.depth == 0) scoped = ScopedFilters{};
}

ToolGeometry ToolGeometry::current(bool filters) {
  ToolGeometry g;
  g.napat = NAPAT.get();
  g.sets = NASSET.get();
  g.hidcon = std::clamp(HIDCON.get(), 1, 3);
  g.ncontp = NCONTP.get();
  g.eps3 = EPS3.get();
  g.bmflag = BMFLAG.get();
  if (g.napat < 1) return g;
  const FieldView<double> planes = realField(rfld::FieldR62);
  g.planes = planes.span().data();
  g.ldPlanes = planes.rows();
  g.corners = intField(ifld::ToolFacetNodes).span().data();
  const FieldView<double> points = realField(rfld::ToolPointCoords);
  g.points = points.span().data();
  g.ldPoints = points.rows();
  g.patchSet = intField(ifld::PatchI67).span().data();
  const FieldView<double> margin = realField(rfld::ContactR24);
  if (margin.rows() >= 2) g.margin = margin.span().data();
  if (g.ncontp >= 1 && realField(rfld::PatchR22).rows() >= g.napat &&
      realField(rfld::ContactR23).rows() >= 6 * g.napat && intField(ifld::PatchI100).rows() >= g.napat) {
    g.lengths = realField(rfld::PatchR22).span().data();
    g.tangents = realField(rfld::ContactR23).span().data();
    g.flatPatch = intField(ifld::PatchI100).span().data();
  }
  if (g.ncontp >= 1) g.smooth = g.surface.load();
  if (g.smooth && filters) g.filters = filtersOf(g.surface, g.napat, g.setupKey);
  const int32_t ptrs[3] = {ifld::ContactI71, ifld::ContactI77, ifld::ContactI79};
  int64_t product = 1;
  for (int a = 0; a < 3; ++a) product *= std::max(intField(ptrs[a]).rows(), 0);
  g.grid = product > 1;
  if (g.grid) g.search = searchGrid();
  if (g.grid && g.search.runs && !g.search.runs->patchPlanes.empty() && g.search.planes.data() == g.planes &&
      g.search.planeRows == g.ldPlanes)
    g.patchPlanes = g.search.runs->patchPlanes.data();
  g.tstar.resize(size_t(std::max(g.sets, 0)));
  for (int32_t s = 1; s <= g.sets && s <= tools::kMaxTools; ++s)
    g.tstar[size_t(s - 1)] = int32_t(tools::TSTAR(s));
  const FieldView<int32_t> map = intField(ifld::NodeNumMapB), start = intField(ifld::FieldI62);
  if (map.rows() >= 1 && start.rows() >= NAKKN.get() + 1 && intField(ifld::FieldI63).rows() >= 1) {
    g.mapB = map.span().data();
    g.exclStart = start.span().data();
    g.exclSets = intField(ifld::FieldI63).span().data();
  }
  return g;
}

void ToolGeometry::point(int32_t i, double x[3]) const {
  for (int c = 0; c < 3; ++c) x[c] = points[c * ldPoints + i - 1];
}

namespace {

// Newton refinement on the Hermite curve from A to B with end derivatives D0, D1,
// from T; false when it gives no distance (the straight one stands).
bool hermiteDistance(const double x[3], const double a[3], const double b[3], const double d0[3],
                     const double d1[3], double t, double& dist) {
  for (int32_t step = 0; step < 1000; ++step) {
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1, h01 = -2 * t3 + 3 * t2, h10 = t3 - 2 * t2 + t, h11 = t3 - t2;
    const double g00 = 6 * t2 - 6 * t, g01 = 6 * t - 6 * t2, g10 = 1 - 4 * t + 3 * t2, g11 = 3 * t2 - 2 * t;
    const double s00 = 12 * t - 6, s01 = 6 - 12 * t, s10 = 6 * t - 4, s11 = 6 * t - 2;
    double v[3], c1[3], c2[3];
    for (int c = 0; c < 3; ++c) {
      v[c] = x[c] - (h00 * a[c] + h01 * b[c] + h10 * d0[c] + h11 * d1[c]);
      c1[c] = g00 * a[c] + g01 * b[c] + g10 * d0[c] + g11 * d1[c];
      c2[c] = s00 * a[c] + s01 * b[c] + s10 * d0[c] + s11 * d1[c];
    }
    const double g = mesh::dot3(c1, v), h = mesh::dot3(c2, v) - mesh::dot3(c1, c1);
    if (std::abs(h) < 1e-9) return false;
    const double delta = -g / h;
    if (std::abs(delta) <= 1e-6) {
      const double n[3] = {c1[1] * v[2] - c1[2] * v[1], c1[2] * v[0] - c1[0] * v[2],
                           c1[0] * v[1] - c1[1] * v[0]};
      const double w[3] = {n[1] * c1[2] - n[2] * c1[1], n[2] * c1[0] - n[0] * c1[2],
                           n[0] * c1[1] - n[1] * c1[0]};
      const double ww = mesh::dot3(w, w);
      dist = ww > 1e-12 ? std::abs(mesh::dot3(v, w) / std::sqrt(ww)) : std::sqrt(mesh::dot3(v, v));
      return true;
    }
    t = std::clamp(t + delta, 0.0, 1.0);
  }
  return false;
}

}  // namespace

bool ToolGeometry::curves(int32_t p, EdgeCurves& e) const {
  if (!lengths || flatPatch[p - 1] == 1) return false;
  const int64_t ldt = int64_t(6) * napat;
  auto tangent = [&](int32_t k, int c) { return tangents[c * ldt + int64_t(k) * napat + p - 1]; };
  const double l1 = lengths[p - 1], l2 = lengths[napat + p - 1], l3 = lengths[2 * napat + p - 1];
  for (int c = 0; c < 3; ++c) {
    e.start[0][c] = l1 * tangent(0, c), e.end[0][c] = l1 * tangent(2, c);
    e.start[1][c] = l2 * tangent(3, c), e.end[1][c] = l2 * tangent(5, c);
    e.start[2][c] = -l3 * tangent(4, c), e.end[2][c] = -l3 * tangent(1, c);
  }
  return true;
}

void DIKANT(const double x[3], const double a[3], const double b[3], double& dist, int32_t& endflag,
            const double* d0, const double* d1) {
  const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]};
  const double ee = mesh::dot3(e, e);
  if (!(ee > 0.0)) {
    dist = distance3(x, a);
    endflag = -1;
    return;
  }
  const double lambda = mesh::dot3(v, e) / ee;
  if (lambda < 0.0) {
    dist = distance3(x, a);
    endflag = -1;
  } else if (lambda > 1.0) {
    dist = distance3(x, b);
    endflag = 1;
  } else {
    const double f[3] = {a[0] + lambda * e[0], a[1] + lambda * e[1], a[2] + lambda * e[2]};
    dist = distance3(x, f);
    endflag = 0;
    double refined;
    if (d0 && d1 && hermiteDistance(x, a, b, d0, d1, lambda, refined)) dist = refined;
  }
}

void DIDREI(const double x[3], const double p1[3], const double p2[3], const double p3[3], double d0,
            double d1, double d2, double d3, double& featdist, int32_t& cornerA, int32_t& cornerB,
            int32_t& feature, const EdgeCurves* curves) {
  const bool o1 = d1 > 0.0, o2 = d2 > 0.0, o3 = d3 > 0.0;
  const double* p[4] = {nullptr, p1, p2, p3};
  // Edge K runs from corner K to corner K % 3 + 1.
  auto edge = [&](int32_t k, int32_t& flag) {
    double d;
    DIKANT(x, p[k], p[k % 3 + 1], d, flag, curves ? curves->start[k - 1] : nullptr,
           curves ? curves->end[k - 1] : nullptr);
    return d;
  };
  auto onEdge = [&](int32_t k, double d) { featdist = d, feature = 1, cornerA = k, cornerB = k % 3 + 1; };
  auto atCorner = [&](int32_t k, double d) { featdist = d, feature = 2, cornerA = cornerB = k; };
  const int32_t outside = int32_t(o1) + int32_t(o2) + int32_t(o3);
  if (outside == 0) {
    featdist = std::abs(d0), feature = 0, cornerA = cornerB = 0;
    return;
  }
  if (outside == 3) {
    feature = -1;
    LockScope lock(ParallelLock());  // the searches run on the team
    WRNMLD(18, "DIDREI", "");
    return;
  }
  if (outside == 1) {
    const int32_t k = o1 ? 1 : o2 ? 2 : 3;
    int32_t flag;
    const double d = edge(k, flag);
    if (flag == 0)
      onEdge(k, d);
    else
      atCorner(flag < 0 ? k : k % 3 + 1, d);
    return;
  }
  // Two sides out: the first edge, then the second; the shared corner when both miss.
  const int32_t first = !o1 ? 2 : !o2 ? 3 : 1;  // (2,3), (3,1), (1,2)
  const int32_t second = first % 3 + 1, shared = second;
  int32_t flag;
  const double d = edge(first, flag);
  if (flag == 0) return onEdge(first, d);
  int32_t flag2;
  const double e = edge(second, flag2);
  if (flag2 == 0) return onEdge(second, e);
  atCorner(shared, d);
}

void PATSUC(const ToolGeometry& g, int32_t s, const double x[3], double r0, int32_t* mark, int32_t* cand,
            int32_t& ncand) {
  (void)mark;  // the grid's slab runs serve in its place
  ncand = 0;
  if (!g.grid || g.napat < 1) return;
  if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2]) || std::isnan(r0)) return;
  const double h = r0 + (g.margin ? g.margin[g.napat + s - 1] : 0.0);
  gridPatches(g.search, s, x, h, [&](int32_t p) {
    const double r = r0 + (g.margin ? g.margin[p - 1] : 0.0);
    if (g.ncontp > 0) {
      if (!g.smooth) noSmoothingFields("FMTRAN");
      if (g.filters) {
        const TriangleFilter& f = g.filters->filter[size_t(p - 1)];
        if (f.drop >= 0.0) {
          if (f.passes(x, std::abs(f.distance(x)), r, g.eps3)) {
            cand[ncand++] = p;
            // A candidate inside its prism is projected: its set-up is read soon.
            const char* ahead = reinterpret_cast<const char*>(&g.filters->setup[size_t(p - 1)]);
            for (size_t b = 0; b < sizeof(TriangleSetup); b += 64) __builtin_prefetch(ahead + b);
          }
          return;
        }
      }
    }
    double d = std::abs(g.plane(p, 0, x));
    double frame[9] = {1.0};
    if (g.ncontp > 0) {
      double limit = r;
      FMTRAN(g.surface, g.ncontp, g.eps3, 0, p, x, d, limit, frame, -2);
    }
    if (r >= d && frame[0] > 0.9) cand[ncand++] = p;
  });
  if (g.ncontp > 0) return;
  int32_t kept = 0;
  for (int32_t i = 0; i < ncand; ++i) {
    const int32_t p = cand[i];
    if (g.plane(p, 1, x) <= g.eps3 && g.plane(p, 2, x) <= g.eps3 && g.plane(p, 3, x) <= g.eps3)
      cand[kept++] = p;
  }
  ncand = kept;
}

namespace {

// The result of set S for the point X: false when the set gives none.
bool setResult(const ToolGeometry& g, int32_t s, const double x[3], double radius, int32_t filterPatch,
               int32_t* mark, int32_t* cand, int32_t& setPatch, double& setDist) {
  int32_t n;
  PATSUC(g, s, x, radius, mark, cand, n);
  if (filterPatch > 0) {
    const int32_t current = filterPatch;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t p = cand[i];
      const double c = g.normal(p, 0) * g.normal(current, 0) + g.normal(p, 1) * g.normal(current, 1) +
                       g.normal(p, 2) * g.normal(current, 2);
      if (g.patchSet[p - 1] == g.patchSet[current - 1] || c >= 1e-6) cand[kept++] = p;
    }
    n = kept;
  }
  int32_t setFeature = -1, pointA = 0, pointB = 0;
  setPatch = 0;
  setDist = 1e10;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = cand[i];
    double d0 = g.plane(p, 0, x);
    const double d1 = g.plane(p, 1, x), d2 = g.plane(p, 2, x), d3 = g.plane(p, 3, x);
    if (g.ncontp > 0 && d1 <= 0.0 && d2 <= 0.0 && d3 <= 0.0) {
      if (!g.smooth) noSmoothingFields("FMTRAN");
      double limit = radius, frame[9] = {};
      // Set-ups not read with the filters: a thread's nodes meet the patches of their
      // neighbours (the row before), so the last ones are kept, one place for each patch
      // number modulo their count.
      thread_local std::vector<TriangleSetup> setups(512);
      const TriangleSetup* kept =
          g.filters && g.filters->filter[size_t(p - 1)].drop >= 0.0 ? &g.filters->setup[size_t(p - 1)] : nullptr;
      FMTRAN(g.surface, g.ncontp, g.eps3, 0, p, x, d0, limit, frame, 0, setups[size_t(p) % setups.size()],
             g.setupKey, kept);
    }
    if (d0 <= 0.0) cand[i] = -p;
    double c1[3], c2[3], c3[3];
    g.point(g.corner(p, 1), c1), g.point(g.corner(p, 2), c2), g.point(g.corner(p, 3), c3);
    double q;
    int32_t a, b, c;
    EdgeCurves curves;
    const bool curved = g.curves(p, curves);
    DIDREI(x, c1, c2, c3, d0, d1, d2, d3, q, a, b, c, curved ? &curves : nullptr);
    if (c != -1 && q < setDist && (cand[i] < 0 || q < radius)) {
      setPatch = cand[i], setFeature = c, setDist = q;
      if (c != 0) pointA = g.corner(p, a), pointB = g.corner(p, b);
    }
  }
  if (setPatch == 0) return false;
  if (setFeature == 0) return true;
  if (n == 1) return false;
  const int32_t best = std::abs(setPatch);
  int32_t found = 0, chosen = 0;
  double lowest = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = std::abs(cand[i]);
    int32_t hasA = 0, hasB = 0;
    for (int32_t k = 1; k <= 3; ++k) hasA += g.corner(p, k) == pointA, hasB += g.corner(p, k) == pointB;
    const bool around = setFeature == 1 ? hasA > 0 && hasB > 0 : p != best && hasA == 1;
    if (!around) continue;
    const double d0 = g.plane(p, 0, x);
    if (d0 <= 0.0) cand[i] = -p;
    if (found == 0 || d0 < lowest) chosen = cand[i], lowest = d0;
    ++found;
  }
  if (found < (setFeature == 1 ? 2 : 3)) return false;
  setPatch = chosen;
  return true;
}

// Penetrations rank below every outside distance, deeper ones first.
double ranked(int32_t patch, double dist) { return patch < 0 ? -std::abs(dist) : std::abs(dist); }

bool excludedSet(const ToolGeometry& g, int32_t node, int32_t s) {
  return g.tstar[size_t(s - 1)] == -1 || excludedPair(g, node, s);
}

}  // namespace

bool excludedPair(const ToolGeometry& g, int32_t node, int32_t s) {
  if (!g.exclStart) return false;
  const int32_t k = g.mapB[node - 1];
  for (int32_t j = g.exclStart[k - 1]; j < g.exclStart[k]; ++j)
    if (g.exclSets[j - 1] == s) return true;
  return false;
}

void ABSWKZ(const ToolGeometry& g, int32_t node, const double x[3], double radius, int32_t currentPatch,
            int32_t* mark, int32_t* cand, bool kntswc, int32_t searchMode, int32_t& bestPatch,
            double& bestDist) {
  bestPatch = 0;
  bestDist = 1e10;
  if (g.sets < 1) return;
  const int32_t current = std::abs(currentPatch);
  const int32_t filterPatch = searchMode == 1 && g.bmflag && !kntswc ? current : 0;
  for (int32_t s = 1; s <= g.sets; ++s) {
    if (excludedSet(g, node, s)) continue;
    int32_t p;
    double q;
    if (!setResult(g, s, x, radius, filterPatch, mark, cand, p, q)) continue;
    if (ranked(p, q) < ranked(bestPatch, bestDist)) bestPatch = p, bestDist = q;
  }
}

void midSurfaceNormal(bool shellm, const double* frame, const double* angles, double m[3]) {
  if (shellm) {
    m[0] = frame[6], m[1] = frame[7], m[2] = frame[8];
    return;
  }
  const double a = angles[1], b = angles[0];
  m[0] = std::sin(a), m[1] = -std::sin(b) * std::cos(a), m[2] = std::cos(b) * std::cos(a);
}

void ABSWKM(const ToolGeometry& g, int32_t node, const double x[3], double radius, int32_t currentPatch,
            int32_t storedSide, const double m[3], double mbdick, const int32_t held[3], int32_t* mark,
            int32_t* cand, int32_t& bestPatch, double& bestDist, int32_t& bestSide) {
  bestPatch = 0;
  bestDist = 1e10;
  bestSide = currentPatch != 0 ? storedSide : -1;
  if (g.sets < 1) return;
  const int32_t sides[2] = {-1, 1};
  const int32_t nsides = currentPatch != 0 ? 1 : 2;
  double face[2][3];
  for (int32_t f = 0; f < nsides; ++f) {
    const int32_t side = currentPatch != 0 ? storedSide : sides[f];
    double off[3];
    for (int c = 0; c < 3; ++c) off[c] = side * (mbdick / 2) * m[c];
    if (held[0] + held[1] + held[2] < 3)
      for (int c = 0; c < 3; ++c)
        if (held[c] == 0) off[c] = 0.0;
    for (int c = 0; c < 3; ++c) face[f][c] = x[c] + off[c];
  }
  for (int32_t s = 1; s <= g.sets; ++s) {
    if (excludedSet(g, node, s)) continue;
    for (int32_t f = 0; f < nsides; ++f) {
      int32_t p;
      double q;
      if (!setResult(g, s, face[f], radius, 0, mark, cand, p, q)) continue;
      if (ranked(p, q) < ranked(bestPatch, bestDist)) {
        bestPatch = p, bestDist = q;
        bestSide = currentPatch != 0 ? storedSide : sides[f];
      }
    }
  }
}

double MAXBET(const double* totalDisp, const int32_t* start, int32_t nakkn) {
  double most = -1e10;
  for (int32_t w = 0; w < nakkn; ++w) {
    const double* u = totalDisp + start[w];
    most = std::max(most, std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]));
  }
  return most;
}

}  // namespace kovran::contact
