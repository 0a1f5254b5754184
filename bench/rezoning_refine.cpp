// One refinement step of a rezoning pass on flat sheets of membranes of about N
// triangles (default 25000, 50000, 100000, 200000), a tenth of them marked at random:
// the bisection (REZREF) and the new net (REZVOL) against a plain pass that copies the
// same node, element and system fields into fields of the new sizes. First call and
// the best of five, the ratio to the plain pass, and the time per element.
//   bench_rezoning_refine [N1 N2 ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/rezoning/bisection.h"
#include "Driver/rezoning/field_sizes.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/new_net.h"
#include "Driver/rezoning/rezoning_record.h"
#include "bench_timing.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "startup/variable_blocks.h"
#include "support/sheet_body.h"

using namespace kovran;
using namespace kovran::rez;
using kovran::bench::Timing;
using kovran::bench::timed;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};

// The sheet as the model's one body of ITRIA1 membranes, with its rezoning mesh.
void load(const test::FlatSheet& g) {
  const int32_t nk = int32_t(g.nodes.size()), ne = int32_t(g.triangles.size());
  var::NAKKN = nk, var::NAKEL = ne, var::NAKSET = 1;
  IDAFL(0, ifld::ElemNodes, ne, 3);
  for (const int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9, ifld::TrimI109}) IDAFL(0, f, ne, 1);
  IDAFL(0, ifld::TrimI105, ne, 2);
  RDAFL(0, rfld::ElemThickness, ne, 1);
  RDAFL(0, rfld::NodeCoords, nk, 3);
  for (const int32_t f : {ifld::NodeI5, ifld::NodeI42, ifld::NodeNumMapA, ifld::NodeNumMapB, ifld::NodeI107})
    IDAFL(0, f, nk, 1);
  IDAFL(0, ifld::NodeI102, nk, 2);
  IDAFL(0, ifld::NodeDofStart, nk + 1, 1);
  for (int32_t e = 1; e <= ne; ++e) {
    for (int c = 1; c <= 3; ++c) intField(ifld::ElemNodes)(e, c) = g.triangles[size_t(e - 1)][size_t(c - 1)] + 1;
    intField(ifld::ElemTypeCode)(e) = var::ITRIA1, intField(ifld::TrimI4)(e) = 1, intField(ifld::TrimI9)(e) = 0;
    intField(ifld::TrimI105)(e, 1) = intField(ifld::TrimI105)(e, 2) = intField(ifld::TrimI109)(e) = e;
    realField(rfld::ElemThickness)(e) = 1.0;
  }
  for (int32_t n = 1; n <= nk; ++n) {
    for (int c = 1; c <= 3; ++c) realField(rfld::NodeCoords)(n, c) = g.nodes[size_t(n - 1)][size_t(c - 1)];
    intField(ifld::NodeI5)(n) = 3, intField(ifld::NodeI42)(n) = 0;
    intField(ifld::NodeNumMapA)(n) = intField(ifld::NodeNumMapB)(n) = intField(ifld::NodeI107)(n) = n;
    intField(ifld::NodeI102)(n, 1) = intField(ifld::NodeI102)(n, 2) = n;
  }
  ADRSUM(intField(ifld::NodeI5).span().data(), intField(ifld::NodeDofStart).span().data(), nk);
  for (const int32_t f : {rfld::DofIncrDisp, rfld::DofR36, rfld::DofTotalDisp}) {
    RDAFL(0, f, var::NSYSFR, 1);
    std::ranges::fill(realField(f).span(), 0.0);
  }
  int64_t len = 0, out = 0;
  ELMLAE(len, out);
  RDAFL(0, rfld::ElemGroupState, int32_t(len), 1);
  std::ranges::fill(realField(rfld::ElemGroupState).span(), 1.0);
  TOPOLO(1, 1) = 1, TOPOLO(1, 2) = nk, TOPOLO(1, 3) = 1, TOPOLO(1, 4) = ne;
  RezoningControl::nodesBefore = nk, RezoningControl::elemsBefore = ne;
  RezoningControl::elemRows = 6 * ne, RezoningControl::nodeRows = 6 * nk;
  RezoningControl::corners = 3, RezoningControl::type = var::ITRIA1.get();
  RezoningControl::facePairs = false;
  REZSUR(true, 6 * ne);
  // A tenth of the triangles, at random, without the four-split.
  std::mt19937 rng(7);
  std::vector<int32_t> marks;
  for (int32_t e = 1; e <= ne; ++e)
    if (rng() % 10 == 0) marks.push_back(e);
  IDAFL(0, ifld::RezI89, std::max<int32_t>(int32_t(marks.size()), 1), 1);
  std::copy(marks.begin(), marks.end(), intField(ifld::RezI89).span().begin());
  var::NREFEL = int32_t(marks.size());
  LDAFL(0, lfld::RezL81, RezoningControl::elemRows, 1);
  std::ranges::fill(logicalField(lfld::RezL81).span(), 0);
}

