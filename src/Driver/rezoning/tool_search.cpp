#include "Driver/rezoning/tool_search.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "ElementLoops/element_loops.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran::rez {

namespace {
using tools::TOSOLO;
using tools::TSCOPY;
using tools::TSTAR;
using tools::WKZBEW;

int32_t regionCount() { return std::max(var::NGEBI.get(), 1); }

// A tool's name up to the character before its first blank; nothing without a blank
// or with a leading one.
std::string regionName(int32_t set) {
  const std::string name = padded(setName(set, 2), 24);
  const size_t b = name.find(' ');
  return b == std::string::npos ? std::string() : name.substr(0, b);
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross3(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// The corners of facet F (A, B, C) from the facet table.
struct Facets {
  CIntTable nodes;
  CRealTable points;
  void corners(int32_t f, double c[3][3]) const {
    for (int k = 0; k < 3; ++k)
      for (int d = 0; d < 3; ++d) c[k][d] = points(nodes(f, k + 1), d + 1);
  }
};
Facets facetTables() {
  return {fieldTable(intField(ifld::ToolFacetNodes)), fieldTable(realField(rfld::ToolPointCoords))};
}
FacetPrism prismTable() { return {fieldTable(realField(rfld::FieldR62)), var::NAPAT.get()}; }

// The first and one-past-last positions of region R of set L.
struct Regions {
  std::span<const int32_t> start;
  int32_t ngebi = 1;
  int64_t base(int32_t l) const { return int64_t(l - 1) * ngebi; }
  int32_t first(int32_t l, int32_t r) const { return start[size_t(base(l) + r - 1)]; }
  int32_t end(int32_t l, int32_t r) const { return start[size_t(base(l) + r)]; }
};

// The range of regions an element of extent [BMIN, BMAX] along the set's direction
// can meet; false when it lies beyond the last region.
struct SetScan {
  int32_t w = 1;
  double invDS = 0, low = 0, span = 0;
  explicit SetScan(int32_t l) {
    w = std::abs(TSDIR(l));
    invDS = 1.0 / DS.get(l);
    low = SMIN.get(l) + var::EPS2;
    span = (SMAX.get(l) - SMIN.get(l)) + var::EPS2;
  }
  bool range(double bmin, double bmax, int32_t ngebi, int32_t& rlo, int32_t& rhi) const {
    rlo = regionIndex((bmin - low) * invDS, ngebi);
    rhi = regionIndex((span + bmax) * invDS, ngebi);
    if (rlo > ngebi) return false;
    rlo = std::max(rlo, 1);
    rhi = std::min(std::max(rhi, rlo), ngebi);
    return true;
  }
};

// The listed elements, each once (first appearance).
std::vector<int32_t> distinctList(int32_t n, int32_t nel) {
  const FieldView<int32_t> list = intField(ifld::RezI99);
  std::vector<char> seen(size_t(std::max(nel, 0)) + 1, 0);
  std::vector<int32_t> out;
  out.reserve(size_t(n));
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t e = list(i);
    if (e < 1 || e > nel || seen[size_t(e)]) continue;
    seen[size_t(e)] = 1;
    out.push_back(e);
  }
  return out;
}

void crit04(double depth, std::span<const int32_t> list, std::vector<int32_t>& counters);
void critum(std::span<const int32_t> list, std::vector<int32_t>& counters);
}  // namespace

int32_t regionIndex(double x, int32_t ngebi) {
  if (std::isnan(x)) return ngebi + 1;
  return std::min(int32_t(std::trunc(std::clamp(x, 0.0, double(ngebi) + 1.0))) + 1, ngebi + 1);
}

double KONOFF(double c, double a, int32_t r) {
  const bool membrane = var::MEMBRN.get() != 0 && !var::MKMITF.get();
  if (a <= 0.0) return membrane ? 0.5 : 0.0;
  const double b = c >= 0.0 ? -c : (membrane ? -a : -0.5 * a);
  return r == 0 ? 0.5 * a + b : b;
}

int32_t WZBEWG(int32_t mode) {
  const int32_t nas = tools::toolsInUse();
  int32_t nmov = 0;
  for (int32_t i = 1; i <= nas; ++i) {
    TSCOPY(i) = -1;
    if (TSTAR(i) == -1) continue;
    const double v[3] = {WKZBEW.get(i, 1), WKZBEW.get(i, 2), WKZBEW.get(i, 3)};
    const double len = std::sqrt(dot3(v, v));
    if (!(len > 1e-6)) continue;
    if (mode > 0) {
      if (!(DS.get(i) >= 1e-6)) continue;
      for (int c = 1; c <= 3; ++c) WKZBEW.set(i, c, v[c - 1] / len);
    }
    TSCOPY(i) = TSTAR(i);
    ++nmov;
  }
  return nmov;
}

void SUCGEB(bool newBlock) {
  const int32_t ng = regionCount(), nas = tools::toolsInUse();
  const std::span<int32_t> start = intField(ifld::RezI43).span(), order = intField(ifld::RezI44).span();
  const std::span<double> key = realField(rfld::RezR30).span();
  const Facets facets = facetTables();
  if (newBlock) var::MXFREG = 0;
  int32_t mxfreg = var::MXFREG;
  bool any = false;
  for (int32_t l = 1; l <= nas; ++l) {
    if (TSDIR(l) < 0)
      TSDIR(l) = -TSDIR(l);
    else if (!newBlock)
      continue;
    const int32_t w = std::clamp(std::abs(TSDIR(l)), 1, 3);
    if (!any) {
      contact::listing("");
      contact::listing(contact::countLine(" ANZAHL DER SUCHGEBIETE IN GEGEBENER RICHTUNG", ng));
      any = true;
    }
    const int32_t C = TOSOLO(l, 3), m = TOSOLO(l, 4), E = C + m - 1;
    const int64_t b0 = int64_t(l - 1) * ng;  // RezI43 index (0-based) of the set's first region
    SMIN.set(l, 1.0e30);
    if (m <= 0) {
      // No facets: empty regions, nothing listed, never selected (DS 0).
      for (int32_t r = 0; r <= ng; ++r) start[size_t(b0 + r)] = C;
      DS.set(l, 0.0);
      SMAX.set(l, 0.0);
      continue;
    }
    double smin = 1.0e30;
    for (int32_t k = C; k <= E; ++k) {
      double c[3][3];
      facets.corners(k, c);
      const double a = c[0][w - 1], b = c[1][w - 1], d = c[2][w - 1];
      key[size_t(k - 1)] = std::max({a, b, d});
      smin = std::min({smin, a, b, d});
    }
    SMIN.set(l, smin);
    for (int32_t j = 0; j < m; ++j) order[size_t(C - 1 + j)] = j + 1;
    if (m > 1) HEAPSR(order.data() + (C - 1), key.data() + (C - 1), m);
    for (int32_t j = 0; j < m; ++j) order[size_t(C - 1 + j)] += C - 1;
    const double top = key[size_t(order[size_t(E - 1)] - 1)];
    const double ds = (top - smin) / double(ng);
    DS.set(l, ds);
    start[size_t(b0)] = C;
    for (int32_t r = 1; r <= ng; ++r) start[size_t(b0 + r)] = 0;
    if (ds > 0.0) {
      double T = smin + ds;
      int64_t b = b0 + 1;  // 1-based boundary index
      for (int32_t j = C; j <= E;) {
        if (key[size_t(order[size_t(j - 1)] - 1)] <= T || b == b0 + ng)
          ++j;
        else
          start[size_t(b++)] = j, T += ds;  // start[b] is RezI43(b + 1)
      }
    } else {
      for (int32_t r = 1; r < ng; ++r) start[size_t(b0 + r)] = E + 1;  // all in the first region
    }
    start[size_t(b0 + ng)] = E + 1;
    for (int32_t r = 1; r < ng; ++r)
      if (start[size_t(b0 + r)] == 0) start[size_t(b0 + r)] = start[size_t(b0 + r - 1)];
    double dsmax = -1.0e30;
    for (int32_t k = C; k <= E; ++k) {
      double c[3][3];
      facets.corners(k, c);
      const double a = c[0][w - 1], b = c[1][w - 1], d = c[2][w - 1];
      const double lo = std::min({a, b, d});
      dsmax = std::max(dsmax, key[size_t(k - 1)] - lo);
      key[size_t(k - 1)] = lo;
    }
    for (int32_t r = 1; r <= ng; ++r) {
      const int32_t s = start[size_t(b0 + r - 1)], t = start[size_t(b0 + r)];
      if (t - s > 1) HEAPSR(order.data() + (s - 1), key.data(), t - s);
      mxfreg = std::max(mxfreg, t - s);
    }
    contact::listing(padded(" WERKZEUG: " + regionName(l), 29) + std::string(1, "XYZ"[w - 1]) +
                     "-MIN/MAX/DSMAX " + fmt::PE(smin, 13, 6) + " " + fmt::PE(top, 13, 6) + " " +
                     fmt::PE(dsmax, 13, 6));
    SMAX.set(l, dsmax);
  }
  if (any) contact::listing("");
  var::MXFREG = mxfreg;
}

int32_t GEOCR4(double depth, int32_t mode, int32_t n) {
  const int32_t ng = regionCount(), nas = tools::toolsInUse(), napat = std::max(var::NAPAT.get(), 1);
  IDAFL(1, ifld::RezI43, int32_t(std::min<int64_t>(int64_t(ng) * nas + 1, std::numeric_limits<int32_t>::max())), 1);
  IDAFL(1, ifld::RezI44, napat, 1);
  RDAFL(1, rfld::RezR30, napat, 1);
  if (TRCBCK("GEOCR4")) return 0;
  const bool newBlock = var::AKBLO.get() != var::GEBBLK.get();
  if (newBlock || var::LNSORT.get()) {
    SUCGEB(newBlock);
    var::LNSORT = false;
    var::GEBBLK = var::AKBLO.get();
  }
  const int32_t team = teamSize();
  std::vector<int32_t> counters(size_t(team), 0);
  if (WZBEWG(1) == 0 || n <= 0) return 0;
  const int32_t slots = int32_t(std::min<int64_t>(std::max<int64_t>(int64_t(var::MXFREG.get()) * team, 1),
                                                  std::numeric_limits<int32_t>::max()));
  if (mode != 0) {
    const std::vector<int32_t> list = distinctList(n, std::max(var::NAKTEL.get(), 0));
    LDAFL(0, lfld::RezL84, slots, 1);
    LDAFL(0, lfld::RezL85, slots, 1);
    IDAFL(0, ifld::RezI218, napat, 1);
    IDAFL(0, ifld::RezI219, std::max(int32_t(list.size()), 1), 1);
    if (TRCBCK("GEOCR4")) return 0;
    if (!list.empty()) crit04(depth, list, counters);
    LDAFL(0, lfld::RezL85, 1, 1);
    LDAFL(0, lfld::RezL84, 1, 1);
    IDAFL(0, ifld::RezI219, 1, 1);
    IDAFL(0, ifld::RezI218, 1, 1);
  } else {
    LDAFL(0, lfld::RezL84, slots, 1);
    if (TRCBCK("GEOCR4")) return 0;
    const std::span<const int32_t> list(intField(ifld::RezI99).span().data(), size_t(n));
    critum(list, counters);
    LDAFL(0, lfld::RezL84, 1, 1);
  }
  int32_t sum = 0;
  for (int32_t c : counters) sum += c;
  return sum;
}

std::optional<Heights> facetHeights(const double p[3][3], const double ne[3], double c0, const double corner[3][3],
                                    const FacetPrism& prism, int32_t f) {
  const double nf[3] = {prism.planes(f, 1), prism.planes(f, 2), prism.planes(f, 3)};
  const double den = dot3(ne, nf);
  if (!(std::abs(den) >= 1e-6)) return std::nullopt;
  double q[3][3];
  bool inside[3];
  for (int j = 0; j < 3; ++j) {
    const double d[3] = {corner[0][0] - p[j][0], corner[0][1] - p[j][1], corner[0][2] - p[j][2]};
    const double t = dot3(nf, d) / den;
    for (int c = 0; c < 3; ++c) q[j][c] = p[j][c] + t * ne[c];
    inside[j] = true;
    for (int k = 2; k <= 4; ++k) inside[j] = inside[j] && prism.value(f, k, q[j]) <= 1e-6;
  }
  double pts[12][3];
  int np = 0;
  auto add = [&](const double* x) {
    for (int c = 0; c < 3; ++c) pts[np][c] = x[c];
    ++np;
  };
  if (inside[0] && inside[1] && inside[2]) {
    for (int j = 0; j < 3; ++j) add(q[j]);
  } else {
    for (int a = 0; a < 3; ++a) {
      const double* qa = q[a];
      const double* qb = q[(a + 1) % 3];
      const double dq[3] = {qb[0] - qa[0], qb[1] - qa[1], qb[2] - qa[2]};
      const double L = std::sqrt(dot3(dq, dq));
      const double u[3] = {dq[0] / L, dq[1] / L, dq[2] / L};
      double v[3];
      cross3(nf, u, v);
      double s[3], t[3];
      for (int x = 0; x < 3; ++x) {
        const double r[3] = {corner[x][0] - qa[0], corner[x][1] - qa[1], corner[x][2] - qa[2]};
        s[x] = dot3(v, r), t[x] = dot3(u, r);
      }
      double cross[2][3];
      int nc = 0;
      for (int x = 0; x < 3; ++x) {
        if (x == 2 && nc >= 2) break;
        const int y = (x + 1) % 3;
        const double lam = -s[x] / ((s[y] + 1e-6) - s[x]);
        const double tau = t[x] + (t[y] - t[x]) * lam;
        if (lam >= 1e-6 && lam <= 0.999999 && tau >= 1e-6 && tau <= L - 1e-6 && nc < 2) {
          for (int c = 0; c < 3; ++c) cross[nc][c] = qa[c] + tau * u[c];
          ++nc;
        }
      }
      if (nc == 0) continue;
      if (inside[a]) add(qa);
      for (int k = 0; k < nc; ++k) add(cross[k]);
    }
  }
  if (np == 0) return std::nullopt;
  Heights h;
  for (int k = 0; k < np; ++k) {
    const double v = dot3(ne, pts[k]) - c0;
    h.hmin = std::min(h.hmin, v), h.hmax = std::max(h.hmax, v);
  }
  return h;
}

std::optional<double> facetDistance(const double q[3], const double corner[3][3], const FacetPrism& prism,
                                    int32_t f) {
  const double s0 = prism.value(f, 1, q), s1 = prism.value(f, 2, q), s2 = prism.value(f, 3, q),
               s3 = prism.value(f, 4, q);
  auto edge = [&](int a, int b) -> std::optional<double> {
    const double E[3] = {corner[b][0] - corner[a][0], corner[b][1] - corner[a][1], corner[b][2] - corner[a][2]};
    const double r[3] = {q[0] - corner[a][0], q[1] - corner[a][1], q[2] - corner[a][2]};
    const double ee = dot3(E, E);
    if (!(ee > 0.0)) return std::nullopt;
    const double u = dot3(r, E) / ee;
    if (!(u >= 0.0 && u <= 1.0)) return std::nullopt;
    const double x[3] = {r[0] - u * E[0], r[1] - u * E[1], r[2] - u * E[2]};
    const double d = std::sqrt(dot3(x, x));
    return s0 < 0.0 ? -d : d;
  };
  if (s1 > 0.0) return s2 <= 0.0 && s3 <= 0.0 ? edge(0, 1) : std::nullopt;
  if (s2 > 0.0) return s3 <= 0.0 ? edge(1, 2) : std::nullopt;
  if (s3 > 0.0) return edge(2, 0);
  return s0;
}

bool turningMark(double d1, double d2, double d3, double h, double f) {
  return -h <= d1 && d1 <= h && -h <= d2 && d2 <= h && d3 <= h && -0.01 <= d3 && d1 < d3 && 0.05 * h <= d2 - d1 &&
         d1 <= ((0.9 - f) - f) * d3 && d1 <= (0.45 - f) * h;
}

namespace {

// The facets of region R of set L that pass the coarse filter for an element reaching
// to BMAX along the direction: their positions flagged in SLOTS (the region's first
// position at slot 0).
template <class Keep>
void coarseFilter(const Regions& reg, std::span<const int32_t> order, std::span<const double> key, int32_t l,
                  int32_t r, double bmax, int32_t* slots, Keep keep) {
  const int32_t first = reg.first(l, r), last = reg.end(l, r) - 1;
  for (int32_t k = first; k <= last; ++k) slots[k - first] = 0;
  for (int32_t k = first; k <= last; ++k) {
    const int32_t f = order[size_t(k - 1)];
    if (bmax < key[size_t(std::abs(f) - 1)]) break;
    if (keep(f)) slots[k - first] = 1;
  }
}

// Rows f of FacetCorners (x, y, z of the three corners by columns), shared by the team.
void fillFacetCorners(const Facets& facets, RealTable fc, int32_t napat) {
#pragma omp for schedule(static)
  for (int32_t f = 1; f <= napat; ++f) {
    double c[3][3];
    facets.corners(f, c);
    for (int k = 0; k < 3; ++k)
      for (int d = 0; d < 3; ++d) fc(f, 3 * d + k + 1) = c[k][d];
  }
}
void cornersOf(CRealTable fc, int32_t f, double c[3][3]) {
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) c[k][d] = fc(f, 3 * d + k + 1);
}

// What both scans read: the mesh, the facets, their prisms and the regions.
struct Scan {
  int32_t n, napat, ng, nas, mx, team;
  CRealTable thick;
  CIntTable conn;
  CRealTable x;
  Facets facets;
  FacetPrism prism;
  Regions reg;
  std::span<const int32_t> order;
  std::span<const double> key;
  Scan(int32_t nlist, int32_t threads)
      : n(nlist),
        napat(var::NAPAT),
        ng(regionCount()),
        nas(tools::toolsInUse()),
        mx(std::max(var::MXFREG.get(), 1)),
        team(threads),
        thick(fieldTable(realField(rfld::ElemThickness))),
        conn(fieldTable(intField(ifld::RezI81))),
        x(fieldTable(realField(rfld::RezR81))),
        facets(facetTables()),
        prism(prismTable()),
        reg{intField(ifld::RezI43).span(), ng},
        order(intField(ifld::RezI44).span()),
        key(realField(rfld::RezR30).span()) {}
};

// The corners P of listed element E (row I of the scan's geometry G): corner k's
// coordinate d at column CORNERS + 3 d + k, their least and largest coordinate d at
// columns LOW + d and HIGH + d.
void cornerBox(const Scan& sc, int32_t e, double p[3][3], const RealTable& G, int32_t i, int corners, int low,
               int high) {
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) p[k][d] = sc.x(sc.conn(e, k + 1), d + 1), G(i, corners + 3 * d + k) = p[k][d];
  for (int d = 0; d < 3; ++d) {
    G(i, low + d) = std::min({p[0][d], p[1][d], p[2][d]});
    G(i, high + d) = std::max({p[0][d], p[1][d], p[2][d]});
  }
}


