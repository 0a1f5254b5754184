// Node-on-patch status and penetration check between deformable bodies.
#include "Driver/contact/deformable_status.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/deformable_prisms.h"
#include "Driver/contact/tool_status_loop.h"
#include "ElementLoops/element_loops.h"
#include "ElementLoops/point_pairing.h"
#include "Model/node_element_sets.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran::contact {

using namespace kovran::var;

namespace {

constexpr int32_t kMaxSets = 150;
constexpr arrays::IntArray KONTAB{arrays::arrayAt("KONTAKT:KONTAB")};
constexpr arrays::IntArray IKON{arrays::arrayAt("KONTAKT:IKON")};
constexpr arrays::IntArray ICON{arrays::arrayAt("KONTAKT:ICON")};
constexpr arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};

double planeValue(const DeformablePatches& p, int32_t j, int32_t k, const double x[3]) {
  const int64_t row = int64_t(k - 1) * p.nafla + j - 1;
  const double* c = p.planes + row;
  return c[0] * x[0] + c[int64_t(p.ldp)] * x[1] + c[2 * int64_t(p.ldp)] * x[2] - c[3 * int64_t(p.ldp)];
}

double planeCol(const DeformablePatches& p, int64_t row, int c) { return p.planes[int64_t(c) * p.ldp + row - 1]; }

int32_t face(const DeformablePatches& p, int32_t j, int32_t c) { return p.faces[int64_t(c - 1) * p.ldf + j - 1]; }

int32_t cornerCount(const DeformablePatches& p, int32_t j) {
  if (p.twoD) return 2;
  return face(p, j, 4) != 0 ? 4 : 3;
}

bool isCorner(const DeformablePatches& p, int32_t j, int32_t v) {
  for (int32_t c = 1; c <= cornerCount(p, j); ++c)
    if (face(p, j, c) == v) return true;
  return false;
}

// 2D: the coordinate of X along segment J from its first end, its length, and the
// distance along its normal.
void segment(const DeformablePatches& p, int32_t j, const double x[3], double& tau, double& len, double& a) {
  const double nx = planeCol(p, j, 0), ny = planeCol(p, j, 1);
  const double p1x = planeCol(p, p.nafla + j, 0), p1y = planeCol(p, p.nafla + j, 1);
  const double p2x = planeCol(p, 2 * int64_t(p.nafla) + j, 0), p2y = planeCol(p, 2 * int64_t(p.nafla) + j, 1);
  len = std::sqrt((p2x - p1x) * (p2x - p1x) + (p2y - p1y) * (p2y - p1y));
  tau = ny * (x[0] - p1x) - nx * (x[1] - p1y);
  a = nx * (x[0] - p1x) + ny * (x[1] - p1y);
}

}  // namespace

void NORDEF(const DeformablePatches& p, double* normals, int32_t ldn, int32_t nakkn) {
  for (int c = 0; c < 3; ++c) std::fill_n(normals + int64_t(c) * ldn, nakkn, 0.0);
  for (int32_t j = 1; j <= p.nafla; ++j) {
    const double n[3] = {planeCol(p, j, 0), planeCol(p, j, 1), planeCol(p, j, 2)};
    for (int32_t c = 1; c <= cornerCount(p, j); ++c) {
      const int32_t k = face(p, j, c);
      if (k < 1 || k > nakkn) continue;
      for (int d = 0; d < 3; ++d) normals[int64_t(d) * ldn + k - 1] += n[d];
    }
  }
  const double eps = EPSDS.get();
  for (int32_t k = 0; k < nakkn; ++k) {
    const double a = normals[k], b = normals[int64_t(ldn) + k], c = normals[2 * int64_t(ldn) + k];
    const double l = std::sqrt(a * a + b * b + c * c);
    if (l > eps)
      for (int d = 0; d < 3; ++d) normals[int64_t(d) * ldn + k] /= l;
  }
}

