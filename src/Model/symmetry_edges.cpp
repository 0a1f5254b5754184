// The symmetry-edge elements of a coupled membrane and the checks of their nodes.
#include "Model/symmetry_edges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/membran.h"

namespace kovran {

using namespace kovran::var;

namespace {

using Edge = std::pair<int32_t, int32_t>;  // lower, higher node

struct Row {
  int32_t element = 0, count = 0;
  std::array<Edge, 3> edges{};
  void remove(int k) {
    for (int i = k; i + 1 < count; ++i) edges[size_t(i)] = edges[size_t(i + 1)];
    --count;
  }
};

Edge edge(int32_t a, int32_t b) { return a < b ? Edge{a, b} : Edge{b, a}; }

// The candidate rows: elements with three marked corners first in element order, those
// with two behind them in reverse element order.
std::vector<Row> candidates(const FieldView<int32_t>& en, const FieldView<int32_t>& mark, int32_t nakel,
                            int32_t nakkn, size_t& found) {
  std::vector<Row> three, two;
  // Nothing is defined during the pass: the columns may be held as spans.
  const std::span<const int32_t> marks = mark.span(), na = en.column(1), nb = en.column(2), nc = en.column(3);
  const int64_t last = std::min<int64_t>(nakkn, int64_t(marks.size()));
  auto marked = [&](int32_t n) { return n >= 1 && n <= last && marks[size_t(n - 1)] != 0 ? 1 : 0; };
  for (int32_t e = 1; e <= nakel; ++e) {
    const int32_t a = na[size_t(e - 1)], b = nb[size_t(e - 1)], c = nc[size_t(e - 1)];
    const int sa = marked(a), sb = marked(b), sc = marked(c);
    if (sa + sb + sc == 3) {
      Row r{e, 3, {edge(a, b), edge(a, c), edge(b, c)}};
      three.push_back(r);
    } else if (sa + sb + sc == 2) {
      const Edge only = sa && sc ? edge(a, c) : sa && sb ? edge(a, b) : edge(b, c);
      two.push_back(Row{e, 1, {only}});
    }
  }
  found = three.size() + two.size();
  std::reverse(two.begin(), two.end());
  const int32_t searchers = int32_t(three.size());
  std::vector<Row> rows = std::move(three);
  rows.insert(rows.end(), two.begin(), two.end());
  if (searchers == 0) return rows;
  // An edge two rows share lies inside the sheet: every three-corner row in order takes
  // its first edge that a row behind it holds out of both (the first such row), at most
  // one as searcher. The rows holding each edge, kept sorted, stand for the scan.
  std::map<Edge, std::set<int32_t>> holders;
  for (int32_t i = 0; i < int32_t(rows.size()); ++i)
    for (int k = 0; k < rows[size_t(i)].count; ++k) holders[rows[size_t(i)].edges[size_t(k)]].insert(i);
  for (int32_t o = 0; o < searchers; ++o) {
    Row& r = rows[size_t(o)];
    for (int k = 0; k < r.count; ++k) {
      const Edge ek = r.edges[size_t(k)];
      std::set<int32_t>& h = holders[ek];
      const auto j = h.upper_bound(o);
      if (j == h.end()) continue;
      Row& other = rows[size_t(*j)];
      for (int l = 0; l < other.count; ++l)
        if (other.edges[size_t(l)] == ek) {
          other.remove(l);
          break;
        }
      h.erase(j);
      h.erase(o);
      r.remove(k);
      break;
    }
  }
  std::vector<Row> kept;
  for (const Row& r : rows)
    if (r.count > 0) kept.push_back(r);
  return kept;
}

void line(std::string_view text) { rio::writeLine(kListing, text); }

std::string atColumn58(std::string text) {
  if (text.size() < 57) text.resize(57, ' ');
  return text;
}

void listNode(int32_t n) {
  int32_t set = 0, user = 0;
  QSETNOD(set, user, n, 1);
  std::string name;
  GSETNAM(name, set, 1, kSetNameLength);
  line("");
  line("   KNOTEN " + fmt::I(user, 6) + " DES SETS " + name);
}

// The direction of degree of freedom D (1..3) of node N: a global axis or its frame's.
void direction(int32_t n, int d, double out[3]) {
  const FieldView<int32_t> frameOf = intField(ifld::NodeI49);
  const FieldView<double> frames = realField(rfld::FieldR49);
  const int32_t r = n <= frameOf.size() ? frameOf(n) : 0;
  if (r > 0 && r <= frames.rows() && frames.cols() >= 9) {
    for (int c = 0; c < 3; ++c) out[c] = frames(r, 3 * (d - 1) + c + 1);
  } else {
    for (int c = 0; c < 3; ++c) out[c] = c == d - 1 ? 1.0 : 0.0;
  }
}

// Whether node N's prescribed translations fit the plane of normal M.
bool fits(int32_t n, const double m[3]) {
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), free = intField(ifld::DofI18);
  const int64_t k = start(n);
  int held[3], count = 0;
  for (int d = 1; d <= 3; ++d)
    if (k + d <= free.size() && free(k + d) == 0) held[count++] = d;
  if (count == 1) {
    double e[3];
    direction(n, held[0], e);
    return !(std::fabs(mesh::dot3(e, m)) < 0.985);
  }
  if (count == 2) {
    double e1[3], e2[3], f[3];
    direction(n, held[0], e1);
    direction(n, held[1], e2);
    mesh::cross3(e1, e2, f);
    return !(std::fabs(mesh::dot3(f, m)) > 0.174);
  }
  return true;
}

void BAUSY3(const std::vector<Row>& rows) {
  const int32_t nakkn = std::max(NAKKN.get(), 0);
  const FieldView<int32_t> mark = intField(ifld::NodeI17), en = intField(ifld::ElemNodes);
  const FieldView<double> x = realField(rfld::NodeCoords);
  std::vector<char> open(size_t(nakkn) + 1, 0);
  for (int32_t n = 1; n <= nakkn && n <= mark.size(); ++n) open[size_t(n)] = mark(n) != 0;
  for (const Row& r : rows)
    for (int k = 0; k < std::min(r.count, 2); ++k) open[size_t(r.edges[size_t(k)].first)] = open[size_t(r.edges[size_t(k)].second)] = 0;
  bool listed = false;
  for (int32_t n = 1; n <= nakkn; ++n) {
    if (!open[size_t(n)]) continue;
    if (!listed) {
      line("");
      line(" FUER FOLGENDE KNOTEN KONNTE KEINE SYMMETRIE- RANDBEDINGUNG EINGEBAUT WERDEN:");
      listed = true;
    }
    listNode(n);
  }
  if (!listed) {
    line("");
    line(" BIEGEWIRKUNG DER SYMMETRIE-RANDBEDINGUNGEN VOLLSTAENDIG EINGEBAUT.");
  }
  std::vector<char> shown(size_t(nakkn) + 1, 0);
  bool failed = false;
  auto position = [&](int32_t n, double p[3]) {
    for (int c = 0; c < 3; ++c) p[c] = x(n, c + 1);
  };
  for (const Row& r : rows) {
    double p1[3], p2[3], p3[3], a[3], b[3], normal[3];
    position(en(r.element, 1), p1);
    position(en(r.element, 2), p2);
    position(en(r.element, 3), p3);
    for (int c = 0; c < 3; ++c) a[c] = p2[c] - p1[c], b[c] = p3[c] - p1[c];
    mesh::cross3(a, b, normal);
    for (int k = 0; k < std::min(r.count, 2); ++k) {
      const auto [lo, hi] = r.edges[size_t(k)];
      double pl[3], ph[3], d[3], m[3];
      position(lo, pl);
      position(hi, ph);
      for (int c = 0; c < 3; ++c) d[c] = ph[c] - pl[c];
      mesh::cross3(normal, d, m);
      const double len = std::sqrt(mesh::dot3(m, m));
      for (int c = 0; c < 3; ++c) m[c] /= len;
      for (int32_t n : {lo, hi}) {
        if (fits(n, m)) continue;
        if (!failed) {
          line("");
          line(" FUER FOLGENDE SYMMETRIEKNOTEN WURDE KEINE SINNVOLLE");
          line(" VERSCHIEBUNGSRANDBEDINGUNG BENUTZERSEITIG DEFINIERT:");
          failed = true;
        }
        if (shown[size_t(n)]) continue;
        shown[size_t(n)] = 1;
        listNode(n);
      }
    }
  }
  if (!failed) {
    line("");
    line(" ALLE SYMMETRIEKNOTEN HABEN SINNVOLLE RANDBEDINGUNGEN.");
  }
}

}  // namespace