void crit04(double depth, std::span<const int32_t> list, std::vector<int32_t>& counters) {
  const Scan sc(int32_t(list.size()), int32_t(counters.size()));
  const auto& [n, napat, ng, nas, mx, team, thick, conn, x, facets, prism, reg, order, key] = sc;
  double tol = depth;
  if (depth < 0.0) tol = var::MEMBRN.get() == 0 ? var::EPS3.get() : 0.5 * thick(list[0]);
  const std::span<int32_t> marks = logicalField(lfld::RezL99).span();
  const std::span<double> value = tempRealField(tfld::ElemD16).span();
  const std::span<int32_t> facetSign = intField(ifld::RezI218).span(), elemSign = intField(ifld::RezI219).span();
  int32_t* near = logicalField(lfld::RezL85).span().data();
  int32_t* plane = logicalField(lfld::RezL84).span().data();
  for (int32_t l = 1; l <= nas; ++l) {
    if (TSCOPY(l) == -1) continue;
    const double v[3] = {WKZBEW.get(l, 1), WKZBEW.get(l, 2), WKZBEW.get(l, 3)};
    for (int32_t k = TOSOLO(l, 3); k < TOSOLO(l, 3) + TOSOLO(l, 4); ++k) {
      const double nf[3] = {prism.planes(k, 1), prism.planes(k, 2), prism.planes(k, 3)};
      facetSign[size_t(k - 1)] = dot3(nf, v) < -0.087155743 ? -1 : 1;
    }
  }
  // ElemPlaneGeom: n x 41; FacetCorners: NAPAT x 9.
  std::vector<double> geom(size_t(n) * 41), fc(size_t(napat) * 9);
  const RealTable G{geom.data(), n, 41}, FC{fc.data(), napat, 9};
  {
    LoopRegion region;
#pragma omp parallel num_threads(team)
    {
#pragma omp for schedule(static)
      for (int32_t i = 1; i <= n; ++i) {
        const int32_t e = list[size_t(i - 1)];
        double p[3][3];
        cornerBox(sc, e, p, G, i, 1, 10, 13);
        double ed[3][3];
        for (int k = 0; k < 3; ++k)
          for (int d = 0; d < 3; ++d) ed[k][d] = p[(k + 1) % 3][d] - p[k][d], G(i, 16 + 3 * k + d) = ed[k][d];
        double ne[3];
        cross3(ed[0], ed[1], ne);
        const double inv = 1.0 / std::sqrt(dot3(ne, ne));
        for (double& c : ne) c *= inv;
        for (int k = 0; k < 3; ++k) {
          double m[3];
          cross3(ed[k], ne, m);
          for (int d = 0; d < 3; ++d) G(i, 25 + 3 * k + d) = m[d];
          G(i, 39 + k) = dot3(p[k], m);
        }
        for (int d = 0; d < 3; ++d) G(i, 34 + d) = ne[d];
        G(i, 37) = inv;
        G(i, 38) = dot3(ne, p[0]);
      }
      fillFacetCorners(facets, FC, napat);
    }
  }
  for (int32_t l = 1; l <= nas; ++l) {
    if (TSCOPY(l) == -1) continue;
    const double v[3] = {WKZBEW.get(l, 1), WKZBEW.get(l, 2), WKZBEW.get(l, 3)};
    for (int32_t i = 1; i <= n; ++i) {
      const double ne[3] = {G(i, 34), G(i, 35), G(i, 36)};
      elemSign[size_t(i - 1)] = dot3(ne, v) >= 0.0 ? 1 : -1;
    }
    const SetScan scan(l);
    LoopRegion region;
#pragma omp parallel for num_threads(team) schedule(dynamic, 1)
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t t = omp_get_thread_num();
      const int32_t e = list[size_t(i - 1)];
      if (marks[size_t(e - 1)]) continue;
      int32_t rlo = 0, rhi = 0;
      const double bmin = G(i, 9 + scan.w), bmax = G(i, 12 + scan.w);
      if (!scan.range(bmin, bmax, ng, rlo, rhi)) continue;
      double p[3][3], ne[3] = {G(i, 34), G(i, 35), G(i, 36)}, m[3][3], c[3];
      for (int k = 0; k < 3; ++k) {
        for (int d = 0; d < 3; ++d) p[k][d] = G(i, 3 * d + k + 1), m[k][d] = G(i, 25 + 3 * k + d);
        c[k] = G(i, 39 + k);
      }
      const double th = thick(e);
      int32_t* nearSlots = near + int64_t(t) * mx;
      int32_t* planeSlots = plane + int64_t(t) * mx;
      bool done = false;
      for (int32_t r = rlo; r <= rhi && !done; ++r) {
        const int32_t first = reg.first(l, r), last = reg.end(l, r) - 1;
        if (last < first) continue;
        coarseFilter(reg, order, key, l, r, bmax, nearSlots, [](int32_t) { return true; });
        for (int32_t k = first; k <= last; ++k) {
          planeSlots[k - first] = 0;
          if (!nearSlots[k - first]) continue;
          const int32_t f = order[size_t(k - 1)];
          bool apart = false;
          for (int j = 0; j < 3 && !apart; ++j) {
            double dj = 1.0e300;
            for (int q = 0; q < 3; ++q) {
              const double vq[3] = {FC(f, q + 1), FC(f, q + 4), FC(f, q + 7)};
              dj = std::min(dj, dot3(m[j], vq) - c[j]);
            }
            apart = !(dj <= 0.0);
          }
          if (!apart) planeSlots[k - first] = 1;
        }
        for (int32_t k = first; k <= last && !done; ++k) {
          if (!planeSlots[k - first]) continue;
          const int32_t f = order[size_t(k - 1)];
          double corner[3][3];
          cornersOf(FC, f, corner);
          std::optional<Heights> h = facetHeights(p, ne, G(i, 38), corner, prism, f);
          if (!h) continue;
          if (elemSign[size_t(i - 1)] * facetSign[size_t(f - 1)] > 0) *h = {-h->hmax, -h->hmin};
          if (h->hmax < -th) continue;
          double& val = value[size_t(e - 1)];
          val = std::min(val, h->hmin / th);
          if (std::abs(std::min(h->hmin, 0.0)) >= tol) {
            if (!marks[size_t(e - 1)]) marks[size_t(e - 1)] = 1, ++counters[size_t(t)];
            if (val < -0.6) done = true;
          }
        }
      }
    }
  }
}

