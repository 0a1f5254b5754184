#include "Driver/rezoning/bisection.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/rezoning_record.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/rezoning.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

namespace {

int next3(int k) { return k % 3 + 1; }
int prev3(int k) { return (k + 1) % 3 + 1; }

// What a split did: the half that keeps the number, the new half, the point used, the
// edge split with its ends (in the triangle's order) and the neighbour across it before.
struct Split {
  int32_t keep = 0, added = 0, node = 0, edge = 0, a = 0, b = 0, across = 0;
};

bool hasEdge(const BisectionMesh& m, int32_t g, int32_t u, int32_t v) {
  for (int j = 1; j <= 3; ++j) {
    const int32_t p = m.corners(g, j), q = m.corners(g, next3(j));
    if ((p == u && q == v) || (p == v && q == u)) return true;
  }
  return false;
}

// E and every triangle split off it, and off those, in this step.
void family(const BisectionMesh& m, int32_t e, std::vector<int32_t>& out) {
  if (e <= 0) return;
  const size_t from = out.size();
  out.push_back(e);
  for (size_t i = from; i < out.size(); ++i) {
    const int32_t g = out[i];
    for (int32_t l = m.children[size_t(g - 1)]; l > 0; l = m.listNext[size_t(l - 1)]) {
      const int32_t c = m.listElem[size_t(l - 1)];
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  }
}

// The entries of the halves P and Q of a split and of the triangles around them: each
// edge shared with one of them names it; an edge of P or Q beside a neighbour not split
// there names the neighbour (FALLBACK, per edge).
void relink(BisectionMesh& m, int32_t p, int32_t q, const int32_t fallbackP[3], const int32_t fallbackQ[3],
            const int32_t old[3]) {
  std::vector<int32_t> s{p, q};
  for (int i = 0; i < 3; ++i) family(m, old[i], s);
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  for (const int32_t g : s)
    for (int j = 1; j <= 3; ++j) {
      const int32_t u = m.corners(g, j), v = m.corners(g, next3(j));
      int32_t across = -1;
      for (const int32_t h : s)
        if (h != g && hasEdge(m, h, u, v)) {
          across = h;
          break;
        }
      if (across < 0 && g == p) across = fallbackP[j - 1];
      if (across < 0 && g == q) across = fallbackQ[j - 1];
      if (across >= 0) m.neighbours(j, g) = across;
    }
}

bool room(const BisectionMesh& m, bool point) {
  return m.nextElem <= m.corners.rows && m.nextEntry <= int64_t(m.listElem.size()) &&
         (!point || m.nextNode <= m.x.rows);
}

int32_t newPoint(BisectionMesh& m, int32_t a, int32_t b, int32_t set) {
  const int32_t t = m.nextNode++;
  for (int k = 1; k <= 3; ++k) m.x(t, k) = (m.x(a, k) + m.x(b, k)) * 0.5;
  m.edgeEnds(t, 1) = a, m.edgeEnds(t, 2) = b;
  m.set[size_t(t - 1)] = set;
  return t;
}

// E split on its edge K at the point T: (a, t, c) keeps E's number, (b, c, t) is new.
Split divide(BisectionMesh& m, int32_t e, int k, int32_t t) {
  const int32_t a = m.corners(e, k), b = m.corners(e, next3(k)), c = m.corners(e, prev3(k));
  const int32_t nab = m.neighbours(k, e), nbc = m.neighbours(next3(k), e), nca = m.neighbours(prev3(k), e);
  const int32_t q = m.nextElem++;
  m.corners(e, 1) = a, m.corners(e, 2) = t, m.corners(e, 3) = c;
  m.corners(q, 1) = b, m.corners(q, 2) = c, m.corners(q, 3) = t;
  m.refEdge[size_t(e - 1)] = 3, m.refEdge[size_t(q - 1)] = 1;
  m.split[size_t(e - 1)] = 1, m.split[size_t(q - 1)] = 0;
  const int32_t l = m.nextEntry++;
  m.listElem[size_t(l - 1)] = q, m.listNext[size_t(l - 1)] = -1;
  if (m.children[size_t(e - 1)] <= 0) {
    m.children[size_t(e - 1)] = l;
  } else {
    int32_t last = m.children[size_t(e - 1)];
    while (m.listNext[size_t(last - 1)] > 0) last = m.listNext[size_t(last - 1)];
    m.listNext[size_t(last - 1)] = l;
  }
  m.children[size_t(q - 1)] = -e;
  const int32_t fp[3] = {nab, q, nca}, fq[3] = {nbc, e, nab}, old[3] = {nab, nbc, nca};
  relink(m, e, q, fp, fq, old);
  return {e, q, t, k, a, b, nab};
}

BisectionStatus GENBIS(BisectionMesh& m, int32_t e, int32_t node, int32_t wanted, Split& out) {
  const int k = m.refEdge[size_t(e - 1)];
  const int32_t a = m.corners(e, k), b = m.corners(e, next3(k));
  int32_t t = 0;
  if (k == wanted) {
    if (node < 1) return BisectionStatus::NodeMissing;
    const int32_t s = m.set[size_t(node - 1)];
    if (s == m.set[size_t(a - 1)] && s == m.set[size_t(b - 1)]) t = node;
  }
  if (!room(m, t == 0)) return BisectionStatus::Full;
  if (t == 0) t = newPoint(m, a, b, m.set[size_t(a - 1)]);
  out = divide(m, e, k, t);
  return BisectionStatus::Done;
}

// The half E (split off a neighbour at TP) on its refinement edge, the shared edge, at
// NODE when NODE's set is TP's.
BisectionStatus SIMBIS(BisectionMesh& m, int32_t e, int32_t node, int32_t tp, Split& out) {
  const int k = m.refEdge[size_t(e - 1)];
  if (m.corners(e, prev3(k)) != tp) return BisectionStatus::NodeMismatch;
  const bool reuse = node >= 1 && m.set[size_t(node - 1)] == m.set[size_t(tp - 1)];
  if (!room(m, !reuse)) return BisectionStatus::Full;
  const int32_t t = reuse ? node : newPoint(m, m.corners(e, k), m.corners(e, next3(k)), m.set[size_t(tp - 1)]);
  out = divide(m, e, k, t);
  return BisectionStatus::Done;
}

BisectionStatus FOUTRI(BisectionMesh& m, int32_t e, int mode, Split& out) {
  const int k = mode == 1 ? 3 : 1;
  if (!room(m, true)) return BisectionStatus::Full;
  if (m.set[size_t(m.nextNode - 1)] > 0) return BisectionStatus::NodeMissing;
  const int32_t a = m.corners(e, k), b = m.corners(e, next3(k));
  const int32_t t = newPoint(m, a, b, m.set[size_t(b - 1)]);
  out = divide(m, e, k, t);
  return BisectionStatus::Done;
}

// The closure after the split S; KEEP4 cleared where it ends at a free edge.
BisectionStatus BISKON(BisectionMesh& m, Split s, bool& keep4) {
  for (;;) {
    const int32_t f = s.across;
    if (f == 0) {
      keep4 = false;
      return BisectionStatus::Done;
    }
    int j = 0;
    for (int i = 1; i <= 3 && j == 0; ++i)
      if (m.neighbours(i, f) == s.keep) j = i;
    if (j == 0) return BisectionStatus::NodeMismatch;
    Split r;
    if (const BisectionStatus st = GENBIS(m, f, s.node, j, r); st != BisectionStatus::Done) return st;
    if (r.edge == j) return BisectionStatus::Done;
    // F went on its own edge at a new point: its half with the whole shared edge next.
    const int32_t half = hasEdge(m, r.keep, s.a, s.b) ? r.keep : r.added;
    if (!hasEdge(m, half, s.a, s.b)) return BisectionStatus::NodeMismatch;
    Split h;
    if (const BisectionStatus st = SIMBIS(m, half, s.node, r.node, h); st != BisectionStatus::Done) return st;
    s = r;
  }
}

}  // namespace

BisectionStatus BISELM(BisectionMesh& m, std::span<const int32_t> marked, std::span<const int32_t> four) {
  for (const int32_t e : marked) {
    int32_t added = 0;
    bool keep4 = four[size_t(e - 1)] != 0;
    if (m.split[size_t(e - 1)] != 0) {
      added = m.listElem[size_t(m.children[size_t(e - 1)] - 1)];
    } else {
      Split s;
      if (const BisectionStatus st = GENBIS(m, e, 0, 0, s); st != BisectionStatus::Done) return st;
      added = s.added;
      if (const BisectionStatus st = BISKON(m, s, keep4); st != BisectionStatus::Done) return st;
    }
    if (!keep4) continue;
    bool unused = true;
    const int32_t head = m.children[size_t(e - 1)];
    if (head > 0 && m.listNext[size_t(head - 1)] <= 0) {
      Split s;
      if (const BisectionStatus st = FOUTRI(m, e, 1, s); st != BisectionStatus::Done) return st;
      if (const BisectionStatus st = BISKON(m, s, unused); st != BisectionStatus::Done) return st;
    }
    if (m.children[size_t(added - 1)] <= 0) {
      Split s;
      if (const BisectionStatus st = FOUTRI(m, added, 2, s); st != BisectionStatus::Done) return st;
      if (const BisectionStatus st = BISKON(m, s, unused); st != BisectionStatus::Done) return st;
    }
  }
  return BisectionStatus::Done;
}

namespace {

// The fields the step changes, as they were at its start.
struct Saved {
  std::vector<double> x;
  std::vector<int32_t> corners, neighbours, children, listElem, listNext, refEdge, set;
  int32_t nextNode = 0, nextElem = 0, nextEntry = 0;
};

template <class T>
std::vector<T> copyOf(const FieldView<T>& f) {
  return std::vector<T>(f.span().begin(), f.span().end());
}

template <class T>
void restore(const FieldView<T>& f, const std::vector<T>& v) {
  std::copy(v.begin(), v.end(), f.span().begin());
}

// Twice the rows of every field the step writes; the new rows free.
void grow(int32_t entries) {
  const int32_t ecap = RezoningControl::elemRows, ncap = RezoningControl::nodeRows;
  RezoningControl::elemRows = 2 * ecap;
  RezoningControl::nodeRows = 2 * ncap;
  RDAFLU(0, rfld::RezR81, 2 * ncap, 3);
  IDAFLU(0, ifld::RezI81, 2 * ecap, 3);
  IDAFLU(0, ifld::RezI84, 3, 2 * ecap);
  for (const int32_t f : {ifld::RezI85, ifld::RezI90}) IDAFLU(0, f, 2 * ecap, 1);
  IDAFLU(0, ifld::RezI95, 2 * ncap, 1);
  for (const int32_t f : {ifld::RezI86, ifld::RezI87}) IDAFLU(0, f, 2 * entries, 1);
  if (TRCBCK("REZREF")) return;
  auto tail = [](auto span, size_t from, auto value) { std::fill(span.begin() + from, span.end(), value); };
  tail(intField(ifld::RezI85).span(), size_t(ecap), 0);
  tail(intField(ifld::RezI95).span(), size_t(ncap), 0);
  tail(intField(ifld::RezI86).span(), size_t(entries), 0);
  tail(intField(ifld::RezI87).span(), size_t(entries), -1);
}

}  // namespace

void REZREF(int32_t, int32_t&, bool& failed) {
  failed = false;
  Saved s;
  for (bool first = true;; first = false) {
    const int32_t ecap = RezoningControl::elemRows, ncap = RezoningControl::nodeRows;
    LDAFL(0, lfld::RezL82, ecap, 1);
    IDAFL(0, ifld::RezI88, ncap, 2);
    if (TRCBCK("REZREF")) return;
    std::fill_n(logicalField(lfld::RezL82).span().begin(), ecap, 0);
    std::fill_n(intField(ifld::RezI88).span().begin(), 2 * int64_t(ncap), 0);
    if (first) {
      s = {copyOf(realField(rfld::RezR81)),  copyOf(intField(ifld::RezI81)), copyOf(intField(ifld::RezI84)),
           copyOf(intField(ifld::RezI85)),   copyOf(intField(ifld::RezI86)), copyOf(intField(ifld::RezI87)),
           copyOf(intField(ifld::RezI90)),   copyOf(intField(ifld::RezI95)), var::NXTKNO.get(),
           var::NXTELE.get(),                var::NXTNLI.get()};
    }
    BisectionMesh m{fieldTable(realField(rfld::RezR81)),
                    fieldTable(intField(ifld::RezI81)),
                    fieldTable(intField(ifld::RezI84)),
                    intField(ifld::RezI85).span(),
                    intField(ifld::RezI86).span(),
                    intField(ifld::RezI87).span(),
                    fieldTable(intField(ifld::RezI88)),
                    intField(ifld::RezI90).span(),
                    intField(ifld::RezI95).span(),
                    logicalField(lfld::RezL82).span(),
                    var::NXTKNO.get(),
                    var::NXTELE.get(),
                    var::NXTNLI.get()};
    const std::span<const int32_t> marks = intField(ifld::RezI89).span();
    const std::span<const int32_t> marked = marks.first(std::min<size_t>(marks.size(), size_t(std::max(var::NREFEL.get(), 0))));
    const BisectionStatus st = BISELM(m, marked, logicalField(lfld::RezL81).span());
    if (st == BisectionStatus::Done) {
      var::NXTKNO = m.nextNode, var::NXTELE = m.nextElem, var::NXTNLI = m.nextEntry;
      break;
    }
    if (st != BisectionStatus::Full) {
      FEHMLD(41, "REZREF", st == BisectionStatus::NodeMissing ? "KNONEU" : "KNNEU2");
      return;
    }
    // Back to the step's start in fields twice as large.
    const int32_t entries = int32_t(intField(ifld::RezI86).span().size());
    restore(realField(rfld::RezR81), s.x);
    for (const auto& [f, v] : {std::pair{ifld::RezI81, &s.corners}, {ifld::RezI84, &s.neighbours},
                               {ifld::RezI85, &s.children}, {ifld::RezI86, &s.listElem}, {ifld::RezI87, &s.listNext},
                               {ifld::RezI90, &s.refEdge}, {ifld::RezI95, &s.set}})
      restore(intField(f), *v);
    var::NXTKNO = s.nextNode, var::NXTELE = s.nextElem, var::NXTNLI = s.nextEntry;
    grow(entries);
    if (TRCBCK("REZREF")) return;
    // The start, saved again at the new sizes.
    s.x = copyOf(realField(rfld::RezR81));
    s.corners = copyOf(intField(ifld::RezI81)), s.neighbours = copyOf(intField(ifld::RezI84));
    s.children = copyOf(intField(ifld::RezI85)), s.listElem = copyOf(intField(ifld::RezI86));
    s.listNext = copyOf(intField(ifld::RezI87)), s.refEdge = copyOf(intField(ifld::RezI90));
    s.set = copyOf(intField(ifld::RezI95));
  }
  var::NAKTKN = var::NXTKNO - 1;
  var::NAKTEL = var::NXTELE - 1;
  RezoningControl::nodesAfter = RezoningControl::facePairs ? 2 * var::NXTKNO - 2 : var::NXTKNO - 1;
  RezoningControl::elemsAfter = var::NAKTEL.get();
}

}  // namespace kovran::rez