namespace {

// The box of { x : |n1 x - d1| <= S, n_k x - d_k <= S } of patch J from the vertices of
// that polyhedron (every triple of its planes); false when it has none or is too large.
bool regionBox(const DeformablePatches& p, int32_t j, double s, double lo[3], double hi[3]) {
  double a[6][3], b[6];
  int m = 0;
  for (int32_t k = 1; k <= 5; ++k) {
    const int64_t row = int64_t(k - 1) * p.nafla + j;
    const double n[3] = {planeCol(p, row, 0), planeCol(p, row, 1), planeCol(p, row, 2)}, d = planeCol(p, row, 3);
    if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0) continue;
    for (int c = 0; c < 3; ++c) a[m][c] = n[c];
    b[m++] = d + s;
    if (k == 1) {
      for (int c = 0; c < 3; ++c) a[m][c] = -n[c];
      b[m++] = s - d;
    }
  }
  bool any = false;
  for (int i = 0; i < m; ++i)
    for (int k = i + 1; k < m; ++k)
      for (int l = k + 1; l < m; ++l) {
        const double* r[3] = {a[i], a[k], a[l]};
        const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                           r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        if (!(std::abs(det) > 1e-12)) continue;
        const double rhs[3] = {b[i], b[k], b[l]};
        double x[3];
        for (int c = 0; c < 3; ++c) {
          double q[3][3];
          for (int rr = 0; rr < 3; ++rr)
            for (int cc = 0; cc < 3; ++cc) q[rr][cc] = cc == c ? rhs[rr] : r[rr][cc];
          x[c] = (q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
                  q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0])) /
                 det;
        }
        bool inside = true;
        for (int t = 0; t < m && inside; ++t)
          inside = a[t][0] * x[0] + a[t][1] * x[1] + a[t][2] * x[2] <= b[t] + 1e-9 * (1.0 + std::abs(b[t]));
        if (!inside) continue;
        for (int c = 0; c < 3; ++c) {
          lo[c] = any ? std::min(lo[c], x[c]) : x[c];
          hi[c] = any ? std::max(hi[c], x[c]) : x[c];
        }
        any = true;
      }
  if (!any) return false;
  for (int c = 0; c < 3; ++c) {
    if (!std::isfinite(lo[c]) || !std::isfinite(hi[c])) return false;
    const double pad = 1e-9 * (1.0 + std::abs(lo[c]) + std::abs(hi[c]));
    lo[c] -= pad, hi[c] += pad;
  }
  return true;
}

}  // namespace

PatchGrid::PatchGrid(const DeformablePatches& p, double smax) : nafla_(p.nafla) {
  if (p.twoD || p.nafla < 64) return;
  std::vector<double> box(size_t(p.nafla) * 6), extent(size_t(p.nafla));
  std::vector<char> ok(size_t(p.nafla));
  {
    LoopRegion region;
#pragma omp parallel for num_threads(teamSize()) schedule(static)
    for (int32_t j = 1; j <= p.nafla; ++j) {
      enterParallelRegion();
      double* bx = box.data() + size_t(j - 1) * 6;
      ok[size_t(j - 1)] = regionBox(p, j, smax, bx, bx + 3);
    }
  }
  if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return;
  double glo[3] = {}, ghi[3] = {};
  for (int32_t j = 1; j <= p.nafla; ++j) {
    const double* bx = box.data() + size_t(j - 1) * 6;
    double e = 0.0;
    for (int c = 0; c < 3; ++c) {
      e = std::max(e, bx[3 + c] - bx[c]);
      glo[c] = j == 1 ? bx[c] : std::min(glo[c], bx[c]);
      ghi[c] = j == 1 ? bx[3 + c] : std::max(ghi[c], bx[3 + c]);
    }
    extent[size_t(j - 1)] = e;
  }
  // Cells of the median region's extent, at most about 4 per patch.
  std::nth_element(extent.begin(), extent.begin() + p.nafla / 2, extent.end());
  h_ = std::max(extent[size_t(p.nafla / 2)], 1e-12);
  for (;;) {
    int64_t cells = 1;
    for (int c = 0; c < 3; ++c) n_[c] = std::max<int64_t>(1, int64_t(std::ceil((ghi[c] - glo[c]) / h_)));
    for (int c = 0; c < 3; ++c) cells *= n_[c];
    if (cells <= 4 * int64_t(p.nafla) + 8) break;
    h_ *= 1.5;
  }
  for (int c = 0; c < 3; ++c) lo_[c] = glo[c];
  auto cellRange = [&](const double* bx, int64_t from[3], int64_t to[3]) {
    for (int c = 0; c < 3; ++c) {
      from[c] = std::clamp<int64_t>(int64_t(std::floor((bx[c] - lo_[c]) / h_)), 0, n_[c] - 1);
      to[c] = std::clamp<int64_t>(int64_t(std::floor((bx[3 + c] - lo_[c]) / h_)), 0, n_[c] - 1);
    }
  };
  const int64_t cells = n_[0] * n_[1] * n_[2];
  start_.assign(size_t(cells) + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t j = 1; j <= p.nafla; ++j) {
      int64_t f[3], t[3];
      cellRange(box.data() + size_t(j - 1) * 6, f, t);
      for (int64_t k = f[2]; k <= t[2]; ++k)
        for (int64_t jj = f[1]; jj <= t[1]; ++jj)
          for (int64_t i = f[0]; i <= t[0]; ++i) {
            const int64_t cell = i + n_[0] * (jj + n_[1] * k);
            if (pass == 0)
              ++start_[size_t(cell) + 1];
            else
              entries_[size_t(start_[size_t(cell)]++)] = j;
          }
    }
    if (pass == 0) {
      for (int64_t c = 0; c < cells; ++c) start_[size_t(c) + 1] += start_[size_t(c)];
      entries_.assign(size_t(start_[size_t(cells)]), 0);
    } else {
      for (int64_t c = cells; c > 0; --c) start_[size_t(c)] = start_[size_t(c) - 1];
      start_[0] = 0;
    }
  }
  all_ = false;
}