// The node, element and system fields copied into vectors of the new sizes.
double plainCopy(int32_t nk, int32_t ne, int32_t nsys) {
  double sum = 0.0;
  auto copy = [&](auto view, int64_t rows) {
    using T = std::remove_cvref_t<decltype(view.span()[0])>;
    const int64_t r = view.rows(), c = view.cols();
    std::vector<T> to(size_t(rows * c), T(0));
    for (int64_t j = 0; j < c; ++j)
      std::copy_n(view.span().data() + j * r, std::min(r, rows), to.data() + j * rows);
    sum += double(to[size_t(to.size() / 2)]);
  };
  for (const int32_t f : {ifld::ElemNodes, ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9, ifld::TrimI105, ifld::TrimI109})
    copy(intField(f), ne);
  copy(realField(rfld::ElemThickness), ne);
  for (const int32_t f : {ifld::NodeI5, ifld::NodeI42, ifld::NodeNumMapA, ifld::NodeNumMapB, ifld::NodeI107, ifld::NodeI102})
    copy(intField(f), nk);
  copy(intField(ifld::NodeDofStart), nk + 1);
  copy(realField(rfld::NodeCoords), nk);
  for (const int32_t f : {rfld::DofIncrDisp, rfld::DofR36, rfld::DofTotalDisp}) copy(realField(f), nsys);
  copy(realField(rfld::ElemGroupState), realField(rfld::ElemGroupState).rows() * ne / std::max(var::NAKEL.get(), 1));
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {25000, 50000, 100000, 200000};
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  ELTABI();
  const int32_t largest = *std::max_element(sizes.begin(), sizes.end());
  freshFieldStore(int64_t(1200) * largest + 4000000);
  std::printf("| triangles | marked | new triangles | refine + new net first (ms) | best of 5 (ms) | plain copy best (ms) | ratio | ns per triangle |\n"
              "|---|---|---|---|---|---|---|---|\n");
  volatile double sink = 0.0;
  for (const int32_t n : sizes) {
    const int nx = std::max(2, int(std::sqrt(n / 2.0))), ny = std::max(1, n / (2 * nx));
    const test::FlatSheet g = test::gridSheet(nx, ny);
    int32_t newElems = 0, marked = 0, nk = 0, nsys = 0;
    const Timing step = timed(
        [&] {
          int32_t result = 0;
          bool failed = false;
          REZREF(0, result, failed);
          REZVOL(true);
          newElems = var::NAKEL, nk = var::NAKKN, nsys = var::NSYSFR;
        },
        [&] {
          load(g);
          marked = var::NREFEL;
        });
    load(g);
    const Timing plain = timed([&] { sink = sink + plainCopy(nk, newElems, nsys); });
    std::printf("| %d | %d | %d | %.3f | %.3f | %.3f | %.2f | %.1f |\n", int(g.triangles.size()), marked, newElems,
                1e3 * step.first, 1e3 * step.best, 1e3 * plain.best, step.best / plain.best,
                1e9 * step.best / double(g.triangles.size()));
  }
  return sink == 12345.678 ? 1 : 0;
}
