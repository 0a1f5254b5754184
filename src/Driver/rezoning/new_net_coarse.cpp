#include "Driver/rezoning/new_net_coarse.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Driver/constraints/node_links.h"
#include "Driver/rezoning/degrees_of_freedom.h"
#include "Driver/rezoning/field_sizes.h"
#include "Driver/rezoning/rezoning_counts.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};

std::string i8(int64_t v) { return fmt::I(v, 8); }


// The removal flags of the rezoning elements, read once per routine.
struct Removed {
  std::span<const int32_t> flags = logicalField(lfld::RezL82).span();
  bool operator()(int32_t e) const { return flags[size_t(e - 1)] != 0; }
};

// The old elements' properties, read after their rows have moved.
struct OldElements {
  std::vector<int32_t> type, model, trim;
  std::vector<double> thick;
};

template <class T>
std::vector<T> firstValues(const FieldView<T>& f, int32_t n) {
  const std::span<T> v = f.span();
  return std::vector<T>(v.begin(), v.begin() + std::min<int64_t>(n, int64_t(v.size())));
}

// For every element of the creation numbering (index e - 1): the elements its removal
// replaced, for the new ones; SOURCE the old element whose model it takes (itself for an
// old one, 0 when none is known).
struct Replaced {
  std::vector<std::vector<int32_t>> byRemoval;
  std::vector<int32_t> made, source;
  const std::vector<int32_t>& of(int32_t e) const {
    static const std::vector<int32_t> none;
    const int32_t r = made[size_t(e - 1)];
    return r > 0 && size_t(r) < byRemoval.size() ? byRemoval[size_t(r)] : none;
  }
};

Replaced replacedElements() {
  const int32_t na = elemsOld(), nb = elemsNew();
  const auto trace = intField(ifld::RezI88).pinned();
  const bool traced = trace.cols() >= 2 && trace.rows() >= nb;
  Replaced r;
  r.source.assign(size_t(std::max(nb, 0)), 0);
  r.made.assign(size_t(std::max(nb, 0)), 0);
  int32_t last = 0;
  if (traced)
    for (int32_t e = na + 1; e <= nb; ++e) last = std::max(last, r.made[size_t(e - 1)] = trace(e, 1));
  r.byRemoval.resize(size_t(last) + 1);
  if (traced)
    for (int32_t e = 1; e <= nb; ++e)
      if (const int32_t k = trace(e, 2); k > 0 && k <= last) r.byRemoval[size_t(k)].push_back(e);
  for (int32_t e = 1; e <= nb; ++e) {
    if (e <= na) {
      r.source[size_t(e - 1)] = e;
      continue;
    }
    const std::vector<int32_t>& g = r.of(e);
    // The replaced ones were there before the removal: lower numbers, known already.
    if (!g.empty() && g.front() < e) r.source[size_t(e - 1)] = r.source[size_t(g.front() - 1)];
  }
  return r;
}

// Area of rezoning element E in the current positions.
template <class C, class X>
double meshArea(const C& corners, const X& x, int32_t e) {
  double p[3][3];
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k) p[c][k] = x(corners(e, c + 1), k + 1);
  return DREIFL(p[0], p[1], p[2]);
}

void NEUTYP(const OldElements& old) {
  const Replaced rep = replacedElements();
  const int32_t na = elemsOld(), nb = elemsNew();
  const auto map = intField(ifld::RezI93).pinned(), type = intField(ifld::ElemTypeCode).pinned();
  const auto model = intField(ifld::TrimI4).pinned(), trim = intField(ifld::TrimI9).pinned();
  const auto thick = realField(rfld::ElemThickness).pinned();
  const auto corners = intField(ifld::RezI81).pinned();
  const auto x = realField(rfld::RezR81).pinned();
  // Thickness by creation number: the old ones', then each new one's from what it replaced.
  std::vector<double> t(size_t(std::max(nb, 0)), 0.0);
  for (int32_t e = 1; e <= na; ++e) t[size_t(e - 1)] = old.thick[size_t(e - 1)];
  for (int32_t i = na + 1; i <= nb; ++i) {
    const int32_t s = rep.source[size_t(i - 1)];
    double area = 0.0, sum = 0.0;
    for (const int32_t j : rep.of(i)) {
      const double a = meshArea(corners, x, j);
      area += a, sum += a * t[size_t(j - 1)];
    }
    t[size_t(i - 1)] = area > 0.0 ? sum / area : s > 0 ? old.thick[size_t(s - 1)] : 0.0;
    const int32_t k = map(i);
    if (k <= 0) continue;
    if (s > 0) {
      type(k) = old.type[size_t(s - 1)], model(k) = old.model[size_t(s - 1)], trim(k) = old.trim[size_t(s - 1)];
      thick(k) = t[size_t(i - 1)];
    } else {
      // No record of what it replaced: the first element of its body.
      const int32_t f = TOPOLO(var::NAKSET <= 1 ? 1 : GESETE(k, 1), 3);
      type(k) = type(f), model(k) = model(f), trim(k) = trim(f), thick(k) = thick(f);
    }
  }
}

}  // namespace

