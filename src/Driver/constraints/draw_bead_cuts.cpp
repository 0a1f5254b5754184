// Bead frame, surface faces and the cuts of the bead segments with the blank surface.
#include "Driver/constraints/draw_bead_cuts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <limits>

#include "Dafeld/data_fields.h"
#include "Model/element_traits.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};

bool fourCorners(int32_t type) {
  const ElementKind k = kindOf(type);
  return k == ElementKind::FourNodeShell || k == ElementKind::AxisymmetricQuad ||
         k == ElementKind::NonlinearBrick || k == ElementKind::LinearBrick;
}
bool sixNodeTriangle(int32_t type) { return elementTraits(type).shape == ElementShape::Wedge6; }
bool threeNodeTriangle(int32_t type) { return elementTraits(type).shape == ElementShape::Tri3; }

double area2(const double a[3], const double b[3], const double c[3]) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

struct Crossing {
  double p[3];
  double sigma;
};

}  // namespace

namespace beads {

FaceCorners faceCorners(int32_t type, int32_t side) {
  if (fourCorners(type)) return {side == 0 ? 1 : 5, 4};
  return {side == 0 ? 1 : 4, 3};
}

}  // namespace beads

std::vector<int32_t> BEADKO() {
  const int32_t nakkn = NAKKN.get();
  std::vector<int32_t> codes(size_t(std::max(nakkn, 0)), 0);
  const FieldView<double> x = realField(rfld::NodeCoords), u = realField(rfld::DofR36);
  const FieldView<double> bead = realField(rfld::BeadR187);
  const FieldView<int32_t> en = intField(ifld::ElemNodes), start = intField(ifld::NodeDofStart);
  for (int32_t k = 1; k <= std::min<int32_t>(NAKSET.get(), int32_t(TOPOLO.rows())); ++k) {
    const int32_t e = TOPOLO(k, 3);
    if (e < 1 || e > en.rows() || en.cols() < 3) continue;
    const int32_t k1 = en(e, 1), k2 = en(e, 2), k3 = en(e, 3);
    double spread[3];
    for (int a = 1; a <= 3; ++a)
      spread[a - 1] = std::fabs(x(k2, a) - x(k1, a)) + std::fabs(x(k3, a) - x(k1, a));
    int32_t code = 123;
    if (spread[1] >= spread[0] && spread[2] >= spread[0])
      code = 231;
    else if (spread[0] >= spread[1] && spread[2] >= spread[1])
      code = 312;
    const int axis[3] = {code / 100, code / 10 % 10, code % 10};
    for (int32_t n = TOPOLO(k, 1); n < TOPOLO(k, 1) + TOPOLO(k, 2) && n <= nakkn; ++n) {
      if (n < 1) continue;
      codes[size_t(n - 1)] = code;
      for (int j = 0; j < 3; ++j) bead(n, j + 1) = x(n, axis[j]) + u(start(n) + axis[j]);
    }
  }
  return codes;
}

