// Draw-bead substitute model: from the cuts to the nodal data of the bead nodes.
#include "Driver/constraints/draw_bead_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/bead_files.h"
#include "Driver/constraints/patch_search_loop.h"
#include "Input/load_steps/bead_lines.h"
#include "Model/element_traits.h"
#include "Model/mesh_points.h"
#include "Model/tools/bead_sums.h"
#include "Model/tools/grid_candidates.h"
#include "Model/tools/tool_tables.h"
#include "Solver/Zelmar_PKesto/contact_work_arrays.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/run_state.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/projline.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray PRJDAT{arrays::arrayAt("PROJLINE:PRJDAT")};
constexpr arrays::RealArray SIKDIR{arrays::arrayAt("PROJLINE:SIKDIR")};
constexpr arrays::IntArray TOPFUN{arrays::arrayAt("SETINFO:TOPFUN")};
constexpr int32_t kBeadSets = 100;


// Barycentric weights of C over the triangle (P, Q, R) in (u, v); false when degenerate.
bool weights(const double c[2], const double p[3], const double q[3], const double r[3], double w[3]) {
  const double eps3 = EPS3.get();
  const double d = (q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1]);
  if (std::fabs(d) <= eps3 * eps3) return false;
  w[1] = ((c[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (c[1] - p[1])) / d;
  w[2] = ((q[0] - p[0]) * (c[1] - p[1]) - (c[0] - p[0]) * (q[1] - p[1])) / d;
  w[0] = 1.0 - w[1] - w[2];
  return true;
}

void scaleToUnit(const FieldView<double>& f, int32_t n, double threshold2) {
  double v[3] = {f(n, 1), f(n, 2), f(n, 3)};
  const double l2 = mesh::dot3(v, v);
  if (!(l2 > threshold2)) return;
  const double l = std::sqrt(l2);
  for (int j = 1; j <= 3; ++j) f(n, j) = v[j - 1] / l;
}

// The polygon M of FieldR172 at X: the factors of the restraining and the lifting force.
void tableFactors(int32_t m, double x, double out[2]) {
  out[0] = out[1] = 1.0;
  if (m < 1 || m > int32_t(TOPFUN.rows())) return;
  const FieldView<double> t = realField(rfld::FieldR172);
  const int32_t first = TOPFUN(m, 1), n = TOPFUN(m, 2);
  if (first < 1 || n < 1 || first + n - 1 > t.rows()) return;
  auto col = [&](int j) { return std::span<const double>(t.column(j).subspan(size_t(first - 1), size_t(n))); };
  TABIN2(x, col(1), col(2), col(3), out);
}

}  // namespace

namespace beads {
void resetSetup() { runState().drawBeads.clear(); }
}  // namespace beads

void BEADIN() {
  const int32_t nakkn = std::max(NAKKN.get(), 1);
  IDAFL(1, ifld::NodeI178, nakkn, 2);
  if (TRCBCK("BEADIN")) return;
  OBEREL();
  if (TRCBCK("BEADIN")) return;
  RDAFL(0, rfld::NodeR180, nakkn, 2);
  RDAFL(1, rfld::NodeR181, nakkn, 3);
  TRCBCK("BEADIN");
}

