// Tool friction and the rigid/deformable exclusion rows.
//   1. REIBRS on N nodes (default 10^6), every fifth node sliding on a tool facet, against
//      a plain loop over the same fields that computes the same arctangent law (the slip
//      turned into the node frames, identity here; no local frames): first call and the
//      best of 5 repeated calls.
//   2. The exclusion rows of KONTAS for M listed nodes (default 10^5) in one pass per tool
//      card against the node-by-node insertion that shifts the later rows (the quadratic
//      form, timed up to a size the argument limits), with the rows compared.
//   3. REIBRS with the user friction models 3 and 4 against model 1 on the same nodes, and
//      the tool-load step's gathering of the user model's node data (WKLSET: areas of a
//      face per node, pressure, slip) against one REIBRS pass.
//   4. BAUSYM on square sheets of triangles with both symmetry edges marked, four sizes up
//      to about 10^6 edge elements' worth of triangles: time per triangle (growth n log n);
//      then with bands two nodes wide marked (every triangle in the bands a three-corner
//      candidate) against the plain pairwise scan of the candidate rows, the tables compared.
//   bench_tool_friction [N] [M] [largest M of the shifting form]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/tool_friction.h"
#include "Driver/increment/user_friction.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/symmetry_edges.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void setUp(int32_t n) {
  vars::intVar("GLSTEUR:NAKKN").set(n);
  vars::intVar("GLSTEUR:NSYSFR").set(3 * n);
  IDAFL(0, ifld::NodeDofStart, n + 1, 1);
  IDAFL(0, ifld::NodeContactFaces, n, 1);
  IDAFL(0, ifld::NodeI50, n, 1);
  IDAFL(0, ifld::PatchI67, 1, 1);
  for (int32_t f : {rfld::DofIncrDisp, rfld::DofR45, rfld::DofR67}) RDAFL(0, f, 3 * n, 1);
  RDAFL(0, rfld::NodeFrames, n, 9);
  for (int32_t i = 1; i <= n; ++i) {
    intField(ifld::NodeDofStart)(i) = 3 * (i - 1);
    intField(ifld::NodeContactFaces)(i, 1) = i % 5 == 0 ? 1 : 0;
    intField(ifld::NodeI50)(i) = 0;
    for (int c = 1; c <= 9; ++c) realField(rfld::NodeFrames)(i, c) = c == 1 || c == 5 || c == 9 ? 1.0 : 0.0;
    for (int c = 1; c <= 3; ++c) {
      realField(rfld::DofIncrDisp)(3 * (i - 1) + c) = 1e-3 * std::sin(double(i + c));
      realField(rfld::DofR45)(3 * (i - 1) + c) = c == 1 ? -10.0 : 0.0;
    }
  }
  intField(ifld::NodeDofStart)(n + 1) = 3 * n;
  intField(ifld::PatchI67)(1) = 1;
  tools::CREI.set(1, 0.1);
  tools::VKON.set(1, 0.1);
  tools::QREI.set(1, 1.0);
  vars::intVar("REIBUNG:REITYP").set(1);
  vars::intVar("REIBUNG:REITAU").set(1);
  vars::realVar("INCITER:DZEIT").set(1.0);
  vars::realVar("KONTAKT:NAKLOS").set(0.1);
}