template <class T>
void compactRows(const FieldView<T>& f, std::span<const int32_t> map, int64_t n) {
  const int64_t r = f.rows();
  if (r < n || n > int64_t(map.size())) return;
  const std::span<T> v = f.span();
  for (int64_t j = 1; j <= f.cols(); ++j) {
    T* col = v.data() + (j - 1) * r;
    for (int64_t i = 1; i <= n; ++i)
      if (const int32_t w = map[size_t(i - 1)]; w > 0 && w != i) col[w - 1] = col[i - 1];
  }
}

template void compactRows(const FieldView<int32_t>&, std::span<const int32_t>, int64_t);
template void compactRows(const FieldView<double>&, std::span<const int32_t>, int64_t);

void ACTSET() {
  const Removed removedElem;
  const int32_t na = elemsOld(), nb = elemsNew();
  const auto elemMap = intField(ifld::RezI93).pinned(), nodeMap = intField(ifld::RezI94).pinned();
  const auto corners = intField(ifld::RezI81).pinned(), slot = intField(ifld::RezI82).pinned();
  for (int32_t i = na + 1; i <= nb; ++i) {
    if (removedElem(i)) continue;
    if (var::NAKSET == 1) {
      elemMap(i) = 1;
      continue;
    }
    int32_t set[3];
    for (int c = 0; c < 3; ++c) {
      const int32_t m = corners(i, c + 1);
      set[c] = GESETK(pairs() ? slot(2 * m - 1) : m, 1);
    }
    if (set[0] != set[1] || set[0] != set[2]) errorStop(157, "ACTSET", i8(i));
    elemMap(i) = set[0];
  }
  if (!pairs()) return;
  // The removal flags of the points become flags of both their nodes.
  const auto gone = logicalField(lfld::RezL83).pinned();
  for (int32_t k = 1; k <= nodesOld() / 2; ++k) {
    const int32_t a = slot(2 * k - 1), b = slot(2 * k);
    const int32_t v = gone(k) ? -1 : 0;
    gone(k) = 0;
    nodeMap(a) = nodeMap(b) = v;
  }
  for (int32_t j = 1; j <= nodesOld(); ++j)
    if (nodeMap(j) == -1) gone(j) = 1, nodeMap(j) = 0;
}

