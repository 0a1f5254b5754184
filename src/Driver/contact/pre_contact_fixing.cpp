// Pre-contact fixing of the free surface nodes on the tool patches they penetrate.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/tool_distance.h"
#include "Driver/contact/tool_status.h"
#include "Driver/contact/tool_status_loop.h"
#include "ElementLoops/element_loops.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran::contact {

using namespace kovran::var;

namespace {

void VOROUT(const detail::ThreadBook& book, int32_t imelde) {
  const ContactWork& w = book.w;
  if (imelde >= 3) {
    listing("");
    for (int32_t t = 0; t < book.threads; ++t) {
      listing(" AUS <VOROUT> : ANZPRZ/NCPU" + fmt::I(book.threads, 6) + fmt::I(t + 1, 6));
      for (int32_t k = 0; k < book.records(t); ++k) {
        const size_t i = size_t(book.n) * size_t(t) + size_t(k);
        const detail::EventNames node = detail::nodeName(w.kwmel1[i]), patch = detail::patchName(w.kwmel2[i]);
        listing("");
        listing(" " + node.body + " KNOTEN " + fmt::I(node.user, 7) + " WIRD AUF WERKZEUG");
        listing(" " + patch.body + " PATCH  " + fmt::I(patch.user, 7));
        listing(atColumn58(" GEFESSELT. DER ABSTAND BETRAEGT") + detail::pe(w.kwmelr[i]));
      }
    }
  }
  listing("");
  listing("");
  bool any = false;
  for (int32_t k = 1; k <= NASSET.get() && k <= 150; ++k) {
    const int32_t c = book.ikonSum(k);
    if (c < 1) continue;
    any = true;
    listing(countOver(" ANZAHL GEFESSELTER KNOTEN AUF WERKZEUG " + setName(k), c));
  }
  if (!any) return;
  double most = 0.0;
  for (int32_t t = 0; t < book.threads; ++t)
    for (int32_t k = 0; k < book.records(t); ++k)
      most = std::max(most, w.kwmelr[size_t(book.n) * size_t(t) + size_t(k)]);
  listing(atColumn58(" MAXIMALE DURCHDRINGUNG ") + detail::pe(most));
}

}  // namespace

void VORVEC() {
  const int32_t nakkn = NAKKN.get(), naokn = NAOKN.get();
  ToolContact c;
  if (INKI.get() != INKA.get())
    for (int32_t n = 1; n <= nakkn; ++n)
      if (!c.free(n)) return;
  double r = DIST.get() + EPS3.get();
  const bool mid = MKMITF.get();
  if (mid && INKI.get() == INKA.get()) r += MBDICK.get() / 2;
  const int32_t imelde = IMELDE.get();
  const int32_t team = teamSize();
  const int32_t n = imelde >= 2 ? nakkn : 0;
  CONMEM(n, 1);
  if (TRCBCK("VORVEC")) return;
  detail::ThreadBook book(team, n);
  const ToolGeometry g = ToolGeometry::current();
  const detail::NodeFields f = detail::NodeFields::current();
  const int32_t* surface = intField(ifld::FieldI64).span().data();
  const int32_t napat = std::max(g.napat, 0);
  const double mbdick = MBDICK.get();
  // The block's first increment: per thread and tool set the deepest node beyond the
  // admitted initial penetration (of equal depths the first in the list).
  const bool blockStart = INKI.get() == INKA.get();
  const double admitted = std::max(VORDIS.get(), EPS3.get());
  const int32_t sets = std::max(NASSET.get(), 1);
  struct Deep {
    double depth = 0.0;
    int32_t at = 0, node = 0;
  };
  std::vector<Deep> deep(blockStart ? size_t(team) * size_t(sets + 1) : 0);
  detail::statusChunkLoop(naokn, team, book, std::nullopt, [&](int32_t t, detail::ChunkBook& ops, auto&& loop) {
    int32_t* mark = book.marks(t, napat);
    int32_t* list = book.candidates(t, napat);
    loop([&](int32_t i0) {
      const int32_t i = i0 + 1;
      const int32_t v = surface[i - 1];
      int32_t p = c.p1(v);
      if (p == 0 && napat > 0 && f.coords) {
        double x[3];
        f.position(v, x, false);
        int32_t best = 0, side = 0;
        double dist = 0.0;
        if (mid) {
          double m[3];
          int32_t held[3];
          f.director(v, m);
          f.heldFlags(v, held);
          ABSWKM(g, v, x, r, 0, f.side ? f.side[v - 1] : 0, m, mbdick, held, mark, list, best, dist, side);
        } else {
          ABSWKZ(g, v, x, r, 0, mark, list, false, 0, best, dist);
        }
        if (best >= 0) return;
        p = -best;
        c.fix(v, p);
        if (mid && f.side) f.side[v - 1] = side;
        if (imelde >= 2) ops.record(v, p, 0, 0, dist, imelde >= 3);
        if (blockStart && dist > admitted) {
          // A thread's chunks come in no fixed order: of equal depths the first in the list.
          const int32_t set = std::clamp(detail::setOfPatch(p), 1, sets);
          Deep& d = deep[size_t(t) * size_t(sets + 1) + size_t(set)];
          if (d.node == 0 || dist > d.depth || (dist == d.depth && i < d.at)) d = Deep{dist, i, v};
        }
      }
      if (p != 0 && imelde >= 2) ops.count(detail::setOfPatch(p));
    });
  });
  if (imelde >= 2) {
    book.store();
    VOROUT(book, imelde);
  }
  for (int32_t set = 1; blockStart && set <= sets; ++set) {
    Deep most;
    for (int32_t t = 0; t < team; ++t) {
      const Deep& d = deep[size_t(t) * size_t(sets + 1) + size_t(set)];
      if (d.node != 0 && (most.node == 0 || d.depth > most.depth || (d.depth == most.depth && d.at < most.at)))
        most = d;
    }
    if (most.node != 0) reportStartPenetration("VORVEC", set, most.node, most.depth);
  }
  CONMEM(n, -1);
}

}  // namespace kovran::contact