const int32_t* PatchGrid::at(const double x[3], int32_t& count) const {
  if (all_) {
    count = nafla_;
    return nullptr;
  }
  int64_t c[3];
  for (int k = 0; k < 3; ++k) {
    const double u = std::floor((x[k] - lo_[k]) / h_);
    if (!(u >= 0.0) || u >= double(n_[k])) {
      count = 0;
      return entries_.data();
    }
    c[k] = int64_t(u);
  }
  const int64_t cell = c[0] + n_[0] * (c[1] + n_[1] * c[2]);
  count = int32_t(start_[size_t(cell) + 1] - start_[size_t(cell)]);
  return entries_.data() + start_[size_t(cell)];
}

int32_t PATKAN(const DeformablePatches& p, const double x[3], double s, int32_t v, int32_t body, int32_t* list,
               const PatchGrid* grid) {
  int32_t n = 0;
  if (p.twoD) {
    for (int32_t j = 1; j <= p.nafla; ++j) {
      if (face(p, j, 1) == v || face(p, j, 2) == v) continue;
      double tau, len, a;
      segment(p, j, x, tau, len, a);
      if (!(std::abs(a) <= s) || tau < -s || tau > len + s) continue;
      list[n++] = a <= 0.0 ? -j : j;
    }
    return n;
  }
  auto allowed = [&](int32_t b1, int32_t b2) {
    return b1 >= 1 && b2 >= 1 && b1 <= kMaxSets && b2 <= kMaxSets && p.kontab[int64_t(b2 - 1) * kMaxSets + b1 - 1] != 0;
  };
  const bool self = allowed(body, body);
  int32_t count = p.nafla;
  const int32_t* only = grid ? grid->at(x, count) : nullptr;
  for (int32_t q = 0; q < count; ++q) {
    const int32_t j = only ? only[q] : q + 1;
    if (!allowed(body, face(p, j, 6))) continue;
    if (self && isCorner(p, j, v)) continue;
    const double a = planeValue(p, j, 1, x);
    if (!(std::abs(a) <= s)) continue;
    bool inside = true;
    for (int32_t k = 2; k <= 5 && inside; ++k) inside = planeValue(p, j, k, x) <= s;
    if (inside) list[n++] = a <= 0.0 ? -j : j;
  }
  return n;
}