void OBEREL() {
  const int32_t nakel = NAKEL.get(), nakkn = NAKKN.get();
  const FieldView<int32_t> en = intField(ifld::ElemNodes), types = intField(ifld::ElemTypeCode);
  const FieldView<int32_t> surface = intField(ifld::FieldI64);
  std::vector<char> marked(size_t(std::max(nakkn, 0)) + 1, 0);
  for (int32_t i = 1; i <= std::min<int64_t>(NAOKN.get(), surface.size()); ++i)
    if (surface(i) >= 1 && surface(i) <= nakkn) marked[size_t(surface(i))] = 1;
  struct Entry {
    int32_t element, side;
  };
  std::vector<Entry> faces;
  faces.reserve(size_t(4) * size_t(std::max(nakel, 0)));
  auto onSurface = [&](int32_t e, int first, int count) {
    for (int c = first; c < first + count; ++c) {
      if (c > en.cols()) return false;
      const int32_t n = en(e, c);
      if (n < 1 || n > nakkn || !marked[size_t(n)]) return false;
    }
    return true;
  };
  for (int32_t e = 1; e <= std::min(nakel, types.rows()); ++e) {
    const int32_t type = types(e);
    int sides = 0, copies = 1;
    if (fourCorners(type))
      sides = 2, copies = 2;
    else if (sixNodeTriangle(type))
      sides = 2;
    else if (threeNodeTriangle(type))
      sides = 1;
    else
      FEHMLD(125, "OBEREL", fmt::I(type, 2));
    for (int32_t side = 0; side < sides; ++side) {
      const beads::FaceCorners c = beads::faceCorners(type, side);
      if (!onSurface(e, c.first, c.count)) continue;
      for (int k = 0; k < copies; ++k) faces.push_back({e, side});
    }
  }
  NAOBEL = int32_t(faces.size());
  IDAFL(1, ifld::SurfElemI179, std::max<int32_t>(NAOBEL.get(), 1), 2);
  if (TRCBCK("OBEREL")) return;
  const FieldView<int32_t> list = intField(ifld::SurfElemI179);
  for (size_t i = 0; i < faces.size(); ++i) {
    list(int64_t(i) + 1, 1) = faces[i].element;
    list(int64_t(i) + 1, 2) = faces[i].side;
  }
}

bool DREIPU(const double p1[3], const double p2[3], const double p3[3], double q[3]) {
  const double eps3 = EPS3.get();
  const double d = (p2[0] - p1[0]) * (p3[1] - p1[1]) - (p3[0] - p1[0]) * (p2[1] - p1[1]);
  if (std::fabs(d) <= eps3 * eps3) return false;
  const double a = ((p3[1] - p1[1]) * (q[0] - p1[0]) - (p3[0] - p1[0]) * (q[1] - p1[1])) / d;
  if (a < 0.0 || a > 1.0) return false;
  const double b = ((q[1] - p1[1]) * (p2[0] - p1[0]) - (q[0] - p1[0]) * (p2[1] - p1[1])) / d;
  if (b < 0.0 || b > 1.0 - a) return false;
  const double whole = std::fabs(area2(p1, p2, p3));
  q[2] = (std::fabs(area2(p1, p2, q)) * p3[2] + std::fabs(area2(p3, p1, q)) * p2[2] +
          std::fabs(area2(p2, p3, q)) * p1[2]) /
         whole;
  return true;
}