// The same law as REIBEG's forces, written out for this case.
void plain(int32_t n, std::vector<double>& out) {
  const int32_t* faces = intField(ifld::NodeContactFaces).span().data();
  const double* u = realField(rfld::DofIncrDisp).span().data();
  const double* res = realField(rfld::DofR45).span().data();
  std::fill(out.begin(), out.end(), 0.0);
  const double* frames = realField(rfld::NodeFrames).span().data();
  const double d = 0.1, c = 0.1 * 2.0 / M_PI;
  for (int32_t i = 0; i < n; ++i) {
    if (faces[i] <= 0) continue;
    const double* s = u + 3 * int64_t(i);
    // The slip in the node's frame (the nine columns of NodeFrames, as REIBEG reads them).
    double e[9];
    for (int k = 0; k < 9; ++k) e[k] = frames[int64_t(k) * n + i];
    double r[3];
    for (int k = 0; k < 3; ++k) r[k] = e[3 * k] * s[0] + e[3 * k + 1] * s[1] + e[3 * k + 2] * s[2];
    const double x = r[0] * r[0] + r[1] * r[1] + r[2] * r[2], l = std::sqrt(x);
    if (!(l > 1e-4 * d)) continue;  // sticking
    const double z = std::max(0.1, -res[3 * int64_t(i)]) * c * std::atan(l / d) / l;
    for (int k = 0; k < 3; ++k) out[3 * size_t(i) + k] = -r[k] * z;
  }
}

template <class F>
void timed(const char* what, F f) {
  const double t0 = now();
  f();
  const double first = now() - t0;
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    const double t = now();
    f();
    best = std::min(best, now() - t);
  }
  std::printf("| %s | %.4f | %.4f |\n", what, first, best);
}