int32_t PATWAH(const DeformablePatches& p, const int32_t* list, int32_t count, const double x[3], const double du[3],
               int32_t v, const double* incr, const int32_t* start, bool motion, double& w) {
  const double eps1 = EPS1.get(), eps2 = EPS2.get(), eps4 = EPS4.get(), pi = PI.get();
  int32_t taken = 0;
  double best = 0.0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t j = std::abs(list[k]);
    double d, n[3];
    if (p.twoD) {
      double tau, len;
      segment(p, j, x, tau, len, d);
      if (tau < -eps2 || tau > len + eps2 || d > eps4) continue;
      n[0] = planeCol(p, j, 0), n[1] = planeCol(p, j, 1), n[2] = 0.0;
    } else {
      bool inside = true;
      for (int32_t m = 2; m <= 5 && inside; ++m) inside = planeValue(p, j, m, x) < eps2;
      if (!inside) continue;
      d = planeValue(p, j, 1, x);
      if (d > 0.0) continue;
      for (int c = 0; c < 3; ++c) n[c] = planeCol(p, j, c);
    }
    // Not a patch of the node's own element.
    const int32_t e = face(p, j, p.twoD ? 3 : 5);
    if (e >= 1 && p.elemNodes) {
      const int32_t type = p.elemType ? p.elemType[e - 1] : 0;
      const int32_t nn = std::min(type >= 1 && type <= p.ntyp ? p.typnod[type - 1] : 0, p.elemCols);
      bool own = false;
      for (int32_t c = 0; c < nn && !own; ++c) own = p.elemNodes[int64_t(c) * p.lde + e - 1] == v;
      if (own) continue;
    }
    double cs = p.normals[v - 1] * n[0] + p.normals[int64_t(p.ldn) + v - 1] * n[1];
    if (!p.twoD) cs += p.normals[2 * int64_t(p.ldn) + v - 1] * n[2];
    if (std::acos(std::clamp(cs, -1.0, 1.0)) * 180.0 / pi < 100.0) continue;
    if (motion && d < -eps1) {
      const int32_t nc = cornerCount(p, j);
      double mean = 0.0;
      for (int32_t c = 1; c <= nc; ++c) {
        const int32_t s = start[face(p, j, c) - 1];
        mean += incr[s] * n[0] + incr[s + 1] * n[1] + incr[s + 2] * n[2];
      }
      const double r = du[0] * n[0] + du[1] * n[1] + du[2] * n[2] - mean / nc;
      if (r > 0.7 * d) continue;
    }
    if (taken == 0 || d >= best) {
      taken = j;
      best = d;
    }
  }
  w = best;
  return taken;
}