namespace beads {

bool faceCut(const double a[2], const double b[2], const double tangent[2], const double (*c)[3], int count,
             double p1[3], double p2[3]) {
  const double eps3 = EPS3.get(), eps2 = eps3 * eps3;
  const double su = b[0] - a[0], sv = b[1] - a[1];
  // Crossings of the face boundary, each once.
  Crossing found[4];
  int nx = 0;
  for (int l = 0; l < count; ++l) {
    const double* p = c[l];
    const double* q = c[l + 1 < count ? l + 1 : 0];
    const double du = q[0] - p[0], dv = q[1] - p[1], dw = q[2] - p[2];
    const double det = du * sv - dv * su;
    if (std::fabs(det) < eps2) continue;
    const double tau = ((a[0] - p[0]) * sv - (a[1] - p[1]) * su) / det;
    const double sigma = ((a[0] - p[0]) * dv - (a[1] - p[1]) * du) / det;
    if (tau < 0.0 || tau > 1.0 || sigma < 0.0 || sigma > 1.0) continue;
    Crossing x{{p[0] + tau * du, p[1] + tau * dv, p[2] + tau * dw}, sigma};
    bool again = false;
    for (int i = 0; i < nx; ++i)
      again = again || (std::fabs(found[i].p[0] - x.p[0]) < eps3 && std::fabs(found[i].p[1] - x.p[1]) < eps3);
    if (!again && nx < 4) found[nx++] = x;
  }
  if (nx > 2) {
    int first = 0, last = 0;
    for (int i = 1; i < nx; ++i) {
      if (found[i].sigma < found[first].sigma) first = i;
      if (found[i].sigma > found[last].sigma) last = i;
    }
    found[0] = found[first < last ? first : last];
    found[1] = found[first < last ? last : first];
    nx = 2;
  }

  bool cut = false;
  auto inside = [&](const double end[2], double out[3]) {
    // The w of the triangle tested last that holds the point.
    bool in = false;
    double q[3] = {end[0], end[1], 0.0};
    if (DREIPU(c[0], c[1], c[2], q)) in = true, std::copy(q, q + 3, out);
    q[2] = 0.0;
    if (count == 4 && DREIPU(c[0], c[2], c[3], q)) in = true, std::copy(q, q + 3, out);
    return in;
  };
  if (nx == 2) {
    std::copy(found[0].p, found[0].p + 3, p1);
    std::copy(found[1].p, found[1].p + 3, p2);
    cut = true;
  } else if (nx == 1) {
    std::copy(found[0].p, found[0].p + 3, p1);
    for (int half = 0; half < (count == 4 ? 2 : 1) && !cut; ++half) {
      const double* q1 = c[0];
      const double* q2 = half == 0 ? c[1] : c[2];
      const double* q3 = half == 0 ? c[2] : c[3];
      for (const double* end : {a, b}) {
        double q[3] = {end[0], end[1], 0.0};
        if (DREIPU(q1, q2, q3, q)) {
          std::copy(q, q + 3, p2);
          cut = true;
          break;
        }
      }
    }
  } else {
    cut = inside(a, p1) && inside(b, p2);
  }
  if (!cut) return false;
  const double du = p2[0] - p1[0], dv = p2[1] - p1[1];
  if (du * du + dv * dv <= eps2) return false;
  if (du * tangent[0] + dv * tangent[1] < 0.0) std::swap_ranges(p1, p1 + 3, p2);
  return true;
}

}  // namespace beads

