// Release of contact nodes by tensile force: from tool patches and from deformable
// patches.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/tool_status.h"
#include "Driver/contact/tool_status_loop.h"
#include "ElementLoops/chunk_queue.h"
#include "ElementLoops/element_loops.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/run_state.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran::contact {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray IKON{arrays::arrayAt("KONTAKT:IKON")};

std::string at(std::string head, size_t column, const std::string& rest) {
  head.resize(column - 1, ' ');
  return head + rest;
}

struct Candidate {
  int32_t node;
  double p;
};

// What the loop over the nodes found at one node.
struct Event {
  enum Kind : int8_t { None, Tension, OffFirst, OffSecond, Again };
  int32_t node;
  Kind kind;
  int32_t p1, p2;
  double value;  // the tension or the released share
};

// The flags of the nodes released by tension since the first contact iteration of this
// attempt of the increment: cleared there, and for another increment, attempt or mesh.
std::vector<uint8_t>& releasedInIncrement(int32_t nodes) {
  RunState::TensionReleases& r = runState().tensionReleases;
  if (ITEIK.get() <= 1 || r.increment != INKI.get() || r.attempt != runState().incrementAttempt || r.mesh.stale() ||
      r.released.size() != size_t(nodes)) {
    r.increment = INKI.get();
    r.attempt = runState().incrementAttempt;
    r.mesh.mark();
    r.released.assign(size_t(nodes), 0);
  }
  return r.released;
}

void listEdgeRelease(int32_t node, int32_t first, int32_t second, bool fromFirst) {
  const detail::EventNames n = detail::nodeName(node), a = detail::patchName(first), b = detail::patchName(second);
  listing("");
  listing(" " + n.body + " KNOTEN " + fmt::I(n.user, 7) + " WIRD VON DER KANTE");
  listing(" " + a.body + " PATCH  " + fmt::I(a.user, 7) + (fromFirst ? " UND " : " UND"));
  listing(" " + b.body + " PATCH  " + fmt::I(b.user, 7) + " GELOEST.");
}

void listHeld(int32_t node, int32_t patch, double tension) {
  const detail::EventNames n = detail::nodeName(node), pt = detail::patchName(patch);
  listing("");
  listing(" " + n.body + " KNOTEN " + fmt::I(n.user, 7) + " BLEIBT AM WERKZEUG");
  listing(" " + pt.body + " PATCH  " + fmt::I(pt.user, 7));
  listing(at(" GEFESSELT, DA IM INKREMENT SCHON GELOEST. ZUGKRAFT", 58, " :" + detail::pe(tension)));
}

}  // namespace

