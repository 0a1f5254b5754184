// Draw-bead line geometry, the periodic table interpolation and the bead-line file.
#include "Input/load_steps/bead_lines.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/step_description.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::IntArray TOPFUN{arrays::arrayAt("SETINFO:TOPFUN")};
constexpr arrays::RealArray SIKDIR{arrays::arrayAt("PROJLINE:SIKDIR")};
constexpr arrays::RealArray PRJDAT{arrays::arrayAt("PROJLINE:PRJDAT")};
constexpr int32_t kBeadSets = 100;

int32_t lineSets() { return std::min<int32_t>(NASISE.get(), int32_t(TOPSIK.rows())); }

load_steps::ProjectionAxes axesOf(int32_t set) {
  double d[3] = {0.0, 0.0, 1.0};
  if (set <= kBeadSets)
    for (int c = 0; c < 3; ++c) d[c] = SIKDIR.get(set, c + 1);
  return load_steps::projectionAxes(d);
}

struct Point {
  double v[3];
};

Point stored(const FieldView<double>& xyz, int32_t node, const load_steps::ProjectionAxes& ax) {
  return Point{{xyz(node, ax.b), xyz(node, ax.c), xyz(node, ax.a)}};
}

double planeDistance(const Point& p, const Point& q) { return std::hypot(q.v[0] - p.v[0], q.v[1] - p.v[1]); }

// The polygon P's points as three columns of FieldR172.
struct Polygon {
  std::span<const double> x, y1, y2;
};
Polygon polygon(int32_t p) {
  const FieldView<double> t = realField(rfld::FieldR172);
  const int32_t first = TOPFUN(p, 1), n = TOPFUN(p, 2);
  if (p < 1 || p > int32_t(TOPFUN.rows()) || first < 1 || n < 1 || first + n - 1 > t.rows()) return {};
  auto col = [&](int j) { return std::span<const double>(t.column(j).subspan(size_t(first - 1), size_t(n))); };
  return Polygon{col(1), col(2), col(3)};
}

double scale(const Polygon& p, double u) {
  if (p.x.empty()) return 1.0;
  double out[2];
  TABIN2(u, p.x, p.y1, p.y2, out);
  return out[0];
}

}  // namespace

namespace load_steps {

ProjectionAxes projectionAxes(const double d[3]) {
  const double x = std::fabs(d[0]), y = std::fabs(d[1]), z = std::fabs(d[2]);
  if (x >= y && x >= z) return {1, 2, 3};
  if (y >= z) return {2, 3, 1};
  return {3, 1, 2};
}

}  // namespace load_steps

void TABIN2(double x, std::span<const double> xt, std::span<const double> y1, std::span<const double> y2,
            double out[2]) {
  const size_t n = std::min({xt.size(), y1.size(), y2.size()});
  if (n == 0) {
    out[0] = out[1] = 0.0;
    return;
  }
  auto between = [&](double xa, size_t a, double xb, size_t b) {
    const double w = xb - xa > 0.0 ? (x - xa) / (xb - xa) : 0.0;
    out[0] = y1[a] + (y1[b] - y1[a]) * w;
    out[1] = y2[a] + (y2[b] - y2[a]) * w;
  };
  size_t k = 0;
  while (k < n && x > xt[k]) ++k;
  if (k < n && x == xt[k]) {
    out[0] = y1[k];
    out[1] = y2[k];
  } else if (k < n && k > 0) {
    between(xt[k - 1], k - 1, xt[k], k);
  } else if (k == 0) {
    between(xt[n - 1] - 1.0, n - 1, xt[0], 0);
  } else if (xt[0] + 1.0 - xt[n - 1] > 1e-10) {
    between(xt[n - 1], n - 1, xt[0] + 1.0, 0);
  } else {
    out[0] = y1[n - 1];
    out[1] = y2[n - 1];
  }
}

BeadCounts SIKANZ() {
  const FieldView<int32_t> kinds = intField(ifld::FieldI170);
  BeadCounts c;
  for (int32_t s = 1; s <= lineSets(); ++s) {
    const int32_t e = TOPSIK(s, 3), n = TOPSIK(s, 4);
    if (n < 1 || e < 1 || e > kinds.size() || kinds(e) == 0) continue;
    c.points += n;
    if (kinds(e) > 0 && kinds(e) <= int32_t(TOPFUN.rows())) c.points += std::max(TOPFUN(kinds(e), 2), 0);
  }
  c.points *= 2;
  c.segments = c.points / 2;
  return c;
}