namespace {

// Scratch of the repeated-cut test, kept across the runs of one search.
struct RunScratch {
  std::vector<int32_t> order, place, sides;
  std::vector<double> key;
  std::vector<char> dropped;
};

// The repeated cuts of the run CUTS[R0 .. R1) of one segment removed (the rest moved
// together from R0), for j in list order each later cut that repeats j (same side flag,
// same ends or same midpoint within EPS3); returns the new end, NPARA counted up.
// A repeat has end sums within 2 EPS3 of j's along either axis: with the run sorted by
// the sum along its wider axis j meets only that window (a run whose sums already run
// one way needs no sort; non-finite sums compare every pair).
template <class Side>
size_t removeRepeats(std::vector<BeadCut>& cuts, size_t r0, size_t r1, const Side& side, RunScratch& w,
                     int32_t& npara) {
  const double eps3 = EPS3.get(), eps2 = eps3 * eps3;
  const int32_t n = int32_t(r1 - r0);
  if (n < 2) return r1;
  const BeadCut* c = cuts.data() + r0;
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int32_t i = 0; i < n; ++i)
    for (int j = 0; j < 2; ++j) {
      const double sum = c[i].p1[j] + c[i].p2[j];
      lo[j] = std::min(lo[j], sum), hi[j] = std::max(hi[j], sum);
    }
  const int axis = hi[1] - lo[1] > hi[0] - lo[0] ? 1 : 0;
  w.key.resize(size_t(n)), w.order.resize(size_t(n)), w.place.resize(size_t(n)), w.sides.resize(size_t(n));
  w.dropped.assign(size_t(n), 0);
  bool finite = true, up = true, down = true;
  for (int32_t i = 0; i < n; ++i) {
    const double k = c[i].p1[axis] + c[i].p2[axis];
    w.key[size_t(i)] = k;
    w.sides[size_t(i)] = side(c[i].face);
    finite = finite && std::isfinite(k);
    if (i > 0) up = up && w.key[size_t(i - 1)] <= k, down = down && w.key[size_t(i - 1)] >= k;
  }
  const bool sorted = finite && (up || down);
  if (finite && !sorted) {
    for (int32_t i = 0; i < n; ++i) w.order[size_t(i)] = i;
    std::stable_sort(w.order.begin(), w.order.end(),
                     [&](int32_t x, int32_t y) { return w.key[size_t(x)] < w.key[size_t(y)]; });
    for (int32_t i = 0; i < n; ++i) w.place[size_t(w.order[size_t(i)])] = i;
  }
  // Beyond 2 EPS3 by a margin for the rounding of the sums.
  const double window = 2.0 * eps3 * (1.0 + 1e-12) +
                        4.0 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(lo[axis]), std::fabs(hi[axis]));
  auto close2 = [&](const double* x, const double* y) {
    return (x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) < eps2;
  };
  for (int32_t j = 0; j < n; ++j) {
    if (w.dropped[size_t(j)]) continue;
    const BeadCut& x = c[j];
    auto visit = [&](int32_t m) {
      if (m <= j || w.dropped[size_t(m)] || w.sides[size_t(m)] != w.sides[size_t(j)]) return;
      const BeadCut& y = c[m];
      const bool ends = close2(x.p1, y.p1) && close2(x.p2, y.p2);
      const bool middle = std::fabs((x.p1[0] + x.p2[0]) - (y.p1[0] + y.p2[0])) < eps3 &&
                          std::fabs((x.p1[1] + x.p2[1]) - (y.p1[1] + y.p2[1])) < eps3;
      if (ends || middle) w.dropped[size_t(m)] = 1, ++npara;
    };
    if (!finite) {
      for (int32_t m = j + 1; m < n; ++m) visit(m);
      continue;
    }
    const double kj = w.key[size_t(j)];
    if (sorted) {
      // The later cuts lie on one side of j.
      for (int32_t m = j + 1; m < n && std::fabs(w.key[size_t(m)] - kj) <= window; ++m) visit(m);
      continue;
    }
    for (int32_t i = w.place[size_t(j)] + 1; i < n && w.key[size_t(w.order[size_t(i)])] - kj <= window; ++i)
      visit(w.order[size_t(i)]);
    for (int32_t i = w.place[size_t(j)] - 1; i >= 0 && kj - w.key[size_t(w.order[size_t(i)])] <= window; --i)
      visit(w.order[size_t(i)]);
  }
  size_t kept = r0;
  for (int32_t i = 0; i < n; ++i)
    if (!w.dropped[size_t(i)]) cuts[kept++] = cuts[r0 + size_t(i)];
  return kept;
}

// The valid surface faces (corners within BeadR187, finite in u and v) by their box
// centre in the cells of a hierarchy of square grids over the faces' common box: a face
// sits in the finest level whose cell width is at least its half extent, so every face
// whose box meets a region lies in the cells of that region grown by the level's width.
// The finest width is the largest half extent or twice the mean, whichever is smaller,
// doubled until the finest level has at most about four cells per face.
struct FaceGrid {
  struct Face {
    double lo[2], hi[2];
    int32_t nodes[4];
    int32_t count;
  };
  struct Level {
    double width = 0.0, inverse = 0.0;
    int64_t nu = 0, nv = 0, first = 0;
    bool used = false;
  };
  std::unique_ptr<Face[]> faces;  // by face entry, 1-based; count 0: not searched
  std::vector<Level> levels;
  std::vector<int32_t> cellStart, items;  // items of cell c: items[cellStart[c] .. cellStart[c + 1] - 1]
  double glo[2] = {1e300, 1e300}, ghi[2] = {-1e300, -1e300};
  bool any = false;

  // Cell column (J 0) or row (J 1) of X, clamped to the level; NaN gives 0.
  int64_t cellOf(const Level& l, int j, double x) const {
    const double t = (x - glo[j]) * l.inverse;
    if (!(t >= 0.0)) return 0;
    const int64_t top = (j == 0 ? l.nu : l.nv) - 1;
    return t >= double(top) ? top : int64_t(t);
  }
};

