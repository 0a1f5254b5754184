#include "Driver/rezoning/mesh_view.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

int32_t MAXKNO(CIntTable conn, int32_t ncorn, int32_t nel) {
  int32_t nmax = 0;
  for (int32_t j = 1; j <= ncorn; ++j)
    for (int32_t e = 1; e <= nel; ++e) nmax = std::max(nmax, conn(e, j));
  return nmax;
}

void NELTRI(CIntTable conn, int32_t nel, std::span<int32_t> count, std::span<int32_t> first, int32_t nnode,
            std::span<int32_t> list, int32_t& len, int pass) {
  std::fill_n(count.begin(), nnode, 0);
  if (pass == 0) {
    for (int32_t e = 1; e <= nel; ++e)
      for (int32_t c = 1; c <= 3; ++c) ++count[size_t(conn(e, c) - 1)];
    if (nnode < 1) {
      len = 1;
      return;
    }
    first[0] = 1;
    for (int32_t k = 1; k < nnode; ++k) first[size_t(k)] = first[size_t(k - 1)] + count[size_t(k - 1)];
    len = first[size_t(nnode - 1)] + count[size_t(nnode - 1)];
    return;
  }
  list[size_t(len - 1)] = 0;
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t c = 1; c <= 3; ++c) {
      const size_t n = size_t(conn(e, c) - 1);
      list[size_t(first[n] + count[n] - 1)] = e;
      ++count[n];
    }
}

void RZECKN(CIntTable elemNodes, IntTable corners, int32_t nel) {
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t c = 1; c <= 3; ++c) corners(e, c) = elemNodes(e, c);
}

int32_t RZPAAR(CIntTable elemNodes, IntTable corners, std::span<int32_t> pairs, std::span<int32_t> nodeMap,
               std::span<int32_t> flags, int32_t nel) {
  std::fill(flags.begin(), flags.end(), 0);
  int32_t k = 1;
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t c = 1; c <= 3; ++c) {
      const int32_t n = elemNodes(e, c);
      if (flags[size_t(n - 1)]) {
        corners(e, c) = nodeMap[size_t(n - 1)];
        continue;
      }
      const int32_t f = elemNodes(e, c + 3);
      nodeMap[size_t(n - 1)] = k;
      nodeMap[size_t(f - 1)] = k;
      pairs[size_t(2 * k - 2)] = n;
      pairs[size_t(2 * k - 1)] = f;
      flags[size_t(n - 1)] = 1;
      flags[size_t(f - 1)] = 1;
      corners(e, c) = k;
      ++k;
    }
  return k - 1;
}

void RZKOOR(CRealTable x, CRealTable u, std::span<const int32_t> pairs, int32_t nmesh, RealTable ref, RealTable cur) {
  for (int32_t k = 1; k <= nmesh; ++k)
    for (int32_t j = 1; j <= 3; ++j) {
      if (pairs.empty()) {
        ref(k, j) = x(k, j);
        cur(k, j) = ref(k, j) + u(k, j);
      } else {
        const int32_t a = pairs[size_t(2 * k - 2)], b = pairs[size_t(2 * k - 1)];
        ref(k, j) = 0.5 * (x(a, j) + x(b, j));
        cur(k, j) = ref(k, j) + 0.5 * (u(a, j) + u(b, j));
      }
    }
}