void BKNEL2() {
  const Removed removedElem;
  const int32_t nset = var::NAKSET, na = elemsOld(), nb = elemsNew();
  const auto elemMap = intField(ifld::RezI93).pinned(), nodeMap = intField(ifld::RezI94).pinned();
  const auto gone = logicalField(lfld::RezL83).pinned();
  std::vector<std::array<int32_t, 4>> before(size_t(std::max(nset, 0)));
  for (int32_t s = 1; s <= nset; ++s)
    for (int c = 1; c <= 4; ++c) before[size_t(s - 1)][size_t(c - 1)] = TOPOLO(s, c);
  // The new elements' bodies apart: a final number written over one must not be read
  // as the body of a later set.
  std::vector<int32_t> body(size_t(std::max(nb - na, 0)), 0);
  for (int32_t i = na + 1; i <= nb; ++i) body[size_t(i - na - 1)] = removedElem(i) ? 0 : elemMap(i);
  int32_t n = 0, c = 0;
  for (int32_t s = 1; s <= nset; ++s) {
    const auto& r = before[size_t(s - 1)];
    for (int32_t j = r[0]; j < r[0] + r[1]; ++j) nodeMap(j) = gone(j) ? 0 : ++n;
    for (int32_t j = r[2]; j < r[2] + r[3]; ++j) elemMap(j) = removedElem(j) ? 0 : ++c;
    for (int32_t i = na + 1; i <= nb; ++i)
      if (body[size_t(i - na - 1)] == s) elemMap(i) = ++c;
    if (s < nset) TOPOLO(s + 1, 1) = n + 1, TOPOLO(s + 1, 3) = c + 1;
  }
  if (n != nodesNew()) errorStop(158, "BKNEL2", "nodes");
  int32_t kept = 0;
  for (int32_t i = 1; i <= nb; ++i) kept += removedElem(i) ? 0 : 1;
  if (c != kept) errorStop(158, "BKNEL2", "elements");
  for (int32_t s = 1; s <= nset; ++s) {
    TOPOLO(s, 2) = (s < nset ? TOPOLO(s + 1, 1) : n + 1) - TOPOLO(s, 1);
    TOPOLO(s, 4) = (s < nset ? TOPOLO(s + 1, 3) : c + 1) - TOPOLO(s, 3);
  }
  const auto nodeLists = intField(ifld::NodeI102).pinned(), nodeWithin = intField(ifld::NodeI107).pinned();
  const auto elemLists = intField(ifld::TrimI105).pinned(), elemWithin = intField(ifld::TrimI109).pinned();
  for (int32_t s = 1; s <= nset; ++s) {
    for (int32_t q = 1; q <= TOPOLO(s, 2); ++q) {
      const int32_t k = TOPOLO(s, 1) + q - 1;
      nodeLists(k, 1) = k, nodeLists(k, 2) = q, nodeWithin(k) = q;
    }
    for (int32_t q = 1; q <= TOPOLO(s, 4); ++q) {
      const int32_t k = TOPOLO(s, 3) + q - 1;
      elemLists(k, 1) = elemLists(k, 2) = k, elemWithin(k) = q;
    }
  }
}

namespace {
template <class T>
void compactNodes(std::initializer_list<FieldView<T>> fields) {
  const std::span<const int32_t> map = intField(ifld::RezI94).span();
  for (const FieldView<T>& f : fields) compactRows(f, map, nodesOld());
}
template <class T>
void compactElements(std::initializer_list<FieldView<T>> fields) {
  const std::span<const int32_t> map = intField(ifld::RezI93).span();
  for (const FieldView<T>& f : fields) compactRows(f, map, elemsOld());
}
}  // namespace

void KNOKOM() {
  compactNodes({realField(rfld::NodeCoords), realField(rfld::NodeFrames)});
  compactNodes({intField(ifld::NodeI5), intField(ifld::NodeI42), intField(ifld::NodeI49), intField(ifld::NodeI50)});
  if (var::SHELLM) compactNodes({realField(rfld::NodeRotations), realField(rfld::NodeDirectors)});
  if (var::IFKB > 0) {
    compactNodes({realField(rfld::NodeR68)});
    compactNodes({intField(ifld::NodeI69)});
  }
}

void KTKKOM() {
  compactNodes({realField(rfld::NodeR7)});
  compactNodes({intField(ifld::NodeContactFaces), intField(ifld::NodeI66)});
  if (var::MKDEF != 0) {
    compactNodes({realField(rfld::NodeR71), realField(rfld::NodeR72)});
    compactNodes({intField(ifld::NodeI72)});
  }
  if (var::MKMITF) compactNodes({intField(ifld::NodeI166)});
}

void ELKNUM() {
  const auto conn = intField(ifld::ElemNodes).pinned();
  const auto elemMap = intField(ifld::RezI93).pinned(), nodeMap = intField(ifld::RezI94).pinned();
  const int32_t rows = int32_t(std::min<int64_t>(elemsOld(), conn.rows()));
  for (int64_t c = 1; c <= conn.cols(); ++c)
    for (int32_t j = 1; j <= rows; ++j)
      if (const int32_t k = conn(j, c); elemMap(j) > 0 && k != 0) conn(j, c) = nodeMap(k);
}

void ELMKOM() {
  compactElements({intField(ifld::ElemNodes), intField(ifld::ElemTypeCode), intField(ifld::TrimI4),
                   intField(ifld::TrimI9)});
  compactElements({realField(rfld::ElemThickness), realField(rfld::ElemR8)});
}