void buildFaceGrid(FaceGrid& g, int32_t nfaces) {
  const auto pos = realField(rfld::BeadR187).pinned();
  const auto list = intField(ifld::SurfElemI179).pinned();
  const auto en = intField(ifld::ElemNodes).pinned(), types = intField(ifld::ElemTypeCode).pinned();
  g.faces.reset(new FaceGrid::Face[size_t(std::max(nfaces, 0)) + 1]);
  double sumHalf = 0.0, maxHalf = 0.0;
  int64_t valid = 0;
  for (int32_t k = 1; k <= nfaces; ++k) {
    FaceGrid::Face& f = g.faces[size_t(k)];
    f.count = 0;
    const int32_t e = list(k, 1);
    if (e < 1 || e > en.rows() || e > types.rows()) continue;
    const beads::FaceCorners fc = beads::faceCorners(types(e), list(k, 2));
    if (fc.first + fc.count - 1 > en.cols()) continue;
    f.lo[0] = f.lo[1] = 1e300, f.hi[0] = f.hi[1] = -1e300;
    bool ok = true;
    for (int i = 0; i < fc.count && ok; ++i) {
      const int32_t n = en(e, fc.first + i);
      ok = n >= 1 && n <= pos.rows() && std::isfinite(pos(n, 1)) && std::isfinite(pos(n, 2));
      if (!ok) break;
      f.nodes[i] = n;
      for (int j = 0; j < 2; ++j) f.lo[j] = std::min(f.lo[j], pos(n, j + 1)), f.hi[j] = std::max(f.hi[j], pos(n, j + 1));
    }
    if (!ok) continue;
    f.count = fc.count;
    const double half = 0.5 * std::max(f.hi[0] - f.lo[0], f.hi[1] - f.lo[1]);
    sumHalf += half, maxHalf = std::max(maxHalf, half);
    ++valid;
    for (int j = 0; j < 2; ++j) g.glo[j] = std::min(g.glo[j], f.lo[j]), g.ghi[j] = std::max(g.ghi[j], f.hi[j]);
  }
  g.any = valid > 0;
  if (!g.any) return;
  const double span[2] = {g.ghi[0] - g.glo[0], g.ghi[1] - g.glo[1]};
  if (!std::isfinite(4.0 * std::max({span[0], span[1], maxHalf}))) {
    // Coordinates near the end of the range: one cell holds every face.
    g.levels.push_back(FaceGrid::Level{1.0, 1.0, 1, 1, 0, true});
    g.cellStart = {0, 0};
    for (int32_t k = 1; k <= nfaces; ++k)
      if (g.faces[size_t(k)].count > 0) g.items.push_back(k);
    g.cellStart[1] = int32_t(g.items.size());
    return;
  }
  const double extent = std::max({span[0], span[1], std::fabs(g.glo[0]), std::fabs(g.glo[1]), std::fabs(g.ghi[0]),
                                  std::fabs(g.ghi[1])});
  double w = std::min(maxHalf, 2.0 * sumHalf / double(valid));
  w = std::max({w, 1e-9 * std::max(span[0], span[1]), 64.0 * std::numeric_limits<double>::epsilon() * extent,
                std::numeric_limits<double>::min()});
  const double cap = 4.0 * double(valid) + 64.0;
  while ((std::floor(span[0] / w) + 1.0) * (std::floor(span[1] / w) + 1.0) > cap) w *= 2.0;
  int64_t cells = 0;
  for (;;) {
    FaceGrid::Level l;
    l.width = w, l.inverse = 1.0 / w;
    l.nu = int64_t(std::floor(span[0] * l.inverse)) + 1, l.nv = int64_t(std::floor(span[1] * l.inverse)) + 1;
    l.first = cells;
    cells += l.nu * l.nv;
    g.levels.push_back(l);
    if (w >= maxHalf) break;
    w *= 2.0;
  }
  // Cell of every face, counted, then the faces in face order per cell.
  std::vector<int64_t> cellOfFace(size_t(nfaces) + 1, -1);
  g.cellStart.assign(size_t(cells) + 1, 0);
  for (int32_t k = 1; k <= nfaces; ++k) {
    const FaceGrid::Face& f = g.faces[size_t(k)];
    if (f.count == 0) continue;
    const double half = 0.5 * std::max(f.hi[0] - f.lo[0], f.hi[1] - f.lo[1]);
    size_t li = 0;
    while (li + 1 < g.levels.size() && g.levels[li].width < half) ++li;
    FaceGrid::Level& l = g.levels[li];
    l.used = true;
    const int64_t c =
        l.first + g.cellOf(l, 1, 0.5 * (f.lo[1] + f.hi[1])) * l.nu + g.cellOf(l, 0, 0.5 * (f.lo[0] + f.hi[0]));
    cellOfFace[size_t(k)] = c;
    ++g.cellStart[size_t(c) + 1];
  }
  for (size_t c = 1; c < g.cellStart.size(); ++c) g.cellStart[c] += g.cellStart[c - 1];
  g.items.resize(size_t(g.cellStart.back()));
  std::vector<int32_t> fill(g.cellStart.begin(), g.cellStart.end() - 1);
  for (int32_t k = 1; k <= nfaces; ++k)
    if (cellOfFace[size_t(k)] >= 0) g.items[size_t(fill[size_t(cellOfFace[size_t(k)])]++)] = k;
}