std::vector<CutForce> BEADKR(const std::vector<BeadCut>& cuts) {
  const double eps3 = EPS3.get();
  const FieldView<double> pos = realField(rfld::BeadR187), lines = realField(rfld::LinePointCoords);
  const FieldView<double> plen = realField(rfld::LineR176), arc = realField(rfld::LineR170);
  const FieldView<double> force = realField(rfld::LineR175), normal = realField(rfld::NodeR188);
  const FieldView<int32_t> segs = intField(ifld::BeadI177), faces = intField(ifld::SurfElemI179);
  const FieldView<int32_t> en = intField(ifld::ElemNodes), types = intField(ifld::ElemTypeCode);
  const FieldView<int32_t> ends = intField(ifld::LineSegNodes), kinds = intField(ifld::FieldI170);
  const FieldView<int32_t> code = intField(ifld::NodeI178);
  std::vector<CutForce> out(cuts.size());
  int32_t previous = 0;
  load_steps::ProjectionAxes ax{3, 1, 2};
  for (size_t i = 0; i < cuts.size(); ++i) {
    const BeadCut& cut = cuts[i];
    CutForce& r = out[i];
    const int32_t e = faces(cut.face, 1), side = faces(cut.face, 2), type = types(e);
    const beads::FaceCorners fc = beads::faceCorners(type, side);
    for (int k = 0; k < fc.count; ++k) r.corners[k] = en(e, fc.first + k);
    const int32_t l = segs(cut.segment, 1), g = segs(cut.segment, 2), a = ends(l, 1), b = ends(l, 2);
    r.set = g;
    r.line = l;
    if (g != previous) {
      previous = g;
      double d[3] = {0.0, 0.0, 1.0};
      if (g >= 1 && g <= kBeadSets) {
        PRJDAT.set(g, 3, 0.0), PRJDAT.set(g, 5, 0.0);
        for (int c = 0; c < 3; ++c) d[c] = SIKDIR.get(g, c + 1);
      }
      ax = load_steps::projectionAxes(d);
    }
    const bool single = elementTraits(type).shape == ElementShape::Tri3;
    const double s = single ? 1.0 : 0.5;
    const double pa[2] = {lines(a, ax.b), lines(a, ax.c)};
    const double len = plen(l);
    auto along = [&](const double p[3]) {
      return len > eps3 ? std::hypot(p[0] - pa[0], p[1] - pa[1]) / len : 0.0;
    };
    const double t1 = along(cut.p1), t2 = along(cut.p2);
    auto restraining = [&](double t) { return s * (force(a, 1) + (force(b, 1) - force(a, 1)) * t); };
    auto lifting = [&](double t) { return force(a, 2) + (force(b, 2) - force(a, 2)) * t; };
    double q1 = restraining(t1), q2 = restraining(t2), h1 = lifting(t1), h2 = lifting(t2);
    if (kinds(l) > 0) {
      const double ra = arc(a), rb = arc(b);
      auto xi = [&](double t) { return ra > rb ? t * rb : ra + t * (rb - ra); };
      double f1[2], f2[2];
      tableFactors(kinds(l), xi(t1), f1);
      tableFactors(kinds(l), xi(t2), f2);
      q1 *= f1[0], h1 *= f1[1], q2 *= f2[0], h2 *= f2[1];
    }
    if (q1 < 0.0 || q2 < 0.0) {
      h1 = h2 = 0.0;
      for (int k = 0; k < 3; ++k)
        if (r.corners[k] >= 1) code(r.corners[k], 1) = std::max(code(r.corners[k], 1), 2000 + g);
    }
    double d[3];
    for (int j = 0; j < 3; ++j) d[j] = cut.p2[j] - cut.p1[j];
    r.length = std::sqrt(mesh::dot3(d, d));
    r.q = r.length * (q1 + q2) / 2.0;
    r.h = r.length * (h1 + h2) / 2.0;
    if (g >= 1 && g <= kBeadSets) {
      PRJDAT.set(g, 3, PRJDAT.get(g, 3) + r.q);
      PRJDAT.set(g, 5, PRJDAT.get(g, 5) + s * r.length);
    }
    const double lambda = std::fabs(q1 + q2) > eps3 ? std::clamp((q1 + 2.0 * q2) / (3.0 * (q1 + q2)), 0.0, 1.0) : 0.0;
    const double c[2] = {cut.p1[0] + lambda * d[0], cut.p1[1] + lambda * d[1]};
    double x[4][3];
    for (int k = 0; k < fc.count; ++k)
      for (int j = 0; j < 3; ++j) x[k][j] = pos(r.corners[k], j + 1);
    // The face triangle that holds the point: of a four-corner face the half 1-2-3 or 1-3-4.
    int half[3] = {0, 1, 2};
    r.valid = weights(c, x[0], x[1], x[2], r.weight);
    if (fc.count == 4) {
      double w[3];
      const bool other = weights(c, x[0], x[2], x[3], w);
      if (other && (!r.valid || std::min({r.weight[0], r.weight[1], r.weight[2]}) < std::min({w[0], w[1], w[2]}))) {
        r.valid = true;
        std::copy(w, w + 3, r.weight);
        half[1] = 2, half[2] = 3;
      }
    }
    for (int k = 0; k < 3; ++k) r.weighted[k] = r.corners[half[k]];
    double e1[3], e2[3], nf[3];
    for (int j = 0; j < 3; ++j) e1[j] = x[1][j] - x[0][j], e2[j] = x[2][j] - x[0][j];
    mesh::cross3(e1, e2, nf);
    for (int k = 0; k < fc.count; ++k)
      for (int j = 1; j <= 3; ++j) normal(r.corners[k], j) += side == 0 ? nf[j - 1] : -nf[j - 1];
    mesh::cross3(d, nf, r.dir);
    const double dl = std::sqrt(mesh::dot3(r.dir, r.dir));
    if (dl > 0.0)
      for (double& v : r.dir) v /= dl;
  }
  return out;
}