void BAUSYM(int32_t mode) {
  TraceScope trace("BAUSYM");
  const int32_t nakel = std::max(NAKEL.get(), 0), nakkn = std::max(NAKKN.get(), 0);
  const FieldView<int32_t> en = intField(ifld::ElemNodes), mark = intField(ifld::NodeI17);
  if (en.cols() < 3 || mark.size() == 0) {
    NAKSY = 0;
    MITSYM = false;
    return;
  }
  size_t found = 0;
  const std::vector<Row> rows = candidates(en, mark, std::min<int32_t>(nakel, int32_t(en.rows())), nakkn, found);
  // No element with two marked corners: nothing listed.
  if (found == 0) {
    NAKSY = 0;
    MITSYM = false;
    return;
  }
  const int32_t naksy = int32_t(rows.size());
  line("");
  if (naksy <= 0)
    line(" ES WURDEN KEINE SYMMETRIE-ELEMENTE GEFUNDEN.");
  else
    line(atColumn58(" ANZAHL DER SYMMETRIE-ELEMENTE") + ":      " + fmt::I(naksy, 8));
  NAKSY = naksy;
  if (naksy == 0) {
    MITSYM = false;
    return;
  }
  IDAFL(1, ifld::SymNodeData, naksy, 6);
  if (TRCBCK("BAUSYM")) return;
  FieldView<int32_t> sym = intField(ifld::SymNodeData);
  for (int32_t i = 1; i <= naksy; ++i) {
    const Row& r = rows[size_t(i - 1)];
    sym(i, 1) = r.element;
    sym(i, 2) = r.count;
    sym(i, 3) = r.edges[0].first, sym(i, 4) = r.edges[0].second;
    sym(i, 5) = r.count >= 2 ? r.edges[1].first : 0, sym(i, 6) = r.count >= 2 ? r.edges[1].second : 0;
  }
  if (mode == 1) BAUSY3(rows);
}

}  // namespace kovran