// Calls TAKE(k) once for every face k of the grid whose box may meet the band of
// half-width PAD around the segment A B (a superset; finite A, B), row by row of cells.
template <class Take>
void facesNear(const FaceGrid& g, const double a[2], const double b[2], double pad, Take&& take) {
  const double su = b[0] - a[0], sv = b[1] - a[1];
  const double slope = std::fabs(sv) > 0.0 ? su / sv : 0.0;
  for (const FaceGrid::Level& l : g.levels) {
    if (!l.used) continue;
    if (l.nu == 1 && l.nv == 1) {
      for (int32_t q = g.cellStart[size_t(l.first)]; q < g.cellStart[size_t(l.first) + 1]; ++q) take(g.items[size_t(q)]);
      continue;
    }
    // A face's centre lies within its level's width of its box; a margin covers the
    // rounding of the band ends and of crossings on edges nearly along the segment.
    const double grow = pad + l.width * (1.0 + 1e-9) + 1e-6 * (std::fabs(su) + std::fabs(sv));
    const double vlo = std::min(a[1], b[1]) - grow, vhi = std::max(a[1], b[1]) + grow;
    const double ulo = std::min(a[0], b[0]), uhi = std::max(a[0], b[0]);
    if (vhi < g.glo[1] - l.width || vlo > g.ghi[1] + l.width) continue;
    const int64_t j0 = g.cellOf(l, 1, vlo), j1 = g.cellOf(l, 1, vhi);
    for (int64_t j = j0; j <= j1; ++j) {
      // The part of the segment within GROW of the row's centres, in u.
      double u0 = ulo, u1 = uhi;
      if (std::fabs(sv) > 0.0) {
        const double r0 = g.glo[1] + double(j) * l.width - grow, r1 = g.glo[1] + double(j + 1) * l.width + grow;
        const double x0 = a[0] + (std::max(r0, std::min(a[1], b[1])) - a[1]) * slope;
        const double x1 = a[0] + (std::min(r1, std::max(a[1], b[1])) - a[1]) * slope;
        u0 = std::max(ulo, std::min(x0, x1)), u1 = std::min(uhi, std::max(x0, x1));
      }
      const int64_t i0 = g.cellOf(l, 0, u0 - grow), i1 = g.cellOf(l, 0, u1 + grow);
      const int64_t row = l.first + j * l.nu;
      const int32_t* it = g.items.data();
      for (int32_t q = g.cellStart[size_t(row + i0)], end = g.cellStart[size_t(row + i1 + 1)]; q < end; ++q) take(it[q]);
    }
  }
}

}  // namespace