void BEADKN(const std::vector<CutForce>& forces) {
  const FieldView<double> mag = realField(rfld::NodeR180), dir = realField(rfld::NodeR181);
  const FieldView<double> normal = realField(rfld::NodeR188);
  const FieldView<int32_t> code = intField(ifld::NodeI178), kinds = intField(ifld::FieldI170);
  for (const CutForce& r : forces) {
    if (r.valid) {
      const int32_t c = r.set + (kinds(r.line) == -2 ? 2000 : 1000);
      for (int k = 0; k < 3; ++k) {
        const int32_t n = r.weighted[k];
        mag(n, 1) += r.weight[k] * r.q;
        mag(n, 2) += r.weight[k] * r.h;
        code(n, 1) = std::max(code(n, 1), c);
      }
    }
    const double scale = r.q > 0.0 ? r.q : r.length;
    for (int k = 0; k < 3; ++k) {
      const int32_t n = r.weighted[k];
      const double v[3] = {dir(n, 1), dir(n, 2), dir(n, 3)};
      const double sign = mesh::dot3(v, r.dir) >= 0.0 ? 1.0 : -1.0;
      for (int j = 1; j <= 3; ++j) dir(n, j) += sign * scale * r.dir[j - 1];
    }
  }
  const double eps3 = EPS3.get();
  for (int32_t n = 1; n <= std::min(NAKKN.get(), dir.rows()); ++n) {
    scaleToUnit(dir, n, eps3 * eps3);
    scaleToUnit(normal, n, eps3 * eps3);
  }
}

void BEADRT(const std::vector<int32_t>& codes) {
  const int32_t nakkn = std::min<int32_t>(NAKKN.get(), int32_t(codes.size()));
  const FieldView<int32_t> code = intField(ifld::NodeI178), faces = intField(ifld::NodeContactFaces);
  const FieldView<int32_t> local = intField(ifld::NodeI50), start = intField(ifld::NodeDofStart);
  const FieldView<double> dir = realField(rfld::NodeR181), normal = realField(rfld::NodeR188);
  const FieldView<double> pos = realField(rfld::BeadR187), frames = realField(rfld::NodeFrames);
  const bool clamp = LKLEMM.get(), shells = SHELLS.get() || SHELLM.get();
  const double fk = FKLEMM.get();
  for (int32_t n = 1; n <= nakkn; ++n) {
    const int32_t contact = n <= faces.rows() ? faces(n, 1) : 0;
    code(n, 2) = contact;
    const int32_t axes = codes[size_t(n - 1)];
    if (axes == 0) continue;
    const int axis[3] = {axes / 100, axes / 10 % 10, axes % 10};
    for (const FieldView<double>* f : {&dir, &normal, &pos}) {
      const double v[3] = {(*f)(n, 1), (*f)(n, 2), (*f)(n, 3)};
      for (int j = 0; j < 3; ++j) (*f)(n, axis[j]) = v[j];
    }
    double m[3] = {normal(n, 1), normal(n, 2), normal(n, 3)};
    if (contact != 0 && n <= local.rows() && local(n) == 1 && frames.cols() >= 3 && n <= frames.rows())
      for (int j = 0; j < 3; ++j) m[j] = frames(n, j + 1);
    const double r[3] = {dir(n, 1), dir(n, 2), dir(n, 3)};
    double rm[3], t[3];
    mesh::cross3(r, m, rm);
    mesh::cross3(m, rm, t);
    const double t2 = mesh::dot3(t, t);
    if (t2 > 1.0e-6) {
      const double tl = std::sqrt(t2);
      for (int j = 0; j < 3; ++j) dir(n, j + 1) = t[j] / tl;
    }
    if (!clamp || contact == 0 || code(n, 1) < 2000) continue;
    const FieldView<double> values = realField(rfld::DofR182);
    const int64_t s = start(n);
    double c[3] = {fk * dir(n, 1), fk * dir(n, 2), fk * dir(n, 3)};
    if (shells)
      c[2] = 0.0;
    else
      c[axis[2] - 1] = 0.0;
    for (int j = 0; j < 3; ++j) values(s + 1 + j) = std::fabs(c[j]);
  }
}

