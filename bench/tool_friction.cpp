// Tool friction and the rigid/deformable exclusion rows.
//   1. REIBRS on N nodes (default 10^6), every fifth node sliding on a tool facet, against
//      a plain loop over the same fields that computes the same arctangent law (the slip
//      turned into the node frames, identity here; no local frames): first call and the
//      best of 5 repeated calls.
//   2. The exclusion rows of KONTAS for M listed nodes (default 10^5) in one pass per tool
//      card against the node-by-node insertion that shifts the later rows (the quadratic
//      form, timed up to a size the argument limits), with the rows compared.
//   bench_tool_friction [N] [M] [largest M of the shifting form]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/tool_friction.h"
#include "Input/load_steps/load_step_readers.h"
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
    if (!(l * x > 1e-8)) continue;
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
  return 0;
}