bool BEADSN(std::vector<BeadCut>& cuts, size_t capacity, CutResume& resume, int32_t& npara) {
  const double eps3 = EPS3.get(), eps2 = eps3 * eps3;
  // The search defines no field: views pinned once.
  const auto pts = realField(rfld::BeadR177).pinned(), pos = realField(rfld::BeadR187).pinned();
  const auto tangent = realField(rfld::LineR178).pinned();
  const auto segs = intField(ifld::BeadI177).pinned(), faces = intField(ifld::SurfElemI179).pinned();
  const int32_t nseg = int32_t(std::min<int64_t>(segs.rows(), pts.rows() / 2));
  const int32_t nfaces = int32_t(std::min<int64_t>(NAOBEL.get(), faces.rows()));
  auto side = [&](int32_t k) { return k >= 1 && k <= faces.rows() ? faces(k, 2) : -1; };

  FaceGrid grid;
  buildFaceGrid(grid, nfaces);
  RunScratch scratch;
  // A search from the start into an empty list that holds every face for every segment
  // ends in this call: each segment's repeated cuts go at once, while they are at hand.
  const bool atOnce = cuts.empty() && resume.segment <= 1 && resume.face <= 1 &&
                      double(capacity) >= double(std::max(nseg, 0)) * double(std::max(nfaces, 0));
  int32_t removed = 0;
  for (int32_t s = resume.segment; s <= nseg; ++s) {
    const double a[2] = {pts(2 * s - 1, 1), pts(2 * s - 1, 2)}, b[2] = {pts(2 * s, 1), pts(2 * s, 2)};
    const double su = b[0] - a[0], sv = b[1] - a[1];
    const int32_t from = resume.face;
    resume.face = 1;
    if (!(su * su + sv * sv > eps2) || !grid.any || !std::isfinite(su * su + sv * sv)) continue;
    const double lo[2] = {std::min(a[0], b[0]) - eps3, std::min(a[1], b[1]) - eps3};
    const double hi[2] = {std::max(a[0], b[0]) + eps3, std::max(a[1], b[1]) + eps3};
    const int32_t line = segs(s, 1);
    const double t[2] = {line >= 1 && line <= tangent.rows() ? tangent(line, 1) : 0.0,
                         line >= 1 && line <= tangent.rows() ? tangent(line, 2) : 0.0};
    const size_t start = cuts.size();
    facesNear(grid, a, b, eps3, [&](int32_t k) {
      const FaceGrid::Face& f = grid.faces[size_t(k)];
      if (!(f.lo[0] < hi[0] && f.hi[0] > lo[0] && f.lo[1] < hi[1] && f.hi[1] > lo[1]) || k < from) return;
      double c[4][3];
      for (int i = 0; i < f.count; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = pos(f.nodes[i], j + 1);
      BeadCut x;
      if (!beads::faceCut(a, b, t, c, f.count, x.p1, x.p2)) return;
      x.face = k;
      x.segment = s;
      cuts.push_back(x);
    });
    // In face order: the cuts of a visit of every face.
    auto byFace = [](const BeadCut& x, const BeadCut& y) { return x.face < y.face; };
    if (!std::is_sorted(cuts.begin() + ptrdiff_t(start), cuts.end(), byFace))
      std::sort(cuts.begin() + ptrdiff_t(start), cuts.end(), byFace);
    if (cuts.size() > capacity) {
      resume = {s, cuts[std::max(capacity, start)].face};
      cuts.resize(std::max(capacity, start));
      return false;
    }
    if (atOnce) cuts.resize(removeRepeats(cuts, start, cuts.size(), side, scratch, removed));
  }
  resume = {nseg + 1, 1};
  npara = removed;

  if (atOnce) return true;

  // Repeated cuts: the cuts of one segment stand together.
  size_t end = 0;
  for (size_t r0 = 0; r0 < cuts.size();) {
    size_t r1 = r0 + 1;
    while (r1 < cuts.size() && cuts[r1].segment == cuts[r0].segment) ++r1;
    const size_t kept = removeRepeats(cuts, r0, r1, side, scratch, npara);
    for (size_t i = r0; i < kept; ++i) cuts[end++] = cuts[i];
    r0 = r1;
  }
  cuts.resize(end);
  return true;
}

}  // namespace kovran
