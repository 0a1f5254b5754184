// Node-on-patch status of the nodes fixed on tool patches, and the edge rule at acute
// angles.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/tool_distance.h"
#include "Driver/contact/tool_status.h"
#include "Driver/contact/tool_status_loop.h"
#include "ElementLoops/element_loops.h"
#include "ElementLoops/stable_select.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/locks.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "datamanagement/text_helpers.h"

namespace kovran::contact {

using namespace kovran::var;

namespace {

// The single-precision 1e-10 of the prism test.
constexpr double kPrismTolerance = double(1.0e-10f);


void NAPMEL(const detail::ThreadBook& book, int32_t imelde, bool before) {
  const ContactWork& w = book.w;
  if (imelde >= 3) {
    listing("");
    for (int32_t t = 0; t < book.threads; ++t)
      for (int32_t k = 0; k < book.records(t); ++k) {
        const size_t i = size_t(book.n) * size_t(t) + size_t(k);
        const int32_t kind = w.kwmel4[i];
        const detail::EventNames node = detail::nodeName(w.kwmel1[i]), patch = detail::patchName(w.kwmel2[i]);
        const std::string head = " " + node.body + " KNOTEN " + fmt::I(node.user, 8);
        const std::string first = " " + patch.body + " PATCH " + fmt::I(patch.user, 8);
        listing("");
        if (kind == 0) {
          const detail::EventNames other = detail::patchName(w.kwmel3[i]);
          listing(head + " WIRD VON DER KANTE ");
          listing(first + " UND ");
          listing(" " + other.body + " PATCH " + fmt::I(other.user, 8) + " GELOEST.");
        } else if (kind == 1 || kind == 5) {
          listing(head + (kind == 1 ? " WANDERT UEBER DIE KANTE " : " VERLAESST "));
          listing(first + " UND WIRD FREIGEGEBEN.");
        } else {
          const detail::EventNames other = detail::patchName(w.kwmel3[i]);
          listing(head + (kind == 2 ? " BEFINDET SICH AUF " : kind == 3 ? " WIRD VOM DURCHFAHRWERKZEUG " : " VERLAESST "));
          listing(first + (kind == 3 ? " GELOEST UND AUF " : " UND WIRD AUF "));
          listing(" " + other.body + " PATCH " + fmt::I(other.user, 8) + " GEFESSELT, ABSTAND =  " + detail::pe(w.kwmelr[i]));
        }
      }
  }
  if (imelde >= 2) {
    bool first = true;
    for (int32_t k = 1; k <= NASSET.get() && k <= 150; ++k) {
      const int32_t c = book.ikonSum(k);
      if (c <= 0) continue;
      if (first) listing("");
      first = false;
      listing(countOver(" ANZAHL FREIGEGEBENER KNOTEN VOM WERKZEUG " + setName(k), c));
    }
    const int32_t edges = book.edgeTotal();
    if (edges != 0) listing(countOver(" ANZAHL GEFESSELTER KNOTEN AUF EINER KANTE", edges));
  }
  if (before && !KRITEK.get()) {
    listing("");
    listing(" INKREMENT WIRD WEGEN PATCHWECHSEL WIEDERHOLT.");
  }
}

}  // namespace

int32_t PRIAUS(const double* planes, int64_t ld, const double x[3], int32_t napat, int32_t p) {
  for (int32_t row = 1; row <= 3; ++row) {
    const int64_t r = int64_t(row) * napat + p - 1;
    const double d = planes[r] * x[0] + planes[ld + r] * x[1] + planes[2 * ld + r] * x[2] - planes[3 * ld + r];
    if (d > kPrismTolerance) return 1;
  }
  return 0;
}

bool KANSCH(const double a[9], const double b[9]) {
  double A[3][3], B[3][3];
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) A[k][c] = a[3 * c + k], B[k][c] = b[3 * c + k];
  double ea[3], fa[3], eb[3], fb[3], na[3], nb[3], l[3];
  for (int c = 0; c < 3; ++c)
    ea[c] = A[1][c] - A[0][c], fa[c] = A[2][c] - A[0][c], eb[c] = B[1][c] - B[0][c], fb[c] = B[2][c] - B[0][c];
  mesh::cross3(ea, fa, na);
  mesh::cross3(eb, fb, nb);
  mesh::cross3(nb, na, l);
  if (mesh::dot3(l, l) <= 1.0e-4) return false;
  const double ab[3] = {A[0][0] - B[0][0], A[0][1] - B[0][1], A[0][2] - B[0][2]};
  const double* dir = std::abs(mesh::dot3(eb, na)) > 1.0e-6 ? eb : fb;
  const double gfac = mesh::dot3(ab, na) / mesh::dot3(dir, na);
  double p[3], m[3];
  for (int c = 0; c < 3; ++c) p[c] = B[0][c] + gfac * dir[c];
  mesh::cross3(l, na, m);
  int32_t above = 0, below = 0;
  for (int k = 0; k < 3; ++k) {
    const double v[3] = {A[k][0] - p[0], A[k][1] - p[1], A[k][2] - p[2]};
    const double s = mesh::dot3(v, m);
    above += s > 1.0e-6, below += s < -1.0e-6;
  }
  return above != 3 && below != 3;
}