namespace {

// What a node did in one call: released from a patch, fixed on one at a distance.
struct NodeEvent {
  int32_t left = 0, fixed = 0;
  double dist = 0.0;
};

struct Setup {
  DeformablePatches p;
  detail::NodeFields f;
  std::vector<int32_t> kontab, typnod, surface;  // surface: FieldI64 (nodes, then bodies)
  std::vector<double> zeros;
  int32_t naokn = 0, nakkn = 0;
  FieldView<int32_t> on = intField(ifld::NodeI72);
  bool ok = false;
};

// The prisms and normals at the current positions, and the views of one check.
void prepare(Setup& s) {
  s.nakkn = NAKKN.get();
  s.naokn = NAOKN.get();
  s.f = detail::NodeFields::current();
  if (!s.f.coords) return;
  s.zeros.assign(size_t(std::max<int64_t>(NSYSFR.get(), 1)) + 3, 0.0);
  if (!s.f.incr) s.f.incr = s.zeros.data();
  if (!s.f.r36) s.f.r36 = s.zeros.data();
  DeformablePatches& p = s.p;
  p.twoD = PLANE.get() || AXISYM.get();
  p.nafla = NAFLA.get();
  const FieldView<int32_t> faces = intField(ifld::FaceI68);
  const FieldView<double> planes = realField(rfld::ContactR63), normals = realField(rfld::NodeR72);
  if (p.nafla < 1 || faces.rows() < p.nafla || faces.cols() < 6 || normals.rows() < s.nakkn || normals.cols() < 3 ||
      planes.rows() < (p.twoD ? 3 : 5) * p.nafla || planes.cols() < (p.twoD ? 3 : 4))
    return;
  p.faces = faces.span().data();
  p.ldf = faces.rows();
  double* pl = planes.span().data();
  p.planes = pl;
  p.ldp = planes.rows();
  PRIDEF(s.f.coords, int32_t(s.f.ldc), s.f.start, s.f.incr, s.f.r36, pl, p.ldp, p.faces, p.ldf, p.nafla, p.twoD);
  double* nr = normals.span().data();
  p.normals = nr;
  p.ldn = normals.rows();
  NORDEF(p, nr, p.ldn, s.nakkn);
  s.kontab.resize(size_t(kMaxSets) * kMaxSets);
  for (int32_t b2 = 1; b2 <= kMaxSets; ++b2)
    for (int32_t b1 = 1; b1 <= kMaxSets; ++b1)
      s.kontab[size_t(b2 - 1) * kMaxSets + size_t(b1 - 1)] =
          b1 <= KONTAB.rows() && b2 <= KONTAB.cols() ? int32_t(KONTAB(b1, b2)) : 0;
  p.kontab = s.kontab.data();
  for (int64_t t = 1; t <= TYPNOD.size(); ++t) s.typnod.push_back(int32_t(TYPNOD(t)));
  p.typnod = s.typnod.data();
  p.ntyp = int32_t(s.typnod.size());
  const FieldView<int32_t> en = intField(ifld::ElemNodes), et = intField(ifld::ElemTypeCode);
  if (en.size() > 0 && et.size() > 0) {
    p.elemNodes = en.span().data();
    p.lde = en.rows();
    p.elemCols = en.cols();
    p.elemType = et.span().data();
  }
  const auto i64 = intField(ifld::FieldI64).span();
  s.surface.assign(i64.begin(), i64.end());
  s.ok = s.naokn >= 1 && int64_t(s.surface.size()) >= 2 * int64_t(s.naokn) && s.on.rows() >= s.nakkn &&
         s.on.cols() >= 2;
}

void displacementOf(const detail::NodeFields& f, int32_t v, double du[3]) {
  const int32_t st = f.start[v - 1];
  for (int c = 0; c < 3; ++c) du[c] = f.incr[st + c];
}


int32_t bodyOfPatch(const DeformablePatches& p, int32_t j) { return face(p, j, 6); }

// A grid for the candidate search of NODES nodes when scanning every patch for each would
// cost more than building it.
std::optional<PatchGrid> searchGrid(const DeformablePatches& p, int64_t nodes, double smax) {
  if (p.twoD || nodes * int64_t(p.nafla) < 4000000) return std::nullopt;
  return PatchGrid(p, smax);
}

// Per-body net counts into IKON (column 1; the other columns cleared) and the count of
// events into ICON(1).
std::vector<int64_t> bodyCounts(const DeformablePatches& p, const std::vector<NodeEvent>& ev, int32_t imelde) {
  std::vector<int64_t> n(kMaxSets + 1, 0);
  int64_t events = 0;
  for (const NodeEvent& e : ev) {
    if (e.left) --n[size_t(std::clamp(bodyOfPatch(p, e.left), 0, kMaxSets))], ++events;
    if (e.fixed) ++n[size_t(std::clamp(bodyOfPatch(p, e.fixed), 0, kMaxSets))], ++events;
  }
  if (imelde >= 2) {
    for (int64_t t = 1; t <= IKON.cols(); ++t)
      for (int64_t b = 1; b <= IKON.rows(); ++b) IKON(b, t) = t == 1 && b <= kMaxSets ? int32_t(n[size_t(b)]) : 0;
    if (imelde >= 3)
      for (int64_t t = 1; t <= ICON.size(); ++t) ICON(t) = t == 1 ? int32_t(events) : 0;
  }
  return n;
}

// The three lines of an event: node, patch, and for a fixing its distance.
void eventLines(const DeformablePatches& p, int32_t v, int32_t patch, bool fixed, double dist) {
  const detail::EventNames node = detail::nodeName(v), first = detail::nodeName(face(p, patch, 1));
  listing(" " + node.body + " KNOTEN " + fmt::I(node.user, 8) + (fixed ? " WIRD AUF" : " VERLAESST"));
  std::string l = " " + first.body + " PATCH MIT DEN KNOTEN " + fmt::I(first.user, 8);
  for (int32_t c = 2; c <= cornerCount(p, patch); ++c) l += fmt::I(GENUMK(face(p, patch, c), 1), 8);
  listing(l);
  if (fixed) {
    std::string g = " GEFESSELT. DER ABSTAND BETRAEGT";
    g.resize(57, ' ');
    listing(g + " :" + detail::pe(dist));
  }
}

void bodyLines(const std::vector<int64_t>& n, bool released) {
  listing("");
  const int32_t bodies = std::min(NAKSET.get(), kMaxSets);
  for (int32_t b = 1; b <= bodies; ++b) {
    if (n[size_t(b)] > 0)
      listing(countOver(" ANZAHL GEFESSELTER KNOTEN AUF DEF. KOERPER " + setName(b, 1), n[size_t(b)]));
    else if (released && n[size_t(b)] < 0)
      listing(countOver(" ANZAHL GELOESTER KNOTEN VOM DEF. KOERPER " + setName(b, 1), -n[size_t(b)]));
  }
}

}  // namespace