void KNGPAT() { KNGPAT(searchGrid()); }

void KNGPAT(const SearchGrid& grid) {
  const int32_t nakkn = NAKKN.get(), napat = NAPAT.get();
  const FieldView<int32_t> code = intField(ifld::NodeI178);
  const bool facing = MKMITF.get();
  const double t = DIST.get() + (facing ? 0.55 * MBDICK.get() : 0.0) + EPS3.get();
  std::vector<int32_t> nodes;
  for (int32_t n = 1; n <= std::min(nakkn, code.rows()); ++n) {
    if (code(n, 1) / 1000 != 1) continue;
    if (code(n, 2) != 0) {
      if (!facing) continue;
      code(n, 2) = 0;
    }
    nodes.push_back(n);
  }
  std::vector<int32_t> list;
  const int32_t tools = std::min(NASSET.get(), tools::kMaxTools);
  for (int32_t j = 1; j <= tools; ++j)
    if (tools::TSTAR(j) == 2) list.push_back(j);
  int32_t n2 = int32_t(list.size());
  for (int32_t j = 1; j <= tools; ++j)
    if (tools::TSTAR(j) >= 0 && tools::TSTAR(j) != 2 && tools::BSTAR(j) != 7) list.push_back(j);
  if (facing && n2 > 0) list.resize(size_t(n2));
  if (!facing) n2 = 0;
  // The list stays local: TSCOPY holds the tools' copies of TSTAR and the lift-off marks
  // of the bead forces.
  if (list.empty() || nodes.empty() || napat <= 0) return;

  CONMEM(0, 1);
  if (TRCBCK("KNGPAT")) return;
  int32_t* second = code.column(2).data();
  const FieldView<double>::Pinned pos = realField(rfld::BeadR187).pinned(), normal = realField(rfld::NodeR188).pinned();
  std::vector<double> best(size_t(nakkn), 0.0);
  const double* planes = grid.planes.data();
  const int64_t pr = grid.planeRows;
  patchSearchLoop(napat, int64_t(nodes.size()), [&](int64_t i, std::span<int32_t> mark, std::span<int32_t> cand) {
    const int32_t n = nodes[size_t(i)];
    for (size_t j = 0; j < list.size(); ++j) {
      const int32_t p = list[j];
      const double q[3] = {pos(n, 1) + tools::WSTAR.get(p, 1), pos(n, 2) + tools::WSTAR.get(p, 2),
                           pos(n, 3) + tools::WSTAR.get(p, 3)};
      const double d[3] = {tools::WKZBEW.get(p, 1), tools::WKZBEW.get(p, 2), tools::WKZBEW.get(p, 3)};
      const int32_t m = SUGBER(grid, mark, cand, napat, q, t, p, d);
      for (int32_t k = 0; k < m; ++k) {
        const int32_t c = std::abs(cand[size_t(k)]);
        double cosine =
            normal(n, 1) * planes[c - 1] + normal(n, 2) * planes[pr + c - 1] + normal(n, 3) * planes[2 * pr + c - 1];
        if (int32_t(j) < n2) {
          if (cosine < 0.0) {
            for (int r = 1; r <= 3; ++r) normal(n, r) = -normal(n, r);
            cosine = -cosine;
          }
        } else if (n2 > 0 && second[n - 1] > 0) {
          continue;
        }
        if (cosine < 0.5) continue;
        const double dist = std::fabs(planes[c - 1] * q[0] + planes[pr + c - 1] * q[1] +
                                      planes[2 * pr + c - 1] * q[2] - planes[3 * pr + c - 1]);
        if (second[n - 1] == 0 || best[size_t(n - 1)] > dist) {
          best[size_t(n - 1)] = dist;
          second[n - 1] = c;
        }
      }
    }
  });
  CONMEM(0, -1);
}