BeadCounts SIKGEO() {
  const FieldView<int32_t> kinds = intField(ifld::FieldI170), ends = intField(ifld::LineSegNodes);
  const FieldView<double> xyz = realField(rfld::LinePointCoords), arc = realField(rfld::LineR170);
  const FieldView<double> length = realField(rfld::LineR176), tangent = realField(rfld::LineR178);
  const FieldView<double> force = realField(rfld::LineR175);
  const double eps3 = EPS3.get();
  const int32_t elements = std::min<int32_t>({NASIL.get(), ends.rows(), kinds.rows(), length.rows()});
  auto nodeA = [&](int32_t e) { return ends(e, 1); };
  auto nodeB = [&](int32_t e) { return ends(e, 2); };
  auto range = [&](int32_t s, int32_t& first, int32_t& last) {
    first = std::max(TOPSIK(s, 3), 1);
    last = std::min(TOPSIK(s, 3) + TOPSIK(s, 4) - 1, elements);
  };

  for (int32_t e = 1; e <= elements; ++e) {
    double d2 = 0.0;
    for (int c = 1; c <= 3; ++c) d2 += (xyz(nodeB(e), c) - xyz(nodeA(e), c)) * (xyz(nodeB(e), c) - xyz(nodeA(e), c));
    length(e) = std::sqrt(d2);
  }
  for (int32_t s = 1; s <= lineSets(); ++s) {
    int32_t first = 0, last = 0;
    range(s, first, last);
    double total = 0.0;
    for (int32_t e = first; e <= last; ++e) total += length(e);
    if (total < eps3) {
      for (int32_t e = first; e <= last; ++e) kinds(e) = 0;
      continue;
    }
    double run = 0.0;
    for (int32_t e = first; e <= last; ++e) {
      run += length(e);
      arc(nodeB(e)) = run / total;
    }
  }

  const BeadCounts bound = SIKANZ();
  std::vector<Point> points;
  std::vector<int32_t> segElement, segSet;
  points.reserve(size_t(bound.points));
  segElement.reserve(size_t(bound.segments));
  segSet.reserve(size_t(bound.segments));
  for (int32_t s = 1; s <= lineSets(); ++s) {
    const load_steps::ProjectionAxes ax = axesOf(s);
    int32_t first = 0, last = 0;
    range(s, first, last);
    for (int32_t e = first; e <= last; ++e) {
      const int32_t kind = kinds(e);
      if (kind == 0) continue;
      const int32_t a = nodeA(e), b = nodeB(e);
      // The first element of every set starts at 0 (a closed line's first node holds 1).
      const double sa = e == first ? 0.0 : arc(a), sb = arc(b);
      const Point pa = stored(xyz, a, ax), pb = stored(xyz, b, ax);
      points.push_back(pa);
      if (kind > 0 && sa < sb) {
        const Polygon p = polygon(kind);
        if (p.x.size() > 1)
          for (double t : p.x) {
            const double f = (t - sa) / (sb - sa);
            if (!(f > 0.0 && t < sb)) continue;
            Point q;
            for (int c = 0; c < 3; ++c) q.v[c] = pa.v[c] + f * (pb.v[c] - pa.v[c]);
            points.push_back(q);
            points.push_back(q);
            segElement.push_back(e);
            segSet.push_back(s);
          }
      }
      points.push_back(pb);
      segElement.push_back(e);
      segSet.push_back(s);
    }
  }

  for (int32_t s = 1; s <= lineSets(); ++s) {
    const load_steps::ProjectionAxes ax = axesOf(s);
    int32_t first = 0, last = 0;
    range(s, first, last);
    for (int32_t e = first; e <= last; ++e) {
      const Point pa = stored(xyz, nodeA(e), ax), pb = stored(xyz, nodeB(e), ax);
      const double db = pb.v[0] - pa.v[0], dc = pb.v[1] - pa.v[1], m = std::hypot(db, dc);
      length(e) = m;
      if (m > eps3 && e <= tangent.rows()) {
        tangent(e, 1) = db / m;
        tangent(e, 2) = dc / m;
      }
    }
  }

  int32_t setKind = 0, previous = 0;
  for (size_t i = 0; i < segElement.size(); ++i) {
    const int32_t e = segElement[i], k = segSet[i], a = nodeA(e), b = nodeB(e);
    if (k != previous) {
      previous = k;
      setKind = kinds(e);
      if (k <= kBeadSets) PRJDAT.set(k, 1, 0.0), PRJDAT.set(k, 2, 0.0);
    }
    const Point& p0 = points[2 * i];
    const Point& p1 = points[2 * i + 1];
    const load_steps::ProjectionAxes ax = axesOf(k);
    const Point pa = stored(xyz, a, ax);
    const double r = length(e);
    // An element standing along the projection axis has no plane length: its one
    // segment has none either and takes the end forces.
    const double f0 = r > eps3 ? planeDistance(pa, p0) / r : 0.0, f1 = r > eps3 ? planeDistance(pa, p1) / r : 1.0;
    const double fa = force(a, 1), fb = force(b, 1);
    double w = fa + (fb - fa) * f0, v = fa + (fb - fa) * f1;
    if (setKind > 0) {
      const double sa = arc(a), sb = arc(b);
      const double u0 = sa <= sb ? sa + (sb - sa) * f0 : sb * f0, u1 = sa <= sb ? sa + (sb - sa) * f1 : sb * f1;
      const Polygon p = polygon(setKind);
      w *= scale(p, u0);
      v *= scale(p, u1);
    } else if (setKind == -2) {
      w = v = -1.0;
    }
    if (w < 0.0 || v < 0.0) LKLEMM = true;
    const double d = planeDistance(p0, p1);
    if (k <= kBeadSets) {
      PRJDAT.set(k, 1, PRJDAT.get(k, 1) + d);
      PRJDAT.set(k, 2, PRJDAT.get(k, 2) + d * (w + v) / 2.0);
    }
  }

  BeadCounts made{int32_t(points.size()), int32_t(segElement.size())};
  if (made.segments > 0) {
    RDAFL(1, rfld::BeadR177, made.points, 3);
    IDAFL(1, ifld::BeadI177, made.segments, 2);
    const FieldView<double> pts = realField(rfld::BeadR177);
    const FieldView<int32_t> segs = intField(ifld::BeadI177);
    for (int32_t i = 1; i <= made.points; ++i)
      for (int c = 1; c <= 3; ++c) pts(i, c) = points[size_t(i - 1)].v[c - 1];
    for (int32_t i = 1; i <= made.segments; ++i) {
      segs(i, 1) = segElement[size_t(i - 1)];
      segs(i, 2) = segSet[size_t(i - 1)];
    }
  }
  return made;
}