void PATDEC() {
  TraceScope trace("PATDEC");
  Setup s;
  prepare(s);
  if (!s.ok) return;
  const DeformablePatches& p = s.p;
  const detail::NodeFields& f = s.f;
  const int32_t naokn = s.naokn, imelde = IMELDE.get(), team = teamSize();
  const double reach = VORDIS.get() + EPS3.get();
  std::vector<NodeEvent> ev(static_cast<size_t>(naokn));
  std::vector<int32_t> lists(size_t(team) * size_t(p.nafla));
  int32_t* on = s.on.span().data();
  const int64_t ldo = s.on.rows();
  bool changed = false;
  int32_t released = 0;
  double longest = 0.0;
  {
    LoopRegion region;
#pragma omp parallel for num_threads(team) schedule(dynamic, 64) reduction(+ : released) reduction(max : longest)
    for (int32_t i = 0; i < naokn; ++i) {
      enterParallelRegion();
      const int32_t v = s.surface[size_t(i)];
      const int32_t q0 = on[v - 1];
      if (q0 == 0) continue;
      double x[3];
      f.position(v, x);
      int32_t out = 0;
      OUTTST(p.planes, p.ldp, p.twoD ? 3 : 4, x, q0, out);
      if (!out) continue;
      on[ldo + v - 1] = q0;
      on[v - 1] = 0;
      ev[size_t(i)].left = q0;
      ++released;
      longest = std::max(longest, f.incrLength(v));
    }
  }
  const std::optional<PatchGrid> grid = searchGrid(p, released, reach + longest);
  if (released > 0) {
    LoopRegion region;
#pragma omp parallel num_threads(team) reduction(|| : changed)
    {
      enterParallelRegion();
      int32_t* list = lists.data() + size_t(omp_get_thread_num()) * size_t(p.nafla);
#pragma omp for schedule(dynamic, 1)
      for (int32_t i = 0; i < naokn; ++i) {
        NodeEvent& e = ev[size_t(i)];
        if (e.left == 0) continue;
        const int32_t v = s.surface[size_t(i)], b = s.surface[size_t(naokn + i)];
        double x[3], du[3];
        f.position(v, x);
        displacementOf(f, v, du);
        const int32_t n = PATKAN(p, x, reach + f.incrLength(v), v, b, list, grid ? &*grid : nullptr);
        if (n == 0) continue;
        double w = 0.0;
        const int32_t q = PATWAH(p, list, n, x, du, v, f.incr, f.start, false, w);
        if (q == 0 || q == on[ldo + v - 1]) continue;
        on[v - 1] = q;
        e.fixed = q;
        e.dist = std::abs(w);
        changed = true;
      }
    }
  }
  if (changed) INZMOD = true;
  const std::vector<int64_t> n = bodyCounts(p, ev, imelde);
  if (imelde >= 3)
    for (int32_t i = 0; i < naokn; ++i) {
      const NodeEvent& e = ev[size_t(i)];
      const int32_t v = s.surface[size_t(i)];
      if (e.left) listing(""), eventLines(p, v, e.left, false, 0.0);
      if (e.fixed) listing(""), eventLines(p, v, e.fixed, true, e.dist);
    }
  if (imelde >= 2) bodyLines(n, true);
}