bool KANSPI(const ToolGeometry& g, int32_t p1, int32_t pn, double kink, int32_t node) {
  const int32_t t1 = detail::setOfPatch(p1), tn = detail::setOfPatch(pn);
  bool yes = false;
  if (t1 == tn) {
    for (int32_t i = 1; i <= 3 && !yes; ++i) {
      const int32_t a = g.corner(p1, i), b = g.corner(p1, i % 3 + 1);
      for (int32_t j = 1; j <= 3 && !yes; ++j) {
        const int32_t c = g.corner(pn, j), d = g.corner(pn, j % 3 + 1);
        yes = (a == c && b == d) || (a == d && b == c);
      }
    }
    if (!yes) return false;
  } else {
    double a[9], b[9];
    for (int32_t k = 1; k <= 3; ++k) {
      double x[3], y[3];
      g.point(g.corner(p1, k), x);
      g.point(g.corner(pn, k), y);
      for (int c = 0; c < 3; ++c) a[3 * c + k - 1] = x[c], b[3 * c + k - 1] = y[c];
    }
    yes = KANSCH(a, b);
  }
  const double pi = PI.get();
  if (!yes || !(kink > pi * 7 * 0.125)) return yes;
  const detail::EventNames n = detail::nodeName(node);
  const std::string body = rtrim(n.body), tool1 = rtrim(setName(t1)), tooln = rtrim(setName(tn));
  const std::string num1 = fmt::I(GENUME(p1, 2), 8), numn = fmt::I(GENUME(pn, 2), 8);
  const std::string angle = fmt::F(kink * 180 / pi, 13, 6);
  LockScope lock(ParallelLock());
  listing("");
  listing(" DER KNOTEN " + fmt::I(n.user, 8) + " DES SETS " + body + " WURDE AUF DIE");
  if (t1 == tn) {
    listing(" GEMEINSAME KANTE DER PATCHE " + num1 + " UND " + numn + " DES SETS " + tool1);
  } else {
    listing(" KANTE " + num1 + " DES SETS " + tool1 + " UND DIE ");
    listing(" KANTE " + numn + " DES SETS " + tooln);
  }
  listing(" TROTZ SPITZEM WINKEL VON " + angle + " GEFESSELT.");
  return true;
}