void ZUGLOS(const double* forces, int64_t length) {
  const int32_t nakkn = NAKKN.get(), imelde = IMELDE.get();
  const int32_t sets = std::min(NASSET.get(), 150);
  for (int32_t k = 1; k <= sets; ++k) IKON(k, 1) = 0;
  RLMAX = 0.0;
  if (nakkn < 1) return;
  const double eps3 = EPS3.get(), small = eps3 * eps3;
  const FieldView<double> areaField = realField(rfld::NodeR7);
  double* area = areaField.size() >= nakkn ? areaField.span().data() : nullptr;
  // The mean area (summed in node order by the thread of the first chunk while the others
  // start: the team writes no area, a node of none waits for the calling thread).
  double mean = small;
  auto meanArea = [&] {
    if (!area) return;
    double sum = small;
    for (int32_t n = 0; n < nakkn; ++n) sum += area[n];
    mean = sum / nakkn;
  };
  const int32_t* start = intField(ifld::NodeDofStart).span().data();
  const FieldView<double> reactions = realField(rfld::DofR45);
  const double* r45 = reactions.size() >= NSYSFR.get() && NSYSFR.get() >= 1 ? reactions.span().data() : nullptr;
  const FieldView<double> frameField = realField(rfld::NodeFrames);
  const double* frames = frameField.rows() >= nakkn && frameField.cols() >= 9 ? frameField.span().data() : nullptr;
  const int64_t ldf = frameField.rows();
  const auto planes = realField(rfld::FieldR62).pinned();
  const auto toolOf = intField(ifld::PatchI67).pinned();
  const double naklos = NAKLOS.get(), spnlos = SPNLOS.get();
  std::vector<char> through(size_t(tools::kMaxTools) + 1, 0);
  for (int32_t t = 1; t <= tools::kMaxTools; ++t) through[size_t(t)] = tools::BSTAR(t) == 7;
  ToolContact c;
  // One node of the loop: its area, then its edge shares (an edge node, released from the
  // patch that pulls it) or its tension; MOST the largest value so far. Unchecked (on the
  // team) a node of no area (it takes the mean) or whose patches lie outside the fields
  // answers false and changes nothing: the calling thread takes it again with the fields'
  // checks.
  auto step = [&](int32_t n, bool checked, double& most, Event& e) {
    if (area && area[n - 1] <= small) {
      if (!checked) return false;
      area[n - 1] = mean;
    }
    e = {n, Event::None, 0, 0, 0.0};
    const int32_t p1 = c.p1(n), p2 = c.p2(n);
    if (p1 == 0) return true;
    const double a = area ? area[n - 1] : mean;
    const int32_t dof = start[n - 1];
    if (p2 != 0) {
      if (!checked && (p1 < 1 || p2 < 1 || p1 > planes.rows() || p2 > planes.rows() || planes.cols() < 3)) return false;
      double f[3] = {}, g[3] = {};
      for (int k = 0; k < 3; ++k) f[k] = forces && dof + k < length ? forces[dof + k] : 0.0;
      for (int k = 0; k < 3; ++k)
        g[k] = frames ? frames[k * ldf + n - 1] * f[0] + frames[(k + 3) * ldf + n - 1] * f[1] +
                            frames[(k + 6) * ldf + n - 1] * f[2]
                      : f[k];
      double e1g = 0.0, e2g = 0.0, cs = 0.0;
      for (int k = 0; k < 3; ++k) {
        e1g += planes(p1, k + 1) * g[k];
        e2g += planes(p2, k + 1) * g[k];
        cs += planes(p1, k + 1) * planes(p2, k + 1);
      }
      const double s1 = e1g / -a, s2 = e2g / -a;
      const double sa = s1 - cs * s2, sb = s2 - cs * s1;
      most = std::max({most, sa, sb});
      if (sa < 0.0 && (sb > 0.0 || (sb < 0.0 && sb > sa))) {
        e = {n, Event::OffFirst, p1, p2, sa};
        c.releaseP1(n);
      } else if (sb < 0.0 && (sa > 0.0 || (sa < 0.0 && sa > sb))) {
        e = {n, Event::OffSecond, p1, p2, sb};
        c.releaseP2(n);
      }
      return true;
    }
    if (!checked && (std::abs(p1) > toolOf.rows() || toolOf.cols() < 1)) return false;
    const double p = -(r45 ? r45[dof] : 0.0) / a;
    most = std::max(most, p);
    const int32_t tool = checked ? toolOfPatch(p1) : toolOf(std::abs(p1));
    const bool pass = tool >= 1 && tool <= tools::kMaxTools && through[size_t(tool)];
    if (p < (pass ? -spnlos : -(naklos + spnlos))) e = {n, Event::Tension, p1, 0, p};
    return true;
  };
  // The team takes the nodes in chunks as its threads come free, each chunk keeping its
  // events in node order; the chunks follow each other in node order. The largest value
  // is a maximum: the same whoever ran which chunk.
  const int32_t team = forkTeam(nakkn, ForkGrain::Node);
  std::vector<std::vector<Event>> events(size_t(team) * Chunks::kPerBlock);
  std::vector<double> most(events.size(), 0.0);
  chunkRegion(team, nakkn, [&](int32_t chunk, int32_t lo, int32_t hi) {
    if (chunk == 0) meanArea();
    std::vector<Event>& mine = events[size_t(chunk)];
    double m = 0.0;
    for (int32_t n = lo + 1; n <= hi; ++n) {
      Event e;
      if (!step(n, false, m, e)) e = {n, Event::Again, 0, 0, 0.0};
      if (e.kind != Event::None) mine.push_back(e);
    }
    most[size_t(chunk)] = m;
  });
  int32_t edgeReleases = 0, edgeNode = 0;
  double edgeMin = 0.0, rlmax = 0.0;
  for (double m : most) rlmax = std::max(rlmax, m);
  std::vector<Candidate> candidates;
  // A node released earlier in the increment and fixed again since stays fixed for the
  // rest of its contact iterations: released again, it would flip in and out.
  std::vector<uint8_t>& released = releasedInIncrement(nakkn);
  int32_t held = 0;
  double heldMost = 0.0;
  for (const std::vector<Event>& mine : events)
    for (Event e : mine) {
      if (e.kind == Event::Again) step(e.node, true, rlmax, e);
      if (e.kind == Event::Tension) {
        if (released[size_t(e.node - 1)]) {
          ++held;
          heldMost = std::max(heldMost, -e.value);
          if (imelde >= 3) listHeld(e.node, c.p1(e.node), -e.value);
          continue;
        }
        candidates.push_back({e.node, e.value});
        continue;
      }
      if (e.kind != Event::OffFirst && e.kind != Event::OffSecond) continue;
      const bool first = e.kind == Event::OffFirst;
      if (imelde >= 3) listEdgeRelease(e.node, first ? e.p1 : e.p2, first ? e.p2 : e.p1, first);
      ++edgeReleases;
      if (e.value < edgeMin) edgeMin = e.value, edgeNode = e.node;
    }
  RLMAX = rlmax;
  // The run's record of the increments accepted with held nodes: this call's count.
  std::vector<RunState::HeldNodes>& record = runState().tensionReleases.held;
  if (!record.empty() && record.back().increment == INKI.get()) record.pop_back();
  if (held > 0) record.push_back({INKI.get(), held, heldMost});
  if (imelde >= 2 && held > 0) {
    listing("");
    listing(countOver(" ANZAHL WIEDER GEFESSELTER, NICHT GELOESTER KNOTEN", held));
    listing(atColumn58(" IHRE GROESSTE ZUGKRAFT") + detail::pe(heldMost));
  }
  const int32_t j = int32_t(candidates.size());
  if (j == 0 && edgeReleases == 0) return;
  // The most tensile last; of equal values the earlier node first.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& x, const Candidate& y) { return x.p > y.p; });
  double minnok = 0.0;
  int32_t minNode = 0;
  if (j > 0) {
    const double napro = NAPRO.get();
    int32_t q = std::max(j - int32_t(std::trunc(j * napro + 0.5)) + 1, 1);
    if (napro > 1.0 - eps3)
      q = 1;
    else
      q = std::min(q, j);
    if (napro < eps3) q = j;
    minnok = candidates.back().p, minNode = candidates.back().node;
    for (int32_t i = q; i <= j; ++i) {
      const Candidate& k = candidates[size_t(i - 1)];
      const int32_t p1 = c.p1(k.node);
      if (imelde >= 2) {
        int32_t tool = 0, user = 0;
        QSETELM(tool, user, p1, 2);
        if (tool >= 1 && tool <= 150) IKON(tool, 1) += 1;
      }
      if (imelde >= 3) {
        const detail::EventNames n = detail::nodeName(k.node), pt = detail::patchName(p1);
        listing("");
        listing(" " + n.body + " KNOTEN " + fmt::I(n.user, 7) + " WIRD VOM WERKZEUG");
        listing(" " + pt.body + " PATCH  " + fmt::I(pt.user, 7));
        listing(at(" GELOEST. DIE ZUGKRAFT BETRAEGT", 58, " :" + detail::pe(-k.p)));
      }
      c.clear(k.node);
      released[size_t(k.node - 1)] = 1;
    }
    if (imelde >= 2) {
      listing("");
      for (int32_t k = 1; k <= sets; ++k)
        if (IKON(k, 1) > 0) listing(countOver(" ANZAHL GELOESTER KNOTEN VOM WERKZEUG " + setName(k), IKON(k, 1)));
    }
  }
  if (imelde >= 2 && edgeReleases > 0) listing(countOver(" ANZAHL GELOESTER KNOTEN VON EINER KANTE ", edgeReleases));
  if (edgeMin < minnok) minnok = edgeMin, minNode = edgeNode;
  const double limit = std::max(naklos, NAKKRI.get() * rlmax);
  const bool repeat = minnok < -limit && -minnok > NOKKRI.get();
  // A released node's force is gone from the solution: the contact iteration is repeated
  // whatever the largest tension.
  KRITEK = false;
  if (imelde < 1 || (!repeat && imelde < 2)) return;
  const detail::EventNames n = detail::nodeName(minNode);
  listing("");
  listing(at(repeat ? " ITERATION WIRD WIEDERHOLT, DA MAXIMALE ZUGKRAFT" : " MAXIMALE ZUGKRAFT", 51,
             "MINNOK = " + detail::pe(-minnok)));
  listing(at(" IN " + n.body, 51, "KNOTEN : " + std::string(5, ' ') + fmt::I(n.user, 8)));
  if (repeat)
    listing(at(" GROESSER IST ALS DER ZULAESSIGE WERT", 45, "NAKKRI*RLMAX = " + detail::pe(limit)));
  else if (minnok >= -limit)
    listing(at(" IST KLEINER GLEICH DEN ZULAESSIGEN WERT", 45, "NAKKRI*RLMAX = " + detail::pe(limit)));
  else
    listing(at(" IST KLEINER GLEICH DEN ZULAESSIGEN WERT", 51, "NOKKR  = " + detail::pe(NOKKRI.get())));
}