void RZGEOM(CIntTable conn, CRealTable coord, std::span<double> area, RealTable sides, RealTable normal,
            std::span<int32_t> longest, int32_t nel) {
  for (int32_t e = 1; e <= nel; ++e) {
    double p[3][3];
    for (int c = 0; c < 3; ++c)
      for (int j = 0; j < 3; ++j) p[c][j] = coord(conn(e, c + 1), j + 1);
    auto dist = [&](int i, int k) {
      const double dx = p[k][0] - p[i][0], dy = p[k][1] - p[i][1], dz = p[k][2] - p[i][2];
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    const double a = dist(0, 1), b = dist(1, 2), c = dist(2, 0);
    sides(e, 1) = a, sides(e, 2) = b, sides(e, 3) = c;
    longest[size_t(e - 1)] = (a >= b && a >= c) ? 1 : (a >= b) ? 3 : (b >= c) ? 2 : 3;
    const double s = 0.5 * (a + b + c);
    area[size_t(e - 1)] = std::sqrt((s - a) * s * (s - b) * (s - c));
    const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double v[3] = {p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // Relative to the sides: |n| > 1e-3 L^2, so the test means the same in every unit.
    const double l = std::max({a, b, c}), l4 = (l * l) * (l * l);
    const bool sound = nn > 1e-6 * l4;
    const double r = sound ? std::sqrt(nn) : 1.0;
    for (int j = 0; j < 3; ++j) normal(e, j + 1) = sound ? n[j] / r : 0.0;
  }
}

namespace {
// The corner after node F in element E's cycle, 0 when F is no corner of E.
int32_t cornerAfter(CIntTable conn, int32_t e, int32_t f) {
  for (int c = 1; c <= 3; ++c)
    if (conn(e, c) == f) return conn(e, c % 3 + 1);
  return 0;
}
bool hasEdge(CIntTable conn, int32_t e, int32_t from, int32_t to) {
  for (int c = 1; c <= 3; ++c)
    if (conn(e, c) == from && conn(e, c % 3 + 1) == to) return true;
  return false;
}
}  // namespace

void RZNACH(CIntTable conn, int32_t nel, int32_t nmax, std::span<const int32_t> count,
            std::span<const int32_t> first, std::span<const int32_t> list, IntTable neigh) {
  for (int32_t f = 1; f <= nmax; ++f) {
    const int32_t m = count[size_t(f - 1)], s0 = first[size_t(f - 1)];
    if (m <= 1) continue;
    for (int32_t a = 0; a < m; ++a) {
      const int32_t o = list[size_t(s0 + a - 1)];
      const int32_t t = cornerAfter(conn, o, f);
      for (int32_t b = 0; b < m; ++b) {
        const int32_t i = list[size_t(s0 + b - 1)];
        if (i == o || !hasEdge(conn, i, t, f)) continue;
        // The side of o that starts at its corner f.
        for (int c = 1; c <= 3; ++c)
          if (conn(o, c) == f) neigh(c, o) = i;
        break;
      }
    }
  }
  (void)nel;
}

namespace {
int32_t mapped(std::span<const int32_t> nodeMap, int32_t n) {
  return nodeMap.empty() || n <= 0 ? n : nodeMap[size_t(n - 1)];
}
}  // namespace

void RZVKNO(CIntTable links, int32_t nlinks, std::span<const int32_t> nodeMap, std::span<int32_t> partner) {
  std::fill(partner.begin(), partner.end(), 0);
  for (int32_t l = 1; l <= nlinks; ++l) {
    const int32_t a = mapped(nodeMap, links(l, 1)), b = mapped(nodeMap, links(l, 2));
    const int32_t c = links(l, 3), d = links(l, 4);
    if (c == 0) {
      ++partner[size_t(a - 1)];
      ++partner[size_t(b - 1)];
    } else if (d == 0) {
      ++partner[size_t(a - 1)];
      if (b == mapped(nodeMap, c)) ++partner[size_t(b - 1)];
    }
  }
  if (!nodeMap.empty())
    for (int32_t& p : partner)
      if (p < 2) p = 0;
  for (int32_t l = 1; l <= nlinks; ++l) {
    const int32_t p = mapped(nodeMap, links(l, 1)), q = mapped(nodeMap, links(l, 2));
    if (p <= 0 || q <= 0) continue;
    if (partner[size_t(p - 1)] != 0 && partner[size_t(q - 1)] != 0) {
      partner[size_t(p - 1)] = q;
      partner[size_t(q - 1)] = p;
    }
  }
}

void RZVERB(CIntTable links, int32_t nlinks, std::span<const int32_t> nodeMap, CIntTable conn, int32_t nel,
            IntTable neigh, IntTable tied, std::span<int32_t> partner) {
  for (int64_t i = 1; i <= tied.size(); ++i) tied(i) = 0;
  RZVKNO(links, nlinks, nodeMap, partner);
  auto part = [&](int32_t n) { return partner[size_t(n - 1)]; };
  // Boundary sides by their unordered end nodes: the elements that have each.
  std::vector<int32_t> boundary;
  std::unordered_map<uint64_t, std::vector<int32_t>> sides;
  auto key = [](int32_t p, int32_t q) {
    const uint32_t lo = uint32_t(std::min(p, q)), hi = uint32_t(std::max(p, q));
    return (uint64_t(hi) << 32) | lo;
  };
  for (int32_t e = 1; e <= nel; ++e) {
    bool open = false;
    for (int s = 1; s <= 3; ++s)
      if (neigh(s, e) == 0) {
        open = true;
        sides[key(conn(e, s), conn(e, s % 3 + 1))].push_back(e);
      }
    if (open) boundary.push_back(e);
  }
  for (int32_t e : boundary) {
    int linked = 0, found = 0;
    for (int s = 1; s <= 3 && linked < 2; ++s) {
      if (neigh(s, e) != 0) continue;
      const int32_t p = part(conn(e, s)), q = part(conn(e, s % 3 + 1));
      if (p == 0 || q == 0) continue;
      ++linked;
      const auto it = sides.find(key(p, q));
      if (it == sides.end()) continue;
      for (int32_t g : it->second)
        if (g != e && found < 2) {
          // At most two tied elements: a third has no column.
          bool known = false;
          for (int k = 1; k <= found; ++k) known = known || tied(e, k) == g;
          if (!known) tied(e, ++found) = g;
        }
    }
  }
  for (int32_t e : boundary)
    for (int k = 1; k <= 2; ++k) {
      const int32_t g = tied(e, k);
      if (g == 0) continue;
      auto corner = [&](int32_t n) { return n != 0 && (conn(g, 1) == n || conn(g, 2) == n || conn(g, 3) == n); };
      for (int s = 1; s <= 3; ++s) {
        if (neigh(s, e) != 0) continue;
        const int32_t p = part(conn(e, s)), q = part(conn(e, s % 3 + 1));
        if (p != q && corner(p) && corner(q)) neigh(s, e) = -g;
      }
    }
}

int32_t KNTOPO(CIntTable conn, std::span<int32_t> bound, std::span<int32_t> ringSize, std::span<int32_t> first,
               std::span<int32_t> ring, int32_t ringCap, std::span<int32_t> next, int32_t nel, int32_t nnode) {
  if (nnode < 1) return 0;
  std::fill_n(ringSize.begin(), nnode, 0);
  for (int32_t e = 1; e <= nel; ++e)
    for (int c = 1; c <= 3; ++c) ++ringSize[size_t(conn(e, c) - 1)];
  first[0] = 1;
  for (int32_t n = 1; n < nnode; ++n) first[size_t(n)] = first[size_t(n - 1)] + ringSize[size_t(n - 1)] + 1;
  const int32_t last = first[size_t(nnode - 1)] + ringSize[size_t(nnode - 1)];
  if (ringCap < last) errorStop(138, "KNTOPO", fmt::I(ringCap, 8) + fmt::I(last, 8));
  auto at = [&](int32_t s) -> int32_t& { return ring[size_t(s - 1)]; };
  auto nx = [&](int32_t n) -> int32_t& { return next[size_t(n - 1)]; };
  std::fill_n(ringSize.begin(), nnode, 0);
  for (int c = 1; c <= 3; ++c)
    for (int32_t e = 1; e <= nel; ++e) {
      const size_t n = size_t(conn(e, c) - 1);
      at(first[n] + ringSize[n]) = e;
      ++ringSize[n];
    }
  std::fill_n(next.begin(), last, -1);
  std::vector<int32_t> cand;
  for (int32_t i = 1; i <= nnode; ++i) {
    const size_t ii = size_t(i - 1);
    const int32_t m = ringSize[ii], s0 = first[ii];
    cand.clear();
    for (int32_t k = 0; k < m; ++k) {
      const int32_t e = at(s0 + k);
      int32_t a = 0, b = 0;
      for (int c = 1; c <= 3; ++c)
        if (conn(e, c) == i) a = conn(e, c % 3 + 1), b = conn(e, (c + 1) % 3 + 1);
      cand.push_back(a);
      nx(a) = b;
    }
    if (m == 0) {
      at(s0) = 0;
      bound[ii] = 1;
      ringSize[ii] = 1;
      continue;
    }
    int32_t start = 0;
    for (int32_t a : cand) {
      // The walk must not come back to its start early: two closed fans at one node do.
      int32_t cur = a, steps = 0;
      bool repeated = false;
      while (steps < m - 1 && nx(cur) != -1 && !repeated) {
        cur = nx(cur), ++steps;
        repeated = cur == a;
      }
      if (steps == m - 1 && !repeated) {
        start = a;
        break;
      }
    }
    // No candidate runs through all elements (a bow-tie): its first candidate, and the
    // node counts as a boundary node.
    const bool fan = start != 0;
    if (!fan) start = cand.front();
    at(s0) = start;
    int32_t cur = start;
    auto inRing = [&](int32_t n, int32_t k) {
      for (int32_t q = 0; q < k; ++q)
        if (at(s0 + q) == n) return true;
      return false;
    };
    for (int32_t k = 1; k <= m; ++k) {
      int32_t n = nx(cur);
      if (n == -1 || (inRing(n, k) && !(fan && k == m))) {
        // The fan ends or closes early: go on with the first neighbour not in the ring.
        n = cur;
        for (int32_t a : cand)
          if (!inRing(a, k)) {
            n = a;
            break;
          }
      }
      at(s0 + k) = n;
      cur = n;
    }
    for (int32_t a : cand) nx(a) = -1;
    const bool closed = fan && at(s0) == at(s0 + m);
    bound[ii] = closed ? 0 : 1;
    if (!closed) ringSize[ii] = m + 1;
  }
  for (int32_t s = 1; s <= last; ++s) next[size_t(s - 1)] = s + 1;
  for (int32_t i = 0; i < nnode; ++i) next[size_t(first[size_t(i)] + ringSize[size_t(i)] - 2)] = -1;
  return last;
}

// ---- the rezoning fields ------------------------------------------------------------

namespace {
using var::NAKTEL;
using var::NAKTKN;

IntTable iTable(int32_t n) { return fieldTable(intField(n)); }
RealTable rTable(int32_t n) { return fieldTable(realField(n)); }
std::span<int32_t> iSpan(int32_t n) { return intField(n).span(); }
std::span<int32_t> lSpan(int32_t n) { return logicalField(n).span(); }

// The face-node map of the pass, or empty for plain triangles.
std::span<const int32_t> nodeMapOfPass() {
  return RezoningControl::facePairs ? std::span<const int32_t>(iSpan(ifld::RezI83)) : std::span<const int32_t>();
}
}  // namespace

void REZELM(int32_t workLen) {
  const int32_t cap = RezoningControl::elemRows, nel = NAKTEL;
  IDAFL(0, ifld::RezI84, 3, cap);
  if (TRCBCK("REZELM")) return;
  std::fill_n(iSpan(ifld::RezI84).begin(), iSpan(ifld::RezI84).size(), 0);
  const int32_t nmax = MAXKNO(iTable(ifld::RezI81), 3, nel);
  IDAFL(0, ifld::RezI217, std::max(nmax, 1), 1);
  IDAFL(0, ifld::RezI218, std::max(nmax, 1), 1);
  if (TRCBCK("REZELM")) return;
  int32_t len = 0;
  NELTRI(iTable(ifld::RezI81), nel, iSpan(ifld::RezI217), iSpan(ifld::RezI218), nmax, {}, len, 0);
  IDAFL(0, ifld::RezI219, len, 1);
  if (TRCBCK("REZELM")) return;
  NELTRI(iTable(ifld::RezI81), nel, iSpan(ifld::RezI217), iSpan(ifld::RezI218), nmax, iSpan(ifld::RezI219), len, 1);
  IDAFL(0, ifld::ElemI220, std::max(nel, 1), 1);
  if (TRCBCK("REZELM")) return;
  RZNACH(iTable(ifld::RezI81), nel, nmax, iSpan(ifld::RezI217), iSpan(ifld::RezI218), iSpan(ifld::RezI219),
         iTable(ifld::RezI84));
  for (int32_t f : {ifld::ElemI220, ifld::RezI219, ifld::RezI218, ifld::RezI217}) IDAFL(0, f, 1, 1);
  if (var::NVERBE > 0) {
    IDAFL(0, ifld::RezI91, var::NAKEL, 2);
    IDAFL(0, ifld::RezI92, var::NAKKN, 1);
    if (TRCBCK("REZELM")) return;
    const FieldView<int32_t> links = intField(ifld::FieldI112);
    RZVERB(fieldTable(links), var::NVERBE, nodeMapOfPass(), iTable(ifld::RezI81), nel, iTable(ifld::RezI84),
           iTable(ifld::RezI91), iSpan(ifld::RezI92));
  }
  IDAFL(0, ifld::RezI85, cap, 1);
  IDAFL(0, ifld::RezI86, workLen, 1);
  IDAFL(0, ifld::RezI87, workLen, 1);
  if (TRCBCK("REZELM")) return;
  std::fill_n(iSpan(ifld::RezI85).begin(), cap, 0);
  std::fill_n(iSpan(ifld::RezI86).begin(), workLen, 0);
  std::fill_n(iSpan(ifld::RezI87).begin(), workLen, -1);
  var::NXTNLI = 1;
  var::NXTKNO = NAKTKN + 1;
  var::NXTELE = NAKTEL + 1;
}

void REZNOD(int32_t workLen) {
  const int32_t cap = RezoningControl::nodeRows;
  if (var::NVERBE > 0) {
    IDAFL(0, ifld::RezI92, var::NAKKN, 1);
    if (TRCBCK("REZNOD")) return;
    RZVKNO(fieldTable(intField(ifld::FieldI112)), var::NVERBE, nodeMapOfPass(), iSpan(ifld::RezI92));
  }
  LDAFL(0, lfld::RezL81, cap, 1);
  IDAFL(0, ifld::RezI84, cap, 1);
  IDAFL(0, ifld::RezI85, cap, 1);
  IDAFL(0, ifld::RezI86, workLen, 1);
  IDAFL(0, ifld::RezI87, workLen, 1);
  if (TRCBCK("REZNOD")) return;
  const int32_t last = KNTOPO(iTable(ifld::RezI81), lSpan(lfld::RezL81), iSpan(ifld::RezI84), iSpan(ifld::RezI85),
                              iSpan(ifld::RezI86), workLen, iSpan(ifld::RezI87), NAKTEL, NAKTKN);
  var::NXTNLI = last + 1;
  var::NXTKNO = NAKTKN + 1;
  var::NXTELE = NAKTEL + 1;
}

void REZSUR(bool pass, int32_t workLen) {
  const bool pairs = RezoningControl::facePairs;
  NAKTKN = pairs ? RezoningControl::nodesBefore / 2 : RezoningControl::nodesBefore.get();
  NAKTEL = RezoningControl::elemsBefore.get();
  const int32_t ecap = RezoningControl::elemRows, ncap = RezoningControl::nodeRows;
  const int32_t nel = NAKTEL, nkn = var::NAKKN;
  IDAFL(0, ifld::RezI81, ecap, 3);
  if (TRCBCK("REZSUR")) return;
  if (pairs) {
    IDAFL(0, ifld::RezI82, ncap, 1);
    IDAFL(0, ifld::RezI83, ncap, 1);
    TDAFL(0, tfld::NodeD2, std::max(nkn, 1), 1);
    if (TRCBCK("REZSUR")) return;
    RZPAAR(fieldTable(intField(ifld::ElemNodes)), iTable(ifld::RezI81), iSpan(ifld::RezI82), iSpan(ifld::RezI83),
           tempIntField(tfld::NodeD2).span().first(size_t(nkn)), nel);
  } else {
    RZECKN(fieldTable(intField(ifld::ElemNodes)), iTable(ifld::RezI81), nel);
  }
  if (pass)
    REZELM(workLen);
  else
    REZNOD(workLen);
  if (TRCBCK("REZSUR")) return;
  RDAFL(0, rfld::RezR80, NAKTKN, 3);
  RDAFL(0, rfld::RezR81, ncap, 3);
  IDAFL(0, ifld::RezI95, ncap, 1);
  if (TRCBCK("REZSUR")) return;
  // Total displacement of every node from its first three unknowns.
  std::vector<double> u(size_t(std::max(nkn, 1)) * 3, 0.0);
  {
    const FieldView<int32_t> dof = intField(ifld::NodeDofStart);
    const FieldView<double> d1 = realField(rfld::DofIncrDisp), d2 = realField(rfld::DofR36);
    const int64_t nsys = var::NSYSFR;
    for (int32_t n = 1; n <= nkn && n <= dof.rows(); ++n)
      for (int j = 0; j < 3; ++j) {
        const int64_t q = int64_t(dof(n)) + 1 + j;
        double v = 0.0;
        if (q >= 1 && q <= nsys) {
          if (q <= d1.size()) v += d1(q);
          if (q <= d2.size()) v += d2(q);
        }
        u[size_t(j) * size_t(nkn) + size_t(n - 1)] = v;
      }
  }
  const FieldView<double> x = realField(rfld::NodeCoords);
  const std::span<const int32_t> pairSpan = pairs ? std::span<const int32_t>(iSpan(ifld::RezI82)) : std::span<const int32_t>();
  RZKOOR(fieldTable(x), CRealTable{u.data(), nkn, 3}, pairSpan, NAKTKN, rTable(rfld::RezR80), rTable(rfld::RezR81));
  const std::span<int32_t> sets = iSpan(ifld::RezI95);
  std::fill(sets.begin(), sets.end(), 0);
  for (int32_t k = 1; k <= NAKTKN; ++k)
    sets[size_t(k - 1)] = var::NAKSET >= 2 ? GESETK(pairs ? pairSpan[size_t(2 * k - 2)] : k, 1) : 1;
  if (!pass) return;
  IDAFL(0, ifld::RezI90, ecap, 1);
  RDAFL(0, rfld::RezR82, ecap, 1);
  RDAFL(0, rfld::RezR84, ecap, 3);
  RDAFL(0, rfld::RezR85, ecap, 3);
  if (TRCBCK("REZSUR")) return;
  RZGEOM(iTable(ifld::RezI81), rTable(rfld::RezR81), realField(rfld::RezR82).span(), rTable(rfld::RezR84),
         rTable(rfld::RezR85), iSpan(ifld::RezI90), nel);
}

}  // namespace kovran::rez