void VERDEC(int32_t mode) {
  TraceScope trace("VERDEC");
  const int32_t nakkn = NAKKN.get(), imelde = IMELDE.get();
  const FieldView<int32_t> i72 = intField(ifld::NodeI72);
  double s0 = VORDIS.get();
  bool record = imelde >= 2;
  if (mode == 1) {
    const int32_t rows = std::min(nakkn, i72.rows());
    for (int32_t k = 1; k <= rows; ++k)
      if (i72(k, 1) != 0) return;
  } else {
    const detail::NodeFields f = detail::NodeFields::current();
    double umax = 0.0;
    if (f.coords && f.incr)
      for (int32_t k = 1; k <= nakkn; ++k) umax = std::max(umax, f.incrLength(k));
    s0 = MKDEF.get() == 1 ? umax * DISTLM.get() + EPS3.get() + VORDIS.get() : umax + VORDIS.get() + EPS3.get();
    record = true;
  }
  Setup s;
  prepare(s);
  if (!s.ok) return;
  const DeformablePatches& p = s.p;
  const detail::NodeFields& f = s.f;
  const int32_t naokn = s.naokn, team = teamSize(), mkdef = MKDEF.get(), nakset = NAKSET.get();
  const double eps3 = EPS3.get();
  std::vector<NodeEvent> ev(static_cast<size_t>(naokn));
  std::vector<int32_t> lists(size_t(team) * size_t(p.nafla));
  int32_t* on = s.on.span().data();
  const int64_t ldo = s.on.rows();
  int32_t free = 0;
  bool changed = false;
  double longest = 0.0;
  for (int32_t i = 0; i < naokn; ++i) {
    const int32_t v = s.surface[size_t(i)];
    if (on[v - 1] != 0) continue;
    ++free;
    longest = std::max(longest, f.incrLength(v));
  }
  const std::optional<PatchGrid> grid = searchGrid(p, free, s0 + longest);
  free = 0;
  {
    LoopRegion region;
#pragma omp parallel num_threads(team) reduction(+ : free) reduction(|| : changed)
    {
      enterParallelRegion();
      int32_t* list = lists.data() + size_t(omp_get_thread_num()) * size_t(p.nafla);
#pragma omp for schedule(dynamic, 1)
      for (int32_t i = 0; i < naokn; ++i) {
        const int32_t v = s.surface[size_t(i)], b = s.surface[size_t(naokn + i)];
        if (on[v - 1] != 0) continue;
        ++free;
        double x[3], du[3];
        f.position(v, x);
        displacementOf(f, v, du);
        const int32_t n = PATKAN(p, x, s0 + f.incrLength(v), v, b, list, grid ? &*grid : nullptr);
        if (n == 0) continue;
        double w = 0.0;
        const int32_t q = PATWAH(p, list, n, x, du, v, f.incr, f.start, true, w);
        if (q == 0 || q == on[ldo + v - 1]) continue;
        // Two bodies touching: only the node of the lower-numbered body is fixed.
        if (mkdef == 1 && nakset > 1 && std::abs(w) <= 2.0 * eps3 && GESETK(v, 1) > GESETK(face(p, q, 2), 1)) continue;
        on[v - 1] = q;
        ev[size_t(i)] = {0, q, std::abs(w)};
        changed = true;
      }
    }
  }
  if (free == naokn) MODINZ = true;
  if (changed) INZMOD = true;
  // The largest intersection: on a tie the first surface node.
  int32_t deepest = 0;
  double largest = 0.0;
  if (record)
    for (int32_t i = 0; i < naokn; ++i) {
      const NodeEvent& e = ev[size_t(i)];
      if (e.fixed && (deepest == 0 || e.dist > largest)) deepest = s.surface[size_t(i)], largest = e.dist;
    }
  if (imelde >= 2) {
    const std::vector<int64_t> n = bodyCounts(p, ev, imelde);
    if (imelde >= 3) {
      listing("");
      for (int32_t i = 0; i < naokn; ++i)
        if (ev[size_t(i)].fixed) eventLines(p, s.surface[size_t(i)], ev[size_t(i)].fixed, true, ev[size_t(i)].dist);
    }
    bodyLines(n, false);
    if (deepest != 0) {
      const detail::EventNames d = detail::nodeName(deepest);
      listing("");
      listing(atColumn58(" MAXIMALE VERSCHNEIDUNG IN " + d.body) + detail::pe(largest));
      listing(countLine(" WURDE ERMITTELT AM KNOTEN", d.user));
    } else {
      listing(" ES LIEGT KEINE VERSCHNEIDUNG MIT EINEM DEFORMIERBAREN  KOERPER VOR.");
    }
  }
  if (mode != 1 && deepest != 0 && largest > std::abs(VERKRI.get())) {
    KRITEK = false;
    if (imelde >= 1) {
      listing("");
      listing(" ITERATION WIRD WIEDERHOLT, DA MAXIMALE VERSCHNEIDUNG");
      listing(atColumn58(" GROESSER IST ALS DER ZULAESSIGE WERT VON") + detail::pe(std::abs(VERKRI.get())));
    }
  }
}

}  // namespace kovran::contact