void ELKNOK() {
  const auto conn = intField(ifld::ElemNodes).pinned(), corners = intField(ifld::RezI81).pinned();
  const auto elemMap = intField(ifld::RezI93).pinned(), nodeMap = intField(ifld::RezI94).pinned();
  const auto slot = intField(ifld::RezI82).pinned();
  const int32_t cols = int32_t(conn.cols());
  for (int32_t i = 1; i <= elemsNew(); ++i) {
    const int32_t r = elemMap(i);
    if (r <= 0) continue;
    if (pairs()) {
      for (int c = 1; c <= 3; ++c) {
        const int32_t m = corners(i, c);
        conn(r, c) = nodeMap(slot(2 * m - 1));
        conn(r, c + 3) = nodeMap(slot(2 * m));
      }
    } else {
      for (int c = 1; c <= 3; ++c) conn(r, c) = nodeMap(corners(i, c));
      for (int c = 4; c <= cols; ++c) conn(r, c) = 0;
    }
  }
}

void NEUNET() {
  const Removed removedElem;
  const int32_t na = elemsOld(), nb = elemsNew(), nc = nodesOld(), nd = nodesNew();
  const int32_t movedNodes = nc - nd;
  if (movedNodes < 0) errorStop(149, "NEUNET", i8(movedNodes) + "nodes    NMOVKN = ");
  int32_t movedElems = 0;
  for (int32_t i = 1; i <= nb; ++i) movedElems += removedElem(i) ? 1 : 0;
  if (movedElems <= 0) errorStop(149, "NEUNET", i8(movedElems) + "elements NMOVEL = ");
  var::NMOVKN = movedNodes;
  var::NMOVEL = movedElems;
  var::NAKKN = var::NAKKN - movedNodes;
  var::NAKEL = nb - movedElems;
  IDAFL(0, ifld::RezI93, std::max(nb, 1), 1);
  IDAFL(0, ifld::RezI94, std::max(nc, 1), 1);
  if (TRCBCK("NEUNET")) return;
  std::ranges::fill(intField(ifld::RezI93).span(), 0);
  std::ranges::fill(intField(ifld::RezI94).span(), 0);
  ACTSET();
  BKNEL2();
  UPDGEO(-1);
  if (TRCBCK("NEUNET")) return;
  // The old start table and element properties, read after the rows moved.
  const std::vector<int32_t> starts = firstValues(intField(ifld::NodeDofStart), nc + 1);
  const OldElements old{firstValues(intField(ifld::ElemTypeCode), na), firstValues(intField(ifld::TrimI4), na),
                        firstValues(intField(ifld::TrimI9), na), firstValues(realField(rfld::ElemThickness), na)};
  KNOKOM();
  if (var::MOOKO != 0) KTKKOM();
  ELKNUM();
  ELMKOM();
  ELKNOK();
  NEUTYP(old);
  UPDGEO(-2);
  UPDGEO(-3);
  IDAFL(0, ifld::ElemI220, std::max(intField(ifld::FieldI74).rows(), 1), 2);
  if (TRCBCK("NEUNET")) return;
  var::BEDEVE = 0;
  AKTINF(nc);
  IDAFL(0, ifld::ElemI220, 1, 1);
  if (TRCBCK("NEUNET")) return;
  AKTVRB(intField(ifld::RezI94).span());
  if (TRCBCK("NEUNET")) return;
  ZUSKOM(old.type, old.model);
  UPDGEO(-4);
  if (TRCBCK("NEUNET")) return;
  FRGKOM(starts);
  UPDSYS();
  TRCBCK("NEUNET");
}