void VEKKNO(std::span<const int32_t> list, std::span<double> out) {
  const int64_t rows = int64_t(out.size() / 3);
  std::fill(out.begin(), out.end(), 0.0);
  const FieldView<int32_t> code = intField(ifld::NodeI178), start = intField(ifld::NodeDofStart);
  const FieldView<int32_t> local = intField(ifld::NodeI50);
  const FieldView<double> clamp = realField(rfld::DofR182), bead = realField(rfld::DofR183);
  const FieldView<double> frames = realField(rfld::NodeFrames);
  for (int64_t i = 0; i < std::min<int64_t>(rows, int64_t(list.size())); ++i) {
    const int32_t n = list[size_t(i)];
    if (n < 1 || n > code.rows()) continue;
    const int32_t c = code(n, 1);
    const int64_t s = start(n);
    double v[3] = {0.0, 0.0, 0.0};
    if (c >= 2000 && clamp.size() >= s + 3) {
      for (int j = 0; j < 3; ++j) v[j] = clamp(s + 1 + j);
    } else if (c >= 1000 && c < 2000 && bead.size() >= s + 3) {
      const double b[3] = {bead(s + 1), bead(s + 2), bead(s + 3)};
      const bool framed = n <= local.rows() && local(n) == 1 && frames.cols() >= 9;
      for (int r = 0; r < 3; ++r) {
        v[r] = b[r];
        if (framed) {
          v[r] = 0.0;
          for (int k = 0; k < 3; ++k) v[r] += frames(n, r + 1 + 3 * k) * b[k];
        }
      }
    }
    for (int j = 0; j < 3; ++j) out[size_t(j * rows + i)] = v[j];
  }
}

void BEADGE() {
  PHZEIT("BEADGE", IDRAWB.get(), 0);
  struct Stop {
    ~Stop() { PHZEIT("BEADGE", IDRAWB.get(), 1); }
  } stop;
  if (POSREZ.get() || POSBES.get() || INKI.get() == INKA.get()) runState().drawBeads.clear();
  NCUT = 0;
  NPARA = 0;
  if (!LASTPL.get() && !LKLEMM.get()) return;
  const int32_t nakkn = std::max(NAKKN.get(), 1), nsys = std::max(NSYSFR.get(), 1);
  RDAFL(0, rfld::BeadR187, realField(rfld::NodeCoords).rows(), 3);
  tools::defineBeadSums();
  if (TRCBCK("BEADGE")) return;
  const std::vector<int32_t> codes = BEADKO();
  if (runState().drawBeads.stale()) {
    runState().drawBeads.mark();
    BEADIN();
    if (TRCBCK("BEADGE")) return;
  }
  std::vector<BeadCut> cuts;
  CutResume resume;
  int32_t npara = 0;
  // The list grows as a vector, from room for two cuts per bead segment and one per face:
  // without a limit the search runs to its end in one call.
  cuts.reserve(size_t(2) * size_t(std::max(NASIL.get(), 0)) + size_t(std::max(NAOBEL.get(), 0)));
  BEADSN(cuts, SIZE_MAX, resume, npara);
  NCUT = int32_t(cuts.size());
  NPARA = npara;
  for (int32_t f : {rfld::NodeR180, rfld::NodeR181})
    for (double& v : realField(f).span()) v = 0.0;
  for (int32_t& v : intField(ifld::NodeI178).span()) v = 0;
  if (LKLEMM.get()) {
    RDAFL(1, rfld::DofR182, nsys, 1);
    if (TRCBCK("BEADGE")) return;
    for (double& v : realField(rfld::DofR182).span()) v = 0.0;
  }
  if (LASTPL.get()) {
    RDAFL(1, rfld::DofR183, nsys, 1);
    if (TRCBCK("BEADGE")) return;
    for (double& v : realField(rfld::DofR183).span()) v = 0.0;
  }
  if (cuts.empty()) return;
  if (PLKAUS.get() != 0) BEADAU(cuts, codes);
  RDAFL(1, rfld::NodeR188, nakkn, 3);
  if (TRCBCK("BEADGE")) return;
  for (double& v : realField(rfld::NodeR188).span()) v = 0.0;
  BEADKN(BEADKR(cuts));
  BEADRT(codes);
  if (LASTPL.get()) {
    KNGPAT();
    TRCBCK("BEADGE");
  }
}

}  // namespace kovran