void critum(std::span<const int32_t> list, std::vector<int32_t>& counters) {
  static constexpr int NEXT[4] = {0, 2, 3, 1}, PREV[4] = {0, 3, 1, 2};
  const Scan sc(int32_t(list.size()), int32_t(counters.size()));
  const auto& [n, napat, ng, nas, mx, team, thick, conn, x, facets, prism, reg, order, key] = sc;
  const double F = KONOFF(0.0, 0.0, 0);
  const std::span<const int32_t> longest = intField(ifld::RezI90).span();
  const std::span<int32_t> turn = logicalField(lfld::RezL98).span(), marks = logicalField(lfld::RezL99).span();
  const RealTable dist = fieldTable(realField(rfld::RezR85));
  int32_t* slotsAll = logicalField(lfld::RezL84).span().data();
  std::vector<double> geom(size_t(n) * 24), fc(size_t(napat) * 9);
  const RealTable G{geom.data(), n, 24}, FC{fc.data(), napat, 9};
  {
    LoopRegion region;
#pragma omp parallel num_threads(team)
    {
#pragma omp for schedule(static)
      for (int32_t i = 1; i <= n; ++i) {
        const int32_t e = list[size_t(i - 1)];
        double p[3][3];
        cornerBox(sc, e, p, G, i, 7, 1, 4);
        for (int d = 0; d < 3; ++d) {
          for (int s = 0; s < 3; ++s) G(i, 16 + 3 * d + s) = (p[s][d] + p[(s + 1) % 3][d]) / 2;
        }
      }
      fillFacetCorners(facets, FC, napat);
#pragma omp for schedule(static)
      for (int32_t i = 1; i <= n; ++i) {
        const int32_t partner = i % 2 == 1 ? i + 1 : i - 1;
        if (partner > n) continue;
        const int32_t e = list[size_t(i - 1)], e2 = list[size_t(partner - 1)];
        const int32_t t = longest[size_t(e - 1)], t2 = longest[size_t(e2 - 1)];
        const int32_t a = conn(e, PREV[t]), b = conn(e2, PREV[t2]);
        for (int d = 0; d < 3; ++d) G(i, 16 + 3 * d + NEXT[t] - 1) = (x(a, d + 1) + x(b, d + 1)) / 2;
      }
    }
  }
  for (int32_t l = 1; l <= nas; ++l) {
    if (TSCOPY(l) == -1) continue;
    const SetScan scan(l);
    LoopRegion region;
#pragma omp parallel for num_threads(team) schedule(dynamic, 1)
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t t = omp_get_thread_num();
      const int32_t e = list[size_t(i - 1)], s = longest[size_t(e - 1)];
      if (turn[size_t(e - 1)] || marks[size_t(e - 1)]) continue;
      int32_t rlo = 0, rhi = 0;
      if (!scan.range(G(i, scan.w), G(i, 3 + scan.w), ng, rlo, rhi)) continue;
      const double bmax = G(i, 3 + scan.w);
      double q[3][3];
      for (int d = 0; d < 3; ++d) {
        q[0][d] = G(i, 16 + 3 * d + s - 1);
        q[1][d] = G(i, 16 + 3 * d + NEXT[s] - 1);
        q[2][d] = G(i, 7 + 3 * d + PREV[s] - 1);
      }
      double pos[3] = {1.0e20, 1.0e20, 1.0e20}, neg[3] = {-1.0e20, -1.0e20, -1.0e20};
      int32_t* slots = slotsAll + int64_t(t) * mx;
      for (int32_t r = rlo; r <= rhi; ++r) {
        const int32_t first = reg.first(l, r), last = reg.end(l, r) - 1;
        if (last < first) continue;
        coarseFilter(reg, order, key, l, r, bmax, slots, [](int32_t f) { return f > 0; });
        for (int32_t k = first; k <= last; ++k) {
          if (!slots[k - first]) continue;
          const int32_t f = order[size_t(k - 1)];
          double corner[3][3];
          cornersOf(FC, f, corner);
          for (int pt = 0; pt < 3; ++pt) {
            const std::optional<double> d = facetDistance(q[pt], corner, prism, f);
            if (!d) continue;
            if (*d > 0.0)
              pos[pt] = std::min(pos[pt], *d);
            else
              neg[pt] = std::max(neg[pt], *d);
          }
        }
      }
      double d[3];
      for (int pt = 0; pt < 3; ++pt) d[pt] = -neg[pt] < pos[pt] ? neg[pt] : pos[pt];
      if (!turningMark(d[0], d[1], d[2], thick(e), F)) continue;
      ++counters[size_t(t)];
      for (int c = 0; c < 3; ++c) dist(e, c + 1) = d[c];
      turn[size_t(e - 1)] = 1;
    }
  }
}

}  // namespace

}  // namespace kovran::rez