void UPDVLO() {
  const int32_t na = elemsOld(), nel = var::NAKEL;
  const FieldView<int32_t> map = intField(ifld::RezI93);
  for (const int32_t f : {rfld::ElemVolumeLoadA, rfld::ElemVolumeLoadB}) {
    // By creation number: the old rows as they are, each new element its parent's.
    std::vector<double> v(3 * size_t(std::max(nel, 0)), 0.0);
    {
      const FieldView<double> old = realField(f);
      for (int32_t e = 1; e <= std::min<int64_t>(na, old.rows()); ++e)
        for (int k = 0; k < std::min<int64_t>(3, old.cols()); ++k) v[size_t(3 * (e - 1) + k)] = old(e, k + 1);
    }
    const FieldView<int32_t> head = intField(ifld::RezI85), elem = intField(ifld::RezI86), next = intField(ifld::RezI87);
    for (int32_t e = 1; e <= nel && e <= head.size(); ++e)
      for (int32_t l = head(e); l > 0; l = next(l))
        if (const int32_t c = elem(l); c > e && c <= nel)
          for (int k = 0; k < 3; ++k) v[size_t(3 * (c - 1) + k)] = v[size_t(3 * (e - 1) + k)];
    RDAFLU(-1, f, std::max(nel, 1), 3);
    if (TRCBCK("UPDVLO")) return;
    const FieldView<double> now = realField(f);
    for (int32_t e = 1; e <= nel; ++e)
      for (int k = 0; k < 3; ++k) now(map(e), k + 1) = v[size_t(3 * (e - 1) + k)];
  }
}

void coarsenedLoads() {
  const FieldView<int32_t> elemMap = intField(ifld::RezI93), nodeMap = intField(ifld::RezI94);
  if ((var::MOODL != 0 || var::MOOLIT != 0) && var::NAKDE > 0) {
    const int32_t nde = var::NAKDE;
    const FieldView<int32_t> side = intField(ifld::PresElemI165), nodes = intField(ifld::PresElemNodes);
    std::vector<int32_t> rows(size_t(nde), 0);
    int32_t kept = 0;
    for (int32_t i = 1; i <= nde; ++i) {
      const int32_t e = side(i, 1);
      if (e >= 1 && e <= elemMap.size() && elemMap(e) > 0) rows[size_t(i - 1)] = ++kept;
    }
    for (const int32_t f : {ifld::PresElemI165, ifld::PresElemNodes, ifld::PresElemI162, ifld::PresElemI163,
                            ifld::PresElemI164})
      compactRows(intField(f), rows, nde);
    for (const int32_t f : {rfld::PresElemLoadA, rfld::PresElemLoadB}) compactRows(realField(f), rows, nde);
    for (int32_t i = 1; i <= kept; ++i) {
      side(i, 1) = elemMap(side(i, 1));
      for (int c = 1; c <= std::min<int64_t>(3, nodes.cols()); ++c)
        if (const int32_t n = nodes(i, c); n >= 1 && n <= nodeMap.size()) nodes(i, c) = nodeMap(n);
    }
    var::NAKDE = kept;
    for (const int32_t f : {ifld::PresElemNodes, ifld::PresElemI162, ifld::PresElemI165})
      IDAFLU(-1, f, std::max(kept, 1), std::max(intField(f).cols(), f == ifld::PresElemI165 ? 2 : 1));
    for (const int32_t f : {ifld::PresElemI163, ifld::PresElemI164}) IDAFLU(-1, f, std::max(kept, 1), 1);
    for (const int32_t f : {rfld::PresElemLoadA, rfld::PresElemLoadB}) RDAFLU(-1, f, std::max(kept, 1), 1);
    RDAFL(-1, rfld::DofPressureLoad, std::max(var::NSYSFR.get(), 1), 1);
    if (TRCBCK("REZVOL")) return;
  }
  if (var::MOOVOL != 1) return;
  const Replaced rep = replacedElements();
  const int32_t na = elemsOld(), nb = elemsNew(), nel = var::NAKEL;
  for (const int32_t f : {rfld::ElemVolumeLoadA, rfld::ElemVolumeLoadB}) {
    const FieldView<double> v = realField(f);
    std::vector<double> old(3 * size_t(std::max(na, 0)), 0.0);
    for (int32_t e = 1; e <= std::min<int64_t>(na, v.rows()); ++e)
      for (int k = 0; k < std::min<int64_t>(3, v.cols()); ++k) old[size_t(3 * (e - 1) + k)] = v(e, k + 1);
    for (int32_t i = 1; i <= nb; ++i) {
      const int32_t r = elemMap(i), s = rep.source[size_t(i - 1)];
      if (r <= 0 || r > v.rows()) continue;
      for (int k = 0; k < std::min<int64_t>(3, v.cols()); ++k)
        v(r, k + 1) = s > 0 ? old[size_t(3 * (s - 1) + k)] : 0.0;
    }
    RDAFLU(-1, f, std::max(nel, 1), 3);
    if (TRCBCK("REZVOL")) return;
  }
}

}  // namespace kovran::rez
