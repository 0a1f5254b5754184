// Closing path of a closing tool.
#include "Driver/increment/closing_path.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/initial_motion.h"
#include "Driver/contact/smoothed_projection.h"
#include "ElementLoops/point_pairing.h"
#include "Driver/increment/closing_control.h"
#include "Model/mesh_points.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran::contact {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

constexpr double kNone = 1e10 + 0.01;
constexpr int32_t kBlock = 64;  // places of the sort bisected by the second key together

bool slaveOf(int32_t k, int32_t t) {
  const int32_t n = std::min(int32_t(CUPLED(k, 1)), kCouplingColumns - 1);
  for (int32_t c = 2; c <= n + 1; ++c)
    if (CUPLED(k, c) == t) return true;
  return false;
}

bool moves(int32_t s) {
  for (int32_t c = 1; c <= 3; ++c)
    if (std::abs(VSTAR.get(s, c)) > EPSDS.get()) return true;
  return false;
}

}  // namespace

double NIEABS(const ToolGeometry& g, int32_t k, const ClosingWork& w, ToolClosingStats& stats) {
  const int32_t nakkn = NAKKN.get(), naokn = NAOKN.get();
  const int64_t ld = std::max(naokn, 1);
  const double h = MKMITF.get() ? 0.5 * MBDICK.get() : 0.0;
  std::fill(w.toolSide, w.toolSide + nakkn, kNone);
  std::fill(w.opposite, w.opposite + nakkn, kNone);
  std::fill(w.nearest, w.nearest + 2 * ld, 0);
  const double cos85 = std::cos(PI.get() * 85.0 / 180.0);
  double n[3] = {VSTAR.get(k, 1), VSTAR.get(k, 2), VSTAR.get(k, 3)};
  const double vl = std::sqrt(mesh::dot3(n, n));
  for (double& c : n) c /= vl;
  double e[3];
  const bool planar = PLANE.get() || AXISYM.get();
  if (planar) {
    e[0] = std::abs(n[0]) >= 0.5 ? 0.0 : 1.0, e[1] = std::abs(n[0]) >= 0.5 ? 1.0 : 0.0, e[2] = 0.0;
  } else {
    sideDirection(n, e);
  }
  const FieldView<double> coords = realField(rfld::NodeCoords), r36 = realField(rfld::DofR36);
  const FieldView<int32_t> surface = intField(ifld::FieldI64), start = intField(ifld::NodeDofStart);
  auto current = [&](int32_t node, double x[3]) {
    for (int c = 0; c < 3; ++c) x[c] = coords(node, c + 1) + r36(start(node) + c + 1);
  };
  double* key = w.points + 3 * ld;
  // A second key across the first (n x e): a candidate beyond a patch's range in it
  // lies outside the patch and is passed over before any other work.
  const double e2[3] = {n[1] * e[2] - n[2] * e[1], n[2] * e[0] - n[0] * e[2], n[0] * e[1] - n[1] * e[0]};
  double* key2 = w.pairing;
  for (int32_t i = 1; i <= naokn; ++i) {
    double x[3];
    current(surface(i, 1), x);
    for (int c = 0; c < 3; ++c) w.points[c * ld + i - 1] = x[c];
    key[i - 1] = mesh::dot3(x, e);
    key2[i - 1] = mesh::dot3(x, e2);
    w.order[i - 1] = i;
  }
  HEAPSR(w.order, key, naokn);
  const int32_t* pointNode = surface.span().data();
  // Blocks of kBlock places of the sort, each ordered by the second key in ACROSS (the
  // partner list, filled only later) with its keys in SORTED2: a patch bisects the blocks
  // inside its strip instead of looking at every point of it.
  int32_t* across = w.partner;
  double* sorted2 = w.pairing + ld;
  for (int32_t b0 = 0; b0 < naokn; b0 += kBlock) {
    const int32_t len = std::min(kBlock, naokn - b0);
    std::copy(w.order + b0, w.order + b0 + len, across + b0);
    HEAPSR(across + b0, key2, len);
    for (int32_t j = b0; j < b0 + len; ++j) sorted2[j] = key2[across[j] - 1];
  }

  // Distances from the nodes to the tool patches.
  const ToolContact contact;
  const int32_t ncontp = NCONTP.get();
  const double rechgn = RECHGN.get(), epsds = EPSDS.get(), eps3 = EPS3.get();
  const bool kind3 = BSTAR(k) == 3, later = NHLFLA.get() > 1;
  for (int32_t p = 1; p <= g.napat; ++p) {
    const int32_t t = g.patchSet[p - 1];
    if (t < 1 || t > kMaxTools) continue;
    if (TSTAR(t) == -1 || BSTAR(t) == 7 || slaveOf(k, t)) continue;
    if (kind3 && later && kind::totalLoad(BSTAR(t))) continue;
    const double pn[3] = {g.normal(p, 0), g.normal(p, 1), g.normal(p, 2)};
    const double c = mesh::dot3(n, pn);
    if (std::abs(c) < cos85) continue;
    double lo = 1e300, hi = -1e300, lo2 = 1e300, hi2 = -1e300;
    for (int32_t j = 1; j <= 3; ++j) {
      double q[3];
      g.point(g.corner(p, j), q);
      lo = std::min(lo, mesh::dot3(q, e)), hi = std::max(hi, mesh::dot3(q, e));
      lo2 = std::min(lo2, mesh::dot3(q, e2)), hi2 = std::max(hi2, mesh::dot3(q, e2));
    }
    lo2 -= epsds, hi2 += epsds;
    const int32_t from = BINSUC(w.order, key, naokn, lo - epsds),
                  to = BINSUC(w.order, key, naokn, hi + epsds);
    // One visit per candidate: its projection and its use (the values of the projected
    // point kept in the plane values).
    auto visit = [&](int32_t i) {
      const double x[3] = {w.points[i - 1], w.points[ld + i - 1], w.points[2 * ld + i - 1]};
      const double tt = -g.plane(p, 0, x) / c;
      const double q[3] = {x[0] + tt * n[0], x[1] + tt * n[1], x[2] + tt * n[2]};
      for (int32_t r = 1; r <= 3; ++r) w.planes[(r - 1) * ld + i - 1] = g.plane(p, r, q);
      w.planes[3 * ld + i - 1] = tt;
      if (w.planes[i - 1] > rechgn || w.planes[ld + i - 1] > rechgn || w.planes[2 * ld + i - 1] > rechgn)
        return;
      const int32_t node = pointNode[i - 1];
      double dist = h;
      if (contact.p1(node) != p) {
        dist = std::abs(tt);
        if (ncontp > 0) {
          double sdist = 0.0, limit = 0.0, frame[9] = {n[0], n[1], n[2]};
          FMTRAN(g.surface, ncontp, eps3, node, p, q, sdist, limit, frame, -9);
          // Almost tangent to the smoothed patch: this point only is left out.
          if (limit > 0.9) return;
          dist = std::abs(sdist + std::abs(tt));
        }
      }
      if (t == k) {
        if (dist < w.toolSide[node - 1]) w.toolSide[node - 1] = dist, w.nearest[i - 1] = p;
      } else if (dist < w.opposite[node - 1]) {
        w.opposite[node - 1] = dist, w.nearest[ld + i - 1] = p;
      }
    };
    // Places from .. to - 1 (from 0): whole blocks by bisection, the ends point by point.
    for (int32_t a = from; a < to;) {
      const int32_t b0 = a - a % kBlock, b1 = std::min(b0 + kBlock, naokn);
      if (a == b0 && b1 <= to) {
        const double* s0 = sorted2 + b0;
        const int32_t l = int32_t(std::lower_bound(s0, s0 + (b1 - b0), lo2) - s0);
        const int32_t u = int32_t(std::upper_bound(s0, s0 + (b1 - b0), hi2) - s0);
        for (int32_t j = l; j < u; ++j) visit(across[b0 + j]);
        a = b1;
      } else {
        const int32_t end = std::min(b1, to);
        for (; a < end; ++a) {
          const int32_t i = w.order[a];
          if (!(key2[i - 1] < lo2 || key2[i - 1] > hi2)) visit(i);
        }
      }
    }
  }

  // Gap statistics.
  auto both = [&](int32_t node) { return w.toolSide[node - 1] < 1e10 && w.opposite[node - 1] < 1e10; };
  int32_t reached = 0;
  for (int32_t node = 1; node <= nakkn; ++node)
    if (both(node)) ++reached;
  double smallest = 1e10, largest = -1e10, sum = 0.0, squares = 0.0;
  int32_t count = 0, best = 0, bestPoint = 0;
  auto take = [&](double gap, int32_t node, int32_t point) {
    if (gap < smallest) {
      smallest = gap;
      if (node > 0) best = node, bestPoint = point;
    }
    largest = std::max(largest, gap);
    sum += gap, squares += gap * gap, ++count;
  };
  double* pw = w.pairing;
  if (reached > 0) {
    if (MEMBRN.get() != 0 || SHELLM.get()) {
      // The surface point of each node (its first, 0 for none), for the opposite patch at
      // the smallest gap.
      std::vector<int32_t> pointOf(static_cast<size_t>(std::max(nakkn, 0)), 0);
      for (int32_t i = naokn; i >= 1; --i) {
        const int32_t node = surface(i, 1);
        if (node >= 1 && node <= nakkn) pointOf[size_t(node - 1)] = i;
      }
      for (int32_t node = 1; node <= nakkn; ++node)
        if (both(node)) take(w.toolSide[node - 1] + w.opposite[node - 1], node, pointOf[size_t(node - 1)]);
    } else if (planar) {
      PKTPAR(n[0], n[1], n[2], w.points, pw, naokn, w.order, w.partner, w.planes, w.planes + ld,
             w.planes + 2 * ld, w.planes + 3 * ld);
      for (int32_t i = 1; i <= naokn; ++i) {
        const int32_t j = w.partner[i - 1];
        if (j < 1) continue;
        const int32_t gi = surface(i, 1), gj = surface(j, 1);
        if (!both(gi) || !both(gj)) continue;
        const double gap = std::min(w.toolSide[gi - 1], w.toolSide[gj - 1]) +
                           std::min(w.opposite[gi - 1], w.opposite[gj - 1]);
        take(gap, 0, 0);
      }
    } else {
      const FieldView<int32_t> elements = intField(ifld::ElemNodes);
      double x1[3], x2[3], x3[3];
      for (int c = 0; c < 3; ++c)
        x1[c] = coords(elements(1, 1), c + 1), x2[c] = coords(elements(1, 2), c + 1),
        x3[c] = coords(elements(1, 3), c + 1);
      const double a[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
      const double b[3] = {x3[0] - x1[0], x3[1] - x1[1], x3[2] - x1[2]};
      double m[3];
      KREUZP(a, b, m);
      VECNRM(m, 3);
      for (int32_t i = 1; i <= naokn; ++i) {
        const int32_t node = surface(i, 1);
        for (int c = 0; c < 3; ++c) w.points[c * ld + i - 1] = coords(node, c + 1);
        key[i - 1] = coords(node, 1) * m[0] + coords(node, 2) * m[1] + coords(node, 3) * m[2];
        w.order[i - 1] = i;
      }
      HEAPSR(w.order, key, naokn);
      PKTPAR(m[0], m[1], m[2], w.points, pw, naokn, w.order, w.partner, w.planes, w.planes + ld,
             w.planes + 2 * ld, w.planes + 3 * ld);
      const double mbdick = MBDICK.get();
      for (int32_t i = 1; i <= naokn; ++i) key[i - 1] = mbdick;
      for (int32_t i = 1; i <= naokn; ++i) {
        const int32_t j = w.partner[i - 1];
        if (j < 1) continue;
        double xi[3], xj[3], s = 0.0;
        current(surface(i, 1), xi);
        current(surface(j, 1), xj);
        for (int c = 0; c < 3; ++c) s += ((xi[c] - xj[c]) * n[c]) * ((xi[c] - xj[c]) * n[c]);
        key[i - 1] = key[j - 1] = std::sqrt(s);
      }
      for (int32_t i = 1; i <= naokn; ++i) {
        if (w.partner[i - 1] < 1) continue;
        const int32_t node = surface(i, 1);
        if (both(node)) take(w.toolSide[node - 1] - key[i - 1] + w.opposite[node - 1], node, i);
      }
    }
  }
  if (count == 0 || smallest > 1e9) errorStop(121, "NIEABS", shortName(k));

  stats = ToolClosingStats{};
  stats.smallest = smallest;
  stats.mean = sum / count;
  stats.largest = largest;
  stats.scatter = std::sqrt(std::max(0.0, squares / count - stats.mean * stats.mean));
  stats.count = count;
  stats.node = best;
  if (best > 0) current(best, stats.at);

  // A moving opposite tool at the smallest gap takes K along.
  if (NHLFLA.get() > 2 && kind::totalLoad(BSTAR(k))) {
    if (best <= 0 || bestPoint <= 0) return smallest;
    const int32_t op = w.nearest[ld + bestPoint - 1];
    if (op <= 0) return smallest;
    const int32_t a = g.patchSet[op - 1];
    if (a < 1 || TSTAR(a) != 0 || !moves(a)) return smallest;
    if (!slaveOf(a, k)) appendCoupling(a, k);
    NHLFLA = 4;
  }
  return smallest;
}

}  // namespace kovran::contact