void NAPAVC() {
  const bool before = KRITEK.get();
  const int32_t naokn = NAOKN.get(), imelde = IMELDE.get();
  // NAPLIS.
  double release = PATFES.get();
  if ((SHELL3.get() || SHELLS.get()) && SPFLAG.get() != 0 && FHFLAG.get()) release = std::max(release, PI.get() - 0.001);
  const bool relative = KNTSWC.get() || MEMTYP.get() == 0 || MEMTYP.get() == 1;
  if (relative) MAXV = 0.0;
  ToolContact c;
  // The surface nodes on a patch, in list order (selected on the team).
  const std::unique_ptr<int32_t[]> nodes = std::make_unique_for_overwrite<int32_t[]>(size_t(std::max(naokn, 1)));
  int32_t count = 0;
  {
    const auto surface = intField(ifld::FieldI64).pinned();
    count = stableSelect(
        naokn, [&](int32_t i) { return c.p1(surface(i, 1)) != 0; }, [&](int32_t i) { return surface(i, 1); },
        nodes.get());
  }
  if (count == 0) return;
  int32_t edgeNodes = 0;
  if (imelde >= 2)
    for (int32_t k = 0; k < count; ++k) edgeNodes += c.p2(nodes[size_t(k)]) != 0;
  const int32_t n = imelde >= 2 ? count + edgeNodes : count;
  const detail::NodeFields f = detail::NodeFields::current();
  std::optional<detail::RelativeMotion> motion;
  if (relative) motion.emplace(f);
  const int32_t team = teamSize();
  CONMEM(n, 3);
  if (TRCBCK("NAPAVC")) {
    if (motion) motion->rows();
    return;
  }
  detail::ThreadBook book(team, n);
  const ToolGeometry g = ToolGeometry::current();
  const int32_t napat = std::max(g.napat, 0);
  const detail::PassThrough passThrough(g);
  const bool mid = MKMITF.get(), kntswc = KNTSWC.get();
  const double dist = DIST.get(), eps3 = EPS3.get(), h = MBDICK.get() / 2, eckfes = ECKFES.get(), pi = PI.get(),
               verkri = std::abs(VERKRI.get());
  std::atomic<bool> repeat{false};
  detail::statusChunkLoop(count, team, book, motion, [&](int32_t t, detail::ChunkBook& ops, auto&& loop) {
      int32_t* mark = book.marks(t, napat);
      int32_t* list = book.candidates(t, napat);
      bool repeatHere = false;  // stored once after the loop
      auto releaseNode = [&](int32_t v, int32_t p1, int32_t kind) {
        if (imelde >= 2) ops.count(detail::setOfPatch(p1));
        if (imelde >= 3) ops.record(v, p1, 0, kind, 0.0, true);
        c.releaseP1(v);
        // The solution held the node: without its force it no longer stands.
        repeatHere = true;
      };
      // The chunks of the static blocks as threads come free; what they book enters the
      // books after the loop as the static blocks give it.
      loop([&](int32_t i) {
        const int32_t v = nodes[size_t(i)];
        if (napat < 1 || !f.coords) return;
        const int32_t p1 = c.p1(v);
        double x[3];
        f.position(v, x);
        if (mid) {
          double m[3];
          int32_t held[3];
          f.director(v, m);
          f.heldFlags(v, held);
          const int32_t s = f.side ? f.side[v - 1] : 0;
          const bool drop = held[0] + held[1] + held[2] < 3;
          for (int k = 0; k < 3; ++k)
            if (!drop || held[k] != 0) x[k] += s * h * m[k];
        }
        if (c.p2(v) != 0 && PRIAUS(g.planes, g.ldPlanes, x, napat, c.p2(v)) == 1) {
          if (imelde >= 3) ops.record(v, c.p2(v), p1, 0, 0.0, true);
          c.releaseP2(v);
          repeatHere = true;
        }
        if (PRIAUS(g.planes, g.ldPlanes, x, napat, p1) == 0) return;
        const double r = (relative && f.r163 ? f.r163[v - 1] : f.incrLength(v)) + dist + eps3;
        int32_t q = 0;
        double d = 0.0;
        ABSWKZ(g, v, x, r, p1, mark, list, kntswc, 1, q, d);
        const int32_t pn = std::abs(q);
        if (q == 0 || pn == p1) {
          releaseNode(v, p1, 1);
          return;
        }
        double cs = 0.0;
        for (int k = 0; k < 3; ++k) cs += g.normal(p1, k) * g.normal(pn, k);
        const double alpha = std::acos(std::clamp(cs, -1.0, 1.0));
        const double kink = q > 0 ? pi - alpha : pi + alpha;
        const int32_t p2 = c.p2(v);
        if (kink > eckfes && !passThrough(pn)) {
          if (!kntswc || !KANSPI(g, p1, pn, kink, v)) return;
          const bool onThrough = passThrough(p1);
          if (imelde >= 2) ops.record(v, p1, pn, onThrough ? 3 : 2, std::abs(d), imelde >= 3);
          if (onThrough) {
            c.fixEdge(v, pn, p2 == pn ? 0 : p2);
          } else {
            if (imelde >= 2) ops.edge();
            c.fixEdge(v, p1, pn);
          }
          if (std::abs(d) > verkri) repeatHere = true;
        } else if (kink >= release) {
          if (passThrough(pn) && !passThrough(p1)) return;
          if (imelde >= 2) ops.record(v, p1, pn, 4, std::abs(d), imelde >= 3);
          c.fixEdge(v, pn, p2 == pn ? 0 : p2);
          if (std::abs(d) > verkri) repeatHere = true;
        } else {
          releaseNode(v, p1, 5);
        }
      });
      if (repeatHere) repeat = true;
  });
  if (repeat) KRITEK = false;
  if (imelde >= 2) book.store();
  if (imelde >= 1) NAPMEL(book, imelde, before);
  CONMEM(n, -3);
}

}  // namespace kovran::contact