// A square sheet of SIDE x SIDE cells of two triangles in the data base, the nodes with
// i or j at most WIDTH marked as symmetry nodes; MARK (by node, from 1) and EN (three
// nodes per triangle) the same as plain arrays. Returns the triangle count.
int32_t squareSheet(int32_t side, int32_t width, std::vector<int32_t>& mark, std::vector<int32_t>& en) {
  const int32_t nodes = (side + 1) * (side + 1), tris = 2 * side * side;
  vars::intVar("GLSTEUR:NAKKN").set(nodes);
  vars::intVar("GLSTEUR:NAKEL").set(tris);
  vars::intVar("GLSTEUR:NSYSFR").set(3 * nodes);
  RDAFL(0, rfld::NodeCoords, nodes, 3);
  IDAFL(0, ifld::ElemNodes, tris, 3);
  IDAFL(0, ifld::NodeDofStart, nodes + 1, 1);
  IDAFL(0, ifld::DofI18, 3 * nodes, 1);
  IDAFL(0, ifld::NodeI17, nodes, 1);
  IDAFL(0, ifld::NodeI49, nodes, 1);
  auto id = [side](int32_t i, int32_t j) { return 1 + i + (side + 1) * j; };
  mark.assign(size_t(nodes) + 1, 0);
  en.clear();
  for (int32_t j = 0; j <= side; ++j)
    for (int32_t i = 0; i <= side; ++i) {
      const int32_t v = id(i, j);
      realField(rfld::NodeCoords)(v, 1) = i, realField(rfld::NodeCoords)(v, 2) = j;
      intField(ifld::NodeDofStart)(v) = 3 * (v - 1);
      for (int d = 1; d <= 3; ++d) intField(ifld::DofI18)(3 * (v - 1) + d) = 1;
      mark[size_t(v)] = intField(ifld::NodeI17)(v) = i <= width || j <= width;
    }
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) {
      const int32_t q[4] = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
      for (int32_t c : {q[0], q[1], q[2], q[0], q[2], q[3]}) en.push_back(c);
    }
  for (int32_t e = 1; e <= tris; ++e)
    for (int c = 1; c <= 3; ++c) intField(ifld::ElemNodes)(e, c) = en[size_t(3 * (e - 1) + c - 1)];
  return tris;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int32_t m = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int32_t maxShift = argc > 3 ? std::atoi(argv[3]) : 30000;
  startupDataBase();
  freshFieldStore(int64_t(60) * n + 4000000);
  setUp(n);
  std::vector<double> ref(3 * size_t(n));
  std::printf("| %d nodes, a fifth sliding | first call (s) | best of 5 (s) |\n|---|---|---|\n", n);
  timed("REIBRS", [] { REIBRS(); });
  timed("plain loop", [&] { plain(n, ref); });
  const auto got = realField(rfld::DofR67).span();
  double diff = 0.0;
  for (size_t k = 0; k < ref.size(); ++k) diff = std::max(diff, std::fabs(got[k] - ref[k]));
  std::printf("largest difference of the forces: %.3g\n\n", diff);

  std::printf("| listed nodes | one pass (s) | shifting (s) | same rows |\n|---|---|---|---|\n");
  for (int32_t size = 1000; size <= m; size *= 10) {
    const int32_t nodes = size;
    std::vector<int32_t> listed(static_cast<size_t>(size));
    for (int32_t k = 0; k < size; ++k) listed[size_t(k)] = 1 + int32_t((int64_t(k) * 7919) % nodes);
    IDAFL(1, ifld::FieldI62, nodes + 1, 1);
    for (int32_t& v : intField(ifld::FieldI62).span()) v = 1;
    std::vector<int32_t> entries;
    double t0 = now();
    for (int32_t tool = 1; tool <= 2; ++tool) load_steps::addToolRows(intField(ifld::FieldI62), entries, listed, tool);
    const double pass = now() - t0;
    double shift = -1.0;
    bool same = true;
    if (size <= maxShift) {
      std::vector<int32_t> starts(size_t(nodes) + 1, 1), table;
      t0 = now();
      for (int32_t tool = 1; tool <= 2; ++tool)
        for (int32_t node : listed) {
          table.insert(table.begin() + (starts[size_t(node - 1)] - 1), tool);
          for (int32_t j = node; j <= nodes; ++j) ++starts[size_t(j)];
        }
      shift = now() - t0;
      const FieldView<int32_t> s = intField(ifld::FieldI62);
      for (int32_t j = 1; j <= nodes + 1; ++j) same = same && s(j) == starts[size_t(j - 1)];
      same = same && table == entries;
    }
    std::printf("| %d | %.4f | %.4f | %s |\n", size, pass, shift, size <= maxShift ? (same ? "yes" : "NO") : "-");
  }

  // 3. The user models on the same nodes: each node its own face (nodes 4k+1..4k+4).
  setUp(n);
  RDAFL(0, rfld::NodeR121, n, 1);
  RDAFL(0, rfld::NodeR122, n, 1);
  RDAFL(0, rfld::NodeCoords, n, 3);
  RDAFL(0, rfld::DofR36, 3 * n, 1);
  RDAFL(0, rfld::FieldR62, 1, 3);
  realField(rfld::FieldR62)(1, 3) = -1.0;
  IDAFL(0, ifld::NodeI69, n, 1);
  IDAFL(0, ifld::FaceI68, std::max(n / 4, 1), 6);
  for (int32_t i = 1; i <= n; ++i) {
    realField(rfld::NodeCoords)(i, 1) = double(i % 100);
    realField(rfld::NodeCoords)(i, 2) = double(i / 100);
    realField(rfld::NodeR121)(i) = 10.0;
  }
  for (int32_t f = 1; f <= n / 4; ++f)
    for (int c = 1; c <= 4; ++c) intField(ifld::FaceI68)(f, c) = 4 * (f - 1) + c;
  vars::realVar("REIBUNG:REIMUE").set(0.1);
  std::printf("\n| %d nodes, a fifth sliding | first call (s) | best of 5 (s) |\n|---|---|---|\n", n);
  for (int32_t model : {1, 3, 4}) {
    vars::intVar("REIBUNG:REITAU").set(model);
    const std::string name = "REIBRS, model " + std::to_string(model);
    timed(name.c_str(), [] { REIBRS(); });
  }
  vars::intVar("REIBUNG:REITAU").set(3);
  vars::intVar("INCITER:INKI").set(1);  // no table
  timed("WKLSET", [] { WKLSET(); });

  // 4. Symmetry edges of square sheets.
  std::printf("\n| triangles | BAUSYM (s) | per triangle (ns) |\n|---|---|---|\n");
  for (int32_t side : {125, 250, 500, 707}) {
    std::vector<int32_t> mark, en;
    const int32_t tris = squareSheet(side, 0, mark, en);
    const double t0 = now();
    BAUSYM(0);
    const double dt = now() - t0;
    std::printf("| %d | %.4f | %.1f |\n", tris, dt, 1e9 * dt / tris);
  }

  // Bands two nodes wide: the candidates sharing edges are many, the plain scan quadratic.
  std::printf("\n| triangles, bands marked | candidates | BAUSYM (s) | pairwise scan (s) | tables equal |\n|---|---|---|---|---|\n");
  for (int32_t side : {125, 250, 500}) {
    std::vector<int32_t> mark, en;
    const int32_t tris = squareSheet(side, 1, mark, en);
    const double t0 = now();
    BAUSYM(0);
    const double dt = now() - t0;
    // The plain scan: the candidate rows (three corners first, in element order; two
    // behind them in reverse order), every three-corner row taking its first edge that a
    // later row holds out of both, by scanning the later rows.
    const double t1 = now();
    struct Row {
      int32_t element, count, edges[3][2];
    };
    std::vector<Row> three, two;
    auto sorted = [](int32_t a, int32_t b, int32_t* out) { out[0] = std::min(a, b), out[1] = std::max(a, b); };
    for (int32_t e = 1; e <= tris; ++e) {
      const int32_t a = en[size_t(3 * e - 3)], b = en[size_t(3 * e - 2)], c = en[size_t(3 * e - 1)];
      const int32_t sa = mark[size_t(a)], sb = mark[size_t(b)], sc = mark[size_t(c)];
      Row r{e, 0, {}};
      if (sa + sb + sc == 3) {
        r.count = 3;
        sorted(a, b, r.edges[0]), sorted(a, c, r.edges[1]), sorted(b, c, r.edges[2]);
        three.push_back(r);
      } else if (sa + sb + sc == 2) {
        r.count = 1;
        if (sa && sc) sorted(a, c, r.edges[0]);
        else if (sa && sb) sorted(a, b, r.edges[0]);
        else sorted(b, c, r.edges[0]);
        two.push_back(r);
      }
    }
    const size_t searchers = three.size();
    std::vector<Row> rows = three;
    rows.insert(rows.end(), two.rbegin(), two.rend());
    auto drop = [](Row& r, int32_t k) {
      for (int32_t i = k; i + 1 < r.count; ++i) r.edges[i][0] = r.edges[i + 1][0], r.edges[i][1] = r.edges[i + 1][1];
      --r.count;
    };
    for (size_t o = 0; o < searchers; ++o) {
      bool done = false;
      for (int32_t k = 0; k < rows[o].count && !done; ++k)
        for (size_t j = o + 1; j < rows.size() && !done; ++j)
          for (int32_t l = 0; l < rows[j].count; ++l)
            if (rows[j].edges[l][0] == rows[o].edges[k][0] && rows[j].edges[l][1] == rows[o].edges[k][1]) {
              drop(rows[j], l), drop(rows[o], k), done = true;
              break;
            }
    }
    std::vector<Row> kept;
    for (const Row& r : rows)
      if (r.count > 0) kept.push_back(r);
    const double ds = now() - t1;
    bool equal = int32_t(kept.size()) == vars::intVar("MEMBRAN:NAKSY").get();
    const FieldView<int32_t> table = intField(ifld::SymNodeData);
    for (size_t i = 0; equal && i < kept.size(); ++i) {
      const int32_t row = int32_t(i) + 1;
      equal = table(row, 1) == kept[i].element && table(row, 2) == kept[i].count;
      for (int32_t k = 0; equal && k < kept[i].count && k < 2; ++k)
        equal = table(row, 3 + 2 * k) == kept[i].edges[k][0] && table(row, 4 + 2 * k) == kept[i].edges[k][1];
    }
    std::printf("| %d | %zu | %.4f | %.4f | %s |\n", tris, rows.size(), dt, ds, equal ? "yes" : "NO");
  }
  return 0;
}