std::vector<std::string> heldSummary() {
  const std::vector<RunState::HeldNodes>& h = runState().tensionReleases.held;
  if (h.empty()) return {};
  std::vector<std::string> lines = {
      "", countLine(" INKREMENTE MIT WIEDER GEFESSELTEN KNOTEN", int64_t(h.size())),
      " (GELOEST, WIEDER GEFESSELT UND BIS ZUM ENDE DES INKREMENTES GEHALTEN)", "",
      " INKREMENT   KNOTEN   GROESSTE ZUGKRAFT"};
  for (const RunState::HeldNodes& e : h)
    lines.push_back(fmt::I(e.increment, 10) + fmt::I(e.nodes, 9) + "  " + fmt::PE(e.tension, 14, 6));
  return lines;
}

void LOEDEF() {
  const int32_t imelde = IMELDE.get(), mkdef = MKDEF.get(), naokn = NAOKN.get();
  if (imelde >= 3) listing("");
  const int32_t bodies = std::min(NAKSET.get(), 150);
  for (int32_t b = 1; b <= bodies; ++b) IKON(b, 1) = 0;
  const double h = mkdef == 2 && (PEFUN1.get() + PEFUN2.get()) * 0.5 <= 100000.0 ? EPS3.get() : 0.0;
  const FieldView<int32_t> surface = intField(ifld::FieldI64), on = intField(ifld::NodeI72), faces = intField(ifld::FaceI68);
  const FieldView<double> tension = realField(rfld::NodeR71), incr = realField(rfld::DofIncrDisp);
  const int32_t nsg = NSG.get();
  const bool flat = PLANE.get() || AXISYM.get();
  for (int32_t i = 1; i <= naokn && (mkdef == 1 || mkdef == 2); ++i) {
    const int32_t v = surface(i, 1), e = on(v, 1);
    bool released = false;
    if (mkdef == 2) {
      on(v, 2) = 0;
      released = e != 0 && tension(v) > h;
    } else {
      released = e != 0 && incr(int64_t(nsg) + v) > DZUGLM.get();
    }
    if (!released) continue;
    int32_t body = 0, user = 0;
    QSETNOD(body, user, faces(e, 1), 1);
    if (body >= 1 && body <= 150) IKON(body, 1) += 1;
    if (imelde >= 3) {
      const detail::EventNames n = detail::nodeName(v);
      std::string corners;
      const int32_t count = flat ? 2 : faces(e, 4) == 0 ? 3 : 4;
      for (int32_t k = 1; k <= count; ++k) corners += fmt::I(detail::nodeName(faces(e, k)).user, 6);
      listing("");
      listing(" " + n.body + " KNOTEN " + fmt::I(n.user, 7) + " WIRD VON ");
      listing(" " + setName(body, 1) + " PATCH MIT DEN KNOTEN " + corners + " GELOEST.");
    }
    on(v, 1) = 0;
    on(v, 2) = e;
    if (mkdef == 1) incr(int64_t(nsg) + v) = 0.0;
  }
  if (imelde >= 2) {
    listing("");
    for (int32_t b = 1; b <= bodies; ++b)
      if (IKON(b, 1) > 0) listing(countOver(" ANZAHL GELOESTER KNOTEN VOM DEF. KOERPER " + setName(b, 1), IKON(b, 1)));
  }
}

}  // namespace kovran::contact
