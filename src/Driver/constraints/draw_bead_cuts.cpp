// Bead frame, surface faces and the cuts of the bead segments with the blank surface.
#include "Driver/constraints/draw_bead_cuts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Dafeld/data_fields.h"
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
  return type == IQSHL1.get() || type == IQUAD2.get() || type == IHEXA1.get() || type == IHEXA2.get();
}
bool sixNodeTriangle(int32_t type) { return type == ITSHL1.get() || type == ITSHL2.get() || type == ITSHL3.get(); }
bool threeNodeTriangle(int32_t type) { return type == ITRIA1.get() || type == ITSHL4.get() || type == ITSHL5.get(); }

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

bool BEADSN(std::vector<BeadCut>& cuts, size_t capacity, CutResume& resume, int32_t& npara) {
  const double eps3 = EPS3.get(), eps2 = eps3 * eps3;
  // The search defines no field: views pinned once.
  const auto pts = realField(rfld::BeadR177).pinned(), pos = realField(rfld::BeadR187).pinned();
  const auto tangent = realField(rfld::LineR178).pinned();
  const auto segs = intField(ifld::BeadI177).pinned(), faces = intField(ifld::SurfElemI179).pinned();
  const auto en = intField(ifld::ElemNodes).pinned(), types = intField(ifld::ElemTypeCode).pinned();
  const int32_t nseg = int32_t(std::min<int64_t>(segs.rows(), pts.rows() / 2));
  const int32_t nfaces = int32_t(std::min<int64_t>(NAOBEL.get(), faces.rows()));

  // The faces' (u, v) boxes in bins: a segment visits the faces of the bins its box
  // meets, in face order, which gives the cuts of a visit of every face.
  struct Box {
    double lo[2], hi[2];
  };
  std::vector<Box> boxes(size_t(std::max(nfaces, 0)) + 1, Box{{1.0, 1.0}, {0.0, 0.0}});
  double glo[2] = {1e300, 1e300}, ghi[2] = {-1e300, -1e300};
  for (int32_t k = 1; k <= nfaces; ++k) {
    const int32_t e = faces(k, 1);
    if (e < 1 || e > en.rows() || e > types.rows()) continue;
    const beads::FaceCorners fc = beads::faceCorners(types(e), faces(k, 2));
    if (fc.first + fc.count - 1 > en.cols()) continue;
    Box bx{{1e300, 1e300}, {-1e300, -1e300}};
    bool ok = true;
    for (int i = 0; i < fc.count && ok; ++i) {
      const int32_t n = en(e, fc.first + i);
      ok = n >= 1 && n <= pos.rows() && std::isfinite(pos(n, 1)) && std::isfinite(pos(n, 2));
      for (int j = 0; ok && j < 2; ++j) bx.lo[j] = std::min(bx.lo[j], pos(n, j + 1)), bx.hi[j] = std::max(bx.hi[j], pos(n, j + 1));
    }
    if (!ok) continue;
    boxes[size_t(k)] = bx;
    for (int j = 0; j < 2; ++j) glo[j] = std::min(glo[j], bx.lo[j]), ghi[j] = std::max(ghi[j], bx.hi[j]);
  }
  const int32_t nb = std::clamp(int32_t(std::sqrt(double(std::max(nfaces, 1)))), 1, 1024);
  const double span[2] = {std::max(ghi[0] - glo[0], 1e-300), std::max(ghi[1] - glo[1], 1e-300)};
  auto bin = [&](int j, double x) {
    const double t = std::floor((x - glo[j]) / span[j] * nb);
    return int32_t(std::clamp(std::isfinite(t) ? t : 0.0, 0.0, double(nb - 1)));
  };
  std::vector<int32_t> binStart(size_t(nb) * size_t(nb) + 1, 0), items;
  auto eachBin = [&](const double lo[2], const double hi[2], auto&& f) {
    for (int32_t i = bin(0, lo[0]); i <= bin(0, hi[0]); ++i)
      for (int32_t j = bin(1, lo[1]); j <= bin(1, hi[1]); ++j) f(size_t(i) * size_t(nb) + size_t(j));
  };
  auto valid = [&](int32_t k) { return boxes[size_t(k)].lo[0] <= boxes[size_t(k)].hi[0]; };
  for (int32_t k = 1; k <= nfaces; ++k)
    if (valid(k)) eachBin(boxes[size_t(k)].lo, boxes[size_t(k)].hi, [&](size_t bi) { ++binStart[bi + 1]; });
  for (size_t bi = 1; bi < binStart.size(); ++bi) binStart[bi] += binStart[bi - 1];
  items.resize(size_t(binStart.back()));
  {
    std::vector<int32_t> fill(binStart.begin(), binStart.end() - 1);
    for (int32_t k = 1; k <= nfaces; ++k)
      if (valid(k)) eachBin(boxes[size_t(k)].lo, boxes[size_t(k)].hi, [&](size_t bi) { items[size_t(fill[bi]++)] = k; });
  }
  std::vector<int32_t> near;

  for (int32_t s = resume.segment; s <= nseg; ++s) {
    const double a[3] = {pts(2 * s - 1, 1), pts(2 * s - 1, 2), 0.0}, b[3] = {pts(2 * s, 1), pts(2 * s, 2), 0.0};
    const double su = b[0] - a[0], sv = b[1] - a[1];
    if (su * su + sv * sv <= eps2) {
      resume.face = 1;
      continue;
    }
    const double lo[2] = {std::min(a[0], b[0]) - eps3, std::min(a[1], b[1]) - eps3};
    const double hi[2] = {std::max(a[0], b[0]) + eps3, std::max(a[1], b[1]) + eps3};
    const int32_t line = segs(s, 1);
    const double t1 = line >= 1 && line <= tangent.rows() ? tangent(line, 1) : 0.0;
    const double t2 = line >= 1 && line <= tangent.rows() ? tangent(line, 2) : 0.0;
    near.clear();
    if (lo[0] <= ghi[0] && hi[0] >= glo[0] && lo[1] <= ghi[1] && hi[1] >= glo[1])
      eachBin(lo, hi, [&](size_t bi) {
        near.insert(near.end(), items.begin() + binStart[bi], items.begin() + binStart[bi + 1]);
      });
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (int32_t k : near) {
      if (k < resume.face) continue;
      const int32_t e = faces(k, 1);
      if (e < 1 || e > en.rows() || e > types.rows()) continue;
      const beads::FaceCorners fc = beads::faceCorners(types(e), faces(k, 2));
      if (fc.first + fc.count - 1 > en.cols()) continue;
      double c[4][3];
      double flo[2] = {1e300, 1e300}, fhi[2] = {-1e300, -1e300};
      bool ok = true;
      for (int i = 0; i < fc.count; ++i) {
        const int32_t n = en(e, fc.first + i);
        if (n < 1 || n > pos.rows()) {
          ok = false;
          break;
        }
        for (int j = 0; j < 3; ++j) c[i][j] = pos(n, j + 1);
        for (int j = 0; j < 2; ++j) flo[j] = std::min(flo[j], c[i][j]), fhi[j] = std::max(fhi[j], c[i][j]);
      }
      if (!ok || !(flo[0] < hi[0] && fhi[0] > lo[0] && flo[1] < hi[1] && fhi[1] > lo[1])) continue;

      // Crossings of the face boundary, each once.
      Crossing found[4];
      int nx = 0;
      for (int l = 0; l < fc.count; ++l) {
        const double* p = c[l];
        const double* q = c[(l + 1) % fc.count];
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

      double p1[3], p2[3];
      bool cut = false;
      auto inside = [&](const double end[3], double out[3]) {
        // The w of the triangle tested last that holds the point.
        bool in = false;
        double q[3] = {end[0], end[1], 0.0};
        if (DREIPU(c[0], c[1], c[2], q)) in = true, std::copy(q, q + 3, out);
        q[2] = 0.0;
        if (fc.count == 4 && DREIPU(c[0], c[2], c[3], q)) in = true, std::copy(q, q + 3, out);
        return in;
      };
      if (nx == 2) {
        std::copy(found[0].p, found[0].p + 3, p1);
        std::copy(found[1].p, found[1].p + 3, p2);
        cut = true;
      } else if (nx == 1) {
        std::copy(found[0].p, found[0].p + 3, p1);
        for (int half = 0; half < (fc.count == 4 ? 2 : 1) && !cut; ++half) {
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
      if (!cut) continue;
      const double du = p2[0] - p1[0], dv = p2[1] - p1[1];
      if (du * du + dv * dv <= eps2) continue;
      if (du * t1 + dv * t2 < 0.0) std::swap_ranges(p1, p1 + 3, p2);
      if (cuts.size() >= capacity) {
        resume = {s, k};
        return false;
      }
      BeadCut bc;
      std::copy(p1, p1 + 3, bc.p1);
      std::copy(p2, p2 + 3, bc.p2);
      bc.face = k;
      bc.segment = s;
      cuts.push_back(bc);
    }
    resume.face = 1;
  }
  resume.segment = nseg + 1;

  // Repeated cuts: the cuts of one segment stand together.
  npara = 0;
  std::vector<char> dropped(cuts.size(), 0);
  auto close2 = [&](const double* x, const double* y) {
    return (x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) < eps2;
  };
  for (size_t j = 0; j < cuts.size(); ++j) {
    if (dropped[j]) continue;
    for (size_t m = j + 1; m < cuts.size() && cuts[m].segment == cuts[j].segment; ++m) {
      if (dropped[m] || faces(cuts[j].face, 2) != faces(cuts[m].face, 2)) continue;
      const BeadCut &x = cuts[j], &y = cuts[m];
      const bool ends = close2(x.p1, y.p1) && close2(x.p2, y.p2);
      const bool middle = std::fabs((x.p1[0] + x.p2[0]) - (y.p1[0] + y.p2[0])) < eps3 &&
                          std::fabs((x.p1[1] + x.p2[1]) - (y.p1[1] + y.p2[1])) < eps3;
      if (ends || middle) dropped[m] = 1, ++npara;
    }
  }
  size_t kept = 0;
  for (size_t j = 0; j < cuts.size(); ++j)
    if (!dropped[j]) cuts[kept++] = cuts[j];
  cuts.resize(kept);
  return true;
}

}  // namespace kovran