void SIKAUS(int32_t points, int32_t segments) {
  const std::string file = load_steps::resultDirectoryFile("beadlin_" + fmt::I(AKBLO.get(), 4, 4) + ".t53");
  if (!load_steps::openResultText("SIKAUS", file)) return;
  const int u = kScratchUnit;
  const FieldView<double> pts = realField(rfld::BeadR177);
  const FieldView<int32_t> segs = intField(ifld::BeadI177);
  points = std::min(points, pts.rows());
  segments = std::min({segments, segs.rows(), points / 2});
  rio::writeLine(u, "GEOMETRIE PROJEZIERTER LINIEN");
  rio::writeLine(u, "BEGINN beadlin");
  rio::writeLine(u, "KNOTENGEOMETRIE");
  rio::writeLine(u, fmt::I(points, 8));
  rio::writeLine(u, "LISTENGESTEUERT");
  for (int32_t i = 1; i <= points; ++i) {
    std::string line = fmt::I(i, 7) + ",";
    for (int c = 1; c <= 3; ++c) line += fmt::F(pts(i, c), 10, 3) + ",";
    rio::writeLine(u, line);
  }
  rio::writeLine(u, "INZIDENZTAFEL");
  rio::writeLine(u, fmt::I(segments, 8));
  rio::writeLine(u, "LISTENGESTEUERT");
  for (int32_t i = 1; i <= segments; ++i) {
    std::string line;
    for (int64_t v : {int64_t(i), int64_t(39), int64_t(2 * i - 1), int64_t(2 * i), int64_t(segs(i, 1)),
                      int64_t(segs(i, 2))})
      line += fmt::I(v, 7) + ",";
    rio::writeLine(u, line);
  }
  rio::writeLine(u, "ENDE beadlin");
  load_steps::closeResultText("SIKAUS");
}

}  // namespace kovran
